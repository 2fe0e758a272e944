// The metronome heard: a project plays on the "no sound" output through the real engine, and a DSP on
// the click stream catches every restart of the click from its first frame, with the engine's position
// at that moment. One click per beat, each within the first tenth of its beat.
#include "ProjectTestBed.h"
#include "audio_fixtures.h"
#include "bus/Messages.h"
#include "bus/MsgSenderClass.h"
#include "project/Metronome_Class.h"
#include "project/PositionTimer.h"
#include "project/ProjectFile_Class.h"
#include "project/Tambrel_Class.h"

#include "tambrel/TambrelBinding.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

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

TEST(MetronomeClick, EveryBeatClicksWithinItsFirstTenth)
{
    ASSERT_TRUE(aul_init(-1, 44100, 0, nullptr)) << aul_get_last_error();
    tambrel::initdata();
    PositionTimer::instance().Reset();
    const std::string folder = testing_fixtures::makeTempDir("metronome-click");
    const std::string click = folder + "/click.wav";
    ASSERT_TRUE(testing_fixtures::writeWav(click, testing_fixtures::ramp(44100, 2, 2205, 7)));
    auto onsets = std::make_unique<ClickOnsets>();
    {
        ProjectTestBed bed;
        const auto project = bed.initializedProject();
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

        send(Msg_Player_Play, 0);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (project->Player()->GetTimePos() < 4.3 * kIntervalMs && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        send(Msg_Player_Stop, 0);
        aul_dsp_remove(stream, dsp);
    }
    tambrel::freedata();
    aul_free();
    testing_fixtures::removeTree(folder);

    // Beats 0 to 4, in order, each heard once within the first tenth of its interval.
    ASSERT_EQ(onsets->count.load(), 5);
    for (int beat = 0; beat < 5; ++beat) {
        const int32_t at = onsets->positionsMs[static_cast<size_t>(beat)].load();
        EXPECT_GE(at, beat * kIntervalMs) << "beat " << beat;
        EXPECT_LT(at, beat * kIntervalMs + kIntervalMs / 10) << "beat " << beat;
    }
}

} // namespace
