// The editor's commands that change the project: the private messages of the event objects (their menu
// and close button), the six buttons of the editor toolbar, a click on the empty rows area (moves the
// play position) and the ruler's mark menu. Every change of events records an undo snapshot first and
// then goes out on the project's bus; the editor follows the result through its own bus reactions. A file
// dropped on the rows area goes to the add-file dialog, proposed at the drop point.
#include "EventsEditor_UserCtrl.h"

#include "CoolToolBar.h"
#include "CoolToolBarDesigns.h"
#include "EditorMouse.h"
#include "TimeRuler.h"

#include "bus/Messages.h"
#include "project/CurrentProject.h"
#include "project/MarkList_Class.h"
#include "project/ProjectFile_Class.h"
#include "project/Tambrel_Class.h"
#include "project/Undo_Class.h"
#include "seams/UiSeams.h"
#include "util/UtilAudio.h"
#include "vb/Rounding.h"

namespace {

// The fade value that means "no fade".
constexpr double NoFadeMs = -2147483648.0;

} // namespace

// Hooks up both command sources of the editor: toolbar clicks arrive as a button index, the
// ruler's mark menu as a command with a mark ID. The ruler must exist before this runs, because
// its callback is set here. The toolbar is a Qt child of the editor and is destroyed with it.
void EventsEditor_UserCtrl::createToolBar()
{
    coolToolBar1_ = new CoolToolBar(this);
    coolToolBar1_->ReadProperties(eventsEditorToolbarDesign());
    // A control lower than 3 pixels still gets a toolbar height of 1, not zero or a negative
    // number.
    coolToolBar1_->setGeometry(1, 1, 23, std::max(1, height() - 2));
    connect(coolToolBar1_, &CoolToolBar::ButtonClicked, this, [this](int index) { CoolToolBar1_ButtonClicked(index); });
    ruler_->onMarkCommand = [this](int32_t command, int32_t markID) { mnuMarksProperties_Click(command, markID); };
}

// The index is the button's position in the toolbar design, so reordering the design means
// reordering these cases. Without a project, or with a project that has no channel, every button
// is ignored.
void EventsEditor_UserCtrl::CoolToolBar1_ButtonClicked(int32_t Index)
{
    const auto project = CurrentProject();
    if (!project || project->Chn_GetChannelClass_TotalN() < 1)
        return;
    switch (Index) {
    case 0:
        project->util_showAddAudioFile_Dialog(QString());
        break;
    case 1:
        CutSelectedEvents();
        break;
    case 2:
        CopySelectedEvents();
        break;
    case 3:
        Clipboard_PasteEvents(playerTimePosMS_);
        break;
    case 4:
        SplitSelectedEvents();
        break;
    case 5:
        DeleteSelectedEvents(false);
        break;
    default:
        break;
    }
}

