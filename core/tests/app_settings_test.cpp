// The program's own small files: the folder table in paths.cfg with its placeholders, config.xml and
// lru.xml byte for byte as the Windows program wrote them, defaults and hostile values in config.xml,
// the recent list of eight, and the two constant lookups.
#include "DocumentPaths.h"
#include "FakeUi.h"
#include "QtPrinters.h"
#include "ScopedEnvironment.h"
#include "TempFiles.h"

#include "app/AppPaths_Class.h"
#include "app/Constants.h"
#include "app/LRU_Class.h"
#include "app/Module1.h"
#include "app/Settings.h"
#include "util/PortPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cstdlib>

namespace {

using corvanta::MsgIcon;
using testing_core::readBytes;
using testing_core::TempDir;
using testing_core::touch;
using testing_core::writeBytes;
using testing_fixtures::ScopedEnvironment;

// A configuration folder of its own, fresh settings, recent list and folder table, fake windows.
class SettingsTest : public ::testing::Test {
protected:
    // Settings, the recent list and the folder table belong to the whole process, so values from
    // an earlier test would leak in here. They are cleared before the new table is loaded, because
    // the reset of AppPaths() would otherwise throw that table away.
    void SetUp() override
    {
        corvanta::resetSettings();
        LRU() = LRU_Class();
        AppPaths() = AppPaths_Class();
        // Only these two keys exist for the tests of this fixture. Looking up another one, such as
        // newprojects, would throw AppPathNotFound.
        writeBytes(dir.file("paths.cfg"), ("config=" + dir.file("config") + "\r\npresets=" + dir.file("presets") + "\r\n").toUtf8());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on without
        // a folder table.
        ASSERT_TRUE(AppPaths().LoadPaths(dir.file("paths.cfg"), true));
        // Module1_CreateFolders does not run here, so the folder for config.xml and lru.xml is
        // made by hand. The presets folder is left out on purpose: StyleFileAndPresetFolders first
        // asks for its subfolders while they do not exist.
        QDir().mkpath(dir.file("config"));
    }
    // Runs before the members are destroyed, so the global folder table and recent list do not
    // keep paths into this test's temporary folder afterwards.
    void TearDown() override
    {
        corvanta::resetSettings();
        LRU() = LRU_Class();
        AppPaths() = AppPaths_Class();
    }

    // Must agree with the config= line that SetUp writes into paths.cfg.
    QString configXml() const { return dir.file("config/config.xml"); }

