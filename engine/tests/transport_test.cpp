// The player thread and the transport on a stepped clock: the clock and seeks, which events are opened
// ahead and when, where a starting stream is sought, fades as volume slides, and metronome clicks.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <future>
#include <limits>
#include <mutex>
#include <thread>

#include "EngineTest.h"
#include "aul_timeline.h"

using tambrel::addEvent;
using tambrel::player_GetTimePos;

using TransportTest = EngineTest;

TEST_F(TransportTest, PlayStartsAtTheStoppedPositionAndTheClockRises) {
    tambrel::player_SetTimePos(12000);
    EXPECT_EQ(player_GetTimePos(), 12000);
    EXPECT_EQ(tambrel::player_IsPlaying(), 0);

    const uint32_t before = clock.tickCountMs();
    tambrel::player_Play();
    EXPECT_GE(clock.tickCountMs() - before, 100u) << "play seeks, and a seek waits at least 100 ms";
    EXPECT_EQ(tambrel::player_IsPlaying(), -1);
    EXPECT_EQ(player_GetTimePos(), 12000);
    clock.advanceMs(40);
    EXPECT_EQ(player_GetTimePos(), 12040);

    tambrel::player_Play(); // already playing: nothing
    EXPECT_EQ(player_GetTimePos(), 12040);
    tambrel::player_Pause();
    clock.advanceMs(500);
    EXPECT_EQ(player_GetTimePos(), 12040);
    tambrel::player_Pause(); // already stopped: nothing
    EXPECT_EQ(player_GetTimePos(), 12040);
    tambrel::player_Play();
    clock.advanceMs(10);
    EXPECT_EQ(player_GetTimePos(), 12050);
}

TEST_F(TransportTest, SeekWhilePlayingKeepsPlayingAtTheTarget) {
    addEvent(Channel, 1, 1.0, "/music/a.wav", 0, 0, 60000, 0, 0);
    tambrel::player_Play();
    ASSERT_TRUE(clock.runPass());
    const uint32_t oldStream = event(0).stream;
    ASSERT_NE(oldStream, 0u);

    const uint32_t before = clock.tickCountMs();
    tambrel::player_SetTimePos(30000);
    EXPECT_GE(clock.tickCountMs() - before, 100u);
    EXPECT_EQ(tambrel::player_IsPlaying(), -1);
    EXPECT_EQ(player_GetTimePos(), 30000);
    EXPECT_TRUE(audio.stream(oldStream).freed) << "a stream of the old position sounds on";

    // The event sounds at the target too: opened during the seek, started at its offset next pass.
    const uint32_t preload = event(0).preload;
    ASSERT_NE(preload, 0u);
    ASSERT_TRUE(clock.runPass());
    EXPECT_EQ(event(0).stream, preload);
    EXPECT_EQ(audio.stream(preload).positionBytes, audio.channelSecondsToBytes(preload, 30.0));
}

TEST_F(TransportTest, PreloadsWithinTheWindowOnePerPassInIndexOrder) {
    tambrel::player_Play();
    addEvent(Channel, 1, 1.0, "/music/a.wav", 4000, 0, 1000, 0, 0);
    addEvent(Channel, 2, 1.0, "/music/b.wav", 5000, 0, 1000, 0, 0);
    addEvent(Channel, 3, 1.0, "/music/c.wav", 4999, 0, 1000, 0, 0);
    addEvent(Channel, 4, 1.0, "/music/d.wav", 2000, 0, 1000, 0, 0);

    ASSERT_TRUE(clock.runPass());
    EXPECT_EQ(audio.openedPaths(), (std::vector<std::string>{"/music/a.wav"}));
    ASSERT_TRUE(clock.runPass());
    EXPECT_EQ(audio.openedPaths(), (std::vector<std::string>{"/music/a.wav", "/music/c.wav"}));
    ASSERT_TRUE(clock.runPasses(3));
    EXPECT_EQ(audio.openedPaths(), (std::vector<std::string>{"/music/a.wav", "/music/c.wav", "/music/d.wav"}))
        << "an event 5000 ms ahead was opened";

    clock.advanceMs(1);
    ASSERT_TRUE(clock.runPass());
    EXPECT_EQ(audio.openedPaths().back(), "/music/b.wav");
    EXPECT_NE(event(1).preload, 0u);
}

