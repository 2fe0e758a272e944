// The message bus: delivery order, once-per-send, cancel and replies, table growth, the sender filter,
// nesting and changes to the table during a delivery (driven through the scripted event pump, which runs
// once after each subscriber served), owners
// that die while their subscribers stay registered, and the catalogue's shared rules.
#include "FakeUi.h"
#include "bus/ClassIDCounter.h"
#include "bus/Messages.h"
#include "bus/MsgSenderClass.h"
#include "util/DoEvents.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Stands in for a subscriber. `log` has no default target, so it must point at a vector before the
// first delivery, which add() sees to. `also` is optional and lets a test act from inside the
// handler.
struct Owner {
    std::string name;
    std::vector<std::string> *log = nullptr;
    std::function<void(int32_t sender, int32_t msg, MsgParametersClass &)> also;

    void MsgReceived(int32_t sender, int32_t msg, MsgParametersClass &p)
    {
        // The entry is written before `also` runs, so messages sent from inside `also` are logged
        // after this one, and a handler that throws still leaves its own entry.
        log->push_back(name + ":" + std::to_string(msg));
        if (also)
            also(sender, msg, p);
    }
};

class BusTest : public ::testing::Test {
protected:
    // The members below are built before SetUp runs, so the bus has its identifier already; the
    // reset makes the handlers that a test creates count from 0.
    void SetUp() override { Module1_ResetClassIDCounter(); }

    // Holds the two ends of a registration apart, so that a test can drop the owner while the
    // handler stays on the bus, or the other way round.
    struct Subscriber {
        std::shared_ptr<Owner> owner;
        std::shared_ptr<MsgHandlerClass> handler;
    };

    // Callers may ignore the result: the registration keeps the handler alive and `keep` keeps the
    // owner alive. The handler itself does not keep its owner, which the tests with destroyed
    // owners depend on.
    Subscriber add(const std::string &name, int32_t priority)
    {
        Subscriber s{std::make_shared<Owner>(), std::make_shared<MsgHandlerClass>()};
        s.owner->name = name;
        s.owner->log = &log;
        s.handler->SetOwner(s.owner, &Owner::MsgReceived);
        bus->Add_MsgHandlerOBJ(priority, s.handler);
        keep.push_back(s.owner); // owners live as long as the test unless a test lets one go
        return s;
    }

    // Uses a new record for each send, so replies and a cancel are lost on return. Tests that look
    // at them pass their own record to SendMsg. The last argument asks for the event pump after
    // each subscriber served.
    void send(int32_t msg, int32_t sender = -1)
    {
        MsgParametersClass p;
        bus->SendMsg(sender, msg, p, true);
    }

    // Supplies the scripted pump: count() tells how many pumps have run and at(n, ...) runs an
    // action during pump number n.
    testing_core::FakeUi ui;
    std::shared_ptr<MsgSenderClass> bus = std::make_shared<MsgSenderClass>();
    std::vector<std::string> log;
    std::vector<std::shared_ptr<Owner>> keep;
};

using Log = std::vector<std::string>;

// Covers both ends of the priority range: 100 comes first, 0 is still served and -1 is not. A and
// B share 20 and keep the order in which they were added.
TEST_F(BusTest, ServesHighestPriorityFirstAndEqualsInRegistrationOrder)
{
    auto a = add("A", 20);
    add("last", 0);
    add("never", -1);
    add("B", 20);
    add("project", 100);
    bus->Add_MsgHandlerOBJ(20, a.handler); // registered twice, served once

    send(Msg_RefreshAll);

    EXPECT_EQ(log, (Log{"project:1000", "A:1000", "B:1000", "last:1000"}));
}

// A priority is changed through the handler's ClassID, not through the handler itself. B moves
// from 20 to 90 and so passes A at 50.
TEST_F(BusTest, RaisedPriorityIsServedFirstInTheNextSend)
{
    add("A", 50);
    auto b = add("B", 20);
    bus->Set_OBJ_Priority(static_cast<int32_t>(b.handler->ClassID()), 90);

    send(Msg_Player_Play);

    EXPECT_EQ(log, (Log{"B:7000", "A:7000"}));
}

