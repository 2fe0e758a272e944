// The utility module: path tables in Windows and Linux forms, time texts, numbers and decibels,
// colours, text files and the code-page rule, lock files across two processes, file facts, the copy
// from removable drives, help topics and the mouse wait.
#include "FakeUi.h"
#include "audio_fixtures.h"
#include "util/LegacyCodePage.h"
#include "util/PortPaths.h"
#include "util/Util.h"
#include "xml/UtilXmlLevel.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class TempDir {
public:
    TempDir() : path_(QString::fromStdString(testing_fixtures::makeTempDir("corvanta-core"))) {}
    ~TempDir() { testing_fixtures::removeTree(path_.toStdString()); }
    QString file(const QString &name) const { return path_ + QLatin1Char('/') + name; }
    const QString &path() const { return path_; }

private:
    QString path_;
};

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(UtilPaths, SplittingInWindowsAndLinuxForms)
{
    struct Case {
        const char *path, *folder, *name, *withoutExtension, *withoutLastExtension;
    };
    const Case cases[] = {
        {"C:\\a.b\\c.d.wav", "C:\\a.b\\", "c.d.wav", "C:\\a.b\\c", "C:\\a.b\\c.d"},
        {"/home/u/my.songs/Demo.audioproj", "/home/u/my.songs/", "Demo.audioproj", "/home/u/my.songs/Demo", "/home/u/my.songs/Demo"},
        {"song.wav", "song.wav", "song.wav", "song", "song"},
        {"C:\\a\\", "C:\\a\\", "", "C:\\a\\", "C:\\a\\"},
        {"/data/take", "/data/", "take", "/data/take", "/data/take"},
        {"mixed\\dir.x/file", "mixed\\dir.x/", "file", "mixed\\dir.x/file", "mixed\\dir.x/file"},
        {"sub\\.wav", "sub\\", ".wav", "sub\\", "sub\\.wav"},
    };
    for (const Case &c : cases) {
        const QString p = QString::fromLatin1(c.path);
        EXPECT_EQ(Util_GetFolderPath(p), QLatin1String(c.folder)) << c.path;
        EXPECT_EQ(Util_GetFileName(p), QLatin1String(c.name)) << c.path;
        EXPECT_EQ(Util_RemoveExtension(p), QLatin1String(c.withoutExtension)) << c.path;
        EXPECT_EQ(Util_RemoveLastExtension(p), QLatin1String(c.withoutLastExtension)) << c.path;
    }
}

TEST(UtilPaths, AbsoluteJoinAndValidNames)
{
    const std::pair<const char *, bool> absolute[] = {
        {"/home/x.wav", true}, {"C:\\x.wav", true}, {"take.wav", false}, {"\\take.wav", false}, {"\\\\server\\share\\x", false}};
    for (const auto &[path, expected] : absolute)
        EXPECT_EQ(Util_IsAbsolutePath(QString::fromLatin1(path)), expected) << path;

    EXPECT_EQ(Util_JoinPath(QStringLiteral("/p/Demo - Audio files"), QStringLiteral("\\take.wav")), QStringLiteral("/p/Demo - Audio files/take.wav"));
    EXPECT_EQ(Util_JoinPath(QStringLiteral("/p/audio/"), QStringLiteral("sub\\take.wav")), QStringLiteral("/p/audio/sub/take.wav"));

    EXPECT_EQ(Util_MakeValidFileName(QStringLiteral("  a/b:c*d?e\"f<g>h|i\\j\tk é  ")), QStringLiteral("a b c d e f g h i j k  "));
}

TEST(UtilXmlText, EntitiesWordsAndBlanks)
{
    EXPECT_EQ(Util_XMLEscape(u"a&b<c>d'e\"f"), QStringLiteral("a&amp;b&lt;c&gt;d&apos;e&quot;f"));
    EXPECT_EQ(Util_XMLUnescape(u"&amp;lt;&lt;&amp&quot;&apos;&gt;&amp;"), QStringLiteral("&lt;<&amp\"'>&"));
    EXPECT_EQ(Util_FirstWord(u"item n=\"1\""), QStringLiteral("item"));
    EXPECT_EQ(Util_FirstWord(u" item"), QString());
    EXPECT_EQ(Util_CollapseSpaces(u"  a   b  c "), QStringLiteral("a b c"));
}

