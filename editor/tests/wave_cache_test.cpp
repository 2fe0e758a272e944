// The snapshot cache: its order and keys, its file in both versions, damaged and hostile files, the
// trimming after a load, and the project saving and opening it.
#include "WaveFixtures.h"

#include "wave/EvEd_WaveEvent_Snapshot_Class.h"
#include "wave/UTIL_WaveSnapshot_Cache.h"

#include "BusProbe.h"
#include "model/ChannelDataClass.h"

#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

using editor_testing::EditorTestBed;
using namespace wave_testing;

namespace {

// Builds a deterministic overview of 10 ms blocks with two level bytes for each, so a test can
// call it again with the same arguments to get the expected levels. The bytes step by 31 and wrap
// at 256. The length is the start of the last block: 60000 blocks give 59999 * 10 = 599990 ms.
std::shared_ptr<const WaveOverview> overviewOf(int32_t blocks, uint8_t seed = 1)
{
    std::vector<uint8_t> levels(2 * static_cast<size_t>(blocks));
    for (size_t i = 0; i < levels.size(); ++i)
        levels[i] = static_cast<uint8_t>(i * 31 + seed);
    return std::make_shared<const WaveOverview>(QStringLiteral("/audio/take.wav"), 10, (blocks - 1) * 10, std::move(levels));
}

QString path(int i)
{
    return QStringLiteral("/audio/%1.wav").arg(i);
}

// Little-endian fields of a hand-made cache file.
struct Bytes {
    QByteArray b;
    // T alone decides how many bytes are appended, so callers spell it out: num<double>(0) adds
    // eight bytes, num<int32_t>(0) four. Returning *this lets a record be written as one chain in
    // file order.
    template <class T>
    Bytes &num(T v)
    {
        unsigned char raw[sizeof(T)];
        qToLittleEndian<T>(v, raw);
        b.append(reinterpret_cast<const char *>(raw), sizeof(T));
        return *this;
    }
    // Writes a 16-bit byte count and then the bytes without a terminator. The cast keeps just the
    // low 16 bits, so a string must not be longer than 65535 bytes.
    Bytes &str16(const QByteArray &s) { return num<uint16_t>(static_cast<uint16_t>(s.size())), b.append(s), *this; }
};

TEST(WaveCache, StoresGoToTheFrontAndTheLastEntryFallsOut)
{
    UTIL_WaveSnapshot_Cache cache;
    // The cache has 501 places, 0 to 500. After 502 stores path(501) is at the front, path(i)
    // stands at index 501 - i, and path(0) has been pushed off the end.
    for (int i = 0; i < 502; ++i)
        cache.AddFile_Snapshot(path(i), i, i, overviewOf(4));
    EXPECT_FALSE(cache.GetFile_Snapshot(path(0), 0, 0)) << "the first of 502 was pushed out";
    EXPECT_TRUE(cache.GetFile_Snapshot(path(1), 1, 1)) << "a lookup does not move it";
    EXPECT_EQ(cache.EntryPath(500), path(1));

    const auto changed = overviewOf(5);
    // path(300) stood at index 201. Moving it to the front shifts indexes 0 to 200 down by one and
    // leaves path(1) at 500. The new time and size replace the old key.
    cache.AddFile_Snapshot(path(300), 7.5, 99, changed);
    EXPECT_EQ(cache.EntryPath(0), path(300));
    EXPECT_EQ(cache.EntryPath(500), path(1)) << "a known path moves to the front without pushing anything out";
    // Counts the entries holding the path, since a store that left the old entry in place would
    // still pass the checks on both ends of the list.
    int found = 0;
    for (int i = 0; i <= cache.LastIndex(); ++i)
        found += cache.EntryPath(i) == path(300);
    EXPECT_EQ(found, 1);

    // Compares the shared pointers, so the cache must hand back the very object that was stored.
    // The lookups that follow change one part of the key at a time.
    EXPECT_EQ(cache.GetFile_Snapshot(path(300), 7.5, 99), changed);
    EXPECT_FALSE(cache.GetFile_Snapshot(path(300), 7.25, 99)) << "another time";
    EXPECT_FALSE(cache.GetFile_Snapshot(path(300), 7.5, 98)) << "another size";
    EXPECT_FALSE(cache.GetFile_Snapshot(path(300).toUpper(), 7.5, 99)) << "paths are compared exactly";
    EXPECT_FALSE(cache.GetFile_Snapshot(QString(), 0, 0));
}

// Gives each test its own temporary directory: gtest constructs a new fixture object per test,
// which makes the directory on construction and removes it in the destructor.
class WaveCacheFile : public ::testing::Test {
protected:
    QString file(const QString &name) const { return QString::fromStdString(dir) + QLatin1Char('/') + name; }
    QByteArray read(const QString &name) const
    {
        // If the file cannot be opened, readAll returns an empty array, so the failure shows up in
        // the caller's comparison of sizes or bytes.
        QFile f(file(name));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

    std::string dir = testing_fixtures::makeTempDir("wave-cache");
    ~WaveCacheFile() override { testing_fixtures::removeTree(dir); }
};

TEST_F(WaveCacheFile, AnEmptyCacheIsTheVersionOneRecordOf501FreeEntries)
{
    UTIL_WaveSnapshot_Cache cache;
    ASSERT_TRUE(cache.SaveCacheData(file("wavecache.dat")));
    const QByteArray bytes = read("wavecache.dat");
    // The header takes 8 bytes, a 4-byte float version and a 4-byte last index. A free entry takes
    // 18: flag 2, path count 2, time 8, size 4, document count 2. 8 + 501 * 18 = 9026.
    EXPECT_EQ(bytes.size(), 9026);
    // Little-endian 1.0f followed by 500, the last index and not the number of entries.
    EXPECT_EQ(bytes.left(8), QByteArray::fromHex("0000803FF4010000"));
    EXPECT_EQ(bytes.mid(8, 18), QByteArray(18, '\0'));
}

TEST_F(WaveCacheFile, AVersionOneFileMadeByHandIsRead)
{
    const QByteArray document = overviewOf(5)->GetXMLData().toLatin1();
    Bytes f;
    // The last index 1 announces two entries, numbered 0 and 1.
    f.num<float>(1.0f).num<int32_t>(1);
    // Flag -1 marks an entry in use and 0 a free one. The entry's path differs from the path
    // inside the document, so the lookup below can succeed only through the entry's own key.
    f.num<int16_t>(-1).str16("take.wav").num<double>(123.5).num<int32_t>(4410).str16(document);
    f.num<int16_t>(0).str16("").num<double>(0).num<int32_t>(0).str16("");
    writeBytes(file("v1.dat"), f.b);

    UTIL_WaveSnapshot_Cache cache;
    ASSERT_TRUE(cache.LoadCacheData(file("v1.dat")));
    // The number of entries comes from the file here, not from the usual 501.
    EXPECT_EQ(cache.LastIndex(), 1);
    const auto overview = cache.GetFile_Snapshot(QStringLiteral("take.wav"), 123.5, 4410);
    ASSERT_TRUE(overview);
    EXPECT_EQ(overview->Levels(), overviewOf(5)->Levels());
    EXPECT_EQ(cache.DocumentsParsed(), 1);
    EXPECT_EQ(cache.GetFile_Snapshot(QStringLiteral("take.wav"), 123.5, 4410), overview) << "parsed once, then shared";
    EXPECT_EQ(cache.DocumentsParsed(), 1);

    // Written back unchanged: every string fits the 16-bit count.
    ASSERT_TRUE(cache.SaveCacheData(file("again.dat")));
    // Byte equality also shows that the free second entry and the last index of 1 survive a load
    // and a save.
    EXPECT_EQ(read("again.dat"), f.b);
}

TEST_F(WaveCacheFile, TheDocumentOfATenMinuteFileRoundTripsInVersionTwo)
{
    const auto tenMinutes = overviewOf(60000);
    UTIL_WaveSnapshot_Cache cache;
    cache.AddFile_Snapshot(QStringLiteral("song.mp3"), 1.25, 9600000, tenMinutes);
    // 60000 blocks are 120000 level bytes, written as two hex digits each, so the document is far
    // longer than a 16-bit count can state. Without this the version check below would prove
    // nothing.
    ASSERT_GT(tenMinutes->GetXMLData().size(), 65535);
    ASSERT_TRUE(cache.SaveCacheData(file("wavecache.dat")));
    EXPECT_EQ(read("wavecache.dat").left(4), QByteArray::fromHex("00000040")) << "version 2.0";

    UTIL_WaveSnapshot_Cache loaded;
    ASSERT_TRUE(loaded.LoadCacheData(file("wavecache.dat")));
    EXPECT_EQ(loaded.LastIndex(), 500);
    const auto back = loaded.GetFile_Snapshot(QStringLiteral("song.mp3"), 1.25, 9600000);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Levels(), tenMinutes->Levels());
    EXPECT_EQ(back->SnapshotLengthMS(), 599990);
}

TEST_F(WaveCacheFile, DamagedAndHostileFilesFailAndLeaveTheCacheAsItWas)
{
    UTIL_WaveSnapshot_Cache good;
    good.AddFile_Snapshot(QStringLiteral("a.wav"), 1, 2, overviewOf(8));
    good.SaveCacheData(file("good.dat"));
    const QByteArray valid = read("good.dat");

    // Each case breaks one thing. Six bytes end inside the last index, half of the valid file ends
    // before the 501 entries it declares, and 100 bytes cannot hold 0x7FFFFFFF entries. The two
    // length cases declare far more bytes than follow them.
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"empty file", QByteArray()},
        {"version 3.0", Bytes().num<float>(3.0f).num<int32_t>(500).b + valid.mid(8)},
        {"garbage", QByteArray(4000, '\xA5')},
        {"truncated in a document", valid.left(valid.size() / 2)},
        {"truncated after the version", valid.left(6)},
        {"huge last index", Bytes().num<float>(1.0f).num<int32_t>(0x7FFFFFFF).b + QByteArray(100, '\0')},
        {"16-bit length past the end", Bytes().num<float>(1.0f).num<int32_t>(1).num<int16_t>(-1).num<uint16_t>(60000).b + QByteArray(40, 'x')},
        {"32-bit length of 4 GB", Bytes().num<float>(2.0f).num<int32_t>(1).num<int16_t>(-1).num<uint32_t>(0xFFFFFFF0u).b + QByteArray(60, 'x')},
    };
    EXPECT_FALSE(UTIL_WaveSnapshot_Cache().LoadCacheData(file("missing.dat")));
    for (const auto &c : cases) {
        // A fresh cache with one known entry for each case, so that an entry lost in one failed
        // load cannot hide behind another case.
        UTIL_WaveSnapshot_Cache cache;
        cache.AddFile_Snapshot(QStringLiteral("keep.wav"), 3, 4, overviewOf(4));
        EXPECT_FALSE(cache.LoadCacheData(writeBytes(file("bad.dat"), c.bytes))) << c.name;
        EXPECT_TRUE(cache.GetFile_Snapshot(QStringLiteral("keep.wav"), 3, 4)) << c.name;
        // The last index must not be taken over from a header whose entries then fail to load.
        EXPECT_EQ(cache.LastIndex(), 500) << c.name;
    }

    // A file that declares no entries empties the cache.
    for (const int32_t last : {0, -5}) {
        // This load also returns false but, unlike the damaged files above, drops the old entries.
        // A caller cannot conclude from false alone that the earlier contents are still there.
        UTIL_WaveSnapshot_Cache cache;
        cache.AddFile_Snapshot(QStringLiteral("keep.wav"), 3, 4, overviewOf(4));
        EXPECT_FALSE(cache.LoadCacheData(writeBytes(file("none.dat"), Bytes().num<float>(1.0f).num<int32_t>(last).b)));
        EXPECT_FALSE(cache.GetFile_Snapshot(QStringLiteral("keep.wav"), 3, 4));
        EXPECT_EQ(cache.LastIndex(), 500);
    }
}

