// The main road: a project file made here (two channels, three events from generated files, one with a
// gain and fades, a mark) is opened and played from 0 on the "no sound" output through the real engine,
// with the program's position timer, while a DSP on the master decode mixer keeps what would be heard.
// The reported positions rise every 50 ms, each event sounds at its time with its gain and fades, and
// playing stops at the project's end and rests there.
//
// Time is the test's own: the player runs on a stepped clock, one 5 ms pass at a time; the "no sound"
// output is held and reads what each stretch of that clock makes due (a seek's wait included) as the
// stretch begins, with the layer's mixers on the same clock; the timer ticks every 50 ms of it. Every
// position below is then exact however busy the machine is.
#include "BusProbe.h"
#include "ProjectTestBed.h"
#include "QtPrinters.h"
#include "app/Settings.h"
#include "audio_fixtures.h"
#include "master_tape.h"
#include "bus/Messages.h"
#include "bus/MsgSenderClass.h"
#include "model/ChannelDataClass.h"
#include "model/Channel_Class.h"
#include "model/MasterVolume_Class.h"
#include "project/MarkList_Class.h"
#include "project/PositionTimer.h"
#include "project/ProjectFile_Class.h"
#include "project/Tambrel_Class.h"

#include "tambrel/EngineSeams.h"
#include "tambrel/TambrelBinding.h"
#include "tambrel/testing/SteppedPlayerClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using testing_core::BusProbe;
using testing_core::ProjectTestBed;
using testing_fixtures::MasterTape;

namespace {

constexpr uint32_t kRateHz = 44100;
constexpr double kFramesPerMs = kRateHz / 1000.0;
constexpr int32_t kBufferMs = 40;
constexpr uint32_t kUpdatePeriodMs = 20;
constexpr uint32_t kPassMs = 5;
// How far from its time an event's first frame may be labelled: the engine places it to the frame on
// the mixers' clock, and a millisecond holds 44.1 frames, so rounding to whole frames stays within one.
constexpr double kFrameSlackMs = 1;

constexpr int32_t kAAtMs = 300, kBAtMs = 1000, kCAtMs = 1700, kEndMs = 2300;

uint64_t framesOfMs(double ms)
{
    return static_cast<uint64_t>(std::llround(ms * kFramesPerMs));
}

// The player's clock with the held "no sound" output kept to it: each stretch the clock moves on, by a
// pass or by a seek's wait, the device reads first, as a device reads ahead, and the update round tops
// the playback buffers up after it.
class RoadClock final : public tambrel::PlayerClock {
public:
    uint32_t tickCountMs() override { return stepped.tickCountMs(); }
    void waitBetweenPasses(uint32_t ms) override { stepped.waitBetweenPasses(ms); }
    // The UI thread in a seek's wait.
    void sleepMs(uint32_t ms) override { advanceMs(ms); }

    void advanceMs(uint32_t ms)
    {
        const uint64_t until = framesOfMs(static_cast<double>(elapsedMs + ms));
        if (!aul_output_step(static_cast<uint32_t>(until - framesRead)))
            ADD_FAILURE() << "the output did not step: " << aul_get_last_error();
        framesRead = until;
        elapsedMs += ms;
        stepped.advanceMs(ms);
    }
    // The layer's mixers read the clock in nanoseconds, a second in so that no block begins at 0.
    static int64_t nowNs() { return (int64_t{1000} + current->elapsedMs) * 1000000; }

