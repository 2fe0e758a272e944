// The bridge from the project's bus to the engine's player: it keeps the engine's channel and event
// lists in step with the project and drives the transport. One bridge belongs to each project object
// and is made last when the project is initialised, after every other subscriber has registered, so
// that it empties the engine's lists of whatever a previous project left there.
//
// So far it does what the project itself needs of it: its creation (lists emptied, subscriber at 30)
// and the transport state that the project asks before New, Open, Save and adding a file. The message
// handling, reloads, the position timer and the report of a channel the engine refuses (the engine
// holds at most 100) belong here too and are not yet written.
// UI thread only; every call into the engine goes through the binding that loads libtambrel.so.
#pragma once

#include "bus/MsgParametersClass.h"

#include <cstdint>
#include <memory>

class MsgHandlerClass;

class Tambrel_Class : public std::enable_shared_from_this<Tambrel_Class> {
public:
    static constexpr int32_t BusPriority = 30;

    // Empties both engine lists, takes its ClassID and registers on the current project's bus.
    static std::shared_ptr<Tambrel_Class> Create();
    Tambrel_Class(const Tambrel_Class &) = delete;
    Tambrel_Class &operator=(const Tambrel_Class &) = delete;

    double ClassID() const { return classID_; }

    // The engine's play position in ms; 0 when the engine cannot be reached.
    int32_t GetTimePos() const;
    // True while the engine plays; False when the engine cannot be reached.
    bool isPlaying() const;

    // The engine position at which the last playback started, ms.
    int32_t Playback_Stime = 0;

    void MsgHandler_MsgReceived(int32_t SenderClass_ID, int32_t Msg, MsgParametersClass &Parameters);

private:
    Tambrel_Class();

    double classID_ = 0;
    std::shared_ptr<MsgHandlerClass> msgHandler_;
};
