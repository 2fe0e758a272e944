// The graph's hooks for the capture and encoder modules: recording channels over a RecordSource, and
// sinks that see every block after the chain and before any consumer's VOL.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "aul.h"
#include "graph/host_hooks.h"

namespace {

// A capture that holds `frames` stereo frames of value 1000 until read.
class FakeCapture final : public aul::RecordSource {
public:
    // The capture is handed over as a unique_ptr, so the test keeps its own reference to this
    // counter and can still see stops after giving the capture away.
    explicit FakeCapture(std::shared_ptr<std::atomic<int>> stops) : stops_(std::move(stops)) {}
    uint32_t rate() const override { return 44100; }
    uint32_t channels() const override { return 2; }
    // Starts at 300 * 4 + 2 = 1202 bytes. The two odd bytes are never readable, so a caller has to
    // round down to whole frames.
    uint32_t availableBytes() const override { return buffered_ * 4 + 2; } // a partial frame on top
    uint32_t read(void *out, uint32_t bytes) override {
        // A frame is 4 bytes (two int16 samples). The request is cut to whole frames and to what
        // is left, so an empty capture returns 0.
        const uint32_t n = std::min(bytes / 4, buffered_);
        std::fill_n(static_cast<int16_t *>(out), n * 2, int16_t{1000});
        buffered_ -= n;
        return n * 4;
    }
    bool failed() const override { return false; }
    void stop() override { ++*stops_; }

    uint32_t buffered_ = 300;

private:
    std::shared_ptr<std::atomic<int>> stops_;
};

class FakeSink final : public aul::BlockSink {
public:
    void consume(const int16_t *samples, uint32_t frames, uint32_t chans, uint32_t rate) override {
        // The block is copied, because the test looks at the samples after the call that delivered
        // them has returned.
        seen.insert(seen.end(), samples, samples + static_cast<size_t>(frames) * chans);
        lastRate = rate;
    }
    void finish() override { ++finishes; }
    std::vector<int16_t> seen;
    uint32_t lastRate = 0;
    int finishes = 0;
};

TEST(HostHooks, RecordingChannelReadsItsCaptureUntilStoppedOrFreed) {
    // Recordings exist without the output being initialised.
    auto stops = std::make_shared<std::atomic<int>>(0);
    const aul_handle rec = aul::registerRecording(std::make_unique<FakeCapture>(stops));
    ASSERT_NE(rec, 0u);
    uint32_t rate = 0, chans = 0;
    ASSERT_TRUE(aul::channelFormat(rec, &rate, &chans));
    EXPECT_EQ(rate, 44100u);
    EXPECT_EQ(chans, 2u);

    // With no buffer and a length of 0 the call reports what is waiting and consumes nothing: 1202
    // bytes come back as 1200, and the next read still gets its full 800.
    EXPECT_EQ(aul_channel_get_data(rec, nullptr, 0), 1200u) << "whole frames available";
    std::vector<int16_t> buf(2 * 200);
    EXPECT_EQ(aul_channel_get_data(rec, buf.data(), 800), 800u);
    // Index 399 is the last sample of the 200 stereo frames, so the read filled the buffer to its
    // end.
    EXPECT_EQ(buf[399], 1000);
    // 300 frames less the 200 already read leaves 100, which is 400 bytes.
    EXPECT_EQ(aul_channel_get_data(rec, buf.data(), 800), 400u) << "what is there, no more";
    EXPECT_EQ(aul_channel_get_data(rec, buf.data(), 800), 0u) << "nothing yet is not an end";

    ASSERT_TRUE(aul_channel_stop(rec));
    EXPECT_EQ(stops->load(), 1);
    // A stopped recording answers with the error value, unlike the 0 of a running one that has run
    // empty. The handle still has to be freed.
    EXPECT_EQ(aul_channel_get_data(rec, nullptr, 0), 0xFFFFFFFFu);
    ASSERT_TRUE(aul_stream_free(rec));
    EXPECT_EQ(aul_channel_get_data(rec, buf.data(), 800), 0xFFFFFFFFu);
    EXPECT_FALSE(aul::channelFormat(rec, &rate, &chans));
}

TEST(HostHooks, SinksSeeEveryBlockAfterTheChainAndAreFinishedOnce) {
    ASSERT_TRUE(aul_init(-1, 44100, 0, nullptr));
    const aul_handle stream = aul_stream_create(
        44100, 2, AUL_STREAM_DECODE,
        [](aul_handle, void *b, uint32_t len, void *) -> uint32_t {
            std::fill_n(static_cast<int16_t *>(b), len / 2, int16_t{100});
            return len;
        },
        nullptr);
    // The chain doubles the signal; VOL 0 (monitoring off) must not reach the sink.
    aul_dsp_set(stream, [](aul_fxh, aul_handle, void *b, uint32_t len, void *) {
        // Each source sample of 100 becomes 200, a value that tells the chain's output from its
        // input.
        for (uint32_t i = 0; i < len / 2; ++i) static_cast<int16_t *>(b)[i] *= 2;
    }, nullptr, 0);
    ASSERT_TRUE(aul_attr_set(stream, AUL_ATTR_VOL, 0.0f));
    const aul_handle mixer = aul_mixer_create(44100, 2, AUL_STREAM_DECODE | AUL_MIXER_NONSTOP);
    ASSERT_TRUE(aul_mixer_add(mixer, stream, 0));

    auto sink = std::make_shared<FakeSink>();
    const uint32_t id = aul::newHandle();
    // The sink is attached under its own id, and detachSink takes that id alone, without the
    // stream.
    ASSERT_TRUE(aul::attachSink(stream, id, sink));
    std::vector<int16_t> buf(2 * 441);
    // The decode mixer advances only when pulled, so three pulls of 441 frames give the sink
    // exactly 3 * 441 * 2 = 2646 samples.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(aul_channel_get_data(mixer, buf.data(), 441 * 4), 441u * 4);
    EXPECT_EQ(buf[0], 0) << "the mixer applied VOL 0";
    ASSERT_EQ(sink->seen.size(), 3u * 441 * 2);
    // 200 places the sink between the two stages: before the chain it would see 100, after VOL it
    // would see 0.
    EXPECT_EQ(sink->seen.front(), 200);
    EXPECT_EQ(sink->seen.back(), 200);
    EXPECT_EQ(sink->lastRate, 44100u);

    // Detached: finished at once, and fed no more.
    ASSERT_TRUE(aul::detachSink(id));
    EXPECT_EQ(sink->finishes, 1);
    // Pulls once more so that a sink still attached would grow by 882 samples.
    aul_channel_get_data(mixer, buf.data(), 441 * 4);
    EXPECT_EQ(sink->seen.size(), 3u * 441 * 2);
    EXPECT_FALSE(aul::detachSink(id));

    // Freeing the channel finishes the sinks still attached; a later detach finds nothing.
    auto second = std::make_shared<FakeSink>();
    const uint32_t id2 = aul::newHandle();
    ASSERT_TRUE(aul::attachSink(stream, id2, second));
    // The stream is freed while the mixer still has it as a source and without detaching the sink
    // first.
    ASSERT_TRUE(aul_stream_free(stream));
    EXPECT_EQ(second->finishes, 1);
    EXPECT_FALSE(aul::detachSink(id2));
    EXPECT_EQ(aul_get_last_error(), AUL_ERROR_HANDLE);
    EXPECT_FALSE(aul::attachSink(stream, aul::newHandle(), std::make_shared<FakeSink>()));
    EXPECT_EQ(aul_get_last_error(), AUL_ERROR_HANDLE);
    ASSERT_TRUE(aul_free());
}

} // namespace
