// The real-time threads' rules, watched from inside the process: while a playing graph sounds, sources
// in it are sought from another thread and event streams are started in quick succession, and every
// allocator and file call the update and device threads make is counted (this test binary stands in
// for malloc, free, open, read and lseek). Also: what the counters of dropouts count, and the
// threads' scheduling.
#include <gtest/gtest.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <stdarg.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "audio_fixtures.h"
#include "aul.h"
#include "common/realtime_thread.h"
#include "decode/decoder.h"
#include "graph/channel_info_table.h"
#include "graph/counters.h"
#include "graph/file_stream.h"

#include "../support/realtime_calls.h"

bool realtimeCallsCounted() { return aul::onRealtimeThread(); }

namespace {

namespace tf = testing_fixtures;

constexpr uint32_t kEventFlags = AUL_STREAM_DECODE | AUL_STREAM_PRESCAN;

// Like the engine's event gain: asks for its channel's format on the pulling thread.
std::atomic<uint64_t> g_realtimeDspBlocks{0};
void formatAskingDsp(aul_fxh, aul_handle channel, void *, uint32_t, void *) {
    aul_channel_info info{};
    if (aul_channel_get_info(channel, &info) && aul::onRealtimeThread())
        g_realtimeDspBlocks.fetch_add(1, std::memory_order_relaxed);
}

aul_counters countersNow() {
    aul_counters c{};
    EXPECT_TRUE(aul_get_counters(&c));
    return c;
}

// Waits until `done` holds; the bound (a minute) only keeps a broken build from hanging, so a loaded
// machine never reaches it.
template <class Pred>
bool waitFor(Pred done) {
    for (int i = 0; i < 12000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return done();
}

class RealtimeRules : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(aul_init(0, 44100, 0, nullptr)) << aul_get_last_error();
        // A short period: the update thread comes round often and pulls in small blocks.
        aul_set_config(AUL_CONFIG_UPDATE_PERIOD_MS, 5);
        aul_set_config(AUL_CONFIG_BUFFER_MS, 60);
        dir_ = tf::makeTempDir("realtime-rules");
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override {
        aul_free();
        tf::removeTree(dir_);
    }

    // Master playing mixer <- decode mixer <- input mixer (with an effect), as a project builds it; and
    // a 96 kHz mixer beside the input mixer, whose effects run at its rate.
    aul_handle buildGraph() {
        master_ = aul_mixer_create(44100, 2, AUL_MIXER_NONSTOP);
        decode_ = aul_mixer_create(44100, 2, AUL_STREAM_DECODE | AUL_MIXER_NONSTOP);
        const aul_handle input = aul_mixer_create(44100, 2, AUL_STREAM_DECODE | AUL_MIXER_NONSTOP);
        hiRes_ = aul_mixer_create(96000, 2, AUL_STREAM_DECODE | AUL_MIXER_NONSTOP);
        EXPECT_TRUE(aul_mixer_add(master_, decode_, 0));
        EXPECT_TRUE(aul_mixer_add(decode_, input, 0));
        EXPECT_TRUE(aul_mixer_add(decode_, hiRes_, 0));
        EXPECT_NE(aul_fx_set(input, AUL_FX_ECHO, 10), 0u);
        EXPECT_TRUE(aul_channel_play(master_, false));
        return input;
    }

    // A stream set up the way the engine starts an event: position, DSP, an effect, volume, then the add.
    aul_handle startEvent(aul_handle mixer, const std::string &path, double atSeconds) {
        const aul_handle s = aul_stream_open_file(path.c_str(), kEventFlags);
        EXPECT_NE(s, 0u) << path;
        EXPECT_TRUE(aul_channel_set_position(s, aul_channel_seconds_to_bytes(s, atSeconds), AUL_POS_BYTE));
        EXPECT_NE(aul_dsp_set(s, formatAskingDsp, nullptr, 0), 0u);
        // At the stream's own format (96000 mono for one of the files): prepared now, not on first use.
        EXPECT_NE(aul_fx_set(s, AUL_FX_ECHO, 5), 0u);
        aul_attr_set(s, AUL_ATTR_VOL, 0.2f);
        aul_attr_slide(s, AUL_ATTR_VOL, 1.0f, 200);
        EXPECT_TRUE(aul_mixer_add(mixer, s, 0));
        return s;
    }

    std::string dir_;
    aul_handle master_ = 0;
    aul_handle decode_ = 0;
    aul_handle hiRes_ = 0;
};

TEST_F(RealtimeRules, SeeksWhileSoundingAndRapidStartsCostTheRealtimeThreadsNoAllocationOrFileCall) {
    const std::string mp3 = dir_ + "/tone.mp3";
    const std::string wav = dir_ + "/ramp.wav";
    ASSERT_TRUE(tf::writeCompressed(mp3, tf::tone(44100, 2, 12.0, 440.0), tf::Codec::Mp3));
    ASSERT_TRUE(tf::writeWav(wav, tf::ramp(96000, 1, 96000 * 8)));
    const aul_handle input = buildGraph();

    const RealtimeCallsSince since;
    // Set while the graph sounds: its first block is processed on the update thread.
    EXPECT_NE(aul_fx_set(hiRes_, AUL_FX_ECHO, 10), 0u);

    // Seeks of sources that are sounding, from another thread, back and forth over the files.
    const aul_handle sounding[] = {startEvent(input, mp3, 1.0), startEvent(input, wav, 1.0)};
    std::thread seeker([&] {
        for (int i = 0; i < 120; ++i) {
            for (aul_handle s : sounding) {
                const double at = (i * 7919 % 1000) / 1000.0 * 6.0;
                EXPECT_TRUE(aul_channel_set_position(s, aul_channel_seconds_to_bytes(s, at), AUL_POS_BYTE));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    // Event starts in quick succession on this thread meanwhile, the oldest freed as they go.
    std::vector<aul_handle> live;
    for (int i = 0; i < 60; ++i) {
        live.push_back(startEvent(input, i % 2 ? mp3 : wav, (i % 5) * 0.9));
        if (live.size() > 6) {
            EXPECT_TRUE(aul_stream_free(live.front()));
            live.erase(live.begin());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    seeker.join();
    // The graph has been pulled in real time all along, through the event streams' own DSPs too.
    const uint64_t blocksSeen = g_realtimeDspBlocks.load();
    EXPECT_TRUE(waitFor([&] { return g_realtimeDspBlocks.load() > blocksSeen + 20; }));

    EXPECT_EQ(since.allocatorCalls(), 0u) << "allocator calls on a real-time thread";
    EXPECT_EQ(since.fileCalls(), 0u) << "file calls on a real-time thread";
}

// Restarts and seeks at every source rate a file may have: a restart makes the playing stream a new
// converter to the device's rate, and the engine's seek starts new event streams in the mixers, each
// with a converter of its own. Neither may leave the real-time threads anything to allocate when they
// first top the converter up (libsoxr grows its buffers on demand).
TEST_F(RealtimeRules, RestartsAndSeeksAtEverySourceRateCostTheRealtimeThreadsNoAllocation) {
    // The longest update period: the graph converts in long blocks, cut to many lengths by the rings.
    aul_set_config(AUL_CONFIG_UPDATE_PERIOD_MS, 100);
    aul_set_config(AUL_CONFIG_BUFFER_MS, 500);
    const aul_handle input = buildGraph();
    const struct {
        uint32_t rate, chans;
    } cases[] = {{22050, 2}, {44100, 1}, {48000, 2}, {88200, 1}, {96000, 2}, {96000, 1}, {176400, 2}, {192000, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.chans << " channel(s)");
        const std::string wav = dir_ + "/tone-" + std::to_string(c.rate) + "-" + std::to_string(c.chans) + ".wav";
        ASSERT_TRUE(tf::writeWav(wav, tf::tone(c.rate, c.chans, 4.0, 440.0)));
        const aul_handle playing = aul_stream_open_file(wav.c_str(), 0);
        ASSERT_NE(playing, 0u);
        const aul_handle sounding = startEvent(input, wav, 0.0);
        ASSERT_TRUE(aul_channel_play(playing, false));

        const RealtimeCallsSince since;
        std::vector<aul_handle> events;
        for (int i = 0; i < 12; ++i) {
            const double at = (i * 7919 % 1000) / 1000.0 * 3.0;
            ASSERT_TRUE(aul_channel_play(playing, true));
            ASSERT_TRUE(aul_channel_set_position(playing, aul_channel_seconds_to_bytes(playing, at), AUL_POS_BYTE));
            ASSERT_TRUE(aul_channel_set_position(sounding, aul_channel_seconds_to_bytes(sounding, at), AUL_POS_BYTE));
            // The engine's seek: the sounding events go, new ones start at the new position.
            for (aul_handle e : events) EXPECT_TRUE(aul_stream_free(e));
            events = {startEvent(input, wav, at), startEvent(hiRes_, wav, at)};
            // Long enough for the update thread to come round a few times (5 ms period).
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        const uint64_t blocksSeen = g_realtimeDspBlocks.load();
        EXPECT_TRUE(waitFor([&] { return g_realtimeDspBlocks.load() > blocksSeen + 20; }));
        EXPECT_EQ(since.allocatorCalls(), 0u) << "allocator calls on a real-time thread";
        EXPECT_EQ(since.fileCalls(), 0u) << "file calls on a real-time thread";
        for (aul_handle e : events) EXPECT_TRUE(aul_stream_free(e));
        EXPECT_TRUE(aul_stream_free(sounding));
        EXPECT_TRUE(aul_stream_free(playing));
    }
}

// Blocks of the playing master pulled on a real-time thread.
std::atomic<uint64_t> g_masterRealtimeBlocks{0};
void masterBlockDsp(aul_fxh, aul_handle, void *, uint32_t, void *) {
    if (aul::onRealtimeThread()) g_masterRealtimeBlocks.fetch_add(1, std::memory_order_relaxed);
}

// A slow allocator for one thread: each of its allocator calls waits until the master has been pulled
// a few more times. Should the real-time thread wait for that call (a lock it needs is held across
// it), the wait runs to its bound instead; that is noted, and no later call waits again. The bound
// only keeps the wrong case short: where nothing waits for the call, a busy machine still pulls the
// master three times in far less.
std::atomic<int> g_heldAllocatorCalls{0};
std::atomic<bool> g_realtimeWaitedForTheAllocator{false};
void holdAllocatorCall() {
    if (g_realtimeWaitedForTheAllocator.load()) return;
    g_heldAllocatorCalls.fetch_add(1);
    const uint64_t seen = g_masterRealtimeBlocks.load();
    for (int i = 0; i < 2000; ++i) {
        if (g_masterRealtimeBlocks.load() >= seen + 3) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    g_realtimeWaitedForTheAllocator.store(true);
}

// A mixer that also feeds the playing master, pulled offline in blocks longer than it holds: it grows,
// and so does the mixer it pulls at its rate, without the update thread ever waiting for the allocator
// (nor for the buffers given back to it).
TEST_F(RealtimeRules, AnOfflinePullOfAMixerInAPlayingGraphGrowsItWithoutTheRealtimeThreadsWaitingForTheAllocator) {
    buildGraph();
    ASSERT_NE(aul_dsp_set(master_, masterBlockDsp, nullptr, 0), 0u);
    ASSERT_TRUE(waitFor([] { return g_masterRealtimeBlocks.load() > 3; }));

    constexpr uint32_t kFrames = 4096; // the update thread pulls 220 at a time
    std::vector<int16_t> block(size_t{kFrames} * 2, int16_t{-1});
    t_allocatorCallHook = holdAllocatorCall;
    const uint32_t got = aul_channel_get_data(decode_, block.data(), kFrames * 4);
    t_allocatorCallHook = nullptr;
    EXPECT_EQ(got, kFrames * 4);
    EXPECT_EQ(block, std::vector<int16_t>(size_t{kFrames} * 2, int16_t{0}));
    if (AUL_COUNTING_CALLS) {
        EXPECT_GT(g_heldAllocatorCalls.load(), 0) << "the mixers did not grow";
    }
    EXPECT_FALSE(g_realtimeWaitedForTheAllocator.load()) << "the update thread waited for an allocator call";
}

// A decoder of `length` frames of the value 7 that counts its reads.
class CountingDecoder final : public aul::Decoder {
public:
    explicit CountingDecoder(std::atomic<int> *reads) : reads_(reads) {}
    // While set, a seek waits (boundedly) until it is cleared: a seek stuck in the file.
    std::atomic<bool> *holdSeeks = nullptr;
    std::atomic<bool> seeking{false};
    uint32_t rate() const override { return 44100; }
    uint32_t channels() const override { return 2; }
    uint64_t lengthFrames() const override { return kLength; }
    bool seekFrame(uint64_t frame) override {
        seeking = true;
        for (int i = 0; holdSeeks && holdSeeks->load() && i < 12000; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        seeking = false;
        if (frame > kLength) return false;
        position_ = frame;
        return true;
    }
    uint64_t positionFrames() const override { return position_; }
    uint32_t read(int16_t *out, uint32_t frames) override {
        ++*reads_;
        const auto n = static_cast<uint32_t>(std::min<uint64_t>(frames, kLength - position_));
        std::fill_n(out, size_t{n} * 2, int16_t{7});
        position_ += n;
        return n;
    }
    static constexpr uint64_t kLength = 50000;

private:
    std::atomic<int> *reads_;
    uint64_t position_ = 0;
};

// Pulls `frames` frames of `stream` on a thread of the given kind; returns the samples.
std::vector<int16_t> pullOn(bool realtime, aul::FileStream &stream, uint32_t frames) {
    std::vector<int16_t> out(size_t{frames} * 2, int16_t{-1});
    uint32_t got = 0;
    std::thread([&] {
        if (realtime) aul::markRealtimeThread();
        std::lock_guard lk(stream.processMutex());
        got = stream.pullLocked(out.data(), frames);
    }).join();
    out.resize(size_t{got} * 2);
    return out;
}

// A real-time thread that finds a file stream's read-ahead empty gets silence, counted, and leaves the
// decoder alone; an ordinary thread decodes what it needs; the end is an end, not a miss.
TEST(FileStreamReadAhead, AnEmptyReadAheadIsSilenceOnARealtimeThreadAndCounted) {
    std::atomic<int> reads{0};
    aul::FileStream stream(1, std::make_unique<CountingDecoder>(&reads), AUL_STREAM_DECODE);
    auto misses = [] { return aul::counters().readAheadMisses.load(); };
    const uint64_t before = misses();

    EXPECT_EQ(pullOn(true, stream, 256), std::vector<int16_t>(512, 0));
    EXPECT_EQ(misses(), before + 1);
    EXPECT_EQ(reads.load(), 0) << "the real-time thread decoded";

    EXPECT_EQ(pullOn(false, stream, 256), std::vector<int16_t>(512, 7)) << "an ordinary puller decodes itself";
    EXPECT_GT(reads.load(), 0);

    stream.setReadAhead(true);
    const int readsAhead = reads.load();
    EXPECT_EQ(pullOn(true, stream, 1000), std::vector<int16_t>(2000, 7));
    EXPECT_EQ(reads.load(), readsAhead);
    EXPECT_EQ(misses(), before + 1);

    // Everything left is in the ring by now (the ring holds more than the rest): the end reads short.
    ASSERT_TRUE(stream.reposition(CountingDecoder::kLength - 100));
    EXPECT_EQ(pullOn(true, stream, 256).size(), 200u);
    EXPECT_EQ(pullOn(true, stream, 256).size(), 0u);
    EXPECT_EQ(misses(), before + 1) << "the end is not a miss";
}

// The start of play fills the playback buffer on an ordinary thread; with a buffer as long as the ring
// (half a second) that takes everything the ring holds. The stream tops its ring up itself then, so the
// update thread's first pull, which may come before the reader's next turn, still finds the file's frames.
TEST(FileStreamReadAhead, AnOrdinaryPullLeavesTheRingFullForTheRealtimeThread) {
    std::atomic<int> reads{0};
    aul::FileStream stream(1, std::make_unique<CountingDecoder>(&reads), AUL_STREAM_DECODE);
    stream.setReadAhead(true);
    const uint64_t before = aul::counters().readAheadMisses.load();

    const uint32_t ring = 44100 / 2;
    for (uint32_t left = ring; left > 0;) {  // in the largest blocks a pull takes
        const uint32_t n = std::min<uint32_t>(left, aul::kMaxBlockFrames);
        ASSERT_EQ(pullOn(false, stream, n), std::vector<int16_t>(size_t{n} * 2, 7));
        left -= n;
    }
    const int readsBefore = reads.load();
    EXPECT_EQ(pullOn(true, stream, 882), std::vector<int16_t>(882 * 2, 7));
    EXPECT_EQ(aul::counters().readAheadMisses.load(), before) << "the first real-time pull found the ring empty";
    EXPECT_EQ(reads.load(), readsBefore) << "the real-time thread decoded";
}

// A seek decodes and reads the file holding no lock a real-time pull of the stream needs: while one is
// stuck inside the decoder, the update thread still gets its block (what was read ahead) at once.
TEST(FileStreamReadAhead, ARealtimePullIsNotHeldUpByASeekInProgress) {
    std::atomic<int> reads{0};
    std::atomic<bool> hold{true};
    auto decoder = std::make_unique<CountingDecoder>(&reads);
    CountingDecoder *seen = decoder.get();
    decoder->holdSeeks = &hold;
    aul::FileStream stream(1, std::move(decoder), AUL_STREAM_DECODE);
    stream.setReadAhead(true);

    std::thread seek([&] { EXPECT_TRUE(stream.reposition(20000)); });
    ASSERT_TRUE(waitFor([&] { return seen->seeking.load(); }));
    auto pull = std::async(std::launch::async, [&] { return pullOn(true, stream, 256); });
    const bool pulledDuringSeek = pull.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    hold = false;
    seek.join();
    EXPECT_TRUE(pulledDuringSeek) << "the pull waited for the seek";
    EXPECT_EQ(pull.get(), std::vector<int16_t>(512, 7));
}

// Channel formats are found without a lock, also for handles whose home slots collide, never for a
// freed one, and consistently while another thread keeps rewriting the table around them.
TEST(ChannelInfoTable, FindsLiveHandlesLockFreeAndNeverFreedOnes) {
    using aul::ChannelInfoTable;
    ChannelInfoTable table;
    auto info = [](uint32_t rate) { return aul_channel_info{rate, rate % 7 + 1, rate, AUL_KIND_FILE}; };
    const aul_handle a = 5, b = 5 + ChannelInfoTable::kSlots, c = 5 + 2 * ChannelInfoTable::kSlots;
    ASSERT_TRUE(table.insert(a, info(1000)));
    ASSERT_TRUE(table.insert(b, info(2000)));
    ASSERT_TRUE(table.insert(c, info(3000)));
    table.erase(b);
    aul_channel_info got{};
    EXPECT_FALSE(table.find(b, &got));
    ASSERT_TRUE(table.find(c, &got)) << "found past a freed slot";
    EXPECT_EQ(got.rate, 3000u);
    ASSERT_TRUE(table.insert(5 + 3 * ChannelInfoTable::kSlots, info(4000))); // reuses the freed slot
    ASSERT_TRUE(table.find(a, &got));
    EXPECT_EQ(got.rate, 1000u);

    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (uint32_t i = 0; !stop.load(); ++i) {
            const aul_handle h = 100 + i % 500; // never a, b or c
            table.erase(h);
            table.insert(h, info(h));
        }
    });
    for (int i = 0; i < 200000; ++i) {
        ASSERT_TRUE(table.find(c, &got));
        ASSERT_EQ(got.rate, 3000u);
        ASSERT_EQ(got.chans, 3000u % 7 + 1);
    }
    stop.store(true);
    writer.join();
}

// A playing stream whose source gives nothing is an underrun, counted; one that has ended is not.
uint32_t stalledProc(aul_handle, void *, uint32_t, void *) { return 0; }

TEST_F(RealtimeRules, DryPlaybackBuffersAreCountedUnlessTheirChannelHasEnded) {
    aul_set_config(AUL_CONFIG_UPDATE_PERIOD_MS, 20);
    aul_set_config(AUL_CONFIG_BUFFER_MS, 1000);
    const std::string wav = dir_ + "/short.wav";
    ASSERT_TRUE(tf::writeWav(wav, tf::tone(44100, 2, 0.2, 440.0)));
    const aul_handle shortFile = aul_stream_open_file(wav.c_str(), 0);
    ASSERT_NE(shortFile, 0u);
    const uint64_t before = countersNow().playback_underruns;
    ASSERT_TRUE(aul_channel_play(shortFile, false));
    // Played out (0.2 s) and then some: the device has long found its buffer empty.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_EQ(countersNow().playback_underruns, before) << "the end of a file is no underrun";

    const aul_handle stalled = aul_stream_create(44100, 2, 0, stalledProc, nullptr);
    ASSERT_NE(stalled, 0u);
    ASSERT_TRUE(aul_channel_play(stalled, false));
    EXPECT_TRUE(waitFor([&] { return countersNow().playback_underruns > before; }));
    EXPECT_TRUE(aul_stream_free(stalled));
}

// Thread id and name of the layer's real-time threads (they name themselves as they start).
std::vector<std::pair<pid_t, std::string>> realtimeThreads() {
    std::vector<std::pair<pid_t, std::string>> threads;
    DIR *tasks = opendir("/proc/self/task");
    if (!tasks) return threads;
    while (dirent *e = readdir(tasks)) {
        if (e->d_name[0] == '.') continue;
        std::string name;
        std::getline(std::ifstream(std::string("/proc/self/task/") + e->d_name + "/comm"), name);
        if (name == "aul-update" || name == "aul-device") threads.emplace_back(std::stoi(e->d_name), name);
    }
    closedir(tasks);
    return threads;
}

// The update and device threads ask for real-time scheduling: they have it exactly when this process
// may have it, and run either way.
TEST_F(RealtimeRules, RealtimeThreadsAreScheduledRealtimeWhereTheSystemAllows) {
    bool allowed = false;
    std::thread probe([&] {
        sched_param p{};
        p.sched_priority = sched_get_priority_min(SCHED_FIFO);
        allowed = pthread_setschedparam(pthread_self(), SCHED_FIFO, &p) == 0;
    });
    probe.join();

    ASSERT_TRUE(waitFor([&] { return realtimeThreads().size() == 2; }));
    for (const auto &[tid, name] : realtimeThreads()) EXPECT_EQ(sched_getscheduler(tid) == SCHED_FIFO, allowed) << name;
}

// Who pulls the playing channels. On "no sound" with an update period the device reads at (5 ms here),
// the device runs each round straight after its read and the update thread sleeps without waking; with
// a period longer than the device's it hands the rounds back, and takes them again when it can.
std::atomic<int> g_roundsOnDevice{0};
std::atomic<int> g_roundsOnUpdate{0};
void threadNamingDsp(aul_fxh, aul_handle, void *, uint32_t, void *) {
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    if (std::string(name) == "aul-device") g_roundsOnDevice.fetch_add(1);
    if (std::string(name) == "aul-update") g_roundsOnUpdate.fetch_add(1);
}

char threadState(pid_t tid) {
    std::string stat;
    std::getline(std::ifstream("/proc/self/task/" + std::to_string(tid) + "/stat"), stat);
    const auto close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() ? stat[close + 2] : '?';
}

long voluntarySwitches(pid_t tid) {
    std::ifstream status("/proc/self/task/" + std::to_string(tid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(24));
    return -1;
}

TEST_F(RealtimeRules, OnNoSoundTheDeviceRunsTheRoundsAndTheUpdateThreadSleepsMeanwhile) {
    const aul_handle master = aul_mixer_create(44100, 2, AUL_MIXER_NONSTOP);
    ASSERT_NE(aul_dsp_set(master, threadNamingDsp, nullptr, 0), 0u);
    ASSERT_TRUE(aul_channel_play(master, false));
    ASSERT_TRUE(waitFor([] { return g_roundsOnDevice.load() > 10; }));
    // The update thread names itself once it first runs, which on a busy machine may come after the
    // device's first rounds.
    pid_t update = 0;
    ASSERT_TRUE(waitFor([&] {
        for (const auto &[tid, name] : realtimeThreads())
            if (name == "aul-update") update = tid;
        return update != 0;
    })) << "no update thread";
    // Woken at the hand-over, it may not have gone back to sleep yet on a busy machine.
    ASSERT_TRUE(waitFor([&] { return threadState(update) == 'S'; }));
    const long switches = voluntarySwitches(update);
    const int onDevice = g_roundsOnDevice.load(), onUpdate = g_roundsOnUpdate.load();
    ASSERT_TRUE(waitFor([&] { return g_roundsOnDevice.load() > onDevice + 100; }));
    EXPECT_EQ(voluntarySwitches(update), switches) << "the update thread woke";
    EXPECT_EQ(g_roundsOnUpdate.load(), onUpdate);

    aul_set_config(AUL_CONFIG_BUFFER_MS, 200);
    aul_set_config(AUL_CONFIG_UPDATE_PERIOD_MS, 50);
    EXPECT_TRUE(waitFor([&] { return g_roundsOnUpdate.load() > onUpdate + 10; })) << "handed back";
    aul_set_config(AUL_CONFIG_UPDATE_PERIOD_MS, 10);
    const int back = g_roundsOnDevice.load();
    EXPECT_TRUE(waitFor([&] { return g_roundsOnDevice.load() > back + 10; })) << "taken again";
    EXPECT_TRUE(aul_stream_free(master));
}

} // namespace
