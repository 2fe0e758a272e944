// The player bridge's transport and the position timer, on the real engine with a stepped clock: the
// engine's position moves only when a test advances it, and the timer ticks only when a test calls it,
// so every report can be checked exactly.
#include "BusProbe.h"
#include "ProjectTestBed.h"
#include "app/Settings.h"
#include "bus/Messages.h"
#include "bus/MsgSenderClass.h"
#include "model/CDC_Event_Wave_Class.h"
#include "model/Channel_Class.h"
#include "project/PositionTimer.h"
#include "project/ProjectFile_Class.h"
#include "project/Tambrel_Class.h"

#include "tambrel/TambrelBinding.h"
#include "tambrel/testing/SteppedPlayerClock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using testing_core::BusProbe;
using testing_core::ProjectTestBed;

namespace {

constexpr int32_t kLengthMs = 10000;

// The audio layer and the engine library are set up once for all cases, while the engine's data,
// the clock, the settings and the project are new for each. Tests send messages as a window would
// and read the outcome from the player and from the two probes.
class BridgeTransport : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(aul_init(-1, 44100, 0, nullptr)) << aul_get_last_error();
        try {
            tambrel::loadLibrary();
            engineError = nullptr;
        } catch (const tambrel::BindingError &e) {
            // The text is copied because the exception is gone after this block. It is kept and
            // not reported here, so that each case can fail with the reason.
            engineError = new std::string(e.what());
        }
    }
    static void TearDownTestSuite()
    {
        aul_free();
        delete engineError;
        engineError = nullptr;
    }

    // The message dereferences engineError, which is fine because gtest evaluates the streamed
    // part only when the comparison has failed, and then the pointer is not null.
    void SetUp() override
    {
        // Every case needs the engine; without it each fails here, saying why, and has nothing to undo.
        ASSERT_EQ(engineError, nullptr) << "the engine library cannot be loaded (" << *engineError
                                        << "); ctest says where it is, or set CORVANTA_PROGRAM_DIR to the build's bin folder";
        // The engine gets the stepped clock before its data is set up, and the case goes on only
        // once the clock reports that it is parked. From there on the position moves by advanceMs
        // alone.
        tambrel::testingSeams()->setPlayerClock(&clock);
        tambrel::initdata();
        ASSERT_TRUE(clock.waitUntilParked());
        PositionTimer::instance().Reset();
        corvanta::resetSettings();
        // Without a buffer the heard position equals the engine's, so the expected numbers need no
        // correction. The timer test sets its own length.
        BassBuffer_LengthMS = 0;
        project = bed.newProject();
        ASSERT_TRUE(project);
        player = project->Player();
        // Above the recorder: sees every seek; at 20: sees what the windows see.
        above = std::make_unique<BusProbe>(*project->MsgSender(), 95);
        windows = std::make_unique<BusProbe>(*project->MsgSender(), 20);
    }

    // gtest calls this even when SetUp stopped at an ASSERT, hence the checks for a missing engine
    // and a missing project. The order matters: playing is stopped, the clock set running freely,
    // the engine's data released, and the clock detached last but before this object destroys it.
    void TearDown() override
    {
        if (engineError)
            return;
        if (project)
            send(Msg_Player_Stop);
        clock.runFree();
        tambrel::freedata();
        tambrel::testingSeams()->setPlayerClock(nullptr);
        PositionTimer::instance().Reset();
        corvanta::resetSettings();
    }

    // The record is returned as the receivers left it, so a test can read answers such as
    // CancelMessage from it.
    MsgParametersClass send(int32_t msg, MsgParametersClass record = {})
    {
        project->MsgSender()->SendMsg(Msg_AnonymousSender, msg, record);
        return record;
    }
    MsgParametersClass seekTo(int32_t positionMs)
    {
        MsgParametersClass seek;
        // NoneValue in the relative field is what makes the seek absolute. A number there, even 0,
        // would be taken as a step.
        seek.Player_Seek_AddTimeMS = NoneValue;
        seek.Player_Seek_TimePosMS = positionMs;
        return send(Msg_Player_Seek, seek);
    }
    // One event at 0 gives the project its length.
    void giveLength(int32_t lengthMs)
    {
        MsgParametersClass add;
        add.wChannelClassID = project->Chn_GetMusicChannelObj_by_Index(0)->ClassID();
        add.waveEventOBJ = std::make_shared<CDC_Event_Wave_Class>();
        add.waveEventOBJ->GainFactor = 1;
        add.waveEventOBJ->EndMS = lengthMs;
        send(Msg_AddEvent, add);
    }
    void clearProbes()
    {
        above->seen.clear();
        windows->seen.clear();
    }

    static inline std::string *engineError = nullptr; // set when the engine could not be loaded
    tambrel::SteppedPlayerClock clock;
    ProjectTestBed bed;
    std::shared_ptr<ProjectFile_Class> project;
    std::shared_ptr<Tambrel_Class> player;
    // Declared after the project, so the probes are destroyed before the project whose message
    // sender they were given.
    std::unique_ptr<BusProbe> above;
    std::unique_ptr<BusProbe> windows;
};

