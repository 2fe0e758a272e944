// The project object: construction and release, initialisation, a new project, the channel lists and
// the queries about channels, events and lengths.
#include "project/ProjectFile_Class.h"

#include "bus/ClassIDCounter.h"
#include "bus/Messages.h"
#include "bus/MsgHandlerClass.h"
#include "bus/MsgSenderClass.h"
#include "model/CDC_Event_Wave_Class.h"
#include "model/ChannelDataClass.h"
#include "model/Channel_Class.h"
#include "model/MasterVolume_Class.h"
#include "project/Clipboard_Class.h"
#include "project/MarkList_Class.h"
#include "project/Metronome_Class.h"
#include "project/Recorder_Class.h"
#include "project/Tambrel_Class.h"
#include "project/Undo_Class.h"
#include "project/WaveSnapshotCacheSeam.h"
#include "seams/UiSeams.h"

#include <algorithm>

// Builds a project around its own message bus, fills a new one with default content, and answers
// queries about channels, events and lengths. An object is used in the order Create,
// InitializeClass, CreateNewProject, because without the bus made in the second step every send is
// dropped. Changes travel as messages through send(), while queries look the channel up by ClassID
// or index in the music and voice lists and then ask its event store, CDC. Deliveries process
// pending events, so the methods that send several messages hold a reference to the project until
// they return.
ProjectFile_Class::ProjectFile_Class()
    : classID_(Module1_NewClassID())
{
}

std::shared_ptr<ProjectFile_Class> ProjectFile_Class::Create()
{
    // The handlers need a shared pointer to their owner, which does not exist while the
    // constructor runs, so they are made here. They hear nothing until InitializeClass puts them
    // on a bus.
    std::shared_ptr<ProjectFile_Class> self(new ProjectFile_Class());
    self->msgHandler_ = std::make_shared<MsgHandlerClass>();
    self->msgHandler_->SetOwner(self, &ProjectFile_Class::MsgHandler_MsgReceived);
    self->lastMsgHandler_ = std::make_shared<MsgHandlerClass>();
    self->lastMsgHandler_->SetOwner(self, &ProjectFile_Class::LastMsgHandler_MsgReceived);
    self->Counter_MarkN = 1;
    return self;
}

ProjectFile_Class::~ProjectFile_Class()
{
    releaseLockFile();
    UnloadAllFXSetupForms();
    // The member is emptied before Unload runs, so code reached from there finds no browser, while
    // the local pointer keeps the object alive until the call returns.
    if (const std::shared_ptr<corvanta::AudioBrowserSeam> browser = std::exchange(frmBrowseAudioOBJ_, nullptr))
        browser->Unload();
}

void ProjectFile_Class::send(int32_t Msg, MsgParametersClass &Parameters)
{
    // The copied pointer keeps the bus alive through the delivery even if a handler replaces
    // msgSender_. Parameters goes by reference, so what handlers write into it comes back to the
    // caller.
    if (const std::shared_ptr<MsgSenderClass> bus = msgSender_)
        bus->SendMsg(static_cast<int32_t>(classID_), Msg, Parameters, true);
}

void ProjectFile_Class::InitializeClass()
{
    const std::shared_ptr<ProjectFile_Class> keepAlive = shared_from_this();

    // The bus comes before the parts below because they register on it as they are created. They
    // find it through CurrentProject(), so this project must already be the current one; otherwise
    // Metronome_Class::Create, for one, would subscribe to another project's bus or to none.
    msgSender_ = std::make_shared<MsgSenderClass>();
    msgSender_->Add_MsgHandlerOBJ(MsgHandlerPriority, msgHandler_);
    msgSender_->Add_MsgHandlerOBJ(LastMsgHandlerPriority, lastMsgHandler_);

    recorder_ = Recorder_Class::Create();
    markList_ = MarkList_Class::Create();
    masterVolume_ = MasterVolume_Class::Create();
    metronome_ = Metronome_Class::Create();

    // The main window reads the metronome and the last take's start while it sets itself up.
    RepeatLastRecording_Stime = NoneValue;

    // On a first call player_ is still null here, so nothing these set-ups run may count on a
    // player.
    corvanta::UiSeams &ui = corvanta::Ui();
    ui.mainWindow().Class_Initialize();
    ui.musicStrip().Initialize_Class();
    ui.voiceStrip().Initialize_Class();
    ui.eventsEditor().Initialize_Class();
    ui.overviewStrip().Initialize_Class();

    // Last, so that it empties the engine of whatever the previous project left there.
    player_ = Tambrel_Class::Create();

    selectedMusicChannel_ = NoneValue;
    selectedVoiceChannel_ = NoneValue;
    // Each kind of channel is numbered on its own: the first TakeChannelCounter call for either
    // mode gives 1, the next 2.
    chn_Voice_ChannelCounter = 1;
    chn_Music_ChannelCounter = 1;

    // Both messages wait until the parts above exist, so those that subscribed while being made
    // hear them. NoneValue in the relative field leaves the absolute position, 0, to decide the
    // seek.
    MsgParametersClass seek;
    seek.Player_Seek_AddTimeMS = NoneValue;
    seek.Player_Seek_TimePosMS = 0;
    send(Msg_Player_Seek, seek);

    MsgParametersClass volume;
    volume.newValue = 100;
    send(Msg_MasterVolume, volume);
}

