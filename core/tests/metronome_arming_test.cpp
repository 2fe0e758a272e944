// The metronome arms the engine's click by play mode and its switches, refuses beat intervals outside
// 10..250 BPM, and empties the reply of a click file it cannot open. Checked through the real engine
// stepped one pass at a time, whose audio calls go to a recorder: a click is the engine restarting the
// click stream.
#include "ProjectTestBed.h"
#include "QtPrinters.h"
#include "audio_fixtures.h"
#include "bus/Messages.h"
#include "bus/MsgSenderClass.h"
#include "project/Metronome_Class.h"
#include "project/PositionTimer.h"
#include "project/ProjectFile_Class.h"
#include "util/PortPaths.h"

#include "tambrel/EngineSeams.h"
#include "tambrel/TambrelBinding.h"
#include "tambrel/testing/SteppedPlayerClock.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

using testing_core::ProjectTestBed;

namespace {

// The audio layer as the engine sees it: nothing opens, and every restart of a playing channel is kept.
class ClickRecorder final : public tambrel::AudioLibrary {
public:
    std::vector<aul_handle> restarts()
    {
        std::lock_guard lock(mutex_);
        return restarts_;
    }
    void clear()
    {
        std::lock_guard lock(mutex_);
        restarts_.clear();
    }

    // Player thread.
    bool channelPlay(aul_handle h, bool restart) override
    {
        std::lock_guard lock(mutex_);
        if (restart)
            restarts_.push_back(h);
        return true;
    }
    uint32_t getVersion() override { return AUL_VERSION_LEVEL << 16; }
    int lastError() override { return AUL_OK; }
    aul_handle streamOpenFile(const char *, uint32_t) override { return 0; }
    aul_handle streamOpenFileAlt(const char *, uint32_t) override { return 0; }
    bool streamFree(aul_handle) override { return true; }
    bool channelGetInfo(aul_handle, aul_channel_info *) override { return false; }
    uint64_t channelSecondsToBytes(aul_handle, double) override { return 0; }
    bool channelSetPosition(aul_handle, uint64_t, uint32_t) override { return true; }
    uint32_t channelGetData(aul_handle, void *, uint32_t) override { return 0; }
    aul_fxh dspSet(aul_handle, aul_dsp_proc, void *, int) override { return 0; }
    bool mixerAdd(aul_handle, aul_handle, uint32_t) override { return true; }
    bool attrSet(aul_handle, uint32_t, float) override { return true; }
    bool attrSlide(aul_handle, uint32_t, float, uint32_t) override { return true; }
    bool attrIsSliding(aul_handle, uint32_t) override { return false; }
    bool wmaWrite(aul_enc, const void *, uint32_t) override { return true; }

private:
    std::mutex mutex_;
    std::vector<aul_handle> restarts_;
};

class MetronomeArming : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(aul_init(-1, 44100, 0, nullptr)) << aul_get_last_error(); }
    static void TearDownTestSuite() { aul_free(); }

    void SetUp() override
    {
        tambrel::testingSeams()->setPlayerClock(&clock);
        tambrel::testingSeams()->setAudioLibrary(&audio);
        tambrel::initdata();
        ASSERT_TRUE(clock.waitUntilParked());
        PositionTimer::instance().Reset();
        project = bed.initializedProject();
        metronome = project->Metronome();
        folder = testing_fixtures::makeTempDir("metronome-arming");
        clickPath = QString::fromStdString(folder + "/click.wav");
        ASSERT_TRUE(testing_fixtures::writeWav(clickPath.toStdString(), testing_fixtures::tone(44100, 2, 0.05, 3000)));
    }
    void TearDown() override
    {
        send(Msg_Player_Stop);
        clock.runFree();
        tambrel::freedata();
        tambrel::testingSeams()->setAudioLibrary(nullptr);
        tambrel::testingSeams()->setPlayerClock(nullptr);
        PositionTimer::instance().Reset();
        testing_fixtures::removeTree(folder);
    }

    MsgParametersClass send(int32_t msg, MsgParametersClass record = {})
    {
        if (project)
            project->MsgSender()->SendMsg(Msg_AnonymousSender, msg, record);
        return record;
    }
    MsgParametersClass sendValue(int32_t msg, double value)
    {
        MsgParametersClass record;
        record.newValue = value;
        return send(msg, record);
    }
    MsgParametersClass sendFile(const QString &path)
    {
        MsgParametersClass record;
        record.newValueString = path;
        return send(Msg_Metronome_File, record);
    }
    // Plays from 0 for one pass of the player thread: the beat at 0 clicks when the engine is armed.
    std::vector<aul_handle> clicksOfOnePass(int32_t playMode)
    {
        audio.clear();
        MsgParametersClass play;
        play.Player_PlayMode = playMode;
        send(Msg_Player_Play, play);
        EXPECT_TRUE(clock.runPass());
        send(Msg_Player_Stop);
        return audio.restarts();
    }

    tambrel::SteppedPlayerClock clock;
    ClickRecorder audio;
    ProjectTestBed bed;
    std::shared_ptr<ProjectFile_Class> project;
    std::shared_ptr<Metronome_Class> metronome;
    std::string folder;
    QString clickPath;
};

