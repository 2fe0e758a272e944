// The event store and the audio event: time order and IDs, iteration that always ends, resizes that keep
// the used part inside the file and at least 10 ms long, documents loaded with and without new IDs
// (damaged ones included) and the missing-file dialogue.
#include "FakeModelProject.h"
#include "FakeUi.h"
#include "bus/ClassIDCounter.h"
#include "model/CDC_Event_Wave_Class.h"
#include "model/ChannelDataClass.h"
#include "seams/UiSeams.h"
#include "util/NoneValue.h"
#include "xml/UTIL_XMLRead.h"

#include "audio_fixtures.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <random>
#include <vector>

namespace {

using Event = CDC_Event_Wave_Class;

// Walks the store by its links until -1. The limit of 1000 turns a closed loop in the links into a
// failed comparison instead of a test that hangs.
std::vector<int32_t> iterate(const ChannelDataClass &store)
{
    std::vector<int32_t> ids;
    for (int32_t id = store.GetFirstEvent_ID(); id != -1 && ids.size() < 1000; id = store.GetNextEvent_ID(id))
        ids.push_back(id);
    return ids;
}

// Builds an event without touching the disk, so the path need not exist. The title "t" differs
// from the default, which lets a test see whether a title was read from a document.
std::shared_ptr<Event> makeEvent(const QString &path, int32_t startMs, int32_t endMs, int32_t fadeInEndMs = NoneValue,
                                 int32_t fadeOutStartMs = NoneValue)
{
    auto event = std::make_shared<Event>();
    event->FilePath = path;
    event->GainFactor = 1;
    event->StartMS = startMs;
    event->EndMS = endMs;
    event->fadeIn_EndMS = fadeInEndMs;
    event->fadeOut_StartMS = fadeOutStartMs;
    event->Title = QStringLiteral("t");
    return event;
}

// Adds the record first and then attaches an event 1000 ms long, so its end lies at timePosMs +
// 1000.
int32_t addWithObject(ChannelDataClass &store, double timePosMs, const QString &path = QStringLiteral("a.wav"))
{
    const int32_t id = store.AddEvent(ChannelDataClass::EventType_Wave, timePosMs);
    store.SetEventObj(id, makeEvent(path, 0, 1000));
    return id;
}

int32_t readInt(const QString &document, const QString &element)
{
    UTIL_XMLRead r;
    r.SetXMLString(document);
    r.SetHasMasterTag(true);
    // An unlikely value that also serves as the default, so a missing element cannot pass for a
    // real number.
    int32_t value = -12345;
    r.ReadElement(element, value, -12345);
    return value;
}

class EventStoreTest : public ::testing::Test {
protected:
    // Starts the class ID counter afresh, so the IDs of a test do not depend on the tests run
    // before it.
    void SetUp() override { Module1_ResetClassIDCounter(); }