bool ProjectFile_Class::CreateNewProject()
{
    const std::shared_ptr<ProjectFile_Class> keepAlive = shared_from_this();

    // The warning does not end the call; a repeated call still makes a folder and sends all the
    // messages below.
    if (createNewProjectCalled_)
        corvanta::MsgBox(QStringLiteral("ProjectFile::CreateNewProject already called, it is recommended to use another\r\n"
                                        "instance instead of call this function again."));

    // Made with its lock already held: a second instance starting meanwhile must find it taken.
    const QString folder = CreateTempProjectFolder();
    // Without a folder the project keeps its audio path, channels and marks as they were, and the
    // call does not count as made.
    if (folder.isEmpty())
        return false;
    audioPath_ = folder;
    if (recorder_)
        recorder_->AudioPath = folder;

    // The project's own handler makes the channels, so every other subscriber hears of each one.
    {
        MsgParametersClass music;
        send(Msg_AddChannel_Music, music);
    }
    for (int i = 0; i < 4; ++i) {
        // Each message gets a fresh record, since handlers may write replies into it and those
        // would otherwise travel on with the next channel's message.
        MsgParametersClass voice;
        send(Msg_AddChannel_Voice, voice);
    }

    // Time 0 fits even a project without events, whose length is 0; the project's handler limits a
    // mark's time to that length before the mark list files it.
    MsgParametersClass mark;
    mark.Mark_TimePos = 0;
    mark.Mark_Title = QStringLiteral("Start");
    mark.CancelMessage = false;
    send(Msg_AddMark, mark);

    MsgParametersClass unmute;
    unmute.newValue = 0;
    send(Msg_MasterMute, unmute);

    MsgParametersClass refresh;
    send(Msg_RefreshAll, refresh);

    MsgParametersClass viewMoved;
    viewMoved.Timepos = 0;
    send(Msg_EvEdPriv_ViewMoved, viewMoved);

    // Set only at the end, so handlers run by the messages above still see the earlier values, and
    // a call that failed for want of a folder can be repeated without the warning.
    createNewProjectCalled_ = true;
    inTempFolder_ = true;
    return true;
}

std::shared_ptr<Undo_Class> ProjectFile_Class::Undo()
{
    // Made at the first request and then kept, so all callers share one object. The clipboard and
    // the snapshot cache below work the same way.
    if (!undo_)
        undo_ = std::make_shared<Undo_Class>();
    return undo_;
}

std::shared_ptr<Clipboard_Class> ProjectFile_Class::Clipboard()
{
    if (!clipboard_)
        clipboard_ = std::make_shared<Clipboard_Class>();
    return clipboard_;
}

std::shared_ptr<WaveSnapshotCacheSeam> ProjectFile_Class::waveSnapshotCache()
{
    if (!waveSnapshotCache_)
        waveSnapshotCache_ = NewWaveSnapshotCache();
    return waveSnapshotCache_;
}

// ---- Channel lists ----------------------------------------------------------------------------------

int32_t ProjectFile_Class::addChannelObj(ChannelList &list, int32_t ChannelMode)
{
    const std::shared_ptr<Channel_Class> channel = Channel_Class::Create();
    // The mode is set before the channel is listed, so no query finds it in a list without its
    // mode.
    channel->SetChannelMode(ChannelMode);
    list.push_back(channel);
    return static_cast<int32_t>(channel->ClassID());
}

int32_t ProjectFile_Class::AddMusicChannelObj()
{
    return addChannelObj(musicChannels_, Channel_Class::Mode_Music);
}

int32_t ProjectFile_Class::AddVoiceChannelObj()
{
    return addChannelObj(voiceChannels_, Channel_Class::Mode_Voice);
}