TEST_F(MetronomeArming, ClicksOnlyInThePlayModesItIsSwitchedOnFor)
{
    // A new metronome is off: the engine is disarmed.
    EXPECT_TRUE(clicksOfOnePass(0).empty());

    sendFile(clickPath);
    const aul_handle click = metronome->Metronome_StreamHandle();
    ASSERT_NE(click, 0u);

    struct Row {
        bool enabled, onPlayback, onRecording;
        int32_t playMode;
        bool clicks;
    };
    const Row rows[] = {
        {false, true, true, 0, false}, {false, true, true, 1, false}, //
        {true, false, true, 0, false}, {true, false, true, 1, true},  //
        {true, true, false, 0, true},  {true, true, false, 1, false}, //
        {true, true, true, 0, true},   {true, true, true, 1, true},   //
        {true, true, true, 2, false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message() << "enabled " << r.enabled << ", playback " << r.onPlayback << ", recording "
                                        << r.onRecording << ", mode " << r.playMode);
        // Switches travel as -1 / 0; any non-zero value is on.
        sendValue(Msg_Metronome_Enable, r.enabled ? 0.5 : 0);
        sendValue(Msg_Metronome_UseOnPlayback, r.onPlayback ? -1 : 0);
        sendValue(Msg_Metronome_UseOnRecording, r.onRecording ? -1 : 0);
        EXPECT_EQ(clicksOfOnePass(r.playMode), r.clicks ? std::vector<aul_handle>{click} : std::vector<aul_handle>{});
    }
}

TEST_F(MetronomeArming, AClickFileThatDoesNotOpenEmptiesTheReplyAndTheBeatsPassSilently)
{
    sendValue(Msg_Metronome_Enable, -1);
    sendValue(Msg_Metronome_UseOnPlayback, -1);
    sendFile(clickPath);
    const QString missing = QString::fromStdString(folder + "/missing.wav");

    const MsgParametersClass reply = sendFile(missing);

    EXPECT_TRUE(reply.newValueString.isEmpty());
    EXPECT_EQ(metronome->Metronome_StreamHandle(), 0u);
    EXPECT_EQ(metronome->Metronome_FilePath(), missing);
    EXPECT_TRUE(clicksOfOnePass(0).empty());

    EXPECT_EQ(sendFile(clickPath).newValueString, clickPath);
    EXPECT_NE(metronome->Metronome_StreamHandle(), 0u);
}

// Where a stored click path leads. A relative name is the program folder's (the shipped example
// names its click so); a project written on Windows, or before the program folder moved, names a
// "sounds" folder that is not here: that means this program folder's file of that name (any letter
// case). The document keeps the path as written; other missing paths name nothing.
TEST_F(MetronomeArming, StoredClickPathsOpenTheProgramFoldersClickWhereTheyMeanIt)
{
    const QString programFolder = QString::fromStdString(folder + "/program");
    ASSERT_TRUE(QDir().mkpath(programFolder + QStringLiteral("/sounds")));
    ASSERT_TRUE(QFile::copy(clickPath, programFolder + QStringLiteral("/sounds/hihat.wav")));
    corvanta::setProgramFolder(programFolder);
    const QString document = metronome->GetXMLData();
    const QString newClick = metronome->Metronome_FilePath();
    ASSERT_TRUE(document.contains(newClick));
    // The current folder is not the program folder: a relative name must not depend on it.
    const QString current = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(folder));

    const struct {
        QString stored;
        bool opens;
    } cases[] = {
        {QStringLiteral("sounds/hihat.wav"), true},
        {QStringLiteral("Sounds\\HiHat.wav"), true},
        {QStringLiteral("C:\\Program Files\\Velmaro\\Sounds\\HiHat.wav"), true},
        {QStringLiteral("/opt/old place/corvanta/sounds/hihat.wav"), true},
        {clickPath, true},
        {QStringLiteral("D:\\clicks\\HiHat.wav"), false},
        {QStringLiteral("/opt/old place/corvanta/clicks/hihat.wav"), false},
        {QStringLiteral("sounds/missing.wav"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        EXPECT_TRUE(metronome->LoadXMLData(QString(document).replace(newClick, c.stored), false));
        EXPECT_EQ(metronome->Metronome_StreamHandle() != 0, c.opens);
        EXPECT_EQ(metronome->Metronome_FilePath(), c.stored);
        EXPECT_TRUE(metronome->GetXMLData().contains(c.stored));
    }
    QDir::setCurrent(current);
    corvanta::setProgramFolder(QString());
}

// The engine divides by the interval on every pass. Outside 10..250 BPM the interval in force stays,
// whether the value comes from the setup window or from a document.
TEST_F(MetronomeArming, IntervalsOutside10To250BpmAreRefused)
{
    const QString document = metronome->GetXMLData();
    struct Case {
        double intervalMs;
        bool taken;
    };
    const Case cases[] = {{60000.0 / 120, true}, {60000.0 / 250, true}, {60000.0 / 10, true}, {60000.0 / 251, false},
                          {60000.0 / 9, false},  {0, false},            {-500, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.intervalMs << " ms");
        const double before = 700;
        sendValue(Msg_Metronome_Interval, before);
        sendValue(Msg_Metronome_Interval, c.intervalMs);
        EXPECT_EQ(metronome->Metronome_TimeMs(), c.taken ? c.intervalMs : before);

        for (const bool undoMode : {false, true}) {
            sendValue(Msg_Metronome_Interval, before);
            QString edited = document;
            edited.replace(QStringLiteral("float: 750"), QStringLiteral("float: %1").arg(c.intervalMs, 0, 'g', 17));
            ASSERT_NE(edited, document);
            EXPECT_TRUE(metronome->LoadXMLData(edited, undoMode));
            EXPECT_EQ(metronome->Metronome_TimeMs(), c.taken ? c.intervalMs : before) << (undoMode ? "undo" : "file");
        }
    }
}

} // namespace