TEST(UtilXmlText, FilledElementsAreCountedAtAnyDepthIgnoringCase)
{
    const struct {
        const char16_t *xml;
        int32_t count;
    } cases[] = {
        {u"<EventData item=\"0\">x</EventData>", 1},
        {u"<eventdata item=\"1\"><a>1</a></EVENTDATA><EVENTDATA item=\"2\">y</EventData>", 2},
        {u"<EventData item=\"0\">   </eventdata>", 0}, // closes at once
        {u"<EventData item=\"0\"/><EventData/>", 0},
        {u"<EventDataX>y</EventDataX><Event>z</Event>", 0},
        {u"<w><v><EventData>deep</EventData></v></w>", 1},
        {u"<x>a<b</x><EventData>q</EventData><EventData", 1},
        {u"", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Util_XMLCountFilledElements(c.xml, u"EventData"), c.count) << QString::fromUtf16(c.xml).toStdString();
}

TEST(UtilXmlText, OwnLevelEmptiesNestedDocumentsAndTellsWhereTheyStood)
{
    const QString xml = QStringLiteral("<C>\r\n  <ID>int: 1</ID>\r\n  <FX><Chain><ID>int: 2</ID></Chain></FX>\r\n  <Title>str: t</Title>\r\n"
                                       "  <Events><E>x</E></Events>\r\n  <Events><E>second</E></Events>\r\n</C>\r\n");
    const UtilXMLLevel level = Util_XMLOwnLevel(xml);
    EXPECT_EQ(level.shallow, QStringLiteral("<C>\r\n  <ID>int: 1</ID>\r\n  <FX></FX>\r\n  <Title>str: t</Title>\r\n"
                                            "  <Events></Events>\r\n  <Events></Events>\r\n</C>\r\n"));
    EXPECT_EQ(level.nested.value(QStringLiteral("fx")), QStringLiteral("<Chain><ID>int: 2</ID></Chain>"));
    EXPECT_EQ(level.nested.value(QStringLiteral("events")), QStringLiteral("<E>x</E>")); // the first of a tag
    EXPECT_FALSE(level.nested.contains(QStringLiteral("title")));
    for (auto it = level.nested.cbegin(); it != level.nested.cend(); ++it)
        EXPECT_EQ(xml.mid(level.nestedAt.value(it.key(), -1), it.value().size()), it.value()) << qPrintable(it.key());

    const QString flat = QStringLiteral("<C><ID>int: 1</ID></C>");
    EXPECT_EQ(Util_XMLOwnLevel(flat).shallow, flat);
}

TEST(UtilTime, FormatTable)
{
    struct Case {
        int32_t ms;
        bool thousandths;
        const char *text;
    };
    const Case cases[] = {
        {83456, false, "01:23.45"}, {83456, true, "01:23.456"}, {83450, true, "01:23.45"},  {1000, true, "00:01.00"},
        {59999, false, "00:59.99"}, {3600000, false, "60:00.00"}, {6000000, false, "100:00.00"}, {0, false, "00:00.00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Util_FormatTimeMS(c.ms, c.thousandths), QLatin1String(c.text)) << c.ms;

    const std::pair<int32_t, const char *> durations[] = {
        {59996, "01:00.00"}, // rounded up into the next minute, never "00:60.00"
        {119996, "02:00.00"}, {119995, "01:59.99"} /* 59.995 held in a Single is just below */, {83456, "01:23.46"}, {1004, "00:01.00"}, {0, "00:00.00"}, {3600000, "60:00.00"}};
    for (const auto &[ms, text] : durations)
        EXPECT_EQ(Util_MSToTimeString(ms), QLatin1String(text)) << ms;
}

TEST(UtilTime, ParseTable)
{
    struct Case {
        const char *text;
        bool allowNegative;
        int32_t ms;
        bool valid;
    };
    const Case cases[] = {
        {"1:23.456", false, 83456, true}, {"83.4", false, 83400, true},   {"- 1 : 05", true, -65000, true},
        {"-0:01", false, 1000, false},    {"-0:01", true, -1000, true},   {"abc", false, 0, true},
        {"1,5", false, 1000, true},       {"1:2:3", false, 62000, true},  {"2.5:0", false, 120000, true}, // minutes round half to even
        {"99999999", false, 0, false},    {"40000:00", false, 0, false},  {"", false, 0, true},
    };
    for (const Case &c : cases) {
        bool valid = !c.valid;
        EXPECT_EQ(Util_TimeStringToMS(QString::fromLatin1(c.text), valid, c.allowNegative), c.ms) << c.text;
        EXPECT_EQ(valid, c.valid) << c.text;
    }
}

TEST(UtilNumbers, ClampMultiplesAndDecibels)
{
    EXPECT_EQ(Util_Clamp(5, 0, 10), 5);
    EXPECT_EQ(Util_Clamp(-1, 0, 10), 0);
    EXPECT_EQ(Util_Clamp(11, 0, 10), 10);
    EXPECT_EQ(Util_Clamp(std::nan(""), 0, 10), 0);
    EXPECT_EQ(Util_Clamp(5, 10, 0), 0); // low above high: high
    EXPECT_EQ(Util_RoundDownToMultiple(1250, 100), 1200);
    EXPECT_EQ(Util_RoundDownToMultiple(1200, 100), 1200);
    EXPECT_EQ(Util_RoundDownToMultiple(-50, 100), -100);
    EXPECT_DOUBLE_EQ(Util_FractionalPart(7, 2), 0.5);
    EXPECT_DOUBLE_EQ(Util_FractionalPart(-1, 4), 0.75);

    const std::pair<double, double> gains[] = {{2, 6}, {0.5, -6}, {1, 0}, {4, 12}, {0, 0}, {-1, 0}};
    for (const auto &[factor, dB] : gains) {
        EXPECT_DOUBLE_EQ(Util_GainFactorToDB(factor), dB) << factor;
        if (factor > 0) {
            EXPECT_DOUBLE_EQ(Util_DBToGainFactor(dB), factor) << dB;
        }
    }

    struct Level {
        int32_t left, right;
        double dB;
    };
    const Level levels[] = {{0, 1, -100}, {0, 0, -100}, {1, 2, 20 * std::log10(2 / 32768.0)}, {32768, 32768, 0}, {16384, 16384, 20 * std::log10(0.5)}};
    for (const Level &l : levels)
        EXPECT_DOUBLE_EQ(Util_LevelToDB(l.left, l.right), l.dB) << l.left << "," << l.right;
}

TEST(UtilColors, SplitAndBlend)
{
    int32_t r, g, b;
    Util_SplitRGB(0x00123456, r, g, b);
    EXPECT_EQ(r, 0x56);
    EXPECT_EQ(g, 0x34);
    EXPECT_EQ(b, 0x12);

    const int32_t black = 0x000000, white = 0xFFFFFF;
    EXPECT_EQ(Util_BlendColors(black, white, -1), black);
    EXPECT_EQ(Util_BlendColors(black, white, 2), white);
    EXPECT_EQ(Util_BlendColors(black, white, 0.5f), 0x808080); // 127.5 rounds to 128
    EXPECT_EQ(Util_BlendColors(0x0000FF, 0xFF0000, 0.25f), 0x4000BF);
}

TEST(UtilTextFiles, CodePageRoundTrip)
{
    TempDir dir;
    struct Case {
        QString text;
        QByteArray bytesOnDisk;
    };
    const Case cases[] = {
        {QStringLiteral("plain <xml/>"), QByteArray("plain <xml/>\r\n")},
        {QStringLiteral("caf\u00e9 \u20ac"), QByteArray("caf\xe9 \x80\r\n")},      // fits Windows-1252
        {QStringLiteral("\u4e2d\u6587"), QByteArray("\xe4\xb8\xad\xe6\x96\x87\r\n")}, // needs UTF-8
        {QStringLiteral("\u00c3\u00a9"), QByteArray("\xc3\x83\xc2\xa9\r\n")},      // 1252 bytes would read as UTF-8
    };
    for (const Case &c : cases) {
        const QString path = dir.file(QStringLiteral("t.xml"));
        ASSERT_TRUE(Util_WriteTextFile(path, c.text));
        EXPECT_EQ(readBytes(path), c.bytesOnDisk) << qPrintable(c.text);
        EXPECT_EQ(Util_ReadTextFile(path), c.text + QStringLiteral("\r\n"));
    }

    // Written by the Windows program: 1252 bytes, and one Linux UTF-8 file.
    writeBytes(dir.file(QStringLiteral("win.xml")), QByteArray("<T>str: Ren\xe9</T>"));
    EXPECT_EQ(Util_ReadTextFile(dir.file(QStringLiteral("win.xml"))), QStringLiteral("<T>str: Ren\u00e9</T>"));
    writeBytes(dir.file(QStringLiteral("utf.xml")), QByteArray("Ren\xc3\xa9"));
    EXPECT_EQ(Util_ReadTextFile(dir.file(QStringLiteral("utf.xml"))), QStringLiteral("Ren\u00e9"));

    writeBytes(dir.file(QStringLiteral(".hidden.xml")), "x");
    EXPECT_EQ(Util_ReadTextFile(dir.file(QStringLiteral(".hidden.xml"))), QString());
    EXPECT_EQ(Util_ReadTextFile(dir.file(QStringLiteral("missing.xml"))), QString());
    EXPECT_EQ(Util_ReadTextFile(dir.path()), QString());
    EXPECT_FALSE(Util_WriteTextFile(dir.file(QStringLiteral("no/such/folder.xml")), QStringLiteral("x")));
}

// The word-at-a-time scan for plain ASCII must find a high byte wherever it stands in a word.
TEST(UtilTextFiles, DecodingFindsHighBytesAtEveryOffset)
{
    for (int at = 0; at < 19; ++at) {
        const QByteArray before(at, 'a'), after(19 - at, 'z');
        const QString expectedBefore = QString::fromLatin1(before), expectedAfter = QString::fromLatin1(after);
        EXPECT_EQ(corvanta::LegacyCodePage::decodeText(before + after), expectedBefore + expectedAfter);
        EXPECT_EQ(corvanta::LegacyCodePage::decodeText(before + "\xe9" + after), expectedBefore + QChar(0xe9) + expectedAfter) << at;
        EXPECT_EQ(corvanta::LegacyCodePage::decodeText(before + "\xc3\xa9" + after), expectedBefore + QChar(0xe9) + expectedAfter) << at;
        // Valid UTF-8 followed by a lone code-page byte: each stretch reads in its own code page.
        EXPECT_EQ(corvanta::LegacyCodePage::decodeText(before + "\xc3\xa9" + after + "\x80"),
                  expectedBefore + QChar(0xe9) + expectedAfter + QChar(0x20ac)) << at;
    }
}

// Where the folder takes no new files, the file is overwritten where it stands: never cut to nothing
// first, and always to exactly the new text, shorter or longer than the old.
TEST(UtilTextFiles, InPlaceWriteLeavesExactlyTheNewText)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("p.xml"));
    writeBytes(path, QByteArray(5000, 'o'));
    for (const QByteArray &text : {QByteArray("short"), QByteArray(9000, 'n'), QByteArray("x")}) {
        bool kept = false;
        EXPECT_TRUE(Util_WriteFileInPlace(path, text, &kept));
        EXPECT_EQ(readBytes(path), text);
    }
    EXPECT_FALSE(Util_WriteFileInPlace(dir.file(QStringLiteral("missing.xml")), "x"));
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("missing.xml"))));

    // Through the ordinary write, when permissions apply to this user.
    if (geteuid() == 0)
        return;
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_TRUE(Util_WriteTextFile(path, QStringLiteral("<T>in place</T>")));
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(readBytes(path), QByteArray("<T>in place</T>\r\n"));
}