TEST_F(TransportTest, StartingStreamIsSoughtToWhereTheClockIsAfterOpening) {
    // Not preloaded (added while the event already sounds) and slow to open: 30 ms pass meanwhile.
    tambrel::player_SetTimePos(1000);
    tambrel::player_Play();
    addEvent(Channel, 1, 0.5, "/music/a.wav", 400, 250, 10000, 0, 0);
    audio.onOpen = [this] { clock.advanceMs(30); };
    ASSERT_TRUE(clock.runPass());

    const FakeAudioLibrary::Stream s = audio.stream(event(0).stream);
    ASSERT_TRUE(s.positionSet);
    // (1030 - 400 + 250) ms into the file.
    EXPECT_EQ(s.positionBytes, audio.channelSecondsToBytes(s.handle, 0.880));
    EXPECT_EQ(s.mixer, Mixer);
    EXPECT_NE(s.dsp, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(s.dspUser), 0u) << "the gain callback reads the event's entry";
}

// With a mixer clock, an event is handed to its mixer ahead of its time and waits there for its own
// frame: the mixer's last block (frames 100000 - 441 on) began 3 ms ago, so an event 100 ms ahead falls
// on frame 100000 - 441 + (100 + 3) ms x 44.1 of the mixer's timeline. Its fade begins with its first frame. A mixer
// that has already gone past the event's time gets it at once, sought by exactly the frames missed.
TEST_F(TransportTest, WithAMixerClockEventsJoinAtTheirOwnFrame) {
    audio.setMixerClock(aul_mixer_clock{100000, 441, 44100, 3000});
    addEvent(Channel, 1, 1.0, "/music/a.wav", 400, 250, 5000, 2000, 0);
    tambrel::player_Play(); // opens it ahead
    ASSERT_TRUE(clock.runPass());
    ASSERT_NE(event(0).preload, 0u);
    EXPECT_EQ(event(0).stream, 0u);
    clock.advanceMs(300);
    ASSERT_TRUE(clock.runPass());
    const FakeAudioLibrary::Stream s = audio.stream(event(0).stream);
    ASSERT_EQ(s.mixer, Mixer) << "not handed over 100 ms ahead";
    EXPECT_EQ(s.startFlags, AUL_MIXER_START_AT) << "a frame of the mixer's timeline, which no delay moves";
    EXPECT_EQ(s.startFrames, 100000u - 441u + 4542u);
    EXPECT_EQ(s.positionBytes, audio.channelSecondsToBytes(s.handle, 0.250));
    EXPECT_FLOAT_EQ(s.volume, 0.0f);
    EXPECT_EQ(s.slideMs, 2000u);
    EXPECT_TRUE(s.volumeSetBeforeAdd);

    // Past it by 88 frames (5 ms before the event by the engine's clock).
    addEvent(Channel, 2, 1.0, "/music/b.wav", 900, 250, 5000, 0, 0);
    ASSERT_TRUE(clock.runPass());
    clock.advanceMs(595);
    ASSERT_TRUE(clock.runPass());
    const FakeAudioLibrary::Stream late = audio.stream(event(1).stream);
    ASSERT_EQ(late.mixer, Mixer);
    EXPECT_EQ(late.startFrames, 0u);
    EXPECT_EQ(late.positionBytes, audio.channelSecondsToBytes(late.handle, (88 * 1000.0 / 44100 + 250) / 1000.0));
}

