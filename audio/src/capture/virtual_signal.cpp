// Silence, tone and looped-file generators of the virtual input. Files are decoded, converted and
// resampled once when the recording starts, so the clock thread only copies.
#include "capture/virtual_signal.h"

#include <sndfile.h>
#include <soxr.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

#include "aul.h"

namespace aul {

namespace {

// True only when the whole text is one finite number. std::from_chars ignores the locale, so the
// decimal sign is a point whatever the program has set. "440Hz" stops at the H, leaving ptr short
// of end: the result is false although *value already holds 440, so a caller must not use the
// value after false.
bool parseNumber(const std::string &text, double *value) {
    if (text.empty()) return false;
    const char *end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, *value);
    // from_chars also reads "inf" and "nan" to the end without an error, hence the isfinite test.
    return ec == std::errc() && ptr == end && std::isfinite(*value);
}

// Interleaved int16 at `from` channels to `to` channels: mono is copied to both sides, two or more
// channels to mono are averaged (first two), extra channels beyond two are left out.
std::vector<int16_t> mapChannels(const std::vector<int16_t> &in, uint32_t from, uint32_t to) {
    const size_t frames = in.size() / from;
    // The vector starts as zeros, so with more than two output channels the third and later ones
    // stay silent.
    std::vector<int16_t> out(frames * to);
    for (size_t f = 0; f < frames; ++f) {
        const int16_t *src = &in[f * from];
        int16_t *dst = &out[f * to];
        if (to == 1) {
            // The sum is taken in int, so two full-scale samples (32767 + 32767 = 65534) do not
            // overflow. Halves round away from zero: 100 and 201 give 150.5, stored as 151.
            dst[0] = from == 1 ? src[0] : static_cast<int16_t>(std::lround((src[0] + src[1]) / 2.0));
        } else {
            dst[0] = src[0];
            dst[1] = from == 1 ? src[0] : src[1];
        }
    }
    return out;
}

} // namespace

VirtualSignal::VirtualSignal(Kind kind, uint32_t rate, uint32_t channels)
    : kind_(kind), rate_(rate), channels_(channels) {}

std::unique_ptr<VirtualSignal> VirtualSignal::fromEnvironment(uint32_t rate, uint32_t channels, int *error,
                                                              std::string *message) {
    const char *value = std::getenv(kEnvironmentVariable);
    return create(value ? value : "", rate, channels, error, message);
}