// An in-place write that fails part way (here the file-size limit stops it, as a full disk would)
// puts the old text back, and says whether that worked too.
TEST(UtilTextFiles, AFailedInPlaceWritePutsTheOldTextBack)
{
    struct FileSizeLimit {
        explicit FileSizeLimit(rlim_t bytes)
        {
            ::getrlimit(RLIMIT_FSIZE, &saved);
            rlimit limited = saved;
            limited.rlim_cur = bytes;
            ::setrlimit(RLIMIT_FSIZE, &limited);
            // Past the limit a write fails with EFBIG instead of ending the process.
            previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        }
        ~FileSizeLimit()
        {
            ::setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, previousHandler);
        }
        rlimit saved{};
        void (*previousHandler)(int) = nullptr;
    };
    const struct {
        const char *name;
        rlim_t limit;
        bool kept;
    } cases[] = {
        {"the old text fits under the limit", 6000, true},
        {"neither fits", 3000, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const QString path = dir.file(QStringLiteral("p.xml"));
        const QByteArray previous(5000, 'o');
        writeBytes(path, previous);
        bool kept = !c.kept;
        bool written = true;
        {
            const FileSizeLimit limit(c.limit);
            written = Util_WriteFileInPlace(path, QByteArray(9000, 'n'), &kept);
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(kept, c.kept);
        if (c.kept) {
            EXPECT_EQ(readBytes(path), previous);
        }
    }
}

// A UTF-8 file that an editor in another code page added a byte to: the names written in UTF-8 keep
// reading as they were written, and the stray byte alone reads in the code page. A file in the code
// page alone still reads whole in it.
TEST(UtilTextFiles, EachRunOfHighBytesReadsInItsOwnCodePage)
{
    const struct {
        QByteArray bytes;
        QString expected;
    } cases[] = {
        {QByteArray("<F>str:Caf\xc3\xa9 take.wav</F><T>str:Ren\xe9</T>"), QStringLiteral("<F>str:Caf\u00e9 take.wav</F><T>str:Ren\u00e9</T>")},
        {QByteArray("<F>str:\xe4\xb8\xad.wav</F> \x93quoted\x94"), QStringLiteral("<F>str:\u4e2d.wav</F> \u201cquoted\u201d")},
        {QByteArray("\xc3\xa9\xe9"), QStringLiteral("\u00c3\u00a9\u00e9")}, // one run that is not UTF-8 as a whole
        {QByteArray("Ren\xe9 \xe0 \xfc"), QStringLiteral("Ren\u00e9 \u00e0 \u00fc")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(corvanta::LegacyCodePage::decodeText(c.bytes), c.expected) << c.bytes.toHex().constData();
}

// Plain ASCII is read piece by piece: a high byte in a later piece still decides how the whole file
// reads, exactly as if it had been decoded at once.
TEST(UtilTextFiles, LargeFilesReadAsOneWhicheverPieceHoldsAHighByte)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("big.xml"));
    const QByteArray ascii = QByteArray("<T>str: ").repeated(30000); // several pieces
    const struct {
        QByteArray tail;
        QString expected;
    } cases[] = {
        {QByteArray(), QString()},
        {QByteArray("Ren\xe9"), QStringLiteral("Ren\u00e9")},     // the code page
        {QByteArray("Ren\xc3\xa9"), QStringLiteral("Ren\u00e9")}, // UTF-8
    };
    for (const auto &c : cases) {
        writeBytes(path, ascii + c.tail + ascii.left(100));
        const QString text = Util_ReadTextFile(path);
        EXPECT_EQ(text, QString::fromLatin1(ascii) + c.expected + QString::fromLatin1(ascii.left(100))) << c.tail.size();
        EXPECT_EQ(text.size(), ascii.size() + c.expected.size() + 100);
    }
}

// A file is read piece by piece; a run of high bytes that the end of a piece cuts must read exactly as
// the whole file decoded at once would.
TEST(UtilTextFiles, ARunOfHighBytesCutByAPieceReadsAsTheWholeFile)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("cut.xml"));
    constexpr qsizetype kPiece = 65536;
    const QByteArray runs[] = {QByteArray("\xc3\xa9"), QByteArray("\xe4\xb8\xad"), QByteArray("\xf0\x9f\x8e\xb5"), QByteArray("\xe9\xe8")};
    for (const QByteArray &run : runs) {
        for (qsizetype before = kPiece - 3; before <= kPiece; ++before) {
            for (const QByteArray &elsewhere : {QByteArray(), QByteArray("\x80"), QByteArray("\xc3\xa9")}) {
                const QByteArray bytes = QByteArray(before, 'a') + run + QByteArray(100, 'z') + elsewhere + QByteArray(3 * kPiece, 'b');
                writeBytes(path, bytes);
                EXPECT_EQ(Util_ReadTextFile(path), corvanta::LegacyCodePage::decodeText(bytes))
                    << run.toHex().constData() << " at " << before << " with " << elsewhere.toHex().constData();
            }
        }
    }
}

