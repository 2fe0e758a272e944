// The metronome's settings, click stream, document and the arming of the engine's click.
#include "project/Metronome_Class.h"

#include "bus/ClassIDCounter.h"
#include "bus/Messages.h"
#include "bus/MsgHandlerClass.h"
#include "bus/MsgSenderClass.h"
#include "model/MsgWholeNumber.h"
#include "model/SetBassChannelAttributes.h"
#include "project/CurrentProject.h"
#include "project/ProjectFile_Class.h"
#include "project/Recorder_Class.h"
#include "util/PortPaths.h"
#include "util/UtilAudio.h"
#include "util/UtilPaths.h"
#include "util/UtilXmlText.h"
#include "xml/OwnLevelCheck.h"
#include "xml/UTIL_XMLRead.h"
#include "xml/UTIL_XMLWrite.h"

#include "tambrel/TambrelBinding.h"

#include <QFileInfo>

// The program's own click, sounds/hihat.wav in the program folder, is a 50 ms synthesised hi-hat made
// by tools/make_hihat.cpp (noise through high-pass and band-pass filters under a fast decay).
Metronome_Class::Metronome_Class()
    : filePath_(Util_JoinPath(corvanta::programFolder(), QStringLiteral("sounds/hihat.wav")))
{
}

std::shared_ptr<Metronome_Class> Metronome_Class::Create()
{
    std::shared_ptr<Metronome_Class> self(new Metronome_Class());
    self->reopenClickStream(false);
    self->classID_ = Module1_NewClassID();
    self->msgHandler_ = std::make_shared<MsgHandlerClass>();
    self->msgHandler_->SetOwner(self, &Metronome_Class::MsgHandler_MsgReceived);
    if (const std::shared_ptr<ProjectFile_Class> project = CurrentProject()) {
        self->project_ = project;
        if (const std::shared_ptr<MsgSenderClass> bus = project->MsgSender())
            bus->Add_MsgHandlerOBJ(BusPriority, self->msgHandler_);
    }
    return self;
}

Metronome_Class::~Metronome_Class()
{
    if (streamHandle_ != 0)
        aul_stream_free(streamHandle_);
}

bool Metronome_Class::intervalAllowed(double intervalMs)
{
    // Written so that not-a-number fails too.
    return intervalMs >= MinIntervalMs && intervalMs <= MaxIntervalMs;
}

QString Metronome_Class::clickFileOnThisSystem(const QString &storedPath)
{
    if (storedPath.isEmpty())
        return storedPath;
    QString path = storedPath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool drivePath = corvanta::isDrivePath(storedPath);
    // A relative name is the program folder's: the folder the program keeps current, so a project that
    // names its click so (the shipped example does) clicks wherever the program folder was moved.
    if (!drivePath && !path.startsWith(QLatin1Char('/')))
        return corvanta::resolvePathIgnoringCase(Util_JoinPath(corvanta::programFolder(), path));
    if (!drivePath && QFileInfo::exists(path))
        return storedPath;
    // A project written on Windows names the click by the program folder it had there
    // ("C:\Program Files\...\sounds\hihat.wav"), and one written before the program folder moved by
    // the folder it had then; neither exists here. A missing file of a "sounds" folder means this
    // program folder's file of that name. The stored text stays as written, so the project still
    // works when it goes back.
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.size() < 2 || parts.at(parts.size() - 2).compare(QLatin1String("sounds"), Qt::CaseInsensitive) != 0)
        return storedPath;
    const QString own = corvanta::resolvePathIgnoringCase(Util_JoinPath(corvanta::programFolder(), QStringLiteral("sounds/") + parts.last()));
    return QFileInfo::exists(own) ? own : storedPath;
}

void Metronome_Class::reopenClickStream(bool applyVolume)
{
    if (streamHandle_ != 0)
        aul_stream_free(streamHandle_);
    // A stream that plays by itself (no decode flag): the engine restarts it at every beat.
    streamHandle_ = Util_OpenAudioStream(clickFileOnThisSystem(filePath_), 0);
    if (applyVolume && streamHandle_ != 0)
        SetBassChannelAttributes(streamHandle_, -1, volumePercent_, -101);
}

