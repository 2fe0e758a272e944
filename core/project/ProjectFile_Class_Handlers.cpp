// The project's two subscribers and the windows it opens. The one at 100 is served before everyone:
// it makes and removes channels (so the channel exists, or is gone, for everybody after it), turns a
// request to add an audio file into an event that the channel files, moves events between channels and
// keeps the selections. The one at 0 is served after everyone, when a new or changed channel is in its
// final state: it loads a new channel's default effect pack and refreshes every channel's solo state.
#include "project/ProjectFile_Class.h"

#include "app/AppPaths_Class.h"
#include "bus/Messages.h"
#include "model/CDC_Event_Wave_Class.h"
#include "model/ChannelDataClass.h"
#include "model/Channel_Class.h"
#include "project/Recorder_Class.h"
#include "seams/UiSeams.h"
#include "util/PortPaths.h"
#include "util/UtilAudio.h"
#include "util/UtilMouse.h"
#include "util/UtilPaths.h"
#include "vb/Rounding.h"

#include <QFileInfo>

#include <algorithm>

using corvanta::MsgBox;
using corvanta::MsgButtons;
using corvanta::MsgIcon;

// ---- Priority 100 -----------------------------------------------------------------------------------

void ProjectFile_Class::MsgHandler_MsgReceived(int32_t, int32_t Msg, MsgParametersClass &Parameters)
{
    switch (Msg) {
    case Msg_AddChannel_Music:
    case Msg_AddChannel_Voice: {
        const int32_t id = Msg == Msg_AddChannel_Music ? AddMusicChannelObj() : AddVoiceChannelObj();
        Parameters.Project_AddChannel_ClassID = id;
        if (const std::shared_ptr<Channel_Class> channel = Chn_GetChannelClassObj_by_ID(id))
            channel->SetDefaultValues(true);
        break;
    }
    case Msg_DeleteChannel:
        // A take running on this channel is ended and filed while the channel still exists: otherwise
        // the channel's mixer would vanish under the take, which would stop being written and be filed
        // into nothing.
        if (recorder_ && recorder_->isRecording() && recorder_->RecordingChannelID() == Parameters.wChannelClassID)
            util_StopIfPlayingOrRecording();
        if (selectedMusicChannel_ == Parameters.wChannelClassID)
            selectedMusicChannel_ = NoneValue;
        if (selectedVoiceChannel_ == Parameters.wChannelClassID)
            selectedVoiceChannel_ = NoneValue;
        Chn_RemoveChannel(Parameters.wChannelClassID);
        FX_CloseSetupForm(Parameters.wChannelClassID);
        break;
    case Msg_ChannelEdit_LiveOffAll:
        for (int32_t i = 0; i < Chn_GetChannelClass_TotalN(); ++i) {
            const std::shared_ptr<Channel_Class> channel = Chn_GetChannelObj_by_Index(i);
            if (!channel)
                break;
            MsgParametersClass liveOff;
            liveOff.wChannelClassID = channel->ClassID();
            liveOff.newValue = 0;
            send(Msg_ChannelEdit_LiveStatus, liveOff);
        }
        break;
    case Msg_SelectVoiceChannel:
        selectedVoiceChannel_ = Parameters.selectNewChannelID;
        break;
    case Msg_SelectMusicChannel:
        selectedMusicChannel_ = Parameters.selectNewChannelID;
        break;
    case Msg_AddEvent_Wave:
        addWaveEvent(Parameters);
        // Nobody else acts on the request: they all hear of the event itself as 5000.
        Parameters.CancelMessage = true;
        break;
    case Msg_EventEdit_MoveVertical:
        moveEventToChannel(Parameters);
        break;
    case Msg_Player_TimePos:
        player_LTimePos_ = Parameters.Player_TimePos;
        break;
    case Msg_AddMark:
        ++Counter_MarkN;
        [[fallthrough]];
    case Msg_UpdateMark: {
        // The length as it is now: a mark may lie exactly at the end, never after it.
        const double lengthMs = util_GetProjectLength();
        if (Parameters.Mark_TimePos > lengthMs)
            Parameters.Mark_TimePos = lengthMs;
        break;
    }
    case Msg_Undo_Applied:
        if (!util_ChannelExists(selectedMusicChannel_))
            selectedMusicChannel_ = NoneValue;
        if (!util_ChannelExists(selectedVoiceChannel_))
            selectedVoiceChannel_ = NoneValue;
        break;
    case Msg_Undo_Added:
        RepeatLastRecording_Stime = NoneValue;
        break;
    default:
        break;
    }
}

