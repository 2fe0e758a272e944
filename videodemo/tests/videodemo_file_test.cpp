// The script file: its exact layout, byte-for-byte round trips, the texts and paths it carries, and
// every kind of damaged or hostile file rejected with the open script left as it was.
#include "model/ScriptPaths.h"
#include "model/ScriptText.h"
#include "model/VideoDemoFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <cmath>
#include <functional>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

using namespace plivet;

namespace {

// Checks the script format by encoding documents built in memory, decoding the bytes and comparing
// both sides, then does the same through real files in temporary folders. One helper document has
// varied fields and a freed slot; it serves the round trips and shows that a refused load changed
// nothing. A second, plainer one has empty texts, so its fields lie at fixed offsets and a test
// can damage one of them in otherwise sound bytes. Event IDs count up from the first ID, and
// expected IDs are written as distances from it.
constexpr std::int32_t id0 = FirstEventID;

// Uses EXPECT because ASSERT works only in functions that return void. If encoding fails the test
// is marked as failed and goes on with an empty array.
QByteArray encoded(const ScriptDocument &doc, const QString &videoPath = {}, std::int32_t relative = 0)
{
    const auto bytes = encodeVideoDemo({videoPath, relative}, doc);
    EXPECT_TRUE(bytes.has_value());
    return bytes.value_or(QByteArray());
}

// Overwrites sizeof(T) bytes in the file's little-endian order. The array comes in by value and
// data() detaches it, so the caller's bytes stay intact and one good file can serve many cases.
// The offset is not checked: offset plus sizeof(T) must lie inside the array.
template <typename T> QByteArray patched(QByteArray bytes, qsizetype offset, T value)
{
    qToLittleEndian(value, bytes.data() + offset);
    return bytes;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // The destructor closes the file and flushes it, so the bytes are on disk once the helper
    // returns.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A file that cannot be opened reads as empty, so a comparison with expected content fails instead
// of crashing.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A script that exercises every field: stale values in a freed slot, reserved fields, shown flags,
// texts in and outside Windows-1252, and an array grown past its first size.
ScriptDocument richScript()
{
    // An upper bound of 1 means two slots, so the four inserts below force the array to grow.
    ScriptDocument doc(1);
    for (int i = 0; i < 4; ++i) {
        // The third event goes to the front, which makes the chain id0 + 2, id0, id0 + 1, id0 + 3.
        // Order in the chain then differs from order of insertion, and a reader that rebuilt one
        // from the other would be noticed.
        const int slot = doc.Events_Insert(i == 2 ? InsertAtStart : InsertAtEnd);
        ScriptEventRecord &e = doc.at(slot);
        e.Kind = i == 1 ? EventKind_Bookmark : EventKind_TextButton;
        e.Time = i == 3 ? -1 : 2.5 * i;
        e.Payload = {QStringLiteral("Caf\u00e9 \u20ac%1>>\u4e2d\u6587").arg(i), 5.25};
        e.BookmarkName = i == 1 ? QStringLiteral("Bookmark") : QString();
        // A third has no finite binary form, so a value written with less than full double
        // precision would not read back equal.
        e.AbsTime = 1.0 / 3.0 + i;
        e.ReservedFlag = static_cast<std::int16_t>(7 * i);
        e.Shown = i == 0 ? RecordTrue : RecordFalse;
        // Each event marks a different byte, so a shift within the reserved bytes shows up.
        e.ReservedBytes[static_cast<size_t>(i)] = 0xA5;
    }
    // Deleted last, when its fields are already filled, so that the free slot has something to
    // carry through a round trip.
    doc.Events_Delete(id0 + 1);
    return doc;
}

// The layout of three used events chained in slot order and one free slot, all texts empty, so
// every field sits at a fixed offset.
struct Plain {
    // With an empty video path: version 4 bytes, path count 2, relative flag 4, next ID 4 and the
    // upper bound 4 make 18. A path would push all slots back by its length.
    static constexpr qsizetype header = 18;
    // Slot 2 starts at 18 + 2 * 64 = 146. This holds only while the texts of the slots before it
    // are empty.
    static qsizetype slot(int i) { return header + 64 * i; }
    // Offsets within a slot, each the sum of the sizes before it: the 8-byte Time and a 2-byte
    // count put Value at 10, its 8 bytes put Kind at 18, and Kind's 2 bytes put ID at 20.
    static constexpr qsizetype Time = 0, L1 = 8, Value = 10, Kind = 18, ID = 20, PrevID = 24, NextID = 28, Used = 34;
    static constexpr qsizetype NextEventID = 10, U = 14;

    static QByteArray bytes();
};

// The free slot made a used event that names neighbours in the chain, which do not name it.
QByteArray offChain(QByteArray bytes)
{
    const qsizetype at = Plain::slot(3);
    bytes = patched<std::int16_t>(bytes, at + Plain::Used, -1);
    bytes = patched<std::int16_t>(bytes, at + Plain::Kind, EventKind_Text);
    // An ID no other event has, so the slot is refused for its links and not as a duplicate.
    bytes = patched<std::int32_t>(bytes, at + Plain::ID, id0 + 7);
    bytes = patched<std::int32_t>(bytes, at + Plain::PrevID, id0 + 1);
    return patched<std::int32_t>(bytes, at + Plain::NextID, id0 + 2);
}

QByteArray Plain::bytes()
{
    // An upper bound of 3 gives four slots, so three inserts leave slot 3 free. The file is 18 + 4
    // * 64 = 274 bytes long.
    ScriptDocument doc(3);
    for (int i = 0; i < 3; ++i) {
        const int slot = doc.Events_Insert(InsertAtEnd);
        doc.at(slot).Kind = EventKind_Text;
        doc.at(slot).Time = i;
        doc.at(slot).Payload.Value = 1;
    }
    return encoded(doc);
}

} // namespace

TEST(VideoDemoFile, EmptyScriptOfThirtyOneSlotsIsTwoThousandAndTwoBytes)
{
    const QByteArray bytes = encoded(ScriptDocument(30));
    // The upper bound counts from 0, so 30 means 31 slots: 18 + 31 * 64 = 2002.
    ASSERT_EQ(bytes.size(), 2002);
    // Little-endian fields in order: version 1, an empty path, relative flag 0, the next ID at the
    // lowest 32-bit number, and the upper bound 30 as 1e.
    EXPECT_EQ(bytes.left(18), QByteArray::fromHex("01000000" "0000" "00000000" "00000080" "1e000000"));
    // Slots that were never used are written in full, as zeros, so the file's length depends on
    // the size of the array and not on the number of events.
    EXPECT_EQ(bytes.mid(18), QByteArray(31 * 64, '\0'));
}

TEST(VideoDemoFile, UsedSlotWithFiveCharactersTakesSixtyNineBytes)
{
    ScriptDocument doc(0);
    const int slot = doc.Events_Insert(InsertAtEnd);
    doc.at(slot).Kind = EventKind_Text;
    doc.at(slot).Payload = {QStringLiteral("h\u00e9llo"), 5};
    const QByteArray bytes = encoded(doc);
    // The 64 bytes of a slot with empty texts plus one byte for each of the five characters. The
    // accented letter fits Windows-1252 and so takes one byte, where UTF-8 would need two.
    ASSERT_EQ(bytes.size(), 18 + 69);
    const QByteArray record = bytes.mid(18);
    EXPECT_EQ(record.mid(8, 2), QByteArray::fromHex("0500"));
    EXPECT_EQ(record.mid(10, 5), QByteArray("h\xe9llo"));
    // The fields behind the text move back by its length: Kind, at 18 in a slot with empty texts,
    // is at 23 here.
    EXPECT_EQ(record.mid(10 + 5 + 8, 2), QByteArray::fromHex("6400"));             // Kind 100
    EXPECT_EQ(record.mid(10 + 5 + 10, 4), QByteArray::fromHex("00000080"));        // ID
    // A single event is both first and last, so PrevID and NextID each hold the largest 32-bit
    // number.
    EXPECT_EQ(record.mid(10 + 5 + 14, 8), QByteArray::fromHex("ffffff7fffffff7f")); // no links
    EXPECT_EQ(record.mid(34 + 5, 2), QByteArray::fromHex("ffff"));                 // Used
}

TEST(VideoDemoFile, RoundTripsByteForByte)
{
    const ScriptDocument doc = richScript();
    // Makes sure the script really outgrew its first two slots, so the round trip covers a grown
    // array.
    ASSERT_EQ(doc.upperBound(), 21);
    // The Cyrillic letters lie outside Windows-1252, so the path takes the UTF-8 route, like the
    // events' texts.
    const QByteArray bytes = encoded(doc, QStringLiteral("/v\u00eddeo/\u0434\u0435\u043c\u043e.wmv"), 1);
    const DecodedVideoDemo decoded = decodeVideoDemo(bytes);
    ASSERT_EQ(decoded.error, VideoDemoError::None);
    EXPECT_EQ(decoded.script, doc);
    EXPECT_EQ(decoded.header.VideoPath, QStringLiteral("/v\u00eddeo/\u0434\u0435\u043c\u043e.wmv"));
    EXPECT_EQ(decoded.header.RelativePath, 1);
    // Encoding the decoded script again compares the files themselves, which would also show a
    // difference that the documents' own comparison ignores.
    EXPECT_EQ(encoded(decoded.script, decoded.header.VideoPath, 1), bytes);

    // Bytes after the last slot are no part of the script.
    const DecodedVideoDemo trailing = decodeVideoDemo(bytes + QByteArray("junk\0\xff", 6));
    ASSERT_EQ(trailing.error, VideoDemoError::None);
    EXPECT_EQ(trailing.script, doc);
}

// Each stored field on its own: one used event with only that field off its default (the chain fields
// with a second event), written and read back. A field the writer left out would read as its default.
TEST(VideoDemoFile, EveryFieldOfTheScriptReadsBackOnItsOwn)
{
    // Pairs a change with the check that reads it back. The check names the field directly, so the
    // test does not depend on the document's comparison covering that field.
    struct Field {
        const char *name;
        std::function<void(ScriptDocument &, VideoDemoHeaderRecord &)> set;
        std::function<void(const DecodedVideoDemo &)> check;
    };
    // The return type is spelled out because a lambda would otherwise return a copy of the record.
    // The reference is valid as long as the document passed in.
    const auto first = [](const ScriptDocument &d) -> const ScriptEventRecord & { return d.at(d.Events_GetFirst()); };
    // NextEventID inserts a second event and deletes it again: id0 alone remains, yet the next ID
    // must be id0 + 2. A reader that worked it out from the remaining events would arrive at id0 +
    // 1.
    const std::vector<Field> fields = {
        {"VideoPath", [](ScriptDocument &, VideoDemoHeaderRecord &h) { h.VideoPath = QStringLiteral("/clips/\u0434\u0435\u043c\u043e.wmv"); },
         [](const DecodedVideoDemo &d) { EXPECT_EQ(d.header.VideoPath, QStringLiteral("/clips/\u0434\u0435\u043c\u043e.wmv")); }},
        {"RelativePath", [](ScriptDocument &, VideoDemoHeaderRecord &h) { h.RelativePath = 1; },
         [](const DecodedVideoDemo &d) { EXPECT_EQ(d.header.RelativePath, 1); }},
        {"NextEventID", [](ScriptDocument &doc, VideoDemoHeaderRecord &) { doc.Events_Delete(doc.at(doc.Events_Insert(InsertAtEnd)).ID); },
         [](const DecodedVideoDemo &d) { EXPECT_EQ(d.script.nextEventID(), id0 + 2); }},
        {"Time", [&](ScriptDocument &doc, VideoDemoHeaderRecord &) { doc.at(doc.Events_GetFirst()).Time = 12.375; },
         [&](const DecodedVideoDemo &d) { EXPECT_EQ(first(d.script).Time, 12.375); }},
        {"Text", [&](ScriptDocument &doc, VideoDemoHeaderRecord &) { doc.at(doc.Events_GetFirst()).Payload.Text = QStringLiteral("Page 1>>Page \u00e9"); },
         [&](const DecodedVideoDemo &d) { EXPECT_EQ(first(d.script).Payload.Text, QStringLiteral("Page 1>>Page \u00e9")); }},
        {"Value", [&](ScriptDocument &doc, VideoDemoHeaderRecord &) { doc.at(doc.Events_GetFirst()).Payload.Value = 4.25; },
         [&](const DecodedVideoDemo &d) { EXPECT_EQ(first(d.script).Payload.Value, 4.25); }},
        {"Kind", [&](ScriptDocument &doc, VideoDemoHeaderRecord &) { doc.at(doc.Events_GetFirst()).Kind = EventKind_SkipSeconds; },
         [&](const DecodedVideoDemo &d) { EXPECT_EQ(first(d.script).Kind, EventKind_SkipSeconds); }},
        {"ID/PrevID/NextID/Used", [](ScriptDocument &doc, VideoDemoHeaderRecord &) { doc.at(doc.Events_Insert(InsertAtStart)).Kind = EventKind_Text; },
         [](const DecodedVideoDemo &d) {
             const std::vector<int> chain = d.script.Events_Chain();
             // ASSERT leaves this lambda on a wrong length, so the two reads below cannot run past
             // the end of the chain.
             ASSERT_EQ(chain.size(), 2u);
             // The later event was inserted at the start, so it leads the chain although its ID is
             // the higher one.
             EXPECT_EQ(d.script.at(chain[0]).ID, id0 + 1);
             EXPECT_EQ(d.script.at(chain[1]).ID, id0);
         }},
        {"BookmarkName", [&](ScriptDocument &doc, VideoDemoHeaderRecord &) { doc.at(doc.Events_GetFirst()).BookmarkName = QStringLiteral("Chapter \u00e9"); },
         [&](const DecodedVideoDemo &d) { EXPECT_EQ(first(d.script).BookmarkName, QStringLiteral("Chapter \u00e9")); }},
        {"AbsTime", [&](ScriptDocument &doc, VideoDemoHeaderRecord &) { doc.at(doc.Events_GetFirst()).AbsTime = 99.5; },
         [&](const DecodedVideoDemo &d) { EXPECT_EQ(first(d.script).AbsTime, 99.5); }},
        {"ReservedFlag", [&](ScriptDocument &doc, VideoDemoHeaderRecord &) { doc.at(doc.Events_GetFirst()).ReservedFlag = 3; },
         [&](const DecodedVideoDemo &d) { EXPECT_EQ(first(d.script).ReservedFlag, 3); }},
        {"Shown", [&](ScriptDocument &doc, VideoDemoHeaderRecord &) { doc.at(doc.Events_GetFirst()).Shown = RecordTrue; },
         [&](const DecodedVideoDemo &d) { EXPECT_EQ(first(d.script).Shown, RecordTrue); }},
        {"ReservedBytes", [&](ScriptDocument &doc, VideoDemoHeaderRecord &) { doc.at(doc.Events_GetFirst()).ReservedBytes[15] = 0x5A; },
         [&](const DecodedVideoDemo &d) { EXPECT_EQ(first(d.script).ReservedBytes[15], 0x5A); }},
    };
    for (const Field &f : fields) {
        SCOPED_TRACE(f.name);
        // A fresh document and header for each field keep one change from hiding another.
        ScriptDocument doc(2);
        // Decoding refuses a used event of an unknown kind, so the event gets a valid one before
        // the field under test is changed.
        doc.at(doc.Events_Insert(InsertAtEnd)).Kind = EventKind_Text;
        VideoDemoHeaderRecord header;
        f.set(doc, header);
        const auto bytes = encodeVideoDemo(header, doc);
        ASSERT_TRUE(bytes.has_value());
        const DecodedVideoDemo decoded = decodeVideoDemo(*bytes);
        ASSERT_EQ(decoded.error, VideoDemoError::None);
        f.check(decoded);
        // Besides the changed field, the rest of the script must come back as it was.
        EXPECT_EQ(decoded.script, doc);
    }
}

TEST(VideoDemoFile, TextsAreWindows1252UnlessTheyNeedUtf8)
{
    EXPECT_EQ(encodeScriptText(QStringLiteral("\u20ac\u00e9\u0178")), QByteArray("\x80\xe9\x9f"));
    // One character outside Windows-1252 is enough to turn to UTF-8; this one takes three bytes.
    EXPECT_EQ(encodeScriptText(QStringLiteral("\u4e2d")), QByteArray("\xe4\xb8\xad"));
    // In Windows-1252 these would be the UTF-8 of another text.
    EXPECT_EQ(encodeScriptText(QStringLiteral("\u00c3\u00a9")), QByteArray("\xc3\x83\xc2\xa9"));
    // Bytes that form valid UTF-8 are read as UTF-8, although Windows-1252 would also give them a
    // meaning. That is why the two-character text above has to be written as UTF-8: as c3 a9 it
    // would come back as this single letter.
    EXPECT_EQ(decodeScriptText(QByteArray("\xc3\xa9")), QStringLiteral("\u00e9"));

    // Whatever bytes a file holds read as text and write back as the same bytes: every high byte,
    // the five the page leaves undefined, NULs, and broken or overlong UTF-8.
    QByteArray allHigh;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // not end.
    for (int b = 0x80; b <= 0xFF; ++b)
        allHigh.append(static_cast<char>(b));
    // The second sample gives its length, since a plain string would stop at the NUL. A lone c3 is
    // a lead byte without its follower, c0 af an overlong slash, and ed a0 80 a surrogate, which
    // UTF-8 does not allow.
    const QByteArray samples[] = {allHigh, QByteArray("a\0b\r\n>>", 7), QByteArray("\xc3"), QByteArray("\xc0\xaf"),
                                  QByteArray("\xed\xa0\x80"), QByteArray("\x81\x8d\x8f\x90\x9d")};
    for (const QByteArray &bytes : samples)
        EXPECT_EQ(encodeScriptText(decodeScriptText(bytes)), bytes) << bytes.toHex().constData();
    // Windows-1252 leaves 81 undefined. It becomes the control character of the same number, which
    // can be written back as the same byte.
    EXPECT_EQ(decodeScriptText(QByteArray("\x80\x81")), QStringLiteral("\u20ac\u0081"));
}

TEST(VideoDemoFile, PathHelpersTakeEitherSeparator)
{
    struct Case {
        const char *path, *fileName, *folder, *withoutExtension;
    };
    // The folder keeps its closing separator, so folder and file name joined give the path again.
    // The extension is cut at the first dot of the file name, which turns demo.old.videodemo into
    // demo; dots in folder names do not count, so noext in /a.b/ stays whole.
    const Case cases[] = {
        {"C:\\a.b\\demo.videodemo", "demo.videodemo", "C:\\a.b\\", "C:\\a.b\\demo"},
        {"C:\\x\\demo.old.videodemo", "demo.old.videodemo", "C:\\x\\", "C:\\x\\demo"},
        {"/home/u/my.songs/demo.videodemo", "demo.videodemo", "/home/u/my.songs/", "/home/u/my.songs/demo"},
        {"demo.old.videodemo", "demo.old.videodemo", "", "demo"},
        {"/a.b/noext", "noext", "/a.b/", "/a.b/noext"},
    };
    for (const Case &c : cases) {
        const QString path = QString::fromLatin1(c.path);
        EXPECT_EQ(Module1_Path_GetFileName(path), QLatin1String(c.fileName)) << c.path;
        EXPECT_EQ(Module1_Path_GetFolder(path), QLatin1String(c.folder)) << c.path;
        EXPECT_EQ(Module1_Path_RemoveExtension(path), QLatin1String(c.withoutExtension)) << c.path;
    }
}

TEST(VideoDemoFile, VideoPathIsAlwaysALocalFile)
{
    const QString script = QStringLiteral("/s/demo.videodemo");
    struct Case {
        const char *stored;
        // A null pointer is kept apart from an empty string: empty means the script has no video,
        // which is accepted.
        const char *resolved; // nullptr: refused
    };
    // Backslashes count as separators, but a path that starts with one is still placed under the
    // script's folder, and from a drive path just the file name is kept. Dots are resolved before
    // the check for climbing out: sub/../v.wmv ends in /s and passes, a/../../v.wmv ends above it
    // and is refused. A colon alone is no reason to refuse, as clip 10:30.wmv shows.
    const Case cases[] = {
        {"", ""},
        {"demo.wmv", "/s/demo.wmv"},
        {"sub\\v.wmv", "/s/sub/v.wmv"},
        {"sub/../v.wmv", "/s/v.wmv"},
        {"\\v.wmv", "/s/v.wmv"},
        {"\\\\server\\share\\v.wmv", "/s/server/share/v.wmv"},
        {"C:\\clips\\demo.wmv", "/s/demo.wmv"},
        {"/clips/./demo.wmv", "/clips/demo.wmv"},
        {"clip 10:30.wmv", "/s/clip 10:30.wmv"},
        {"../v.wmv", nullptr},
        {"a/../../v.wmv", nullptr},
        {"..\\..\\etc\\passwd", nullptr},
        {"..", nullptr},
        {"C:", nullptr},
        {"http://host/v.wmv", nullptr},
        {"ytdl://v", nullptr},
        {"file:/etc/passwd", nullptr},
    };
    for (const Case &c : cases) {
        const auto resolved = resolveVideoPath(QString::fromLatin1(c.stored), script);
        if (c.resolved) {
            ASSERT_TRUE(resolved.has_value()) << c.stored;
            EXPECT_EQ(*resolved, QLatin1String(c.resolved)) << c.stored;
        } else {
            EXPECT_FALSE(resolved.has_value()) << c.stored;
        }
    }
    // A script name without a folder stands for the current directory, and the result is still an
    // absolute path.
    EXPECT_EQ(resolveVideoPath(QStringLiteral("v.wmv"), QStringLiteral("demo.videodemo")), QDir::currentPath() + QStringLiteral("/v.wmv"));
}

TEST(VideoDemoFile, DamagedOrHostileFilesAreRejectedWithTheScriptUnchanged)
{
    const QByteArray good = Plain::bytes();
    // The unpatched bytes must decode, or the errors below would prove nothing about the patches.
    ASSERT_EQ(decodeVideoDemo(good).error, VideoDemoError::None);
    // NaN compares false with every number, so limiting the range by comparisons does not by
    // itself catch it.
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    using E = VideoDemoError;
    struct Case {
        const char *name;
        QByteArray bytes;
        // BadEvent stands for a field that is wrong in itself, BadLinks for IDs that do not form
        // one chain. In the ring, id0 points back to id0 + 2 and that one on to id0, so each pair
        // of links agrees, but no event is first.
        VideoDemoError error;
    };
    // The slot count is held against the bytes left before the slots are read. Cut at 146 + 30 =
    // 176 bytes, the file has 158 left for four slots that need at least 256, so the error is
    // BadSlotCount. An upper bound of 4 asks for five slots, 320 bytes, with 256 there. One extra
    // text byte in the last slot passes that test, as 256 bytes are enough for four empty slots,
    // and runs out later as Truncated.
    const Case cases[] = {
        {"no bytes at all", QByteArray(), E::Empty},
        {"fewer than four bytes", good.left(3), E::InvalidVersion},
        {"version 2", patched<std::int32_t>(good, 0, 2), E::InvalidVersion},
        {"ends inside the header", good.left(12), E::Truncated},
        {"ends inside a slot", good.left(Plain::slot(2) + 30), E::BadSlotCount},
        {"video path count past the end", patched<std::uint16_t>(good, 4, 5000), E::Truncated},
        {"text count past the end", patched<std::uint16_t>(good, Plain::slot(3) + Plain::L1, 0xFFFF), E::Truncated},
        {"a text one byte longer than written", patched<std::uint16_t>(good, Plain::slot(3) + Plain::L1, 1), E::Truncated},
        {"U below -1", patched<std::int32_t>(good, Plain::U, -2), E::BadSlotCount},
        {"U huge", patched<std::int32_t>(good, Plain::U, 2147483647), E::BadSlotCount},
        {"more slots than bytes", patched<std::int32_t>(good, Plain::U, 4), E::BadSlotCount},
        {"unknown kind", patched<std::int16_t>(good, Plain::slot(1) + Plain::Kind, 7), E::BadEvent},
        {"time NaN", patched<double>(good, Plain::slot(1) + Plain::Time, nan), E::BadEvent},
        {"time infinite", patched<double>(good, Plain::slot(1) + Plain::Time, -inf), E::BadEvent},
        {"value infinite", patched<double>(good, Plain::slot(0) + Plain::Value, inf), E::BadEvent},
        {"an ID that is a link code", patched<std::int32_t>(good, Plain::slot(2) + Plain::ID, NoLinkID), E::BadEvent},
        {"duplicate IDs", patched<std::int32_t>(good, Plain::slot(2) + Plain::ID, id0 + 1), E::BadLinks},
        {"a ring with no first event", patched<std::int32_t>(patched<std::int32_t>(good, Plain::slot(0) + Plain::PrevID, id0 + 2), Plain::slot(2) + Plain::NextID, id0), E::BadLinks},
        {"a loop back with no last event", patched<std::int32_t>(good, Plain::slot(2) + Plain::NextID, id0 + 1), E::BadLinks},
        {"two first events", patched<std::int32_t>(good, Plain::slot(1) + Plain::PrevID, NoLinkID), E::BadLinks},
        {"PrevID not the reverse", patched<std::int32_t>(good, Plain::slot(2) + Plain::PrevID, id0), E::BadLinks},
        {"NextID names a free slot", patched<std::int16_t>(good, Plain::slot(1) + Plain::Used, 0), E::BadLinks},
        {"a used slot off the chain", offChain(good), E::BadLinks},
        {"next ID at the link codes", patched<std::int32_t>(good, Plain::NextEventID, InsertAtEnd), E::BadNextID},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Differs from the damaged file in its events and its size, so even a partly copied result
    // would show.
    const ScriptDocument original = richScript();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeVideoDemo(c.bytes).error, c.error);
        const QString path = dir.filePath(QStringLiteral("hostile.videodemo"));
        writeFile(path, c.bytes);
        // Every case starts from a new copy, so a script changed by one case cannot affect the
        // next.
        ScriptDocument script = original;
        const VideoDemoLoadResult result = Module1_VideoDemo_Load(path, script);
        EXPECT_FALSE(result.ok);
        // A version error has a message of its own, without a reason behind it. Files of one to
        // three bytes get it too, as they are too short to hold a version.
        if (c.error == E::InvalidVersion) {
            EXPECT_EQ(result.message, QLatin1String("Invalid file version"));
        } else {
            // The program's text, then why.
            EXPECT_EQ(result.message, QStringLiteral("Error loading file\r\n") + videoDemoLoadReason(c.error, path));
            // Both sides of the comparison above use the same reason, so an empty one would go
            // unnoticed without this check.
            EXPECT_FALSE(videoDemoLoadReason(c.error, path).isEmpty());
        }
        EXPECT_EQ(script, original);
    }
    // Huge but finite times and values are capped, not refused.
    const DecodedVideoDemo capped = decodeVideoDemo(patched<double>(patched<double>(good, Plain::slot(1) + Plain::Time, 1e300), Plain::slot(1) + Plain::Value, -1e300));
    ASSERT_EQ(capped.error, VideoDemoError::None);
    // The cap keeps the sign: 1e300 becomes the largest allowed number of seconds, and -1e300 its
    // negative.
    EXPECT_EQ(capped.script.at(1).Time, kMaxSeconds);
    EXPECT_EQ(capped.script.at(1).Payload.Value, -kMaxSeconds);