    TempDir dir;
    testing_core::FakeUi ui;
};

TEST(AppPaths, TableLinesPlaceholdersAndLookups)
{
    TempDir dir;
    testing_core::FakeUi ui;
    // Special folders follow the XDG variables, so the test points them at its own folders.
    const ScopedEnvironment home("HOME", dir.file("home").toUtf8().constData());
    const ScopedEnvironment config("XDG_CONFIG_HOME", dir.file("cfg").toUtf8().constData());
    const ScopedEnvironment data("XDG_DATA_HOME", dir.file("data").toUtf8().constData());
    // Two system folders, of which the first is the one taken: {CommonApplicationData} is expected
    // to become sys1, not sys2.
    const ScopedEnvironment system("XDG_DATA_DIRS", (dir.file("sys1") + ":" + dir.file("sys2")).toUtf8().constData());
    // Set before the table is loaded, since {AppEXE} stands for this folder in the examples line.
    corvanta::setProgramFolder(dir.file("program"));

    // Each line exercises one rule of the parser: blanks around key and value are cut, backslashes
    // become slashes, placeholders match in any letter case, and a line may end in CR LF, LF or a
    // lone CR. So "  Presets = {mydocuments}\Corvanta\Presets  " is stored under presets as
    // home/Documents/Corvanta/Presets. Where a key comes twice, the first value stays.
    writeBytes(dir.file("paths.cfg"),
               "  Presets = {mydocuments}\\Corvanta\\Presets  \r\n"
               "config={ApplicationData}/Corvanta\r\n"
               "local={LOCALAPPLICATIONDATA}/Corvanta\n"
               "common={CommonApplicationData}/Corvanta\r"
               "examples={AppEXE}/examples\r\n"
               "two=a=b\r\n"
               "empty=   \r\n"
               "# a remark without the sign\r\n"
               " =novalue\r\n"
               "config=/second/value/is/ignored\r\n");
    // A local object, so the program-wide AppPaths() table is neither used nor changed by this
    // test.
    AppPaths_Class paths;
    ASSERT_TRUE(paths.LoadPaths(dir.file("paths.cfg"), true));

    struct Case {
        const char *key;
        QString folder;
    };
    // "PRESETS " shows that the key asked for is trimmed and compared without regard to case, just
    // like the keys in the file.
    const Case cases[] = {
        {"presets", dir.file("home/Documents/Corvanta/Presets")},
        {"PRESETS ", dir.file("home/Documents/Corvanta/Presets")},
        {"config", dir.file("cfg/Corvanta")},
        {"local", dir.file("data/Corvanta")},
        {"common", dir.file("sys1/Corvanta")},
        {"examples", dir.file("program/examples")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(paths.GetPath(QLatin1String(c.key)), c.folder) << c.key;
    // Checked before the failing lookups below, which do show boxes: the malformed lines were
    // passed over silently during the load.
    EXPECT_TRUE(ui.messageBoxes->shown.empty());

    // Each of these comes from a line the parser dropped: "two" has a second equals sign, "empty"
    // has only blanks as its value, the empty key is what " =novalue" would give, and the remark
    // has no equals sign at all.
    for (const char *ignored : {"two", "empty", "", "# a remark without the sign"}) {
        // The fake keeps the boxes it was shown, so it is emptied in each round for the count of
        // exactly one to hold.
        ui.messageBoxes->shown.clear();
        // A failed lookup does two things, both checked here: it shows a critical box naming the
        // key, and it throws.
        EXPECT_THROW(paths.GetPath(QLatin1String(ignored)), AppPathNotFound) << ignored;
        ASSERT_EQ(ui.messageBoxes->shown.size(), 1u);
        EXPECT_EQ(ui.messageBoxes->shown[0].text, QStringLiteral("Error retrieving path: \r\n") + QLatin1String(ignored));
        EXPECT_EQ(ui.messageBoxes->shown[0].icon, MsgIcon::Critical);
    }

    AppPaths_Class missing;
    EXPECT_FALSE(missing.LoadPaths(dir.file("nothing.cfg"), true));
    // The program folder is process-wide too. Without this, later tests would resolve it to a
    // temporary folder of this test.
    corvanta::setProgramFolder(QString());
}

// Loads the real resources/paths.cfg under the environment of whoever runs the test, so the exact
// folders cannot be known. Only their form is checked: absolute, with no placeholder left
// unresolved. A key missing from the file makes GetPath throw, which fails the test.
TEST(AppPaths, ShippedTableNamesEveryFolderTheProgramAsksFor)
{
    AppPaths_Class paths;
    const QString sourceTree = QStringLiteral(CORVANTA_SOURCE_TREE);
    ASSERT_TRUE(paths.LoadPaths(sourceTree + QStringLiteral("/resources/paths.cfg"), true));
    for (const char *key : {"config", "newprojects", "presets", "examples"}) {
        const QString folder = paths.GetPath(QLatin1String(key));
        EXPECT_TRUE(folder.startsWith(QLatin1Char('/'))) << key << ": " << folder.toStdString();
        EXPECT_FALSE(folder.contains(QLatin1Char('{'))) << key;
    }
}

TEST_F(SettingsTest, ConfigIsWrittenExactlyAndReadsBack)
{
    // The values differ from the defaults, for example 20 against -1 for the buffer and 96000
    // against 128000 for the bit rate, so the read-back below cannot succeed on defaults alone.
    BassBuffer_LengthMS = 20;
    Global_InputDevice = 2;
    Global_OutputDevice = 1;
    Global_Rec_RecordAsMono = true;
    EncWMAFormat.bitrate = 96000;
    ui.mainWindow->jumpBack = true;

    Module1_SaveConfig();
    // Compared as bytes, so element order, the CR LF line ends, the type prefixes and the blank
    // line at the end are all part of the format. Global_FirstRun is written as False although it
    // is still True after the reset in SetUp.
    EXPECT_EQ(readBytes(configXml()),
              QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                         "<Config>\r\n"
                         "  <BassDevice_Freq>int: 44100</BassDevice_Freq>\r\n"
                         "  <BassRecDevice_Freq>int: 44100</BassRecDevice_Freq>\r\n"
                         "  <BassBuffer_LengthMS>int: 20</BassBuffer_LengthMS>\r\n"
                         "  <Global_FirstRun>bool: False</Global_FirstRun>\r\n"
                         "  <Global_InputDevice>int: 2</Global_InputDevice>\r\n"
                         "  <Global_OutputDevice>int: 1</Global_OutputDevice>\r\n"
                         "  <Global_Rec_RecordAsMono>bool: True</Global_Rec_RecordAsMono>\r\n"
                         "  <EncWaveFormat.freq>int: 44100</EncWaveFormat.freq>\r\n"
                         "  <EncWaveFormat.nChannels>int: 2</EncWaveFormat.nChannels>\r\n"
                         "  <EncWMAFormat.freq>int: 44100</EncWMAFormat.freq>\r\n"
                         "  <EncWMAFormat.nChannels>int: 2</EncWMAFormat.nChannels>\r\n"
                         "  <EncWMAFormat.bitrate>int: 96000</EncWMAFormat.bitrate>\r\n"
                         "  <Playback_Jumpback>int: 1</Playback_Jumpback>\r\n"
                         "</Config>\r\n"
                         "\r\n"));
    // The same save writes the recent list. Unlike config.xml it has no XML declaration, and all
    // eight elements are present even when the list is empty.
    EXPECT_EQ(readBytes(dir.file("config/lru.xml")),
              QByteArray("<LRU>\r\n  <File1></File1>\r\n  <File2></File2>\r\n  <File3></File3>\r\n  <File4></File4>\r\n"
                         "  <File5></File5>\r\n  <File6></File6>\r\n  <File7></File7>\r\n  <File8></File8>\r\n</LRU>\r\n\r\n"));

    corvanta::resetSettings();
    // Jump-back is held by the main window and not by the settings, so resetSettings() does not
    // clear it.
    ui.mainWindow->jumpBack = false;
    Module1_LoadConfig();
    EXPECT_EQ(BassBuffer_LengthMS, 20);
    EXPECT_FALSE(Global_FirstRun);
    EXPECT_EQ(Global_InputDevice, 2);
    EXPECT_EQ(Global_OutputDevice, 1);
    EXPECT_TRUE(Global_Rec_RecordAsMono);
    EXPECT_EQ(EncWMAFormat.bitrate, 96000);
    EXPECT_TRUE(ui.mainWindow->jumpBack);
    EXPECT_TRUE(ui.messageBoxes->shown.empty());
}

// Every setting config.xml and lru.xml keep, set off its default, saved and read again from cleared
// settings; each file holds exactly the elements the table names.
TEST_F(SettingsTest, EverySettingReadsBackFromConfigAndRecentFiles)
{
    // The table rows take an object to work on, but these settings are globals, so an empty type
    // fills that place and the lambdas ignore it.
    struct Settings {};
    using testing_core::StoredAttribute;
    QStringList recent;
    // Real files are needed, because the recent list drops paths that do not exist. Eight fill it
    // completely.
    for (int i = 1; i <= 8; ++i)
        recent << touch(dir.file(QStringLiteral("songs/r%1.audioproj").arg(i)));
    const auto entry = [](int32_t index) {
        QString path;
        int32_t id = 0;
        LRU().GetFile_ByIndex(index, path, id);
        return path;
    };
    // The rates are kept as written for the Windows program; every stream here runs at 44100 Hz.
    const std::vector<StoredAttribute<Settings>> config = {
        {"BassDevice_Freq", [](Settings &) { BassDevice_Freq = 48000; }, [](Settings &) { EXPECT_EQ(BassDevice_Freq, 44100); }},
        {"BassRecDevice_Freq", [](Settings &) { BassRecDevice_Freq = 22050; }, [](Settings &) { EXPECT_EQ(BassRecDevice_Freq, 44100); }},
        {"BassBuffer_LengthMS", [](Settings &) { BassBuffer_LengthMS = 350; }, [](Settings &) { EXPECT_EQ(BassBuffer_LengthMS, 350); }},
        // Saving settings is what ends the first run.
        {"Global_FirstRun", [](Settings &) { Global_FirstRun = true; }, [](Settings &) { EXPECT_FALSE(Global_FirstRun); }},
        {"Global_InputDevice", [](Settings &) { Global_InputDevice = 3; }, [](Settings &) { EXPECT_EQ(Global_InputDevice, 3); }},
        {"Global_OutputDevice", [](Settings &) { Global_OutputDevice = 2; }, [](Settings &) { EXPECT_EQ(Global_OutputDevice, 2); }},
        {"Global_Rec_RecordAsMono", [](Settings &) { Global_Rec_RecordAsMono = true; }, [](Settings &) { EXPECT_TRUE(Global_Rec_RecordAsMono); }},
        {"EncWaveFormat.freq", [](Settings &) { EncWaveFormat.freq = 32000; }, [](Settings &) { EXPECT_EQ(EncWaveFormat.freq, 32000); }},
        {"EncWaveFormat.nChannels", [](Settings &) { EncWaveFormat.nChannels = 1; }, [](Settings &) { EXPECT_EQ(EncWaveFormat.nChannels, 1); }},
        {"EncWMAFormat.freq", [](Settings &) { EncWMAFormat.freq = 22050; }, [](Settings &) { EXPECT_EQ(EncWMAFormat.freq, 22050); }},
        {"EncWMAFormat.nChannels", [](Settings &) { EncWMAFormat.nChannels = 1; }, [](Settings &) { EXPECT_EQ(EncWMAFormat.nChannels, 1); }},
        {"EncWMAFormat.bitrate", [](Settings &) { EncWMAFormat.bitrate = 64000; }, [](Settings &) { EXPECT_EQ(EncWMAFormat.bitrate, 64000); }},
        // Off is the value away from the default: a file without the element turns jump-back on.
        {"Playback_Jumpback", [this](Settings &) { ui.mainWindow->jumpBack = false; }, [this](Settings &) { EXPECT_FALSE(ui.mainWindow->jumpBack); }},
    };
    // Added oldest first, so that entry i holds recent[i - 1].
    const std::vector<StoredAttribute<Settings>> lru = [&] {
        std::vector<StoredAttribute<Settings>> rows;
        // AddFile puts its file at the front, so recent[7] must go in first to end as entry 8, and
        // recent[0] last to end as entry 1. The index is captured by value because the lambdas run
        // after this loop has ended.
        for (int32_t i = 8; i >= 1; --i)
            rows.push_back({QStringLiteral("File%1").arg(i).toStdString(), [&, i](Settings &) { LRU().AddFile(recent[i - 1]); },
                            [&, i](Settings &) { EXPECT_EQ(entry(i), recent[i - 1]); }});
        return rows;
    }();

    Settings settings;
    for (const auto *table : {&config, &lru})
        for (const auto &row : *table)
            row.set(settings);
    Module1_SaveConfig();
    // Element names are compared as well as values, so a setting newly written by
    // Module1_SaveConfig fails here until the table has a row for it.
    EXPECT_EQ(testing_core::elementPaths(QString::fromUtf8(readBytes(configXml()))), testing_core::pathsOf(config));
    EXPECT_EQ(testing_core::elementPaths(QString::fromUtf8(readBytes(dir.file("config/lru.xml")))), testing_core::pathsOf(lru));

    corvanta::resetSettings();
    LRU() = LRU_Class();
    // The saved value is 0, and loading 0 does not switch jump-back off. It has to be off
    // beforehand for the check of its row to hold.
    ui.mainWindow->jumpBack = false;
    Module1_LoadConfig();
    for (const auto *table : {&config, &lru})
        for (const auto &row : *table) {
            SCOPED_TRACE(row.path);
            row.check(settings);
        }
    EXPECT_TRUE(ui.messageBoxes->shown.empty());
}

TEST_F(SettingsTest, MissingFilesAndKeysGiveDefaultsAndEveryRateIs44100)
{
    ui.mainWindow->jumpBack = false;
    Module1_LoadConfig(); // no files at all
    EXPECT_EQ(BassDevice_Freq, 44100);
    EXPECT_EQ(BassBuffer_LengthMS, -1);
    EXPECT_TRUE(Global_FirstRun);
    EXPECT_EQ(Global_InputDevice, 0);
    EXPECT_EQ(Global_OutputDevice, -1);
    EXPECT_FALSE(Global_Rec_RecordAsMono);
    EXPECT_EQ(EncWaveFormat.freq, 44100);
    EXPECT_EQ(EncWaveFormat.nChannels, 2);
    EXPECT_EQ(EncWMAFormat.nChannels, 2);
    EXPECT_EQ(EncWMAFormat.bitrate, 128000);
    EXPECT_TRUE(ui.mainWindow->jumpBack); // Playback_Jumpback defaults to 1
    QString path;
    int32_t id = -5;
    // Asking for an entry of an empty list is allowed and gives an empty path.
    LRU().GetFile_ByIndex(1, path, id);
    EXPECT_TRUE(path.isEmpty());

    writeBytes(configXml(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Config>\r\n"
                            "  <BassDevice_Freq>int: 48000</BassDevice_Freq>\r\n"
                            "  <BassRecDevice_Freq>int: 22050</BassRecDevice_Freq>\r\n"
                            "  <Playback_Jumpback>int: 0</Playback_Jumpback>\r\n</Config>\r\n");
    // The first load switched this on through the default of 1, so it is cleared again to show
    // that a stored 0 does not do the same.
    ui.mainWindow->jumpBack = false;
    Module1_LoadConfig();
    EXPECT_EQ(BassDevice_Freq, 44100);
    EXPECT_EQ(BassRecDevice_Freq, 44100);
    EXPECT_FALSE(ui.mainWindow->jumpBack); // 0 leaves the menu item as it is
    Module1_SaveConfig();
    // The forced rate is what gets saved, so the 48000 from the file is replaced on disk as well.
    EXPECT_TRUE(readBytes(configXml()).contains("<BassDevice_Freq>int: 44100</BassDevice_Freq>"));
    EXPECT_TRUE(readBytes(configXml()).contains("<Playback_Jumpback>int: 0</Playback_Jumpback>"));
}

// A hand-edited file: nothing in it may stop the start, and a buffer beyond the setup window's
// 1000 ms is brought back into that range.
TEST_F(SettingsTest, HostileBufferValuesAreReadSafely)
{
    struct Case {
        const char *content;
        int32_t bufferMs;
    };
    // Only the upper end is limited while loading: 5000 becomes 1000, but -7 comes through
    // unchanged.
    const Case cases[] = {
        {"int: 5000", 1000},
        {"int: 2147483647", 1000},
        {"int: 99999999999", -1}, // beyond 32 bits: as if missing
        {"float: 12.5", 12},      // half to even
        {"str: 40", 40},
        {"int: abc", 0},          // no number: 0, raised to 6 when the output opens
        {"bool: True", -1},
        {"junk", -1},             // no type: the value in force stays
        {"int: -7", -7},
    };
    for (const Case &c : cases) {
        // Needed for every case, because a rejected value leaves the old one in force. Without it,
        // 99999999999 would find the 1000 of the case before it instead of -1.
        corvanta::resetSettings();
        writeBytes(configXml(), QByteArray("<Config>\r\n  <BassBuffer_LengthMS>") + c.content + "</BassBuffer_LengthMS>\r\n</Config>\r\n");
        Module1_LoadConfig();
        EXPECT_EQ(BassBuffer_LengthMS, c.bufferMs) << c.content;
    }
    EXPECT_TRUE(ui.messageBoxes->shown.empty());
}

TEST_F(SettingsTest, RecentListKeepsEightNewestWithoutCaseDuplicatesOrMissingFiles)
{
    QStringList files;
    for (int i = 1; i <= 9; ++i)
        files << touch(dir.file(QStringLiteral("songs/p%1.audioproj").arg(i)));
    // The blanks added around each path must not be stored: the lists below expect the bare paths.
    for (const QString &f : files)
        LRU().AddFile(QStringLiteral("  ") + f + QStringLiteral(" "));

    const auto listed = [] {
        QStringList paths;
        // TotalItems counts places, not files. After a deletion the list below still has eight
        // entries, the free ones being empty paths at the end.
        for (int32_t i = 1; i <= LRU().TotalItems(); ++i) {
            QString path;
            int32_t id = 0;
            LRU().GetFile_ByIndex(i, path, id);
            paths << path;
        }
        return paths;
    };
    // The ninth pushes the oldest out; identifiers count from 0 when nothing was loaded.
    EXPECT_EQ(listed(), (QStringList{files[8], files[7], files[6], files[5], files[4], files[3], files[2], files[1]}));
    // Nine additions received the identifiers 0 to 8, so files[8] has 8, while 0 belonged to
    // files[0], which was pushed out. An unknown identifier gives an empty path.
    EXPECT_EQ(LRU().GetFile_ByID(8), files[8]);
    EXPECT_EQ(LRU().GetFile_ByID(0), QString());
    EXPECT_EQ(LRU().GetFile_ByID(1234), QString());

    // Adding the second entry again moves it up; the others keep their order.
    LRU().AddFile(files[7]);
    EXPECT_EQ(listed(), (QStringList{files[7], files[8], files[6], files[5], files[4], files[3], files[2], files[1]}));

    // Equal ignoring case is the same entry, as on the file system the list was made for.
    const QString upper = touch(dir.file("songs/P6.AUDIOPROJ"));
    // files[5] is p6.audioproj, so the new spelling replaces it and moves to the front, even
    // though both files exist on a case-sensitive file system.
    LRU().AddFile(upper);
    EXPECT_EQ(listed(), (QStringList{upper, files[7], files[8], files[6], files[4], files[3], files[2], files[1]}));

    // A deleted project drops out at the next addition and at the next load.
    QFile::remove(files[8]);
    LRU().AddFile(files[1]);
    EXPECT_EQ(listed(), (QStringList{files[1], upper, files[7], files[6], files[4], files[3], files[2], QString()}));
    const QString saved = LRU().GetXMLData();
    // Deleted after the list was saved, so the stored text still names it as File4 and it is the
    // load that has to drop it. files[4], stored as File5, then moves up to index 4 but keeps
    // identifier 5.
    QFile::remove(files[6]);
    LRU() = LRU_Class();
    LRU().LoadXMLData(saved);
    EXPECT_EQ(listed(), (QStringList{files[1], upper, files[7], files[4], files[3], files[2], QString(), QString()}));
    QString path;
    int32_t id = 0;
    LRU().GetFile_ByIndex(4, path, id);
    EXPECT_EQ(id, 5); // loaded entries keep their stored position as identifier
    // An index past the eighth place gives an empty path rather than an error.
    LRU().GetFile_ByIndex(9, path, id);
    EXPECT_TRUE(path.isEmpty());
    LRU().AddFile(files[0]);
    EXPECT_EQ(LRU().GetFile_ByID(9), files[0]); // the counter goes on from 9 after a load
}

TEST_F(SettingsTest, RecentPathsWithEntitiesSurviveLruXml)
{
    // The name carries an ampersand, an apostrophe and angle brackets, which would break the
    // markup or be read back wrongly if they were not escaped.
    const QString odd = touch(dir.file("Tom & Jerry's <best>.audioproj"));
    LRU().AddFile(odd);
    Module1_SaveConfig();
    const QByteArray written = readBytes(dir.file("config/lru.xml"));
    EXPECT_TRUE(written.startsWith("<LRU>\r\n  <File1>"));
    EXPECT_TRUE(written.contains("Tom &amp; Jerry&apos;s &lt;best&gt;.audioproj</File1>\r\n  <File2></File2>"));

    LRU() = LRU_Class();
    Module1_LoadConfig();
    EXPECT_EQ(LRU().GetFile_ByID(1), odd);

    // Another document leaves the list empty.
    LRU().LoadXMLData(QStringLiteral("<Recent>\r\n  <File1>") + odd + QStringLiteral("</File1>\r\n</Recent>\r\n"));
    // Identifier 1 still belonged to this very path from the load before, so an empty answer shows
    // that the old entries are cleared even when the root element is not LRU.
    EXPECT_EQ(LRU().GetFile_ByID(1), QString());
}

TEST_F(SettingsTest, StyleFileAndPresetFolders)
{
    EXPECT_EQ(CONST_EvEd_EventsOBJ_StyleToUse(0), QStringLiteral("waveEvent.xml"));
    // An unknown style gives an empty name and a message box. The count of one below also proves
    // that style 0 showed none.
    EXPECT_EQ(CONST_EvEd_EventsOBJ_StyleToUse(1), QString());
    ASSERT_EQ(ui.messageBoxes->shown.size(), 1u);
    EXPECT_EQ(ui.messageBoxes->shown[0].text, QStringLiteral("Constants.CONST_EvEd_EventsOBJ_StyleToUse\r\nStyle not defined"));

    // Asked before any such folder exists, so the default spelling Fx comes back. Once fx is on
    // disk, the same call returns that spelling, so this order of steps matters.
    EXPECT_EQ(Constants_GetFXPresetsFolder(0), dir.file("presets/Fx"));
    QDir().mkpath(dir.file("presets/fx")); // written by an older version in lower case
    EXPECT_EQ(Constants_GetFXPresetsFolder(0), dir.file("presets/fx"));
    EXPECT_EQ(Constants_GetFXPresetsFolder(1), dir.file("presets/fxpacks"));
    // An index without a folder gives an empty path.
    EXPECT_EQ(Constants_GetFXPresetsFolder(2), QString());
}

} // namespace