void ProjectFile_Class::addWaveEvent(MsgParametersClass &Parameters)
{
    const QString &filePath = Parameters.AddWaveEvent_FilePath;
    const int32_t fileLengthMs = Util_GetAudioFileLengthMS(FixAudioFilePath(filePath).value_or(QString()));
    if (fileLengthMs == -1) {
        MsgBox(QStringLiteral("Invalid sound file: ") + filePath);
        return;
    }

    MsgParametersClass added;
    const auto event = std::make_shared<CDC_Event_Wave_Class>();
    event->FilePath = filePath;
    event->GainFactor = 1;
    event->StartMS = Parameters.AddWaveEvent_StartMS;
    event->EndMS = fileLengthMs;
    event->Title = Parameters.AddWaveEvent_Title.isEmpty() ? Util_GetFileName(filePath) : Parameters.AddWaveEvent_Title;
    event->fadeIn_EndMS = NoneValue;
    event->fadeOut_StartMS = NoneValue;
    // A start at or beyond the file's end (a take stopped before the latency it is shifted by) would
    // make an event that ends before it begins; the file stays, no event is made of it.
    if (event->GetEventLength() < 10)
        return;
    added.waveEventOBJ = event;
    added.wChannelClassID = Parameters.wChannelClassID;
    added.Timepos = Parameters.AddWaveEvent_TimePos;
    added.EventType = ChannelDataClass::EventType_Wave;

    if (Parameters.AddWaveEvent_FixOverlappingEvents)
        cutOverlappedEvents(added.wChannelClassID, added.Timepos, event->GetEventLength());

    send(Msg_AddEvent, added);
}

void ProjectFile_Class::cutOverlappedEvents(double ChannelID, double newTimePosMs, double newLengthMs)
{
    const double newEndMs = newTimePosMs + newLengthMs;
    int32_t id = -1;
    if (const std::shared_ptr<Channel_Class> channel = Chn_GetChannelClassObj_by_ID(ChannelID); channel && channel->CDC)
        id = channel->CDC->GetFirstEvent_ID();
    while (id != -1) {
        // The channel and its store are looked up again at every step: each send below may change
        // them, and the next ID is taken before acting on the current one.
        const std::shared_ptr<Channel_Class> channel = Chn_GetChannelClassObj_by_ID(ChannelID);
        if (!channel || !channel->CDC)
            return;
        const int32_t current = id;
        id = channel->CDC->GetNextEvent_ID(current);
        int32_t type = -1;
        double t = 0;
        if (!channel->CDC->GetEventData(current, type, t) || type != ChannelDataClass::EventType_Wave)
            continue;
        const double l = util_GetEvent_Length(ChannelID, current);

        MsgParametersClass edit;
        edit.wChannelClassID = ChannelID;
        edit.EventID = current;
        if (t >= newTimePosMs && t < newEndMs) {
            send(Msg_DeleteEvent, edit);
        } else if (t < newTimePosMs && t + l > newTimePosMs) {
            // Cut back to the new event's start; what reached past its end is not kept either.
            const int32_t addMs = static_cast<int32_t>(vb::RoundHalfEven(-(t + l - newTimePosMs)));
            if (l + addMs >= 10) {
                edit.Resize_AddMS = addMs;
                send(Msg_EventEdit_ResizeRight, edit);
            } else {
                send(Msg_DeleteEvent, edit);
            }
        }
    }
}

