// The emulated sound card; see EmulatedSoundCard.h.
#include "EmulatedSoundCard.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kBytesPerSecond = EmulatedSoundCard::kRateHz * EmulatedSoundCard::kBytesPerFrame;

// Bytes the card may move now: real time since the last call, never more than `capMs` of it at once
// (a side that was idle does not catch up in a burst).
class Pace {
public:
    // The budget starts empty, so the first call allows next to nothing. A cap of 50 ms comes to
    // 8820 bytes.
    explicit Pace(double capMs)
        : cap_(kBytesPerSecond * capMs / 1000.0)
        , last_(Clock::now())
    {
    }
    size_t allowance()
    {
        const Clock::time_point now = Clock::now();
        budget_ = std::min(cap_, budget_ + std::chrono::duration<double>(now - last_).count() * kBytesPerSecond);
        last_ = now;
        // Rounded down to whole frames; the rest stays in the budget, so the pace does not drift.
        // After 2 ms, 352.8 bytes have accrued: 352 may move and 0.8 carries over.
        return static_cast<size_t>(budget_) / EmulatedSoundCard::kBytesPerFrame * EmulatedSoundCard::kBytesPerFrame;
    }
    void spend(size_t bytes) { budget_ -= static_cast<double>(bytes); }

private:
    double cap_;
    double budget_ = 0;
    Clock::time_point last_;
};

void pause() { std::this_thread::sleep_for(std::chrono::milliseconds(2)); }

} // namespace

// The flag must be set before the joins, since the drain loops end only on it. Their reads never
// block, so each thread sees it within about one pause. After a failed install no thread was
// started and both joins are skipped.
EmulatedSoundCard::~EmulatedSoundCard()
{
    stop_ = true;
    if (playThread_.joinable())
        playThread_.join();
    if (captureThread_.joinable())
        captureThread_.join();
}

// mkfifo fails on a name that exists, so each card needs a folder without FIFOs from an earlier
// one.
bool EmulatedSoundCard::install(const std::string &folder, std::vector<int16_t> captureLoop, std::string *error)
{
    playFifo_ = folder + "/play.fifo";
    captureCopyFifo_ = folder + "/capture-copy.fifo";
    const std::string captureFile = folder + "/capture.raw";
    for (const std::string &fifo : {playFifo_, captureCopyFifo_}) {
        if (::mkfifo(fifo.c_str(), 0600) != 0) {
            *error = "mkfifo " + fifo + ": " + std::strerror(errno);
            return false;
        }
    }
    // What the capture side delivers: the loop, little-endian, long enough for any test.
    std::vector<uint8_t> loop(captureLoop.size() * sizeof(int16_t));
    for (size_t i = 0; i < captureLoop.size(); ++i) {
        const auto v = static_cast<uint16_t>(captureLoop[i]);
        loop[2 * i] = static_cast<uint8_t>(v & 0xFF);
        loop[2 * i + 1] = static_cast<uint8_t>(v >> 8);
    }
    std::ofstream capture(captureFile, std::ios::binary);
    // Whole loops are written until the length is reached, so the file never ends inside one. A
    // loop of 33075 frames is 132300 bytes and fits exactly 80 times into the 10584000 bytes. An
    // empty loop would never advance `written`, hence the check.
    for (size_t written = 0; !loop.empty() && written < kCaptureSeconds * kRateHz * kBytesPerFrame; written += loop.size())
        capture.write(reinterpret_cast<const char *>(loop.data()), static_cast<std::streamsize>(loop.size()));
    capture.close();

    std::ofstream config(folder + "/.asoundrc");
    config << "pcm.!default {\n"
              "  type asym\n"
              "  playback.pcm {\n"
              "    type file\n"
              "    slave.pcm \"null\"\n"
              "    file \"" << playFifo_ << "\"\n"
              "    format \"raw\"\n"
              "  }\n"
              "  capture.pcm {\n"
              "    type file\n"
              "    slave.pcm \"null\"\n"
              "    file \"" << captureCopyFifo_ << "\"\n"
              "    infile \"" << captureFile << "\"\n"
              "    format \"raw\"\n"
              "  }\n"
              "}\n";
    config.close();
    // Stream errors stick, so this one check after closing covers opening, writing and flushing
    // both files.
    if (!config || !capture) {
        *error = "cannot write the card's files in " + folder;
        return false;
    }
    ::setenv("HOME", folder.c_str(), 1);
    ::unsetenv("ALSA_CONFIG_PATH");
    ::unsetenv("AUL_OUTPUT");

    // Started last, when nothing can fail any more and the environment is no longer being changed.
    // The threads hold references to the path members, which therefore must not change from here
    // on.
    playThread_ = std::thread([this] { drain(playFifo_, &played_, &playedBytes_); });
    captureThread_ = std::thread([this] { drain(captureCopyFifo_, nullptr, &capturedBytes_); });
    return true;
}

// Copies under the lock, as the play thread may be appending. A read can end inside a sample; the
// division leaves such an odd last byte out until its other half arrives.
std::vector<int16_t> EmulatedSoundCard::played() const
{
    std::lock_guard lock(playedMutex_);
    std::vector<int16_t> samples(played_.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(static_cast<uint16_t>(played_[2 * i] | (played_[2 * i + 1] << 8)));
    return samples;
}

void EmulatedSoundCard::drain(const std::string &fifo, std::vector<uint8_t> *keep, std::atomic<uint64_t> *count)
{
    // Held open for the card's life: ALSA opens the other end whenever a device starts, and never
    // waits for this one.
    const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    // Caps a burst at 8820 bytes, which is below the block size.
    Pace pace(50);
    std::vector<uint8_t> block(16384);
    while (!stop_) {
        const size_t allowed = std::min(pace.allowance(), block.size());
        // Returns 0 while no writer has the FIFO open and -1 while one has it open but it is
        // empty. Both mean waiting, not the end, because a device may start again later.
        const ssize_t n = allowed > 0 ? ::read(fd, block.data(), allowed) : 0;
        if (n > 0) {
            // Only what was really read is charged; the unused allowance stays, up to the cap.
            pace.spend(static_cast<size_t>(n));
            *count += static_cast<uint64_t>(n);
            if (keep) {
                std::lock_guard lock(playedMutex_);
                keep->insert(keep->end(), block.begin(), block.begin() + n);
            }
        } else {
            pause();
        }
    }
    ::close(fd);
}

} // namespace e2e
