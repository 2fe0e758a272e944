// The start-up steps and the shut-down: every failure box of the start with its exact text, the
// fall-backs of the audio output, the buffer rule, skins, the entry procedure with its mutex, the
// shut-down order, and one whole start and end on the real engine and the "no sound" output.
#include "FakeApp.h"
#include "FakeUi.h"
#include "QtPrinters.h"
#include "TempFiles.h"
#include "audio_fixtures.h"

#include "app/AppPaths_Class.h"
#include "app/AppSeams.h"
#include "app/LRU_Class.h"
#include "app/Module1.h"
#include "namedmutex/NamedMutex.h"
#include "app/Settings.h"
#include "util/PortPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

using corvanta::MsgIcon;
using testing_core::FakeAppAudioOutput;
using testing_core::readBytes;
using testing_core::TempDir;
using testing_core::writeBytes;

// The presets line can be left out, which gives the start a folder table where one lookup fails.
// That is how the last case of the failure table gets its "Error retrieving path" box.
QByteArray pathsCfg(const TempDir &dir, bool withPresets = true)
{
    QByteArray text = ("config=" + dir.file("user/config") + "\r\nnewprojects=" + dir.file("user/New projects") + "\r\n").toUtf8();
    if (withPresets)
        text += ("presets=" + dir.file("user/presets") + "\r\n").toUtf8();
    return text;
}

// A program folder and a user's folders of its own; fresh settings; every window and the engine, the
// audio layer, the project and the program itself faked.
class StartupTest : public ::testing::Test {
protected:
    // The current folder is remembered before anything runs, because a successful start makes the
    // program folder the current one. Settings, the LRU list and the folder table outlive a single
    // test, so each is replaced here and no test sees values left by another.
    void SetUp() override
    {
        originalFolder_ = QDir::currentPath();
        corvanta::setProgramFolder(dir.file("program"));
        QDir().mkpath(dir.file("program"));
        corvanta::resetSettings();
        LRU() = LRU_Class();
        loadPaths(true);
    }
    // Runs before the members are destroyed, so the process has left the temporary program folder
    // while the TempDir object still exists.
    void TearDown() override
    {
        QDir::setCurrent(originalFolder_);
        corvanta::setProgramFolder(QString());
        corvanta::resetSettings();
        AppPaths() = AppPaths_Class();
    }

    // The table is replaced by an empty object before loading, so a presets entry from an earlier
    // load does not stand in for the one that withPresets = false leaves out.
    void loadPaths(bool withPresets)
    {
        writeBytes(dir.file("paths.cfg"), pathsCfg(dir, withPresets));
        AppPaths() = AppPaths_Class();
        ASSERT_TRUE(AppPaths().LoadPaths(dir.file("paths.cfg"), true));
    }

    // Plain strings, so that a failed comparison prints readable texts and expected lists can be
    // written as literals.
    std::vector<std::string> boxes() const
    {
        std::vector<std::string> texts;
        for (const corvanta::MessageBoxRequest &r : ui.messageBoxes->shown)
            texts.push_back(r.text.toStdString());
        return texts;
    }

    // Declared before the two fakes and therefore destroyed after them, because members go in
    // reverse order.
    TempDir dir;
    testing_core::FakeUi ui;
    testing_core::FakeApp app;

private:
    QString originalFolder_;
};

// One expected box. The text is compared whole, line breaks included, not searched for a part.
struct Box {
    const char *text;
    MsgIcon icon;
    const char *caption;
};

// One start with prepared answers and everything it must show and do. engineVersions and
// initErrors are queues, used up one answer per call. A configuredDevice of -1 means that no
// config.xml is written at all, and the first open then asks for device -1. ends covers both the
// returned false and the program having been ended.
struct FailureCase {
    const char *name;
    std::deque<int32_t> engineVersions;
    bool engineMissing;
    uint32_t audioVersion;
    int configuredDevice;
    std::deque<int> initErrors;
    bool withPresetsFolder;
    std::vector<Box> boxes;
    bool ends;
    std::vector<FakeAppAudioOutput::InitCall> inits;
};