// The subscribers and the sender share one record by reference, so a value written at priority 80
// is there for whoever is served later and for the sender once SendMsg returns.
TEST_F(BusTest, ReplyWrittenAt80IsReadAt30AndBySender)
{
    auto channel = add("channel", 80);
    auto bridge = add("bridge", 30);
    channel.owner->also = [](int32_t, int32_t, MsgParametersClass &p) { p.EventID = 17; };
    int32_t seenByBridge = 0;
    bridge.owner->also = [&](int32_t, int32_t, MsgParametersClass &p) { seenByBridge = p.EventID; };

    MsgParametersClass p;
    bus->SendMsg(-1, Msg_AddEvent, p, true);

    EXPECT_EQ(seenByBridge, 17);
    EXPECT_EQ(p.EventID, 17);
}

// The recorder at 90 has had the message before the channel at 80 cancels it; the bridge at 30 and
// the strip at 10 are then left out.
TEST_F(BusTest, CancelAt80HidesTheMessageBelowAndTheSenderSeesIt)
{
    add("recorder", 90);
    auto channel = add("channel", 80);
    add("bridge", 30);
    add("strip", 10);
    channel.owner->also = [](int32_t, int32_t, MsgParametersClass &p) { p.CancelMessage = true; };

    MsgParametersClass p;
    bus->SendMsg(-1, Msg_Player_Seek, p, true);

    EXPECT_EQ(log, (Log{"recorder:7002", "channel:7002"}));
    EXPECT_TRUE(p.CancelMessage);
}

// The bus does not clear a record between sends. Player_TimePos written during the Stop is
// therefore still 1234 after the Seek, whose handler leaves it alone.
TEST_F(BusTest, RecordSentAgainKeepsItsRepliesAndACancelStopsAfterTheFirstReceiver)
{
    auto timer = add("project", 100);
    add("bridge", 30);
    timer.owner->also = [](int32_t, int32_t msg, MsgParametersClass &p) {
        if (msg == Msg_Player_Stop)
            p.Player_TimePos = 1234;
    };

    MsgParametersClass p;
    bus->SendMsg(-1, Msg_Player_Stop, p, true);
    bus->SendMsg(-1, Msg_Player_Seek, p, true); // the same record again, as the position timer does
    EXPECT_EQ(p.Player_TimePos, 1234);
    EXPECT_EQ(log, (Log{"project:7001", "bridge:7001", "project:7002", "bridge:7002"}));

    log.clear();
    // The flag is tested after a subscriber has been served, not before the first one. A record
    // that arrives already cancelled still reaches the project at 100, but not the bridge at 30.
    p.CancelMessage = true;
    bus->SendMsg(-1, Msg_Player_Seek, p, true);
    EXPECT_EQ(log, (Log{"project:7002"}));
}

// Twenty-one subscribers fill slots 0 to 20. The next one needs slot 21, and the table grows by
// 20, from 21 slots to 41.
TEST_F(BusTest, TwentySecondSubscriberGrowsTheTableAndTakesSlot21)
{
    std::vector<Subscriber> subs;
    for (int i = 0; i < 21; ++i)
        subs.push_back(add("s" + std::to_string(i), 20));
    EXPECT_EQ(bus->SlotCount(), 21);

    auto extra = add("extra", 20);
    EXPECT_EQ(bus->SlotCount(), 41);
    EXPECT_EQ(bus->SlotOf(*extra.handler), 21);

    // A freed slot is the first free one again; the table never shrinks.
    bus->Remove_MsgHandleOBJ(static_cast<int32_t>(subs[3].handler->ClassID()));
    auto again = add("again", 20);
    EXPECT_EQ(bus->SlotOf(*again.handler), 3);
    EXPECT_EQ(bus->SlotCount(), 41);

    // Of the 21 first subscribers one was removed, and "again" and "extra" were added, which makes
    // 22. Equal priorities are served in slot order, so "again" appears at position 3 although it
    // registered last.
    send(Msg_RefreshAll);
    EXPECT_EQ(log.size(), 22u);
    EXPECT_EQ(log[3], "again:1000");
    EXPECT_EQ(log.back(), "extra:1000");
}

