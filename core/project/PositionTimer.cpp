// The play-position timer's ticks: position reports and the stop at the project's end.
#include "project/PositionTimer.h"

#include "app/Settings.h"
#include "bus/Messages.h"
#include "bus/MsgSenderClass.h"
#include "model/MsgWholeNumber.h"
#include "project/CurrentProject.h"
#include "project/ProjectFile_Class.h"
#include "project/Recorder_Class.h"
#include "project/Tambrel_Class.h"

#include <QCoreApplication>

#include <algorithm>

PositionTimer::PositionTimer()
{
    timer_.setInterval(IntervalMs);
    // Coarse timers may fire up to 5 % late and drift; the reports are meant to follow the clock.
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { playerUpdateCursor_Timer_Timer(); });
}

PositionTimer &PositionTimer::instance()
{
    // Never destroyed: it lives as long as the program, and a timer must not outlive the event loop it
    // is registered with in a destructor that runs after the application object is gone.
    static PositionTimer *const timer = new PositionTimer();
    return *timer;
}

void PositionTimer::Start()
{
    on_ = true;
    if (QCoreApplication::instance())
        timer_.start();
}

void PositionTimer::Stop()
{
    on_ = false;
    timer_.stop();
}

void PositionTimer::Reset()
{
    Stop();
    player_Timer_StopOnEnd = true;
    lastPositionMs_ = NoneValue;
}

void PositionTimer::playerUpdateCursor_Timer_Timer()
{
    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    if (!project)
        return;
    const std::shared_ptr<Tambrel_Class> player = project->Player();
    const std::shared_ptr<MsgSenderClass> bus = project->MsgSender();
    if (!player || !bus)
        return;

    const int32_t positionMs = player->GetTimePos();
    if (positionMs == lastPositionMs_)
        return;
    lastPositionMs_ = positionMs;

    const std::shared_ptr<Recorder_Class> recorder = project->Recorder();
    const bool recording = recorder && recorder->isRecording();
    if (positionMs > project->util_GetProjectLength() && !recording && player_Timer_StopOnEnd) {
        MsgParametersClass record;
        bus->SendMsg(Msg_AnonymousSender, Msg_Player_Stop, record, true);
        // The stop may have jumped back, and the delivery pumped events: ask again.
        const double lengthMs = project->util_GetProjectLength();
        if (player->GetTimePos() > lengthMs) {
            // The stop's record goes out again as the seek, replies and all.
            record.Player_Seek_AddTimeMS = NoneValue;
            record.Player_Seek_TimePosMS = MsgWholeNumber(lengthMs);
            bus->SendMsg(Msg_AnonymousSender, Msg_Player_Seek, record, true);
        }
        return;
    }

    // What is heard lags the engine's clock by the playback buffer.
    MsgParametersClass report;
    const int64_t heardMs = static_cast<int64_t>(positionMs) - BassBuffer_LengthMS;
    report.Player_TimePos = static_cast<int32_t>(std::clamp<int64_t>(heardMs, 0, INT32_MAX));
    bus->SendMsg(Msg_AnonymousSender, Msg_Player_TimePos, report, true);
}