TEST_F(WaveCacheFile, AnUnreadableDocumentInAGoodFileIsDroppedSoTheOverviewIsMadeAgain)
{
    Bytes f;
    f.num<float>(1.0f).num<int32_t>(1);
    f.num<int16_t>(-1).str16("take.wav").num<double>(5).num<int32_t>(6).str16("<EvEd_WaveEvent_Snapshot_Class>nonsense");
    f.num<int16_t>(0).str16("").num<double>(0).num<int32_t>(0).str16("");
    UTIL_WaveSnapshot_Cache cache;
    // The load succeeds because the counts and fields are sound; a bad document costs its own
    // entry, not the file.
    ASSERT_TRUE(cache.LoadCacheData(writeBytes(file("c.dat"), f.b)));
    EXPECT_FALSE(cache.GetFile_Snapshot(QStringLiteral("take.wav"), 5, 6));
    // The entry is released too, not merely skipped by the lookup.
    EXPECT_FALSE(cache.InUse(0));
}

TEST(WaveCacheProject, UnusedEntriesAreFreedComparingLowerCasedAbsolutePaths)
{
    EditorTestBed t;
    addFileEvent(t, t.channel(0), 0, QStringLiteral("Take 1.WAV"));
    const QString audio = t.project->GetAudioPath();
    const auto cache = std::dynamic_pointer_cast<UTIL_WaveSnapshot_Cache>(t.project->waveSnapshotCache());
    ASSERT_TRUE(cache);
    // Each store goes to the front, so other.wav ends at index 0, the relative take at 1 and the
    // absolute one at 2. Both takes name the event's file once lower-cased and made absolute;
    // other.wav belongs to no event.
    cache->AddFile_Snapshot(audio + QStringLiteral("/take 1.wav"), 1, 1, overviewOf(4));
    cache->AddFile_Snapshot(QStringLiteral("take 1.wav"), 1, 1, overviewOf(4));
    cache->AddFile_Snapshot(QStringLiteral("other.wav"), 1, 1, overviewOf(4));
    cache->RemoveUnusedItems();
    EXPECT_FALSE(cache->InUse(0));
    EXPECT_EQ(cache->EntryPath(0), QStringLiteral("other.wav")) << "a freed entry keeps its path";
    // Since the path stays behind in a freed entry, a lookup must also respect the in-use flag.
    EXPECT_FALSE(cache->GetFile_Snapshot(QStringLiteral("other.wav"), 1, 1));
    EXPECT_TRUE(cache->GetFile_Snapshot(QStringLiteral("take 1.wav"), 1, 1));
    EXPECT_TRUE(cache->GetFile_Snapshot(audio + QStringLiteral("/take 1.wav"), 1, 1));
}