    tambrel::SteppedPlayerClock stepped;
    uint64_t elapsedMs = 0;
    uint64_t framesRead = 0;
    static inline RoadClock *current = nullptr;
};

class MainRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(aul_init(-1, kRateHz, 0, nullptr)) << aul_get_last_error();
        layerStarted = true;
        aul_set_config(AUL_CONFIG_BUFFER_MS, kBufferMs);
        aul_set_config(AUL_CONFIG_UPDATE_PERIOD_MS, kUpdatePeriodMs);
        RoadClock::current = &clock;
        aul_mixer_set_time_source(RoadClock::nowNs);
        ASSERT_TRUE(aul_output_hold(true)) << aul_get_last_error();
        corvanta::resetSettings();
        BassBuffer_LengthMS = kBufferMs;
        tambrel::testingSeams()->setPlayerClock(&clock);
        tambrel::initdata();
        engineStarted = true;
        ASSERT_TRUE(clock.stepped.waitUntilParked());
        PositionTimer::instance().Reset();
        folder = testing_fixtures::makeTempDir("mainroad");
        bed = std::make_unique<ProjectTestBed>();
    }
    void TearDown() override
    {
        bed.reset();
        if (engineStarted) {
            // The player thread must not stay parked while freedata waits for it to end.
            clock.stepped.runFree();
            tambrel::freedata();
            tambrel::testingSeams()->setPlayerClock(nullptr);
        }
        if (layerStarted) {
            aul_output_hold(false);
            aul_mixer_set_time_source(nullptr);
            aul_free();
        }
        RoadClock::current = nullptr;
        PositionTimer::instance().Reset();
        corvanta::resetSettings();
        testing_fixtures::removeTree(folder);
    }

    static MsgParametersClass send(ProjectFile_Class &project, int32_t msg, MsgParametersClass record = {})
    {
        project.MsgSender()->SendMsg(Msg_AnonymousSender, msg, record);
        return record;
    }
    static int32_t eventAt(const Channel_Class &channel, double timePosMs)
    {
        for (int32_t id = channel.CDC->GetFirstEvent_ID(); id != -1; id = channel.CDC->GetNextEvent_ID(id)) {
            int32_t type = 0;
            double t = 0;
            if (channel.CDC->GetEventData(id, type, t) && t == timePosMs)
                return id;
        }
        return -1;
    }

    // A: a ramp (frame i holds i left, i + 1 right, so each sample names its file frame), 50 ms into
    // the file, on the music channel. B: a constant 20000 at gain 0.5, faded in over 200 ms and out
    // over the last 200 ms, on the voice channel. C: a constant 15000 on the music channel. The three
    // voice channels a new project has besides are deleted, and a mark "Chorus" marks C.
    QString makeProjectFile()
    {
        const std::string a = folder + "/a.wav", b = folder + "/b.wav", c = folder + "/c.wav";
        EXPECT_TRUE(testing_fixtures::writeWav(a, testing_fixtures::ramp(kRateHz, 2, framesOfMs(550))));
        EXPECT_TRUE(testing_fixtures::writeWav(b, testing_fixtures::dc(kRateHz, 2, framesOfMs(500), 20000)));
        EXPECT_TRUE(testing_fixtures::writeWav(c, testing_fixtures::dc(kRateHz, 2, framesOfMs(600), 15000)));

        const std::shared_ptr<ProjectFile_Class> project = bed->newProject();
        EXPECT_TRUE(project);
        while (project->Chn_GetVoiceChannel_TotalN() > 1) {
            MsgParametersClass remove;
            remove.wChannelClassID = project->Chn_GetVoiceChannelObj_by_Index(1)->ClassID();
            send(*project, Msg_DeleteChannel, remove);
        }
        const std::shared_ptr<Channel_Class> music = project->Chn_GetMusicChannelObj_by_Index(0);
        const std::shared_ptr<Channel_Class> voice = project->Chn_GetVoiceChannelObj_by_Index(0);
        for (const auto &channel : {music, voice}) {
            MsgParametersClass volume;
            volume.wChannelClassID = channel->ClassID();
            volume.newValue = 100;
            send(*project, Msg_ChannelEdit_Volume, volume);
        }
        const auto addFile = [&](const Channel_Class &channel, const std::string &path, double atMs, int32_t fromMs) {
            MsgParametersClass add;
            add.wChannelClassID = channel.ClassID();
            add.AddWaveEvent_FilePath = QString::fromStdString(path);
            add.AddWaveEvent_TimePos = atMs;
            add.AddWaveEvent_StartMS = fromMs;
            send(*project, Msg_AddEvent_Wave, add);
        };
        addFile(*music, a, kAAtMs, 50);
        addFile(*voice, b, kBAtMs, 0);
        addFile(*music, c, kCAtMs, 0);
        const auto editB = [&](int32_t msg, double value) {
            MsgParametersClass edit;
            edit.wChannelClassID = voice->ClassID();
            edit.EventID = eventAt(*voice, kBAtMs);
            edit.newValue = value;
            send(*project, msg, edit);
        };
        editB(Msg_EventEdit_SetGain, 0.5);
        editB(Msg_EventEdit_SetFadeIn, 200);
        editB(Msg_EventEdit_SetFadeOut, 300);
        MsgParametersClass mark;
        mark.Mark_TimePos = kCAtMs;
        mark.Mark_Title = QStringLiteral("Chorus");
        send(*project, Msg_AddMark, mark);

        EXPECT_EQ(project->util_GetProjectLength(), kEndMs);
        const QString path = bed->path(QStringLiteral("Road.audioproj"));
        EXPECT_TRUE(project->SaveProject(path));
        return path;
    }

    RoadClock clock;
    std::string folder;
    std::unique_ptr<ProjectTestBed> bed;
    bool layerStarted = false;
    bool engineStarted = false;
};

