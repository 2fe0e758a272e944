// The project's master output: the playing mixer, the one stream the audio layer plays to the device,
// and the master decode mixer, its only source, into which every channel adds its output mixer. The
// master volume and mute are the decode mixer's volume, applied by the playing mixer when it pulls, so
// an export that pulls the decode mixer itself renders without them. Answers 7500 and 7501 on the bus.
// UI thread only; the layer's output thread pulls the playing mixer from creation on.
#pragma once

#include "aul.h"
#include "bus/MsgParametersClass.h"

#include <cstdint>
#include <memory>

class MsgHandlerClass;

class MasterVolume_Class : public std::enable_shared_from_this<MasterVolume_Class> {
public:
    static constexpr int32_t BusPriority = 30;

    // Registers on the current project's bus, makes both mixers and starts the playing one. A mixer the
    // layer refuses stays 0, which channels then fail to join.
    static std::shared_ptr<MasterVolume_Class> Create();
    ~MasterVolume_Class();
    MasterVolume_Class(const MasterVolume_Class &) = delete;
    MasterVolume_Class &operator=(const MasterVolume_Class &) = delete;

    // The stored volume in percent, muted or not.
    int32_t GetVolume() const { return volume_; }
    aul_handle BassMixStreamHandle() const { return bassMixStreamHandle_; }
    aul_handle RealMixHandle() const { return realMixHandle_; }
    double ClassID() const { return classID_; }

    void MsgHandler_MsgReceived(int32_t SenderClass_ID, int32_t Msg, MsgParametersClass &Parameters);

private:
    MasterVolume_Class();

    double classID_;
    aul_handle realMixHandle_ = 0;
    aul_handle bassMixStreamHandle_ = 0;
    int32_t volume_ = 100;
    bool muted_ = false;
    std::shared_ptr<MsgHandlerClass> msgHandler_;
};
