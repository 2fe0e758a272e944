// The event store's records, time order, iteration and document.
#include "model/ChannelDataClass.h"

#include "bus/ClassIDCounter.h"
#include "bus/MsgHandlerClass.h"
#include "bus/MsgSenderClass.h"
#include "model/CDC_Event_Wave_Class.h"
#include "model/ModelProject.h"
#include "seams/UiSeams.h"
#include "util/UtilXmlText.h"
#include "xml/OwnLevelCheck.h"
#include "xml/ProjectLoadReport.h"
#include "xml/UTIL_XMLRead.h"
#include "xml/UTIL_XMLWrite.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_set>

namespace {

const QString kMasterTag = QStringLiteral("ChannelData_Class");

// How far the look-ups of a document's records (and its table) may reach: every record is written, a
// free one as an empty element of some 35 characters, so a document holds no record beyond a
// sixteenth of its length; a small hand-made one may number its few records up to 100,000. A larger
// (or negative) size comes from a damaged file: the look-ups then stop there, so that a bad number can
// neither allocate without bound nor make the load scan for ever, and the table grows from the items
// actually read.
constexpr qsizetype kLeastCharsPerRecord = 16;
constexpr qsizetype kLargestSparseIndex = 100000;

QString itemName(int32_t index)
{
    return QStringLiteral("EventData item=\"%1\"").arg(index);
}

} // namespace

ChannelDataClass::ChannelDataClass()
    : classID_(Module1_NewClassID())
    , records_(kInitialUpperBound + 1)
{
}

ChannelDataClass::~ChannelDataClass() = default;

void ChannelDataClass::DeleteAllEvents()
{
    // Swapped out first: releasing the objects may run their owners' code, which must find the store
    // already empty.
    std::vector<Record> old(kInitialUpperBound + 1);
    old.swap(records_);
    listFirstItem_ = -1;
    listLastItem_ = -1;
    orderStale_ = false;
}

void ChannelDataClass::ReceiveMsgs(bool Enable, int32_t Priority)
{
    if (!Enable) {
        corvanta::MsgBox(QStringLiteral("ChannelDataClass::ReceiveMsgs not implemented yet"));
        return;
    }
    const std::shared_ptr<ModelProject> project = CurrentModelProject();
    const std::shared_ptr<MsgSenderClass> bus = project ? project->MsgSender() : nullptr;
    if (!bus)
        return;
    // The store acts on no message: its subscriber is served and does nothing.
    msgHandler_ = std::make_shared<MsgHandlerClass>();
    msgHandler_->SetOwner(std::weak_ptr<const void>(busLifetime_), nullptr);
    bus->Add_MsgHandlerOBJ(Priority, msgHandler_);
}

void ChannelDataClass::FastExport_ClearFlags()
{
    for (Record &record : records_) {
        if (record.inUse && record.object) {
            record.object->FastExport_Played = false;
            record.object->FastExport_Handle = 0;
        }
    }
}

void ChannelDataClass::FastExport_CloseStreams()
{
    // The handle is cleared with the stream, so a later free (or a second call) cannot reach a handle
    // the layer may since have given to another stream.
    for (const Record &record : records_) {
        if (record.inUse && record.object && record.object->FastExport_Played && record.object->FastExport_Handle != 0) {
            aul_stream_free(record.object->FastExport_Handle);
            record.object->FastExport_Handle = 0;
        }
    }
}

int32_t ChannelDataClass::AddEvent(int32_t EventType, double TimePos)
{
    const int32_t index = takeFreeRecord();
    Record &record = records_[static_cast<size_t>(index)];
    record.eventID = eventIDCounter_++;
    record.eventType = EventType;
    record.timePos = TimePos;
    record.object.reset();
    record.storedObjectData.clear();
    record.inUse = true;
    if (orderStale_)
        relink();
    else
        linkRecord(index);
    // The caller attaches the object next.
    lookupHint_ = index;
    return record.eventID;
}