// Notepad's "Unicode" (UTF-16 with its byte-order mark, either byte order, or without one as other
// tools write it) and UTF-8 with a byte-order mark read as the text they hold.
TEST(UtilTextFiles, ByteOrderMarksTellTheEncoding)
{
    TempDir dir;
    const QString text = QStringLiteral("<T>str: Ren\u00e9 \u4e2d \U0001F3B5</T>\r\n");
    QByteArray le("\xff\xfe"), be("\xfe\xff");
    for (const QChar c : text) {
        le.append(char(c.unicode() & 0xff)).append(char(c.unicode() >> 8));
        be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xff));
    }
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"UTF-16 LE", le},
        {"UTF-16 BE", be},
        {"UTF-16 LE without a mark", le.sliced(2)},
        {"UTF-16 BE without a mark", be.sliced(2)},
        {"UTF-8", QByteArray("\xef\xbb\xbf") + text.toUtf8()},
        {"UTF-8, large", QByteArray("\xef\xbb\xbf") + text.toUtf8().repeated(20000)},
    };
    for (const auto &c : cases) {
        writeBytes(dir.file(QStringLiteral("u.xml")), c.bytes);
        const QString read = Util_ReadTextFile(dir.file(QStringLiteral("u.xml")));
        EXPECT_EQ(read.left(text.size()), text) << c.what;
        EXPECT_EQ(read.size() % text.size(), 0) << c.what;
    }
}