// Repeats the once-per-send rule at a size well past the first table, with the table growing while
// a delivery is walking through it.
TEST_F(BusTest, HundredsOfSubscribersEachRegisteredTwiceAreServedOnceEvenWhenMoreJoinMidDelivery)
{
    std::vector<Subscriber> subs;
    for (int i = 0; i < 300; ++i) {
        subs.push_back(add("s" + std::to_string(i), 20));
        bus->Add_MsgHandlerOBJ(20, subs.back().handler);
    }
    // The first one served brings in 300 more, which the same delivery serves after the others.
    subs[0].owner->also = [this](int32_t, int32_t, MsgParametersClass &) {
        // `keep` holds 300 owners at this point and 600 after the loop, so a further call of this
        // handler would add nobody.
        if (keep.size() < 600)
            for (int i = 0; i < 300; ++i)
                add("late" + std::to_string(i), 20);
    };

    send(Msg_RefreshAll);

    // An ASSERT, because the checks below index the log up to 599. The late ones have the same
    // priority 20 and higher slots, so late0 follows s299.
    ASSERT_EQ(log.size(), 600u);
    EXPECT_EQ(log[299], "s299:1000");
    EXPECT_EQ(log[300], "late0:1000");
    EXPECT_EQ(log[599], "late299:1000");
}

// The filter compares the sender given to SendMsg with the stored ID: the message from 7 is
// dropped and the one from 8 arrives, which leaves a single entry.
TEST_F(BusTest, SenderFilterDropsOnlyThatSender)
{
    auto strip = add("strip", 10);
    strip.handler->FilterMsgs_From_ClassID_Enabled = true;
    strip.handler->FilterMsgs_workID = 7;

    send(Msg_ChannelEdit_Pan, 7);
    send(Msg_ChannelEdit_Pan, 8);

    EXPECT_EQ(log, (Log{"strip:3000"}));
}

// The inner Play message (7000) runs through the whole table, back to the recorder too, before the
// bridge gets the outer Start message (7700).
TEST_F(BusTest, NestedSendFromAHandlerFinishesBeforeTheOuterGoesOn)
{
    auto recorder = add("recorder", 90);
    auto bridge = add("bridge", 30);
    recorder.owner->also = [&](int32_t, int32_t msg, MsgParametersClass &) {
        // Without this test of the message the recorder would answer its own nested Play with
        // another Play and never return.
        if (msg == Msg_Recorder_Start)
            send(Msg_Player_Play);
    };

    send(Msg_Recorder_Start);

    EXPECT_EQ(log, (Log{"recorder:7700", "recorder:7000", "bridge:7000", "bridge:7700"}));
}

// The counter goes up on entry to the handler and down on leaving it: 1 in the outer message, 2 in
// the one that arrives during the pump, then 1 again, and 0 once the send is over.
TEST_F(BusTest, MessageArrivingFromAPendingEventNestsAndInsideHandleCountsDepth)
{
    auto strip = add("strip", 10);
    std::vector<std::pair<bool, int32_t>> inside; // (InsideEventHandle, counter) as the strip sees them
    strip.owner->also = [&](int32_t, int32_t msg, MsgParametersClass &) {
        inside.emplace_back(strip.handler->InsideEventHandle(), strip.handler->InsideEventHandle_Counter());
        if (msg == Msg_ChannelEdit_Volume) {
            // Scheduled for the very next pump, which is the DoEvents call below, so the second
            // message arrives while the strip is still inside its first.
            ui.eventPump->at(ui.eventPump->count() + 1, [&] { send(Msg_Player_TimePos); }); // a timer tick
            DoEvents();
            inside.emplace_back(strip.handler->InsideEventHandle(), strip.handler->InsideEventHandle_Counter());
        }
    };

    send(Msg_ChannelEdit_Volume);

    EXPECT_EQ(log, (Log{"strip:3001", "strip:7010"}));
    EXPECT_EQ(inside, (std::vector<std::pair<bool, int32_t>>{{true, 1}, {true, 2}, {true, 1}}));
    EXPECT_FALSE(strip.handler->InsideEventHandle());
    EXPECT_EQ(strip.handler->InsideEventHandle_Counter(), 0);
}

// Each step of a delivery looks again for the highest subscriber not yet served. The window at 200
// therefore comes next although 100 has been served already, followed by the channel at 80 and the
// strip at 10.
TEST_F(BusTest, SubscriberRegisteredMidDeliveryIsServedInTheRemainingScans)
{
    auto project = add("project", 100);
    add("strip", 10);
    Subscriber channel, window;
    project.owner->also = [&](int32_t, int32_t, MsgParametersClass &) {
        channel = add("channel", 80);
        window = add("window", 200); // above everything already served: next in line
    };

    send(Msg_AddChannel_Music);

    EXPECT_EQ(log, (Log{"project:2000", "window:2000", "channel:2000", "strip:2000"}));
}