TEST_F(StartupTest, EveryFailureOfTheStartShowsItsMessage)
{
    constexpr MsgIcon Error = MsgIcon::Critical;
    constexpr MsgIcon Warning = MsgIcon::Exclamation;
    // The box prints this number in hexadecimal without the leading zero, hence "2040011" in the
    // expected texts.
    constexpr uint32_t Good = 0x02040011;
    // The 3 in the text is the code of the failed open that leads to the retry. With the answers
    // 23, 3, 0 the 23 is passed over in silence and the box still says 3.
    const char *retryText = "Can't initialize digital sound system (error code: 3)\r\n"
                            "The program will try now to initialize the audio using 16 bits at 44100 Hz";
    // Two fall-backs can follow one another. With device 7 and the answers 23, 3, 0 the start
    // tries 7, goes to -1 without a box, fails there with 3, shows the retry box and opens -1 with
    // flags 0. With device 2 and the answers 3, 8 it stays on device 2 for the retry, and the 8
    // ends the program. For the engine's version the second answer picks the message: 7 then -1
    // gives the same box as -1 twice.
    const std::vector<FailureCase> cases = {
        {"engine found another audio layer", {-1, -1}, false, Good, -1, {}, true, {{"Invalid Bass version for Tambrel.dll", Error, ""}}, true, {}},
        {"engine of another version", {1000, 1000}, false, Good, -1, {}, true, {{"Invalid version of Tambrel.dll", Error, ""}}, true, {}},
        {"second answer decides", {7, -1}, false, Good, -1, {}, true, {{"Invalid Bass version for Tambrel.dll", Error, ""}}, true, {}},
        {"engine library missing", {}, true, Good, -1, {}, true,
         {{"Error loading Tambrel.dll", Error, ""}, {"Bass version: 2040011", MsgIcon::None, ""}}, true, {}},
        {"audio layer of another version", {}, false, 0x02030005, -1, {}, true, {{"An incorrect version of BASS.DLL was loaded", Error, ""}}, true, {}},
        {"configured device gone: default device, silently", {}, false, Good, 7, {23, 0}, true, {}, false, {{7, 44100, 256}, {-1, 44100, 256}}},
        {"output fails: retried at 44100 without flags", {}, false, Good, -1, {3, 0}, true, {{retryText, Warning, "Error"}}, false,
         {{-1, 44100, 256}, {-1, 44100, 0}}},
        {"default device fails after a missing one", {}, false, Good, 7, {23, 3, 0}, true, {{retryText, Warning, "Error"}}, false,
         {{7, 44100, 256}, {-1, 44100, 256}, {-1, 44100, 0}}},
        {"retry fails too", {}, false, Good, 2, {3, 8}, true,
         {{retryText, Warning, "Error"},
          {"Can't initialize digital sound system (error code: 8)\r\nThe program will now exit", Warning, "Error"}},
         true, {{2, 44100, 256}, {2, 44100, 0}}},
        {"folder missing from paths.cfg", {}, false, Good, -1, {}, false,
         {{"Error retrieving path: \r\npresets", Error, ""}, {"Error loading Tambrel.dll", Error, ""}, {"Bass version: 2040011", MsgIcon::None, ""}},
         true, {}},
    };

    // Each pass is a complete start within one fixture, so whatever the pass before left behind
    // has to be cleared by hand.
    for (const FailureCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Takes away the config.xml of the case before. Otherwise the device 7 written for one
        // case would be read in the next, which expects its first open on -1. It also makes the
        // check for a missing config folder below meaningful.
        testing_fixtures::removeTree(dir.file("user").toStdString());
        // A start stores the device it opened and the buffer length in global settings, which
        // would otherwise carry over into the next case.
        corvanta::resetSettings();
        ui.messageBoxes->shown.clear();
        app.program->exitCodes.clear();
        app.log.clear();
        app.audio->inits.clear();
        app.engine->versions = c.engineVersions;
        app.engine->libraryMissing = c.engineMissing;
        app.audio->version = c.audioVersion;
        app.audio->initErrors = c.initErrors;
        loadPaths(c.withPresetsFolder);
        // The file goes into the user's folder just removed, so it has to be written after the
        // clearing and before the start.
        if (c.configuredDevice != -1)
            writeBytes(dir.file("user/config/config.xml"),
                       QByteArray("<Config>\r\n  <Global_OutputDevice>int: ") + QByteArray::number(c.configuredDevice) + "</Global_OutputDevice>\r\n</Config>\r\n");

        EXPECT_EQ(Module1_InitApplication(), !c.ends);
        EXPECT_EQ(app.program->ended(), c.ends);
        // Stops the test on a wrong count, because the loop below indexes the shown boxes by the
        // expected ones.
        ASSERT_EQ(ui.messageBoxes->shown.size(), c.boxes.size()) << ::testing::PrintToString(boxes());
        for (size_t i = 0; i < c.boxes.size(); ++i) {
            const corvanta::MessageBoxRequest &shown = ui.messageBoxes->shown[i];
            EXPECT_EQ(shown.text, QString::fromUtf8(c.boxes[i].text));
            EXPECT_EQ(shown.icon, c.boxes[i].icon) << c.boxes[i].text;
            EXPECT_EQ(shown.caption, QString::fromUtf8(c.boxes[i].caption)) << c.boxes[i].text;
        }
        // Compares number, order and arguments of the open calls, so an extra silent attempt fails
        // as well.
        EXPECT_EQ(app.audio->inits, c.inits);
        // Ending at once writes nothing, and a refused engine is not even asked to start.
        if (c.ends) {
            EXPECT_FALSE(QFileInfo::exists(dir.file("user/config/lru.xml")));
        }
        // Holds for the cases where the engine is missing or gives a prepared version. They all
        // use device -1; a case that also named a device would create the config folder itself
        // through config.xml and fail here.
        if (c.engineMissing || !c.engineVersions.empty()) {
            EXPECT_FALSE(QFileInfo::exists(dir.file("user/config")));
            EXPECT_EQ(std::count(app.log.begin(), app.log.end(), "initdata"), 0);
        }
    }
}

