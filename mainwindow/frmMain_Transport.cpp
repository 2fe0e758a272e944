// The transport of the main window: the toolbar's commands, the single-key shortcuts (acting on the
// release of the key, with Windows virtual-key codes and a Shift 1 / Ctrl 2 / Alt 4 modifier mask),
// the keyboard lock that text fields hold while they have the focus, the time display and the state of
// the "Repeat last recording" button. Every request goes on the open project's bus. UI thread only.
#include "frmMain.h"

#include "CoolToolBar.h"
#include "HeldKeyFilter.h"
#include "VbKeys.h"
#include "VbMouse.h"

#include "bus/Messages.h"
#include "bus/MsgParametersClass.h"
#include "bus/MsgSenderClass.h"
#include "model/Channel_Class.h"
#include "project/CurrentProject.h"
#include "project/Metronome_Class.h"
#include "project/ProjectFile_Class.h"
#include "project/Recorder_Class.h"
#include "project/Tambrel_Class.h"
#include "project/Undo_Class.h"
#include "seams/UiSeams.h"
#include "util/NoneValue.h"
#include "util/UtilTime.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <algorithm>

namespace {

// The channel properties undo entry that a run of volume and pan changes on one channel shares.
constexpr int32_t SpecialID_VolumePan = 10;

enum ToolbarSlot : int {
    SlotUndo = 3,
    SlotRedo = 4,
    SlotPlay = 5,
    SlotStop = 6,
    SlotRewind = 7,
    SlotBack5 = 8,
    SlotAhead5 = 9,
    SlotRecord = 10,
    SlotRepeat = 11,
    SlotAddMark = 12,
};

} // namespace

bool frmMain::watchKeyPress(QObject *receiver, QKeyEvent &event)
{
    // The shortcuts act on a key's release, and the modifiers held at its press count as well: a Ctrl
    // let go a moment before its letter leaves a bare letter, and Ctrl+C would centre the pan, Ctrl+S
    // switch solo. Many presses never reach the window (a shortcut takes Ctrl+S, a child keeps its
    // key), so every press of the program is looked at, before anyone handles it. A held key repeats
    // its press: the first press's modifiers count for the whole hold.
    if (!HeldKeyFilter::isRepeat(event))
        pressModifiers_[HeldKeyFilter::physicalKey(event)] = event.modifiers();
    // A menu's key comes before a focused field's own use of it, as a menu's keys do on Windows, except
    // the editing keys in a box the user types into: there Ctrl+V pastes text, not events into the song.
    if (event.type() == QEvent::ShortcutOverride && enabled_ && receiver->isWidgetType()
        && static_cast<QWidget *>(receiver)->window() == this && isMenuKey(event)
        && !(isTypingBox(static_cast<QWidget *>(receiver)) && isEditingKey(event))) {
        event.ignore();
        return true;
    }
    return false;
}

bool frmMain::isTypingBox(const QWidget *widget)
{
    if (const auto *combo = qobject_cast<const QComboBox *>(widget))
        widget = combo->isEditable() ? combo->lineEdit() : nullptr;
    if (const auto *line = qobject_cast<const QLineEdit *>(widget))
        return !line->isReadOnly();
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(widget))
        return !spin->isReadOnly();
    if (const auto *text = qobject_cast<const QTextEdit *>(widget))
        return !text->isReadOnly();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
        return !plain->isReadOnly();
    return false;
}

bool frmMain::isEditingKey(const QKeyEvent &event)
{
    return event.matches(QKeySequence::SelectAll) || event.matches(QKeySequence::Copy) || event.matches(QKeySequence::Paste)
           || event.matches(QKeySequence::Cut) || event.matches(QKeySequence::Undo);
}