    // Every cut of a sound file fails, wherever it falls.
    for (qsizetype n = 0; n < good.size(); ++n)
        EXPECT_NE(decodeVideoDemo(good.left(n)).error, VideoDemoError::None) << n;
}

TEST(VideoDemoFile, AVideoPathThePlayerMustNotOpenRefusesOnlyTheVideo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const ScriptDocument original = richScript();
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("folder.wmv")));
    // Opening a FIFO for reading waits until somebody writes to it, so a load that tried it would
    // hang here.
    ASSERT_EQ(mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe.wmv"))).constData(), 0600), 0);
    struct Case {
        const char *what;
        const char *video;
    };
    // The folder, the FIFO and the device resolve to valid local paths and are refused for what
    // they are on disk; the other three are refused for the path itself. The device would deliver
    // zeros without end.
    for (const Case &c : {Case{"a folder", "folder.wmv"}, Case{"a FIFO", "pipe.wmv"}, Case{"a device", "/dev/zero"},
                          Case{"a URL", "http://host/v.wmv"}, Case{"climbing out", "../outside.wmv"},
                          Case{"climbing out through a subfolder", "sub/../../x.wmv"}}) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("v.videodemo"));
        writeFile(path, encoded(original, QString::fromLatin1(c.video), 1));
        // Starts out different from the saved script, so the comparison below proves that the
        // events were loaded.
        ScriptDocument script(2);
        const VideoDemoLoadResult result = Module1_VideoDemo_Load(path, script);
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(script, original) << "the events load";
        EXPECT_EQ(result.videoPath, QString());
        // The refused path comes back as it was stored, not resolved, while videoPath stays empty.
        EXPECT_EQ(result.refusedVideoPath, QString::fromLatin1(c.video));
        EXPECT_TRUE(result.relativePath);
    }
    // A video that is merely missing is the player's to report, by its resolved path.
    const QString path = dir.filePath(QStringLiteral("v.videodemo"));
    writeFile(path, encoded(original, QStringLiteral("missing.wmv"), 1));
    ScriptDocument script(2);
    const VideoDemoLoadResult result = Module1_VideoDemo_Load(path, script);
    EXPECT_TRUE(result.ok);
    // A missing file is no reason to refuse: the path is resolved against the script's folder and
    // returned.
    EXPECT_EQ(result.videoPath, dir.filePath(QStringLiteral("missing.wmv")));
    EXPECT_EQ(result.refusedVideoPath, QString());
}