void ChannelDataClass::DeleteEvent(int32_t EventID)
{
    const int32_t index = findRecord(EventID);
    if (index < 0)
        return;
    Record &record = records_[static_cast<size_t>(index)];
    record.inUse = false;
    const std::shared_ptr<CDC_Event_Wave_Class> released = std::move(record.object);
    if (orderStale_)
        relink();
    else
        unlinkRecord(index);
}

void ChannelDataClass::GetEventOBJ(int32_t EventID, std::shared_ptr<CDC_Event_Wave_Class> &obj) const
{
    const int32_t index = findRecord(EventID);
    if (index >= 0)
        obj = records_[static_cast<size_t>(index)].object;
}

void ChannelDataClass::SetEventObj(int32_t EventID, std::shared_ptr<CDC_Event_Wave_Class> obj)
{
    const int32_t index = findRecord(EventID);
    if (index >= 0)
        records_[static_cast<size_t>(index)].object.swap(obj);
}

bool ChannelDataClass::GetEventData(int32_t EventID, int32_t &EventType, double &TimePos) const
{
    const int32_t index = findRecord(EventID);
    if (index < 0)
        return false;
    EventType = records_[static_cast<size_t>(index)].eventType;
    TimePos = records_[static_cast<size_t>(index)].timePos;
    return true;
}

bool ChannelDataClass::SetEvent_TimePos(int32_t EventID, double TimePos)
{
    const int32_t index = findRecord(EventID);
    if (index < 0)
        return false;
    double &timePos = records_[static_cast<size_t>(index)].timePos;
    // The order stays as it is until the next add or delete, which then sorts the whole channel again.
    if (!(timePos == TimePos))
        orderStale_ = true;
    timePos = TimePos;
    return true;
}

int32_t ChannelDataClass::GetFirstEvent_ID() const
{
    if (listFirstItem_ < 0)
        return -1;
    lookupHint_ = listFirstItem_;
    return records_[static_cast<size_t>(listFirstItem_)].eventID;
}

int32_t ChannelDataClass::GetNextEvent_ID(int32_t CurEventID) const
{
    const int32_t index = findRecord(CurEventID);
    if (index < 0)
        return -1;
    const int32_t next = records_[static_cast<size_t>(index)].nextItemI;
    if (next < 0)
        return -1;
    lookupHint_ = next;
    return records_[static_cast<size_t>(next)].eventID;
}

double ChannelDataClass::LatestEventEnd() const
{
    // Every record in use is in the order, so the table holds the same events a walk visits; the
    // largest end does not depend on the order in which they are compared.
    double length = 0;
    for (const Record &record : records_)
        if (record.inUse)
            length = std::max(length, record.timePos + (record.object ? record.object->GetEventLength() : 0.0));
    return length;
}

int32_t ChannelDataClass::findRecord(int32_t EventID) const
{
    // A walk along the list asks next for the record it was just given, so that one is tried first. IDs
    // are unique among the records in use (a load renumbers repeated ones, new ones come from the
    // counter above them all), so a record that holds the ID is the one a search would find.
    if (lookupHint_ >= 0 && static_cast<size_t>(lookupHint_) < records_.size()) {
        const Record &hinted = records_[static_cast<size_t>(lookupHint_)];
        if (hinted.inUse && hinted.eventID == EventID)
            return lookupHint_;
    }
    for (size_t i = 0; i < records_.size(); ++i)
        if (records_[i].inUse && records_[i].eventID == EventID) {
            lookupHint_ = static_cast<int32_t>(i);
            return lookupHint_;
        }
    return -1;
}

int32_t ChannelDataClass::takeFreeRecord()
{
    for (size_t i = 0; i < records_.size(); ++i)
        if (!records_[i].inUse)
            return static_cast<int32_t>(i);
    const size_t first = records_.size();
    records_.resize(records_.size() + kGrowth);
    return static_cast<int32_t>(first);
}

