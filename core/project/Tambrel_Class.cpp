// The player bridge: its creation, the engine's lists kept in step with the project, and the transport
// messages play, stop and seek.
#include "project/Tambrel_Class.h"

#include "bus/ClassIDCounter.h"
#include "bus/Messages.h"
#include "bus/MsgHandlerClass.h"
#include "bus/MsgSenderClass.h"
#include "model/CDC_Event_Wave_Class.h"
#include "model/ChannelDataClass.h"
#include "model/Channel_Class.h"
#include "model/MsgWholeNumber.h"
#include "project/CurrentProject.h"
#include "project/PositionTimer.h"
#include "project/ProjectFile_Class.h"
#include "seams/UiSeams.h"

#include "tambrel/TambrelBinding.h"
#include "util/PortPaths.h"

#include <algorithm>

namespace {

// The engine names channels by whole numbers; ClassIDs are whole numbers kept in a double.
int32_t engineChannelID(double ClassID)
{
    return MsgWholeNumber(ClassID);
}

// Every engine call below is one of these: a binding that cannot load the library was reported at
// start-up, which then ended the program, so here it only means there is no engine to tell.
template <class Call>
void tellEngine(Call call)
{
    if (tambrel::libraryUnavailable())
        return;
    try {
        call();
    } catch (const tambrel::BindingError &) {
    }
}

} // namespace

Tambrel_Class::Tambrel_Class() = default;

std::shared_ptr<Tambrel_Class> Tambrel_Class::Create()
{
    std::shared_ptr<Tambrel_Class> self(new Tambrel_Class());
    self->clearLists();
    self->classID_ = Module1_NewClassID();
    self->msgHandler_ = std::make_shared<MsgHandlerClass>();
    self->msgHandler_->SetOwner(self, &Tambrel_Class::MsgHandler_MsgReceived);
    if (const std::shared_ptr<ProjectFile_Class> project = CurrentProject()) {
        self->project_ = project;
        if (const std::shared_ptr<MsgSenderClass> bus = project->MsgSender())
            bus->Add_MsgHandlerOBJ(BusPriority, self->msgHandler_);
    }
    return self;
}

int32_t Tambrel_Class::GetTimePos() const
{
    try {
        return tambrel::player_GetTimePos();
    } catch (const tambrel::BindingError &) {
        return 0;
    }
}

bool Tambrel_Class::isPlaying() const
{
    try {
        return tambrel::player_IsPlaying() != 0;
    } catch (const tambrel::BindingError &) {
        return false;
    }
}

// ---- The engine's lists -----------------------------------------------------------------------------

void Tambrel_Class::clearLists()
{
    tellEngine([] {
        tambrel::ClearChannelList();
        tambrel::ClearEventList();
    });
    engineChannels_.clear();
    engineEvents_.clear();
}

bool Tambrel_Class::addChannel(const Channel_Class &channel)
{
    const int32_t ChannelID = engineChannelID(channel.ClassID());
    int32_t accepted = 0;
    tellEngine([&] { accepted = tambrel::addCC(ChannelID, channel.BassMixStreamIN_Handle); });
    if (accepted != 0)
        engineChannels_.insert(ChannelID);
    return accepted != 0 || engineChannels_.size() < EngineChannelCapacity;
}

void Tambrel_Class::reportRefusedChannels(const QStringList &titles)
{
    if (titles.isEmpty())
        return;
    QString text = QStringLiteral("Tambrel_Class::AddChannel\r\nThe player plays at most 100 channels, so ");
    if (titles.size() == 1)
        text += QStringLiteral("the channel \"%1\" will not be heard.").arg(titles.front());
    else
        text += QStringLiteral("these channels will not be heard: \"%1\".").arg(titles.join(QStringLiteral("\", \"")));
    corvanta::MsgBox(text, corvanta::MsgButtons::OkOnly, corvanta::MsgIcon::Exclamation);
}

void Tambrel_Class::addChannelMsg(ProjectFile_Class &project, double ChannelID)
{
    const std::shared_ptr<Channel_Class> channel = project.Chn_GetChannelClassObj_by_ID(ChannelID);
    if (!channel)
        return;
    if (!addChannel(*channel))
        reportRefusedChannels({channel->Title});
}

void Tambrel_Class::removeChannel(int32_t ChannelID)
{
    // Its events first: once the entry is gone the player no longer starts them, but they would still
    // hold their preloaded files.
    if (const auto it = engineEvents_.find(ChannelID); it != engineEvents_.end()) {
        const std::set<int32_t> events = std::move(it->second);
        engineEvents_.erase(it);
        for (const int32_t EventID : events)
            tellEngine([&] { tambrel::removeEvent(ChannelID, EventID); });
    }
    tellEngine([&] { tambrel::removeCC(ChannelID); });
    engineChannels_.erase(ChannelID);
}