// Pending window messages processed between two subscribers change who comes next: removed ones are
// not served, re-prioritised ones take their new place, added ones join.
TEST_F(BusTest, PendingEventsBetweenSubscribersChangeWhoIsServedNext)
{
    // One change made during the first pump, which falls between A and whoever comes next, and the
    // log it must lead to.
    struct Case {
        const char *name;
        std::function<void(std::vector<Subscriber> &)> atFirstPump;
        Log expected;
    };
    const auto id = [](const Subscriber &s) { return static_cast<int32_t>(s.handler->ClassID()); };
    // Each case starts with A at 50, B at 40 and C at 30. Raising C to 45 puts it before B, D at
    // 35 falls between B and C, and A raised to 99 is not served a second time.
    const std::vector<Case> cases{
        {"removed", [&](std::vector<Subscriber> &s) { bus->Remove_MsgHandleOBJ(id(s[1])); }, {"A:1000", "C:1000"}},
        {"raised", [&](std::vector<Subscriber> &s) { bus->Set_OBJ_Priority(id(s[2]), 45); }, {"A:1000", "C:1000", "B:1000"}},
        {"lowered below zero", [&](std::vector<Subscriber> &s) { bus->Set_OBJ_Priority(id(s[1]), -1); }, {"A:1000", "C:1000"}},
        {"served one raised", [&](std::vector<Subscriber> &s) { bus->Set_OBJ_Priority(id(s[0]), 99); }, {"A:1000", "B:1000", "C:1000"}},
        {"added", [&](std::vector<Subscriber> &) { add("D", 35); }, {"A:1000", "B:1000", "D:1000", "C:1000"}},
    };
    for (const Case &c : cases) {
        // A new bus per case keeps priorities and subscribers from carrying over. The lambdas read
        // the `bus` member when they run, so they act on the new one.
        bus = std::make_shared<MsgSenderClass>();
        log.clear();
        std::vector<Subscriber> subs{add("A", 50), add("B", 40), add("C", 30)};
        // The pump count runs on from case to case, so the first pump of this delivery is given
        // relative to the current count.
        ui.eventPump->at(ui.eventPump->count() + 1, [&] { c.atFirstPump(subs); });

        send(Msg_RefreshAll);

        EXPECT_EQ(log, c.expected) << c.name;
    }
}

TEST_F(BusTest, OwnerDestroyedMidDeliveryIsNeverCalled)
{
    auto first = add("first", 50);
    auto gone = add("gone", 40);
    add("after", 30);
    std::weak_ptr<Owner> watch = gone.owner;
    // Removes the fixture's own reference, which leaves gone.owner as the last one; otherwise the
    // reset in the handler would not destroy the owner.
    std::erase(keep, gone.owner);
    first.owner->also = [&](int32_t, int32_t, MsgParametersClass &) { gone.owner.reset(); }; // its subscriber stays

    send(Msg_RefreshAll);
    // The second send shows that the registration left behind is passed over again, and that
    // "after" at 30 is still reached.
    send(Msg_RefreshAll);

    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(log, (Log{"first:1000", "after:1000", "first:1000", "after:1000"}));
}

// A's handler drops both the fixture's bus and the test's reference to A's handler while that
// handler is running, yet B must still be served.
TEST_F(BusTest, BusAndHandlersReleasedDuringADeliveryStayAliveUntilItReturns)
{
    auto a = add("A", 50);
    add("B", 40);
    std::weak_ptr<MsgSenderClass> watch = bus;
    a.owner->also = [&](int32_t, int32_t, MsgParametersClass &) {
        bus.reset(); // New from a pending click: the project and its bus are released
        a.handler.reset();
    };

    MsgParametersClass p;
    // The pointer from lock() lives until the end of this statement and is the last owner of the
    // bus after the reset. The bus therefore outlasts the call and is gone when `watch` is
    // checked.
    watch.lock()->SendMsg(-1, Msg_RefreshAll, p, true);

    EXPECT_EQ(log, (Log{"A:1000", "B:1000"}));
    EXPECT_TRUE(watch.expired());
}

// An exception leaves SendMsg unchanged and B is not served, but the handler's depth count must
// still drop back to 0, or it would report being inside an event from then on.
TEST_F(BusTest, FailingHandlerEndsTheDeliveryReachesTheSenderAndRestoresInsideHandle)
{
    auto a = add("A", 50);
    add("B", 40);
    a.owner->also = [](int32_t, int32_t, MsgParametersClass &) { throw std::runtime_error("handler failed"); };

    EXPECT_THROW(send(Msg_RefreshAll), std::runtime_error);

    EXPECT_EQ(log, (Log{"A:1000"}));
    EXPECT_FALSE(a.handler->InsideEventHandle());
    EXPECT_EQ(a.handler->InsideEventHandle_Counter(), 0);
}

