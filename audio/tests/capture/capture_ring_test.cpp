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

// A writer thread and a reader: frames only ever move forward (gaps from overflow allowed; repeats,
// reordering and torn frames not). Frame i carries i in its two samples (15 bits each), so a frame
// put together from two different writes shows as a step back. Run under TSan too.
TEST(CaptureRing, ConcurrentReaderSeesOnlyWholeOrderedFrames) {
    aul::CaptureRing ring(2, 441);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        std::vector<int16_t> block(2 * 64);
        for (uint32_t at = 0; at < 200000; at += 64) {
            for (uint32_t f = 0; f < 64; ++f) {
                block[2 * f] = static_cast<int16_t>((at + f) & 0x7FFF);
                block[2 * f + 1] = static_cast<int16_t>((at + f) >> 15);
            }
            ring.write(block.data(), 64);
        }
        done = true;
    });
    std::vector<int16_t> out(2 * 100);
    int64_t previous = -1;
    bool ordered = true;
    while (!done.load() || ring.availableFrames() > 0) {
        const uint32_t got = ring.read(out.data(), 100);
        for (uint32_t i = 0; i < got; ++i) {
            const int64_t index = static_cast<int64_t>(out[2 * i + 1]) << 15 | out[2 * i];
            ordered = ordered && index > previous;
            previous = index;
        }
    }
    writer.join();
    EXPECT_TRUE(ordered);
    EXPECT_EQ(previous, 199999) << "the newest frame is never lost";
}

} // namespace