void ProjectFile_Class::Chn_RemoveChannel(double ClassID)
{
    for (ChannelList *list : {&musicChannels_, &voiceChannels_}) {
        const auto it = std::find_if(list->begin(), list->end(), [ClassID](const auto &c) { return c->ClassID() == ClassID; });
        if (it != list->end()) {
            // Moved out first: the channel's release must not find itself still listed.
            const std::shared_ptr<Channel_Class> removed = *it;
            // Later channels of this list move down by one, so an index taken before the removal
            // may now name another channel; a ClassID stays valid. An unknown ID changes neither
            // list.
            list->erase(it);
            return;
        }
    }
}

namespace {

std::shared_ptr<Channel_Class> atIndex(const std::vector<std::shared_ptr<Channel_Class>> &list, int32_t index)
{
    // The negative test must come before the cast to size_t, which would turn -1 into a huge
    // index.
    if (index < 0 || index >= static_cast<int32_t>(list.size()))
        return nullptr;
    return list[static_cast<size_t>(index)];
}

std::shared_ptr<Channel_Class> byID(const std::vector<std::shared_ptr<Channel_Class>> &list, double ClassID)
{
    for (const auto &channel : list)
        if (channel->ClassID() == ClassID)
            return channel;
    return nullptr;
}

} // namespace

std::shared_ptr<Channel_Class> ProjectFile_Class::Chn_GetMusicChannelObj_by_Index(int32_t index) const
{
    return atIndex(musicChannels_, index);
}

std::shared_ptr<Channel_Class> ProjectFile_Class::Chn_GetVoiceChannelObj_by_Index(int32_t index) const
{
    return atIndex(voiceChannels_, index);
}

std::shared_ptr<Channel_Class> ProjectFile_Class::Chn_GetChannelObj_by_Index(int32_t index) const
{
    // Music channels come first, then voice channels. With one music and four voice channels, 0 is
    // the music channel, 1 to 4 are voice 0 to 3, and 5 gives null. A negative index goes to the
    // music list and gives null there. Adding a music channel shifts the combined index of every
    // voice channel.
    if (index < Chn_GetMusicChannel_TotalN())
        return atIndex(musicChannels_, index);
    return atIndex(voiceChannels_, index - Chn_GetMusicChannel_TotalN());
}

std::shared_ptr<Channel_Class> ProjectFile_Class::Chn_GetMusicChannelObj_by_ID(double ClassID) const
{
    return byID(musicChannels_, ClassID);
}

std::shared_ptr<Channel_Class> ProjectFile_Class::Chn_GetVoiceChannelObj_by_ID(double ClassID) const
{
    return byID(voiceChannels_, ClassID);
}

std::shared_ptr<Channel_Class> ProjectFile_Class::Chn_GetChannelClassObj_by_ID(double ClassID) const
{
    if (std::shared_ptr<Channel_Class> music = byID(musicChannels_, ClassID))
        return music;
    return byID(voiceChannels_, ClassID);
}

// ---- Queries ----------------------------------------------------------------------------------------

bool ProjectFile_Class::util_ChannelExists(double ChannelID) const
{
    return Chn_GetChannelClassObj_by_ID(ChannelID) != nullptr;
}

bool ProjectFile_Class::util_EventExists(double ChannelID, int32_t EventID) const
{
    const std::shared_ptr<Channel_Class> channel = Chn_GetChannelClassObj_by_ID(ChannelID);
    // GetEventData demands these outputs; only its result, whether the event was found, matters
    // here.
    int32_t type = 0;
    double timePos = 0;
    return channel && channel->CDC && channel->CDC->GetEventData(EventID, type, timePos);
}

QString ProjectFile_Class::util_GetChannelTitle(double ChannelID) const
{
    const std::shared_ptr<Channel_Class> channel = Chn_GetChannelClassObj_by_ID(ChannelID);
    return channel ? channel->Title : QString();
}

int32_t ProjectFile_Class::util_GetChannelType(double ChannelID) const
{
    const std::shared_ptr<Channel_Class> channel = Chn_GetChannelClassObj_by_ID(ChannelID);
    return channel ? channel->ChannelMode() : 0;
}

double ProjectFile_Class::util_GetFirstChannelID() const
{
    // This is the first music channel, or the first voice channel when there is no music; -1 means
    // the project has no channels.
    const std::shared_ptr<Channel_Class> first = Chn_GetChannelObj_by_Index(0);
    return first ? first->ClassID() : -1;
}

double ProjectFile_Class::util_GetEvent_TimePos(double ChannelID, int32_t EventID) const
{
    const std::shared_ptr<Channel_Class> channel = Chn_GetChannelClassObj_by_ID(ChannelID);
    if (!channel)
        return -1;
    int32_t type = 0;
    double timePos = 0;
    // An unknown event gives 0, the same as an event at the very start, while an unknown channel
    // gives -1. A caller that must tell the first two apart asks util_EventExists.
    if (!channel->CDC || !channel->CDC->GetEventData(EventID, type, timePos))
        return 0;
    return timePos;
}