void Tambrel_Class::addEvent(ProjectFile_Class &project, int32_t ChannelID, int32_t EventID,
                             const CDC_Event_Wave_Class &event, double timePosMs)
{
    // The engine reads UTF-8 paths of this system, mapped as every file of the project is: "\" becomes
    // "/", and a drive-letter path (written on Windows) names nothing here. A path that resolves to
    // nothing goes as empty text, and the event then stays silent as one whose file is missing (rather
    // than playing a file of that literal name in the current folder).
    const QByteArray path = corvanta::toOsPath(project.FixAudioFilePath(event.FilePath).value_or(QString())).toUtf8();
    tellEngine([&] {
        tambrel::addEvent(ChannelID, EventID, event.GainFactor, path.constData(), MsgWholeNumber(timePosMs),
                          event.StartMS, event.EndMS, event.fadeIn_EndMS, event.fadeOut_StartMS);
    });
    engineEvents_[ChannelID].insert(EventID);
}

void Tambrel_Class::removeEvent(int32_t ChannelID, int32_t EventID)
{
    tellEngine([&] { tambrel::removeEvent(ChannelID, EventID); });
    if (const auto it = engineEvents_.find(ChannelID); it != engineEvents_.end())
        it->second.erase(EventID);
}

void Tambrel_Class::UTIL_AddUpdateEvent(ProjectFile_Class &project, int32_t ChannelID, int32_t EventID)
{
    const std::shared_ptr<Channel_Class> channel = project.Chn_GetChannelClassObj_by_ID(ChannelID);
    if (!channel || !channel->CDC)
        return;
    int32_t type = 0;
    double timePosMs = 0;
    if (!channel->CDC->GetEventData(EventID, type, timePosMs))
        return;
    std::shared_ptr<CDC_Event_Wave_Class> event;
    project.util_GetEvent_OBJ(ChannelID, EventID, event);
    // Only wave events play.
    if (type != ChannelDataClass::EventType_Wave || !event)
        return;
    addEvent(project, ChannelID, EventID, *event, timePosMs);
}

void Tambrel_Class::ReloadAll(ProjectFile_Class &project)
{
    clearLists();
    QStringList refused;
    for (int32_t i = 0; i < project.Chn_GetChannelClass_TotalN(); ++i) {
        const std::shared_ptr<Channel_Class> channel = project.Chn_GetChannelObj_by_Index(i);
        if (!channel)
            continue;
        if (!addChannel(*channel))
            refused.append(channel->Title);
        const int32_t ChannelID = engineChannelID(channel->ClassID());
        if (!channel->CDC)
            continue;
        for (int32_t id = channel->CDC->GetFirstEvent_ID(); id != -1; id = channel->CDC->GetNextEvent_ID(id))
            UTIL_AddUpdateEvent(project, ChannelID, id);
    }
    // One box for the whole reload, after the engine is complete.
    reportRefusedChannels(refused);
}

// ---- Transport --------------------------------------------------------------------------------------

void Tambrel_Class::Play()
{
    tellEngine([] { tambrel::player_Play(); });
    PositionTimer::instance().Start();
}

void Tambrel_Class::Pause()
{
    tellEngine([] { tambrel::player_Pause(); });
    PositionTimer::instance().Stop();
}

void Tambrel_Class::playMsg(ProjectFile_Class &project)
{
    if (GetTimePos() >= project.util_GetProjectLength()) {
        // Delivered in full (this bridge moves the engine) before playing starts below.
        MsgParametersClass seek;
        seek.Player_Seek_AddTimeMS = NoneValue;
        seek.Player_Seek_TimePosMS = 0;
        if (const std::shared_ptr<MsgSenderClass> bus = project.MsgSender())
            bus->SendMsg(Msg_AnonymousSender, Msg_Player_Seek, seek, true);
    }
    Playback_Stime = GetTimePos();
    Play();
}

void Tambrel_Class::stopMsg(ProjectFile_Class &project)
{
    Pause();
    if (!corvanta::Ui().mainWindow().JumpBackChecked())
        return;
    MsgParametersClass seek;
    seek.Player_Seek_AddTimeMS = NoneValue;
    seek.Player_Seek_TimePosMS = Playback_Stime;
    if (const std::shared_ptr<MsgSenderClass> bus = project.MsgSender())
        bus->SendMsg(Msg_AnonymousSender, Msg_Player_Seek, seek, true);
}