// Play and seeks start the events at the position during the seek's wait, each placed for the frame the
// position will fall on when the clock starts: its first tick after the wait, 100 ms after the wait
// began. Read then, the mixer's last block (frames 100000 - 441 on) began 3 ms ago, and the position
// stands 100 ms before where it starts: position P falls on frame 100000 - 441 + 103 ms x 44.1. An
// event at the position sounds from its file's first frame there, one the position is inside of from
// the frame the position names, one due 150 ms later on its own frame; one due 250 ms later is left to
// the passes, which place it the same way.
struct StartCase {
    const char *name;
    bool whilePlaying; // a seek while playing, else Play from a stopped position
    int32_t eventMs;   // the event's place; the position starts at 30000
    int64_t fileMs;    // where its file is sought to (its part starts at 250 ms of the file)
    uint64_t frame;    // the mixer frame it joins at; 0: not started during the seek
};

class StartTest : public EngineTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartTest, EventsAtThePositionSoundFromTheFrameItNames) {
    const StartCase &c = GetParam();
    audio.setMixerClock(aul_mixer_clock{100000, 441, 44100, 3000});
    if (c.whilePlaying) {
        tambrel::player_Play();
        ASSERT_TRUE(clock.runPass());
    } else {
        tambrel::player_SetTimePos(30000);
    }
    addEvent(Channel, 1, 1.0, "/music/a.wav", c.eventMs, 250, 5000, 0, 0);
    if (c.whilePlaying)
        tambrel::player_SetTimePos(30000);
    else
        tambrel::player_Play();
    EXPECT_EQ(player_GetTimePos(), 30000);
    EXPECT_EQ(tambrel::player_IsPlaying(), -1);

    const uint32_t stream = event(0).stream;
    if (c.frame == 0) {
        EXPECT_EQ(stream, 0u);
        EXPECT_NE(event(0).preload, 0u);
        return;
    }
    ASSERT_NE(stream, 0u) << "not handed to its mixer before the clock started";
    const FakeAudioLibrary::Stream s = audio.stream(stream);
    EXPECT_EQ(s.mixer, Mixer);
    EXPECT_EQ(s.startFlags, AUL_MIXER_START_AT);
    EXPECT_EQ(s.startFrames, c.frame);
    EXPECT_EQ(s.positionBytes, audio.channelSecondsToBytes(stream, static_cast<double>(c.fileMs) / 1000.0));
    ASSERT_TRUE(clock.runPass());
    EXPECT_EQ(event(0).stream, stream) << "the first pass started it over";
}

INSTANTIATE_TEST_SUITE_P(
    Starts, StartTest,
    ::testing::Values(StartCase{"PlayOnAnEventsStart", false, 30000, 250, 100000 - 441 + 4542},
                      StartCase{"PlayInsideAnEvent", false, 29000, 1250, 100000 - 441 + 4542},
                      StartCase{"PlayWithAnEventDueSoon", false, 30150, 250, 100000 - 441 + 11157},
                      StartCase{"PlayWithAnEventDueLater", false, 30250, 0, 0},
                      StartCase{"SeekOntoAnEventsStartWhilePlaying", true, 30000, 250, 100000 - 441 + 4542},
                      StartCase{"SeekInsideAnEventWhilePlaying", true, 29000, 1250, 100000 - 441 + 4542}),
    [](const ::testing::TestParamInfo<StartCase> &info) { return std::string(info.param.name); });

// A seek while stopped starts nothing: the events at the position wait for Play.
TEST_F(TransportTest, ASeekWhileStoppedOnlyOpensTheEventsAtThePosition) {
    audio.setMixerClock(aul_mixer_clock{100000, 441, 44100, 3000});
    addEvent(Channel, 1, 1.0, "/music/a.wav", 30000, 0, 5000, 0, 0);
    tambrel::player_SetTimePos(30000);
    EXPECT_EQ(event(0).stream, 0u);
    EXPECT_NE(event(0).preload, 0u);
    EXPECT_EQ(tambrel::player_IsPlaying(), 0);
}

