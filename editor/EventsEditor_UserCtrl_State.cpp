// The editor's state document: its rows, its event objects (with their ClassIDs) and which events are
// selected, in the program's typed XML dialect. Undo stores it beside each snapshot of a channel's events
// or of the whole project and hands it back after restoring the project's data, so an undo brings back
// what the editor showed, selection included. The view (zoom, row height, view start, play position)
// is not part of it and stays as it is. The document lives only in memory.
#include "EventsEditor_UserCtrl.h"

#include "EventsArea.h"

#include "util/UtilXmlText.h"
#include "xml/UTIL_XMLRead.h"
#include "xml/UTIL_XMLWrite.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

const QString kMasterTag = QStringLiteral("EventsEditor_UserCtrl");
// The counter a document without one starts from.
constexpr double DefaultEventObjIDCounter = 1000;

QString rowItem(int32_t i) { return QStringLiteral("ChannelList item=\"%1\"").arg(i); }
QString eventItem(int32_t k) { return QStringLiteral("EventList item=\"%1\"").arg(k); }

// An identifier the program can have given out: the counters start at 0 and count up by whole numbers,
// and rows and slots pass channel identifiers on as 32-bit whole numbers.
bool isClassID(double id)
{
    return id >= 0 && id <= INT32_MAX && id == std::floor(id);
}

} // namespace

QString EventsEditor_UserCtrl::GetXMLData()
{
    UTIL_XMLWrite writer;
    writer.SetMasterTag(kMasterTag);
    writer.Add_Element(QStringLiteral("ChannelList_TotalN"), channelRowsCount_);
    for (int32_t i = 0; i < channelRowsCount_; ++i) {
        UTIL_XMLWrite row;
        row.Add_Element(QStringLiteral("BackColor"), channelRows_[static_cast<size_t>(i)].BackColor);
        row.Add_Element(QStringLiteral("ClassID"), channelRows_[static_cast<size_t>(i)].ClassID);
        writer.Add_Element(rowItem(i), row.GetXMLString(), true);
    }
    writer.Add_Element(QStringLiteral("EventObjID_Counter"), eventObjIDCounter_);
    int32_t k = 0;
    for (const EventSlot &slot : eventSlots_) {
        if (!slot.InUse || !slot.EventObj)
            continue;
        UTIL_XMLWrite item;
        item.Add_Element(QStringLiteral("ClassID"), slot.EventObj->ClassID());
        item.Add_Element(QStringLiteral("EventID"), slot.EventObj->EventID());
        item.Add_Element(QStringLiteral("ChannelClassID"), slot.ChannelClassID);
        item.Add_Element(QStringLiteral("Selected"), slot.EventObj->Selected());
        item.Add_Element(QStringLiteral("EventType"), slot.EventObj->Get_EventType());
        writer.Add_Element(eventItem(k), item.GetXMLString(), true);
        ++k;
    }
    writer.Add_Element(QStringLiteral("EventList_TotalN"), k - 1);
    return writer.GetXMLString();
}

bool EventsEditor_UserCtrl::LoadXMLData(const QString &document)
{
    UTIL_XMLRead reader;
    reader.SetHasMasterTag(true);
    reader.SetXMLString(document);
    if (reader.MasterTag().trimmed().compare(kMasterTag, Qt::CaseInsensitive) != 0)
        return false;

    freshTables();
    // The counts are trusted no further than the text: once every item with content in it was found,
    // the numbers left can only name missing items, which would be skipped anyway. Items are written
    // numbered from 0 without gaps and take more than 16 characters each, so no written number lies
    // beyond the text's length / 16 either.
    const int32_t rowItemsInText = Util_XMLCountFilledElements(document, u"ChannelList");
    const int32_t eventItemsInText = Util_XMLCountFilledElements(document, u"EventList");
    const int64_t itemNumbersPossible = document.size() / 16;
    int32_t rowsInDocument = 0;
    reader.ReadElement(QStringLiteral("ChannelList_TotalN"), rowsInDocument, 0);
    const int64_t rowNumbers = std::min<int64_t>(rowsInDocument, itemNumbersPossible);
    channelRows_.assign(static_cast<size_t>(std::clamp(rowsInDocument, 0, rowItemsInText)) + 6, ChannelRow{});
    int32_t rowItemsFound = 0;
    for (int32_t i = 0; i < rowNumbers && rowItemsFound < rowItemsInText; ++i) {
        QString text;
        reader.ReadElement(rowItem(i), text, QString(), true);
        if (text.isEmpty())
            continue;
        if (!text.trimmed().isEmpty())
            ++rowItemsFound;
        UTIL_XMLRead row;
        row.SetXMLString(text);
        int32_t backColor = MainPicBackColor;
        double classID = -1;
        row.ReadElement(QStringLiteral("BackColor"), backColor, MainPicBackColor);
        // A row without its channel, or with an identifier no channel can have, is dropped.
        if (row.ReadElement(QStringLiteral("ClassID"), classID, -1.0) && isClassID(classID))
            channelRows_[static_cast<size_t>(channelRowsCount_++)] = ChannelRow{classID, backColor};
    }
    LayoutChannelRows();

    double counter = DefaultEventObjIDCounter;
    reader.ReadElement(QStringLiteral("EventObjID_Counter"), counter, DefaultEventObjIDCounter);
    // The objects keep their stored ClassIDs, so the counter goes back to the stored one too; one that
    // could not count on by whole numbers reads as absent.
    eventObjIDCounter_ = isClassID(counter) ? counter : DefaultEventObjIDCounter;
    int32_t lastItem = -1;
    reader.ReadElement(QStringLiteral("EventList_TotalN"), lastItem, -1);
    hideAllPictures();
    const int64_t eventNumbers = std::min<int64_t>(static_cast<int64_t>(lastItem) + 1, itemNumbersPossible);
    int32_t eventItemsFound = 0;
    for (int32_t k = 0; k < eventNumbers && eventItemsFound < eventItemsInText; ++k) {
        QString text;
        reader.ReadElement(eventItem(k), text, QString(), true);
        if (text.isEmpty())
            continue;
        if (!text.trimmed().isEmpty())
            ++eventItemsFound;
        UTIL_XMLRead item;
        item.SetXMLString(text);
        double classID = -1, channel = -1;
        int32_t eventID = -1, eventType = 0;
        bool selected = false;
        item.ReadElement(QStringLiteral("ClassID"), classID, -1.0);
        item.ReadElement(QStringLiteral("EventID"), eventID, -1);
        item.ReadElement(QStringLiteral("ChannelClassID"), channel, -1.0);
        item.ReadElement(QStringLiteral("Selected"), selected, false);
        const bool hasType = item.ReadElement(QStringLiteral("EventType"), eventType, 0);
        if (!isClassID(classID) || eventID == -1 || !isClassID(channel) || !hasType || FindChannelRow(channel) == -1)
            continue;
        // The slots fill from 0 without gaps; an event the restored channel no longer holds is left out.
        const int32_t s = CreateEventObj(channel, eventID, classID);
        if (s < 0)
            continue;
        const std::shared_ptr<EvEd_EventsClass> object = eventSlots_[static_cast<size_t>(s)].EventObj;
        object->Set_EventType(eventType);
        object->setSelected(selected);
        PlaceEvent(static_cast<int32_t>(channel), 0, s);
    }
    HideUnusedEventPics();
    UpdateHScrollRange();
    UpdateMainPicHeight();
    UpdateVScroll();
    mainPic_->update();
    return true;
}