    testing_core::FakeUi ui;
    std::shared_ptr<testing_core::FakeModelProject> project = testing_core::FakeModelProject::Install();
};

// ---- order and IDs -------------------------------------------------------------------------------

struct OrderCase {
    const char *name;
    // Receives an empty store and may check steps of its own on the way, before the final order is
    // compared.
    std::function<void(ChannelDataClass &)> build;
    std::vector<int32_t> expected;
};

TEST_F(EventStoreTest, IterationFollowsTimeWithLaterRecordFirstAmongEqualTimes)
{
    // IDs are given out from 10 in the order of adding, while iteration goes by time. Times 3000,
    // 1000, 2000 get the IDs 10, 11, 12 and are walked as 11, 12, 10.
    const std::vector<OrderCase> cases = {
        {"empty store", [](ChannelDataClass &) {}, {}},
        {"IDs from 10 in time order", [](ChannelDataClass &s) { s.AddEvent(0, 3000); s.AddEvent(0, 1000); s.AddEvent(0, 2000); },
         {11, 12, 10}},
        {"same time: second record first", [](ChannelDataClass &s) { s.AddEvent(0, 1000); s.AddEvent(0, 1000); }, {11, 10}},
        {"freed record 0 is reused with a new ID",
         [](ChannelDataClass &s) {
             s.AddEvent(0, 500);
             s.AddEvent(0, 500);
             s.DeleteEvent(10);
             // The event goes into freed record 0 but gets the new ID 12. Among equal times the
             // higher record comes first, so 11 in record 1 precedes 12, although 12 was added
             // later.
             EXPECT_EQ(s.AddEvent(0, 500), 12);
         },
         {11, 12}},
        {"SetEvent_TimePos keeps the order until the next add",
         [](ChannelDataClass &s) {
             s.AddEvent(0, 100);
             s.AddEvent(0, 200);
             EXPECT_TRUE(s.SetEvent_TimePos(10, 9000));
             // Event 10 now lies at 9000 but is still walked first, because a move does not touch
             // the links. The next add sorts all three into 200, 300, 9000.
             EXPECT_EQ(iterate(s), (std::vector<int32_t>{10, 11}));
             s.AddEvent(0, 300);
         },
         {11, 12, 10}},
        {"delete-all keeps counting", [](ChannelDataClass &s) {
             s.AddEvent(0, 1);
             s.AddEvent(0, 2);
             s.AddEvent(0, 3);
             s.DeleteAllEvents();
             EXPECT_EQ(s.GetFirstEvent_ID(), -1);
             // The IDs 10 to 12 were used by deleted events, and the new one gets 13, so an old ID
             // held elsewhere cannot point to a new event.
             s.AddEvent(0, 5);
         },
         {13}},
    };
    for (const OrderCase &c : cases) {
        ChannelDataClass store;
        c.build(store);
        EXPECT_EQ(iterate(store), c.expected) << c.name;
    }
}

// The order a store must keep, worked out the slow way: after each add or delete every used record is
// linked anew by repeated selection of the earliest unlinked one, ties going to the last index scanned;
// a time change alone leaves the order as it was.
struct ReferenceStore {
    // Eleven records to begin with, which matches a store whose EventsA_Size reads 10: there the
    // value is the highest index, not the count.
    std::vector<bool> used = std::vector<bool>(11, false);
    std::vector<double> time = std::vector<double>(11, 0.0);
    std::vector<int32_t> id = std::vector<int32_t>(11, 0);
    std::vector<size_t> order;
    int32_t counter = 10;

