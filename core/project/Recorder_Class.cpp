// The recorder: its messages (live monitoring, the selected voice channel, seeks refused during a take,
// start and stop of a take), the take's file name and free-space rule, and its document.
#include "project/Recorder_Class.h"

#include "app/Settings.h"
#include "bus/ClassIDCounter.h"
#include "bus/Messages.h"
#include "bus/MsgHandlerClass.h"
#include "bus/MsgSenderClass.h"
#include "model/Channel_Class.h"
#include "model/SetBassChannelAttributes.h"
#include "project/AudioInput_Class.h"
#include "project/CurrentProject.h"
#include "project/ProjectFile_Class.h"
#include "project/Tambrel_Class.h"
#include "project/Undo_Class.h"
#include "seams/UiSeams.h"
#include "util/PortPaths.h"
#include "util/UtilPaths.h"
#include "util/UtilXmlText.h"
#include "vb/NumberText.h"
#include "xml/OwnLevelCheck.h"
#include "xml/UTIL_XMLRead.h"
#include "xml/UTIL_XMLWrite.h"

#include <QDir>
#include <QSet>

#include <cmath>
#include <cstdio>

using corvanta::MsgBox;
using corvanta::MsgButtons;
using corvanta::MsgIcon;

namespace {

Recorder_Class::DiskFreeBytesProbe &diskFreeBytesProbe()
{
    static Recorder_Class::DiskFreeBytesProbe probe;
    return probe;
}

double diskFreeBytes(const QString &path)
{
    const Recorder_Class::DiskFreeBytesProbe &probe = diskFreeBytesProbe();
    return probe ? probe(path) : Util_GetDiskFreeBytes(path);
}

// Core draws nothing and plays nothing itself; the terminal bell is the beep a headless program has.
void beep()
{
    std::fputc('\a', stderr);
    std::fflush(stderr);
}

} // namespace

void Recorder_Class::SetDiskFreeBytesProbe(DiskFreeBytesProbe probe)
{
    diskFreeBytesProbe() = std::move(probe);
}

Recorder_Class::Recorder_Class()
    : InputDevice(AudioInput_Class::ConfiguredInputDevice)
    , classID_(Module1_NewClassID())
    , capture_(std::make_shared<AudioInput_Class>())
{
}

Recorder_Class::~Recorder_Class()
{
    capture_->EndCapture();
}

std::shared_ptr<Recorder_Class> Recorder_Class::Create()
{
    std::shared_ptr<Recorder_Class> self(new Recorder_Class());
    self->msgHandler_ = std::make_shared<MsgHandlerClass>();
    self->msgHandler_->SetOwner(self, &Recorder_Class::MsgHandler_MsgReceived);
    if (const std::shared_ptr<ProjectFile_Class> project = CurrentProject()) {
        self->project_ = project;
        if (const std::shared_ptr<MsgSenderClass> bus = project->MsgSender())
            bus->Add_MsgHandlerOBJ(BusPriority, self->msgHandler_);
    }
    return self;
}

void Recorder_Class::GetLiveData(double &ChannelClassID, aul_handle &Stream) const
{
    ChannelClassID = selectedVoiceChannel_;
    Stream = capture_->OutStream();
}

QString Recorder_Class::GetXMLData() const
{
    UTIL_XMLWrite w;
    w.SetMasterTag(QStringLiteral("Recorder_Class"));
    w.Add_Element(QStringLiteral("recordCounter"), recordCounter_);
    return w.GetXMLString();
}

bool Recorder_Class::LoadXMLData(const QString &XMLData, ProjectLoadReport *report)
{
    UTIL_XMLRead r;
    r.SetLoadReport(report);
    r.SetHasMasterTag(true);
    r.SetXMLString(XMLData);
    if (Util_FirstWord(r.MasterTag()).toLower() != QLatin1String("recorder_class"))
        return false;
    OwnLevelCheck::NoteElementsNotRead(report, r, XMLData, true, u"Recorder_Class", {u"recordCounter"});
    r.ReadElement(QStringLiteral("recordCounter"), recordCounter_, 1);
    return true;
}

void Recorder_Class::send(int32_t Msg, MsgParametersClass &Parameters)
{
    if (const std::shared_ptr<ProjectFile_Class> project = project_.lock())
        if (const std::shared_ptr<MsgSenderClass> bus = project->MsgSender())
            bus->SendMsg(static_cast<int32_t>(classID_), Msg, Parameters, true);
}

std::shared_ptr<Channel_Class> Recorder_Class::selectedVoiceChannel() const
{
    const std::shared_ptr<ProjectFile_Class> project = project_.lock();
    return project ? project->Chn_GetVoiceChannelObj_by_ID(selectedVoiceChannel_) : nullptr;
}

