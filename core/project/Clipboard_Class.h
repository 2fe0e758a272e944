// The program's own clipboard for events (the system clipboard is not used). Every copy makes a new,
// empty instance, puts it into the project, sets ClipboardMode to 6 and adds the copied events one by
// one; the editor's paste reads them back. An item is a snapshot: it keeps the event's document and
// time as they were at the copy, so a later edit of the event, or its deletion by a cut, changes nothing
// here. Items are never removed or changed once added.
// UI thread only.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

class Clipboard_Class {
public:
    static constexpr int32_t DataType_Event = 0;
    // What every copier sets ClipboardMode to; the editor pastes only when PasteBit is set.
    static constexpr int32_t Mode_Copied = 6;
    static constexpr int32_t PasteBit = 4;
    // The earliest time of a clipboard without events.
    static constexpr double NoEventsTimePosMs = 10000000;

    // A bit mask the copiers and the paste agree on; 0 in a new instance.
    int32_t ClipboardMode = 0;

    // True once an item was added.
    bool ValidData() const { return validData_; }

    // Appends the event as it is now: its channel, ID, editor row (-1 when the copy did not come from
    // the editor), time, type and document. An event the channel does not hold (or a channel that does
    // not exist) adds nothing; a document that cannot be made leaves the item's XMLData empty.
    void AddEvent_To_Clipboard(double ChannelClassID, int32_t EventID, int32_t EventsEditorChannel);

    // -1 for an index outside 0..GetTotalDataI().
    int32_t GetItem_DataType(int32_t Index) const;
    // False, outputs untouched, for an index outside 0..GetTotalDataI() or an item that is no event.
    bool GetEventData(int32_t Index, double &ChannelClassID, int32_t &EventsEditorChannel, int32_t &EventType,
                      double &TimePos, QString &XMLData) const;
    // The index of the last item; -1 when empty.
    int32_t GetTotalDataI() const { return static_cast<int32_t>(items_.size()) - 1; }

    // The earliest time among the event items (ms): the origin the paste measures each event's distance
    // from. It starts from the first event item's own time, so events copied from beyond
    // 10,000,000 ms keep their distances too. NoEventsTimePosMs without event items.
    double Helper_GetChannelEvents_MinTimePos() const;

private:
    struct Item {
        int32_t dataType = DataType_Event;
        double channelClassID = 0;
        int32_t eventID = 0;
        int32_t eventsEditorChannel = -1;
        double timePosMs = 0;
        int32_t eventType = 0;
        QString xmlData;
    };

    std::vector<Item> items_;
    bool validData_ = false;
};
