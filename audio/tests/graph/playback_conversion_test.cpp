// A playing channel at another rate than the device's goes through a converter on its way into the
// playback buffer: what the device reads is the channel's sound at the device's rate, from its first
// frame on and after a restart, with nothing spliced in where the converter asked for more than a
// period of the channel's frames.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "graph/playback_buffer.h"
#include "graph/user_stream.h"

namespace {

// A stereo ramp of one step per frame from 0 (well inside int16 for the frames read here), which the
// converter turns into a ramp of 48000 / 44100 per frame: the value of every frame read says where it
// came from.
int g_rampNext = 0;
uint32_t conversionRampProc(aul_handle, void *buffer, uint32_t length, void *) {
    auto *out = static_cast<int16_t *>(buffer);
    for (uint32_t i = 0; i < length / 4; ++i, ++g_rampNext) out[2 * i] = out[2 * i + 1] = static_cast<int16_t>(g_rampNext);
    return length;
}

// What the device reads in `rounds` fills and reads of a period each (left channel).
std::vector<int> playRounds(aul::UserStream &owner, aul::PlaybackBuffer &buffer, int rounds) {
    std::vector<int> read;
    for (int r = 0; r < rounds; ++r) {
        {
            std::lock_guard lk(owner.processMutex());
            buffer.fillLocked(10);
        }
        buffer.readForDevice(441, 0, [&](const int16_t *run, uint32_t stride, uint32_t, uint32_t n) {
            for (uint32_t i = 0; i < n; ++i) read.push_back(run[i * stride]);
        });
    }
    return read;
}

// Frame k of the converted ramp holds input frame k * 48000 / 44100, from `from` on; the filter rings
// a little at the ramp's start and nowhere else.
void expectRampFrom(const std::vector<int> &read, int from, const char *when) {
    ASSERT_EQ(read.size(), 441u * 20) << when;
    int worst = 0;
    size_t at = 0;
    for (size_t k = 8; k < read.size(); ++k) {
        const int expected = from + static_cast<int>(std::lround(static_cast<double>(k) * 48000 / 44100));
        if (std::abs(read[k] - expected) > worst) {
            worst = std::abs(read[k] - expected);
            at = k;
        }
    }
    EXPECT_LE(worst, 2) << when << ": frame " << at << " reads " << read[at];
}

TEST(PlaybackConversion, TheDeviceReadsTheChannelsSoundFromItsFirstFrameAndAfterARestart) {
    g_rampNext = 0;
    aul::UserStream owner(1, 48000, 2, 0, conversionRampProc, nullptr);
    aul::PlaybackBuffer buffer(&owner, 4410, 44100, 10);
    ASSERT_TRUE(buffer.ok());
    expectRampFrom(playRounds(owner, buffer, 20), 0, "from the start");

    // A restart drops what was buffered and the converter's history, and the channel begins again (a
    // file is put back to its start; the procedure here begins its ramp again).
    g_rampNext = 0;
    {
        std::lock_guard lk(owner.processMutex());
        buffer.resetLocked();
    }
    expectRampFrom(playRounds(owner, buffer, 20), 0, "after a restart");
}

} // namespace
