// The virtual input's one microphone input: its switch and volume. Process-wide, like a sound card's
// mixer settings, so a value set while the device was open is still there after it was freed and
// opened again (the setup dialog reads the inputs back that way).
#pragma once

#include <atomic>

namespace aul {

class VirtualMic {
public:
    static VirtualMic &instance();

    // Any thread, including the virtual device's clock thread.
    bool on() const { return on_.load(std::memory_order_relaxed); }
    float volume() const { return volume_.load(std::memory_order_relaxed); }
    void setOn(bool on) { on_.store(on, std::memory_order_relaxed); }
    // Clamped into 0..1.
    void setVolume(float volume);

private:
    std::atomic<bool> on_{true};
    std::atomic<float> volume_{1.0f};
};

} // namespace aul
