// The editor's stored documents keep every attribute: the waveform overview and the snapshot cache file
// that holds it, and the editor's state document. Each attribute is given a value other than its
// default, written, read into a fresh object and compared; each document must hold exactly the
// elements the test names, so an attribute added without a check fails here too.
#include "EditorTestBed.h"

#include "wave/UTIL_WaveSnapshot_Cache.h"
#include "wave/WaveOverview.h"

#include "DocumentPaths.h"
#include "TempFiles.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using editor_testing::EditorTestBed;
using testing_core::elementPaths;

namespace {

std::shared_ptr<const WaveOverview> overview(const QString &path, int32_t blockMs, int32_t blocks, uint8_t seed)
{
    std::vector<uint8_t> levels(2 * static_cast<size_t>(blocks));
    for (size_t i = 0; i < levels.size(); ++i)
        levels[i] = static_cast<uint8_t>(i * 37 + seed);
    return std::make_shared<const WaveOverview>(path, blockMs, (blocks - 1) * blockMs, std::move(levels));
}

void expectSame(const std::shared_ptr<const WaveOverview> &got, const std::shared_ptr<const WaveOverview> &want)
{
    ASSERT_TRUE(got);
    EXPECT_EQ(got->FilePath(), want->FilePath());
    EXPECT_EQ(got->Snapshot_BlockMS(), want->Snapshot_BlockMS());
    EXPECT_EQ(got->SnapshotLengthMS(), want->SnapshotLengthMS());
    EXPECT_EQ(got->SnapshotArray_UBound(), want->SnapshotArray_UBound());
    EXPECT_EQ(got->Levels(), want->Levels());
}

TEST(StoredDocuments, EveryAttributeOfAnOverviewAndOfTheCacheFileReadsBack)
{
    // A block length other than 10 ms, a length that is not the blocks' (the last block is short), and
    // levels over the whole byte range.
    std::vector<uint8_t> levels(2 * 7);
    for (size_t i = 0; i < levels.size(); ++i)
        levels[i] = static_cast<uint8_t>(255 - 19 * i);
    const auto first = std::make_shared<const WaveOverview>(QStringLiteral("/takes/\u0434\u0435\u043c\u043e & <1>.wav"), 20, 117, levels);
    EXPECT_EQ(elementPaths(first->GetXMLData()),
              (std::set<std::string>{"FilePath", "Snapshot_BlockMS", "SnapshotLengthMS", "SnapshotArray_UBound", "Array_Data"}));
    expectSame(WaveOverview::LoadXMLData(first->GetXMLData()), first);

    // Two entries with their keys (path, time, size) and a long overview that needs the second version.
    const testing_core::TempDir dir;
    const QString file = dir.file(QStringLiteral("wavecache.dat"));
    const auto second = overview(QStringLiteral("/takes/b.wav"), 10, 40000, 3);
    UTIL_WaveSnapshot_Cache cache;
    cache.AddFile_Snapshot(QStringLiteral("/takes/\u0434\u0435\u043c\u043e & <1>.wav"), 45123.625, 88200, first);
    cache.AddFile_Snapshot(QStringLiteral("/takes/b.wav"), 1.5e9, 2000000000, second);
    ASSERT_TRUE(cache.SaveCacheData(file));

    UTIL_WaveSnapshot_Cache loaded;
    ASSERT_TRUE(loaded.LoadCacheData(file));
    EXPECT_EQ(loaded.LastIndex(), cache.LastIndex());
    for (int32_t i = 0; i <= cache.LastIndex(); ++i) {
        EXPECT_EQ(loaded.InUse(i), cache.InUse(i)) << i;
        EXPECT_EQ(loaded.EntryPath(i), cache.EntryPath(i)) << i;
    }
    expectSame(loaded.GetFile_Snapshot(QStringLiteral("/takes/b.wav"), 1.5e9, 2000000000), second);
    expectSame(loaded.GetFile_Snapshot(QStringLiteral("/takes/\u0434\u0435\u043c\u043e & <1>.wav"), 45123.625, 88200), first);
}

TEST(StoredDocuments, EveryAttributeOfTheEditorStateDocumentReadsBack)
{
    EditorTestBed t;
    EventsEditor_UserCtrl &e = *t.editor;
    const double music = t.channel(0), voice = t.channel(2);
    const int32_t a = t.addEvent(music, 1000, 2000);
    const int32_t b = t.addEvent(voice, 5000, 1000);
    t.object(voice, b)->setSelected(true);
    t.object(music, a)->Set_EventType(4);
    const double objectA = t.object(music, a)->ClassID(), objectB = t.object(voice, b)->ClassID();

    // A row's colour changes only through a document: one is read in first.
    QString state = e.GetXMLData();
    static const QRegularExpression firstColour(QStringLiteral("<BackColor>int: [0-9]+</BackColor>"));
    state.replace(state.indexOf(firstColour), firstColour.match(state).capturedLength(), QStringLiteral("<BackColor>int: 1193046</BackColor>"));
    ASSERT_TRUE(e.LoadXMLData(state));
    const int32_t rows = e.ChannelRows_Count();
    const double counter = e.EventObjID_Counter();
    ASSERT_NE(counter, 1000) << "the counter a document without one starts from";

    const QString written = e.GetXMLData();
    EXPECT_EQ(elementPaths(written), (std::set<std::string>{"ChannelList_TotalN", "ChannelList", "ChannelList/BackColor",
                                                            "ChannelList/ClassID", "EventObjID_Counter", "EventList", "EventList/ClassID",
                                                            "EventList/EventID", "EventList/ChannelClassID", "EventList/Selected",
                                                            "EventList/EventType", "EventList_TotalN"}));
    // Read into tables made afresh: nothing of the state written stays behind.
    ASSERT_TRUE(e.LoadXMLData(QStringLiteral("<EventsEditor_UserCtrl>\r\n</EventsEditor_UserCtrl>\r\n")));
    ASSERT_EQ(e.ChannelRows_Count(), 0);
    ASSERT_TRUE(e.LoadXMLData(written));

    EXPECT_EQ(e.ChannelRows_Count(), rows);                       // ChannelList_TotalN, ChannelList
    EXPECT_EQ(e.ChannelRows()[0].BackColor, 1193046);             // ChannelList/BackColor
    EXPECT_EQ(e.ChannelRows()[0].ClassID, t.channel(0));          // ChannelList/ClassID
    EXPECT_EQ(e.EventObjID_Counter(), counter);                   // EventObjID_Counter
    ASSERT_TRUE(t.object(music, a));                              // EventList, EventList_TotalN, EventID,
    ASSERT_TRUE(t.object(voice, b));                              //   ChannelClassID
    EXPECT_EQ(t.object(music, a)->ClassID(), objectA);            // EventList/ClassID
    EXPECT_EQ(t.object(voice, b)->ClassID(), objectB);
    EXPECT_TRUE(t.object(voice, b)->Selected());                  // EventList/Selected
    EXPECT_FALSE(t.object(music, a)->Selected());
    EXPECT_EQ(t.object(music, a)->Get_EventType(), 4);            // EventList/EventType
}

} // namespace