// Maps the sending object's ID back to its slot first; a message from an object that has no slot
// is dropped. Cut, copy, delete, split and gain then act on the whole selection, while the fades
// and the close button act on the sender's event alone, selected or not.
void EventsEditor_UserCtrl::handleEventCommand(int32_t SenderClass_ID, int32_t Msg, MsgParametersClass &Parameters)
{
    const int32_t sender = mouse_->FindEventSlotByObjID(SenderClass_ID);
    if (sender < 0)
        return;
    const auto project = CurrentProject();
    if (!project)
        return;
    // Copies the sender's channel and event ID out of the slot table. Call it before any send,
    // since the editor's reaction to a send can free or rekey that slot.
    const auto senderEvent = [&](MsgParametersClass &p) {
        p.wChannelClassID = eventSlots_[static_cast<size_t>(sender)].ChannelClassID;
        p.EventID = eventSlots_[static_cast<size_t>(sender)].EventObj->EventID();
    };
    switch (Msg) {
    case Msg_EvEdPriv_RightClick: {
        // A selected event keeps the whole selection; an unselected one becomes the only selected.
        const int32_t hovered = mouse_->FindEventSlotByObjID(mouse_->HoverEventObjID());
        // With no event under the mouse the lookup gives a negative slot and the selection stays
        // as it is.
        if (hovered >= 0 && !slotSelected(hovered)) {
            DeselectAllExcept(hovered);
            eventSlots_[static_cast<size_t>(hovered)].EventObj->setSelected(true);
        }
        break;
    }
    case Msg_EvEdPriv_Cut:
        CutSelectedEvents();
        break;
    case Msg_EvEdPriv_Copy:
        CopySelectedEvents();
        break;
    case Msg_EvEdPriv_Delete:
        DeleteSelectedEvents(false);
        break;
    case Msg_EvEdPriv_Split:
        SplitSelectedEvents();
        break;
    case Msg_EvEdPriv_SetGain: {
        if (CountSelectedEvents() < 1)
            break;
        // One snapshot ahead of the loop lets a single undo take back the gain of all selected
        // events. It comes after the count check, so an empty selection leaves no undo entry.
        project->Undo()->AddUndo(QStringLiteral("set event gain"), Undo_Class::DataType_Project, -1, -1);
        MsgParametersClass p;
        const int32_t last = static_cast<int32_t>(eventSlots_.size()) - 1;
        for (int32_t s = 0; s <= last && s < static_cast<int32_t>(eventSlots_.size()); ++s) {
            if (!slotSelected(s))
                continue;
            // The same parameter object goes by reference through each send, so value, channel and
            // event are all written again for each event.
            p.newValue = Parameters.EventEditorPrivMSG_NewValue;
            p.wChannelClassID = eventSlots_[static_cast<size_t>(s)].ChannelClassID;
            p.EventID = eventSlots_[static_cast<size_t>(s)].EventObj->EventID();
            sendEdit(Msg_EventEdit_SetGain, p);
        }
        break;
    }
    case Msg_EvEdPriv_SetFadeIn:
    case Msg_EvEdPriv_SetFadeOut: {
        MsgParametersClass p;
        senderEvent(p);
        const double playMs = vb::RoundHalfEven(playerTimePosMS_);
        const double startMs = GetEventTimePos(p.wChannelClassID, p.EventID);
        const double lengthMs = vb::RoundHalfEven(project->util_GetEvent_Length(p.wChannelClassID, p.EventID));
        // Both ends of the event count as inside. The refusal comes before the undo snapshot, so
        // it records nothing.
        if (playMs < startMs || playMs > startMs + lengthMs) {
            corvanta::MsgBox(QStringLiteral("Move the playback cursor inside the event to set the Fade effect"));
            break;
        }
        // Either fade is sent as the cursor's distance from the event's start: with a start of
        // 2000 ms, a length of 5000 ms and the cursor at 3500 ms, the value is 1500.
        p.newValue = playMs - startMs;
        project->Undo()->AddUndo(QStringLiteral("change fade effect"), Undo_Class::DataType_Project, -1, -1);
        sendEdit(Msg == Msg_EvEdPriv_SetFadeIn ? Msg_EventEdit_SetFadeIn : Msg_EventEdit_SetFadeOut, p);
        break;
    }
    case Msg_EvEdPriv_RemoveFadeIn:
    case Msg_EvEdPriv_RemoveFadeOut: {
        MsgParametersClass p;
        senderEvent(p);
        // Removal uses the same two messages as setting a fade; only this special value tells them
        // apart.
        p.newValue = NoFadeMs;
        project->Undo()->AddUndo(QStringLiteral("change fade effect"), Undo_Class::DataType_Project, -1, -1);
        sendEdit(Msg == Msg_EvEdPriv_RemoveFadeIn ? Msg_EventEdit_SetFadeIn : Msg_EventEdit_SetFadeOut, p);
        break;
    }
    case Msg_EvEdPriv_CloseButton: {
        MsgParametersClass p;
        senderEvent(p);
        // Only one channel changes here, so the snapshot covers that channel's events and not the
        // whole project as in the other cases.
        project->Undo()->AddUndo(QStringLiteral("delete event"), Undo_Class::DataType_ChannelEvents, p.wChannelClassID, -1);
        sendEdit(Msg_DeleteEvent, p);
        break;
    }
    default:
        break;
    }
}