    void relink()
    {
        order.clear();
        std::vector<bool> linked(used.size(), false);
        for (;;) {
            size_t best = used.size();
            // The upper limit for a time that can be linked. The times drawn by the test stay far
            // below it.
            double bound = 4294967296.0;
            for (size_t i = 0; i < used.size(); ++i)
                if (used[i] && !linked[i] && time[i] <= bound) {
                    // The comparison lets an equal time replace the one found before, so the
                    // highest index wins a tie. With 1000 in records 0 and 1, record 1 is linked
                    // first.
                    best = i;
                    bound = time[i];
                }
            // Nothing was picked in this round, so all used records are linked. This also ends the
            // run at once for an empty table.
            if (best == used.size())
                return;
            linked[best] = true;
            order.push_back(best);
        }
    }
    int32_t add(double t)
    {
        size_t i = 0;
        // The lowest free record is taken, so a deleted one is filled again before the table
        // grows.
        while (i < used.size() && used[i])
            ++i;
        if (i == used.size()) {
            // Grows by ten, from 11 records to 21. The other two vectors take their length from
            // this one, so it has to be resized first.
            used.resize(used.size() + 10, false);
            time.resize(used.size(), 0.0);
            id.resize(used.size(), 0);
        }
        used[i] = true;
        time[i] = t;
        // The counter moves on with each add and is not turned back by a delete, so an ID is not
        // given twice.
        id[i] = counter++;
        relink();
        return id[i];
    }
    size_t indexOf(int32_t eventID) const
    {
        // A freed record keeps its old ID, so the used flag has to be checked too. For an unknown
        // ID the result is the table size, which is no valid index; callers pass IDs from the
        // current order.
        for (size_t i = 0; i < used.size(); ++i)
            if (used[i] && id[i] == eventID)
                return i;
        return used.size();
    }
    std::vector<int32_t> ids() const
    {
        std::vector<int32_t> out;
        for (size_t i : order)
            out.push_back(id[i]);
        return out;
    }
};

// Adds, deletes and moves in a random mix, times drawn from a few values so that ties are common: the
// store walks in the reference order after every step, its stored links are those a fresh load (which
// sorts the whole table) writes, and its latest end is the one a walk finds.
TEST_F(EventStoreTest, EveryStepKeepsTheOrderAWholeRelinkGives)
{
    // A fixed seed repeats the same sequence in each run, so a reported step number can be reached
    // again.
    std::mt19937 random(20261217);
    // 0, 250 and 1000 are listed twice, which makes them more likely and equal times more
    // frequent.
    const std::vector<double> times = {0, 0, 250, 250, 500, 1000, 1000, 4000, 7500.5};
    // A plain remainder gives the same numbers with any standard library, which the library's own
    // distributions do not promise.
    const auto draw = [&random](size_t n) { return static_cast<size_t>(random() % n); };

    ChannelDataClass store;
    ReferenceStore reference;
    bool moved = false; // a time changed since the last add or delete
    for (int step = 0; step < 600; ++step) {
        // Of ten values, five add, three delete and two move, so the table tends to grow. An empty
        // store forces an add, as there is nothing to delete or move.
        const size_t what = draw(10);
        std::vector<int32_t> ids = reference.ids();
        if (what < 5 || ids.empty()) {
            const double t = times[draw(times.size())];
            const int32_t expected = reference.add(t);
            const int32_t id = store.AddEvent(ChannelDataClass::EventType_Wave, t);
            // Lengths run from 100 to 4000 ms in steps of 100, so the latest end often belongs to
            // an event that is not the last to start.
            store.SetEventObj(id, makeEvent(QStringLiteral("a.wav"), 0, 100 * static_cast<int32_t>(draw(40) + 1)));
            ASSERT_EQ(id, expected) << step;
            moved = false;
        } else if (what < 8) {
            const int32_t id = ids[draw(ids.size())];
            // Clearing the flag is enough for the reference to drop the record, and the relink
            // then takes it out of the order.
            reference.used[reference.indexOf(id)] = false;
            reference.relink();
            store.DeleteEvent(id);
            moved = false;
        } else {
            const int32_t id = ids[draw(ids.size())];
            const double t = times[draw(times.size())];
            // The reference is not linked anew here, just as the store keeps its order after a
            // move.
            reference.time[reference.indexOf(id)] = t;
            ASSERT_TRUE(store.SetEvent_TimePos(id, t));
            moved = true;
        }
        // Stops at the first step that differs, since each later one would differ as a
        // consequence.
        ASSERT_EQ(iterate(store), reference.ids()) << "step " << step;

        // Starts at zero because LatestEventEnd does not fall below it, even for an empty store.
        double walked = 0;
        for (int32_t id = store.GetFirstEvent_ID(); id != -1; id = store.GetNextEvent_ID(id)) {
            int32_t type = 0;
            double timePos = 0;
            std::shared_ptr<Event> obj;
            store.GetEventData(id, type, timePos);
            store.GetEventOBJ(id, obj);
            walked = std::max(walked, timePos + obj->GetEventLength());
        }
        // Exact comparison is possible: the times are whole or half milliseconds and the lengths
        // whole ones, so the sums have no rounding error.
        ASSERT_EQ(store.LatestEventEnd(), walked) << "step " << step;

        // After a move the store still holds the old links, while a load sorts by the new times,
        // so the two documents could rightly differ. Taking each seventh step keeps the run short.
        if (!moved && step % 7 == 0) {
            const QString document = store.GetXMLData();
            ChannelDataClass loaded;
            ASSERT_TRUE(loaded.LoadXMLData(document, false, false));
            ASSERT_EQ(loaded.GetXMLData(), document) << "step " << step;
        }
    }
}

TEST_F(EventStoreTest, LatestEndCountsAnEventWithoutObjectAtItsTimeAndNeverGoesBelowZero)
{
    ChannelDataClass store;
    EXPECT_EQ(store.LatestEventEnd(), 0);
    const int32_t early = store.AddEvent(ChannelDataClass::EventType_Wave, -500);
    store.SetEventObj(early, makeEvent(QStringLiteral("a.wav"), 0, 100));
    // The event ends at -500 + 100 = -400, and the answer is held at 0.
    EXPECT_EQ(store.LatestEventEnd(), 0);
    store.AddEvent(ChannelDataClass::EventType_Wave, 3000); // no object yet
    // Without an object the length counts as nothing, so the end is the event's own time.
    EXPECT_EQ(store.LatestEventEnd(), 3000);
    const int32_t late = addWithObject(store, 2500); // 1000 ms long
    // 2500 + 1000 lies behind the event at 3000, although that one starts later.
    EXPECT_EQ(store.LatestEventEnd(), 3500);
    // A moved event counts where it is now, before any re-link.
    store.SetEvent_TimePos(late, 100);
    // The moved event now ends at 100 + 1000 = 1100, so the event without an object at 3000 is the
    // latest again.
    EXPECT_EQ(store.LatestEventEnd(), 3000);
}

TEST_F(EventStoreTest, UnknownIdsAreAnsweredAndIterationAlwaysEnds)
{
    ChannelDataClass store;
    const int32_t a = addWithObject(store, 100);
    const int32_t b = addWithObject(store, 200);
    EXPECT_EQ(store.GetNextEvent_ID(b), -1);
    // An ID the store does not hold (deleted by a nested delivery mid-iteration) ends the loop.
    EXPECT_EQ(store.GetNextEvent_ID(999), -1);

    // Preset to a value the store would not give, to show that a failed lookup leaves the caller's
    // variables alone.
    int32_t type = 7;
    double time = 7;
    EXPECT_FALSE(store.GetEventData(999, type, time));
    EXPECT_EQ(type, 7);
    EXPECT_FALSE(store.SetEvent_TimePos(999, 5));
    // A pointer that is already set has to survive the lookup of an unknown ID. The caller
    // therefore cannot take a non-null pointer as proof of a find.
    std::shared_ptr<Event> obj = makeEvent(QStringLiteral("keep"), 0, 10);
    store.GetEventOBJ(999, obj);
    EXPECT_EQ(obj->FilePath, QStringLiteral("keep"));
    // Deleting an unknown ID does nothing, and the two real events are still linked afterwards.
    store.DeleteEvent(999);
    EXPECT_EQ(iterate(store), (std::vector<int32_t>{a, b}));
}

TEST_F(EventStoreTest, TwelfthEventGrowsTheTableByTen)
{
    ChannelDataClass store;
    for (int i = 0; i < 11; ++i)
        store.AddEvent(0, i);
    // Eleven events fill records 0 to 10, and the stored size is the highest index, 10. The
    // twelfth finds no free record, and the table grows by ten to index 20.
    EXPECT_EQ(readInt(store.GetXMLData(), QStringLiteral("EventsA_Size")), 10);
    store.AddEvent(0, 11);
    EXPECT_EQ(readInt(store.GetXMLData(), QStringLiteral("EventsA_Size")), 20);
}

// ---- resizes ---------------------------------------------------------------------------------------

struct ResizeCase {
    const char *name;
    bool left;
    // The fades count from the event's start, not from the start of the file. The change asked for
    // may be larger than the one that can be made.
    int32_t startMs, endMs, fadeInEndMs, fadeOutStartMs, addMs;
    // The last value is the change really applied, which the resize returns so that the caller can
    // move the event by the same amount.
    int32_t expectStartMs, expectEndMs, expectFadeIn, expectFadeOut, expectChange;
};

TEST_F(EventStoreTest, ResizesKeepTheUsedPartInsideTheFileAndTheFadesInsideTheEvent)
{
    const int32_t none = NoneValue;
    // In the first row 500 + 2600 = 3100 is held at 3000 - 10 = 2990, a change of 2490. The event
    // is then 10 ms long, so the fade-in is cut to 10 and the fade-out at 2000 is dropped. For the
    // 5 ms part that limit would be -5, and the file start at 0 takes precedence.
    const std::vector<ResizeCase> cases = {
        {"left +2600 stops 10 ms before the end", true, 500, 3000, 1000, 2000, 2600, 2990, 3000, 10, none, 2490},
        {"left -800 stops at the file start", true, 500, 3000, 1000, 2000, -800, 0, 3000, 1000, 2000, -500},
        {"left on a part shorter than 10 ms stays at the file start", true, 0, 5, none, none, 100, 0, 5, none, none, 0},
        {"right -2995 from a start at 0 ends at 10", false, 0, 3000, none, none, -2995, 0, 10, none, none, -2990},
        {"right never ends before start + 10", false, 500, 3000, 1000, 2000, -2995, 500, 510, 10, none, -2490},
        {"right +1000", false, 0, 3000, 1000, 2000, 1000, 0, 4000, 1000, 2000, 1000},
        {"no fade stays none", true, 0, 3000, none, none, 2000, 2000, 3000, none, none, 2000},
    };
    for (const ResizeCase &c : cases) {
        // Each row works on a new event, so no fade or border of an earlier row has any influence.
        Event e;
        e.StartMS = c.startMs;
        e.EndMS = c.endMs;
        e.fadeIn_EndMS = c.fadeInEndMs;
        e.fadeOut_StartMS = c.fadeOutStartMs;
        // Both calls take a signed change of the border they move: a positive one shortens the
        // event on the left and lengthens it on the right.
        const int32_t change = c.left ? e.UTIL_ResizeEvent_Left(c.addMs) : e.UTIL_ResizeEvent_Right(c.addMs);
        EXPECT_EQ(change, c.expectChange) << c.name;
        EXPECT_EQ(e.StartMS, c.expectStartMs) << c.name;
        EXPECT_EQ(e.EndMS, c.expectEndMs) << c.name;
        EXPECT_EQ(e.fadeIn_EndMS, c.expectFadeIn) << c.name;
        EXPECT_EQ(e.fadeOut_StartMS, c.expectFadeOut) << c.name;
    }
}

// ---- documents -------------------------------------------------------------------------------------

TEST_F(EventStoreTest, DocumentRoundTripKeepsIdsOrAssignsNewOnesInRecordOrder)
{
    ChannelDataClass source;
    addWithObject(source, 3000, QStringLiteral("c.wav"));
    addWithObject(source, 1000, QStringLiteral("a.wav"));
    const int32_t third = addWithObject(source, 2000, QStringLiteral("b.wav"));
    // Frees record 2 without lowering the ID counter. The next event therefore sits in record 2
    // with ID 13, and record number and ID no longer run in step.
    source.DeleteEvent(third);
    addWithObject(source, 2000, QStringLiteral("b2.wav")); // record 2 again, ID 13
    std::shared_ptr<Event> detailed;
    source.GetEventOBJ(10, detailed);
    detailed->GainFactor = 0.25;
    detailed->fadeIn_EndMS = 100;
    // Holds the characters that have a meaning in the document, which must be escaped on writing
    // and restored on reading.
    detailed->Title = QStringLiteral("A <title> & \"more\"");
    const QString document = source.GetXMLData();

    ChannelDataClass kept;
    ASSERT_TRUE(kept.LoadXMLData(document, false, false));
    EXPECT_EQ(kept.ClassID(), source.ClassID());
    // By time: 1000 has ID 11, 2000 has ID 13 and 3000 has ID 10.
    EXPECT_EQ(iterate(kept), (std::vector<int32_t>{11, 13, 10}));
    EXPECT_EQ(kept.GetXMLData(), document);
    // The counter is stored too. Without it, the next add could give out an ID that a loaded event
    // already has.
    EXPECT_EQ(kept.AddEvent(0, 0), 14);

    ChannelDataClass renumbered;
    // The same document with new IDs, as needed when the original and its copy exist side by side.
    ASSERT_TRUE(renumbered.LoadXMLData(document, true, false));
    EXPECT_NE(renumbered.ClassID(), source.ClassID());
    // Records 0, 1, 2 become 10, 11, 12; the order is still by time.
    EXPECT_EQ(iterate(renumbered), (std::vector<int32_t>{11, 12, 10}));
    EXPECT_EQ(renumbered.AddEvent(0, 0), 13);
    std::shared_ptr<Event> copy;
    renumbered.GetEventOBJ(10, copy);
    ASSERT_TRUE(copy);
    // The copy has the same content but is an object of its own, so editing one does not change
    // the other.
    EXPECT_EQ(copy->GetXMLData(), detailed->GetXMLData());
    EXPECT_NE(copy, detailed);
}

QString storeDocument(const QString &head, const QStringList &items)
{
    QString doc = QStringLiteral("<ChannelData_Class>\r\n") + head;
    // Items are numbered by their place in the list. An empty string gives an empty element, which
    // stands for a free record.
    for (int i = 0; i < items.size(); ++i)
        doc += QStringLiteral("<EventData item=\"%1\">%2</EventData>\r\n").arg(i).arg(items[i]);
    return doc + QStringLiteral("</ChannelData_Class>\r\n");
}

QString item(int32_t id, double timePosMs, const QString &eventDocument)
{
    // The event document is put in last, so a percent sign with a digit inside it is not taken for
    // another placeholder.
    return QStringLiteral("<ID>int: %1</ID><EventType>int: 0</EventType><TimePos>float: %2</TimePos>"
                          "<EventOBJData>%3</EventOBJData>")
        .arg(id)
        .arg(timePosMs)
        .arg(eventDocument);
}

// Holds the path alone, so the remaining fields of an event loaded from it come from the defaults.
const QString kEventDoc = QStringLiteral("<Event_Wave_Class><FilePath>str: x.wav</FilePath></Event_Wave_Class>");

struct LoadCase {
    const char *name;
    QString document;
    bool assignNewIDs;
    bool expectLoaded;
    std::vector<int32_t> expectIds;
    // Shows where the ID counter stands after loading, which the list of loaded IDs alone cannot
    // tell.
    int32_t expectNextId; // what AddEvent gives afterwards; 0 = not checked
};

TEST_F(EventStoreTest, DocumentLoadRulesAndDamagedDocuments)
{
    const QString classID = QStringLiteral("<ClassID>float: 7</ClassID>");
    // With new IDs, the three items use up 10, 11 and 12, although the second has no event and is
    // dropped, so 13 comes next. With kept IDs, the second event with ID 10 takes 12 from the
    // counter, which moves to 13, and an ID of 40 lifts a counter of 12 to 41.
    const std::vector<LoadCase> cases = {
        {"counter defaults to 1000", storeDocument(classID, {item(10, 5, kEventDoc), item(11, 1, kEventDoc)}), false, true,
         {11, 10}, 1000},
        {"no ClassID without new IDs is refused", storeDocument(QString(), {item(10, 5, kEventDoc)}), false, false, {}, 0},
        {"no ClassID with new IDs loads", storeDocument(QString(), {item(10, 5, kEventDoc)}), true, true, {10}, 11},
        {"every non-empty item uses up a new ID",
         storeDocument(classID, {item(50, 1, kEventDoc), QStringLiteral("<ID>int: 51</ID>"), item(52, 2, kEventDoc)}), true,
         true, {10, 12}, 13},
        {"an item without ID or with a refused event stays free",
         storeDocument(classID, {QStringLiteral("<EventType>int: 0</EventType>"),
                                 item(20, 1, QStringLiteral("<Other>x</Other>")), item(21, 2, kEventDoc)}),
         false, true, {21}, 1000},
        {"a huge size loads the items present",
         storeDocument(classID + QStringLiteral("<EventsA_Size>int: 2000000000</EventsA_Size>"),
                       {item(10, 2, kEventDoc), item(11, 1, kEventDoc)}),
         false, true, {11, 10}, 1000},
        {"a negative size loads the items present",
         storeDocument(classID + QStringLiteral("<EventsA_Size>int: -5</EventsA_Size>"), {item(10, 2, kEventDoc)}), false,
         true, {10}, 1000},
        {"a repeated ID gets a fresh one so iteration ends",
         storeDocument(classID + QStringLiteral("<EventIDCounter>int: 12</EventIDCounter>"),
                       {item(10, 1, kEventDoc), item(10, 2, kEventDoc)}),
         false, true, {10, 12}, 13},
        {"IDs at or above the counter raise it",
         storeDocument(classID + QStringLiteral("<EventIDCounter>int: 12</EventIDCounter>"), {item(40, 1, kEventDoc)}), false,
         true, {40}, 41},
    };
    for (const LoadCase &c : cases) {
        ui.messageBoxes->shown.clear();
        ChannelDataClass store;
        // This event has ID 10. Loads with new IDs still begin at 10, so a successful load
        // replaces both the table and the counter.
        addWithObject(store, 99); // what a refused document must leave in place
        EXPECT_EQ(store.LoadXMLData(c.document, c.assignNewIDs, false), c.expectLoaded) << c.name;
        if (!c.expectLoaded) {
            EXPECT_EQ(iterate(store), (std::vector<int32_t>{10})) << c.name;
            ASSERT_EQ(ui.messageBoxes->shown.size(), 1u) << c.name;
            EXPECT_EQ(ui.messageBoxes->shown[0].text,
                      QStringLiteral("ChannelDataClass::LoadXMLData\r\nInvalid channel ID, channel won't be loaded"));
            // A refused document has changed nothing, so there is no new order or counter to
            // check.
            continue;
        }
        EXPECT_EQ(iterate(store), c.expectIds) << c.name;
        if (c.expectNextId != 0) {
            EXPECT_EQ(store.AddEvent(0, 0), c.expectNextId) << c.name;
        }
    }
}

// A stored size within the table's limit but far beyond the items (damaged by hand or by a crash) used
// to size the table: 100,001 records, written back by every later save. The table now grows only to
// the items the text holds, wherever they stand.
TEST_F(EventStoreTest, ADamagedSizeBoundsNeitherTheTableNorLaterSaves)
{
    // Only the first and the last of 26 items hold an event, so the loader has to reach index 25
    // across the empty ones.
    QStringList items(26);
    items[0] = item(10, 1, kEventDoc);
    items[25] = item(11, 2, kEventDoc);
    const QString document =
        storeDocument(QStringLiteral("<ClassID>float: 7</ClassID><EventsA_Size>int: 100000</EventsA_Size>"), items);
    ChannelDataClass store;
    ASSERT_TRUE(store.LoadXMLData(document, false, false));
    EXPECT_EQ(iterate(store), (std::vector<int32_t>{10, 11}));

    const QString saved = store.GetXMLData();
    // Item 25 needs a record of its own, so the index cannot be lower. The upper limit leaves room
    // for one growth step of ten.
    EXPECT_GE(readInt(saved, QStringLiteral("EventsA_Size")), 25);
    EXPECT_LE(readInt(saved, QStringLiteral("EventsA_Size")), 35);
    // A table sized by the stored 100000 would write a record for each index and exceed this limit
    // many times over.
    EXPECT_LT(saved.size(), 4 * document.size());
}

TEST_F(EventStoreTest, EventDocumentDefaultsAndCopy)
{
    Event e;
    ASSERT_TRUE(e.LoadXMLData(kEventDoc, false));
    EXPECT_EQ(e.FilePath, QStringLiteral("x.wav"));
    EXPECT_EQ(e.GainFactor, 1.0);
    EXPECT_EQ(e.fadeIn_EndMS, NoneValue);
    EXPECT_EQ(e.fadeOut_StartMS, NoneValue);
    EXPECT_EQ(e.Title, QStringLiteral("Untitled"));
    // Another root element is refused before any field is touched: the path from the first load is
    // still there.
    EXPECT_FALSE(e.LoadXMLData(QStringLiteral("<Event_Other><FilePath>str: y</FilePath></Event_Other>"), false));
    EXPECT_EQ(e.FilePath, QStringLiteral("x.wav"));

    // The two export fields belong to a running export and not to the event. The copy starts
    // without them, and the equal documents show that they are not saved either.
    e.FastExport_Played = true;
    e.FastExport_Handle = 42;
    std::shared_ptr<Event> copy;
    e.UTIL_CopyObj(copy);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetXMLData(), e.GetXMLData());
    EXPECT_FALSE(copy->FastExport_Played);
    EXPECT_EQ(copy->FastExport_Handle, 0u);
}