void ProjectFile_Class::moveEventToChannel(MsgParametersClass &Parameters)
{
    if (Parameters.ChangeChannel_DestChannelID == Parameters.ChangeChannel_SourceChannelID) {
        Parameters.CancelMessage = true;
        return;
    }
    const std::shared_ptr<Channel_Class> source = Chn_GetChannelClassObj_by_ID(Parameters.ChangeChannel_SourceChannelID);
    const std::shared_ptr<Channel_Class> destination = Chn_GetChannelClassObj_by_ID(Parameters.ChangeChannel_DestChannelID);
    int32_t type = 0;
    double timePos = 0;
    if (!source || !source->CDC || !source->CDC->GetEventData(Parameters.EventID, type, timePos))
        return;
    // Without a destination the event would be taken out and filed nowhere.
    if (!destination || !destination->CDC)
        return;
    std::shared_ptr<CDC_Event_Wave_Class> event;
    source->CDC->GetEventOBJ(Parameters.EventID, event);
    // The very object moves: start, end, gain and fades stay as they were.
    const int32_t newID = destination->CDC->AddEvent(type, timePos);
    destination->CDC->SetEventObj(newID, event);
    source->CDC->DeleteEvent(Parameters.EventID);
    Parameters.ChangeChannel_DestChannel_EventID = newID;
}

// ---- Priority 0 -------------------------------------------------------------------------------------

void ProjectFile_Class::LastMsgHandler_MsgReceived(int32_t, int32_t Msg, MsgParametersClass &Parameters)
{
    switch (Msg) {
    case Msg_AddChannel_Music:
        loadDefaultEffectPack(QStringLiteral("FxPacks-Music"), Parameters.Project_AddChannel_ClassID);
        util_Send_SoloChangedMSG_toAllChannels();
        break;
    case Msg_AddChannel_Voice:
        loadDefaultEffectPack(QStringLiteral("FxPacks-Voice"), Parameters.Project_AddChannel_ClassID);
        util_Send_SoloChangedMSG_toAllChannels();
        break;
    case Msg_DeleteChannel:
    case Msg_ChannelEdit_Solo:
    case Msg_Undo_Applied:
        util_Send_SoloChangedMSG_toAllChannels();
        break;
    default:
        break;
    }
}

void ProjectFile_Class::loadDefaultEffectPack(const QString &packFolderName, double ChannelID)
{
    QString presets;
    try {
        presets = AppPaths().GetPath(QStringLiteral("presets"));
    } catch (const AppPathNotFound &) {
        return; // the lookup has told the user
    }
    // The pack folders were written in two letter cases; either spelling names the folder on disk.
    const QString folder = corvanta::resolveCaseInsensitive(corvanta::toOsPath(presets), packFolderName);
    const QString pack = corvanta::resolveCaseInsensitive(folder, QStringLiteral("default.pack"));
    if (!QFileInfo(pack).isFile())
        return;
    MsgParametersClass load;
    load.wChannelClassID = ChannelID;
    load.FXPack_FilePath = pack;
    send(Msg_FXPack_Load, load);
}

// ---- Effect setup windows ---------------------------------------------------------------------------

void ProjectFile_Class::FX_ShowSetupForm(double ClassID)
{
    if (ClassID == NoneValue)
        return;
    const auto open = std::find_if(fxSetupForms_.begin(), fxSetupForms_.end(), [ClassID](const auto &e) { return e.first == ClassID; });
    if (open != fxSetupForms_.end()) {
        open->second->SetFocus();
        return;
    }
    const std::weak_ptr<ProjectFile_Class> weak = weak_from_this();
    const std::shared_ptr<corvanta::FxSetupSeam> window = corvanta::Ui().dialogs().createFxSetup([weak](double channel) {
        if (const std::shared_ptr<ProjectFile_Class> project = weak.lock())
            project->FX_UnloadSetupForm(channel);
    });
    if (!window)
        return;
    window->SetwChannelClassID(ClassID);
    window->SetCaption(QStringLiteral("FX Setup [") + util_GetChannelTitle(ClassID) + QStringLiteral("]"));
    window->InitData(static_cast<int32_t>(ClassID));
    window->Show();
    fxSetupForms_.emplace_back(ClassID, window);
}

bool ProjectFile_Class::FX_SetupFormOpen(double ClassID) const
{
    return std::any_of(fxSetupForms_.begin(), fxSetupForms_.end(), [ClassID](const auto &e) { return e.first == ClassID; });
}

void ProjectFile_Class::FX_UnloadSetupForm(double ClassID)
{
    std::erase_if(fxSetupForms_, [ClassID](const auto &e) { return e.first == ClassID; });
}

