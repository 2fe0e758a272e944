// The bridge from the project's bus to the engine's player: it keeps the engine's channel and event
// lists in step with the project and drives the transport. One bridge belongs to each project object
// and is made last when the project is initialised, after every other subscriber has registered, so
// that it empties the engine's lists of whatever a previous project left there.
//
// It listens at priority 30: after the project (100) has made or removed a channel and after a channel
// (80) has filed or changed an event, so the model is already in its new state when the engine hears of
// it. It also keeps its own record of which events it has handed to the engine under which channel:
// when a channel is deleted the model has already forgotten the channel's events by the time the
// message gets here, and the engine must drop them all, or they would go on starting into the freed
// mixer.
//
// UI thread only; every call into the engine goes through the binding that loads libtambrel.so, and a
// library that cannot be loaded (reported at start-up) makes every call here do nothing.
#pragma once

#include "bus/MsgParametersClass.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>

class CDC_Event_Wave_Class;
class Channel_Class;
class MsgHandlerClass;
class ProjectFile_Class;

class Tambrel_Class : public std::enable_shared_from_this<Tambrel_Class> {
public:
    static constexpr int32_t BusPriority = 30;
    // How far past the project's end a seek may go.
    static constexpr int32_t SeekBeyondEndMs = 30000;
    // The channels the engine takes.
    static constexpr size_t EngineChannelCapacity = 100;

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

    // Engine transport with the position timer.
    void Play();
    void Pause();
    void playMsg(ProjectFile_Class &project);
    void stopMsg(ProjectFile_Class &project);
    void seekMsg(ProjectFile_Class &project, MsgParametersClass &Parameters);

    // The event as the channel holds it now goes to the engine (added, or updated when the engine has
    // it already); nothing for an unknown channel or event.
    void UTIL_AddUpdateEvent(ProjectFile_Class &project, int32_t ChannelID, int32_t EventID);
    void ReloadAll(ProjectFile_Class &project);

    // False when the engine refused the channel because it is full. An engine that is not set up (only
    // ever so in tests) refuses everything too, but it holds no channels, so that is not called full.
    bool addChannel(const Channel_Class &channel);
    void addChannelMsg(ProjectFile_Class &project, double ChannelID);
    void removeChannel(int32_t ChannelID);
    void addEvent(ProjectFile_Class &project, int32_t ChannelID, int32_t EventID, const CDC_Event_Wave_Class &event,
                  double timePosMs);
    void removeEvent(int32_t ChannelID, int32_t EventID);
    void clearLists();
    // Tells the user which channels the engine cannot play.
    static void reportRefusedChannels(const QStringList &titles);

    double classID_ = 0;
    std::weak_ptr<ProjectFile_Class> project_;
    std::shared_ptr<MsgHandlerClass> msgHandler_;
    // What this bridge has handed to the engine and not taken back: the channels the engine accepted,
    // and every event by engine channel ID.
    std::set<int32_t> engineChannels_;
    std::map<int32_t, std::set<int32_t>> engineEvents_;
};
