// The metronome heard: a project plays on the "no sound" output through the real engine, and a DSP on
// the click stream catches every restart of the click from its first frame, with the engine's position
// at that moment. One click per beat, on the player's first pass in the beat.
//
// The player runs on a stepped clock, one 5 ms pass at a time, so the position a click is caught at is
// the pass's own, however busy the machine is: the restart refills the click's playback buffer, and so
// runs the DSP, on the player thread before it returns.
#include "ProjectTestBed.h"
#include "audio_fixtures.h"
#include "bus/Messages.h"
#include "bus/MsgSenderClass.h"
#include "project/Metronome_Class.h"
#include "project/PositionTimer.h"
#include "project/ProjectFile_Class.h"
#include "project/Tambrel_Class.h"

#include "tambrel/EngineSeams.h"
#include "tambrel/TambrelBinding.h"
#include "tambrel/testing/SteppedPlayerClock.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <memory>
#include <string>

using testing_core::ProjectTestBed;

namespace {

constexpr double kIntervalMs = 500; // 120 BPM

// The click file is a ramp, so a buffer that starts with its first two frames is the click starting.
struct ClickOnsets {
    std::array<std::atomic<int32_t>, 64> positionsMs{};
    std::atomic<int> count{0};

    // Whichever thread pulls the click: the engine's player thread when it restarts it (the layer
    // refills the playback buffer before the restart returns), else the layer's update thread.
    static void record(aul_fxh, aul_handle, void *buffer, uint32_t lengthBytes, void *user)
    {
        auto *self = static_cast<ClickOnsets *>(user);
        const auto *s = static_cast<const int16_t *>(buffer);
        if (lengthBytes < 8 || s[0] != 0 || s[1] != 1 || s[2] != 7 || s[3] != 8)
            return;
        const int n = self->count.load(std::memory_order_relaxed);
        if (n >= static_cast<int>(self->positionsMs.size()))
            return;
        self->positionsMs[static_cast<size_t>(n)].store(tambrel::player_GetTimePos(), std::memory_order_relaxed);
        self->count.store(n + 1, std::memory_order_release);
    }
};

class MetronomeClick : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(aul_init(-1, 44100, 0, nullptr)) << aul_get_last_error();
        layerStarted = true;
        tambrel::testingSeams()->setPlayerClock(&clock);
        tambrel::initdata();
        engineStarted = true;
        ASSERT_TRUE(clock.waitUntilParked());
        PositionTimer::instance().Reset();
        folder = testing_fixtures::makeTempDir("metronome-click");
    }
    void TearDown() override
    {
        bed.reset();
        if (engineStarted) {
            // The player thread must not stay parked while freedata waits for it to end.
            clock.runFree();
            tambrel::freedata();
            tambrel::testingSeams()->setPlayerClock(nullptr);
        }
        if (layerStarted)
            aul_free();
        PositionTimer::instance().Reset();
        if (!folder.empty())
            testing_fixtures::removeTree(folder);
    }

    tambrel::SteppedPlayerClock clock;
    std::unique_ptr<ProjectTestBed> bed = std::make_unique<ProjectTestBed>();
    std::string folder;
    bool layerStarted = false;
    bool engineStarted = false;
};

TEST_F(MetronomeClick, EveryBeatClicksOnItsFirstPass)
{
    const std::string click = folder + "/click.wav";
    ASSERT_TRUE(testing_fixtures::writeWav(click, testing_fixtures::ramp(44100, 2, 2205, 7)));
    auto onsets = std::make_unique<ClickOnsets>();
    const auto project = bed->initializedProject();
    const auto bus = project->MsgSender();
    const auto send = [&](int32_t msg, double value, const QString &text = QString()) {
        MsgParametersClass record;
        record.newValue = value;
        record.newValueString = text;
        bus->SendMsg(Msg_AnonymousSender, msg, record);
    };
    send(Msg_Metronome_File, 0, QString::fromStdString(click));
    send(Msg_Metronome_Enable, -1);
    send(Msg_Metronome_UseOnPlayback, -1);
    send(Msg_Metronome_Interval, kIntervalMs);
    const aul_handle stream = project->Metronome()->Metronome_StreamHandle();
    ASSERT_NE(stream, 0u);
    const aul_fxh dsp = aul_dsp_set(stream, ClickOnsets::record, onsets.get(), 0);
    ASSERT_NE(dsp, 0u);

    // Playing starts at 0 once the seek's wait has passed on the stepped clock; then one pass every 5 ms.
    send(Msg_Player_Play, 0);
    ASSERT_EQ(project->Player()->GetTimePos(), 0);
    while (project->Player()->GetTimePos() < 4.3 * kIntervalMs) {
        ASSERT_TRUE(clock.runPass()) << "the player thread ended";
        clock.advanceMs(5);
    }
    send(Msg_Player_Stop, 0);
    aul_dsp_remove(stream, dsp);

    // Beats 0 to 4, in order, each heard once, from the pass that starts it: passes fall on every 5 ms
    // from 0, so on every beat's first millisecond.
    ASSERT_EQ(onsets->count.load(), 5);
    for (int beat = 0; beat < 5; ++beat)
        EXPECT_EQ(onsets->positionsMs[static_cast<size_t>(beat)].load(), beat * kIntervalMs) << "beat " << beat;
}

} // namespace
