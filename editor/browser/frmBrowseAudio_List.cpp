// The browser's two lists: the channel filter (all, music, voice or one channel) and the wave events
// it lets through, in time order; choosing a row shows that event's properties after the pending edits
// of the one shown before are applied. A rebuild keeps the shown event when it still exists.
#include "browser/frmBrowseAudio.h"

#include "bus/MsgHandlerClass.h"
#include "model/CDC_Event_Wave_Class.h"
#include "model/ChannelDataClass.h"
#include "model/Channel_Class.h"
#include "project/ProjectFile_Class.h"
#include "util/UtilTime.h"

#include <QComboBox>
#include <QListWidget>

#include <algorithm>
#include <cmath>

// Group filters carry negative constants and channels their ID as item data, so one double tells
// SetBrowseChannel what to show.
void frmBrowseAudio::FillChannelFilter()
{
    comboBrowseChannel_->clear();
    comboBrowseChannel_->addItem(QStringLiteral("- All Channels"), BrowseAllChannels);
    comboBrowseChannel_->addItem(QStringLiteral("- Music Channels"), BrowseMusicChannels);
    comboBrowseChannel_->addItem(QStringLiteral("- Voice Channels"), BrowseVoiceChannels);
    for (int32_t i = 0; i < project_->Chn_GetChannelClass_TotalN(); ++i)
        if (const auto channel = project_->Chn_GetChannelObj_by_Index(i))
            comboBrowseChannel_->addItem(channel->Title, static_cast<double>(static_cast<int32_t>(channel->ClassID())));
}

// Refills the filter without changing browseChannelID_ or the event list. The callback receives
// the text shown before and returns the one to show, which lets a renamed channel replace its old
// title.
void frmBrowseAudio::keepFilterText(const std::function<QString(const QString &)> &textToShow)
{
    // Has to be read before the refill, which clears the combo box.
    const QString remembered = comboBrowseChannel_->currentText();
    FillChannelFilter();
    const QString text = textToShow(remembered);
    const int index = comboBrowseChannel_->findText(text);
    comboBrowseChannel_->setCurrentIndex(index);
    // Set after the index, because an index of -1 empties the edit field; this way a text without
    // a matching item still shows.
    comboBrowseChannel_->setEditText(text);
}

void frmBrowseAudio::ChooseFilter(int index)
{
    // Index changes during a bus message come from code refilling the box, not from the user.
    if (msgHandler_->InsideEventHandle() || index < 0)
        return;
    // The selection is dropped first, so selectedEntry_ cannot point into the rows of the new
    // list.
    ClearEventProperties();
    SetBrowseChannel(comboBrowseChannel_->itemData(index).toDouble());
}

// Sets the filter and rebuilds the rows, but leaves selectedEntry_ alone: callers clear it or find
// the event again. An ID whose channel is gone is treated as None.
void frmBrowseAudio::SetBrowseChannel(double FilterID)
{
    // Stays None if the filter turns out to be empty. entries_ is not cleared on that path, so
    // eventShown() relies on this value.
    browseChannelID_ = None;
    if (FilterID >= 0 && !project_->Chn_GetChannelClassObj_by_ID(FilterID))
        FilterID = None;
    if (FilterID == None) {
        const bool ignoring = ignoreListClick_;
        ignoreListClick_ = true;
        listEvents_->clear();
        ignoreListClick_ = ignoring;
        return;
    }
    browseChannelID_ = FilterID;
    BuildEventList(FilterID);
}