TEST_F(MainRoad, AProjectFilePlaysFromZeroToItsEnd)
{
    const QString file = makeProjectFile();
    const std::shared_ptr<ProjectFile_Class> project = bed->openedProject(file);
    ASSERT_TRUE(project);
    ASSERT_EQ(project->Chn_GetChannelClass_TotalN(), 2);
    ASSERT_EQ(project->util_GetProjectLength(), kEndMs);
    int32_t markID = 0;
    double markMs = 0;
    QString markTitle;
    ASSERT_TRUE(project->MarkList()->GetMark_by_Index(project->MarkList()->GetTotalMarks(), markID, markMs, markTitle));
    EXPECT_EQ(markTitle, QStringLiteral("Chorus"));
    EXPECT_EQ(markMs, kCAtMs);
    const std::shared_ptr<Tambrel_Class> player = project->Player();
    ASSERT_EQ(player->GetTimePos(), 0);

    BusProbe above(*project->MsgSender(), 95);
    BusProbe windows(*project->MsgSender(), 20);
    auto tape = std::make_unique<MasterTape>(kRateHz, 30, 30000);
    const aul_handle master = project->MasterVolume()->BassMixStreamHandle();
    const aul_fxh dsp = aul_dsp_set(master, MasterTape::record, tape.get(), 0);
    ASSERT_NE(dsp, 0u);

    // A pass, then the clock's next 5 ms; the timer's tick every 50 ms of them while it is on. The
    // player bridge switches the timer on with playing; with no Qt event loop here, only the test ticks it.
    send(*project, Msg_Player_Play);
    ASSERT_TRUE(PositionTimer::instance().IsOn());
    std::vector<int32_t> tickedAtMs;
    uint32_t sinceTickMs = 0;
    for (int pass = 0; pass < 20000 / static_cast<int>(kPassMs); ++pass) {
        if (!player->isPlaying() && !PositionTimer::instance().IsOn())
            break;
        ASSERT_TRUE(clock.stepped.runPass()) << "the player thread ended";
        clock.advanceMs(kPassMs);
        sinceTickMs += kPassMs;
        if (sinceTickMs == PositionTimer::IntervalMs && PositionTimer::instance().IsOn()) {
            sinceTickMs = 0;
            tickedAtMs.push_back(player->GetTimePos());
            PositionTimer::instance().playerUpdateCursor_Timer_Timer();
        }
    }
    aul_dsp_remove(master, dsp);
    const MasterTape &t = *tape;

    // Stopped by the timer at the end and moved back onto the end.
    ASSERT_FALSE(player->isPlaying()) << "still playing after 20 s";
    EXPECT_EQ(player->GetTimePos(), kEndMs);
    ASSERT_EQ(above.count(Msg_Player_Stop), 1);
    const auto stops = std::find_if(above.seen.begin(), above.seen.end(), [](const auto &d) { return d.msg == Msg_Player_Stop; });
    EXPECT_EQ(stops->sender, Msg_AnonymousSender);
    const auto restSeek = std::find_if(stops, above.seen.end(), [](const auto &d) { return d.msg == Msg_Player_Seek; });
    ASSERT_NE(restSeek, above.seen.end());
    EXPECT_EQ(restSeek->record.Player_Seek_AddTimeMS, NoneValue);
    EXPECT_EQ(restSeek->record.Player_Seek_TimePosMS, kEndMs);
    ASSERT_NE(windows.last(Msg_Player_TimePos), nullptr);
    EXPECT_EQ(windows.last(Msg_Player_TimePos)->record.Player_TimePos, kEndMs);

    // Every tick up to the end reports what is heard then, 40 ms behind the clock (never below 0), so
    // the reports rise 50 ms a tick; the tick that finds the clock past the end stops instead. The
    // stop's seek reports the end last.
    std::vector<int32_t> reports;
    for (const auto *d : windows.all(Msg_Player_TimePos))
        if (d->sender == Msg_AnonymousSender)
            reports.push_back(d->record.Player_TimePos);
    ASSERT_GE(tickedAtMs.size(), 2u);
    EXPECT_GT(tickedAtMs.back(), kEndMs);
    EXPECT_LE(tickedAtMs[tickedAtMs.size() - 2], kEndMs);
    std::vector<int32_t> expected;
    for (size_t i = 0; i + 1 < tickedAtMs.size(); ++i)
        expected.push_back(std::max(0, tickedAtMs[i] - kBufferMs));
    EXPECT_EQ(reports, expected);
    for (size_t i = 1; i < tickedAtMs.size(); ++i)
        EXPECT_EQ(tickedAtMs[i] - tickedAtMs[i - 1], PositionTimer::IntervalMs) << "tick " << i;

    // Each event starts at its time: the engine hands it to its mixer ahead, placed at its own frame.
    for (const double atMs : {kAAtMs, kBAtMs, kCAtMs}) {
        const double onsetMs = t.pulledAtMs(t.firstSoundFrom(t.frameAt(atMs - 150)));
        EXPECT_NEAR(onsetMs, atMs, kFrameSlackMs) << "event at " << atMs;
    }

    // A: its first sample is the file frame 50 ms in, where the event starts its file, and the ramp
    // runs on frame by frame at gain 1 to the file's last frame; then silence until B.
    const uint64_t aStart = t.firstSoundFrom(t.frameAt(kAAtMs - 150));
    ASSERT_LT(aStart, t.frames());
    const int fileFrame = t.left(aStart);
    EXPECT_EQ(t.right(aStart), fileFrame + 1);
    EXPECT_EQ(fileFrame, static_cast<int>(framesOfMs(50)));
    uint64_t aEnd = aStart;
    while (aEnd < t.frames() && (t.left(aEnd) != 0 || t.right(aEnd) != 0)) {
        ASSERT_EQ(t.left(aEnd), fileFrame + static_cast<int>(aEnd - aStart)) << "frame " << aEnd - aStart << " of A";
        ++aEnd;
    }
    EXPECT_EQ(t.left(aEnd - 1), static_cast<int>(framesOfMs(550)) - 1) << "A does not sound to its file's end";
    const uint64_t bStart = t.firstSoundFrom(aEnd);
    EXPECT_NEAR(t.pulledAtMs(bStart), kBAtMs, kFrameSlackMs);

    // B: 20000 x 0.5, rising to 10000 over its first 200 ms and falling from it again from 300 ms on,
    // never above it.
    uint64_t bEnd = bStart;
    while (bEnd < t.frames() && (t.left(bEnd) != 0 || t.right(bEnd) != 0))
        ++bEnd;
    ASSERT_GT(bEnd, bStart);
    EXPECT_LE(bEnd - bStart, framesOfMs(500)) << "B is longer than its file";
    uint64_t top = bStart;
    for (; top < bEnd && t.left(top) < 10000; ++top)
        ASSERT_GE(t.left(top), t.left(top > bStart ? top - 1 : top)) << "fade-in falls at frame " << top - bStart;
    EXPECT_LT(t.left(bStart), 10000) << "no fade-in";
    ASSERT_LT(top, bEnd) << "B never reaches its level";
    // A slide runs sample by sample: 1/200 of full volume per ms of frames, from wherever it started.
    const double perFrame = 10000.0 / (200 * kFramesPerMs);
    EXPECT_NEAR(static_cast<double>(top - bStart), (10000 - t.left(bStart)) / perFrame, 2 * kFramesPerMs) << "fade-in's slope";
    uint64_t fall = top;
    while (fall < bEnd && t.left(fall) == 10000)
        ++fall;
    EXPECT_GT(fall, top) << "B never holds its level";
    EXPECT_NEAR(t.pulledAtMs(top), kBAtMs + 200, kFrameSlackMs) << "fade-in's end";
    EXPECT_NEAR(t.pulledAtMs(fall), kBAtMs + 300, kFrameSlackMs) << "fade-out's start";
    for (uint64_t f = fall; f < bEnd; ++f)
        ASSERT_LE(t.left(f), t.left(f - 1)) << "fade-out rises at frame " << f - bStart;
    EXPECT_LT(t.left(bEnd - 1), 10000) << "no fade-out";

    // C at full level from its first frame to its file's end, and nothing after the stop.
    const uint64_t cStart = t.firstSoundFrom(bEnd);
    uint64_t cEnd = cStart;
    while (cEnd < t.frames() && t.left(cEnd) != 0) {
        ASSERT_EQ(t.left(cEnd), 15000) << "frame " << cEnd - cStart << " of C";
        ++cEnd;
    }
    EXPECT_EQ(cEnd - cStart, framesOfMs(600));
    EXPECT_EQ(t.firstSoundFrom(cEnd), t.frames()) << "sound after the project's end";
}

} // namespace