TEST_F(StartupTest, SuccessfulStartOpensTheDeviceTheLayerReports)
{
    // Device 7 is refused with 23 and the second open succeeds on the default. The settings must
    // then hold 3, the number the audio layer reports, and neither the saved 7 nor the -1 that was
    // asked for.
    writeBytes(dir.file("user/config/config.xml"), "<Config>\r\n  <Global_OutputDevice>int: 7</Global_OutputDevice>\r\n</Config>\r\n");
    app.audio->initErrors = {23, 0};
    app.audio->defaultDevice = 3;
    app.audio->minBufferMs = 25;
    app.audio->latencyMs = 42;

    ASSERT_TRUE(Module1_InitApplication());
    EXPECT_TRUE(ui.messageBoxes->shown.empty());
    // The whole order of a good start: the version is asked once, the engine is started before the
    // audio output, and the second init is the fall-back from device 7.
    EXPECT_EQ(app.log, (std::vector<std::string>{"GetDLLVersion", "initdata", "init", "init"}));
    EXPECT_EQ(Global_OutputDevice, 3);
    EXPECT_EQ(BassBuffer_LengthMS, 25);
    EXPECT_EQ(BassDevice_LatencyMS, 42);
    // No buffer length is configured, so the layer's minimum of 25 is taken. Half of it is 12.5,
    // which goes to the even 12.
    EXPECT_EQ(app.audio->configs, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 25}, {1, 12}, {7, 0}}));
    // The system gives the current folder with symbolic links resolved, so the expected path has
    // to be resolved too. A temporary folder may lie behind a link.
    EXPECT_EQ(QDir::currentPath(), QDir(dir.file("program")).canonicalPath());
    for (const char *folder : {"user/New projects", "user/config", "user/presets", "user/presets/Fx", "user/presets/FxPacks-Voice", "user/presets/FxPacks-Music"})
        EXPECT_TRUE(QFileInfo(dir.file(QLatin1String(folder))).isDir()) << folder;

    // The next save writes the device that really opened.
    Module1_ShutDown();
    EXPECT_TRUE(readBytes(dir.file("user/config/config.xml")).contains("<Global_OutputDevice>int: 3</Global_OutputDevice>"));
}

