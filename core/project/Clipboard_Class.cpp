// The clipboard's items: adding a copied event and reading the items back.
#include "project/Clipboard_Class.h"

#include "model/CDC_Event_Wave_Class.h"
#include "model/ChannelDataClass.h"
#include "model/Channel_Class.h"
#include "project/CurrentProject.h"
#include "project/ProjectFile_Class.h"

#include <algorithm>
#include <memory>

// Keeps copied events as snapshots and hands them out by index. AddEvent_To_Clipboard looks the
// event up in the current project and appends an item; the reading methods work on items_ alone
// and need no project, so a paste can read an event whose original is gone.
void Clipboard_Class::AddEvent_To_Clipboard(double ChannelClassID, int32_t EventID, int32_t EventsEditorChannel)
{
    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    if (!project)
        return;
    const std::shared_ptr<Channel_Class> channel = project->Chn_GetChannelClassObj_by_ID(ChannelClassID);
    Item item;
    // GetEventData fills the item's type and time as part of the test. On failure the local item
    // is dropped and items_ stays as it was.
    if (!channel || !channel->CDC || !channel->CDC->GetEventData(EventID, item.eventType, item.timePosMs))
        return;

    std::shared_ptr<CDC_Event_Wave_Class> event;
    project->util_GetEvent_OBJ(ChannelClassID, EventID, event);
    // Without an event object the item is still added, with empty xmlData.
    if (event)
        item.xmlData = event->GetXMLData();

    item.dataType = DataType_Event;
    item.channelClassID = ChannelClassID;
    item.eventID = EventID;
    item.eventsEditorChannel = EventsEditorChannel;
    items_.push_back(std::move(item));
    validData_ = true;
}

int32_t Clipboard_Class::GetItem_DataType(int32_t Index) const
{
    // An empty clipboard has a last index of -1, so index 0 is refused too.
    if (Index < 0 || Index > GetTotalDataI())
        return -1;
    return items_[static_cast<size_t>(Index)].dataType;
}

bool Clipboard_Class::GetEventData(int32_t Index, double &ChannelClassID, int32_t &EventsEditorChannel, int32_t &EventType,
                                   double &TimePos, QString &XMLData) const
{
    // Covers the range as well: a bad index gives -1, which is not DataType_Event (0), so the
    // access below stays within items_.
    if (GetItem_DataType(Index) != DataType_Event)
        return false;
    const Item &item = items_[static_cast<size_t>(Index)];
    ChannelClassID = item.channelClassID;
    EventsEditorChannel = item.eventsEditorChannel;
    EventType = item.eventType;
    TimePos = item.timePosMs;
    XMLData = item.xmlData;
    return true;
}

double Clipboard_Class::Helper_GetChannelEvents_MinTimePos() const
{
    // A fixed starting value would put the origin at 10,000,000 ms for events copied from later on, and
    // the paste would shift them all by their distance from it.
    bool anyEvent = false;
    double earliestMs = NoEventsTimePosMs;
    for (const Item &item : items_) {
        if (item.dataType != DataType_Event)
            continue;
        // The first event replaces the starting value: times of 12,000,000 and 11,500,000 ms give
        // 11,500,000, not 10,000,000.
        earliestMs = anyEvent ? std::min(earliestMs, item.timePosMs) : item.timePosMs;
        anyEvent = true;
    }
    return earliestMs;
}