// ---- missing files -------------------------------------------------------------------------------

// The missing-file window, scripted: each showing pops one step, which may act (create the file) before
// it answers.
class ScriptedFileNotFound final : public corvanta::FileNotFoundSeam {
public:
    // One answer of the user, together with what happens on the disk while the window is open.
    struct Step {
        int32_t choice;
        std::function<void()> action;
    };
    // The script and the list of paths belong to the ScriptedDialogs that makes the window. All
    // its windows share them, so a script runs on even if each retry opens a new window.
    explicit ScriptedFileNotFound(std::deque<Step> *steps, std::vector<QString> *shown)
        : steps_(steps)
        , shown_(shown)
    {
    }
    int32_t ShowDialog(const QString &errFilePath) override
    {
        shown_->push_back(errFilePath);
        // When the script has run out the answer is Ignore, so a loader that asks more often than
        // planned comes to an end and is caught by the number of showings.
        if (steps_->empty())
            return Ignore;
        // Copied before the pop, which destroys the element that front refers to.
        Step step = steps_->front();
        steps_->pop_front();
        // An empty action is allowed, and calling an empty std::function would throw.
        if (step.action)
            step.action();
        return step.choice;
    }
    QString NewFilePath() const override { return QStringLiteral("/chosen/replacement.wav"); }
    // Counts the calls, so that a window left open or closed twice can be told apart from one
    // closed properly.
    void Unload() override { ++unloads; }
    int unloads = 0;

private:
    std::deque<Step> *steps_;
    std::vector<QString> *shown_;
};