class WaveCacheReopen : public ::testing::Test {
protected:
    // Saves the bed's project with two events on one file, then opens it again into a fresh project
    // whose bus a probe watches from the start.
    void saveAndReopen(const std::function<void(const QString &audioFolder)> &beforeOpen = {})
    {
        // Both events use the same file, so the saved cache needs one document for the two of
        // them.
        const QString wav = writeWav(t.bed.path(QStringLiteral("song.wav")), testing_fixtures::tone(44100, 2, 3.0, 220));
        addFileEvent(t, t.channel(0), 0, wav);
        addFileEvent(t, t.channel(2), 4000, wav);
        const QString projectFile = t.bed.path(QStringLiteral("Song.audioproj"));
        ASSERT_TRUE(t.project->SaveProject(projectFile));
        const QString audioFolder = ProjectFile_Class::AudioFolderOf(projectFile);
        ASSERT_TRUE(QFile::exists(audioFolder + QStringLiteral("/wavecache.dat")));
        // The hook runs after the save has written the cache file and before the load reads it,
        // which is where a test can replace it.
        if (beforeOpen)
            beforeOpen(audioFolder);
        t.project = t.bed.initializedProject();
        // The probe must be attached before LoadProject, or progress messages sent while opening
        // would go uncounted. A failed ASSERT leaves just this helper, not the test, so cache may
        // still be null in the caller.
        probe = std::make_unique<testing_core::BusProbe>(*t.project->MsgSender(), 10);
        ASSERT_TRUE(t.project->LoadProject(projectFile));
        cache = std::dynamic_pointer_cast<UTIL_WaveSnapshot_Cache>(t.project->waveSnapshotCache());
    }
    // Finds the event through its channel's first ID, as the reopened project has its own objects.
    // The reference cast throws std::bad_cast if the snapshot is of another type.
    std::shared_ptr<const WaveOverview> overviewOfEvent(int channelIndex)
    {
        const double channel = t.channel(channelIndex);
        const int32_t id = t.project->Chn_GetChannelObj_by_Index(channelIndex)->CDC->GetFirstEvent_ID();
        return dynamic_cast<EvEd_WaveEvent_Snapshot_Class &>(*t.object(channel, id)->Snapshot()).Overview();
    }