// A UTF-8 byte-order mark further in than the file's start is a character of the text: the file read
// piece by piece and its bytes decoded whole keep it alike, whether the text around it is in the code
// page or in UTF-8. Only the mark that starts the file goes.
TEST(UtilTextFiles, AByteOrderMarkInsideTheTextReadsTheSameByEitherPath)
{
    TempDir dir;
    const struct {
        QByteArray bytes;
        QString expected;
    } cases[] = {
        {QByteArray("<T>Ren\xe9 \xef\xbb\xbfx</T>"), QStringLiteral("<T>Ren\u00e9 \ufeffx</T>")},
        {QByteArray("\xef\xbb\xbf\xef\xbb\xbf<T>Caf\xc3\xa9</T>"), QStringLiteral("\ufeff<T>Caf\u00e9</T>")},
        {QByteArray("\xef\xbb\xbf\xef\xbb\xbf<T>Ren\xe9</T>"), QStringLiteral("\ufeff<T>Ren\u00e9</T>")},
        {QByteArray("<T>Caf\xc3\xa9 \xef\xbb\xbfx</T>"), QStringLiteral("<T>Caf\u00e9 \ufeffx</T>")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes.toHex().constData());
        writeBytes(dir.file(QStringLiteral("m.xml")), c.bytes);
        EXPECT_EQ(Util_DecodeTextFile(c.bytes), c.expected);
        EXPECT_EQ(Util_ReadTextFile(dir.file(QStringLiteral("m.xml"))), c.expected);
    }
}