TEST(VideoDemoFile, LoadRefusesScriptsThatAreNoFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const ScriptDocument original = richScript();
    const QString fifo = dir.filePath(QStringLiteral("fifo.videodemo"));
    // No writer is attached, so the load has to look at the kind of file before it opens it.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    struct NoFile {
        QString path;
        const char *reason;
    };
    // /dev/null can be opened and read, but would then count as an empty file; NotAFile shows that
    // it was turned away earlier. The web address is named as such and not reported as a missing
    // file.
    for (const NoFile &c : {NoFile{fifo, "device or a FIFO"}, NoFile{QStringLiteral("/dev/null"), "device or a FIFO"},
                            NoFile{dir.path(), "folder"}, NoFile{dir.filePath(QStringLiteral("missing.videodemo")), "does not exist"},
                            NoFile{QStringLiteral("http://host/demo.videodemo"), "web address"}}) {
        ScriptDocument script = original;
        const VideoDemoLoadResult result = Module1_VideoDemo_Load(c.path, script);
        EXPECT_EQ(result.error, VideoDemoError::NotAFile) << c.path.toStdString();
        EXPECT_TRUE(result.message.startsWith(QLatin1String("Error loading file\r\n")));
        // Compares a few words of the reason, so the sentence around them can change freely.
        EXPECT_TRUE(result.message.contains(QLatin1String(c.reason))) << result.message.toStdString();
        EXPECT_EQ(script, original);
    }
}