void Tambrel_Class::seekMsg(ProjectFile_Class &project, MsgParametersClass &Parameters)
{
    // In doubles: a step from near either end of the 32-bit range lands in the clamp below instead of
    // wrapping around.
    double targetMs = Parameters.Player_Seek_AddTimeMS != NoneValue
                          ? static_cast<double>(GetTimePos()) + Parameters.Player_Seek_AddTimeMS
                          : static_cast<double>(Parameters.Player_Seek_TimePosMS);
    targetMs = std::min(targetMs, project.util_GetProjectLength() + SeekBeyondEndMs);
    targetMs = std::max(targetMs, 0.0);
    const int32_t positionMs = MsgWholeNumber(targetMs);
    tellEngine([&] { tambrel::player_SetTimePos(positionMs); });

    MsgParametersClass report;
    report.Player_TimePos = positionMs;
    if (const std::shared_ptr<MsgSenderClass> bus = project.MsgSender())
        bus->SendMsg(static_cast<int32_t>(classID_), Msg_Player_TimePos, report, true);
    // Nobody below the bridge acts on a seek: they follow the position report instead.
    Parameters.CancelMessage = true;
}

// ---- The bus ----------------------------------------------------------------------------------------

void Tambrel_Class::MsgHandler_MsgReceived(int32_t, int32_t Msg, MsgParametersClass &Parameters)
{
    // The project is held for the whole message: the sends below pump events, and New or Open may drop
    // it as the current project meanwhile.
    const std::shared_ptr<ProjectFile_Class> project = project_.lock();
    if (!project)
        return;

    switch (Msg) {
    case Msg_RefreshAll:
    case Msg_ClearChannel:
    case Msg_Player_Reload:
        ReloadAll(*project);
        break;
    case Msg_AddChannel_Music:
    case Msg_AddChannel_Voice:
        addChannelMsg(*project, Parameters.Project_AddChannel_ClassID);
        break;
    case Msg_DeleteChannel:
        removeChannel(engineChannelID(Parameters.wChannelClassID));
        break;
    case Msg_AddEvent:
        if (Parameters.EventType == ChannelDataClass::EventType_Wave && Parameters.waveEventOBJ)
            addEvent(*project, engineChannelID(Parameters.wChannelClassID), Parameters.EventID, *Parameters.waveEventOBJ,
                     Parameters.Timepos);
        break;
    case Msg_DeleteEvent:
        removeEvent(engineChannelID(Parameters.wChannelClassID), Parameters.EventID);
        break;
    case Msg_EventEdit_ResizeRight:
    case Msg_EventEdit_ResizeLeft:
    case Msg_EventEdit_MoveHorizontal:
    case Msg_EventEdit_SetGain:
    case Msg_EventEdit_SetFadeIn:
    case Msg_EventEdit_SetFadeOut:
    case Msg_EventEdit_SetEventObj:
        UTIL_AddUpdateEvent(*project, engineChannelID(Parameters.wChannelClassID), Parameters.EventID);
        break;
    case Msg_EventEdit_MoveVertical:
        removeEvent(engineChannelID(Parameters.ChangeChannel_SourceChannelID), Parameters.EventID);
        UTIL_AddUpdateEvent(*project, engineChannelID(Parameters.ChangeChannel_DestChannelID),
                            Parameters.ChangeChannel_DestChannel_EventID);
        // The project leaves the event where it was when the destination does not exist; then it must
        // keep playing there. After a real move the source no longer knows the ID and this does nothing.
        UTIL_AddUpdateEvent(*project, engineChannelID(Parameters.ChangeChannel_SourceChannelID), Parameters.EventID);
        break;
    case Msg_EventEdit_Split:
        UTIL_AddUpdateEvent(*project, engineChannelID(Parameters.wChannelClassID), Parameters.EventID);
        UTIL_AddUpdateEvent(*project, engineChannelID(Parameters.wChannelClassID), Parameters.SplitEvent_newEventID);
        break;
    case Msg_Player_Play:
        playMsg(*project);
        break;
    case Msg_Player_Stop:
        stopMsg(*project);
        break;
    case Msg_Player_Seek:
        seekMsg(*project, Parameters);
        break;
    case Msg_Undo_Applied:
        // Events of a channel, or the whole project: anything may have changed. The other kinds of
        // snapshot leave the events alone.
        if (Parameters.Undo_DataType == 0 || Parameters.Undo_DataType == 4)
            ReloadAll(*project);
        break;
    default:
        break;
    }
}