void ProjectFile_Class::FX_CloseSetupForm(double ClassID)
{
    const auto open = std::find_if(fxSetupForms_.begin(), fxSetupForms_.end(), [ClassID](const auto &e) { return e.first == ClassID; });
    if (open == fxSetupForms_.end())
        return;
    // Out of the collection before it unloads: its unload reports back here.
    const std::shared_ptr<corvanta::FxSetupSeam> window = open->second;
    fxSetupForms_.erase(open);
    window->Unload();
}

void ProjectFile_Class::FX_DisableSetupForms()
{
    for (const auto &entry : fxSetupForms_)
        entry.second->SetEnabled(false);
}

void ProjectFile_Class::FX_EnableSetupForms()
{
    for (const auto &entry : fxSetupForms_)
        entry.second->SetEnabled(true);
}

void ProjectFile_Class::UnloadAllFXSetupForms()
{
    const auto windows = std::exchange(fxSetupForms_, {});
    for (const auto &entry : windows)
        entry.second->Unload();
}

// ---- Adding a file and the audio browser ------------------------------------------------------------

void ProjectFile_Class::util_showAddAudioFile_Dialog(const QString &FilePath)
{
    const std::shared_ptr<ProjectFile_Class> keepAlive = shared_from_this();
    util_StopIfPlayingOrRecording();

    corvanta::UiSeams &ui = corvanta::Ui();
    QString path = FilePath;
    if (path.isEmpty()) {
        const QList<corvanta::FileType> types = {
            {QStringLiteral("Audio files"), QStringLiteral("*.wav;*.mp3;*.wma")},
            {QStringLiteral("Wave files"), QStringLiteral("*.wav")},
            {QStringLiteral("MP3 files"), QStringLiteral("*.mp3")},
            {QStringLiteral("Windows media audio files"), QStringLiteral("*.wma")},
            {QStringLiteral("All files"), QStringLiteral("*.*")},
        };
        ui.mainWindow().SetEnabled(false);
        path = ui.fileDialogs().openFile(QStringLiteral("Add audio file"), types);
        // A double click that chose the file must not reach the editor underneath as a click.
        Util_WaitWhileMouseDown(1);
        ui.mainWindow().SetEnabled(true);
        Util_ChDirToAppPath();
        if (path.isEmpty())
            return;
    }

    const aul_handle probe = Util_OpenAudioStream(path, 0);
    if (probe == 0) {
        MsgBox(QStringLiteral("Invalid audio file"), MsgButtons::OkOnly, MsgIcon::Exclamation);
        return;
    }
    aul_stream_free(probe);

    ui.mainWindow().SetEnabled(false);
    const std::weak_ptr<ProjectFile_Class> weak = weak_from_this();
    frmAddAudioFileOBJ_ = ui.dialogs().createAddAudioFile([weak](int32_t buttonClicked) {
        if (const std::shared_ptr<ProjectFile_Class> project = weak.lock())
            project->frmAddAudioFileOBJ_Closed(buttonClicked);
    });
    if (!frmAddAudioFileOBJ_) {
        ui.mainWindow().SetEnabled(true);
        return;
    }
    frmAddAudioFileOBJ_->SetFilePath(path);
    frmAddAudioFileOBJ_->Show();
}

void ProjectFile_Class::frmAddAudioFileOBJ_Closed(int32_t)
{
    corvanta::Ui().mainWindow().SetEnabled(true);
    // The window that was disabled under the dialog does not take the keyboard back by itself.
    corvanta::Ui().mainWindow().SetFocus();
}

void ProjectFile_Class::ShowAudioBrowser()
{
    if (frmBrowseAudioOBJ_) {
        frmBrowseAudioOBJ_->SetFocus();
        return;
    }
    const std::weak_ptr<ProjectFile_Class> weak = weak_from_this();
    frmBrowseAudioOBJ_ = corvanta::Ui().dialogs().createAudioBrowser([weak] {
        if (const std::shared_ptr<ProjectFile_Class> project = weak.lock())
            project->frmBrowseAudioOBJ_Closed();
    });
    if (frmBrowseAudioOBJ_)
        frmBrowseAudioOBJ_->Show();
}

void ProjectFile_Class::frmBrowseAudioOBJ_Closed()
{
    frmBrowseAudioOBJ_.reset();
}
