// Initialisation, devices, configuration and handles of the audio layer, through its C API.
#include <gtest/gtest.h>

#include <dirent.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>

#include "aul.h"

namespace {

uint32_t silenceProc(aul_handle, void *buffer, uint32_t length, void *) {
    std::memset(buffer, 0, length);
    return length;
}

TEST(AudioSystem, CallsBeforeInitFailWithInit) {
    ASSERT_FALSE(aul_get_device() >= 0);
    EXPECT_EQ(aul_get_last_error(), AUL_ERROR_INIT);
    EXPECT_EQ(aul_mixer_create(44100, 2, AUL_STREAM_DECODE), 0u);
    EXPECT_EQ(aul_get_last_error(), AUL_ERROR_INIT);
    EXPECT_EQ(aul_stream_create(44100, 2, AUL_STREAM_DECODE, silenceProc, nullptr), 0u);
    EXPECT_EQ(aul_get_last_error(), AUL_ERROR_INIT);
    EXPECT_FALSE(aul_channel_play(1, true));
    EXPECT_EQ(aul_get_last_error(), AUL_ERROR_INIT);
    EXPECT_FALSE(aul_set_config(AUL_CONFIG_BUFFER_MS, 100));
    EXPECT_EQ(aul_get_last_error(), AUL_ERROR_INIT);
    EXPECT_FALSE(aul_free());
    EXPECT_EQ(aul_get_last_error(), AUL_ERROR_INIT);
    // What works without init: the version and the device list.
    aul_device_info info{};
    EXPECT_TRUE(aul_get_output_device_info(0, &info));
    EXPECT_STREQ(info.name, "No sound");
    EXPECT_EQ(info.flags & AUL_DEVICE_ENABLED, AUL_DEVICE_ENABLED);
}

TEST(AudioSystem, InitErrorsLeaveTheLayerReadyForARetry) {
    // The start-up retries a missing device with the default, then with flags 0.
    EXPECT_FALSE(aul_init(99, 44100, AUL_INIT_LATENCY, nullptr));
    EXPECT_EQ(aul_get_last_error(), AUL_ERROR_DEVICE);
    EXPECT_FALSE(aul_init(-5, 44100, 0, nullptr));
    EXPECT_EQ(aul_get_last_error(), AUL_ERROR_DEVICE);
    EXPECT_FALSE(aul_init(-1, 0, 0, nullptr));
    EXPECT_EQ(aul_get_last_error(), AUL_ERROR_FORMAT);

    ASSERT_TRUE(aul_init(-1, 44100, AUL_INIT_LATENCY, nullptr));
    EXPECT_EQ(aul_get_last_error(), AUL_OK);
    EXPECT_FALSE(aul_init(-1, 44100, 0, nullptr));
    EXPECT_EQ(aul_get_last_error(), AUL_ERROR_ALREADY);

    // AUL_OUTPUT=none: the default is "no sound", device 0.
    EXPECT_EQ(aul_get_device(), 0);
    aul_output_info out{};
    ASSERT_TRUE(aul_get_output_info(&out));
    EXPECT_EQ(out.min_buffer_ms, 20u);
    EXPECT_EQ(out.rate, 44100u);
    EXPECT_EQ(out.device, 0);
    aul_device_info info{};
    ASSERT_TRUE(aul_get_output_device_info(0, &info));
    EXPECT_EQ(info.flags & AUL_DEVICE_INIT, AUL_DEVICE_INIT);
    EXPECT_FALSE(aul_get_output_device_info(1, &info));
    EXPECT_EQ(aul_get_last_error(), AUL_ERROR_DEVICE);

    ASSERT_TRUE(aul_free());
    ASSERT_TRUE(aul_init(0, 44100, 0, nullptr));
    ASSERT_TRUE(aul_free());
}

TEST(AudioSystem, ConfigClampsAndKeepsWhatTheHostRestores) {
    ASSERT_TRUE(aul_init(-1, 44100, 0, nullptr));
    struct Case {
        uint32_t option, value, expected;
    };
    const Case cases[] = {
        {AUL_CONFIG_BUFFER_MS, 6, 6},
        {AUL_CONFIG_UPDATE_PERIOD_MS, 5, 5},
        {AUL_CONFIG_UPDATE_PERIOD_MS, 500, 100},
        {AUL_CONFIG_UPDATE_PERIOD_MS, 1, 5},
        {AUL_CONFIG_BUFFER_MS, 9000, 5000},
        // The export raises to 200/50, then restores the saved pair buffer first: the buffer must come
        // back as it was even though the period is still 50 at that moment.
        {AUL_CONFIG_UPDATE_PERIOD_MS, 50, 50},
        {AUL_CONFIG_BUFFER_MS, 20, 20},
        {AUL_CONFIG_UPDATE_PERIOD_MS, 10, 10},
        {AUL_CONFIG_VOLUME_CURVE, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "option " << c.option << " value " << c.value);
        EXPECT_TRUE(aul_set_config(c.option, c.value));
        EXPECT_EQ(aul_get_config(c.option), c.expected);
    }
    EXPECT_FALSE(aul_set_config(99, 1));
    EXPECT_EQ(aul_get_last_error(), AUL_ERROR_ILLPARAM);
    EXPECT_EQ(aul_get_config(99), 0xFFFFFFFFu);
    ASSERT_TRUE(aul_free());
}

TEST(AudioSystem, HandlesAreNeverReused) {
    ASSERT_TRUE(aul_init(-1, 44100, 0, nullptr));
    std::unordered_set<uint32_t> seen;
    aul_handle previous = 0;
    for (int i = 0; i < 100000; ++i) {
        const aul_handle h = aul_stream_create(44100, 2, AUL_STREAM_DECODE, silenceProc, nullptr);
        ASSERT_NE(h, 0u);
        ASSERT_TRUE(seen.insert(h).second) << "handle " << h << " came back";
        if (i % 1000 == 0) {
            const aul_fxh dsp = aul_dsp_set(h, [](aul_fxh, aul_handle, void *, uint32_t, void *) {}, nullptr, 0);
            ASSERT_TRUE(seen.insert(dsp).second);
        }
        ASSERT_TRUE(aul_stream_free(h));
        if (previous) {
            // A stale handle stays stale.
            EXPECT_FALSE(aul_stream_free(previous));
            EXPECT_EQ(aul_get_last_error(), AUL_ERROR_HANDLE);
        }
        previous = h;
    }
    ASSERT_TRUE(aul_free());
    // Not reused across a free/init cycle either.
    ASSERT_TRUE(aul_init(-1, 44100, 0, nullptr));
    const aul_handle h = aul_mixer_create(44100, 2, AUL_STREAM_DECODE);
    EXPECT_EQ(seen.count(h), 0u);
    ASSERT_TRUE(aul_free());
}

TEST(AudioSystem, FreeReleasesEveryHandle) {
    ASSERT_TRUE(aul_init(-1, 44100, 0, nullptr));
    const aul_handle playing = aul_mixer_create(44100, 2, AUL_MIXER_NONSTOP);
    const aul_handle decode = aul_mixer_create(44100, 2, AUL_STREAM_DECODE | AUL_MIXER_NONSTOP);
    const aul_handle stream = aul_stream_create(44100, 2, AUL_STREAM_DECODE, silenceProc, nullptr);
    ASSERT_TRUE(aul_mixer_add(decode, stream, 0));
    ASSERT_TRUE(aul_mixer_add(playing, decode, 0));
    ASSERT_TRUE(aul_channel_play(playing, false));
    ASSERT_TRUE(aul_free());
    ASSERT_TRUE(aul_init(-1, 44100, 0, nullptr));
    for (aul_handle h : {playing, decode, stream}) {
        EXPECT_FALSE(aul_stream_free(h));
        EXPECT_EQ(aul_get_last_error(), AUL_ERROR_HANDLE);
    }
    ASSERT_TRUE(aul_free());
}

// A process that ends with the layer still initialised (a program that returns from main, a test
// program without aul_free): the device thread, which runs the update rounds, may be in a round while
// the statics go. The DSP below holds it there once the process is ending, until the update thread has
// ended or a second has passed, and then reads its channel's format as the engine's DSPs do.
namespace exiting {

std::mutex g_mutex;
std::condition_variable g_changed;
bool g_ending = false;
bool g_parked = false;

bool updateThreadRunning() {
    DIR *tasks = opendir("/proc/self/task");
    if (!tasks) return false;
    bool found = false;
    while (const dirent *task = readdir(tasks)) {
        if (task->d_name[0] == '.') continue;
        char comm[64] = {};
        const std::string path = std::string("/proc/self/task/") + task->d_name + "/comm";
        if (FILE *f = std::fopen(path.c_str(), "r")) {
            found = std::fgets(comm, sizeof comm, f) && std::strncmp(comm, "aul-update", 10) == 0;
            std::fclose(f);
        }
        if (found) break;
    }
    closedir(tasks);
    return found;
}

void parkWhileEnding(aul_fxh, aul_handle channel, void *, uint32_t, void *) {
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    {
        std::lock_guard lk(g_mutex);
        if (!g_ending || g_parked || std::strcmp(name, "aul-device") != 0) return;
        g_parked = true;
    }
    g_changed.notify_all();
    // Whichever comes first: the update thread gone (and its object with it), or a second, when the
    // process ends in the right order and waits for this thread before stopping it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (updateThreadRunning() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    aul_channel_info info{};
    aul_channel_get_info(channel, &info);
}

void waitUntilParked() {
    std::unique_lock lk(g_mutex);
    g_ending = true;
    g_changed.wait_for(lk, std::chrono::seconds(10), [] { return g_parked; });
}

[[noreturn]] void endWithTheLayerRunning() {
    if (!aul_init(0, 44100, 0, nullptr)) std::_Exit(2);
    // An update period the "no sound" device follows, so that it runs the rounds itself.
    aul_set_config(AUL_CONFIG_UPDATE_PERIOD_MS, 10);
    const aul_handle stream = aul_stream_create(44100, 2, 0, silenceProc, nullptr);
    if (stream == 0 || aul_dsp_set(stream, parkWhileEnding, nullptr, 0) == 0 || !aul_channel_play(stream, false))
        std::_Exit(3);
    // Registered after the layer's statics, so it runs before they are destroyed.
    std::atexit(waitUntilParked);
    std::exit(0);
}

} // namespace exiting

TEST(AudioSystemDeathTest, AProcessEndingWithTheLayerInitialisedEndsCleanly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(exiting::endWithTheLayerRunning(), ::testing::ExitedWithCode(0), "");
}

} // namespace
