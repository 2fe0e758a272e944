// The script event list: inserting, deleting, moving and sorting keep one consistent chain; new
// events start from defaults; the time fixes follow their neighbours.
#include "model/ScriptDocument.h"

#include <gtest/gtest.h>

#include <QHash>

#include <random>
#include <set>

using namespace plivet;

namespace {

// The chain invariant: one first and one last event, the forward walk visits every used slot once
// and the backward walk is its exact reverse. Returns the IDs in script order.
std::vector<std::int32_t> checkedChain(const ScriptDocument &doc)
{
    // IDs are collected by following the links, while the number to expect comes from the slots
    // themselves, so an event that fell out of the chain shows up as a difference.
    std::vector<std::int32_t> forward, backward;
    size_t used = 0;
    for (const auto &e : doc.events())
        used += e.isUsed() ? 1 : 0;
    int slot = doc.Events_GetFirst();
    // Broken links can form a ring. The bound lets the walk take at most one ID more than there
    // are used slots, which ends the loop and still makes the size check fail.
    while (slot >= 0 && forward.size() <= used) {
        forward.push_back(doc.at(slot).ID);
        slot = doc.at(slot).NextID == NoLinkID ? -1 : doc.Events_FindByID(doc.at(slot).NextID);
    }
    slot = doc.Events_GetLast();
    while (slot >= 0 && backward.size() <= used) {
        backward.push_back(doc.at(slot).ID);
        slot = doc.at(slot).PrevID == NoLinkID ? -1 : doc.Events_FindByID(doc.at(slot).PrevID);
    }
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(forward.size(), used);
    EXPECT_EQ(forward, backward);
    // A matching length is not enough: an event visited twice could hide one that was missed, so
    // the IDs must also differ from one another.
    EXPECT_EQ(std::set<std::int32_t>(forward.begin(), forward.end()).size(), forward.size());
    std::vector<std::int32_t> fromIndex;
    // Events_Chain gives slots, not IDs, and is held against the walk because other code relies on
    // it for the script order.
    for (int s : doc.Events_Chain())
        fromIndex.push_back(doc.at(s).ID);
    EXPECT_EQ(fromIndex, forward);
    return forward;
}

// A fresh document hands out IDs upwards from here, so id0 + k is the event inserted k-th,
// counting from 0, wherever it stands in the script.
constexpr std::int32_t id0 = FirstEventID;

// Events with the given times (-1 relative) in this order.
ScriptDocument scriptWithTimes(std::initializer_list<double> times)
{
    ScriptDocument doc;
    for (double t : times) {
        const int slot = doc.Events_Insert(InsertAtEnd);
        doc.at(slot).Time = t;
        doc.at(slot).Kind = EventKind_Text;
    }
    return doc;
}

// The ID must belong to an event in the list, as the slot found is used unchecked.
double timeOf(const ScriptDocument &doc, std::int32_t id)
{
    return doc.at(doc.Events_FindByID(id)).Time;
}

} // namespace