// Comments, processing instructions and a document type before the first element are blanked out and
// nothing in them is read; a document type that defines anything of its own is told.
TEST(UtilTextFiles, PrologueBeforeTheFirstElementIsBlankedOut)
{
    const struct {
        const char *text;
        const char *blanked; // the start of the text that becomes blanks
        XMLPrologue result;
    } cases[] = {
        {"<A><!-- x --></A>", "", XMLPrologue::Plain},
        {"<!-- a > b --> <A/>", "<!-- a > b -->", XMLPrologue::Plain},
        {"<!DOCTYPE AudioProject>\r\n<A/>", "<!DOCTYPE AudioProject>", XMLPrologue::Plain},
        {"<!doctype A SYSTEM \"a>b.dtd\"><?pi x?><A/>", "<!doctype A SYSTEM \"a>b.dtd\"><?pi x?>", XMLPrologue::Plain},
        {"<!DOCTYPE A [ <!ENTITY e \"x\"> ]><A>&e;</A>", "", XMLPrologue::DocumentTypeWithDefinitions},
        {"<!DOCTYPE A \"<A/>", "", XMLPrologue::DocumentTypeWithDefinitions}, // never ends
        {"<!-- never ends <A/>", "", XMLPrologue::Plain},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        QString text = QString::fromLatin1(c.text);
        const qsizetype blanked = qsizetype(qstrlen(c.blanked));
        const QString expected = QString(blanked, QLatin1Char(' ')) + text.mid(blanked);
        EXPECT_EQ(Util_BlankXMLPrologue(text), c.result);
        EXPECT_EQ(text, expected);
    }
}

TEST(UtilTextFiles, BlankXMLDeclarationKeepsTheLength)
{
    QString text = QStringLiteral("<?xml version=\"1.0\"?><a/>");
    Util_BlankXMLDeclaration(text);
    EXPECT_EQ(text, QString(21, QLatin1Char(' ')) + QStringLiteral("<a/>"));
    QString unterminated = QStringLiteral("<?xml <a/>");
    Util_BlankXMLDeclaration(unterminated);
    EXPECT_EQ(unterminated, QStringLiteral("<?xml <a/>"));
}

TEST(UtilLockFile, HeldLockIsRefusedToASecondProcess)
{
    TempDir dir;
    const QString lock = dir.file(QStringLiteral("accheck.dat"));
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const LockFileHandle h = Util_OpenLockFile(lock);
        const char state = h == InvalidLockFileHandle ? 'F' : 'L';
        (void)!write(ready[1], &state, 1);
        char go;
        (void)!read(release[0], &go, 1);
        Util_CloseLockFile(h);
        _exit(0);
    }
    char state = 0;
    ASSERT_EQ(read(ready[0], &state, 1), 1);
    ASSERT_EQ(state, 'L');

    EXPECT_FALSE(Util_LockFileAvailable(lock));
    EXPECT_EQ(Util_OpenLockFile(lock), InvalidLockFileHandle);
    EXPECT_FALSE(Util_DeleteFile(lock));
    EXPECT_TRUE(QFileInfo::exists(lock));

    (void)!write(release[1], "x", 1);
    int status = 0;
    waitpid(child, &status, 0);
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        close(fd);

    EXPECT_TRUE(Util_LockFileAvailable(lock));
    EXPECT_TRUE(Util_DeleteFile(lock));
}

