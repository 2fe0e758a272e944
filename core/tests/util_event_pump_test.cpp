// The program's event pump: DoEvents always runs the event loop; the bus's pump after each subscriber
// served leaves the loop alone while the last run ended less than the gap ago, on an injected clock.
#include "util/DoEvents.h"
#include "util/QtEventPump.h"
#include "seams/UiSeams.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <cstdint>
#include <memory>

namespace {

QCoreApplication &eventPumpApp()
{
    static int argc = 1;
    static char name[] = "util_event_pump_test";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

class QtEventPumpGap : public ::testing::Test {
protected:
    void SetUp() override
    {
        eventPumpApp();
        corvanta::Ui().setEventPump(pump);
    }
    void TearDown() override { corvanta::Ui().setEventPump(nullptr); }

    // Posts one event to the loop; true once it has run.
    std::shared_ptr<bool> post()
    {
        auto ran = std::make_shared<bool>(false);
        QTimer::singleShot(0, QCoreApplication::instance(), [ran] { *ran = true; });
        return ran;
    }

    int64_t nowNs = 1'000'000'000;
    std::shared_ptr<corvanta::QtEventPump> pump = std::make_shared<corvanta::QtEventPump>([this] { return nowNs; });
};

TEST_F(QtEventPumpGap, TheBusPumpRunsTheLoopOnlyOnceTheGapHasPassedAndDoEventsAlways)
{
    constexpr int64_t gap = corvanta::QtEventPump::DeliveryGapNs;

    const auto first = post();
    DoEvents_InDelivery(); // never ran before: runs
    EXPECT_TRUE(*first);

    const auto soon = post();
    nowNs += gap - 1;
    DoEvents_InDelivery();
    EXPECT_FALSE(*soon) << "left out within the gap";
    nowNs += 1;
    DoEvents_InDelivery();
    EXPECT_TRUE(*soon) << "runs once the gap has passed";

    // DoEvents itself is never left out, and it starts the gap again.
    const auto asked = post();
    DoEvents();
    EXPECT_TRUE(*asked);
    const auto afterDoEvents = post();
    nowNs += gap / 2;
    DoEvents_InDelivery();
    EXPECT_FALSE(*afterDoEvents);
    nowNs += gap;
    DoEvents_InDelivery();
    EXPECT_TRUE(*afterDoEvents);
}

} // namespace