TEST(VideoDemoFile, EachRefusalSaysWhy)
{
    using E = VideoDemoError;
    // InvalidVersion is not listed because its message carries no reason.
    const std::pair<E, const char *> reasons[] = {
        {E::Truncated, "cut short"}, {E::BadSlotCount, "too many events"}, {E::BadEvent, "invalid time"},
        {E::BadLinks, "links between the events are broken"}, {E::BadNextID, "next event number"},
        {E::ReadFailed, "cannot be read"},
    };
    for (const auto &[error, words] : reasons)
        EXPECT_TRUE(videoDemoLoadReason(error, QStringLiteral("/x/demo.videodemo")).contains(QLatin1String(words))) << words;
}

TEST(VideoDemoFile, SaveAndLoadKeepTheScriptTheNextIDAndARelativeVideo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("scripts")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("scratch")));
    const QString target = dir.filePath(QStringLiteral("demo.videodemo"));
    const ScriptDocument doc = richScript();

    // The relative flag stores the bare file name, although the video lies in another folder. The
    // last argument is the folder for the scratch copy.
    const VideoDemoSaveResult saved = Module1_VideoDemo_Save(target, doc, QStringLiteral("/clips/demo.wmv"), true, dir.filePath(QStringLiteral("scratch")));
    ASSERT_TRUE(saved.ok);
    const QByteArray bytes = readFile(target);
    // The saved file is exactly the encoder's output, with nothing added before or after it.
    EXPECT_EQ(bytes, encoded(doc, QStringLiteral("demo.wmv"), 1));
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("scratch/tmpsave.dat"))), bytes);

    // Opened from another folder, the video is looked for beside the script.
    const QString moved = dir.filePath(QStringLiteral("scripts/moved.videodemo"));
    writeFile(moved, bytes);
    // Has another size than the saved script, so equality later means that the load replaced it
    // whole.
    ScriptDocument loaded(5);
    const VideoDemoLoadResult result = Module1_VideoDemo_Load(moved, loaded);
    ASSERT_TRUE(result.ok);
    EXPECT_TRUE(result.relativePath);
    // Neither demo.wmv nor a copy of it exists here: the path comes from the place of the script
    // alone.
    EXPECT_EQ(result.videoPath, dir.filePath(QStringLiteral("scripts/demo.wmv")));
    EXPECT_EQ(loaded, doc);
    // The script had given out id0 to id0 + 3. The number of the deleted id0 + 1 is not used
    // again, even after saving and loading.
    EXPECT_EQ(loaded.at(loaded.Events_Insert(InsertAtEnd)).ID, id0 + 4);

    // A script without a video says so, so the caller can unload the old one.
    ASSERT_TRUE(Module1_VideoDemo_Save(target, doc, QString(), false, QString()).ok);
    // Loads into the script that already holds events and a fifth ID, as when a user opens a
    // second file.
    const VideoDemoLoadResult noVideo = Module1_VideoDemo_Load(target, loaded);
    ASSERT_TRUE(noVideo.ok);
    EXPECT_TRUE(noVideo.videoPath.isEmpty());
    EXPECT_FALSE(noVideo.relativePath);
}