std::unique_ptr<VirtualSignal> VirtualSignal::create(const std::string &what, uint32_t rate, uint32_t channels,
                                                     int *error, std::string *message) {
    if (what.empty()) return std::unique_ptr<VirtualSignal>(new VirtualSignal(Kind::Silence, rate, channels));

    if (what.rfind("tone:", 0) == 0) {
        const std::string args = what.substr(5);
        const size_t colon = args.find(':');
        double hz = 0.0, amplitude = 0.5;
        // "tone:440" has no further colon, so all of args is the frequency and the amplitude stays
        // 0.5. "tone:440:" and "tone:440:0.25:1" are refused, because parseNumber then gets "" and
        // "0.25:1".
        const bool ok = parseNumber(args.substr(0, colon), &hz) && hz > 0.0 &&
                        (colon == std::string::npos ||
                         (parseNumber(args.substr(colon + 1), &amplitude) && amplitude >= 0.0 && amplitude <= 1.0));
        if (!ok) {
            *error = AUL_ERROR_ILLPARAM;
            *message = "expected tone:<hz>[:<amplitude 0..1>], got \"" + what + "\"";
            return nullptr;
        }
        auto signal = std::unique_ptr<VirtualSignal>(new VirtualSignal(Kind::Tone, rate, channels));
        signal->toneHz_ = hz;
        signal->toneAmplitude_ = amplitude;
        return signal;
    }

    // libsndfile wants the format field to be zero when a file is opened for reading, so the
    // struct is cleared.
    SF_INFO info{};
    SNDFILE *file = sf_open(what.c_str(), SFM_READ, &info);
    if (!file) {
        *error = AUL_ERROR_FILEOPEN;
        *message = "cannot read \"" + what + "\": " + sf_strerror(nullptr);
        return nullptr;
    }
    const auto fileChannels = static_cast<uint32_t>(info.channels);
    const sf_count_t maxFrames = static_cast<sf_count_t>(kMaxLoopSeconds) * info.samplerate;
    // Sized from the header's frame count, capped at the limit (28,800,000 frames at 48000 Hz).
    // The read may return fewer, so the resize below drops the unread tail, which would otherwise
    // play as silence in each round of the loop.
    std::vector<int16_t> raw(static_cast<size_t>(std::min(info.frames, maxFrames)) * fileChannels);
    const sf_count_t got = raw.empty() ? 0 : sf_readf_short(file, raw.data(), static_cast<sf_count_t>(raw.size() / fileChannels));
    sf_close(file);
    raw.resize(static_cast<size_t>(std::max<sf_count_t>(got, 0)) * fileChannels);
    if (raw.empty()) {
        *error = AUL_ERROR_FILEFORM;
        *message = "\"" + what + "\" holds no audio";
        return nullptr;
    }

    std::vector<int16_t> mapped = mapChannels(raw, fileChannels, channels);
    if (static_cast<uint32_t>(info.samplerate) != rate) {
        const size_t inFrames = mapped.size() / channels;
        // Rounded up so that a last partial frame has room: 1000 frames from 44100 to 48000 Hz
        // make 1088.4, so 1089. soxr puts the number it really wrote in done, and the vector is
        // cut to that.
        const size_t outFrames = static_cast<size_t>(std::ceil(static_cast<double>(inFrames) * rate / info.samplerate));
        std::vector<int16_t> resampled(outFrames * channels);
        size_t done = 0;
        const soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_INT16_I);
        const soxr_error_t failure = soxr_oneshot(info.samplerate, rate, channels, mapped.data(), inFrames, nullptr,
                                                  resampled.data(), outFrames, &done, &io, nullptr, nullptr);
        if (failure || done == 0) {
            *error = AUL_ERROR_FILEFORM;
            *message = "cannot resample \"" + what + "\"";
            return nullptr;
        }
        resampled.resize(done * channels);
        mapped.swap(resampled);
    }

    auto signal = std::unique_ptr<VirtualSignal>(new VirtualSignal(Kind::Loop, rate, channels));
    // Holds at least one frame here, since empty reads and empty resampling results have returned
    // above. render() relies on that when it takes the position modulo the loop length.
    signal->loop_ = std::move(mapped);
    return signal;
}

// The tone's phase and the loop position carry over from call to call, so blocks of different
// sizes join without a jump. Both are plain members, so calls must not overlap.
void VirtualSignal::render(int16_t *out, uint32_t frames) {
    switch (kind_) {
    case Kind::Silence:
        std::memset(out, 0, static_cast<size_t>(frames) * channels_ * sizeof(int16_t));
        break;
    case Kind::Tone: {
        const double step = toneHz_ / rate_;
        for (uint32_t f = 0; f < frames; ++f) {
            const auto v = static_cast<int16_t>(
                std::lround(toneAmplitude_ * 32767.0 * std::sin(2.0 * std::numbers::pi * tonePhaseCycles_)));
            for (uint32_t c = 0; c < channels_; ++c) out[f * channels_ + c] = v;
            tonePhaseCycles_ += step;
            // Only the fraction of a cycle matters to the sine: 0.9 + 0.3 = 1.2 becomes 0.2. Using
            // floor also covers a step of more than one whole cycle.
            tonePhaseCycles_ -= std::floor(tonePhaseCycles_);
        }
        break;
    }
    case Kind::Loop: {
        const size_t loopFrames = loop_.size() / channels_;
        uint32_t done = 0;
        while (done < frames) {
            // Copies up to the end of the block or of the loop, whichever is nearer. With a
            // 300-frame loop and blocks of 480, the first block copies 300 + 180 and leaves the
            // position at 180; the next copies 120 + 300 + 60.
            const auto n = static_cast<uint32_t>(std::min<size_t>(frames - done, loopFrames - loopFrame_));
            std::memcpy(out + static_cast<size_t>(done) * channels_, &loop_[loopFrame_ * channels_],
                        static_cast<size_t>(n) * channels_ * sizeof(int16_t));
            done += n;
            loopFrame_ = (loopFrame_ + n) % loopFrames;
        }
        break;
    }
    }
}

} // namespace aul
