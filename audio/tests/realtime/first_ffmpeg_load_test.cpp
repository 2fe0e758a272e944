// The real-time rules across the first use of FFmpeg, which the layer loads when something first needs
// it, possibly while its threads play: the libraries loaded then may bring thread-local storage of
// their own, and a thread that touches a thread-local afterwards must not allocate for it. This program
// links the layer as its users do (the shared library, without FFmpeg), so that FFmpeg really is loaded
// for the first time here, and counts every allocator and file call the layer's real-time threads make
// (known by the names they give themselves).
#include <gtest/gtest.h>

#include <link.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "aul.h"

#include "../support/realtime_calls.h"

bool realtimeCallsCounted() {
    char name[16] = {};
    // For the calling thread this is a prctl: no allocation, no file call.
    if (pthread_getname_np(pthread_self(), name, sizeof name) != 0) return false;
    return std::strcmp(name, "aul-update") == 0 || std::strcmp(name, "aul-device") == 0;
}

namespace {

bool ffmpegLoaded() {
    int found = 0;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "libavformat.so")) ++*static_cast<int *>(data);
            return 0;
        },
        &found);
    return found != 0;
}

// Counts the blocks it sees on each of the layer's real-time threads; asks for its channel's format
// there, as the engine's event gain does (which sets the thread's last error).
std::atomic<uint64_t> g_onDevice{0};
std::atomic<uint64_t> g_onUpdate{0};
void countingDsp(aul_fxh, aul_handle channel, void *, uint32_t, void *) {
    aul_channel_info info{};
    aul_channel_get_info(channel, &info);
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    if (std::strcmp(name, "aul-device") == 0) g_onDevice.fetch_add(1);
    if (std::strcmp(name, "aul-update") == 0) g_onUpdate.fetch_add(1);
}

template <class Pred>
bool waitFor(Pred done) {
    for (int i = 0; i < 12000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return done();
}

// Both threads pull the graph after FFmpeg came in: the device while it runs the rounds (an update
// period it reads at), the update thread once the period is longer than the device's.
TEST(FirstFfmpegLoad, CostsTheRealtimeThreadsNoAllocationOrFileCall) {
    ASSERT_FALSE(ffmpegLoaded()) << "FFmpeg was loaded before the test: it cannot see a first load";
    ASSERT_TRUE(aul_init(0, 44100, 0, nullptr)) << aul_get_last_error();
    aul_set_config(AUL_CONFIG_BUFFER_MS, 60);
    aul_set_config(AUL_CONFIG_UPDATE_PERIOD_MS, 10);
    const aul_handle master = aul_mixer_create(44100, 2, AUL_MIXER_NONSTOP);
    const aul_handle decode = aul_mixer_create(44100, 2, AUL_STREAM_DECODE | AUL_MIXER_NONSTOP);
    ASSERT_TRUE(aul_mixer_add(master, decode, 0));
    ASSERT_NE(aul_dsp_set(decode, countingDsp, nullptr, 0), 0u);
    ASSERT_TRUE(aul_channel_play(master, false));
    ASSERT_TRUE(waitFor([] { return g_onDevice.load() > 10; }));

    const RealtimeCallsSince since;
    // Anything that decodes or encodes through FFmpeg loads it: the encoder's rate table does.
    EXPECT_NE(aul_wma_get_rates(44100, 2, 0), nullptr);
    EXPECT_EQ(aul_stream_open_file_alt("/nonexistent/first-load.wma", AUL_STREAM_DECODE), 0u);
    ASSERT_TRUE(ffmpegLoaded());

    const uint64_t onDevice = g_onDevice.load();
    EXPECT_TRUE(waitFor([&] { return g_onDevice.load() > onDevice + 20; }));
    aul_set_config(AUL_CONFIG_BUFFER_MS, 200);
    aul_set_config(AUL_CONFIG_UPDATE_PERIOD_MS, 50);
    const uint64_t onUpdate = g_onUpdate.load();
    EXPECT_TRUE(waitFor([&] { return g_onUpdate.load() > onUpdate + 10; }));

    EXPECT_EQ(since.allocatorCalls(), 0u) << "allocator calls on a real-time thread";
    EXPECT_EQ(since.fileCalls(), 0u) << "file calls on a real-time thread";
    EXPECT_TRUE(aul_stream_free(master));
    EXPECT_TRUE(aul_stream_free(decode));
    aul_free();
}

} // namespace
