// A channel's event store: a table of records, each holding one event's ID (unique within the channel and
// never given twice by one store), its type, its time on the project timeline and its event object, with
// the used records linked in time order for iteration:
//   for (id = GetFirstEvent_ID(); id != -1; id = GetNextEvent_ID(id)) ...
// Among equal times the record with the higher table index comes first. Changing a record's time or
// object does not re-link; the order is rebuilt by the next add, delete or load, so an editor can move
// events during a drag without reordering the list under its feet.
// UI thread only. Bus deliveries nest, so every operation leaves the store consistent before it calls
// out (to event objects and, with ShowWarnings, to the modal missing-file dialog).
#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class CDC_Event_Wave_Class;
class MsgHandlerClass;
class ProjectLoadReport;

class ChannelDataClass {
public:
    // The only event type.
    static constexpr int32_t EventType_Wave = 0;

    // ClassID from the program-wide counter; an empty table of 11 records; IDs from 10.
    ChannelDataClass();
    ~ChannelDataClass();
    ChannelDataClass(const ChannelDataClass &) = delete;
    ChannelDataClass &operator=(const ChannelDataClass &) = delete;

    // Empties the store (table back to 11 records); the ID counter is kept.
    void DeleteAllEvents();
    double ClassID() const { return classID_; }
    // True registers a subscriber of the store's own on the current project's bus, which acts on no
    // message; False is not supported and says so.
    void ReceiveMsgs(bool Enable, int32_t Priority);
    void FastExport_ClearFlags();
    // Frees the streams the fast export opened for events it started; the fields are left as they are.
    void FastExport_CloseStreams();

    // Files a new record and returns its ID; the object is attached afterwards with SetEventObj.
    int32_t AddEvent(int32_t EventType, double TimePos);
    void DeleteEvent(int32_t EventID);
    // The record's object (the very object, not a copy); `obj` is left untouched for an unknown ID.
    void GetEventOBJ(int32_t EventID, std::shared_ptr<CDC_Event_Wave_Class> &obj) const;
    void SetEventObj(int32_t EventID, std::shared_ptr<CDC_Event_Wave_Class> obj);
    // False, outputs untouched, for an unknown ID.
    bool GetEventData(int32_t EventID, int32_t &EventType, double &TimePos) const;
    bool SetEvent_TimePos(int32_t EventID, double TimePos);
    // -1 when the store is empty.
    int32_t GetFirstEvent_ID() const;
    // -1 after the last event, and for an ID the store does not hold (an event deleted by a nested
    // delivery while a caller iterates), so that every iteration ends.
    int32_t GetNextEvent_ID(int32_t CurEventID) const;
    // The latest end (time + the object's length; an event without object ends at its time) among the
    // events, never below 0: what a walk along the order finds, in one pass over the table.
    double LatestEventEnd() const;
    // Calls visit(id, timePos, event) for each wave event that has its object, in time order.
    template <class Visit>
    void ForEachWaveEvent(Visit &&visit) const
    {
        for (int32_t id = GetFirstEvent_ID(); id != -1; id = GetNextEvent_ID(id)) {
            int32_t type = -1;
            double timePos = 0;
            if (!GetEventData(id, type, timePos) || type != EventType_Wave)
                continue;
            std::shared_ptr<CDC_Event_Wave_Class> event;
            GetEventOBJ(id, event);
            if (event)
                visit(id, timePos, event);
        }
    }

    // Master tag "ChannelData_Class".
    QString GetXMLData() const;
    // Rebuilds the store from a document. Without AssignNewIDs the document's ClassID is required (a
    // message and False without it) and the stored event IDs and counter are kept; with it the store and
    // its events get new IDs (10, 11, ... in table order). Items that cannot be read stay free records;
    // the rest still loads. A record of a type other than audio is kept with its event document as it
    // was stored, and written back so. `itemsOutside` are the contents of `EventData` items its channel
    // found outside this document: they are read into free records. With a report, the load notes
    // there what it could not read as it stood.
    bool LoadXMLData(const QString &XMLData, bool AssignNewIDs, bool ShowWarnings, ProjectLoadReport *report = nullptr,
                     const std::vector<QString> &itemsOutside = {});
    // How many filled `EventData` items the last load was given (Util_XMLCountFilledElements of its
    // document, and those found outside it), read or not.
    int32_t ItemsInLastDocument() const { return itemsInLastDocument_; }

private:
    struct Record {
        bool inUse = false;
        int32_t eventID = 0;
        int32_t eventType = 0;
        double timePos = 0; // ms on the project timeline
        std::shared_ptr<CDC_Event_Wave_Class> object;
        // The event document of a record whose type has no class here, as it was stored (less the
        // blanks around it), so that a save writes it back.
        QString storedObjectData;
        int32_t prevItemI = -2; // -1 none, -2 not linked (free)
        int32_t nextItemI = -2;
    };

    static constexpr int32_t kInitialUpperBound = 10;
    static constexpr int32_t kGrowth = 10;

    int32_t findRecord(int32_t EventID) const;
    int32_t takeFreeRecord();
    // Whether record a comes before record b in time order.
    bool linksBefore(int32_t a, int32_t b) const;
    // The whole order rebuilt from the records' times.
    void relink();
    // One record filed into, or taken out of, an order that is otherwise up to date: the same links a
    // whole rebuild gives, without sorting the channel again for every event added or deleted.
    void linkRecord(int32_t index);
    void unlinkRecord(int32_t index);

    double classID_;
    std::vector<Record> records_;
    int32_t listFirstItem_ = -1;
    // The last record of the order (-1 when empty), where events added at the end are filed.
    int32_t listLastItem_ = -1;
    // A time was changed since the order was built, so the next add or delete rebuilds it whole.
    bool orderStale_ = false;
    int32_t eventIDCounter_ = 10;
    int32_t itemsInLastDocument_ = 0;
    // The record a lookup tries first (see findRecord); checked before use, so never wrong.
    mutable int32_t lookupHint_ = -1;
    std::shared_ptr<MsgHandlerClass> msgHandler_;
    // Bound as the subscriber's owner, so that the bus retires the subscriber once the store is gone.
    std::shared_ptr<const char> busLifetime_ = std::make_shared<const char>('\0');
};
