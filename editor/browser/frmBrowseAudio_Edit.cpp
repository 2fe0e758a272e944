// Copy, paste and delete of the shown event. Copy puts it on the project's clipboard; paste adds the
// clipboard's first event at the player position on the filtered channel (or its own, or the first)
// and shows it; delete records an undo step and asks the channel to delete it.
#include "browser/frmBrowseAudio.h"

#include "bus/Messages.h"
#include "bus/MsgSenderClass.h"
#include "model/CDC_Event_Wave_Class.h"
#include "project/Clipboard_Class.h"
#include "project/ProjectFile_Class.h"
#include "project/Undo_Class.h"
#include "seams/UiSeams.h"

#include <QComboBox>
#include <QListWidget>

using corvanta::MsgBox;
using corvanta::MsgButtons;
using corvanta::MsgIcon;

// Applies pending edits first so that the clipboard receives the event as edited. A failed
// validation leaves the stored event to be copied.
void frmBrowseAudio::Copy()
{
    if (!eventShown()) {
        MsgBox(SelectEventText);
        return;
    }
    ApplyEventProperties();
    // Applying may have moved the event to a channel outside the filter, which clears the
    // selection; indexing entries_ would then be invalid.
    if (!eventShown())
        return;
    const EventEntry row = entries_[static_cast<size_t>(selectedEntry_)];
    auto clipboard = std::make_shared<Clipboard_Class>();
    project_->SetClipboard(clipboard);
    clipboard->ClipboardMode = 6;
    clipboard->AddEvent_To_Clipboard(row.ChannelClassID, row.EventID, -1);
    MsgParametersClass p;
    // Sent after the clipboard is filled, so receivers find the event on it.
    project_->MsgSender()->SendMsg(static_cast<int32_t>(classID_), Msg_ClipboardChanged, p);
}

void frmBrowseAudio::Paste()
{
    const auto clipboard = project_->Clipboard();
    if (!clipboard || (clipboard->ClipboardMode & Clipboard_Class::PasteBit) == 0)
        return;
    // Pending edits go out now, because showing the pasted event later resets the edit marks.
    ApplyEventProperties();
    if (project_->Chn_GetChannelClass_TotalN() == 0) {
        MsgBox(QStringLiteral("Please add a channel to paste the events"), MsgButtons::OkOnly, MsgIcon::Exclamation);
        return;
    }
    if (clipboard->GetTotalDataI() > 0)
        MsgBox(QStringLiteral("More than one event are on the clipboard.\r\nOnly the first event will be pasted"),
               MsgButtons::OkOnly, MsgIcon::Exclamation);
    double channelID = 0, timePos = 0;
    int32_t editorChannel = 0, type = 0;
    QString document;
    if (!clipboard->GetEventData(0, channelID, editorChannel, type, timePos, document))
        return;
    double destination = browseChannelID_;
    // Values below zero are the group filters or None, not a channel to paste into. The event's
    // original channel is used if it still exists, else the first one.
    if (!(destination >= 0))
        destination = project_->util_ChannelExists(channelID) ? channelID : project_->util_GetFirstChannelID();
    MsgParametersClass p;
    if (type == 0) {
        p.waveEventOBJ = std::make_shared<CDC_Event_Wave_Class>();
        p.waveEventOBJ->LoadXMLData(document, false);
    }
    // Held until the list and filter are rebuilt, so row changes made by code do not run ChooseRow
    // on a half-changed state.
    ignoreListClick_ = true;
    p.EventType = type;
    p.Timepos = project_->Player_LTimePos();
    p.wChannelClassID = destination;
    p.AddEvent_EvEd_SelectEvent = false;
    project_->MsgSender()->SendMsg(static_cast<int32_t>(classID_), Msg_AddEvent, p);
    // Drops selectedEntry_ before the list is replaced; an old index could otherwise equal the
    // pasted row, and ChooseRow would ignore it.
    ClearEventProperties();
    // The browser does not refresh for its own Msg_AddEvent, so the list is rebuilt here before
    // the new event can be found.
    SetBrowseChannel(destination);
    // Goes through the same integer conversion as the item data in FillChannelFilter, so that
    // findData can match.
    const int index = comboBrowseChannel_->findData(static_cast<double>(static_cast<int32_t>(destination)));
    comboBrowseChannel_->setCurrentIndex(index);
    comboBrowseChannel_->setEditText(project_->util_GetChannelTitle(destination));
    ignoreListClick_ = false;
    const int32_t row = FindEventEntry(destination, p.EventID);
    if (row >= 0) {
        // Going through -1 makes the next call a real row change, even if the list already stood
        // on that row. ChooseRow ignores negative rows.
        listEvents_->setCurrentRow(-1);
        listEvents_->setCurrentRow(row);
    }
}

// Pending edits are not applied, since the event goes away. The message comes back to the browser,
// whose refresh no longer finds the event and disables the boxes.
void frmBrowseAudio::Delete()
{
    if (!eventShown()) {
        MsgBox(QStringLiteral("Please select a file from the list"));
        return;
    }
    const EventEntry row = entries_[static_cast<size_t>(selectedEntry_)];
    // Recorded before the message, while the channel still holds the event.
    project_->Undo()->AddUndo(QStringLiteral("delete event"), Undo_Class::DataType_ChannelEvents, row.ChannelClassID, EditSpecialID);
    MsgParametersClass p;
    p.wChannelClassID = row.ChannelClassID;
    p.EventID = row.EventID;
    project_->MsgSender()->SendMsg(static_cast<int32_t>(classID_), Msg_DeleteEvent, p);
}
