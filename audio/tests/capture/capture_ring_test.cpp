// The recording buffer: order kept, whole frames, and on overflow the oldest frames are lost.
#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <thread>
#include <vector>

#include "capture/capture_ring.h"

namespace {

// Stereo frames whose left sample is the frame's index (mod 2^15) and right its negation, so any
// reordering, tearing or frame misalignment shows.
std::vector<int16_t> frames(uint32_t from, uint32_t count) {
    std::vector<int16_t> v;
    for (uint32_t i = from; i < from + count; ++i) {
        v.push_back(static_cast<int16_t>(i & 0x7FFF));
        v.push_back(static_cast<int16_t>(-static_cast<int16_t>(i & 0x7FFF)));
    }
    return v;
}

struct OverflowCase {
    const char *name;
    uint32_t written;
    uint32_t expectAvailable;
    uint32_t expectFirst;
};
void PrintTo(const OverflowCase &c, std::ostream *os) { *os << c.name; }

class CaptureRingOverflow : public ::testing::TestWithParam<OverflowCase> {};

TEST_P(CaptureRingOverflow, KeepsTheNewestFrames) {
    const OverflowCase &c = GetParam();
    aul::CaptureRing ring(2, 1000);
    // Written in uneven device-sized blocks.
    for (uint32_t at = 0; at < c.written; at += 37) {
        const auto block = frames(at, std::min(37u, c.written - at));
        ring.write(block.data(), static_cast<uint32_t>(block.size() / 2));
    }
    EXPECT_EQ(ring.availableFrames(), c.expectAvailable);
    std::vector<int16_t> out(2 * 2000);
    const uint32_t got = ring.read(out.data(), 2000);
    ASSERT_EQ(got, c.expectAvailable);
    out.resize(got * 2);
    EXPECT_EQ(out, frames(c.expectFirst, got));
    EXPECT_EQ(ring.droppedFrames(), c.written - c.expectAvailable);
    EXPECT_EQ(ring.availableFrames(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, CaptureRingOverflow,
                         ::testing::Values(OverflowCase{"Under", 700, 700, 0}, OverflowCase{"Exactly", 1000, 1000, 0},
                                           OverflowCase{"Over", 1300, 1000, 300},
                                           OverflowCase{"ManyTimesOver", 5555, 1000, 4555}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CaptureRing, PartialReadsContinueWhereTheLastStopped) {
    aul::CaptureRing ring(2, 1000);
    const auto in = frames(0, 500);
    ring.write(in.data(), 500);
    std::vector<int16_t> a(2 * 200), b(2 * 400);
    EXPECT_EQ(ring.read(a.data(), 200), 200u);
    EXPECT_EQ(ring.read(b.data(), 400), 300u);
    EXPECT_EQ(a, frames(0, 200));
    b.resize(2 * 300);
    EXPECT_EQ(b, frames(200, 300));
}

// A writer thread and a reader: every frame read is whole, and frames only ever move forward (gaps
// from overflow allowed; repeats, reordering and torn frames not). Run under TSan too.
TEST(CaptureRing, ConcurrentReaderSeesOnlyWholeOrderedFrames) {
    aul::CaptureRing ring(2, 441);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (uint32_t at = 0; at < 200000; at += 64) {
            const auto block = frames(at, 64);
            ring.write(block.data(), 64);
        }
        done = true;
    });
    std::vector<int16_t> out(2 * 100);
    int previous = -1;
    bool ordered = true;
    while (!done.load() || ring.availableFrames() > 0) {
        const uint32_t got = ring.read(out.data(), 100);
        for (uint32_t i = 0; i < got; ++i) {
            const int left = out[2 * i], right = out[2 * i + 1];
            const int step = (left - previous) & 0x7FFF;
            ordered = ordered && right == -left && (previous < 0 || (step != 0 && step < 0x4000));
            previous = left;
        }
    }
    writer.join();
    EXPECT_TRUE(ordered);
}

} // namespace