// Recordings of new projects that an earlier run never saved (it crashed, or was killed): the start
// keeps them and tells the user where, once, in one box; the next start has nothing to tell.
TEST_F(StartupTest, TheStartTellsOnceWhereUnsavedRecordingsAreKept)
{
    for (const char *project : {"Project 1", "Project 2", "Project 3"})
        writeBytes(dir.file("user/New projects/" + QLatin1String(project) + "/accheck.dat"), ""); // as every new project's folder holds
    writeBytes(dir.file("user/New projects/Project 1/a1- Record 1.wav"), "RIFF one");
    writeBytes(dir.file("user/New projects/Project 2/a0- Record 1.wav"), "RIFF two");
    // Project 3 has no recording, only data files. It must be neither kept nor left under its old
    // name: two folders are expected below, and both must have the new prefix.
    writeBytes(dir.file("user/New projects/Project 3/wavecache.dat"), "cache");

    ASSERT_TRUE(Module1_InitApplication());
    const QStringList kept = QDir(dir.file("user/New projects")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(kept.size(), 2) << kept.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(ui.messageBoxes->shown.size(), 1u);
    const corvanta::MessageBoxRequest &box = ui.messageBoxes->shown.front();
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("The recordings of projects that were never saved are kept in:\r\n"))) << box.text.toStdString();
    for (const QString &folder : kept) {
        EXPECT_TRUE(folder.startsWith(QLatin1String("Unsaved recordings "))) << folder.toStdString();
        EXPECT_TRUE(box.text.contains(dir.file("user/New projects/") + folder)) << box.text.toStdString();
    }
    EXPECT_TRUE(box.text.endsWith(QStringLiteral("Add them to a project with Edit > Add audio file..."))) << box.text.toStdString();
    EXPECT_EQ(box.icon, MsgIcon::Information);
    // Add audio file starts where the user sees both.
    EXPECT_EQ(ui.fileDialogs->foldersShownNext, QStringList{dir.file("user/New projects")});

    // The two kept folders stay on disk for the next start, so an empty list afterwards shows that
    // they are not reported again.
    ui.messageBoxes->shown.clear();
    ui.fileDialogs->foldersShownNext.clear();
    ASSERT_TRUE(Module1_InitApplication());
    EXPECT_TRUE(ui.messageBoxes->shown.empty());
    EXPECT_TRUE(ui.fileDialogs->foldersShownNext.isEmpty());

    // One folder kept: Add audio file starts in it.
    writeBytes(dir.file("user/New projects/Project 4/accheck.dat"), "");
    writeBytes(dir.file("user/New projects/Project 4/a0- Record 1.wav"), "RIFF four");
    ASSERT_TRUE(Module1_InitApplication());
    // The two older folders are still there, yet only the one made by this start may be suggested.
    ASSERT_EQ(ui.fileDialogs->foldersShownNext.size(), 1);
    // The line break after the path makes sure that the whole folder name is matched, not just the
    // beginning of a longer one.
    EXPECT_TRUE(ui.messageBoxes->shown.back().text.contains(ui.fileDialogs->foldersShownNext.front() + QStringLiteral("\r\n")));
    EXPECT_TRUE(QFileInfo::exists(ui.fileDialogs->foldersShownNext.front() + QStringLiteral("/a0- Record 1.wav")));
}

TEST_F(StartupTest, BufferLengthAndUpdatePeriod)
{
    struct Case {
        // -1 stands for no configured length and takes the layer's minimum. A configured length is
        // not raised to that minimum: 13 stays 13 although the layer says 20.
        int32_t configuredMs;
        uint32_t minBufferMs;
        int32_t bufferMs;
        uint32_t periodMs;
    };
    // 11 and 13 together pin down the rounding of the half. Cutting off would give 5 for 11, and
    // rounding halves up would give 7 for 13; only rounding to even gives 6 for both.
    const Case cases[] = {
        {3, 20, 6, 5},   // raised to 6; half of it is below 5
        {13, 20, 13, 6}, // 6.5 to the even 6
        {11, 20, 11, 6}, // 5.5 to the even 6
        {20, 20, 20, 10},
        {-1, 4, 6, 5},   // the layer's minimum, still at least 6
        {-1, 30, 30, 15},
    };
    for (const Case &c : cases) {
        // Module1_InitBASS writes its result back into this same variable, so every case has to
        // set it anew.
        BassBuffer_LengthMS = c.configuredMs;
        app.audio->minBufferMs = c.minBufferMs;
        app.audio->configs.clear();
        ASSERT_TRUE(Module1_InitBASS());
        EXPECT_EQ(BassBuffer_LengthMS, c.bufferMs) << c.configuredMs;
        EXPECT_EQ(app.audio->configs, (std::vector<std::pair<uint32_t, uint32_t>>{{0, static_cast<uint32_t>(c.bufferMs)}, {1, c.periodMs}, {7, 0}}))
            << c.configuredMs;
    }
}

