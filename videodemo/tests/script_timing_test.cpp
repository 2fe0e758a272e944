// Time texts and the script timing: the texts both ways, every event's script time, and the pause
// blocks the clock holds the video by, which must agree with those times.
#include "model/PauseBlocks.h"
#include "model/TimeText.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <cmath>
#include <random>

using namespace plivet;

TEST(TimeText, FormatsMinutesAndTenths)
{
    struct Case {
        double seconds;
        bool showNegative;
        const char *text;
    };
    // Rounding to tenths has to carry into the minutes: 59.96 gives 01:00.0 and not 00:60.0.
    // Minutes are not turned into hours, so 3725.5 is 62:05.5. Negative values give an empty text
    // or, if asked for, the plain number without a colon, and a value that is not a number is
    // empty either way.
    const Case cases[] = {
        {0, false, "00:00.0"},        {59.94, false, "00:59.9"},   {61.26, false, "01:01.3"},
        {3725.5, false, "62:05.5"},   {59.7, false, "00:59.7"},    {7.26, false, "00:07.3"},
        {7380, false, "123:00.0"},    {59.96, false, "01:00.0"},   {119.95, false, "02:00.0"},
        {-1, false, ""},              {-1, true, "-1"},            {-2.5, true, "-2.5"},
        {std::nan(""), true, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Module1_Time_Format(c.seconds, c.showNegative), QLatin1String(c.text)) << c.seconds;
}

TEST(TimeText, FormatIgnoresTheUsersDecimalComma)
{
    // The default locale belongs to the whole process, so it is kept here and put back at the end;
    // otherwise later tests would run with German settings. The checks in between do not leave the
    // test early, so the last line is reached.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(Module1_Time_Format(61.26, false), QLatin1String("01:01.3"));
    EXPECT_EQ(Module1_Time_Format(-1.5, true), QLatin1String("-1.5"));
    EXPECT_DOUBLE_EQ(Module1_Time_Parse(QStringLiteral("1,5")), 1.5);
    QLocale::setDefault(saved);
}

TEST(TimeText, ParsesColonTextsAndLeadingNumbersWithVbsValButNoRadixPrefixes)
{
    struct Case {
        const char *text;
        double seconds;
    };
    // One colon splits minutes from seconds: 1:30,5 is 60 + 30.5. With two colons only the leading
    // number counts, so 1:2:3 is 1. Blanks inside a number are skipped, and d works as an exponent
    // mark like e, so "1 d 1:0" is 10 minutes or 600 s. Results too large for a double become 0,
    // also when only the step to seconds overflows, as in 1e307 * 60.
    const Case cases[] = {
        {"1:30", 90},     {"1:30,5", 90.5}, {"90", 90},       {"1,5", 1.5},    {":30", 30},
        {"", 0},          {"abc", 0},       {"1:2:3", 1},     {" 1 2 ", 12},   {"-3", -3},
        {"2e1x", 20},     {"2ex", 2},       {"1:abc", 60},    {"12abc", 12},   {"\t1\n:5", 65},
        {".5", 0.5},      {"1e999", 0},     {"1e307:0", 0},
        // VB's Val as the rest of the program reads it, but decimal only: a time starts with a number.
        {"&H10", 0},      {"1:&H10", 60},   {"1d2", 100},     {"1 d 1:0", 600}, {"1e-999", 0},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(Module1_Time_Parse(QString::fromLatin1(c.text)), c.seconds) << c.text;
}

TEST(TimeText, ParseReadsBackWhatFormatWrote)
{
    // The text keeps tenths, so up to 0.05 s may be lost to rounding; the extra 1e-9 covers the
    // error of the arithmetic itself.
    for (double t = 0; t < 3600; t += 7.37)
        EXPECT_NEAR(Module1_Time_Parse(Module1_Time_Format(t, false)), t, 0.05 + 1e-9) << t;
}

namespace {

struct Ev {
    // One of the EventKind values; the time is in seconds of video, or -1 for a relative event.
    std::int16_t kind;
    double time;
    double value;
};

ScriptDocument scriptOf(const std::vector<Ev> &events)
{
    ScriptDocument doc;
    for (const Ev &ev : events) {
        // Inserting at the end makes the chain order equal to the order of the table, which lets
        // the expected times be listed by position.
        const int slot = doc.Events_Insert(InsertAtEnd);
        doc.at(slot).Kind = ev.kind;
        doc.at(slot).Time = ev.time;
        doc.at(slot).Payload.Value = ev.value;
    }
    return doc;
}

std::vector<double> absTimes(const ScriptDocument &doc)
{
    std::vector<double> out;
    // Times are read along the chain and not by slot, so they line up with the events as the table
    // lists them.
    for (int slot : doc.Events_Chain())
        out.push_back(doc.at(slot).AbsTime);
    return out;
}

constexpr std::int16_t P = EventKind_PauseVideo, R = EventKind_ResumeVideo, B = EventKind_Bookmark, T = EventKind_Text,
                       S = EventKind_SkipSeconds, TB = EventKind_TextButton;

// The report is compared letter for letter, line ends included, with one line per fault: two timed
// events inside a waiting block give this text twice.
const QString inside = QStringLiteral("Error, Event inside pause block with absolute time\r\n");
const QString nested = QStringLiteral("Error, pause inside pause block.\r\n");
const QString noResume = QStringLiteral("Error, pause without resume.\r\n");

// The video position the clock shows at script time s, from the blocks alone.
double videoAt(const PauseBlockPlan &plan, double s)
{
    // Seconds of pause in the blocks already passed. With one block from 10 to 14 at video 10,
    // script 12 and 14 both give 10, and script 20 gives 20 - 4 = 16.
    double offset = 0;
    for (const PauseBlock &b : plan.blocks) {
        // Blocks are in script order, so once one starts later than s the ones after it cannot
        // matter.
        if (s < b.ScriptStart)
            break;
        // The end counts as inside, matching the clock, which still holds the video at that
        // moment.
        if (s <= b.ScriptEnd)
            return b.VideoPos;
        offset = b.Offset;
    }
    return s - offset;
}

} // namespace

TEST(ScriptTiming, GivesEveryEventItsScriptTimeAndItsBlocks)
{
    struct Case {
        const char *name;
        std::vector<Ev> events;
        // Expected script times, with -1 for events that get none: pauses, resumes, skips, and
        // timed events reported inside a block. For example, in the pause of 4 s at 10, the timed
        // text at video 12 comes at 12 + 4 = 16.
        std::vector<double> abs;
        QString report;
        // A block lists its start and end in script time, the video position held, and the pauses
        // so far with its own included. After a text from 1 to 10, a pause written at 5 is held at
        // 10, as the video does not go back: 10, 12, 10, 2. Pauses that meet at one frame merge,
        // so 2 + 3 at video 10 is one block with 5.
        std::vector<PauseBlock> blocks;
    };
    // The Pause of 0 shows how a waiting block fills: the text starts at 3 and takes 4 s, the
    // Bookmark stands at 7 and adds nothing, and the Resume closes the block at 7. The text at
    // video 4 then comes at 4 + 4 = 8. In the row where a relative event passes the block's end,
    // the text runs from 2 to 6 although the block ends at 5, so the Bookmark at 6 lies outside.
    const Case cases[] = {
        {"no events", {}, {}, {}, {}},
        {"timed then relative", {{T, 10, 5}, {T, -1, 3}}, {10, 15}, {}, {}},
        {"a timed event closes a pause with its own length",
         {{P, 10, 4}, {T, -1, 3}, {T, 12, 5}},
         {-1, 10, 16}, {}, {{10, 14, 10, 4}}},
        {"a pause until Resume lasts as long as the events in it",
         {{P, 10, -1}, {T, -1, 6}, {R, -1, 0}, {T, 11, 5}},
         {-1, 10, -1, 17}, {}, {{10, 16, 10, 6}}},
        {"a block starts where its pause is, unrounded",
         {{P, 10.5, 2}, {T, 11, 1}},
         {-1, 13}, {}, {{10.5, 12.5, 10.5, 2}}},
        {"a Pause of 0 waits for its Resume; a Bookmark of 0 adds nothing",
         {{P, 3, 0}, {T, -1, 4}, {B, -1, 0}, {R, -1, 0}, {T, 4, 1}},
         {-1, 3, 7, -1, 8}, {}, {{3, 7, 3, 4}}},
        {"a Resume inside a pause with its own length changes nothing",
         {{P, 10, 4}, {T, -1, 2}, {R, -1, 0}, {T, 20, 1}},
         {-1, 10, -1, 24}, {}, {{10, 14, 10, 4}}},
        {"timed events inside a block that waits for its Resume",
         {{P, 10, -1}, {T, 12, 1}, {T, 13, 1}, {TB, -1, 2}, {R, -1, 0}},
         {-1, -1, -1, 10, -1}, inside + inside, {{10, 12, 10, 2}}},
        {"a Skip seconds inside a block", {{P, 10, 5}, {S, -1, 2}, {T, -1, 1}}, {-1, -1, 10}, inside, {{10, 15, 10, 5}}},
        {"a second Pause inside a block adds nothing and stays",
         {{P, 10, -1}, {P, -1, 3}, {T, -1, 2}, {R, -1, 0}},
         {-1, -1, 10, -1}, nested, {{10, 12, 10, 2}}},
        {"a pause without Resume is no block", {{T, 1, 1}, {P, 5, -1}, {T, -1, 2}}, {1, -1, 5}, noResume, {}},
        {"a pause with its own length needs nothing after it", {{T, 1, 1}, {P, 5, 5}}, {1, -1}, {}, {{5, 10, 5, 5}}},
        {"a relative pause starts where the events before it end",
         {{T, 5, 3}, {P, -1, 2}, {T, 9, 1}},
         {5, -1, 11}, {}, {{8, 10, 8, 2}}},
        {"a relative event past a block's end closes it",
         {{P, 2, 3}, {T, -1, 4}, {B, -1, 1}, {T, 9, 1}},
         {-1, 2, 6, 12}, {}, {{2, 5, 2, 3}}},
        {"a pause behind the frame of the block before it is held at that frame, after it",
         {{T, 1, 9}, {P, -1, -1}, {R, -1, 0}, {P, 5, 2}, {T, 11, 1}},
         {1, -1, -1, -1, 13}, {}, {{10, 12, 10, 2}}},
        {"a relative pause after a block closed by a Resume does not go back in the video",
         {{P, 2, 3}, {R, 4, 0}, {P, -1, 1}},
         {-1, -1, -1}, {}, {{2, 6, 2, 4}}},
        {"back-to-back pauses at one frame are one block",
         {{P, 10, 2}, {P, 10, 3}, {T, 10, 1}},
         {-1, -1, 15}, {}, {{10, 15, 10, 5}}},
        {"a Resume outside a block", {{R, 2, 0}, {T, -1, 1}}, {-1, 0}, {}, {}},
        {"a negative value occupies nothing", {{T, 4, -3}, {T, -1, 1}}, {4, 4}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptDocument doc = scriptOf(c.events);
        const ScriptDocument before = doc;
        EXPECT_EQ(Module1_Script_CalcAbsoluteTimes(doc), c.report);
        EXPECT_EQ(absTimes(doc), c.abs);
        // Only the times changed: no event left the script.
        ScriptDocument withoutTimes = doc;
        // Putting the earlier times back must give the earlier document again; a difference in
        // another field, or a lost event, would remain visible.
        for (int slot : withoutTimes.Events_Chain())
            withoutTimes.at(slot).AbsTime = before.at(slot).AbsTime;
        EXPECT_EQ(withoutTimes, before);

        const PauseBlockPlan plan = buildPauseBlocks(doc);
        // The loop below indexes both lists by the same number, so a different count has to end
        // the test first.
        ASSERT_EQ(plan.blocks.size(), c.blocks.size());
        double total = 0;
        for (size_t i = 0; i < c.blocks.size(); ++i) {
            EXPECT_DOUBLE_EQ(plan.blocks[i].ScriptStart, c.blocks[i].ScriptStart) << i;
            EXPECT_DOUBLE_EQ(plan.blocks[i].ScriptEnd, c.blocks[i].ScriptEnd) << i;
            EXPECT_DOUBLE_EQ(plan.blocks[i].VideoPos, c.blocks[i].VideoPos) << i;
            EXPECT_DOUBLE_EQ(plan.blocks[i].Offset, c.blocks[i].Offset) << i;
            // Offsets add up from block to block, so the last one is the total, and it stays 0 for
            // a script without blocks.
            total = c.blocks[i].Offset;
        }
        EXPECT_DOUBLE_EQ(plan.totalPause, total);
    }
}

// For scripts whose timed events are in time order, a timed event's script time is the moment the
// clock's video reaches the event's frame, and the blocks chain up as the clock expects. Pauses are
// timed here: a relative pause can run past a later timed event, which no timeline can honour.
TEST(ScriptTiming, TimedEventsFireWhenTheClockShowsTheirFrame)
{
    std::mt19937 rng(17122026);
    // Pauses and texts are listed twice, which makes each of them twice as likely as any other
    // kind.
    const std::int16_t kinds[] = {P, P, R, B, T, T, S, TB};
    for (int round = 0; round < 300; ++round) {
        std::vector<Ev> events;
        double t = 0;
        const int count = std::uniform_int_distribution<int>(1, 14)(rng);
        for (int i = 0; i < count; ++i) {
            const std::int16_t kind = kinds[std::uniform_int_distribution<int>(0, 7)(rng)];
            const bool timed = kind == P || std::uniform_int_distribution<int>(0, 2)(rng) == 0;
            // The time only moves forward, by 0 to 4 s in halves, which keeps the timed events in
            // order. A move of 0 lets several events share one frame.
            if (timed)
                t += std::uniform_int_distribution<int>(0, 8)(rng) * 0.5;
            // Values run from -1.5 to 4.5, so negative lengths, which take no time, and pauses of
            // 0, which wait for a Resume, both come up.
            const double value = std::uniform_int_distribution<int>(-2, 6)(rng) * 0.75;
            events.push_back({kind, timed ? t : -1.0, value});
        }
        ScriptDocument doc = scriptOf(events);
        Module1_Script_CalcAbsoluteTimes(doc);
        const PauseBlockPlan plan = buildPauseBlocks(doc);
        SCOPED_TRACE(round);
        double offset = 0, videoPos = 0;
        for (const PauseBlock &b : plan.blocks) {
            // When a block starts, script time leads the video by the pauses before it, and when
            // it ends, by its own as well. With blocks of 4 s at video 10 and 3 s at video 20, the
            // lead at the second is 24 - 20 = 4, then 27 - 20 = 7.
            EXPECT_NEAR(b.ScriptStart - b.VideoPos, offset, 1e-9);
            EXPECT_NEAR(b.ScriptEnd - b.VideoPos, b.Offset, 1e-9);
            // Neither the total nor the held position may fall from one block to the next; a lower
            // position would send the video backwards.
            EXPECT_GE(b.Offset, offset);
            EXPECT_GE(b.VideoPos, videoPos);
            offset = b.Offset;
            videoPos = b.VideoPos;
        }
        EXPECT_NEAR(plan.totalPause, offset, 1e-9);
        for (int slot : doc.Events_Chain()) {
            const ScriptEventRecord &e = doc.at(slot);
            // Timed events without a script time, such as pauses or events reported inside a
            // block, have no moment to compare and are passed over.
            if (e.isTimed() && e.AbsTime >= 0) {
                EXPECT_NEAR(videoAt(plan, e.AbsTime), e.Time, 1e-9) << "slot " << slot;
            }
        }
    }
}
