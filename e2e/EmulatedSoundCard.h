// A sound card for machines that have none: ALSA's default device, set up in a configuration of its
// own, is the `file` plugin over `null`. ALSA's null device takes and gives samples as fast as it is
// asked; FIFOs drained by this object at 44100 stereo 16-bit frames a second make it keep time like a
// real card, so the audio layer's buffers and threads run as they would on one:
// - playback writes what is played into a FIFO, kept here (played());
// - capture reads a file holding a looped signal and writes a copy of what it read into a second
//   FIFO, drained here at the same pace. (The capture side cannot read from a FIFO itself: the file
//   plugin takes a short read as a full one and delivers stale samples for the rest.)
//
// install() must run before anything opens ALSA (PortAudio reads the configuration once): it points
// HOME at the card's folder, where its .asoundrc is, and takes the "no sound" switch away. The object
// must outlive the audio layer's use of the device: a device stopped after the drain has stopped would
// wait for it for ever.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

class EmulatedSoundCard {
public:
    static constexpr uint32_t kRateHz = 44100;
    static constexpr uint32_t kBytesPerFrame = 4; // stereo, signed 16-bit little-endian
    // How much of the looped signal the capture side holds; silence (or worse) would follow.
    static constexpr uint32_t kCaptureSeconds = 60;

    EmulatedSoundCard() = default;
    ~EmulatedSoundCard();
    EmulatedSoundCard(const EmulatedSoundCard &) = delete;
    EmulatedSoundCard &operator=(const EmulatedSoundCard &) = delete;

    // `folder` receives the FIFOs, the capture file and the .asoundrc. `captureLoop` (interleaved
    // stereo) is what the capture side delivers, over and over, from its start each time the device
    // is opened. False, with `error` set, when the files cannot be made.
    bool install(const std::string &folder, std::vector<int16_t> captureLoop, std::string *error);

    // Everything the device has played so far, interleaved stereo.
    std::vector<int16_t> played() const;
    // Frames the capture side has delivered so far.
    uint64_t capturedFrames() const { return capturedBytes_ / kBytesPerFrame; }

private:
    // Reads `fifo` at the card's pace until the card goes; keeps what it read in `keep` if given.
    void drain(const std::string &fifo, std::vector<uint8_t> *keep, std::atomic<uint64_t> *count);

    std::string playFifo_;
    std::string captureCopyFifo_;
    std::atomic<bool> stop_{false};
    std::atomic<uint64_t> playedBytes_{0};
    std::atomic<uint64_t> capturedBytes_{0};
    mutable std::mutex playedMutex_;
    std::vector<uint8_t> played_;
    std::thread playThread_;
    std::thread captureThread_;
};

} // namespace e2e