TEST_F(StartupTest, SkinsThatFailToLoadAreLeftOut)
{
    // waveEvent.xml is written first but expected second. Another.XML shows that the case of the
    // extension does not matter, and notes.txt that good content under another extension is not
    // picked up.
    writeBytes(dir.file("program/styles/waveEvent.xml"), "<Style></Style>");
    writeBytes(dir.file("program/styles/Another.XML"), "<Style></Style>");
    writeBytes(dir.file("program/styles/broken.xml"), "broken");
    writeBytes(dir.file("program/styles/notes.txt"), "<Style></Style>");
    Module1_LoadDrawStyles();
    ASSERT_EQ(Module1_DrawStyles().size(), 2u);
    // The cast is unchecked. It relies on the fake program having made every style in the list as
    // a FakeAppDrawStyle.
    const auto path = [](size_t i) { return static_cast<testing_core::FakeAppDrawStyle &>(*Module1_DrawStyles()[i]).path; };
    EXPECT_EQ(path(0), dir.file("program/styles/Another.XML"));
    EXPECT_EQ(path(1), dir.file("program/styles/waveEvent.xml"));
}

TEST_F(StartupTest, DebugFileShowsTheTestButton)
{
    // Asked before and after the file appears, so an answer remembered from the first call would
    // fail. The file is empty: its presence counts, not its content.
    EXPECT_FALSE(Module1_DebugFileExists());
    writeBytes(dir.file("program/debug.txt"), "");
    EXPECT_TRUE(Module1_DebugFileExists());
}

TEST_F(StartupTest, ShutDownWritesSettingsThenReleasesProjectThenStopsEngineThenAudio)
{
    ASSERT_TRUE(Module1_InitApplication());
    app.log.clear();
    // Stays empty if the project is never released, so the comparison with true below fails for a
    // missing call as well as for files written too late.
    std::optional<bool> settingsWrittenFirst;
    // Runs in the middle of the shut-down, the only moment at which the order of saving and
    // releasing can be seen; the log has no entry for the saving.
    app.project->onRelease = [&] {
        settingsWrittenFirst = QFileInfo::exists(dir.file("user/config/config.xml")) && QFileInfo::exists(dir.file("user/config/lru.xml"));
    };
    Module1_ShutDown();
    EXPECT_EQ(app.log, (std::vector<std::string>{"release project", "freedata", "audio free"}));
    EXPECT_EQ(settingsWrittenFirst, true);
    EXPECT_TRUE(readBytes(dir.file("user/config/config.xml")).contains("<Global_FirstRun>bool: False</Global_FirstRun>"));

    // Without a configuration folder the settings are lost, but the rest still runs.
    AppPaths() = AppPaths_Class();
    app.log.clear();
    ui.messageBoxes->shown.clear();
    Module1_ShutDown();
    EXPECT_EQ(app.log, (std::vector<std::string>{"release project", "freedata", "audio free"}));
    // One box only, although both config.xml and lru.xml belong in the folder that cannot be
    // found.
    EXPECT_EQ(boxes(), (std::vector<std::string>{"Error retrieving path: \r\nconfig"}));
}