// Supplies the missing-file window alone. The other windows are null, as loading an event does not
// open them.
class ScriptedDialogs final : public corvanta::DialogsSeam {
public:
    std::shared_ptr<corvanta::AudioBrowserSeam> createAudioBrowser(std::function<void()>) override { return nullptr; }
    std::shared_ptr<corvanta::FxSetupSeam> createFxSetup(std::function<void(double)>) override { return nullptr; }
    std::shared_ptr<corvanta::AddAudioFileSeam> createAddAudioFile(std::function<void(int32_t)>) override { return nullptr; }
    std::shared_ptr<corvanta::FileNotFoundSeam> createFileNotFound() override
    {
        // Keeps a reference to each window, so its unload count can still be read after the loader
        // has let go of it.
        windows.push_back(std::make_shared<ScriptedFileNotFound>(&steps, &shown));
        return windows.back();
    }
    std::deque<ScriptedFileNotFound::Step> steps;
    std::vector<QString> shown;
    std::vector<std::shared_ptr<ScriptedFileNotFound>> windows;
};

struct MissingFileCase {
    const char *name;
    bool fileExists;
    bool showWarnings;
    std::deque<ScriptedFileNotFound::Step> steps;
    // The number of showings across all windows, which tells a retry that asks again from one that
    // gives up.
    size_t expectShown;
    QString expectPath; // empty: the stored relative path
};