bool ChannelDataClass::linksBefore(int32_t a, int32_t b) const
{
    // Ascending time, the higher index first among equal times: the order a repeated selection of the
    // earliest unlinked record gives when ties go to the last one scanned. Times that are not numbers
    // go last, so that nothing in use is left out of the iteration.
    const double ta = records_[static_cast<size_t>(a)].timePos;
    const double tb = records_[static_cast<size_t>(b)].timePos;
    const bool nanA = std::isnan(ta);
    const bool nanB = std::isnan(tb);
    if (nanA != nanB)
        return nanB;
    if (!nanA && ta != tb)
        return ta < tb;
    return a > b;
}

void ChannelDataClass::relink()
{
    std::vector<int32_t> order;
    order.reserve(records_.size());
    for (size_t i = 0; i < records_.size(); ++i) {
        records_[i].prevItemI = -2;
        records_[i].nextItemI = -2;
        if (records_[i].inUse)
            order.push_back(static_cast<int32_t>(i));
    }
    std::sort(order.begin(), order.end(), [this](int32_t a, int32_t b) { return linksBefore(a, b); });

    listFirstItem_ = order.empty() ? -1 : order.front();
    listLastItem_ = order.empty() ? -1 : order.back();
    for (size_t k = 0; k < order.size(); ++k) {
        Record &record = records_[static_cast<size_t>(order[k])];
        record.prevItemI = k == 0 ? -1 : order[k - 1];
        record.nextItemI = k + 1 == order.size() ? -1 : order[k + 1];
    }
    orderStale_ = false;
}

void ChannelDataClass::linkRecord(int32_t index)
{
    // Searched from the end: new events (recorded takes, pastes after the project) mostly go there.
    int32_t before = listLastItem_;
    while (before >= 0 && linksBefore(index, before))
        before = records_[static_cast<size_t>(before)].prevItemI;
    const int32_t after = before >= 0 ? records_[static_cast<size_t>(before)].nextItemI : listFirstItem_;
    Record &record = records_[static_cast<size_t>(index)];
    record.prevItemI = before;
    record.nextItemI = after;
    if (before >= 0)
        records_[static_cast<size_t>(before)].nextItemI = index;
    else
        listFirstItem_ = index;
    if (after >= 0)
        records_[static_cast<size_t>(after)].prevItemI = index;
    else
        listLastItem_ = index;
}

void ChannelDataClass::unlinkRecord(int32_t index)
{
    Record &record = records_[static_cast<size_t>(index)];
    const int32_t before = record.prevItemI;
    const int32_t after = record.nextItemI;
    if (before >= 0)
        records_[static_cast<size_t>(before)].nextItemI = after;
    else
        listFirstItem_ = after;
    if (after >= 0)
        records_[static_cast<size_t>(after)].prevItemI = before;
    else
        listLastItem_ = before;
    record.prevItemI = -2;
    record.nextItemI = -2;
}

QString ChannelDataClass::GetXMLData() const
{
    UTIL_XMLWrite w;
    w.SetMasterTag(kMasterTag);
    w.Add_Element(QStringLiteral("ClassID"), classID_);
    w.Add_Element(QStringLiteral("EventsA_Size"), static_cast<int32_t>(records_.size()) - 1);
    w.Add_Element(QStringLiteral("EventIDCounter"), eventIDCounter_);
    w.Add_Element(QStringLiteral("List_FirstItem"), listFirstItem_);
    for (size_t i = 0; i < records_.size(); ++i) {
        const Record &record = records_[i];
        const QString name = itemName(static_cast<int32_t>(i));
        if (!record.inUse) {
            w.Add_Element(name, QString(), false, true);
            continue;
        }
        UTIL_XMLWrite item;
        item.Add_Element(QStringLiteral("ID"), record.eventID);
        item.Add_Element(QStringLiteral("EventType"), record.eventType);
        item.Add_Element(QStringLiteral("TimePos"), record.timePos);
        item.Add_Element(QStringLiteral("PrevItemI"), record.prevItemI);
        item.Add_Element(QStringLiteral("NextItemI"), record.nextItemI);
        if (record.object)
            item.Add_Element(QStringLiteral("EventOBJData"), record.object->GetXMLData(), true);
        else if (!record.storedObjectData.isEmpty())
            item.Add_Element(QStringLiteral("EventOBJData"), record.storedObjectData, true);
        else
            item.Add_Element(QStringLiteral("EventOBJData"), QString(), false, true);
        w.Add_Element(name, item.GetXMLString(), true);
    }
    return w.GetXMLString();
}