void frmMain::keyReleaseEvent(QKeyEvent *event)
{
    // A held key comes here once, at its end (HeldKeyFilter); a repeat Qt marked itself is passed over.
    if (!event->isAutoRepeat()) {
        Qt::KeyboardModifiers modifiers = event->modifiers();
        if (const auto pressed = pressModifiers_.find(HeldKeyFilter::physicalKey(*event)); pressed != pressModifiers_.end()) {
            modifiers |= pressed->second & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
            pressModifiers_.erase(pressed);
        }
        // A disabled window's keys do nothing.
        if (enabled_)
            Form_KeyUp(vbkeys::keyCode(event), vbmouse::shift(modifiers));
    }
    QMainWindow::keyReleaseEvent(event);
}

void frmMain::sendOnBus(int32_t Msg, MsgParametersClass &Parameters)
{
    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    if (project)
        project->MsgSender()->SendMsg(static_cast<int32_t>(classID_), Msg, Parameters, true);
}

void frmMain::CoolToolBar1_ButtonClicked(int index)
{
    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    switch (index) {
    case 0:
        NewProject();
        return;
    case 1:
        ShowOpenProjectDialog();
        return;
    case 2:
        SaveProject();
        return;
    default:
        break;
    }
    if (!project)
        return;
    MsgParametersClass p;
    switch (index) {
    case SlotUndo:
        project->Undo()->Undo();
        break;
    case SlotRedo:
        project->Undo()->Redo();
        break;
    case SlotPlay:
        sendOnBus(Msg_Player_Play, p);
        break;
    case SlotStop:
        project->util_StopIfPlayingOrRecording();
        break;
    case SlotRewind:
        p.Player_Seek_TimePosMS = 0;
        p.Player_Seek_AddTimeMS = NoneValue;
        sendOnBus(Msg_Player_Seek, p);
        break;
    case SlotBack5:
        p.Player_Seek_AddTimeMS = -5000;
        sendOnBus(Msg_Player_Seek, p);
        break;
    case SlotAhead5:
        p.Player_Seek_AddTimeMS = 5000;
        sendOnBus(Msg_Player_Seek, p);
        break;
    case SlotRecord:
        sendOnBus(Msg_Recorder_Start, p);
        break;
    case SlotRepeat:
        repeatLastRecording(*project);
        break;
    case SlotAddMark:
        AddMarkAtLastPosition();
        break;
    default:
        break;
    }
}

void frmMain::repeatLastRecording(ProjectFile_Class &project)
{
    if (project.RepeatLastRecording_Stime == NoneValue) {
        setRepeatAvailable(false);
        return;
    }
    const int32_t startMs = project.RepeatLastRecording_Stime;
    const double channelID = project.RepeatLastRecording_ChannelID;
    project.util_StopIfPlayingOrRecording();
    // The newest undo entry is the take's own "recording": undoing it removes the take. Any other undo,
    // redo or entry since the take has already made the project forget it (see the 10000 handler).
    repeatUndoRunning_ = true;
    project.Undo()->Undo();
    repeatUndoRunning_ = false;
    MsgParametersClass select;
    select.selectNewChannelID = channelID;
    sendOnBus(Msg_SelectVoiceChannel, select);
    MsgParametersClass seek;
    seek.Player_Seek_TimePosMS = startMs;
    seek.Player_Seek_AddTimeMS = NoneValue;
    sendOnBus(Msg_Player_Seek, seek);
    MsgParametersClass start;
    sendOnBus(Msg_Recorder_Start, start);
}

void frmMain::AddMarkAtLastPosition()
{
    addMarkAsked(Player_LastTimePosMS, QStringLiteral("Add mark (") + Util_FormatTimeMS(Player_LastTimePosMS, false) + QStringLiteral(")"));
}

void frmMain::addMarkAsked(double timePosMs, const QString &boxTitle)
{
    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    if (!project)
        return;
    const QString title = corvanta::InputBox(QStringLiteral("Insert the mark title: "), boxTitle,
                                             QStringLiteral("Mark ") + QString::number(project->Counter_MarkN));
    if (title.isEmpty())
        return;
    project->Undo()->AddUndo(QStringLiteral("add mark"), Undo_Class::DataType_Marks, -1, -1);
    MsgParametersClass p;
    p.Mark_Title = title;
    p.Mark_TimePos = timePosMs;
    sendOnBus(Msg_AddMark, p);
}