QString Recorder_Class::GetNewRecordFilePath() const
{
    if (AudioPath.isEmpty())
        return QString();
    // Names are compared ignoring case: the project resolves event files that way, so a take must not
    // take a name that an existing file answers to in another case.
    QSet<QString> taken;
    const QDir folder(corvanta::toOsPath(AudioPath));
    for (const QString &entry : folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        taken.insert(entry.toLower());
    const QString suffix = QStringLiteral("- Record ") + QString::number(recordCounter_) + QStringLiteral(".wav");
    for (int32_t n = 0; n <= MaxTakeFileNumber; ++n) {
        const QString name = QLatin1Char('a') + QString::number(n) + suffix;
        if (!taken.contains(name.toLower()))
            return AudioPath + QLatin1Char('/') + name;
    }
    return QString();
}

void Recorder_Class::endLiveCapture()
{
    aul_mixer_remove(capture_->OutStream());
    capture_->EndCapture();
    liveMixer_ = 0;
}

void Recorder_Class::MsgHandler_MsgReceived(int32_t, int32_t Msg, MsgParametersClass &Parameters)
{
    const std::shared_ptr<Recorder_Class> keepAlive = shared_from_this();
    switch (Msg) {
    case Msg_ChannelEdit_LiveStatus:
        liveStatus(Parameters);
        break;
    case Msg_SelectVoiceChannel:
        selectVoiceChannel(Parameters);
        break;
    case Msg_Player_Seek:
        // A take starts where the play position stood and is placed there: nothing moves it meanwhile.
        if (isRecording_)
            Parameters.CancelMessage = true;
        break;
    case Msg_Recorder_Start:
        startRecording(Parameters);
        break;
    case Msg_Recorder_Stop:
        if (isRecording_)
            stopRecording();
        break;
    case Msg_Player_TimePos:
        // A take whose file can no longer be written (a full disk) ends at once; it is kept and filed
        // up to the failure, and the user is told.
        if (isRecording_ && capture_->TakeWriteFailed())
            stopRecording();
        break;
    default:
        break;
    }
}

void Recorder_Class::liveStatus(MsgParametersClass &Parameters)
{
    // Only exactly "true" switches on: the channel counts any non-zero value as on, the recorder not.
    const bool on = Parameters.newValue == -1;

    if (!on) {
        if (liveMixer_ == 0)
            return;
        if (isRecording_) {
            // The take stays in the mixer, whose pulling drives its encoder; it is only silenced.
            liveMixer_ = 0;
            SetBassChannelAttributes(capture_->OutStream(), -1, 0, -101);
        } else {
            endLiveCapture();
        }
        return;
    }

    if (liveMixer_ != 0) {
        if (isRecording_)
            return;
        Parameters.newValue = 0;
        MsgBox(QStringLiteral("LiveInput_Class::MsgHandler\r\nLive input already set"));
        return;
    }

    const std::shared_ptr<Channel_Class> channel = selectedVoiceChannel();
    if (isRecording_) {
        if (recordingChannel_ != selectedVoiceChannel_ || !channel) {
            Parameters.CancelMessage = true;
            return;
        }
        SetBassChannelAttributes(capture_->OutStream(), -1, 100, -101);
        liveMixer_ = channel->BassMixStreamIN_Handle;
        return;
    }

    // Without a voice channel to play through there is nothing to switch on.
    if (!channel) {
        Parameters.CancelMessage = true;
        return;
    }
    capture_ = std::make_shared<AudioInput_Class>();
    capture_->FilePath.clear();
    capture_->InputDevice = InputDevice;
    if (!capture_->StartCapture()) {
        MsgBox(capture_->LastErrorMessage(), MsgButtons::OkOnly, MsgIcon::Critical, QStringLiteral("Error [Set Live]"));
        liveMixer_ = 0;
        Parameters.CancelMessage = true;
        return;
    }
    aul_mixer_add(channel->BassMixStreamIN_Handle, capture_->OutStream(), 0);
    liveMixer_ = channel->BassMixStreamIN_Handle;
}

void Recorder_Class::selectVoiceChannel(MsgParametersClass &Parameters)
{
    if (Parameters.selectNewChannelID == selectedVoiceChannel_)
        return;
    const double previous = selectedVoiceChannel_;
    if (!isRecording_ && liveMixer_ != 0) {
        endLiveCapture();
        MsgParametersClass liveOff;
        liveOff.wChannelClassID = previous;
        liveOff.newValue = 0;
        send(Msg_ChannelEdit_LiveStatus, liveOff);
    }
    // Live monitoring does not follow the selection; a running take stays on its own channel.
    selectedVoiceChannel_ = Parameters.selectNewChannelID;
}

void Recorder_Class::startRecording(MsgParametersClass &Parameters)
{
    if (isRecording_) {
        Parameters.CancelMessage = true;
        return;
    }
    const std::shared_ptr<ProjectFile_Class> project = project_.lock();
    if (!project || !selectedVoiceChannel()) {
        MsgBox(QStringLiteral("There is no voice channel to record on."), MsgButtons::OkOnly, MsgIcon::Exclamation);
        Parameters.CancelMessage = true;
        return;
    }

    const QString filePath = GetNewRecordFilePath();
    if (filePath.isEmpty()) {
        beep();
        Parameters.CancelMessage = true;
        return;
    }

    const double freeMB = diskFreeBytes(filePath) / 1048576.0;
    if (freeMB < MinFreeMB) {
        MsgBox(QStringLiteral("You need at least 100 MB of free disk space to record.\r\nCurrent free space: ") + vb::FormatNumber(freeMB)
               + QStringLiteral(" MB"));
        Parameters.CancelMessage = true;
        return;
    }

    project->Undo()->AddUndo(QStringLiteral("recording"), Undo_Class::DataType_Project, -1, -1);

    if (liveMixer_ != 0)
        endLiveCapture();

    const auto take = std::make_shared<AudioInput_Class>();
    take->RecordToFile = true;
    take->FilePath = filePath;
    take->InputDevice = InputDevice;
    take->RecMono = Global_Rec_RecordAsMono;
    capture_ = take;
    if (!take->StartCapture()) {
        MsgBox(take->LastErrorMessage(), MsgButtons::OkOnly, MsgIcon::Critical, QStringLiteral("Error [Rec]"));
        Parameters.CancelMessage = true;
        return;
    }

    // Looked up again: the undo entry's message processed pending window messages, which may have
    // deleted the channel.
    const std::shared_ptr<Channel_Class> channel = selectedVoiceChannel();
    const std::shared_ptr<Tambrel_Class> player = project->Player();
    if (!channel) {
        take->Warning_EncoderPaused = false;
        take->EndCapture();
        Parameters.CancelMessage = true;
        return;
    }
    recordingChannel_ = selectedVoiceChannel_;
    // For the later handlers: the main window keeps both for its repeat-last-recording command.
    Parameters.wChannelClassID = recordingChannel_;
    Parameters.Timepos = player ? player->GetTimePos() : 0;

    aul_mixer_add(channel->BassMixStreamIN_Handle, take->OutStream(), 0);
    if (channel->LiveStatus) {
        liveMixer_ = channel->BassMixStreamIN_Handle;
        SetBassChannelAttributes(take->OutStream(), -1, 100, -101);
    } else {
        // Recorded, not heard.
        SetBassChannelAttributes(take->OutStream(), -1, 0, -101);
    }

    isRecording_ = true;
    recordStartMs_ = player ? player->GetTimePos() : 0;

    MsgParametersClass play;
    play.Player_PlayMode = 1;
    send(Msg_Player_Play, play);

    // After the play, so the file starts with the playback it is placed against. A stop that arrived
    // during the play has ended this capture already; its encoder is gone and this does nothing.
    take->StartEncoder();
}

void Recorder_Class::stopRecording()
{
    // This take's capture, whatever a nested message makes the current one meanwhile.
    const std::shared_ptr<AudioInput_Class> take = capture_;
    const double channelID = recordingChannel_;
    const double startMs = recordStartMs_;

    take->EndCapture();
    isRecording_ = false;
    aul_mixer_remove(take->OutStream());
    liveMixer_ = 0;

    MsgParametersClass stop;
    send(Msg_Player_Stop, stop);
    MsgParametersClass seek;
    seek.Player_Seek_AddTimeMS = NoneValue;
    seek.Player_Seek_TimePosMS = static_cast<int32_t>(startMs);
    send(Msg_Player_Seek, seek);

    corvanta::MainWindowSeam &mainWindow = corvanta::Ui().mainWindow();
    mainWindow.SetEnabled(false);

    // The take is placed where it started; its audio begins that far into the file, which removes what
    // the output (its latency and buffer) and the input lagged behind. A take shorter than this shift
    // is kept as a file but makes no event: the project refuses an event that would end before it
    // starts.
    MsgParametersClass added;
    added.AddWaveEvent_FilePath = Util_GetFileName(take->FilePath);
    added.AddWaveEvent_StartMS = BassDevice_LatencyMS + BassBuffer_LengthMS + take->DeviceLatencyMS();
    added.AddWaveEvent_TimePos = startMs;
    added.AddWaveEvent_Title = QStringLiteral("Record ") + QString::number(recordCounter_);
    added.wChannelClassID = channelID;
    send(Msg_AddEvent_Wave, added);

    mainWindow.SetEnabled(true);
    mainWindow.SetFocus();

    if (const std::shared_ptr<Channel_Class> selected = selectedVoiceChannel(); selected && selected->LiveStatus) {
        MsgParametersClass liveOn;
        liveOn.newValue = -1;
        send(Msg_ChannelEdit_LiveStatus, liveOn);
    }

    ++recordCounter_;

    if (take->TakeWriteFailed()) {
        MsgBox(QStringLiteral("The recording could not be written to disk (the disk may be full), so it was stopped.\r\n"
                              "The take is kept up to that point: ")
                   + take->FilePath,
               MsgButtons::OkOnly, MsgIcon::Critical, QStringLiteral("Error [Rec]"));
    } else if (const double droppedMs = take->TakeDroppedMS(); droppedMs > 0) {
        MsgBox(QStringLiteral("The computer could not keep up with the recording: ") + vb::FormatNumber(std::ceil(droppedMs))
                   + QStringLiteral(" ms of the take were lost and replaced by silence, so the rest stays in time."),
               MsgButtons::OkOnly, MsgIcon::Exclamation, QStringLiteral("Recording"));
    }
}