void Metronome_Class::arm(int32_t PlayMode) const
{
    const bool clicks = enabled_ && ((PlayMode == 0 && playerEnabled_) || (PlayMode == 1 && recorderEnabled_));
    try {
        // The engine takes any non-zero value as on; it is sent as 1.
        if (clicks)
            tambrel::player_SetMetronome(1, timeMs_, streamHandle_);
        else
            tambrel::player_SetMetronome(0, timeMs_, 0);
    } catch (const tambrel::BindingError &) {
        // No engine (reported at start-up): nothing to arm.
    }
}

void Metronome_Class::rearm() const
{
    const std::shared_ptr<ProjectFile_Class> project = project_.lock();
    const std::shared_ptr<Recorder_Class> recorder = project ? project->Recorder() : nullptr;
    arm(recorder && recorder->isRecording() ? 1 : 0);
}

QString Metronome_Class::GetXMLData() const
{
    UTIL_XMLWrite w;
    w.SetMasterTag(QStringLiteral("Metronome_Class"));
    w.Add_Element(QStringLiteral("wMetronome_Enabled"), enabled_);
    w.Add_Element(QStringLiteral("wMetronome_PlayerEnabled"), playerEnabled_);
    w.Add_Element(QStringLiteral("wMetronome_RecorderEnabled"), recorderEnabled_);
    w.Add_Element(QStringLiteral("wMetronome_TimeMs"), timeMs_);
    w.Add_Element(QStringLiteral("wMetronome_Volume"), volumePercent_);
    w.Add_Element(QStringLiteral("wMetronome_FilePath"), filePath_);
    return w.GetXMLString();
}

bool Metronome_Class::LoadXMLData(const QString &XMLData, bool UndoMode, ProjectLoadReport *report)
{
    UTIL_XMLRead r;
    r.SetLoadReport(report);
    r.SetHasMasterTag(true);
    r.SetXMLString(XMLData);
    if (Util_FirstWord(r.MasterTag()).toLower() != QLatin1String("metronome_class"))
        return false;
    OwnLevelCheck::NoteElementsNotRead(report, r, XMLData, true, u"Metronome_Class",
                                       {u"wMetronome_Enabled", u"wMetronome_PlayerEnabled", u"wMetronome_RecorderEnabled", u"wMetronome_TimeMs",
                                        u"wMetronome_Volume", u"wMetronome_FilePath"});
    double intervalMs = 750;
    r.ReadElement(QStringLiteral("wMetronome_TimeMs"), intervalMs, 750.0);
    if (intervalAllowed(intervalMs))
        timeMs_ = intervalMs;
    if (UndoMode)
        return true;
    r.ReadElement(QStringLiteral("wMetronome_Enabled"), enabled_, false);
    r.ReadElement(QStringLiteral("wMetronome_PlayerEnabled"), playerEnabled_, false);
    r.ReadElement(QStringLiteral("wMetronome_RecorderEnabled"), recorderEnabled_, true);
    // A document without a click file gives silent clicks, unlike a new metronome.
    r.ReadElement(QStringLiteral("wMetronome_FilePath"), filePath_, QString());
    r.ReadElement(QStringLiteral("wMetronome_Volume"), volumePercent_, 100);
    reopenClickStream(true);
    return true;
}

void Metronome_Class::MsgHandler_MsgReceived(int32_t, int32_t Msg, MsgParametersClass &Parameters)
{
    switch (Msg) {
    case Msg_Player_Play:
        arm(Parameters.Player_PlayMode);
        break;
    case Msg_Metronome_Enable:
        enabled_ = Parameters.newValue != 0;
        rearm();
        break;
    case Msg_Metronome_UseOnPlayback:
        playerEnabled_ = Parameters.newValue != 0;
        rearm();
        break;
    case Msg_Metronome_UseOnRecording:
        recorderEnabled_ = Parameters.newValue != 0;
        rearm();
        break;
    case Msg_Metronome_Interval:
        // Taken as it is, not rounded: the setup window sends 60000 / BPM.
        if (intervalAllowed(Parameters.newValue))
            timeMs_ = Parameters.newValue;
        rearm();
        break;
    case Msg_Metronome_File:
        filePath_ = Parameters.newValueString;
        reopenClickStream(true);
        // The setup window reads an emptied path as "could not be opened".
        if (streamHandle_ == 0)
            Parameters.newValueString.clear();
        rearm();
        break;
    case Msg_Metronome_Volume:
        volumePercent_ = MsgWholeNumber(Parameters.newValue);
        if (streamHandle_ != 0)
            SetBassChannelAttributes(streamHandle_, -1, volumePercent_, -101);
        break;
    default:
        break;
    }
}
