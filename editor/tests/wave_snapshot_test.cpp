// Waveform overviews: the block and peak rules, the decoding of generated files with its progress
// messages, the document form, the bar values the painter draws, and the sharing of one overview by
// every event on the same unchanged file.
#include "WaveFixtures.h"

#include "wave/EvEd_WaveEvent_Snapshot_Class.h"
#include "wave/UTIL_WaveSnapshot_Cache.h"
#include "wave/WaveBlockBuilder.h"

#include "EditorProgressBar.h"

#include "BusProbe.h"
#include "UTIL_VirtualDC.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using editor_testing::EditorTestBed;
using testing_fixtures::Pcm;
using namespace wave_testing;

namespace {

// Values of R(v x 255 / 32768) = 100, 150 and 200.
constexpr int16_t kPeak100 = 12850, kPeak150 = 19275, kPeak200 = 25700;

// Levels of the first block after feeding `values` and one more frame that closes it.
std::pair<int, int> firstBlock(std::vector<int16_t> values)
{
    // At 44100 Hz a 10 ms block is exactly 441 frames, so the padding below fills one block to its
    // last frame.
    WaveBlockBuilder builder(44100);
    values.resize(441, 0);
    for (const int16_t v : values)
        builder.addFrame(v);
    // A block is added to the levels when the first frame after it arrives. Without this extra
    // frame Levels() would be empty and at(0) would throw.
    builder.addFrame(0);
    return {builder.Levels().at(0), builder.Levels().at(1)};
}

TEST(WaveBlocks, PeakScaleSlotOrderAndRootMeanSquare)
{
    struct Case {
        const char *name;
        std::vector<int16_t> frames;
        std::pair<int, int> levels;
    };
    // Alternating full-scale samples give both columns far more than ten peaks of 255, enough to
    // fill their slots.
    std::vector<int16_t> square;
    for (int i = 0; i < 441; ++i)
        square.push_back(i % 2 ? -32768 : 32767);
    // A level is the root mean square of ten peak slots, unused ones counting as 0. One peak of
    // 128 gives sqrt(128 * 128 / 10) = 40.5, so 40. Rising peaks leave just 200 in slot 0:
    // sqrt(40000 / 10) = 63. Falling peaks keep 200, 150 and 100: sqrt(72500 / 10) = 85. Equal
    // peaks must move on to the next slot too, or the square wave could not reach 255.
    const Case cases[] = {
        {"silence", {}, {0, 0}},
        {"full-scale square", square, {255, 255}},
        {"one 16384: peak 128 (127.5 to even), level 40", {16384}, {40, 0}},
        {"rising peaks keep overwriting slot 0", {kPeak100, kPeak150, kPeak200}, {63, 0}},
        {"falling peaks fill successive slots", {kPeak200, kPeak150, kPeak100}, {85, 0}},
        {"negative values go to the second column", {-kPeak200, -kPeak150, -kPeak100}, {0, 85}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(firstBlock(c.frames), c.levels) << c.name;
}

TEST(WaveBlocks, BoundariesFallAtTheFloorOfWholeMultiplesOfTheBlockLength)
{
    // At 22050 Hz the blocks end at 220, 441, 661, 882 frames: 220 and 221 frames in turn.
    const std::pair<uint64_t, size_t> impulseToBlock[] = {{219, 0}, {220, 1}, {440, 1}, {441, 2}, {660, 2}, {661, 3}};
    // The impulses sit on either side of each inner boundary: frame 219 is the last of block 0 and
    // frame 220 the first of block 1. Rounding 220.5 up would put frame 220 in block 0.
    for (const auto &[frame, block] : impulseToBlock) {
        WaveBlockBuilder builder(22050);
        // Frame 882 closes the fourth block; it and frame 883 belong to a fifth that is never
        // closed, hence the eight level bytes below.
        for (uint64_t f = 0; f <= 883; ++f)
            builder.addFrame(f == frame ? 32767 : 0);
        const std::vector<uint8_t> &levels = builder.Levels();
        ASSERT_EQ(levels.size(), 8u);
        // Checks the first column alone, as the impulse is positive. The other blocks must stay at
        // 0, so an impulse counted in two blocks fails as well.
        for (size_t b = 0; b < 4; ++b)
            EXPECT_EQ(levels[2 * b] != 0, b == block) << "impulse at " << frame << ", block " << b;
    }
}

class WaveSnapshotFiles : public ::testing::Test {
protected:
    QString file(const QString &name) const { return t.bed.path(name); }
    // Returns null if the event's snapshot is of another type. The tests call it again after a
    // rebuild instead of keeping the pointer.
    EvEd_WaveEvent_Snapshot_Class *snapshotOf(int32_t eventID, double channel)
    {
        return dynamic_cast<EvEd_WaveEvent_Snapshot_Class *>(t.object(channel, eventID)->Snapshot());
    }

    EditorTestBed t;
    // Declared after t because it is initialised from t's project; members are destroyed in
    // reverse order, so it also goes before the bed.
    testing_core::BusProbe probe{*t.project->MsgSender(), 10};
};

TEST_F(WaveSnapshotFiles, FourBlocksAreTheLeastAndTheLastUnclosedBlockIsDropped)
{
    // With exactly 4 * 441 frames no later frame closes the fourth block, which leaves three, one
    // too few. One more frame closes it, and the fifth block it opens is dropped.
    const QString exact = writeWav(file("exact.wav"), monoFrames(std::vector<int16_t>(4 * 441, 1000)));
    const QString oneMore = writeWav(file("onemore.wav"), monoFrames(std::vector<int16_t>(4 * 441 + 1, 1000)));
    EvEd_WaveEvent_Snapshot_Class snapshot;
    EXPECT_FALSE(snapshot.Generate(exact));
    EXPECT_FALSE(snapshot.SnapshotValid());
    ASSERT_TRUE(snapshot.Generate(oneMore));
    EXPECT_EQ(snapshot.Overview()->SnapshotArray_UBound(), 3);
    // The length is the start of the last block, 3 * 10 ms, not the 40 ms that four blocks cover.
    EXPECT_EQ(snapshot.Overview()->SnapshotLengthMS(), 30);
    EXPECT_EQ(snapshot.Overview()->FilePath(), oneMore);
}

TEST_F(WaveSnapshotFiles, StereoFramesAreAveragedTowardZero)
{
    // (-1157 + 0) / 2 is -578 truncated (peak 4, level 1); rounding down would give -579 (peak 5, level 2).
    Pcm pcm{44100, 2, {}};
    // One non-zero frame is followed by silence, just long enough to close the four blocks
    // Generate needs.
    for (int f = 0; f < 4 * 441 + 1; ++f) {
        pcm.samples.push_back(f == 0 ? -1157 : 0);
        pcm.samples.push_back(0);
    }
    EvEd_WaveEvent_Snapshot_Class snapshot;
    ASSERT_TRUE(snapshot.Generate(writeWav(file("stereo.wav"), pcm)));
    EXPECT_EQ(snapshot.Overview()->Up(0), 0);
    // 578 * 255 / 32768 = 4.498 gives peak 4 and sqrt(16 / 10) = 1.26, level 1. 579 would give
    // 4.506, peak 5 and sqrt(25 / 10) = 1.58, level 2. The sample is chosen so that one step in
    // the average changes the level.
    EXPECT_EQ(snapshot.Overview()->Down(0), 1);
}

TEST_F(WaveSnapshotFiles, DecodingReportsProgressAndASecondEventOnTheFileSharesTheOverview)
{
    const QString path = writeWav(file("tone.wav"), testing_fixtures::tone(44100, 2, 5.0, 440));
    const int32_t first = addFileEvent(t, t.channel(0), 0, path);
    // Holds pointers to the recorded messages, so it is used up before probe.seen is cleared
    // below.
    const auto shows = probe.all(Msg_EvEdPriv_ShowProgress);
    // 5 s are 220,500 frames: three chunks, then the closing 1.0.
    ASSERT_EQ(shows.size(), 4u);
    EXPECT_EQ(shows.front()->record.EventEditorPrivMSG_ProgressBarFactor, 0.0);
    EXPECT_EQ(shows.back()->record.EventEditorPrivMSG_ProgressBarFactor, 1.0);
    for (const auto *d : shows) {
        EXPECT_EQ(d->sender, -1);
        EXPECT_EQ(d->record.EventEditorPrivMSG_ProgressBarTitle, QStringLiteral("Loading file..."));
    }
    ASSERT_EQ(probe.count(Msg_EvEdPriv_HideProgress), 1);
    // The hide comes last: it arrives before the event's own 5000 reaches this lower priority.
    EXPECT_EQ(probe.seen.front().msg, Msg_EvEdPriv_ShowProgress);
    // The show messages take indexes 0 to 3, so index 4 must be the hide, with nothing between
    // them.
    EXPECT_EQ(probe.seen[shows.size()].msg, Msg_EvEdPriv_HideProgress);
    EXPECT_FALSE(t.editor->ProgressBarPic()->isVisible());

    // Forget the first event's messages, so the counts below speak for the second event alone.
    probe.seen.clear();
    const int32_t second = addFileEvent(t, t.channel(1), 3000, path);
    EXPECT_EQ(probe.count(Msg_EvEdPriv_ShowProgress) + probe.count(Msg_EvEdPriv_HideProgress), 0);
    ASSERT_TRUE(snapshotOf(first, t.channel(0))->SnapshotValid());
    EXPECT_EQ(snapshotOf(first, t.channel(0))->Overview(), snapshotOf(second, t.channel(1))->Overview());

    // A rebuild binds every event again: nothing is decoded, the overview is the same object.
    const auto shared = snapshotOf(first, t.channel(0))->Overview();
    t.send(Msg_RefreshAll);
    EXPECT_EQ(probe.count(Msg_EvEdPriv_ShowProgress), 0);
    EXPECT_EQ(snapshotOf(first, t.channel(0))->Overview(), shared);
}

TEST_F(WaveSnapshotFiles, ARebuildInsideTheProgressMessagesLeavesEveryEventWithAnOverview)
{
    // The progress messages process window messages, so a click may rebuild the editor while the
    // file is still being decoded for the event that is being bound.
    const QString path = writeWav(file("tone.wav"), testing_fixtures::tone(44100, 1, 3.0, 440));
    // Bound before the hook is installed, so its own decoding does not trigger the rebuild.
    const int32_t other = addFileEvent(t, t.channel(1), 0, writeWav(file("other.wav"), testing_fixtures::tone(44100, 1, 1.0, 220)));
    bool rebuilt = false;
    probe.onMsg = [&](int32_t msg, MsgParametersClass &) {
        // The flag is set before the rebuild is sent, since the rebuild may decode and send
        // progress messages itself; without it the hook could call itself again and again.
        if (msg == Msg_EvEdPriv_ShowProgress && !rebuilt) {
            rebuilt = true;
            t.send(Msg_RefreshAll);
        }
    };
    const int32_t id = addFileEvent(t, t.channel(0), 0, path);
    // Makes sure the nested rebuild really took place, otherwise the checks below would pass
    // without testing it.
    ASSERT_TRUE(rebuilt);
    ASSERT_TRUE(snapshotOf(id, t.channel(0))->SnapshotValid());
    EXPECT_EQ(snapshotOf(id, t.channel(0))->Overview()->FilePath(), path);
    EXPECT_EQ(snapshotOf(other, t.channel(1))->Overview()->FilePath(), file("other.wav"));
    // Compares two truth values, not counts: if a progress bar was shown, a hide must have been
    // sent too. The nested rebuild may change how many of each there are.
    EXPECT_EQ(probe.count(Msg_EvEdPriv_ShowProgress) > 0, probe.count(Msg_EvEdPriv_HideProgress) > 0);
    EXPECT_FALSE(t.editor->ProgressBarPic()->isVisible());
}

TEST_F(WaveSnapshotFiles, ABindNestedInTheProgressMessagesWinsOverTheOneItInterrupted)
{
    const QString a = writeWav(file("a.wav"), testing_fixtures::tone(44100, 1, 1.0, 440));
    const QString b = writeWav(file("b.wav"), testing_fixtures::tone(44100, 1, 3.0, 220));
    const int32_t id = addFileEvent(t, t.channel(0), 0, a);
    const std::shared_ptr<EvEd_EventsClass> object = t.object(t.channel(0), id);
    // Works on copies, so the event on show keeps its own path until Set_EventObj swaps in another
    // object.
    auto copyWithFile = [&](const QString &path) {
        std::shared_ptr<CDC_Event_Wave_Class> copy;
        object->WaveEvent()->UTIL_CopyObj(copy);
        copy->FilePath = path;
        return copy;
    };
    // Both copies are made before the hook is set, so the nested call does nothing but bind. b.wav
    // has not been decoded yet, so binding toB must send the progress messages that start the
    // nested bind.
    const auto toB = copyWithFile(b), backToA = copyWithFile(a);
    bool nested = false;
    probe.onMsg = [&](int32_t msg, MsgParametersClass &) {
        if (msg == Msg_EvEdPriv_ShowProgress && !nested) {
            nested = true;
            // Runs while the outer Set_EventObj(toB) is still decoding b.wav. When that call
            // resumes, the object already holds backToA.
            object->Set_EventObj(backToA);
        }
    };
    object->Set_EventObj(toB);
    ASSERT_TRUE(nested);
    EXPECT_EQ(object->WaveEvent(), backToA);
    ASSERT_TRUE(snapshotOf(id, t.channel(0))->SnapshotValid());
    // The interrupted bind must discard its finished overview: storing it would draw b.wav's
    // waveform on an event that names a.wav.
    EXPECT_EQ(snapshotOf(id, t.channel(0))->Overview()->FilePath(), a) << "the overview of the event it shows";
}

TEST_F(WaveSnapshotFiles, FilesWithoutAnOverviewStillShowTheirEvent)
{
    Pcm three{44100, 3, std::vector<int16_t>(3 * 4000, 500)};
    struct Case {
        const char *name;
        QString path;
        int hides;
    };
    // The last number is the expected count of hide messages. Once a stream has opened a hide
    // follows even on failure, as for three channels or 100 frames; a file that never opens sends
    // none.
    const Case cases[] = {
        {"three channels: refused after the stream opened", writeWav(file("three.wav"), three), 1},
        {"not audio at all", writeBytes(file("garbage.wav"), QByteArray(5000, 'x')), 0},
        {"missing", file("missing.wav"), 0},
        {"too short", writeWav(file("short.wav"), monoFrames(std::vector<int16_t>(100, 1000))), 1},
    };
    double timeMs = 0;
    for (const Case &c : cases) {
        probe.seen.clear();
        // Each event starts 3 s after the one before it on the same channel, the first at 3000 ms.
        const int32_t id = addFileEvent(t, t.channel(0), timeMs += 3000, c.path);
        // The short file sends one message for its single chunk and the closing 1.0. It is
        // recognised by its path, so no other case's path may contain the word.
        EXPECT_EQ(probe.count(Msg_EvEdPriv_ShowProgress), c.path.contains(QLatin1String("short")) ? 2 : 0) << c.name;
        EXPECT_EQ(probe.count(Msg_EvEdPriv_HideProgress), c.hides) << c.name;
        EXPECT_FALSE(snapshotOf(id, t.channel(0))->SnapshotValid()) << c.name;
        // A missing overview must not stop the event from getting its picture and a valid surface.
        ASSERT_NE(t.picture(t.channel(0), id), nullptr) << c.name;
        EXPECT_TRUE(t.object(t.channel(0), id)->SurfaceValid()) << c.name;
    }
}

TEST_F(WaveSnapshotFiles, AChangedFileIsDecodedAgain)
{
    const QString path = writeWav(file("take.wav"), monoFrames(std::vector<int16_t>(4410, 8000)));
    const int32_t id = addFileEvent(t, t.channel(0), 0, path);
    const auto before = snapshotOf(id, t.channel(0))->Overview();
    // Twice the frames change the file's size, so the key differs even if the file time is too
    // coarse to show the rewrite.
    writeWav(path, monoFrames(std::vector<int16_t>(8820, 16000)));
    probe.seen.clear();
    t.send(Msg_RefreshAll);
    EXPECT_GT(probe.count(Msg_EvEdPriv_ShowProgress), 0);
    const auto after = snapshotOf(id, t.channel(0))->Overview();
    ASSERT_TRUE(after);
    // before still holds the old overview, so the new one cannot have the same address by chance.
    EXPECT_NE(after, before);
    // 8820 frames are 20 blocks of 441, but nothing closes the last one: 19 blocks, last index 18.
    EXPECT_EQ(after->SnapshotArray_UBound(), 18);
}

std::shared_ptr<const WaveOverview> overviewOf(std::vector<uint8_t> levels)
{
    // Reading levels.size() beside std::move(levels) is sound here: the move is just a cast, and
    // the vector is emptied inside make_shared, after the arguments have been evaluated.
    return std::make_shared<const WaveOverview>(QStringLiteral("/audio/x.wav"), 10,
                                                static_cast<int32_t>(levels.size() / 2 - 1) * 10, std::move(levels));
}

TEST(WaveDocument, ThirtyTwoBlocksMakeOneLineAndReadBack)
{
    std::vector<uint8_t> levels(64);
    for (size_t i = 0; i < levels.size(); ++i)
        levels[i] = static_cast<uint8_t>(i * 7);
    // Fixed values for the first two blocks pin down the text form: upper-case hex, two digits
    // even for 3, the up level before the down level.
    levels[0] = 10, levels[1] = 3, levels[2] = 255, levels[3] = 0;
    const QString document = overviewOf(levels)->GetXMLData();
    // 17 is the length of the searched text, so start points at the first hex digit.
    const qsizetype start = document.indexOf(QLatin1String("<Array_Data>str: ")) + 17;
    const qsizetype end = document.indexOf(QLatin1String("</Array_Data>"));
    EXPECT_EQ(document.mid(start, 8), QStringLiteral("0A03FF00"));
    // 64 bytes make 128 hex digits, and the line's closing CR LF brings it to 130.
    EXPECT_EQ(end - start, 130);
    EXPECT_EQ(document.mid(end - 2, 2), QStringLiteral("\r\n"));
    const auto back = WaveOverview::LoadXMLData(document);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Levels(), levels);
    EXPECT_EQ(back->SnapshotLengthMS(), 310);
    EXPECT_EQ(back->FilePath(), QStringLiteral("/audio/x.wav"));
}

TEST(WaveDocument, DocumentsThatCannotHoldWhatTheyDeclareAreRefused)
{
    // Ten levels are five blocks: last index 4, block length 10, length 40. The replaced texts
    // include the closing "<", so "int: 4<" does not also match "int: 40<".
    const QString good = overviewOf(std::vector<uint8_t>(10, 1))->GetXMLData();
    const struct {
        const char *name;
        QString document;
    } cases[] = {
        {"missing element", QString(good).replace(QLatin1String("SnapshotLengthMS"), QLatin1String("Other"))},
        {"huge last index", QString(good).replace(QLatin1String("int: 4<"), QLatin1String("int: 2000000000<"))},
        {"block length 0", QString(good).replace(QLatin1String("int: 10<"), QLatin1String("int: 0<"))},
        {"garbage", QStringLiteral("\x01\x02<<<>>")},
    };
    // The unchanged document must load, so that each refusal below is due to its one change.
    ASSERT_TRUE(WaveOverview::LoadXMLData(good));
    for (const auto &c : cases)
        EXPECT_FALSE(WaveOverview::LoadXMLData(c.document)) << c.name;
}

TEST(WavePainter, PixelsReadBlocksInterpolateAndTakeGainAndFades)
{
    EvEd_WaveEvent_Snapshot_Class s;
    // Eight blocks as up and down pairs: block 2 is (100, 50), block 3 (200, 150), block 5 (180,
    // 90), the others silent.
    s.SetOverview(overviewOf({0, 0, 0, 0, 100, 50, 200, 150, 0, 0, 180, 90, 0, 0, 0, 0}));
    auto bars = [&](int p, int endMs = 1000) {
        int32_t up = 0, down = 0;
        s.BarValues(p, 0, endMs, 25, up, down);
        return std::pair<int, int>{up, down};
    };
    EXPECT_EQ(bars(2), std::pair(180, 90)) << "pixel 2 at 25 ms/px reads block 5";
    EXPECT_EQ(bars(1), std::pair(150, 100)) << "pixel 1 lies halfway between blocks 2 and 3";
    EXPECT_EQ(bars(100), std::pair(0, 0)) << "past the last block";
    s.GainFactor = 2.0;
    // 180 * 2 = 360 is limited to 255, while 90 * 2 = 180 fits.
    EXPECT_EQ(bars(2), std::pair(255, 180));
    s.GainFactor = 1.0;
    s.fadeIn_EndMS = 100;
    // Pixel 2 lies at 50 ms of a 100 ms fade-in, so both bars are halved.
    EXPECT_EQ(bars(2), std::pair(90, 45)) << "halfway through the fade-in";
    s.fadeIn_EndMS = 0;
    // A fade-out starting at the event's end has nothing to fade over; it must neither fail nor turn
    // the bars over.
    s.fadeOut_StartMS = 25;
    EXPECT_EQ(bars(2, 25), std::pair(0, 0));
    // 25 ms into the 1000 ms from 25 to 1025 leaves a factor of 0.975: 175.5 gives 176 and 87.75
    // gives 88.
    EXPECT_EQ(bars(2, 1025), std::pair(176, 88)) << "2.5 % into a fade-out of 1 s";

    UTIL_VirtualDC surface;
    // 21 rows put the centre line on row 10 with ten rows on either side.
    surface.Create(nullptr, 10, 21);
    s.fadeOut_StartMS = 0;
    s.BackgroundColor = 0xFFFFFF;
    // Colours are given with red in the low byte, so 0x0000FF is red and reads back from the image
    // as 0xFF0000.
    s.ForegroundColor = 0x0000FF;
    s.Draw(surface, 0, 0, 9, 20, -50, 0, 1000, 25);
    // Surface column 0 is event pixel 50 (block 125: past the overview).
    auto red = [&](int x, int y) { return surface.image().pixel(x, y) & 0xFFFFFF; };
    // The centre line is drawn even where the overview has no blocks left; row 5 above it stays
    // background.
    EXPECT_EQ(red(0, 10), 0xFF0000u) << "the centre line";
    EXPECT_EQ(red(0, 5), 0xFFFFFFu);
    s.Draw(surface, 0, 0, 9, 20, 0, 0, 1000, 25);
    // Pixel 2: up 180 of 255 over a half height of 10 reaches row R(10 - 7.06) = 3 (the end excluded).
    EXPECT_EQ(red(2, 4), 0xFF0000u);
    EXPECT_EQ(red(2, 3), 0xFFFFFFu);
}

} // namespace