void ProjectFile_Class::util_GetEvent_OBJ(double ChannelID, int32_t EventID, std::shared_ptr<CDC_Event_Wave_Class> &obj) const
{
    const std::shared_ptr<Channel_Class> channel = Chn_GetChannelClassObj_by_ID(ChannelID);
    // When the channel or its store is missing, obj stays as the caller passed it. The callers
    // below pass a null pointer, which then yields length 0 or not resizable.
    if (channel && channel->CDC)
        channel->CDC->GetEventOBJ(EventID, obj);
}

double ProjectFile_Class::util_GetEvent_Length(double ChannelID, int32_t EventID) const
{
    std::shared_ptr<CDC_Event_Wave_Class> obj;
    util_GetEvent_OBJ(ChannelID, EventID, obj);
    return util_GetEventOBJ_Length(obj);
}

bool ProjectFile_Class::util_GetEvent_ResizableProperty(double ChannelID, int32_t EventID) const
{
    std::shared_ptr<CDC_Event_Wave_Class> obj;
    util_GetEvent_OBJ(ChannelID, EventID, obj);
    return obj && obj->Resizable();
}

double ProjectFile_Class::util_GetEventOBJ_Length(const std::shared_ptr<CDC_Event_Wave_Class> &obj) const
{
    return obj ? obj->GetEventLength() : 0;
}

int32_t ProjectFile_Class::util_EventObj_ResizeLeft(int32_t AddMS, const std::shared_ptr<CDC_Event_Wave_Class> &obj) const
{
    return obj ? obj->UTIL_ResizeEvent_Left(AddMS) : 0;
}

double ProjectFile_Class::util_GetChannelLength(double ChannelID) const
{
    const std::shared_ptr<Channel_Class> channel = Chn_GetChannelClassObj_by_ID(ChannelID);
    if (!channel || !channel->CDC)
        return 0;
    // Asked after every change the editor follows, so the store answers in one pass over its table.
    return channel->CDC->LatestEventEnd();
}

double ProjectFile_Class::util_GetProjectLength() const
{
    // Starting from 0 keeps the result from going negative and gives 0 for a project without
    // channels. Channels ending at 4000, 9500 and 0 give 9500. The position timer stops playback
    // once the position exceeds this value.
    double length = 0;
    for (int32_t i = 0; i < Chn_GetChannelClass_TotalN(); ++i)
        length = std::max(length, util_GetChannelLength(Chn_GetChannelObj_by_Index(i)->ClassID()));
    return length;
}

double ProjectFile_Class::util_GetMusicChannels_MaxLength() const
{
    double length = 0;
    for (const auto &channel : musicChannels_)
        length = std::max(length, util_GetChannelLength(channel->ClassID()));
    return length;
}

bool ProjectFile_Class::util_SoloEnabled()
{
    for (int32_t i = 0; i < Chn_GetChannelClass_TotalN(); ++i)
        if (Chn_GetChannelObj_by_Index(i)->Solo)
            return true;
    return false;
}

void ProjectFile_Class::util_Send_SoloChangedMSG_toAllChannels()
{
    // A handler may drop the last outside reference to the project, and the loop would then read
    // lists already destroyed.
    const std::shared_ptr<ProjectFile_Class> keepAlive = shared_from_this();
    // The list is read again at every step: a delivery may add or remove channels meanwhile.
    for (int32_t i = 0; i < Chn_GetChannelClass_TotalN(); ++i) {
        const std::shared_ptr<Channel_Class> channel = Chn_GetChannelObj_by_Index(i);
        if (!channel)
            break;
        MsgParametersClass solo;
        solo.wChannelClassID = channel->ClassID();
        send(Msg_SoloChanged, solo);
    }
}

void ProjectFile_Class::util_StopIfPlayingOrRecording()
{
    const std::shared_ptr<ProjectFile_Class> keepAlive = shared_from_this();
    MsgParametersClass stop;
    // At most one message goes out. Recording is asked about first because playback runs under a
    // recording, so the player may report playing as well.
    if (recorder_ && recorder_->isRecording())
        send(Msg_Recorder_Stop, stop);
    else if (player_ && player_->isPlaying())
        send(Msg_Player_Stop, stop);
}

int32_t ProjectFile_Class::TakeChannelCounter(int32_t ChannelMode)
{
    // The reference makes the increment land in the member itself. Any mode other than voice draws
    // from the music counter, and removing a channel does not give its number back.
    int32_t &counter = ChannelMode == Channel_Class::Mode_Voice ? chn_Voice_ChannelCounter : chn_Music_ChannelCounter;
    return counter++;
}