void frmMain::Form_KeyUp(int KeyCode, int Shift)
{
    using namespace vbkeys;
    if (Keypress_LockCounter != 0)
        return;
    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    if (!project)
        return;
    const bool noModifier = Shift == 0;

    switch (KeyCode) {
    case vbKeyP:
        if (noModifier)
            CoolToolBar1_ButtonClicked(project->Player() && project->Player()->isPlaying() ? SlotStop : SlotPlay);
        return;
    case vbKeyR:
        if (project->Recorder() && project->Recorder()->isRecording())
            CoolToolBar1_ButtonClicked(SlotStop);
        else if (noModifier)
            CoolToolBar1_ButtonClicked(SlotRecord);
        else if (Shift & 2)
            CoolToolBar1_ButtonClicked(SlotRepeat);
        return;
    case vbKeyB:
        if (noModifier)
            CoolToolBar1_ButtonClicked(SlotBack5);
        return;
    case vbKeyN:
        if (noModifier)
            CoolToolBar1_ButtonClicked(SlotAhead5);
        return;
    case vbKeyW:
        if (noModifier)
            CoolToolBar1_ButtonClicked(SlotRewind);
        return;
    default:
        break;
    }

    const bool isDigit = (KeyCode >= vbKey0 && KeyCode <= vbKey9) || (KeyCode >= vbKeyNumpad0 && KeyCode <= vbKeyNumpad9);
    const bool isChannelKey = KeyCode == vbKeyL || KeyCode == vbKeyM || KeyCode == vbKeyS || KeyCode == vbKeyC ||
                              KeyCode == vbKeyMultiply || KeyCode == vbKeyAdd || KeyCode == vbKeySubtract ||
                              KeyCode == vbKeyDivide || isDigit;
    if (!isChannelKey)
        return;
    // No modifier: the selected voice channel; Shift (with anything): the selected music channel.
    const bool music = (Shift & 1) != 0;
    if (!noModifier && !music)
        return;
    if (KeyCode == vbKeyL && !noModifier)
        return; // live monitoring is a voice channel's only

    if (isDigit) {
        const int digit = KeyCode >= vbKeyNumpad0 ? KeyCode - vbKeyNumpad0 : KeyCode - vbKey0;
        const int32_t index = digit == 0 ? 10 : digit - 1;
        const std::shared_ptr<Channel_Class> target =
            music ? project->Chn_GetMusicChannelObj_by_Index(index) : project->Chn_GetVoiceChannelObj_by_Index(index);
        if (!target)
            return;
        MsgParametersClass p;
        p.selectNewChannelID = target->ClassID();
        sendOnBus(music ? Msg_SelectMusicChannel : Msg_SelectVoiceChannel, p);
        return;
    }

    const double selected = music ? project->Selected_MusicChannel() : project->Selected_VoiceChannel();
    if (selected == NoneValue)
        return;
    const std::shared_ptr<Channel_Class> channel = project->Chn_GetChannelClassObj_by_ID(selected);
    if (!channel)
        return;
    MsgParametersClass p;
    p.wChannelClassID = channel->ClassID();
    auto inverse = [](bool value) { return value ? 0.0 : -1.0; };
    auto volumeOrPan = [&](int32_t Msg, int32_t value) {
        p.newValue = value;
        const std::shared_ptr<Undo_Class> undo = project->Undo();
        if (!(undo->CurUndo_ChannelID() == channel->ClassID() && undo->CurUndo_SpecialID() == SpecialID_VolumePan))
            undo->AddUndo(QStringLiteral("change channel properties"), Undo_Class::DataType_ChannelProperties,
                          channel->ClassID(), SpecialID_VolumePan);
        sendOnBus(Msg, p);
    };
    switch (KeyCode) {
    case vbKeyL:
        p.newValue = inverse(channel->LiveStatus);
        sendOnBus(Msg_ChannelEdit_LiveStatus, p);
        break;
    case vbKeyM:
        p.newValue = inverse(channel->Mute);
        sendOnBus(Msg_ChannelEdit_Mute, p);
        break;
    case vbKeyS:
        p.newValue = inverse(channel->Solo);
        sendOnBus(Msg_ChannelEdit_Solo, p);
        break;
    case vbKeyAdd:
        volumeOrPan(Msg_ChannelEdit_Volume, std::clamp(channel->volume + 10, 0, 100));
        break;
    case vbKeySubtract:
        volumeOrPan(Msg_ChannelEdit_Volume, std::clamp(channel->volume - 10, 0, 100));
        break;
    case vbKeyDivide:
        volumeOrPan(Msg_ChannelEdit_Pan, std::clamp(channel->pan - 10, -100, 100));
        break;
    case vbKeyMultiply:
        volumeOrPan(Msg_ChannelEdit_Pan, std::clamp(channel->pan + 10, -100, 100));
        break;
    case vbKeyC:
        volumeOrPan(Msg_ChannelEdit_Pan, 0);
        break;
    default:
        break;
    }
}