TEST_F(BridgeTransport, ASeekLandsOnTheClampedTargetWithOneReportAndGoesNoFurther)
{
    giveLength(kLengthMs);
    struct Case {
        int32_t addMs;
        int32_t absoluteMs;
        int32_t landingMs;
    };
    // All start from 2000. A step of -5000 would reach -3000 and is held at 0; a step of 1500
    // lands on 3500 and ignores the absolute 0 beside it. The target 70000 is cut to the length
    // plus SeekBeyondEndMs, so a seek may go somewhat past the end.
    const Case cases[] = {
        {-5000, 0, 0},
        {1500, 0, 3500},
        {NoneValue, 4200, 4200},
        {NoneValue, kLengthMs + 60000, kLengthMs + Tambrel_Class::SeekBeyondEndMs},
        {NoneValue, -10, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.addMs << ", target " << c.absoluteMs);
        seekTo(2000);
        clearProbes();

        MsgParametersClass seek;
        seek.Player_Seek_AddTimeMS = c.addMs;
        seek.Player_Seek_TimePosMS = c.absoluteMs;
        seek = send(Msg_Player_Seek, seek);

        // The bridge cancels the seek after carrying it out. Windows further down therefore see
        // the resulting position, not the request.
        EXPECT_TRUE(seek.CancelMessage);
        EXPECT_EQ(windows->count(Msg_Player_Seek), 0);
        ASSERT_EQ(windows->count(Msg_Player_TimePos), 1);
        EXPECT_EQ(windows->last(Msg_Player_TimePos)->record.Player_TimePos, c.landingMs);
        EXPECT_EQ(windows->last(Msg_Player_TimePos)->sender, static_cast<int32_t>(player->ClassID()));
        EXPECT_EQ(player->GetTimePos(), c.landingMs);
    }
}

// The recorder stands between every seek and the bridge; while it records it cancels them.
TEST_F(BridgeTransport, ASeekTheRecorderCancelsMovesNothingAndReportsNothing)
{
    giveLength(kLengthMs);
    seekTo(2000);
    // 90 lies below the probe at 95 and above the bridge, so the seek is cancelled before the
    // bridge gets it. The first seek to 2000 was sent before this stub existed and did take
    // effect.
    BusProbe recorderStub(*project->MsgSender(), 90);
    recorderStub.onMsg = [](int32_t msg, MsgParametersClass &record) {
        if (msg == Msg_Player_Seek)
            record.CancelMessage = true;
    };
    clearProbes();

    seekTo(7000);

    EXPECT_EQ(player->GetTimePos(), 2000);
    EXPECT_EQ(windows->count(Msg_Player_TimePos), 0);
    EXPECT_EQ(windows->count(Msg_Player_Seek), 0);
}

TEST_F(BridgeTransport, PlayAtOrPastTheEndFirstSeeksToZero)
{
    struct Case {
        int32_t lengthMs;
        int32_t startMs;
        bool seeksToZero;
    };
    // The empty project has to come first, because the event added for the later cases is not
    // removed. A start exactly at the end counts as past it; 4000 of 10000 plays from where it is.
    const Case cases[] = {{0, 0, true}, {kLengthMs, kLengthMs, true}, {kLengthMs, kLengthMs + 2000, true}, {kLengthMs, 4000, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "length " << c.lengthMs << ", start " << c.startMs);
        if (c.lengthMs > 0 && project->util_GetProjectLength() == 0)
            giveLength(c.lengthMs);
        seekTo(c.startMs);
        clearProbes();

        send(Msg_Player_Play);

        EXPECT_TRUE(player->isPlaying());
        EXPECT_TRUE(PositionTimer::instance().IsOn());
        if (c.seeksToZero) {
            ASSERT_EQ(windows->count(Msg_Player_TimePos), 1);
            EXPECT_EQ(windows->last(Msg_Player_TimePos)->record.Player_TimePos, 0);
            EXPECT_EQ(player->Playback_Stime, 0);
            EXPECT_EQ(player->GetTimePos(), 0);
        } else {
            EXPECT_EQ(windows->count(Msg_Player_TimePos), 0);
            // Playback_Stime holds the position where playing began, here the start itself as no
            // seek to zero came in between.
            EXPECT_EQ(player->Playback_Stime, c.startMs);
        }
        send(Msg_Player_Stop);
        EXPECT_FALSE(player->isPlaying());
        EXPECT_FALSE(PositionTimer::instance().IsOn());
    }
}