TEST(UtilLockFile, AvailabilityCreatesTheFileAndOneOpenExcludesAnother)
{
    TempDir dir;
    const QString lock = dir.file(QStringLiteral("accheck.dat"));
    EXPECT_TRUE(Util_LockFileAvailable(lock));
    EXPECT_TRUE(QFileInfo(lock).isFile());
    EXPECT_FALSE(Util_LockFileAvailable(dir.file(QStringLiteral("no/folder/accheck.dat"))));

    writeBytes(lock, "old content");
    const LockFileHandle h = Util_OpenLockFile(lock);
    ASSERT_NE(h, InvalidLockFileHandle);
    EXPECT_EQ(QFileInfo(lock).size(), 0); // created or emptied
    EXPECT_FALSE(Util_LockFileAvailable(lock));
    EXPECT_EQ(Util_OpenLockFile(lock), InvalidLockFileHandle);
    EXPECT_EQ(Util_CloseLockFile(h), 0);
    EXPECT_TRUE(Util_LockFileAvailable(lock));
}

// A folder made locked: it is locked under a hidden name of its own before it takes its name, a name
// that exists is refused without touching either folder, and an undone one leaves nothing behind.
TEST(UtilLockFile, AFolderHasItsLockHeldBeforeItHasItsName)
{
    TempDir dir;
    const QString parent = dir.file(QStringLiteral("new"));
    ASSERT_TRUE(QDir().mkpath(parent + QStringLiteral("/Project 1")));
    LockFileHandle lock = InvalidLockFileHandle;
    const QString staging = Util_CreateLockedStagingFolder(parent, QStringLiteral("accheck.dat"), lock);
    ASSERT_FALSE(staging.isEmpty());
    ASSERT_NE(lock, InvalidLockFileHandle);
    EXPECT_EQ(QFileInfo(staging).path(), parent);
    EXPECT_TRUE(QFileInfo(staging).fileName().startsWith(QLatin1Char('.')));
    EXPECT_FALSE(Util_LockFileAvailable(staging + QStringLiteral("/accheck.dat")));

    EXPECT_EQ(Util_ClaimFolderName(staging, parent + QStringLiteral("/Project 1")), FolderClaim::NameTaken);
    EXPECT_TRUE(QFileInfo(staging).isDir());
    EXPECT_TRUE(QDir(parent + QStringLiteral("/Project 1")).isEmpty());

    EXPECT_EQ(Util_ClaimFolderName(staging, parent + QStringLiteral("/Project 2")), FolderClaim::Made);
    EXPECT_FALSE(QFileInfo::exists(staging));
    EXPECT_FALSE(Util_LockFileAvailable(parent + QStringLiteral("/Project 2/accheck.dat")));
    Util_CloseLockFile(lock);
    EXPECT_TRUE(Util_LockFileAvailable(parent + QStringLiteral("/Project 2/accheck.dat")));

    const QString undone = Util_CreateLockedStagingFolder(parent, QStringLiteral("accheck.dat"), lock);
    ASSERT_FALSE(undone.isEmpty());
    EXPECT_NE(undone, staging);
    Util_RemoveLockedStagingFolder(undone, QStringLiteral("accheck.dat"), lock);
    EXPECT_EQ(QDir(parent).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), (QStringList{"Project 1", "Project 2"}));
}