    EditorTestBed t;
    std::unique_ptr<testing_core::BusProbe> probe;
    std::shared_ptr<UTIL_WaveSnapshot_Cache> cache;
};

TEST_F(WaveCacheReopen, AnOpenedProjectTakesItsOverviewsFromTheCacheFileParsingEachOnce)
{
    saveAndReopen();
    ASSERT_TRUE(cache);
    EXPECT_EQ(probe->count(Msg_EvEdPriv_ShowProgress), 0) << "nothing decoded";
    ASSERT_TRUE(overviewOfEvent(0));
    // Pointer equality: the two events share one object, not two equal copies.
    EXPECT_EQ(overviewOfEvent(0), overviewOfEvent(2));
    EXPECT_EQ(cache->DocumentsParsed(), 1);
    // Rebuilds (as after an undo) neither decode nor parse again.
    t.send(Msg_RefreshAll);
    t.send(Msg_RefreshAll);
    EXPECT_EQ(probe->count(Msg_EvEdPriv_ShowProgress), 0);
    EXPECT_EQ(cache->DocumentsParsed(), 1);
}

TEST_F(WaveCacheReopen, AHostileCacheFileIsIgnoredAndTheOverviewsAreMadeFromTheAudio)
{
    saveAndReopen([](const QString &audioFolder) {
        writeBytes(audioFolder + QStringLiteral("/wavecache.dat"),
                   Bytes().num<float>(1.0f).num<int32_t>(0x10000000).b + QByteArray(64, '\xFF'));
    });
    // A bad cache file must not keep the project itself from opening.
    ASSERT_EQ(t.project->Chn_GetChannelClass_TotalN(), 5);
    EXPECT_GT(probe->count(Msg_EvEdPriv_ShowProgress), 0);
    ASSERT_TRUE(overviewOfEvent(0));
    EXPECT_EQ(overviewOfEvent(0), overviewOfEvent(2));
    // Zero parsed documents together with progress messages show that the overviews came from
    // decoding the audio.
    EXPECT_EQ(cache->DocumentsParsed(), 0);
}

} // namespace