void frmMain::Keypress_MsgHandle_MsgReceived(int32_t, int32_t Msg, MsgParametersClass &)
{
    if (Msg == Msg_TextFocus_Got) {
        ++Keypress_LockCounter;
    } else if (Msg == Msg_TextFocus_Lost) {
        --Keypress_LockCounter;
        if (Keypress_LockCounter < 0)
            Keypress_LockCounter = 0;
    }
}

void frmMain::MISC_MsgHandler_MsgReceived(int32_t, int32_t Msg, MsgParametersClass &Parameters)
{
    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    switch (Msg) {
    case Msg_RefreshAll:
        mnuMetronomeEnabled_->setChecked(project && project->Metronome() && project->Metronome()->Metronome_Enabled());
        break;
    case Msg_Player_TimePos:
        lcdLabel_->setText(Util_FormatTimeMS(Parameters.Player_TimePos, false));
        Player_LastTimePosMS = Parameters.Player_TimePos;
        break;
    case Msg_Recorder_Start:
        if (project) {
            project->RepeatLastRecording_ChannelID = Parameters.wChannelClassID;
            project->RepeatLastRecording_Stime = static_cast<int32_t>(Parameters.Timepos);
        }
        break;
    case Msg_Recorder_Stop:
        setRepeatAvailable(true);
        break;
    case Msg_Undo_Added:
        setRepeatAvailable(false);
        break;
    case Msg_Undo_Applied:
        // An undo or redo by the user moves the undo list away from the take, so repeating would then
        // undo some older edit: the take is forgotten. The repeat's own undo is the one that keeps it.
        if (!repeatUndoRunning_) {
            if (project)
                project->RepeatLastRecording_Stime = NoneValue;
            setRepeatAvailable(false);
        }
        break;
    case Msg_Metronome_Enable:
        mnuMetronomeEnabled_->setChecked(Parameters.newValue != 0);
        break;
    default:
        break;
    }
}

void frmMain::subscriberMessage(int index, int32_t SenderClass_ID, int32_t Msg, MsgParametersClass &Parameters)
{
    switch (index) {
    case SubscriberKeypress:
        Keypress_MsgHandle_MsgReceived(SenderClass_ID, Msg, Parameters);
        break;
    case SubscriberMarks:
        Marks_MsgHandler_MsgReceived(SenderClass_ID, Msg, Parameters);
        break;
    case SubscriberMaster:
        MasterVol_MsgHandler_MsgReceived(SenderClass_ID, Msg, Parameters);
        break;
    case SubscriberMisc:
        MISC_MsgHandler_MsgReceived(SenderClass_ID, Msg, Parameters);
        break;
    default:
        break;
    }
}