TEST_F(EventStoreTest, MissingFileDialogueRetriesReplacesOrIgnores)
{
    const QString folder = QString::fromStdString(testing_fixtures::makeTempDir("model-missing"));
    // The events store a relative path, and this is the folder in which the file is looked for.
    project->audioFolder = folder;
    const QString stored = QStringLiteral("take.wav");
    // An empty file is enough, since loading an event checks that the file exists and does not
    // read its audio. The file is closed when f goes out of scope.
    const auto createFile = [folder] {
        QFile f(folder + QStringLiteral("/take.wav"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    using Fnf = corvanta::FileNotFoundSeam;
    // In the third row the second showing creates the file and then answers Retry, so the next
    // check finds it and no third window appears. The replacement path does not exist either, yet
    // it is taken after one showing.
    const std::vector<MissingFileCase> cases = {
        {"existing file: no dialog", true, true, {}, 0, QString()},
        {"missing without warnings: no dialog", false, false, {}, 0, QString()},
        {"retry until the file appears", false, true, {{Fnf::Retry, {}}, {Fnf::Retry, createFile}}, 2, QString()},
        {"retry then ignore", false, true, {{Fnf::Retry, {}}, {Fnf::Ignore, {}}}, 2, QString()},
        {"replace takes the chosen path unchecked", false, true, {{Fnf::Replace, {}}}, 1,
         QStringLiteral("/chosen/replacement.wav")},
    };
    for (const MissingFileCase &c : cases) {
        // An earlier row may have left the file there, which would keep the dialogue from
        // appearing.
        QFile::remove(folder + QStringLiteral("/take.wav"));
        if (c.fileExists)
            createFile();
        auto dialogs = std::make_shared<ScriptedDialogs>();
        dialogs->steps = c.steps;
        // Has to be in place before the load, which asks the current dialogs for its window.
        corvanta::Ui().setDialogs(dialogs);

        Event e;
        e.Title = QStringLiteral("before");
        const QString doc = makeEvent(stored, 0, 100)->GetXMLData();
        // The load succeeds in every row, even when the user ignores the missing file.
        ASSERT_TRUE(e.LoadXMLData(doc, c.showWarnings)) << c.name;
        EXPECT_EQ(dialogs->shown.size(), c.expectShown) << c.name;
        // The window names the path as stored in the event and not the full path it was resolved
        // to.
        for (const QString &shownPath : dialogs->shown)
            EXPECT_EQ(shownPath, stored) << c.name;
        for (const auto &window : dialogs->windows)
            EXPECT_EQ(window->unloads, 1) << c.name;
        EXPECT_EQ(e.FilePath, c.expectPath.isEmpty() ? stored : c.expectPath) << c.name;
        EXPECT_EQ(e.Title, QStringLiteral("t")) << c.name; // the rest is read after the dialogue
    }
    testing_fixtures::removeTree(folder.toStdString());
}

TEST_F(EventStoreTest, MissingFileDialogueRunsForEveryEventOfAStoreDocument)
{
    auto dialogs = std::make_shared<ScriptedDialogs>();
    corvanta::Ui().setDialogs(dialogs);
    // The paths cannot be resolved at all here, so no files have to be prepared or removed.
    project->failResolving = true; // no audio folder: every path counts as missing

    ChannelDataClass source;
    addWithObject(source, 1, QStringLiteral("one.wav"));
    addWithObject(source, 2, QStringLiteral("two.wav"));
    ChannelDataClass loaded;
    // No steps are scripted, so each window answers Ignore. The dialogue runs once for each event,
    // in the order of the records.
    ASSERT_TRUE(loaded.LoadXMLData(source.GetXMLData(), true, true));
    EXPECT_EQ(dialogs->shown, (std::vector<QString>{QStringLiteral("one.wav"), QStringLiteral("two.wav")}));
    EXPECT_EQ(iterate(loaded).size(), 2u); // Ignore keeps the events
}

} // namespace
