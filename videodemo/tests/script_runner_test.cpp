// The script runner on the fake video and a hand-driven time, stepped directly: what it shows and
// clears when, jumps, skips, paged texts and the end of the script.
#include "player/PlayerClass.h"
#include "testing/QtTestApp.h"
#include "testing/ScriptRig.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSignalSpy>

using namespace plivet;

namespace {

constexpr std::int16_t P = EventKind_PauseVideo, T = EventKind_Text, S = EventKind_SkipSeconds,
                       TB = EventKind_TextButton;
constexpr double Step = 1.0 / 128; // about the runner's 10 ms, exact in binary

// A runner on a rig, with everything it signals written down as "<video time> <what>".
struct RunnerRig : ScriptRig {
    // Being a member of the derived struct, the runner is built after the rig's script and clock
    // and destroyed before them.
    PlayerClass runner{script, clock};
    QStringList log;

    explicit RunnerRig(const std::vector<ScriptEvent> &events, double videoLengthSec = 60.0) : ScriptRig(videoLengthSec)
    {
        qtTestApp(); // the runner's timer wants an application, though the tests step by hand
        script = scriptOf(events);
        EXPECT_EQ(runner.LoadData(), QString());
        // The jump comes before the signals are connected, so the clear it brings stays out of the
        // log.
        runner.JumpToPos(0);
        // Entries carry the video position, not the script time, so pauses do not shift the
        // numbers. The connections below copy this local lambda, since they outlive the
        // constructor.
        const auto note = [this](const QString &what) { log << QString::number(video.pos) + " " + what; };
        QObject::connect(&runner, &PlayerClass::showText, [note](const QString &text) { note("show " + text); });
        QObject::connect(&runner, &PlayerClass::clearText, [note] { note("clear"); });
        QObject::connect(&runner, &PlayerClass::showPage,
                         [note](const QString &page, int left) { note("page " + page + " +" + QString::number(left)); });
        QObject::connect(&runner, &PlayerClass::pagesDone, [note] { note("pages done"); });
        QObject::connect(&runner, &PlayerClass::finished, [note](PlayerClass::Finish reason) {
            note(reason == PlayerClass::Finish::EndOfScript ? "end" : reason == PlayerClass::Finish::Stopped ? "stopped" : "wait");
        });
    }