TEST_F(StartupTest, EntryProcedureReadsFolderTableOnceAndHoldsTheMutex)
{
    const char *oldRuntime = std::getenv("XDG_RUNTIME_DIR");
    // Copied because setenv may overwrite or free the text that getenv pointed to. Afterwards
    // oldRuntime is only tested for null.
    const std::string savedRuntime = oldRuntime ? oldRuntime : "";
    setenv("XDG_RUNTIME_DIR", dir.file("run").toUtf8().constData(), 1);
    QDir().mkpath(dir.file("run"));
    // SetUp has already filled the table. It must be empty here, or the entry procedure would keep
    // those folders and not read the program folder's paths.cfg.
    AppPaths() = AppPaths_Class();
    writeBytes(dir.file("program/paths.cfg"), "config=/first\r\n");

    Module1_StartUp();
    EXPECT_EQ(AppPaths().GetPath(QStringLiteral("config")), QStringLiteral("/first"));
    EXPECT_EQ(app.program->mainWindowShown, 1);
    EXPECT_EQ(NamedMutex::lockFilePath(QStringLiteral("CorvantaMUTEX")), dir.file("run/CorvantaMUTEX.lock"));
    EXPECT_TRUE(QFileInfo::exists(dir.file("run/CorvantaMUTEX.lock")));
    // A second instance holds it as well and starts all the same.
    EXPECT_TRUE(NamedMutex(QStringLiteral("CorvantaMUTEX")).isHeld());

    // The changed file must have no effect, while the window count going to 2 shows that the rest
    // of the procedure did run again.
    writeBytes(dir.file("program/paths.cfg"), "config=/second\r\n");
    Module1_StartUp();
    EXPECT_EQ(AppPaths().GetPath(QStringLiteral("config")), QStringLiteral("/first"));
    EXPECT_EQ(app.program->mainWindowShown, 2);

    // A variable that was not set is removed again and not set to an empty text, which other code
    // could tell apart.
    if (oldRuntime)
        setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
}

// Where the build put libtambrel.so: the runner names the program folder, else it lies beside the
// tests' folder, as their run path says.
void useBuiltProgramFolder()
{
    if (qEnvironmentVariableIsEmpty("CORVANTA_PROGRAM_DIR")) {
        // On Linux this link leads to the running test program, so the result does not depend on
        // the current folder. A program in /b/tests gives /b/tests/../bin.
        const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
        setenv("CORVANTA_PROGRAM_DIR", QFileInfo(exe).dir().filePath(QStringLiteral("../bin")).toUtf8().constData(), 1);
    }
}

// The real engine through its binding and the real audio layer on its "no sound" device: a saved
// device that does not exist falls back to the default, which here is "no sound" (device 0).
TEST(StartupOnRealEngine, StartsAndEndsOnTheNoSoundOutput)
{
    useBuiltProgramFolder();
    TempDir dir;
    testing_core::FakeUi ui;
    const QString originalFolder = QDir::currentPath();
    // Kept in a variable of its own so that the test can ask it later whether the start ended the
    // program.
    auto program = std::make_shared<testing_core::FakeAppProgram>();
    corvanta::App().setProgram(program);
    corvanta::resetSettings();
    corvanta::setProgramFolder(dir.file("program"));
    QDir().mkpath(dir.file("program"));
    writeBytes(dir.file("paths.cfg"), pathsCfg(dir));
    AppPaths() = AppPaths_Class();
    ASSERT_TRUE(AppPaths().LoadPaths(dir.file("paths.cfg"), true));
    writeBytes(dir.file("user/config/config.xml"), "<Config>\r\n  <Global_OutputDevice>int: 7</Global_OutputDevice>\r\n</Config>\r\n");

    EXPECT_TRUE(Module1_InitApplication());
    EXPECT_FALSE(program->ended());
    // Reports each box with its text, where a bare count would not say what went wrong.
    for (const corvanta::MessageBoxRequest &box : ui.messageBoxes->shown)
        ADD_FAILURE() << "unexpected box: " << box.text.toStdString();
    EXPECT_EQ(Global_OutputDevice, 0);
    // Only the lower limit is checked, because the real audio layer supplies the minimum here and
    // no fake fixes it.
    EXPECT_GE(BassBuffer_LengthMS, 6);

    Module1_ShutDown();
    EXPECT_TRUE(readBytes(dir.file("user/config/config.xml")).contains("<Global_OutputDevice>int: 0</Global_OutputDevice>"));

    // There is no fixture to undo this. Besides the steps of StartupTest::TearDown, App has to be
    // reset because the fake program was put into it.
    QDir::setCurrent(originalFolder);
    corvanta::setProgramFolder(QString());
    corvanta::resetSettings();
    AppPaths() = AppPaths_Class();
    corvanta::App().reset();
}

} // namespace