bool ChannelDataClass::LoadXMLData(const QString &XMLData, bool AssignNewIDs, bool ShowWarnings, ProjectLoadReport *report,
                                   const std::vector<QString> &itemsOutside)
{
    UTIL_XMLRead r;
    r.SetLoadReport(report);
    r.SetXMLString(XMLData);
    r.SetHasMasterTag(true);
    OwnLevelCheck::NoteElementsNotRead(report, r, XMLData, true, kMasterTag, {u"ClassID", u"EventsA_Size", u"EventIDCounter", u"List_FirstItem"},
                                       {u"EventData"});

    double classID = classID_;
    if (AssignNewIDs) {
        classID = Module1_NewClassID();
    } else if (!r.ReadElement(QStringLiteral("ClassID"), classID, 0.0)) {
        corvanta::MsgBox(QStringLiteral("ChannelDataClass::LoadXMLData\r\nInvalid channel ID, channel won't be loaded"));
        return false;
    }

    int32_t declaredUpperBound = kInitialUpperBound;
    r.ReadElement(QStringLiteral("EventsA_Size"), declaredUpperBound, kInitialUpperBound);
    int32_t counter = 1000;
    r.ReadElement(QStringLiteral("EventIDCounter"), counter, 1000);
    if (AssignNewIDs)
        counter = 10;
    // The stored head (List_FirstItem) and links are not needed: the order is rebuilt below.

    // The stored size only bounds the look-ups, which also stop once every item the text holds was
    // found; the table grows from the items read. A damaged size costs neither look-ups nor memory
    // (nor, through the table, the size of every later save), and a channel of any length whose
    // items agree with its size reads as it was written.
    const auto largestIndex =
        static_cast<int32_t>(std::min<qsizetype>(std::max(XMLData.size() / kLeastCharsPerRecord, kLargestSparseIndex), INT32_MAX - 1));
    const int32_t lastIndex = declaredUpperBound < 0 ? largestIndex : std::min(declaredUpperBound, largestIndex);
    const int32_t itemsInText = Util_XMLCountFilledElements(XMLData, u"EventData");
    itemsInLastDocument_ = itemsInText + static_cast<int32_t>(itemsOutside.size());
    int32_t itemsFound = 0;
    int32_t itemsRead = 0;
    int32_t typesKept = 0;

    // Built aside and swapped in at the end: the missing-file dialogue of an event may process window
    // messages, and whoever reads the store meanwhile must find it whole.
    std::vector<Record> records(static_cast<size_t>(kInitialUpperBound) + 1);
    // One item's record; none when the item cannot be read.
    const auto readItem = [&](const QString &content) -> std::optional<Record> {
        UTIL_XMLRead item;
        item.SetLoadReport(report);
        item.SetXMLString(content);
        OwnLevelCheck::NoteElementsNotRead(report, item, content, false, u"EventData",
                                           {u"ID", u"EventType", u"TimePos", u"PrevItemI", u"NextItemI", u"EventOBJData"});
        Record record;
        if (AssignNewIDs) {
            record.eventID = counter++;
        } else if (!item.ReadElement(QStringLiteral("ID"), record.eventID, -1)) {
            return std::nullopt;
        }
        if (!item.ReadElement(QStringLiteral("EventType"), record.eventType, 0))
            return std::nullopt;
        item.ReadElement(QStringLiteral("TimePos"), record.timePos, 0.0);
        item.ReadElement(QStringLiteral("PrevItemI"), record.prevItemI, 0);
        item.ReadElement(QStringLiteral("NextItemI"), record.nextItemI, 0);
        QString objectData;
        item.ReadElement(QStringLiteral("EventOBJData"), objectData, QString(), true);
        if (record.eventType == EventType_Wave) {
            auto object = std::make_shared<CDC_Event_Wave_Class>();
            if (!object->LoadXMLData(objectData, ShowWarnings, report))
                return std::nullopt;
            record.object = std::move(object);
        } else {
            // A type other than audio has no object class: its document is kept as it was stored, so
            // that whatever it names (a take) is still named after the next save.
            record.storedObjectData = Util_TrimBlanks(objectData).toString();
            ++typesKept;
        }
        record.inUse = true;
        return record;
    };
    const auto place = [&](int64_t i, Record record) {
        while (static_cast<size_t>(i) >= records.size())
            records.resize(records.size() + kGrowth);
        records[static_cast<size_t>(i)] = std::move(record);
        ++itemsRead;
    };
    // Into the first free record.
    const auto placeFree = [&](Record record) {
        int64_t at = 0;
        while (static_cast<size_t>(at) < records.size() && records[static_cast<size_t>(at)].inUse)
            ++at;
        place(at, std::move(record));
    };
    int32_t lookedUp = 0;
    for (; lookedUp <= lastIndex && itemsFound < itemsInText; ++lookedUp) {
        QString content;
        r.ReadElement(itemName(lookedUp), content, QString(), true);
        if (content.trimmed().isEmpty())
            continue;
        ++itemsFound;
        if (std::optional<Record> record = readItem(content))
            place(lookedUp, std::move(*record));
    }
    if (itemsFound < itemsInText) {
        // Items the numbers looked up did not reach: beyond the stored size, given a number twice or
        // written otherwise. Each is read into a free record.
        if (report)
            report->NoteValue(QStringLiteral("EventsA_Size"));
        Util_XMLReadItemsNotFound(XMLData, u"EventData", 0, lookedUp, [&](const UtilXMLItem &item) {
            std::optional<Record> record = readItem(item.content);
            if (!record)
                return;
            const int64_t at = item.index;
            if (at < 0 || at > largestIndex || (static_cast<size_t>(at) < records.size() && records[static_cast<size_t>(at)].inUse))
                placeFree(std::move(*record));
            else
                place(at, std::move(*record));
        });
    }
    const int32_t readInList = itemsRead;
    for (const QString &content : itemsOutside)
        if (std::optional<Record> record = readItem(content))
            placeFree(std::move(*record));
    if (report) {
        report->NoteOutside(QStringLiteral("event(s)"), itemsRead - readInList);
        report->NoteKept(QStringLiteral("event(s) of an unknown type"), typesKept);
        report->NoteLost(QStringLiteral("event(s)"), itemsInLastDocument_ - itemsRead, itemsInLastDocument_);
    }

    if (!AssignNewIDs) {
        // A damaged file may repeat an ID or hold IDs at or above its counter: an ID held twice would
        // send an iteration back to the first holder for ever, and a low counter would hand out IDs that
        // are taken. Such records get fresh IDs above every stored one.
        int32_t highest = INT32_MIN;
        for (const Record &record : records)
            if (record.inUse)
                highest = std::max(highest, record.eventID);
        if (highest != INT32_MIN && counter <= highest && highest < INT32_MAX)
            counter = highest + 1;
        std::unordered_set<int32_t> seen;
        for (Record &record : records)
            if (record.inUse && !seen.insert(record.eventID).second)
                record.eventID = counter++;
    }

    classID_ = classID;
    eventIDCounter_ = counter;
    records_.swap(records);
    relink();
    return true;
}
