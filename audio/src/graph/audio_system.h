// The layer's global state: whether it is initialised, the output device and its device mixer, the
// update thread, the playing-channel list and the configuration (playback buffer length, update period,
// volume curve). Init and free are serialised; everything else reads atomics.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "aul.h"
#include "graph/disk_reader.h"
#include "graph/play_list.h"

namespace aul {

class Channel;
class DeviceMixer;
class NullOutput;
class OutputDevice;
class UpdateThread;

class AudioSystem {
public:
    static AudioSystem &instance();

    // aul_init / aul_free semantics, last error included.
    bool init(int device, uint32_t rateHz, uint32_t flags);
    bool shutdown();
    bool initialised() const { return initialised_.load(std::memory_order_acquire); }

    int device() const { return device_; }
    bool outputInfo(aul_output_info *info) const;
    bool setConfig(uint32_t option, uint32_t value);
    uint32_t getConfig(uint32_t option) const;

    uint32_t deviceRateHz() const { return deviceRateHz_; }
    uint32_t updatePeriodMs() const { return periodMs_.load(std::memory_order_relaxed); }
    // The frames one update period holds at `rateHz`: the block a mixer's working buffers are made for.
    uint32_t periodFrames(uint32_t rateHz) const;
    PlayList &playList() { return playList_; }
    DiskReader &diskReader() { return diskReader_; }
    DeviceMixer *deviceMixer() { return deviceMixer_.get(); }

    // aul_output_hold / aul_output_step semantics, last error included.
    bool holdOutput(bool held);
    bool stepOutput(uint32_t frames);

    // API thread: gives a channel made without AUL_STREAM_DECODE its playback buffer (the buffer length
    // configured now) and puts it on the playing list. False with the last error set.
    bool makePlaying(const std::shared_ptr<Channel> &channel);

private:
    AudioSystem();
    ~AudioSystem();
    bool openOutput(int device, uint32_t rateHz, int *opened);
    uint32_t bufferLengthMs() const;
    // API thread: every mixer's working buffers made to hold a block of `periodMs`.
    static void growMixers(uint32_t periodMs);

    std::mutex mutex_;
    std::atomic<bool> initialised_{false};
    int device_ = -1;
    uint32_t flags_ = 0;
    uint32_t deviceRateHz_ = 44100;
    std::atomic<uint32_t> bufferMs_{500};
    std::atomic<uint32_t> periodMs_{100};
    std::atomic<uint32_t> volumeCurve_{0};
    PlayList playList_;
    DiskReader diskReader_;
    std::unique_ptr<DeviceMixer> deviceMixer_;
    std::unique_ptr<OutputDevice> output_;
    NullOutput *nullOutput_ = nullptr; // output_, when it is "no sound"
    std::unique_ptr<UpdateThread> update_;
};

} // namespace aul