TEST_F(BridgeTransport, StopWithJumpBackReturnsToWherePlayingStarted)
{
    giveLength(kLengthMs);
    for (const bool jumpBack : {true, false}) {
        SCOPED_TRACE(jumpBack ? "jump back" : "stay");
        bed.ui.mainWindow->jumpBack = jumpBack;
        seekTo(2000);
        send(Msg_Player_Play);
        clock.advanceMs(3000);
        ASSERT_EQ(player->GetTimePos(), 5000);
        clearProbes();

        send(Msg_Player_Stop);

        EXPECT_FALSE(player->isPlaying());
        EXPECT_EQ(player->GetTimePos(), jumpBack ? 2000 : 5000);
        // Only the jump is a change of position to report; stopping in place sends nothing.
        EXPECT_EQ(windows->count(Msg_Player_TimePos), jumpBack ? 1 : 0);
        if (jumpBack) {
            EXPECT_EQ(windows->last(Msg_Player_TimePos)->record.Player_TimePos, 2000);
        }
    }
}

// What is heard lags the engine by the playback buffer; a tick that finds the same position as the
// last one says nothing.
TEST_F(BridgeTransport, TheTimerReportsTheHeardPositionOncePerChange)
{
    giveLength(kLengthMs);
    BassBuffer_LengthMS = 100;
    send(Msg_Player_Play);
    PositionTimer &timer = PositionTimer::instance();

    // The clock adds up while 100 ms of buffer are taken off: 50 would give -50 and is reported as
    // 0, 1000 gives 900 and 1001 gives 901. The steps of 0 tick again at an unchanged position.
    const struct {
        uint32_t advanceMs;
        int reports;
        int32_t reportedMs;
    } steps[] = {{50, 1, 0}, {0, 0, 0}, {950, 1, 900}, {0, 0, 0}, {1, 1, 901}};
    for (const auto &step : steps) {
        clock.advanceMs(step.advanceMs);
        clearProbes();
        timer.playerUpdateCursor_Timer_Timer();
        ASSERT_EQ(windows->count(Msg_Player_TimePos), step.reports) << "at " << player->GetTimePos();
        if (step.reports) {
            EXPECT_EQ(windows->last(Msg_Player_TimePos)->record.Player_TimePos, step.reportedMs);
            // A report from the timer is anonymous, whereas one caused by a seek carries the
            // player's ID.
            EXPECT_EQ(windows->last(Msg_Player_TimePos)->sender, Msg_AnonymousSender);
        }
    }
}

TEST_F(BridgeTransport, PastTheEndTheTimerStopsAndRestsAtTheEndUnlessTheExportClearedItsSwitch)
{
    giveLength(kLengthMs);
    struct Case {
        const char *name;
        bool jumpBack;
        bool stopOnEnd;
        bool stops;
        int32_t restsAtMs;
        int seeks;
    };
    // Playing starts at 2000, which is where the jump back must end. At 10040 the stop at the end
    // seeks back to 10000; with the switch cleared the player keeps going and 10040 itself is
    // reported.
    const Case cases[] = {
        {"stop at the end", false, true, true, kLengthMs, 1},
        {"jump back instead", true, true, true, 2000, 1},
        {"export plays on", false, false, false, kLengthMs + 40, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bed.ui.mainWindow->jumpBack = c.jumpBack;
        PositionTimer::instance().player_Timer_StopOnEnd = c.stopOnEnd;
        seekTo(2000);
        send(Msg_Player_Play);
        clock.advanceMs(kLengthMs - 2000);
        PositionTimer::instance().playerUpdateCursor_Timer_Timer(); // exactly at the end: not past it
        clock.advanceMs(40);
        // Drops the report of the tick at exactly 10000, so the counts below belong to the tick
        // past the end alone.
        clearProbes();

        PositionTimer::instance().playerUpdateCursor_Timer_Timer();

        EXPECT_EQ(player->isPlaying(), !c.stops);
        EXPECT_EQ(PositionTimer::instance().IsOn(), !c.stops);
        EXPECT_EQ(above->count(Msg_Player_Stop), c.stops ? 1 : 0);
        EXPECT_EQ(above->count(Msg_Player_Seek), c.seeks);
        EXPECT_EQ(player->GetTimePos(), c.restsAtMs);
        // One report even when the timer stops: the windows get the resting place and never the
        // 10040 that was passed.
        ASSERT_EQ(windows->count(Msg_Player_TimePos), 1);
        EXPECT_EQ(windows->last(Msg_Player_TimePos)->record.Player_TimePos, c.restsAtMs);
        send(Msg_Player_Stop);
    }
}

} // namespace
