// The script clock on the fake video and a hand-driven time: script time through pause blocks, jumps,
// pausing inside a block, and agreement with the events' script times.
#include "testing/ScriptRig.h"

#include <gtest/gtest.h>

using namespace plivet;

namespace {

// Script rows below give kind, time and value. A time of -1 makes an event relative: its place
// follows from the events before it, not from a video time.
constexpr std::int16_t P = EventKind_PauseVideo, R = EventKind_ResumeVideo, B = EventKind_Bookmark,
                       T = EventKind_Text, TB = EventKind_TextButton;

TEST(ScriptClock, WithoutPausesScriptTimeIsVideoTime)
{
    ScriptRig rig(20);
    rig.load({{T, 5, 2}});
    EXPECT_EQ(rig.clock.GetVideoLength(), 20);
    EXPECT_TRUE(rig.clock.IsPaused());
    // Time moves while the clock is still paused, and none of these 3 s may turn up later: after
    // Play, 2.5 s more must read 2.5 and not 5.5.
    rig.tick(3);
    EXPECT_EQ(rig.clock.GetCurTimePos(), 0) << "a paused clock stands";
    rig.clock.Play();
    rig.tick(2.5);
    EXPECT_EQ(rig.clock.GetCurTimePos(), 2.5);
}

TEST(ScriptClock, ReadingsEnterAndLeaveAPauseBlock)
{
    ScriptRig rig;
    rig.load({{P, 3, 2}});
    rig.clock.Play();
    rig.tick(3.02);
    // Emptying the call list leaves just what the next reading orders. The block is found by a
    // reading, not by time passing: at video 3.02 the reading enters it, pauses the video and
    // seeks back to 3, which drops the overrun of 0.02.
    rig.video.calls.clear();
    EXPECT_EQ(rig.clock.GetCurTimePos(), 3) << "the block's start";
    EXPECT_TRUE(rig.clock.InPauseBlock());
    EXPECT_EQ(rig.video.calls, (QStringList{"pause", "seek 3"})) << "held on the block's frame";

    // The block's time runs from the reading that entered it, so these 2 s use it up exactly: 3 +
    // 2 = 5. A block's end still belongs to the block, hence the video stays held.
    rig.tick(2.0);
    EXPECT_EQ(rig.clock.GetCurTimePos(), 5) << "all of the block, still inside";
    EXPECT_TRUE(rig.clock.InPauseBlock());
    EXPECT_FALSE(rig.video.running);

    // Now 2.25 s have run in a block of 2 s. The reading that notices it returns the end, 5,
    // without the overrun of 0.25, and lets the video run on from 3; one more second then gives 4
    // + 2 = 6.
    rig.tick(0.25);
    EXPECT_EQ(rig.clock.GetCurTimePos(), 5) << "the block's end once it has passed";
    EXPECT_FALSE(rig.clock.InPauseBlock());
    EXPECT_TRUE(rig.video.running);

    rig.tick(1);
    EXPECT_EQ(rig.clock.GetCurTimePos(), 6) << "video 4 plus the block's 2";
}

TEST(ScriptClock, TracesBlocksEntriesExitsAndJumps)
{
    ScriptRig rig;
    QString trace, blocks;
    // The sinks go in before the load because the expected trace begins with a jump to 0 that no
    // line of this test asks for.
    rig.clock.setTraceSinks([&](const QString &text) { trace += text; }, [&](const QString &text) { blocks += text; });
    rig.load({{P, 3, 2}});
    rig.clock.Play();
    // The overrun of 0.25 tells two numbers apart: the trace gives 3.25, where the reading found
    // the video, while the block text gives the planned start 3.00 and end 3 + 2 = 5.00.
    rig.tick(3.25);
    rig.clock.GetCurTimePos();
    rig.tick(2.5);
    rig.clock.GetCurTimePos();
    EXPECT_EQ(blocks, "Pause: Video pos [3.00]\r\n       Timer STime: [3.00]\r\n       Timer EndTime: [5.00]\r\n");
    EXPECT_EQ(trace, "Jump to pos: 0.00\r\nPause Entered: 3.25\r\nPause exit\r\n");
}

TEST(ScriptClock, LengthAddsEveryBlockFromTheSharedBuilder)
{
    struct {
        const char *name;
        std::vector<ScriptEvent> events;
        double length;
        size_t blocks;
    } cases[] = {
        {"until Resume: the events between take 4 + 0", {{P, 3, -1}, {T, -1, 4}, {B, -1, 0}, {R, -1, 0}}, 64, 1},
        {"own length", {{P, 3, 2.5}}, 62.5, 1},
        {"pause without Resume adds nothing", {{P, 3, -1}, {T, -1, 4}}, 60, 0},
        {"a block after the video's end still counts", {{P, 70, 5}}, 65, 1},
    };
    for (const auto &c : cases) {
        // The rig's video is 60 s long unless told otherwise, so the expected lengths are 60 plus
        // the pauses, such as 60 + 4 + 0 = 64 for the first row.
        ScriptRig rig;
        rig.load(c.events);
        EXPECT_EQ(rig.clock.GetVideoLength(), c.length) << c.name;
        EXPECT_EQ(rig.clock.Blocks().size(), c.blocks) << c.name;
    }
}

TEST(ScriptClock, JumpsLandInsideOrBetweenBlocks)
{
    // Blocks: video 10 held from script 10 to 14, video 20 held from 24 to 27; length 67.
    const std::vector<ScriptEvent> events = {{P, 10, 4}, {P, 20, 3}};
    // A target between blocks loses the pauses before it: 20 - 4 = 16 and 30 - 7 = 23. Targets 10
    // and 14 both hold the video at 10, since a block includes its start and its end.
    struct {
        const char *name;
        double to;
        bool inside;
        double video;    // where the video stands afterwards
        double readsAs;  // the clock's time right after the jump
    } cases[] = {
        {"exactly a block's start", 10, true, 10, 10},
        {"exactly a block's end", 14, true, 10, 14},
        {"between blocks: less the first block", 20, false, 16, 20},
        {"after both blocks", 30, false, 23, 30},
        {"below 0 clamps to 0", -5, false, 0, 0},
        {"past the end clamps to the length", 500, false, 60, 67},
    };
    for (const auto &c : cases) {
        ScriptRig rig;
        rig.load(events);
        rig.clock.JumpToPos(c.to);
        // The block state and the video position are checked before the clock is read, because a
        // reading can itself enter a block or seek; the jump alone must have put them right.
        EXPECT_EQ(rig.clock.InPauseBlock(), c.inside) << c.name;
        EXPECT_EQ(rig.video.pos, c.video) << c.name;
        EXPECT_EQ(rig.clock.GetCurTimePos(), c.readsAs) << c.name;
        EXPECT_FALSE(rig.video.running) << c.name << ": a paused clock keeps the video paused";
    }

    ScriptRig rig;
    rig.load(events);
    // The jump leaves the video at 16 and one second takes it to 17, which reads 17 + 4 = 21.
    // Entering the block at video 10 again would read 10.
    rig.clock.JumpToPos(20);
    rig.clock.Play();
    rig.tick(1);
    EXPECT_EQ(rig.clock.GetCurTimePos(), 21) << "the first block was jumped over and is not entered again";
}

TEST(ScriptClock, TimePausedInsideABlockDoesNotCount)
{
    ScriptRig rig;
    rig.load({{P, 3, 5}});
    rig.clock.Play();
    rig.tick(3);
    // This reading is what enters the block. Without it the next second would still run the video,
    // and the reading after that would give 3, not 4.
    EXPECT_EQ(rig.clock.GetCurTimePos(), 3);
    rig.tick(1);
    EXPECT_EQ(rig.clock.GetCurTimePos(), 4);
    rig.clock.Pause();
    rig.tick(10);
    EXPECT_EQ(rig.clock.GetCurTimePos(), 4) << "a paused clock stands";
    rig.clock.Play();
    // Of the time since entering, 1 + 3.5 = 4.5 s count and the 10 s on pause do not, so the clock
    // reads 3 + 4.5 = 7.5. The last second makes it 5.5, past the block's 5, and the reading stops
    // at 8.
    rig.tick(3.5);
    EXPECT_EQ(rig.clock.GetCurTimePos(), 7.5) << "four and a half of the five seconds";
    EXPECT_TRUE(rig.clock.InPauseBlock());
    rig.tick(1);
    EXPECT_EQ(rig.clock.GetCurTimePos(), 8);
    EXPECT_FALSE(rig.clock.InPauseBlock());
}

TEST(ScriptClock, JumpOutOfARunningBlockRunsTheVideo)
{
    ScriptRig rig;
    rig.load({{P, 3, 10}});
    rig.clock.Play();
    rig.tick(3);
    ASSERT_EQ(rig.clock.GetCurTimePos(), 3);
    ASSERT_FALSE(rig.video.running);

    // The block spans script 3 to 13, so script 20 is video 10, and a second later 11 + 10 = 21.
    rig.clock.JumpToPos(20);
    EXPECT_TRUE(rig.video.running) << "the clock runs, so the video must too";
    rig.tick(1);
    EXPECT_EQ(rig.clock.GetCurTimePos(), 21) << "the script goes on instead of standing still";
}

TEST(ScriptClock, LeavingABlockAtTheVideosEndKeepsTheVideoThere)
{
    ScriptRig rig(10);
    rig.load({{P, 10, 2}});
    rig.clock.Play();
    rig.tick(10);
    EXPECT_EQ(rig.clock.GetCurTimePos(), 10);
    rig.tick(2.5);
    EXPECT_EQ(rig.clock.GetCurTimePos(), 12);
    EXPECT_EQ(rig.video.pos, 10) << "not started again from its beginning";
    EXPECT_EQ(rig.clock.GetCurTimePos(), 12);
    EXPECT_TRUE(rig.clock.VideoAtEnd());
}

// Each event's script time is the clock's time when the video reaches it: played in small steps, the
// first reading at or after an event's AbsTime is within one step of it, and for a timed event the
// video then stands at the event's own time. The scripts include the cases where separate block rules
// drifted apart (a Bookmark of value 0 inside an until-Resume block; a relative Resume closing a pause
// with its own length).
TEST(ScriptClock, EventsFireWhenTheVideoReachesThem)
{
    const std::vector<std::vector<ScriptEvent>> scripts = {
        {{P, 3, -1}, {T, -1, 4}, {B, -1, 0}, {R, -1, 0}, {T, 8, 1}, {T, 12, 1}},
        {{P, 10, 4}, {T, -1, 2}, {R, -1, 0}, {T, 20, 1}},
        {{T, 1, 2}, {P, 2, 0.5}, {T, 2, 1}, {P, 5, -1}, {TB, -1, 1.5}, {T, -1, 2}, {R, -1, 0}, {T, 5.5, 1}},
        {{P, 0, 1}, {T, 0.5, 1}, {P, 4, 2}, {P, 9, -1}, {T, -1, 3}, {R, -1, 0}, {T, 9.25, 3}},
    };
    // A power of two adds up without rounding, so the ticks cause no drift of their own.
    constexpr double step = 1.0 / 64;
    for (size_t n = 0; n < scripts.size(); ++n) {
        ScriptRig rig(30);
        rig.load(scripts[n]);
        rig.clock.Play();
        std::vector<int> pending = rig.script.Events_Chain();
        // Events without a script time carry a negative AbsTime. Left in, they would count as due
        // at the first reading and fail the check against it.
        std::erase_if(pending, [&](int slot) { return rig.script.at(slot).AbsTime < 0; });
        // 4000 steps are 62.5 s, more than the 30 s video and the pauses of these scripts need.
        // The limit ends the loop if an event never comes due, and the check after it reports
        // that.
        for (int i = 0; i < 4000 && !pending.empty(); ++i) {
            const double t = rig.clock.GetCurTimePos();
            std::erase_if(pending, [&](int slot) {
                const ScriptEventRecord &e = rig.script.at(slot);
                if (t < e.AbsTime)
                    return false;
                EXPECT_NEAR(t, e.AbsTime, step) << "script " << n << ", event at " << e.AbsTime;
                if (e.isTimed()) {
                    EXPECT_NEAR(rig.video.pos, e.Time, step) << "script " << n << ", event at " << e.AbsTime;
                }
                return true;
            });
            rig.tick(step);
        }
        EXPECT_TRUE(pending.empty()) << "script " << n;
    }
}

} // namespace