TEST_F(BusTest, DoEventsRunsOnceAfterEachSubscriberServedOnlyWhenAsked)
{
    auto a = add("A", 50);
    add("B", 40);
    add("never", -1);
    for (int i = 0; i < 40; ++i)
        add("x" + std::to_string(i), -5); // slots that are never served cost no pump
    send(Msg_RefreshAll);
    // Two pumps, one for A and one for B; the 41 subscribers with a negative priority add none.
    EXPECT_EQ(ui.eventPump->count(), 2);

    MsgParametersClass p;
    // With false as the last argument both subscribers are served without a pump, so the count
    // stays at 2.
    bus->SendMsg(-1, Msg_EvEdPriv_MovePreview, p, false);
    EXPECT_EQ(ui.eventPump->count(), 2);

    // A cancel ends the delivery before the pump that would have followed.
    a.owner->also = [](int32_t, int32_t, MsgParametersClass &r) { r.CancelMessage = true; };
    send(Msg_RefreshAll);
    EXPECT_EQ(ui.eventPump->count(), 2);
}

// Channels replaced by an undo or a reload leave their subscribers behind: once an owner is gone its
// slot is never served or pumped for again, and a later subscriber does not take it (so equal
// priorities stay in registration order).
TEST_F(BusTest, SubscribersWhoseOwnerIsGoneAreRetired)
{
    add("A", 50);
    auto gone1 = add("gone1", 40);
    auto gone2 = add("gone2", 40);
    std::erase(keep, gone1.owner);
    std::erase(keep, gone2.owner);
    gone1.owner.reset();
    gone2.owner.reset();

    send(Msg_RefreshAll); // retires both on its way past them
    // The comparison uses a difference because the first send has pumped as well.
    const int before = ui.eventPump->count();
    send(Msg_RefreshAll);
    EXPECT_EQ(ui.eventPump->count() - before, 1) << "one live subscriber served";

    auto late = add("late", 40);
    // A sits in slot 0 and the two retired ones in 1 and 2. A slot freed by Remove_MsgHandleOBJ is
    // used again, but one retired through its owner's death is not.
    EXPECT_EQ(bus->SlotOf(*late.handler), 3) << "retired slots 1 and 2 are not handed out again";
    send(Msg_RefreshAll);
    EXPECT_EQ(log, (Log{"A:1000", "A:1000", "A:1000", "late:1000"}));
}

// Handlers and senders draw from the same counter as Module1_NewClassID: after 0 and 1 have been
// taken the next handler gets 2, and after a reset a sender gets 0.
TEST_F(BusTest, IdentifierCounterStartsAgainAtZero)
{
    Module1_ResetClassIDCounter();
    EXPECT_EQ(Module1_NewClassID(), 0);
    EXPECT_EQ(Module1_NewClassID(), 1);
    EXPECT_EQ(MsgHandlerClass().ClassID(), 2);
    Module1_ResetClassIDCounter();
    EXPECT_EQ(MsgSenderClass().ClassID(), 0);
}

TEST(MessageCatalogue, SharedRules)
{
    MsgParametersClass p;
    p.wChannelClassID = 12;
    EXPECT_TRUE(Msg_ConcernsChannel(Msg_ChannelEdit_Volume, p, 12));
    EXPECT_FALSE(Msg_ConcernsChannel(Msg_ChannelEdit_Volume, p, 13));
    EXPECT_TRUE(Msg_ConcernsChannel(Msg_RefreshAll, p, 13)); // a refresh concerns every channel

    // Compares the integer sender of a message with an object's ID, which is a double. The sender
    // -1, which send() uses by default, does not match an object.
    EXPECT_TRUE(Msg_IsOwnEcho(5, 5.0));
    EXPECT_FALSE(Msg_IsOwnEcho(-1, 5.0));

    // The private identifiers are not one unbroken range: 100009 and 100012 belong to them, while
    // 100010 and 100011 between them do not.
    for (int32_t msg : {100000, 100005, 100009, 100012})
        EXPECT_TRUE(Msg_IsEditorPrivate(msg)) << msg;
    for (int32_t msg : {100010, 100011, 100013, 100014, 100015, 9000})
        EXPECT_FALSE(Msg_IsEditorPrivate(msg)) << msg;
}

} // namespace
