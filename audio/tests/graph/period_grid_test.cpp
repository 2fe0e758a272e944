// The update thread's and the "no sound" device's wake grid: each wake is the next point strictly after
// now, update rounds on whole periods and device reads half way between them, whatever the period.
#include <gtest/gtest.h>

#include "graph/period_grid.h"

namespace {

using Clock = std::chrono::steady_clock;
using aul::GridPhase;

Clock::time_point atNs(int64_t ns) {
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(ns)));
}
int64_t ns(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

TEST(PeriodGrid, UpdateRoundsOnWholePeriodsAndDeviceReadsHalfWayBetween) {
    constexpr int64_t kMs = 1000000;
    struct Case {
        int64_t nowNs;
        uint32_t periodMs;
        int64_t updateNs, deviceNs;
    } const cases[] = {
        {1000 * kMs, 10, 1010 * kMs, 1005 * kMs},             // on an update point: the next one
        {1005 * kMs, 10, 1010 * kMs, 1015 * kMs},             // on a device point: the next one
        {1004 * kMs + 999999, 10, 1010 * kMs, 1005 * kMs},    // a nanosecond before a device point
        {1009 * kMs, 10, 1010 * kMs, 1015 * kMs},
        {7 * kMs, 5, 10 * kMs, 7 * kMs + kMs / 2},            // an odd half period
        {123456789, 50, 150 * kMs, 125 * kMs},
        {0, 10, 10 * kMs, 5 * kMs},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ns(aul::nextOnGrid(atNs(c.nowNs), c.periodMs, GridPhase::UpdateRound)), c.updateNs)
            << c.nowNs << " ns, " << c.periodMs << " ms";
        EXPECT_EQ(ns(aul::nextOnGrid(atNs(c.nowNs), c.periodMs, GridPhase::DeviceRead)), c.deviceNs)
            << c.nowNs << " ns, " << c.periodMs << " ms";
    }
}

TEST(PeriodGrid, EveryWakeIsWithinOnePeriodAheadAndTheTwoStayHalfAPeriodApart) {
    for (const uint32_t periodMs : {5u, 10u, 20u, 100u})
        for (int64_t now = 3 * 1000000000ll; now < 3 * 1000000000ll + 250 * 1000000ll; now += 333333) {
            const int64_t period = int64_t{periodMs} * 1000000;
            const int64_t update = ns(aul::nextOnGrid(atNs(now), periodMs, GridPhase::UpdateRound));
            const int64_t device = ns(aul::nextOnGrid(atNs(now), periodMs, GridPhase::DeviceRead));
            ASSERT_GT(update, now);
            ASSERT_LE(update, now + period);
            ASSERT_GT(device, now);
            ASSERT_LE(device, now + period);
            ASSERT_EQ(((device - update) % period + period) % period, period / 2) << now << " ns, " << periodMs << " ms";
        }
}

} // namespace
