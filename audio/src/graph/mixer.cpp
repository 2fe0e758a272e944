// Mixers; see mixer.h.
#include "graph/mixer.h"

#include <algorithm>
#include <optional>

#include "graph/block_time.h"
#include "graph/graph_limits.h"
#include "graph/mix_kernels.h"

namespace aul {

namespace {

// When the block a mixer is about to make begins, for its clock: its due moment where the puller knows
// it (exact), else the moment this thread's outermost pull began. The outermost mixer reads the clock
// and the mixers below take its reading while this lives: on a graph of many small mixers, a reading
// per mixer and block took a sixth of an offline pull's time (bench/engine/mix_graph_bench).
class BlockStart {
public:
    BlockStart() : dueNs_(blockDueNs()), ns_(dueNs_ != 0 ? dueNs_ : pullStartNs()) {
        if (ns_ != 0) return;
        ns_ = MixerClock::nowNs();
        outermost_.emplace(ns_);
    }
    int64_t ns() const { return ns_; }
    bool exact() const { return dueNs_ != 0; }

private:
    int64_t dueNs_;
    int64_t ns_;
    std::optional<PullStartScope> outermost_;
};

} // namespace

Mixer::Work::Work(uint32_t blockFrames, uint32_t chans)
    : sum(new float[static_cast<size_t>(blockFrames) * chans]), vol(new float[blockFrames]), pan(new float[blockFrames]),
      frames(blockFrames) {}

Mixer::Mixer(aul_handle handle, uint32_t rateHz, uint32_t chans, uint32_t flags, uint32_t blockFrames)
    : Channel(handle, AUL_KIND_MIXER, rateHz, chans, flags), work_(std::clamp(blockFrames, 1u, kMaxBlockFrames), chans),
      heldFrames_(work_.frames), clock_(rateHz) {}

Mixer::~Mixer() = default;

void Mixer::reserveBlockFrames(uint32_t frames) {
    frames = std::min(frames, kMaxBlockFrames);
    if (heldFrames_.load(std::memory_order_acquire) >= frames) return;
    Work bigger(frames, chans());
    {
        std::lock_guard lk(processMutex());
        // Two growers may meet here: whoever swaps second keeps the larger buffers.
        if (work_.frames < frames) {
            std::swap(work_, bigger);
            heldFrames_.store(work_.frames, std::memory_order_release);
        }
    }
    // The buffers that lost, the old ones or those just made, are freed here, outside the lock.
}

void Mixer::reserveForPull(uint32_t frames) {
    reserveBlockFrames(frames);
    for (const auto &input : inputs_) {
        Channel &source = input->source();
        if (source.kind() == AUL_KIND_MIXER && source.rateHz() == rateHz())
            static_cast<Mixer &>(source).reserveForPull(frames);
    }
}

BlockView Mixer::mixLocked(int16_t *pcm, uint32_t frames, bool toPcm) {
    const size_t chans = this->chans();
    float *sum = work_.sum.get();
    const MixScratch scratch{work_.vol.get(), work_.pan.get()};
    // Frames of sum_ that hold a sum so far; the sources beyond write rather than add, so the sum is
    // never cleared first.
    uint32_t filled = 0;
    if (inputs_.size() == 1) {
        BlockView passed;
        filled = inputs_[0]->mixInto(sum, 0, frames, scratch, pcm, &passed);
        if (passed.pcm || passed.sum) {
            const uint32_t n = nonstop() ? frames : passed.frames;
            const size_t have = passed.frames * chans, want = n * chans;
            if (passed.pcm) {
                std::fill(pcm + have, pcm + want, int16_t{0});
                return {pcm, nullptr, n};
            }
            std::fill(sum + have, sum + want, 0.0f);
            if (!toPcm) return {nullptr, sum, n};
            mix::roundClip(sum, pcm, want); // already rounded: an exact conversion
            return {pcm, nullptr, n};
        }
    } else {
        for (const auto &input : inputs_)
            filled = std::max(filled, input->mixInto(sum, filled, frames, scratch, pcm, nullptr));
    }
    const uint32_t n = nonstop() ? frames : filled;
    const size_t have = filled * chans, want = n * chans;
    if (toPcm) {
        mix::roundClip(sum, pcm, have);
        std::fill(pcm + have, pcm + want, int16_t{0});
        return {pcm, nullptr, n};
    }
    mix::roundClip(sum, have);
    std::fill(sum + have, sum + want, 0.0f);
    return {nullptr, sum, n};
}

uint32_t Mixer::produce(int16_t *out, uint32_t frames) {
    const BlockStart start;
    // In pieces of what the working buffers hold, should the block be longer: each source goes on from
    // where the piece before left it.
    uint32_t n = 0;
    while (n < frames) {
        const uint32_t piece = std::min(frames - n, work_.frames);
        const uint32_t got = mixLocked(out + static_cast<size_t>(n) * chans(), piece, true).frames;
        n += got;
        if (got < piece) break;
    }
    if (n != 0) clock_.noteBlock(n, start.ns(), start.exact());
    return n;
}

BlockView Mixer::pullViewLocked(int16_t *pcm, uint32_t frames) {
    // Whatever sees this mixer's own blocks sees them as int16: then they are made as usual; so is a
    // block longer than the sum holds (in pieces, into `pcm`).
    if (!chain().empty() || !sinks().empty() || frames > work_.frames) return Channel::pullViewLocked(pcm, frames);
    if (freedLocked() || stoppedLocked() || frames == 0) return {pcm, nullptr, 0};
    const BlockStart start;
    const BlockView view = mixLocked(pcm, frames, false);
    if (view.frames != 0) clock_.noteBlock(view.frames, start.ns(), start.exact());
    return view;
}

} // namespace aul