// An event's stream stays with its mixer until the mixer has mixed up to the event's end, however far
// the position has gone: this mixer's last block (10 ms) began 80 ms ago, so its output stands 70 ms
// behind the position, and an event ending at 500 ms is all mixed only once the position reaches 570.
// Freed at 500, its last 70 ms would never sound, and a shorter event not at all.
TEST_F(TransportTest, AnEventIsFreedOnlyOnceItsMixerHasMixedItsEnd) {
    audio.setMixerClock(aul_mixer_clock{100000, 441, 44100, 80000});
    addEvent(Channel, 1, 1.0, "/music/a.wav", 400, 0, 100, 0, 0);
    tambrel::player_Play();
    ASSERT_TRUE(clock.runPass());
    clock.advanceMs(420);
    ASSERT_TRUE(clock.runPass());
    const uint32_t stream = event(0).stream;
    ASSERT_NE(stream, 0u);

    clock.advanceMs(100); // 520: past the end by the position
    ASSERT_TRUE(clock.runPass());
    EXPECT_EQ(event(0).stream, stream) << "freed before its mixer mixed its end";
    EXPECT_FALSE(audio.stream(stream).freed);
    clock.advanceMs(51); // 571
    ASSERT_TRUE(clock.runPass());
    EXPECT_EQ(event(0).stream, 0u);
    EXPECT_TRUE(audio.stream(stream).freed);
}

// Opening a file (a whole prescan) happens with the engine's lock released: a pause from the window
// goes through while the player thread is still inside the open, and the stream that open brings back
// afterwards is not kept for a transport that has moved on.
TEST_F(TransportTest, APauseDuringAFileOpenIsNotHeldUpAndTheLateStreamIsDropped) {
    tambrel::player_Play();
    addEvent(Channel, 1, 1.0, "/music/a.wav", 0, 0, 5000, 0, 0); // due at once, not preloaded
    std::mutex m;
    std::condition_variable cv;
    bool opening = false;
    bool release = false;
    audio.onOpen = [&] {
        std::unique_lock lock(m);
        opening = true;
        cv.notify_all();
        cv.wait_for(lock, std::chrono::seconds(60), [&] { return release; });
    };
    std::thread pass([&] { EXPECT_TRUE(clock.runPass()); });
    bool opened = false;
    {
        std::unique_lock lock(m);
        opened = cv.wait_for(lock, std::chrono::seconds(60), [&] { return opening; });
    }
    auto pause = std::async(std::launch::async, [] { tambrel::player_Pause(); });
    const bool pausedDuringOpen = opened && pause.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    {
        std::lock_guard lock(m);
        release = true;
    }
    cv.notify_all();
    pass.join();
    pause.wait();
    audio.onOpen = nullptr;

    ASSERT_TRUE(opened) << "the player thread never opened the event's file";
    EXPECT_TRUE(pausedDuringOpen) << "the pause waited for the file open";
    EXPECT_EQ(event(0).stream, 0u);
    EXPECT_EQ(event(0).preload, 0u);
    EXPECT_EQ(audio.liveStreams(), 0) << "the stream opened before the pause was kept";
}

TEST_F(TransportTest, EndedEventsAreFreedAndEventsWithoutAChannelStaySilent) {
    addEvent(Channel, 1, 1.0, "/music/a.wav", 0, 0, 500, 0, 0);
    addEvent(Channel + 1, 2, 1.0, "/music/nochannel.wav", 0, 0, 500, 0, 0);
    tambrel::player_Play();
    ASSERT_TRUE(clock.runPass());
    const uint32_t playing = event(0).stream;
    ASSERT_NE(playing, 0u);
    EXPECT_EQ(event(1).stream, 0u);

    clock.advanceMs(500);
    ASSERT_TRUE(clock.runPass());
    EXPECT_TRUE(audio.stream(playing).freed);
    EXPECT_EQ(event(0).stream, 0u);
}

TEST_F(TransportTest, PauseFreesEveryStream) {
    addEvent(Channel, 1, 1.0, "/music/a.wav", 0, 0, 5000, 0, 0);
    addEvent(Channel, 2, 1.0, "/music/b.wav", 3000, 0, 5000, 0, 0);
    tambrel::player_Play();
    ASSERT_TRUE(clock.runPass());
    ASSERT_EQ(audio.liveStreams(), 2);
    tambrel::player_Pause();
    EXPECT_EQ(audio.liveStreams(), 0);
    ASSERT_TRUE(clock.runPasses(2));
    EXPECT_EQ(audio.liveStreams(), 0) << "a stopped pass opened something";
}