    // Steps until playing ends, the video reaches untilSec or a step limit is hit (a runner that never
    // ends); true when playing ended.
    bool playUntil(double untilSec)
    {
        // Playing on is allowed, so a test can call this again after Next without starting anew.
        if (!runner.IsPlaying())
            runner.Play();
        // 100000 steps of 1/128 s are about 781 s. Hitting that limit also returns false, so a
        // test has to look at the log to tell it from reaching untilSec.
        for (int steps = 0; video.pos < untilSec && steps < 100000; ++steps) {
            // The step comes before the tick, so an event is acted on at the moment reached and a
            // text at 10 is logged as 10.
            if (!runner.step())
                return true;
            tick(Step);
        }
        return false;
    }
    std::string logText() const { return log.join(" | ").toStdString(); }
    // The log without the clears that come with every jump.
    std::string shownText() const { return log.filter(QRegularExpression("^[^ ]+ (?!clear)")).join(" | ").toStdString(); }
};

TEST(ScriptRunner, TextShowsAtItsTimeAndClearsAfterItsValue)
{
    // The second text would run to 35, but the third takes its place at 32 and brings its own end,
    // 32 + 2 = 34. Nothing comes back or clears at 35.
    RunnerRig rig({{T, 10, 5, "first"}, {T, 30, 5, "second"}, {T, 32, 2, "third"}});
    EXPECT_FALSE(rig.playUntil(40));
    EXPECT_EQ(rig.logText(), "10 show first | 15 clear | 30 show second | 32 show third | 34 clear")
        << "a text due before the last one's end replaces the text and its end";
}

TEST(ScriptRunner, JumpShowsWhatPlayWouldBeShowing)
{
    // In the third row the long text would last until 20, but playing would have replaced it at 12
    // with the short one, which ended at 14. At 16 nothing is therefore left to show.
    struct {
        const char *name;
        std::vector<ScriptEvent> events;
        double to;
        std::string expected;
    } cases[] = {
        {"inside a text", {{T, 10, 5, "a"}}, 12, "12 show a | 15 clear"},
        {"after a text", {{T, 10, 5, "a"}}, 16, ""},
        {"a later short text already ended: nothing (not the later text until the earlier end)",
         {{T, 10, 10, "long"}, {T, 12, 2, "short"}}, 16, ""},
        {"inside the later short text", {{T, 10, 10, "long"}, {T, 12, 2, "short"}}, 13, "13 show short | 14 clear"},
        {"exactly at a text: it acts on the next step", {{T, 10, 5, "a"}}, 10, "10 show a | 15 clear"},
    };
    for (const auto &c : cases) {
        RunnerRig rig(c.events);
        rig.runner.JumpToPos(c.to); // shows, or not, at the jump
        rig.playUntil(c.to + 10);
        // The clear that the jump itself causes is taken out, so the rows list just what follows
        // from the texts.
        rig.log.removeAll(QString::number(c.to) + " clear");
        EXPECT_EQ(rig.logText(), c.expected) << c.name;
    }
}

TEST(ScriptRunner, SkipJumpsOverEventsAndShowsWhatRunsWhereItLands)
{
    // The skip goes from 20 to 22, past the button text at 21, which would have stopped the
    // playing. The first text lasts until 24, so it is shown again after the jump's clear.
    RunnerRig rig({{T, 19, 5, "running"}, {S, 20, 2}, {TB, 21, 1, "never waits"}, {T, 23, 1, "after"}});
    rig.playUntil(25);
    EXPECT_EQ(rig.shownText(), "19 show running | 22 show running | 23 show after");
}

TEST(ScriptRunner, SkipThatWouldNotMoveIsPassedOver)
{
    // Acting on -2 would go back to 3, meet the skip at 5 again and never get to the text at 6.
    for (double value : {0.0, -2.0}) {
        RunnerRig rig({{S, 5, value}, {T, 6, 1, "next"}});
        EXPECT_FALSE(rig.playUntil(8)) << value;
        EXPECT_EQ(rig.shownText(), "6 show next") << value;
    }
}

TEST(ScriptRunner, SimultaneousEventsActOnSuccessiveStepsInListOrder)
{
    RunnerRig rig({{T, 5, 1, "one"}, {T, 5, 1, "two"}, {T, 5, 1, "three"}});
    rig.runner.Play();
    rig.tick(5);
    // No time passes between the steps, so all three entries read 5: a step acts on one due event
    // and leaves the next to the following step.
    for (int i = 0; i < 3; ++i)
        rig.runner.step();
    EXPECT_EQ(rig.shownText(), "5 show one | 5 show two | 5 show three");
}

TEST(ScriptRunner, PagedTextWaitsForANextPerPage)
{
    // The text splits at ">>" and the line break after a mark is dropped, which gives the pages a,
    // b and c. The number logged with a page is how many are still to come.
    RunnerRig rig({{TB, 5, 5, "a>>b>>\r\nc"}, {T, 8, 1, "later"}});
    EXPECT_TRUE(rig.playUntil(10));
    EXPECT_TRUE(rig.clock.IsPaused());
    EXPECT_FALSE(rig.runner.IsPlaying());
    rig.runner.Next();
    rig.runner.Next();
    EXPECT_FALSE(rig.runner.IsPlaying());
    rig.runner.Next();
    EXPECT_TRUE(rig.runner.IsPlaying()) << "the third Next plays on";
    rig.playUntil(9);
    // Once the pages are done the text stays half a second of video and clears at 5.5; the event's
    // value of 5 does not delay it to 10.
    EXPECT_EQ(rig.logText(), "5 page a +2 | 5 wait | 5 page b +1 | 5 page c +0 | 5 pages done | 5.5 clear | 8 show later");
}

TEST(ScriptRunner, PagedTextEdgeCases)
{
    {
        RunnerRig rig({{TB, 5, 5, ""}});
        rig.playUntil(10);
        EXPECT_EQ(rig.runner.ButtonPages().join("|").toStdString(), "") << "an empty text is one empty page";
        // Joining gives an empty string for no page as well as for one empty page, so the count
        // has to be checked too.
        EXPECT_EQ(rig.runner.ButtonPages().size(), 1);
        rig.runner.Next();
        EXPECT_TRUE(rig.runner.IsPlaying());
    }
    {
        RunnerRig rig({{TB, 9.75, 5, "last"}}, 10);
        rig.playUntil(10);
        rig.runner.Next();
        EXPECT_FALSE(rig.runner.IsPlaying()) << "within half a second of the end it stays paused";
    }
    {
        RunnerRig rig({{TB, 5, 5, "x"}});
        rig.playUntil(10);
        rig.runner.JumpToPos(2);
        // The first pass logged the same entries, so they are removed to leave only the second
        // wait.
        rig.log.clear();
        EXPECT_TRUE(rig.playUntil(10));
        EXPECT_EQ(rig.logText(), "5 page x +0 | 5 wait") << "jumping back makes it wait again";
    }
}

TEST(ScriptRunner, FinishesWhenTheVideosEndMeetsTheScriptsEnd)
{
    struct {
        const char *name;
        // The last row has a script length of 10 + 3 = 13 that playing cannot reach, as the video
        // stops at 10 before the block at 12. Playing must end there all the same.
        std::vector<ScriptEvent> events;
    } cases[] = {
        {"no pauses: end position equals the length exactly", {}},
        {"pauses before the end", {{P, 2, 1.5}, {P, 6, 0.25}}},
        {"a pause after the video's end is never reached", {{P, 12, 3}}},
    };
    for (const auto &c : cases) {
        RunnerRig rig(c.events, 10);
        // The video can never reach this position, so true means the runner ended by itself and
        // did not run into the step limit.
        EXPECT_TRUE(rig.playUntil(1e9)) << c.name;
        EXPECT_EQ(rig.log.last().toStdString(), "10 end") << c.name;
        EXPECT_TRUE(rig.clock.IsPaused()) << c.name;
    }

    RunnerRig rig({}, 10);
    rig.runner.Play();
    rig.runner.Stop();
    EXPECT_TRUE(rig.runner.IsPlaying()) << "Stop takes effect at the next step";
    EXPECT_FALSE(rig.runner.step());
    EXPECT_EQ(rig.logText(), "0 stopped");
}

} // namespace

namespace {

TEST(ScriptRunner, TimerStepsThePlayLoop)
{
    RunnerRig rig({{T, 0, 1, "at once"}}, 10);
    rig.runner.Play();
    QSignalSpy finished(&rig.runner, &PlayerClass::finished);
    // The user stops as soon as the text shows: the next step ends playing.
    QObject::connect(&rig.runner, &PlayerClass::showText, [&rig] { rig.runner.Stop(); });
    // Waiting runs the event loop, which lets the runner's timer call the steps. The hand-driven
    // time is not ticked, so both entries read 0.
    EXPECT_TRUE(finished.wait(30000));
    EXPECT_EQ(rig.logText(), "0 show at once | 0 stopped");
}

} // namespace