TEST(VideoDemoFile, FailedSaveSaysSoAndLeavesTheTargetAsItWas)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("demo.videodemo"));
    writeFile(target, "keep me");

    ScriptDocument tooLong = richScript();
    // The count before a text has two bytes and ends at 65535, so 70000 characters cannot be
    // stored.
    tooLong.at(0).Payload.Text = QString(70000, QLatin1Char('x'));
    VideoDemoSaveResult result = Module1_VideoDemo_Save(target, tooLong, QString(), false, QString());
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, VideoDemoError::TextTooLong);
    EXPECT_EQ(result.message, QLatin1String("Error saving file"));
    EXPECT_EQ(readFile(target), QByteArray("keep me"));

    result = Module1_VideoDemo_Save(dir.filePath(QStringLiteral("no/such/folder/x.videodemo")), richScript(), QString(), false, QString());
    EXPECT_EQ(result.error, VideoDemoError::WriteFailed);

    // The target could be written here, so its old content shows that a failed scratch copy stops
    // the save before the target is changed.
    result = Module1_VideoDemo_Save(target, richScript(), QString(), false, dir.filePath(QStringLiteral("no/such/scratch")));
    EXPECT_EQ(result.error, VideoDemoError::WriteFailed);
    EXPECT_EQ(readFile(target), QByteArray("keep me"));

    if (geteuid() != 0) { // root may write anything
        // The folder stays writable, so renaming a new file over this one would still work. The
        // save must respect the file's own permission and report the failure.
        ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::ReadOwner));
        result = Module1_VideoDemo_Save(target, richScript(), QString(), false, QString());
        EXPECT_EQ(result.error, VideoDemoError::WriteFailed);
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        EXPECT_EQ(readFile(target), QByteArray("keep me"));
    }
}