TEST_F(TransportTest, FailedMixerAddBeepsAndKeepsItsErrorCode) {
    static std::atomic<int> beeps{0};
    beeps = 0;
    tambrel::setBeepHook([](uint32_t type) { beeps += type == 0 ? 1 : 100; });
    audio.failMixer(Mixer, AUL_ERROR_NOTAVAIL);
    addEvent(Channel, 1, 1.0, "/music/a.wav", 0, 0, 5000, 0, 0);
    tambrel::player_Play();
    ASSERT_TRUE(clock.runPasses(3));
    EXPECT_EQ(beeps.load(), 1) << "one beep per start of the event";
    EXPECT_EQ(tambrel::player_GetDebugCounter(), AUL_ERROR_NOTAVAIL);

    audio.failMixer(Mixer, AUL_ERROR_HANDLE); // the host freed the mixer
    addEvent(Channel, 2, 1.0, "/music/b.wav", 0, 0, 5000, 0, 0);
    ASSERT_TRUE(clock.runPass());
    EXPECT_EQ(beeps.load(), 2);
    EXPECT_EQ(tambrel::player_GetDebugCounter(), AUL_ERROR_HANDLE);
    tambrel::setBeepHook(nullptr);
}

// Fades are volume slides, set when the stream starts and before it joins the mixer.
struct FadeCase {
    const char *name;
    int32_t fadeInEndMs;
    int32_t fadeOutStartMs;
    int32_t playFromMs; // event at 0, 5000 ms long
    bool slides;
    float startVolume;
    float target;
    uint32_t slideMs;
};

class FadeTest : public EngineTest, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(FadeTest, StartsTheRightSlide) {
    const FadeCase &c = GetParam();
    addEvent(Channel, 1, 1.0, "/music/a.wav", 0, 0, 5000, c.fadeInEndMs, c.fadeOutStartMs);
    tambrel::player_SetTimePos(c.playFromMs);
    tambrel::player_Play();
    ASSERT_TRUE(clock.runPass());
    const FakeAudioLibrary::Stream s = audio.stream(event(0).stream);
    ASSERT_EQ(s.mixer, Mixer);
    EXPECT_EQ(s.sliding, c.slides);
    if (!c.slides) {
        EXPECT_EQ(s.volumeSets, 0);
        return;
    }
    EXPECT_FLOAT_EQ(s.volume, c.startVolume);
    EXPECT_TRUE(s.volumeSetBeforeAdd) << "one block would sound at full volume";
    EXPECT_FLOAT_EQ(s.slideTarget, c.target);
    EXPECT_EQ(s.slideMs, c.slideMs);