TEST(ScriptDocument, InsertLinksTheNewEventWhereAsked)
{
    struct Case {
        const char *name;
        int existing;           // events inserted at the end first
        std::int32_t position;  // where the new one goes
        // In the row with three events and position id0 + 1, the new event has offset 3 and lands
        // between offsets 1 and 2, hence 0, 1, 3, 2.
        std::vector<int> order; // expected script order, as offsets from the first ID
    };
    const Case cases[] = {
        {"empty, at end", 0, InsertAtEnd, {0}},
        {"empty, at start", 0, InsertAtStart, {0}},
        {"at end", 2, InsertAtEnd, {0, 1, 2}},
        {"at start", 2, InsertAtStart, {2, 0, 1}},
        {"after the last", 2, id0 + 1, {0, 1, 2}},
        {"after a middle event", 3, id0 + 1, {0, 1, 3, 2}},
        {"after an unknown ID goes first", 2, 12345, {2, 0, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptDocument doc;
        for (int i = 0; i < c.existing; ++i)
            doc.Events_Insert(InsertAtEnd);
        const int slot = doc.Events_Insert(c.position);
        // The ID follows from how many events were made before, not from the place asked for; an
        // insert at the start still gets the highest number.
        EXPECT_EQ(doc.at(slot).ID, id0 + c.existing);
        std::vector<std::int32_t> expected;
        for (int k : c.order)
            expected.push_back(id0 + k);
        EXPECT_EQ(checkedChain(doc), expected);
        EXPECT_EQ(doc.nextEventID(), id0 + c.existing + 1);
    }
}

TEST(ScriptDocument, GrowsByTwentyAndKeepsSlots)
{
    // The argument is the highest slot index, not a count: 2 means slots 0 to 2, which the three
    // inserts fill.
    ScriptDocument doc(2);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(doc.Events_Insert(InsertAtEnd), i);
    // Asked with false, the search reports -1 on a full list and leaves the bound at 2. The insert
    // that follows grows the list to 2 + 20 = 22 and takes slot 3, the first new one.
    EXPECT_EQ(doc.Events_GetFreeSlot(false), -1);
    EXPECT_EQ(doc.upperBound(), 2);
    EXPECT_EQ(doc.Events_Insert(InsertAtEnd), 3);
    EXPECT_EQ(doc.upperBound(), 22);
    EXPECT_EQ(doc.at(0).ID, id0);
    checkedChain(doc);
}

TEST(ScriptDocument, DeleteKeepsTheChainAndNeverLowersTheCounter)
{
    struct Case {
        const char *name;
        int count, deleted;
        std::vector<int> order;
    };
    const Case cases[] = {
        {"first", 3, 0, {1, 2}},
        {"middle", 3, 1, {0, 2}},
        {"last", 3, 2, {0, 1}},
        {"only", 1, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptDocument doc;
        for (int i = 0; i < c.count; ++i)
            doc.Events_Insert(InsertAtEnd);
        doc.Events_Delete(id0 + c.deleted);
        std::vector<std::int32_t> expected;
        for (int k : c.order)
            expected.push_back(id0 + k);
        EXPECT_EQ(checkedChain(doc), expected);
        // An ID is not handed out twice. With three events and the last one deleted, the next
        // insert gets id0 + 3 and not the freed id0 + 2, so an old reference cannot come to mean a
        // new event.
        const int slot = doc.Events_Insert(InsertAtEnd);
        EXPECT_EQ(doc.at(slot).ID, id0 + c.count);
    }
}

TEST(ScriptDocument, ReusedSlotStartsFromDefaultsWhileADeletedRecordKeepsItsValues)
{
    ScriptDocument doc;
    const int a = doc.Events_Insert(InsertAtEnd);
    doc.Events_Insert(InsertAtEnd);
    // These fields get values unlike the defaults, so anything carried over into the reused slot
    // would show in the comparison at the end.
    doc.at(a).Kind = EventKind_Text;
    doc.at(a).Time = 7;
    doc.at(a).Payload = {QStringLiteral("old"), 9};
    doc.at(a).BookmarkName = QStringLiteral("stale");
    doc.at(a).Shown = RecordTrue;
    doc.Events_Delete(id0);
    // The freed record is left as it was, its link to the event after it included.
    EXPECT_EQ(doc.at(a).Payload.Value, 9);
    EXPECT_EQ(doc.at(a).NextID, id0 + 1);

    const int b = doc.Events_Insert(InsertAtEnd);
    // The rest is meaningful only if the insert took the freed slot again, so the test stops here
    // otherwise.
    ASSERT_EQ(b, a);
    // A fresh record plus the four fields an insert sets is the whole expected content. Comparing
    // complete records also catches a leftover in a field not named here. PrevID is id0 + 1, the
    // one event still in the list.
    ScriptEventRecord expected;
    expected.Used = RecordTrue;
    expected.ID = id0 + 2;
    expected.PrevID = id0 + 1;
    expected.NextID = NoLinkID;
    EXPECT_EQ(doc.at(b), expected);
}

TEST(ScriptDocument, InsertRefusesOnceTheIDsOrTheSlotsRunOut)
{
    ScriptDocument doc;
    std::vector<ScriptEventRecord> oneSlot(1);
    // The second argument is the next ID to give. InsertAtEnd itself is a position marker and
    // cannot be an ID, so the number just below it is the last one usable: one insert succeeds,
    // the next returns -1.
    doc.replace(oneSlot, InsertAtEnd - 1);
    EXPECT_EQ(doc.at(doc.Events_Insert(InsertAtEnd)).ID, InsertAtEnd - 1);
    ScriptDocument before = doc;
    EXPECT_EQ(doc.Events_Insert(InsertAtEnd), -1);
    EXPECT_EQ(doc, before);

    // With every slot used and 10 short of the limit, growing by 20 would go 10 past it. The
    // insert must refuse outright and not leave a partly grown list behind.
    std::vector<ScriptEventRecord> full(ScriptDocument::kMaxSlots - 10);
    for (auto &e : full)
        e.Used = RecordTrue;
    doc.replace(full, FirstEventID);
    before = doc;
    EXPECT_EQ(doc.Events_Insert(InsertAtEnd), -1);
    EXPECT_EQ(doc, before);
}

TEST(ScriptDocument, DeletingAFreeSlotChangesNothing)
{
    ScriptDocument doc = scriptWithTimes({1, 2, 3});
    doc.Events_Delete(id0 + 1);
    doc.Events_Delete(id0 + 2);
    // Slot 1 still names the first event and the deleted third one.
    const ScriptDocument before = doc;
    // The second argument names the slot directly. Unlinking by its old links once more would
    // point the first event's NextID at id0 + 2, an event that no longer exists.
    doc.Events_Delete(id0 + 1, 1);
    EXPECT_EQ(doc, before);
    checkedChain(doc);
}

TEST(ScriptDocument, MoveAtTheEndsChangesNothing)
{
    ScriptDocument doc = scriptWithTimes({1, 2, 3});
    const ScriptDocument before = doc;
    EXPECT_FALSE(doc.Events_MoveUp(id0, true));
    EXPECT_FALSE(doc.Events_MoveDown(id0 + 2, true));
    // An ID that no event has is refused in the same way as a move past either end.
    EXPECT_FALSE(doc.Events_MoveUp(777, true));
    EXPECT_EQ(doc, before);
    EXPECT_TRUE(doc.Events_MoveDown(id0, false));
    // A move swaps an event with one neighbour: the first going down gives 1, 0, 2, and then the
    // third going up gives 1, 2, 0.
    EXPECT_EQ(checkedChain(doc), (std::vector<std::int32_t>{id0 + 1, id0, id0 + 2}));
    EXPECT_TRUE(doc.Events_MoveUp(id0 + 2, false));
    EXPECT_EQ(checkedChain(doc), (std::vector<std::int32_t>{id0 + 1, id0 + 2, id0}));
}

TEST(ScriptDocument, SortByTimeMovesPastRelativeEventsAndStopsAtTies)
{
    struct Case {
        const char *name;
        std::initializer_list<double> times;
        int edited;
        std::vector<int> order;
    };
    // Only the edited event moves. In the first row 12 passes the two relative events and 20, then
    // stops below 5. Equal times do not start a move, but once an event is moving it passes them:
    // the last 5 in 5, 5, 7, 5 has to pass 7 and then goes on to the front.
    const Case cases[] = {
        {"12 s after 20 s moves up past it and the relative events", {5, 20, -1, -1, 12}, 4, {0, 4, 1, 2, 3}},
        {"moves down past the relatives", {30, -1, 10, 20}, 0, {1, 2, 3, 0}},
        {"a relative event stays", {5, -1, 1}, 1, {0, 1, 2}},
        {"in order already: a tie does not move", {5, 5, 6}, 1, {0, 1, 2}},
        {"once moving up it passes equal times", {5, 5, 7, 5}, 3, {3, 0, 1, 2}},
        {"moving down passes equal times", {9, 5, 9}, 0, {1, 2, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptDocument doc = scriptWithTimes(c.times);
        doc.Events_SortByTime(id0 + c.edited);
        std::vector<std::int32_t> expected;
        for (int k : c.order)
            expected.push_back(id0 + k);
        EXPECT_EQ(checkedChain(doc), expected);
    }
}

TEST(ScriptDocument, FixTimeFitsTheEventBetweenItsTimedNeighbours)
{
    struct Case {
        const char *name;
        std::initializer_list<double> times;
        int fixed;
        // Times of the whole script are listed, since a fix can reach beyond the event it is asked
        // for: in the row 3, 0.5, 0.8 the last time is raised to 1 as well. The midpoint row is
        // (10 + 10.5) / 2 = 10.25, the one after it 4 + 1 = 5.
        std::vector<double> after;
    };
    const Case cases[] = {
        {"12 between 10 and 10.5 gives the midpoint", {10, 12, 10.5}, 1, {10, 10.25, 10.5}},
        {"not after its predecessor: one more second", {4, 2, 9}, 1, {4, 5, 9}},
        {"a relative event after a timed one becomes timed", {4, -1}, 1, {4, 5}},
        {"3 s before 0.5 s: 0 and 1, then the successor is fixed too", {3, 0.5, 0.8}, 0, {0, 0.5, 1}},
        {"a run at 0 s is pushed along", {0, 0, 0, 0}, 0, {0, 0.25, 0.5, 1}},
        {"fits already", {1, 2, 3}, 1, {1, 2, 3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptDocument doc = scriptWithTimes(c.times);
        doc.Events_FixTime(id0 + c.fixed);
        for (size_t i = 0; i < c.after.size(); ++i)
            EXPECT_DOUBLE_EQ(timeOf(doc, id0 + static_cast<int>(i)), c.after[i]) << i;
    }
}

TEST(ScriptDocument, TimedNeighboursSkipRelativeEvents)
{
    ScriptDocument doc = scriptWithTimes({-1, 4, -1, -1, 8, -1});
    int p, n;
    // The results are slots, not IDs, with -1 where no timed event lies on that side. From the
    // fourth event the search passes the relative third to reach the second, at 4 s.
    doc.Events_GetTimedNeighbours(doc.Events_FindByID(id0 + 3), p, n);
    EXPECT_EQ(p, doc.Events_FindByID(id0 + 1));
    EXPECT_EQ(n, doc.Events_FindByID(id0 + 4));
    doc.Events_GetTimedNeighbours(doc.Events_FindByID(id0), p, n);
    EXPECT_EQ(p, -1);
    doc.Events_GetTimedNeighbours(doc.Events_FindByID(id0 + 5), p, n);
    EXPECT_EQ(n, -1);
}

TEST(ScriptDocument, ClearShownFlagsClearsUsedAndFreeSlots)
{
    ScriptDocument doc(3);
    doc.Events_Insert(InsertAtEnd);
    doc.at(0).Shown = RecordTrue;
    // Slot 2 is free here, so a clearing that followed the chain would miss it.
    doc.at(2).Shown = RecordTrue;
    doc.Events_ClearShownFlags();
    for (const auto &e : doc.events())
        EXPECT_EQ(e.Shown, RecordFalse);
}

TEST(ScriptDocument, ThousandRandomEditsKeepTheChain)
{
    // The fixed seed makes a failing step come back on the next run.
    std::mt19937 rng(20261217);
    // Starting with six slots makes the list grow several times during the run.
    ScriptDocument doc(5);
    std::vector<std::int32_t> ids; // the IDs in use, in no particular order
    // There must be an ID to pick: with an empty list size() - 1 would wrap around to a huge upper
    // limit.
    auto pick = [&] { return ids[std::uniform_int_distribution<size_t>(0, ids.size() - 1)(rng)]; };
    for (int step = 0; step < 1000; ++step) {
        // With no events left an insert is forced, because the other operations all call pick.
        const int op = ids.empty() ? 0 : std::uniform_int_distribution<int>(0, 5)(rng);
        switch (op) {
        case 0:
        case 1: {
            // The positions cover both ends, an event in the list and an ID that is not in it; the
            // last one must put the event first.
            const std::int32_t positions[] = {InsertAtEnd, InsertAtStart, ids.empty() ? 99 : pick(), 424242};
            const int slot = doc.Events_Insert(positions[std::uniform_int_distribution<int>(0, 3)(rng)]);
            // Of the 44 values from -3 to 40 three are negative, so about one event in fifteen is
            // relative.
            doc.at(slot).Time = std::uniform_int_distribution<int>(-3, 40)(rng) < 0 ? -1 : std::uniform_int_distribution<int>(0, 40)(rng);
            ids.push_back(doc.at(slot).ID);
            break;
        }
        case 2: {
            const std::int32_t id = pick();
            doc.Events_Delete(id);
            ids.erase(std::find(ids.begin(), ids.end(), id));
            break;
        }
        case 3:
            doc.Events_MoveUp(pick(), step % 2 == 0);
            break;
        case 4:
            doc.Events_MoveDown(pick(), step % 2 == 0);
            break;
        default: {
            const std::int32_t id = pick();
            // The time changes first and the sort follows, as after a user's edit. Other events
            // may be out of time order by then, which must not harm the links.
            doc.at(doc.Events_FindByID(id)).Time = std::uniform_int_distribution<int>(0, 40)(rng);
            doc.Events_SortByTime(id);
            break;
        }
        }
        const auto chain = checkedChain(doc);
        ASSERT_EQ(chain.size(), ids.size()) << "step " << step;
        // The checks in checkedChain do not end the test, as a function that returns a value
        // cannot use ASSERT. Stopping here names the first bad step and spares the follow-up
        // failures.
        if (HasFailure())
            FAIL() << "step " << step;
    }
}
