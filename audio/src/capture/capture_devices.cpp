// Recording device table. A thread that never selected a device acts on the one initialised last,
// so a recording set up on one thread can be freed from another.
#include "capture/capture_devices.h"

#include <portaudio.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "capture/portaudio_capture.h"
#include "capture/virtual_capture.h"
#include "capture/virtual_mic.h"
#include "graph/portaudio_host.h"

namespace aul {

namespace {

// Differs from the -1 that init takes for the default input. It marks a thread that has selected
// nothing yet, for which currentLocked falls back to lastInitialised_.
constexpr int kNoDevice = -2;
thread_local int t_device = kNoDevice;

// Copies UTF-8 text into a fixed field without cutting a character in two.
void copyText(char *field, size_t size, const std::string &text) {
    // One byte stays reserved for the terminator, so size must be at least 1. With an 8-byte field
    // and "abcdef" followed by a two-byte character, n starts at 7, where text[7] is a
    // continuation byte; the loop steps back to 6 and the whole character is left out.
    size_t n = std::min(text.size(), size - 1);
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

} // namespace

CaptureDevices &CaptureDevices::instance() {
    static CaptureDevices devices;
    return devices;
}

void CaptureDevices::enumerateLocked() {
    if (enumerated_) return;
    // Set before probing, so a PortAudio that fails to start is not tried again. The table is
    // built once and never reordered, which keeps the device numbers held in t_device and
    // lastInitialised_ valid.
    enumerated_ = true;
    int paDefault = -1;
    // Initialised once for output and capture alike (and ALSA's probe noise silenced first).
    if (!PortAudioHost::disabledByEnvironment() && PortAudioHost::instance().ensure()) {
        const PaDeviceIndex defaultInput = Pa_GetDefaultInputDevice();
        for (PaDeviceIndex i = 0; i < Pa_GetDeviceCount(); ++i) {
            const PaDeviceInfo *info = Pa_GetDeviceInfo(i);
            // Devices without input channels are skipped, so table numbers and PortAudio indexes
            // can differ; paIndex keeps the latter. If PortAudio lists an output at 0 and inputs
            // at 1 and 2, they become devices 0 and 1 here.
            if (!info || info->maxInputChannels < 1) continue;
            const PaHostApiInfo *api = Pa_GetHostApiInfo(info->hostApi);
            // Taken before the push_back, so the current size is the number this device is about
            // to get.
            if (i == defaultInput) paDefault = static_cast<int>(devices_.size());
            devices_.push_back(Device{info->name ? info->name : "", api && api->name ? api->name : "", i, false, {}});
        }
    }
    if (paDefault >= 0) defaultDevice_ = paDefault;
    else defaultDevice_ = 0; // the first real device, or the virtual one when there is none
    // Appended last so that real devices keep 0..n-1. It also means the table is never empty, so a
    // defaultDevice_ of 0 always names an entry.
    devices_.push_back(Device{kVirtualName, "virtual", -1, false, {}});
}

int CaptureDevices::count() {
    std::lock_guard lock(mutex_);
    enumerateLocked();
    return static_cast<int>(devices_.size());
}

bool CaptureDevices::deviceInfo(int device, aul_device_info *info, int *error) {
    std::lock_guard lock(mutex_);
    enumerateLocked();
    if (device < 0 || device >= static_cast<int>(devices_.size())) {
        *error = AUL_ERROR_DEVICE;
        return false;
    }
    if (!info) {
        *error = AUL_ERROR_ILLPARAM;
        return false;
    }
    const Device &d = devices_[static_cast<size_t>(device)];
    copyText(info->name, sizeof info->name, d.name);
    copyText(info->driver, sizeof info->driver, d.driver);
    info->flags = AUL_DEVICE_ENABLED | (device == defaultDevice_ ? AUL_DEVICE_DEFAULT : 0u) |
                  (d.initialised ? AUL_DEVICE_INIT : 0u);
    return true;
}

bool CaptureDevices::init(int device, int *error) {
    std::lock_guard lock(mutex_);
    enumerateLocked();
    // Only init translates -1; deviceInfo and setDevice refuse it as out of range.
    if (device == -1) device = defaultDevice_;
    if (device < 0 || device >= static_cast<int>(devices_.size())) {
        *error = AUL_ERROR_DEVICE;
        return false;
    }
    Device &d = devices_[static_cast<size_t>(device)];
    // A refused second init leaves the calling thread's selection as it was. To share a device
    // that another thread initialised, a thread calls setDevice.
    if (d.initialised) {
        *error = AUL_ERROR_ALREADY;
        return false;
    }
    d.initialised = true;
    // free does not move this back to an earlier device. Once the last initialised device is
    // freed, threads without a selection get AUL_ERROR_INIT even if another device is still
    // initialised.
    lastInitialised_ = device;
    t_device = device;
    return true;
}

int CaptureDevices::currentLocked(int *error) {
    enumerateLocked();
    // A thread's own selection wins even after that device was freed. If one thread initialises
    // device 0 and a second initialises and then frees device 1, the second gets AUL_ERROR_INIT
    // rather than device 0.
    const int device = t_device != kNoDevice ? t_device : lastInitialised_;
    if (device < 0 || device >= static_cast<int>(devices_.size()) || !devices_[static_cast<size_t>(device)].initialised) {
        *error = AUL_ERROR_INIT;
        return -1;
    }
    return device;
}

bool CaptureDevices::setDevice(int device, int *error) {
    std::lock_guard lock(mutex_);
    enumerateLocked();
    if (device < 0 || device >= static_cast<int>(devices_.size())) {
        *error = AUL_ERROR_DEVICE;
        return false;
    }
    if (!devices_[static_cast<size_t>(device)].initialised) {
        *error = AUL_ERROR_INIT;
        return false;
    }
    t_device = device;
    return true;
}

int CaptureDevices::device(int *error) {
    std::lock_guard lock(mutex_);
    return currentLocked(error);
}

// Works in two steps: under the lock the device is marked free and its capture detached, then the
// capture is stopped. t_device keeps its value, so this thread's calls fail until the device is
// initialised again or another is selected.
bool CaptureDevices::free(int *error) {
    std::shared_ptr<CaptureSource> running;
    {
        std::lock_guard lock(mutex_);
        const int device = currentLocked(error);
        if (device < 0) return false;
        Device &d = devices_[static_cast<size_t>(device)];
        d.initialised = false;
        // Promoting the weak pointer keeps the capture alive until stop returns, even if its
        // reader lets go meanwhile. It yields null when the capture is already gone.
        running = d.running.lock();
        d.running.reset();
    }
    // Outside the lock: stopping joins the device's thread.
    if (running) running->stop();
    return true;
}

std::shared_ptr<CaptureSource> CaptureDevices::start(uint32_t rate, uint32_t channels, uint32_t, int *error) {
    // Held until the new capture is recorded in d.running, so two threads cannot both pass the
    // check below and open the same device twice.
    std::lock_guard lock(mutex_);
    const int device = currentLocked(error);
    if (device < 0) return nullptr;
    Device &d = devices_[static_cast<size_t>(device)];
    // A capture that has ended may still be held by its reader, but it does not block a new one.
    if (auto running = d.running.lock(); running && !running->ended()) {
        *error = AUL_ERROR_ALREADY;
        return nullptr;
    }
    // The virtual input takes one or two channels. For a real device the upper limit is left to
    // PortAudio's own format check.
    if (rate < 1000 || rate > 384000 || channels < 1 || (d.paIndex < 0 && channels > 2)) {
        *error = AUL_ERROR_FORMAT;
        return nullptr;
    }

    std::shared_ptr<CaptureSource> capture;
    if (d.paIndex >= 0) {
        capture = PortAudioCapture::start(d.paIndex, rate, channels, error);
    } else {
        std::string message;
        std::unique_ptr<VirtualSignal> signal = VirtualSignal::fromEnvironment(rate, channels, error, &message);
        if (!signal) {
            // The variable is a developer's switch; say what is wrong with it where they will look.
            std::fprintf(stderr, "aul: virtual input: %s (%s)\n", message.c_str(), VirtualSignal::kEnvironmentVariable);
            return nullptr;
        }
        capture = VirtualCapture::start(rate, channels, std::move(signal));
    }
    // Stored as a weak pointer: the caller owns the capture, and dropping the last reference ends
    // it without the table's help.
    if (capture) d.running = capture;
    return capture;
}

uint32_t CaptureDevices::input(int input, float *volume, int *error) {
    std::lock_guard lock(mutex_);
    const int device = currentLocked(error);
    if (device < 0) return 0xFFFFFFFFu;
    // Only the virtual input has inputs; real devices report none, which the setup dialog handles.
    if (devices_[static_cast<size_t>(device)].paIndex >= 0 || input != 0) {
        *error = AUL_ERROR_ILLPARAM;
        return 0xFFFFFFFFu;
    }
    const VirtualMic &mic = VirtualMic::instance();
    // The volume is reported even while the microphone is off; the two settings are independent.
    if (volume) *volume = mic.volume();
    return AUL_INPUT_TYPE_MIC | (mic.on() ? 0u : AUL_INPUT_OFF);
}

bool CaptureDevices::setInput(int input, uint32_t flags, float volume, int *error) {
    std::lock_guard lock(mutex_);
    const int device = currentLocked(error);
    if (device < 0) return false;
    if (devices_[static_cast<size_t>(device)].paIndex >= 0 || input != 0) {
        *error = AUL_ERROR_ILLPARAM;
        return false;
    }
    VirtualMic &mic = VirtualMic::instance();
    // Off wins when both flags are given, and with neither the switch stays as it is.
    if (flags & AUL_INPUT_OFF) mic.setOn(false);
    else if (flags & AUL_INPUT_ON) mic.setOn(true);
    // A negative volume means leave it unchanged, so a caller can flip the switch alone.
    if (volume >= 0.0f) mic.setVolume(volume);
    return true;
}

} // namespace aul
