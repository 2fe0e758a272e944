// The browser's reactions to the project's bus: channels added, renamed or deleted refill the filter
// (keeping what it shows), changes of events rebuild the list, the player's position shows in the
// window and playback stops the preview. The browser's own edits come back here too; only the event
// object it set is shown again, the rest of its own messages are already in the boxes.
#include "browser/frmBrowseAudio.h"

#include "bus/Messages.h"
#include "project/ProjectFile_Class.h"
#include "util/UtilTime.h"

#include <QComboBox>
#include <QLabel>

void frmBrowseAudio::MsgHandler_MsgReceived(int32_t SenderClass_ID, int32_t Msg, MsgParametersClass &Parameters)
{
    const bool own = SenderClass_ID == static_cast<int32_t>(classID_);
    const auto sameText = [](const QString &t) { return t; };
    switch (Msg) {
    case Msg_AddChannel_Music:
    case Msg_AddChannel_Voice:
        keepFilterText(sameText);
        refresh();
        break;
    case Msg_DeleteChannel:
        if (Parameters.wChannelClassID == browseChannelID_) {
            browseChannelID_ = None;
            FillChannelFilter();
            comboBrowseChannel_->setCurrentIndex(-1);
            ClearEventProperties();
            SetBrowseChannel(None);
        } else {
            keepFilterText(sameText);
        }
        refresh();
        break;
    case Msg_ClearChannel:
    case Msg_AddEvent:
    case Msg_EventEdit_ResizeRight:
    case Msg_EventEdit_ResizeLeft:
    case Msg_EventEdit_MoveHorizontal:
    case Msg_EventEdit_MoveVertical:
    case Msg_EventEdit_Split:
    case Msg_EventEdit_SetGain:
    case Msg_EventEdit_SetFadeIn:
    case Msg_EventEdit_SetFadeOut:
    case Msg_EventEdit_SetEventObj:
        if (!own || Msg == Msg_EventEdit_SetEventObj)
            refresh();
        break;
    case Msg_ChannelEdit_Title:
        keepFilterText([&](const QString &t) {
            return Parameters.wChannelClassID == browseChannelID_ ? Parameters.newValueString : t;
        });
        break;
    case Msg_DeleteEvent:
        refresh();
        break;
    case Msg_Player_Play:
        freePreview();
        break;
    case Msg_Player_TimePos:
        labelCurPos_->setText(Util_FormatTimeMS(Parameters.Player_TimePos, false));
        break;
    case Msg_Undo_Applied: {
        bool keep = true;
        keepFilterText([&](const QString &t) {
            if (project_->util_ChannelExists(browseChannelID_))
                return project_->util_GetChannelTitle(browseChannelID_);
            if (browseChannelID_ > -10000 && browseChannelID_ < 0)
                return t;
            keep = false;
            return QString();
        });
        if (!keep) {
            browseChannelID_ = None;
            SetBrowseChannel(None);
            ClearEventProperties();
            break;
        }
        refresh();
        break;
    }
    default:
        break;
    }
}