// Keeps entries_ and the list widget parallel: row i of the list is entries_[i], which the other
// methods use to get from a row to an event.
void frmBrowseAudio::BuildEventList(double FilterID)
{
    entries_.clear();
    for (int32_t i = 0; i < project_->Chn_GetChannelClass_TotalN(); ++i) {
        const auto channel = project_->Chn_GetChannelObj_by_Index(i);
        if (!channel)
            continue;
        const bool single = FilterID != BrowseAllChannels && FilterID != BrowseMusicChannels && FilterID != BrowseVoiceChannels;
        if (single && channel->ClassID() != FilterID)
            continue;
        // Mode 0 passes the music filter and mode 1 the voice filter.
        if ((FilterID == BrowseMusicChannels && channel->ChannelMode() != 0) ||
            (FilterID == BrowseVoiceChannels && channel->ChannelMode() != 1))
            continue;
        const auto &store = channel->CDC;
        // Walks the channel's events from ID to ID until -1. Those of a type other than 0, or
        // without a wave object, are skipped.
        for (int32_t id = store->GetFirstEvent_ID(); id != -1; id = store->GetNextEvent_ID(id)) {
            int32_t type = -1;
            double timePos = 0;
            if (!store->GetEventData(id, type, timePos) || type != 0)
                continue;
            std::shared_ptr<CDC_Event_Wave_Class> obj;
            store->GetEventOBJ(id, obj);
            if (!obj)
                continue;
            const QString text = obj->Title + QStringLiteral("   [") +
                                 Util_FormatTimeMS(static_cast<int32_t>(std::lround(timePos)), false) + QStringLiteral("]");
            entries_.push_back({timePos, text, id, channel->ClassID()});
        }
        if (single)
            break;
    }
    // Time order; rows of one time keep the order they were added in.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const EventEntry &a, const EventEntry &b) { return a.TimePos < b.TimePos; });
    // The old value is restored rather than set to false, because Paste calls this with the flag
    // already up and still needs it afterwards.
    const bool ignoring = ignoreListClick_;
    ignoreListClick_ = true;
    listEvents_->clear();
    for (const EventEntry &e : entries_)
        listEvents_->addItem(e.ListText);
    ignoreListClick_ = ignoring;
}

// Looks for channel and event ID together, as rows shift with each rebuild. Returns -1 if the
// event was deleted or the filter hides it.
int32_t frmBrowseAudio::FindEventEntry(double ChannelID, int32_t EventID) const
{
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].ChannelClassID == ChannelID && entries_[i].EventID == EventID)
            return static_cast<int32_t>(i);
    return -1;
}

void frmBrowseAudio::selectRowQuietly(int32_t row)
{
    const bool ignoring = ignoreListClick_;
    ignoreListClick_ = true;
    listEvents_->setCurrentRow(row);
    ignoreListClick_ = ignoring;
}

// A click on the row already shown is ignored, so text being typed there is not refilled.
void frmBrowseAudio::ChooseRow(int row)
{
    if (ignoreListClick_ || msgHandler_->InsideEventHandle())
        return;
    if (row < 0 || row >= static_cast<int>(entries_.size()) || row == selectedEntry_)
        return;
    // The IDs are noted before applying, because that can reorder the rows. With A at 1000 shown
    // and B at 5000 clicked as row 1, moving A to 9000 makes B row 0, and the search finds it
    // there.
    const double channelID = entries_[static_cast<size_t>(row)].ChannelClassID;
    const int32_t eventID = entries_[static_cast<size_t>(row)].EventID;
    ApplyEventProperties();
    const int32_t found = FindEventEntry(channelID, eventID);
    if (found < 0) {
        ClearEventProperties();
        return;
    }
    ShowEventProperties(found);
    // The click selected the old row number, so the highlight is moved to where the event is now.
    selectRowQuietly(found);
}

bool frmBrowseAudio::eventShown() const
{
    return selectedEntry_ != NoneValue && browseChannelID_ != None && selectedEntry_ >= 0 &&
           selectedEntry_ < static_cast<int32_t>(entries_.size());
}

// Rebuilds the list under the current filter and returns to the same event by its IDs. If it is
// gone, the boxes are disabled.
void frmBrowseAudio::refresh()
{
    if (browseChannelID_ == None)
        return;
    if (!eventShown()) {
        SetBrowseChannel(browseChannelID_);
        ClearEventProperties();
        return;
    }
    // Copied because the rebuild clears entries_.
    const EventEntry shown = entries_[static_cast<size_t>(selectedEntry_)];
    SetBrowseChannel(browseChannelID_);
    const int32_t found = FindEventEntry(shown.ChannelClassID, shown.EventID);
    if (found < 0) {
        ClearEventProperties();
        return;
    }
    selectRowQuietly(found);
    ShowEventProperties(found);
}