    // A running slide is left alone by later passes.
    clock.advanceMs(20);
    ASSERT_TRUE(clock.runPass());
    EXPECT_EQ(audio.stream(s.handle).volumeSets, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Fades, FadeTest,
    ::testing::Values(FadeCase{"FadeInFromTheStart", 2000, 0, 0, true, 0.0f, 1.0f, 2000},
                      FadeCase{"FadeInHalfWay", 2000, 0, 1000, true, 0.5f, 1.0f, 1000},
                      FadeCase{"FadeOutOverTheLastTwoSeconds", 0, 3000, 3000, true, 1.0f, 0.0f, 2000},
                      FadeCase{"FadeOutJoinedLate", 0, 3000, 4000, true, 0.5f, 0.0f, 1000},
                      FadeCase{"FadeInEndingWithin10Ms", 10, 0, 0, false, 1.0f, 0.0f, 0},
                      FadeCase{"FadeInAlmostOver", 2000, 0, 1990, false, 1.0f, 0.0f, 0},
                      FadeCase{"NoFadesMarkedAsNone", INT_MIN, INT_MIN, 0, false, 1.0f, 0.0f, 0},
                      FadeCase{"NoFadesZero", 0, 0, 2500, false, 1.0f, 0.0f, 0}),
    [](const ::testing::TestParamInfo<FadeCase> &info) { return std::string(info.param.name); });

TEST_F(TransportTest, FadeOutFollowsTheFadeInOnceItsSlideIsDone) {
    addEvent(Channel, 1, 1.0, "/music/a.wav", 0, 0, 5000, 1000, 3000);
    tambrel::player_Play();
    ASSERT_TRUE(clock.runPass());
    const uint32_t stream = event(0).stream;
    clock.advanceMs(3000);
    ASSERT_TRUE(clock.runPass());
    EXPECT_FLOAT_EQ(audio.stream(stream).slideTarget, 1.0f) << "the fade-out replaced a running slide";
    audio.finishSlides();
    ASSERT_TRUE(clock.runPass());
    EXPECT_FLOAT_EQ(audio.stream(stream).volume, 1.0f);
    EXPECT_FLOAT_EQ(audio.stream(stream).slideTarget, 0.0f);
    EXPECT_EQ(audio.stream(stream).slideMs, 2000u);
}

// The mixer may pull a stream ahead of the player's clock and finish a slide early: the fade is not
// started over (that would dip the volume back down, or bring a faded-out event back up).
TEST_F(TransportTest, FadeFinishedAheadOfTheClockIsNotStartedAgain) {
    addEvent(Channel, 1, 1.0, "/music/a.wav", 0, 0, 5000, 2000, 3000);
    tambrel::player_Play();
    ASSERT_TRUE(clock.runPass());
    const uint32_t stream = event(0).stream;
    EXPECT_EQ(audio.stream(stream).volumeSets, 1);

    audio.finishSlides();
    clock.advanceMs(1500);
    ASSERT_TRUE(clock.runPass());
    EXPECT_EQ(audio.stream(stream).volumeSets, 1);
    EXPECT_FLOAT_EQ(audio.stream(stream).volume, 1.0f);

    clock.advanceMs(2000);
    ASSERT_TRUE(clock.runPass());
    EXPECT_EQ(audio.stream(stream).volumeSets, 2) << "the fade-out did not start";
    audio.finishSlides();
    clock.advanceMs(500);
    ASSERT_TRUE(clock.runPass());
    EXPECT_EQ(audio.stream(stream).volumeSets, 2);
    EXPECT_FLOAT_EQ(audio.stream(stream).volume, 0.0f);
}

// Clicks at every beat, but only from a pass within the first tenth of the beat.
TEST_F(TransportTest, MetronomeClicksOnTimeAndSkipsLateBeats) {
    constexpr uint32_t click = 77;
    tambrel::player_SetMetronome(1, 750.0, click);
    tambrel::player_Play();
    const std::pair<uint32_t, size_t> steps[] = {
        {0, 1},   // 0 ms: beat 0
        {5, 1},   // 5 ms: same beat
        {745, 2}, // 750 ms: beat 1
        {750, 3}, // 1500 ms: beat 2
        {825, 3}, // 2325 ms: beat 3 seen 75 ms late, no click
        {10, 3},  // still beat 3
        {665, 4}, // 3000 ms: beat 4
    };
    for (const auto &[advanceMs, clicks] : steps) {
        clock.advanceMs(advanceMs);
        ASSERT_TRUE(clock.runPass());
        EXPECT_EQ(audio.clicks().size(), clicks) << "at " << player_GetTimePos() << " ms";
    }
    EXPECT_EQ(audio.clicks().front(), click);
    tambrel::player_SetMetronome(0, 750.0, 0);
}

TEST_F(TransportTest, MetronomeWithoutAUsableIntervalNeverClicks) {
    for (const double intervalMs : {0.0, -750.0, std::numeric_limits<double>::quiet_NaN()}) {
        tambrel::player_SetMetronome(1, intervalMs, 77);
        tambrel::player_Pause();
        tambrel::player_SetTimePos(0);
        tambrel::player_Play();
        ASSERT_TRUE(clock.runPass());
        clock.advanceMs(750);
        ASSERT_TRUE(clock.runPass());
    }
    tambrel::player_SetMetronome(0, 750.0, 0);
    EXPECT_TRUE(audio.clicks().empty());
}