TEST(UtilFiles, FolderSizeFreeSpaceTimesAndFolders)
{
    TempDir dir;
    writeBytes(dir.file(QStringLiteral("a.wav")), QByteArray(1000, 'a'));
    writeBytes(dir.file(QStringLiteral("b.wav")), QByteArray(234, 'b'));
    writeBytes(dir.file(QStringLiteral(".hidden")), QByteArray(50, 'h'));
    Util_CreateFolderIfMissing(dir.file(QStringLiteral("sub")));
    writeBytes(dir.file(QStringLiteral("sub/c.wav")), QByteArray(77, 'c'));
    EXPECT_EQ(Util_GetFolderSize(dir.path()), 1234);
    EXPECT_EQ(Util_GetFolderSize(dir.path() + QStringLiteral("\\")), 1234);

    EXPECT_GT(Util_GetDiskFreeBytes(dir.path()), 0);
    EXPECT_GT(Util_GetDiskFreeBytes(dir.file(QStringLiteral("not/yet/made"))), 0);
    EXPECT_EQ(Util_GetDiskFreeBytes(QStringLiteral("C:\\")), 0);

    const QString file = dir.file(QStringLiteral("a.wav"));
    const struct timespec times[2] = {{0, 0}, {1000000000, 500000000}};
    ASSERT_EQ(utimensat(AT_FDCWD, file.toUtf8().constData(), times, 0), 0);
    EXPECT_DOUBLE_EQ(Get_File_ModifiedTime(file), 11644473600.0 + 1000000000.5);
    EXPECT_EQ(Get_File_ModifiedTime(dir.file(QStringLiteral("missing"))), -1);

    Util_DeleteFileQuiet(dir.file(QStringLiteral("missing")));
    Util_DeleteFileQuiet(file);
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST(UtilFiles, CopyFromRemovableDrives)
{
    testing_core::FakeUi ui;
    TempDir usb, audio;
    ui.driveProbe->setKind(usb.path(), corvanta::DriveKind::Removable);
    writeBytes(usb.file(QStringLiteral("Song.wav")), QByteArray(300, 's'));
    writeBytes(usb.file(QStringLiteral("Other.wav")), QByteArray(10, 'o'));

    // A fixed drive: the path is kept and the audio folder not touched.
    TempDir fixed;
    writeBytes(fixed.file(QStringLiteral("Song.wav")), QByteArray(300, 's'));
    EXPECT_EQ(Util_CopyToAudioFolderIfRemovable(fixed.file(QStringLiteral("Song.wav")), audio.path()), fixed.file(QStringLiteral("Song.wav")));
    EXPECT_TRUE(QDir(audio.path()).isEmpty());

    // First time: copied under its own name.
    EXPECT_EQ(Util_CopyToAudioFolderIfRemovable(usb.file(QStringLiteral("Song.wav")), audio.path()), QStringLiteral("Song.wav"));
    EXPECT_EQ(readBytes(audio.file(QStringLiteral("Song.wav"))), QByteArray(300, 's'));
    // Again: the same-size copy is reused, nothing copied.
    EXPECT_EQ(Util_CopyToAudioFolderIfRemovable(usb.file(QStringLiteral("Song.wav")), audio.path()), QStringLiteral("Song.wav"));
    EXPECT_EQ(QDir(audio.path()).entryList(QDir::Files).size(), 1);

    // A different file of a taken name (ignoring case) gets the first free number.
    writeBytes(audio.file(QStringLiteral("other.WAV")), QByteArray(5, 'x'));
    writeBytes(audio.file(QStringLiteral("1 - Other.wav")), QByteArray(6, 'y'));
    EXPECT_EQ(Util_CopyToAudioFolderIfRemovable(usb.file(QStringLiteral("Other.wav")), audio.path()), QStringLiteral("2 - Other.wav"));

    // Nothing to copy from: the source path is kept.
    EXPECT_EQ(Util_CopyToAudioFolderIfRemovable(usb.file(QStringLiteral("gone.wav")), audio.path()), usb.file(QStringLiteral("gone.wav")));
}

TEST(UtilHelp, TopicsResolveIgnoringCaseAndSeparators)
{
    testing_core::FakeUi ui;
    TempDir program;
    QDir(program.path()).mkpath(QStringLiteral("help/html"));
    writeBytes(program.file(QStringLiteral("help/html/Quick Guide.html")), "<html/>");
    writeBytes(program.file(QStringLiteral("help/html/audio browser.html")), "<html/>");
    corvanta::setProgramFolder(program.path());

    Util_ShowHelp(QStringLiteral("html\\quick guide.html"), corvanta::HelpDisplayTopic);
    Util_ShowHelp(QStringLiteral("html/audio browser.html"), corvanta::HelpDisplayTopic);
    Util_ShowHelp(QStringLiteral("html\\introduction.html"), corvanta::HelpDisplayToc);
    corvanta::setProgramFolder(QString());

    ASSERT_EQ(ui.help->shown.size(), 3u);
    EXPECT_EQ(ui.help->shown[0].first, program.file(QStringLiteral("help/html/Quick Guide.html")));
    EXPECT_EQ(ui.help->shown[1].first, program.file(QStringLiteral("help/html/audio browser.html")));
    EXPECT_EQ(ui.help->shown[2], std::make_pair(program.file(QStringLiteral("help/html/introduction.html")), corvanta::HelpDisplayToc));
}

TEST(UtilMouse, WaitPumpsWhileTheButtonIsDownAndStopsAtTheLimit)
{
    testing_core::FakeUi ui;
    ui.pointerState->downForPolls = 3;
    Util_WaitWhileMouseDown(10);
    EXPECT_EQ(ui.eventPump->count(), 3);

    ui.pointerState->heldDown = true; // never released: the time limit ends the wait
    Util_WaitWhileMouseDown(0.03f);
    EXPECT_GT(ui.eventPump->count(), 3);
    EXPECT_TRUE(Util_IsLeftMouseButtonDown());
}

} // namespace
