// The editor's reactions to the project's bus, its progress bar, and the private messages of its
// event objects. Every change of the project, the editor's own included, comes back here and the
// editor brings its rows, event objects and pictures in line; it never writes into a record and never
// cancels a message.
#include "EventsEditor_UserCtrl.h"

#include "EditorProgressBar.h"
#include "EventsArea.h"

#include "bus/Messages.h"
#include "project/CurrentProject.h"
#include "project/ProjectFile_Class.h"
#include "seams/UiSeams.h"
#include "util/UtilNumbers.h"
#include "vb/Rounding.h"

void EventsEditor_UserCtrl::MsgHandler_MsgReceived(int32_t SenderClass_ID, int32_t Msg, MsgParametersClass &Parameters)
{
    const auto channel = static_cast<int32_t>(Parameters.wChannelClassID);
    switch (Msg) {
    case Msg_RefreshAll:
    case Msg_ClearChannel:
        RebuildAll();
        break;
    case Msg_AddChannel_Music:
    case Msg_AddChannel_Voice: {
        const double id = Parameters.Project_AddChannel_ClassID;
        AddChannelRow(id);
        LayoutChannelRows();
        CreateChannelEventObjs(id);
        PlaceChannelEvents(static_cast<int32_t>(id), false);
        UpdateHScrollRange();
        UpdateMainPicHeight();
        UpdateVScroll();
        break;
    }
    case Msg_DeleteChannel: {
        RemoveChannelRow(Parameters.wChannelClassID);
        // Answered from the editor's own tables: the project removed the channel first.
        const int32_t slotCount = static_cast<int32_t>(EventSlots().size());
        for (int32_t s = 0; s < slotCount && s < static_cast<int32_t>(EventSlots().size()); ++s) {
            const EventSlot &slot = EventSlots()[static_cast<size_t>(s)];
            if (slot.InUse && slot.ChannelClassID == Parameters.wChannelClassID)
                RemoveEventObj(Parameters.wChannelClassID, slot.EventObj->EventID());
        }
        hideAllPictures();
        LayoutChannelRows();
        PlaceAllEvents(false);
        HideUnusedEventPics();
        UpdateHScrollRange();
        UpdateMainPicHeight();
        UpdateVScroll();
        break;
    }
    case Msg_ChannelEdit_Title:
        LayoutChannelRows();
        break;
    case Msg_AddEvent: {
        const int32_t s = CreateEventObj(Parameters.wChannelClassID, Parameters.EventID);
        if (s >= 0) {
            if (Parameters.AddEvent_EvEd_SelectEvent)
                setSlotSelected(s, true);
            PlaceEvent(channel, 0, s);
        }
        UpdateHScrollRange();
        break;
    }
    case Msg_DeleteEvent:
        RemoveEventObj(Parameters.wChannelClassID, Parameters.EventID);
        UpdateHScrollRange();
        break;
    case Msg_EventEdit_ResizeRight:
    case Msg_EventEdit_ResizeLeft:
    case Msg_EventEdit_MoveHorizontal:
        PlaceEvent(channel, Parameters.EventID, -1);
        UpdateHScrollRange();
        break;
    case Msg_EventEdit_MoveVertical: {
        const int32_t s = FindEventSlot(static_cast<int32_t>(Parameters.ChangeChannel_SourceChannelID), Parameters.EventID);
        if (s < 0)
            break;
        // The object keeps its event, which the project moved with it, and its waveform overview.
        rekeySlot(s, Parameters.ChangeChannel_DestChannelID, Parameters.ChangeChannel_DestChannel_EventID);
        PlaceEvent(static_cast<int32_t>(Parameters.ChangeChannel_DestChannelID), Parameters.ChangeChannel_DestChannel_EventID, -1);
        break;
    }
    case Msg_EventEdit_Split: {
        PlaceEvent(channel, Parameters.EventID, -1);
        const int32_t s = CreateEventObj(Parameters.wChannelClassID, Parameters.SplitEvent_newEventID);
        if (s >= 0)
            PlaceEvent(channel, 0, s);
        break;
    }
    case Msg_EventEdit_SetGain:
    case Msg_EventEdit_SetFadeIn:
    case Msg_EventEdit_SetFadeOut:
        PlaceEvent(channel, Parameters.EventID, -1);
        break;
    case Msg_EventEdit_SetEventObj: {
        const int32_t s = FindEventSlot(channel, Parameters.EventID);
        if (s < 0)
            break;
        eventSlots_[static_cast<size_t>(s)].EventObj->Set_EventObj_From_CDC(Parameters.wChannelClassID);
        PlaceEvent(channel, Parameters.EventID, -1);
        UpdateHScrollRange();
        break;
    }
    case Msg_SelectEvent: {
        const int32_t s = FindEventSlot(channel, Parameters.EventID);
        if (s < 0)
            break;
        const std::shared_ptr<EvEd_EventsClass> object = eventSlots_[static_cast<size_t>(s)].EventObj;
        if (Parameters.SelectEvent_ShiftStatus == 1) {
            object->setSelected(true);
        } else if (Parameters.SelectEvent_ShiftStatus == 2) {
            object->setSelected(!object->Selected());
        } else {
            DeselectAllExcept(s);
            object->setSelected(true);
        }
        break;
    }
    case Msg_Player_TimePos:
        playerTimePosMS_ = Parameters.Player_TimePos;
        ShowPlayCursor(playerTimePosMS_, true);
        DrawEventTimePosLines(Parameters.Player_TimePos);
        break;
    case Msg_AddMark:
    case Msg_DeleteMark:
    case Msg_UpdateMark:
        DrawRulerMarks();
        break;
    case Msg_Undo_Applied:
        // Channel events and whole projects came back through LoadXMLData before this message.
        if (Parameters.Undo_DataType == 2)
            DrawRulerMarks();
        break;
    case Msg_EvEdPriv_ShowProgress:
        showProgress(Parameters.EventEditorPrivMSG_ProgressBarTitle, Parameters.EventEditorPrivMSG_ProgressBarFactor);
        break;
    case Msg_EvEdPriv_HideProgress:
        hideProgress();
        break;
    case Msg_EvEdPriv_ScrollTo:
        ScrollToTimeMS(Util_Clamp(vb::RoundHalfEven(Parameters.Timepos), 0, scrollMaxMS_));
        break;
    case Msg_EvEdPriv_MovePreview:
        // The editor's own live move places its pictures itself.
        if (Msg_IsOwnEcho(SenderClass_ID, classID_))
            break;
        movePreviewMS_ = Parameters.Move_AddMS;
        PlaceAllEvents(false);
        movePreviewMS_ = 0;
        break;
    default:
        break;
    }
}

// Without a main window the headless one answers and nothing is disabled; a main window that fails
// is not hidden: its error goes back to whoever sent the progress.
void EventsEditor_UserCtrl::showProgress(const QString &title, double factor)
{
    corvanta::Ui().mainWindow().SetEnabled(false);
    if (progressBarPic_->isHidden()) {
        progressBarPic_->show();
        progressBarPic_->raise();
    }
    progressBarPic_->setTitle(title);
    progressBarPic_->setFactor(factor);
}

void EventsEditor_UserCtrl::hideProgress()
{
    progressBarPic_->hide();
    corvanta::Ui().mainWindow().SetEnabled(true);
    corvanta::Ui().mainWindow().SetFocus(); // a window that cannot take the focus is left as it is
}

void EventsEditor_UserCtrl::EventObj_MsgHandler_MsgReceived(int32_t SenderClass_ID, int32_t Msg,
                                                            MsgParametersClass &Parameters)
{
    if (onEventObjMessage)
        onEventObjMessage(SenderClass_ID, Msg, Parameters);
    handleEventCommand(SenderClass_ID, Msg, Parameters);
}