// Turns a click into a seek request, and only while the player is not playing. The editor's own
// play position is not touched here; it changes when Msg_Player_TimePos arrives.
void EventsEditor_UserCtrl::mainPic_SeekClick(int32_t Button, const QPoint &areaPoint)
{
    if (Button != 1)
        return;
    const auto project = CurrentProject();
    if (!project || (project->Player() && project->Player()->isPlaying()))
        return;
    MsgParametersClass p;
    p.Player_Seek_AddTimeMS = NoneValue;
    // Pixels become project time: at x = 100, with 20 ms per pixel and a view starting at 4000 ms,
    // the seek goes to 6000 ms.
    p.Player_Seek_TimePosMS = static_cast<int32_t>(vb::RoundHalfEven(areaPoint.x() * msPerPixel_ + viewStartMS_));
    sendEdit(Msg_Player_Seek, p);
}

void EventsEditor_UserCtrl::mainPic_OLEDragDrop(const QList<QUrl> &urls, const QPoint &areaPoint)
{
    // Only files of this machine count; of several, the first is used.
    QString path;
    for (const QUrl &url : urls) {
        if (url.isLocalFile()) {
            path = url.toLocalFile();
            break;
        }
    }
    if (path.isEmpty())
        return;
    // The stream is opened only to find out whether the file can be read as audio, and is freed at
    // once. Testing before the seek means a rejected file does not move the play position.
    const aul_handle test = Util_OpenAudioStream(path, 0);
    if (test == 0) {
        corvanta::MsgBox(QStringLiteral("Invalid audio file"), corvanta::MsgButtons::OkOnly, corvanta::MsgIcon::Exclamation);
        return;
    }
    aul_stream_free(test);
    const auto project = CurrentProject();
    if (!project)
        return;
    // The add-file dialog proposes the play position as the new event's time.
    MsgParametersClass p;
    p.Player_Seek_AddTimeMS = NoneValue;
    p.Player_Seek_TimePosMS = static_cast<int32_t>(vb::RoundHalfEven(areaPoint.x() * msPerPixel_ + viewStartMS_));
    sendEdit(Msg_Player_Seek, p);
    // The project is fetched again because the send also processes pending window messages, during
    // which the project may have been closed or replaced.
    if (const auto stillOpen = CurrentProject())
        stillOpen->util_showAddAudioFile_Dialog(path);
}

void EventsEditor_UserCtrl::mnuMarksProperties_Click(int32_t Index, int32_t MarkID)
{
    const auto project = CurrentProject();
    if (!project || !project->MarkList())
        return;
    double timePos = 0;
    QString title;
    // The mark may be gone by the time the menu command arrives; then nothing is sent. The call
    // also supplies the title for the input box and the time for the update.
    if (!project->MarkList()->GetMark_by_ID(MarkID, timePos, title))
        return;
    MsgParametersClass p;
    p.Mark_ID = MarkID;
    if (Index == TimeRuler::MenuChangeTitle) {
        const QString answer = corvanta::InputBox(QStringLiteral("Insert the mark title: "),
                                                  QStringLiteral("Change mark title"), title);
        // A cancelled box and an emptied title both count as no change, so a mark cannot be given
        // an empty title here.
        if (answer.isEmpty())
            return;
        p.Mark_Title = answer;
        // The update carries time and title together, so the present time is sent along to keep
        // the mark in place.
        p.Mark_TimePos = timePos;
        sendEdit(Msg_UpdateMark, p, false);
    } else if (Index == TimeRuler::MenuDelete) {
        sendEdit(Msg_DeleteMark, p, false);
    }
}
