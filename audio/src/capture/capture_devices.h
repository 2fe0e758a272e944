// The table of recording devices: PortAudio's input devices 0..n-1, then the virtual input (number
// 0 when there is no real one). Holds which devices are initialised, the device each thread has
// selected, and the capture running on each device. With AUL_OUTPUT=none (tests, CI, headless
// machines) PortAudio is never touched and the virtual input is the only device.
//
// Every call: any thread but a real-time one (it takes the table's lock and may open devices).
// Failures return false / nullptr / 0xFFFFFFFF with an AUL_ERROR_* code in *error.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "aul.h"
#include "capture/capture_source.h"

namespace aul {

class CaptureDevices {
public:
    static constexpr const char *kVirtualName = "Virtual input";

    static CaptureDevices &instance();

    int count();
    bool deviceInfo(int device, aul_device_info *info, int *error);
    // -1 = the default input. Selects the device for the calling thread.
    bool init(int device, int *error);
    bool setDevice(int device, int *error);
    int device(int *error);
    // Frees the calling thread's device; its running capture ends.
    bool free(int *error);
    // Starts a capture on the calling thread's device.
    std::shared_ptr<CaptureSource> start(uint32_t rate, uint32_t channels, uint32_t flags, int *error);
    uint32_t input(int input, float *volume, int *error);
    bool setInput(int input, uint32_t flags, float volume, int *error);

private:
    struct Device {
        std::string name;
        std::string driver;
        int paIndex = -1; // -1: the virtual input
        bool initialised = false;
        std::weak_ptr<CaptureSource> running;
    };

    CaptureDevices() = default;
    void enumerateLocked();
    // The calling thread's device when it is initialised, else -1 with AUL_ERROR_INIT.
    int currentLocked(int *error);

    std::mutex mutex_;
    bool enumerated_ = false;
    std::vector<Device> devices_;
    int defaultDevice_ = 0;
    int lastInitialised_ = -1;
};

} // namespace aul
