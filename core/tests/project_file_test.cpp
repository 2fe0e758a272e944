// The project on disk: save of a new project with its audio folder and lock, the naming rule of the
// audio folder, event paths, the version check, channels that fail to load, a folder another process
// holds, the sweep of unused takes and a trash that cannot take them, a failed save under a new name
// (into an existing folder too), and a save killed half-way.
// Second processes are this test program started again in a child role (see childRoles below).
#include "ProjectTestBed.h"
#include "bus/Messages.h"
#include "bus/MsgSenderClass.h"
#include "fx/FX_ChainContainer_Class.h"
#include "fx/FX_Chain_Class.h"
#include "fx/FX_Data_Class.h"
#include "fx/FX_Module.h"
#include "model/CDC_Event_Wave_Class.h"
#include "model/ChannelDataClass.h"
#include "model/Channel_Class.h"
#include "project/CurrentProject.h"
#include "project/MarkList_Class.h"
#include "project/ProjectFile_Class.h"
#include "util/UtilLockFile.h"
#include "util/UtilPaths.h"
#include "util/UtilTextFiles.h"
#include "vb/NumberText.h"

#include "FileAccessAsNobody.h"
#include "audio_fixtures.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStringEncoder>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

using testing_core::FileAccessAsNobody;
using testing_core::Held;
using testing_core::ProjectTestBed;
using testing_core::heldBy;

namespace {

constexpr const char *kHoldLockRole = "CORVANTA_TEST_HOLD_LOCK";
constexpr const char *kSaveLoopRole = "CORVANTA_TEST_SAVE_LOOP";
constexpr const char *kReady = "<child ready>";
constexpr const char *kFailed = "<child failed>";

void writeTake(const QString &path, double seconds = 0.5)
{
    ASSERT_TRUE(testing_fixtures::writeWav(path.toStdString(), testing_fixtures::tone(8000, 1, seconds, 440)));
}

void writeText(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The request the recorder or the add-file dialog sends for a file of the project.
void addFile(ProjectFile_Class &project, double channelID, const QString &filePath, double timePosMs)
{
    MsgParametersClass p;
    p.wChannelClassID = channelID;
    p.AddWaveEvent_FilePath = filePath;
    p.AddWaveEvent_TimePos = timePosMs;
    project.MsgSender()->SendMsg(Msg_AnonymousSender, Msg_AddEvent_Wave, p);
}

// The file's second music channel loses its mode, so that it can no longer be read.
void breakSecondMusicChannel(const QString &file)
{
    QString text = Util_ReadTextFile(file);
    const qsizetype second = text.indexOf(QStringLiteral("<MusicChannel item=\"1\">"));
    ASSERT_GT(second, 0);
    const qsizetype mode = text.indexOf(QStringLiteral("<ChannelMode>"), second);
    text.replace(mode, QStringLiteral("<ChannelMode>").size(), QStringLiteral("<Broken>"));
    text.replace(text.indexOf(QStringLiteral("</ChannelMode>"), mode), QStringLiteral("</ChannelMode>").size(), QStringLiteral("</Broken>"));
    ASSERT_TRUE(Util_WriteTextFile(file, text));
}

// A file's time of last change, set: the sweep compares a take's with its project file's.
void setModified(const QString &path, const QDateTime &when)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString lockOf(const QString &folder)
{
    return folder + QStringLiteral("/accheck.dat");
}

// Identifiers are new after every load; everything else must read back alike.
QString withoutIdentifiers(QString document)
{
    static const QRegularExpression ids(QStringLiteral("<(ID|ClassID)>float: [-0-9.E+]+</(ID|ClassID)>"));
    return document.replace(ids, QStringLiteral("<\\1>#</\\2>"));
}

// This program started again in a child role, waiting until the child says it is ready. A child that
// is killed cannot remove its own temporary folders: given `tempFolder` (inside the test's own), it
// makes them there instead.
class Child {
public:
    Child(const char *role, const QString &argument, const QString &tempFolder = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(role), argument);
        if (!tempFolder.isEmpty()) {
            QDir().mkpath(tempFolder);
            env.insert(QStringLiteral("TMPDIR"), tempFolder);
        }
        process.setProcessEnvironment(env);
        process.start(QStringLiteral("/proc/self/exe"), {});
        // The test framework prints its banner first; the child's word comes after it.
        QByteArray out;
        if (process.waitForStarted(10000))
            while (!out.contains(kReady) && !out.contains(kFailed) && process.waitForReadyRead(20000))
                out += process.readAll();
        ready = out.contains(kReady);
    }
    ~Child()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }
    // Ends a child that waits on its input: it closes its lock and leaves.
    void release()
    {
        process.closeWriteChannel();
        process.waitForFinished(10000);
    }

    QProcess process;
    bool ready = false;
};

class ProjectFile : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(aul_init(-1, 44100, 0, nullptr)) << aul_get_last_error(); }
    static void TearDownTestSuite() { aul_free(); }

    // A new project whose first voice channel holds the takes "a0- Record 1.wav" and
    // "a0- Record 2.wav" of its temporary folder; a file nobody uses lies beside them.
    std::shared_ptr<ProjectFile_Class> newProjectWithTakes()
    {
        auto project = bed.newProject();
        const QString temp = project->GetAudioPath();
        writeTake(temp + QStringLiteral("/a0- Record 1.wav"));
        writeTake(temp + QStringLiteral("/a0- Record 2.wav"));
        writeText(temp + QStringLiteral("/notes.txt"), "kept");
        const double voice = project->Chn_GetVoiceChannelObj_by_Index(0)->ClassID();
        addFile(*project, voice, QStringLiteral("a0- Record 1.wav"), 0);
        addFile(*project, voice, QStringLiteral("a0- Record 2.wav"), 1000);
        return project;
    }

    // The project saved under `fileName` in the test's folder and closed; its path.
    QString savedAndClosed(std::shared_ptr<ProjectFile_Class> project, const QString &fileName)
    {
        const QString file = bed.path(fileName);
        EXPECT_TRUE(project->SaveProject(file));
        project.reset();
        SetCurrentProject(nullptr);
        return file;
    }

    QStringList messages() const { return bed.messages(); }

    // Everything the boxes said, one box after the other: a load tells all it found in one box.
    QString told() const { return messages().join(QStringLiteral("\r\n\r\n")); }

    ProjectTestBed bed;
};

TEST_F(ProjectFile, SavingANewProjectCopiesItsFolderHoldsTheNewLockAndReloadsToAnEqualDocument)
{
    auto project = newProjectWithTakes();
    const QString temp = project->GetAudioPath();
    const QString file = bed.path(QStringLiteral("Demo.audioproj"));

    ASSERT_TRUE(project->SaveProject(file));

    const QString folder = bed.path(QStringLiteral("Demo - Audio files"));
    EXPECT_EQ(project->GetAudioPath(), folder);
    EXPECT_EQ(project->ProjectPath(), file);
    EXPECT_FALSE(project->wasModified);
    for (const char *name : {"a0- Record 1.wav", "a0- Record 2.wav", "notes.txt"}) {
        EXPECT_TRUE(QFileInfo::exists(folder + QLatin1Char('/') + QLatin1String(name))) << name;
        EXPECT_TRUE(QFileInfo::exists(temp + QLatin1Char('/') + QLatin1String(name))) << name;
    }
    EXPECT_FALSE(Util_LockFileAvailable(lockOf(folder)));
    EXPECT_TRUE(Util_LockFileAvailable(lockOf(temp))); // the temporary folder is free for the purge
    const QString text = Util_ReadTextFile(file);
    EXPECT_TRUE(text.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<AudioProject>\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("<FileVersion>1.0</FileVersion>")));

    const QString saved = project->GetXMLData();
    project.reset();
    SetCurrentProject(nullptr); // the lock goes with the project

    const auto reloaded = bed.openedProject(file);
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(withoutIdentifiers(reloaded->GetXMLData()), withoutIdentifiers(saved));
    EXPECT_EQ(reloaded->Chn_GetChannelClass_TotalN(), 5);
    EXPECT_FALSE(Util_LockFileAvailable(lockOf(folder)));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/a0- Record 2.wav")));
}

TEST(ProjectPaths, AudioFolderIsCutAtTheFirstDotOfTheFileNameOnly)
{
    const struct {
        const char *projectFile;
        const char *audioFolder;
    } cases[] = {
        {"/songs/Demo.audioproj", "/songs/Demo - Audio files"},
        {"/a/My.song.audioproj", "/a/My - Audio files"},
        {"/home/u/my.songs/Demo.audioproj", "/home/u/my.songs/Demo - Audio files"},
        {"D:\\Songs\\Demo.audioproj", "D:\\Songs\\Demo - Audio files"},
        {"D:\\a\\My.song.audioproj", "D:\\a\\My - Audio files"},
        {"D:\\my.songs\\Demo.audioproj", "D:\\my.songs\\Demo - Audio files"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ProjectFile_Class::AudioFolderOf(QString::fromUtf8(c.projectFile)), QString::fromUtf8(c.audioFolder)) << c.projectFile;
}

TEST_F(ProjectFile, EventPathsResolveInsideTheAudioFolderAndAbsolutePathsStayAsWritten)
{
    auto project = bed.newProject();
    const QString folder = project->GetAudioPath();
    writeText(folder + QStringLiteral("/a1- record 1.wav"), "x");
    const struct {
        const char *stored;
        QString resolved;
    } cases[] = {
        {"take.wav", folder + QStringLiteral("/take.wav")},
        {"\\take.wav", folder + QStringLiteral("/take.wav")},
        {"/take.wav", QStringLiteral("/take.wav")},
        {"E:\\x.wav", QStringLiteral("E:\\x.wav")},
        {"A1- Record 1.wav", folder + QStringLiteral("/a1- record 1.wav")}, // copied from Windows in another case
    };
    for (const auto &c : cases)
        EXPECT_EQ(project->FixAudioFilePath(QString::fromUtf8(c.stored)).value_or(QStringLiteral("?")), c.resolved) << c.stored;
}

TEST_F(ProjectFile, FormatVersionMustBeOnePointZero)
{
    auto project = bed.newProject();
    const QString file = bed.path(QStringLiteral("Demo.audioproj"));
    ASSERT_TRUE(project->SaveProject(file));
    const QString original = Util_ReadTextFile(file);
    project.reset();
    SetCurrentProject(nullptr);

    const struct {
        const char *versionElement;
        const char *message; // empty: loads
    } cases[] = {
        {"<FileVersion>1.0</FileVersion>", ""},
        {"<FileVersion>1</FileVersion>", ""},
        {"<FileVersion>1.00</FileVersion>", ""},
        {"<FileVersion>2.0</FileVersion>", "Format version is newer than the one supported by this version\r\nof the software"},
        {"<FileVersion>0.9</FileVersion>", "Invalid format version"},
        {"", "Invalid format version"},
        {"cut", "File is incomplete: it ends before the end of the project"},
    };
    for (const auto &c : cases) {
        QString text = original;
        if (QByteArray(c.versionElement) == "cut") // a copy that stopped half-way
            text.truncate(text.size() / 2);
        else
            text.replace(QStringLiteral("<FileVersion>1.0</FileVersion>"), QString::fromUtf8(c.versionElement));
        ASSERT_TRUE(Util_WriteTextFile(file, text));
        bed.ui.messageBoxes->shown.clear();
        const bool loaded = bed.openedProject(file) != nullptr;
        SetCurrentProject(nullptr);
        EXPECT_EQ(loaded, *c.message == '\0') << c.versionElement;
        if (*c.message != '\0') {
            EXPECT_TRUE(messages().contains(QString::fromUtf8(c.message))) << c.versionElement << ": " << messages().join(QLatin1Char('|')).toStdString();
        }
    }
}

// One of three music channels is broken: two load, the user is told, and since the broken channel's
// takes are still needed, nothing is swept from the folder.
TEST_F(ProjectFile, ABrokenChannelIsDroppedReportedAndStopsTheSweep)
{
    auto project = newProjectWithTakes();
    for (int i = 0; i < 2; ++i) {
        MsgParametersClass add;
        project->MsgSender()->SendMsg(Msg_AnonymousSender, Msg_AddChannel_Music, add);
    }
    // Voice channels go, so that the announced count is the music channels' alone.
    while (project->Chn_GetVoiceChannel_TotalN() > 0)
        project->Chn_RemoveChannel(project->Chn_GetVoiceChannelObj_by_Index(0)->ClassID());
    addFile(*project, project->Chn_GetMusicChannelObj_by_Index(1)->ClassID(), QStringLiteral("a0- Record 1.wav"), 0);
    const QString file = bed.path(QStringLiteral("Demo.audioproj"));
    ASSERT_TRUE(project->SaveProject(file));
    project.reset();
    SetCurrentProject(nullptr);
    const QString folder = bed.path(QStringLiteral("Demo - Audio files"));
    writeTake(folder + QStringLiteral("/unused.wav"));

    breakSecondMusicChannel(file);

    const auto reloaded = bed.openedProject(file);
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(reloaded->Chn_GetMusicChannel_TotalN(), 2);
    EXPECT_TRUE(told().contains(QStringLiteral("Error loading 1 of 3 channel(s)")));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/unused.wav")));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/a0- Record 1.wav")));
}

// Events that a damaged file holds but that cannot be loaded are reported, not dropped silently.
TEST_F(ProjectFile, EventsThatCannotBeLoadedAreReported)
{
    const QString file = savedAndClosed(newProjectWithTakes(), QStringLiteral("Demo.audioproj"));
    QString text = Util_ReadTextFile(file);
    // The second take's record loses its type: the store cannot take it.
    const qsizetype second = text.indexOf(QStringLiteral("<EventType>"), text.indexOf(QStringLiteral("<EventType>")) + 1);
    ASSERT_GT(second, 0);
    text.replace(second, 11, QStringLiteral("<Damaged>"));
    text.replace(text.indexOf(QStringLiteral("</EventType>"), second), 12, QStringLiteral("</Damaged>"));
    ASSERT_TRUE(Util_WriteTextFile(file, text));

    ASSERT_TRUE(bed.openedProject(file));
    EXPECT_TRUE(told().contains(QStringLiteral("Error loading 1 of 2 event(s)"))) << told().toStdString();
}

// A hand-edited or badly merged effect document inside a channel: the user is told, and whatever the
// first open showed comes back whole from a save and a second open, with no message then.
TEST_F(ProjectFile, ADamagedEffectDocumentIsReportedAndWhatWasReadSurvivesASave)
{
    struct Case {
        const char *what;
        const char *replaced; // in the first effect document of the voice channel
        const char *by;
        bool mended;          // every chain, effect and event is read despite the damage
    };
    const Case cases[] = {
        {"a stray channel closing", "<FxType>", "</Channel_Class><FxType>", true},
        {"a stray FX closing", "<FxType>", "</FX><FxType>", true},
        {"a stray events closing", "<FxType>", "</Events></Events><FxType>", true},
        {"a lost closing", "</FxType>", "", false},
    };
    // Identifiers are new on every open, and nested effect documents lose their line breaks on the first.
    const auto shape = [](const QString &document) {
        static const QRegularExpression between(QStringLiteral(">\\s+<"));
        return withoutIdentifiers(document).replace(between, QStringLiteral("><")).toStdString();
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        bed.ui.messageBoxes->shown.clear();
        const QString name = QStringLiteral("Case %1").arg(&c - cases);
        auto project = bed.newProject();
        const QString temp = project->GetAudioPath();
        writeTake(temp + QStringLiteral("/a0- Record 1.wav"));
        writeTake(temp + QStringLiteral("/a0- Record 2.wav"));
        const std::shared_ptr<Channel_Class> voice = project->Chn_GetVoiceChannelObj_by_Index(0);
        addFile(*project, voice->ClassID(), QStringLiteral("a0- Record 1.wav"), 0);
        addFile(*project, voice->ClassID(), QStringLiteral("a0- Record 2.wav"), 1000);
        const auto effect = [](int32_t type) {
            auto e = std::make_shared<FX_Data_Class>();
            EXPECT_TRUE(e->LoadXMLData(FX_Module_GetDefaultFxXML(type)));
            return e;
        };
        voice->FXChannelContainerOBJ->Get_FXChainObj_by_Index(1)->AddFX(10, true, effect(FxType_Echo));
        const double second = voice->FXChannelContainerOBJ->AddChannel();
        voice->FXChannelContainerOBJ->Get_FXChainObj_by_ID(second)->AddFX(10, true, effect(FxType_Chorus));
        const std::string original = shape(project->GetXMLData());
        const QString file = bed.path(name + QStringLiteral(".audioproj"));
        ASSERT_TRUE(project->SaveProject(file));
        project.reset();
        SetCurrentProject(nullptr);

        QString text = Util_ReadTextFile(file);
        const qsizetype effectDoc = text.indexOf(QStringLiteral("<Fx_Data_Class>"), text.indexOf(QStringLiteral("<VoiceChannel item=\"0\">")));
        const qsizetype at = text.indexOf(QLatin1String(c.replaced), effectDoc);
        ASSERT_GT(effectDoc, 0);
        ASSERT_GT(at, effectDoc);
        text.replace(at, qsizetype(qstrlen(c.replaced)), QLatin1String(c.by));
        ASSERT_TRUE(Util_WriteTextFile(file, text));

        auto opened = bed.openedProject(file);
        ASSERT_TRUE(opened);
        const QString told = this->told();
        const QString expected = c.mended ? QStringLiteral("Damaged data in 1 of 5 channel(s) was repaired (closing tags that closed nothing were left out):\r\nVoice channel 1 \"Voice 1\"")
                                          : QStringLiteral("Damaged data in 1 of 5 channel(s), parts of which could not be read:\r\nVoice channel 1 \"Voice 1\": its effects");
        EXPECT_TRUE(told.contains(expected)) << told.toStdString();
        EXPECT_EQ(opened->Chn_GetChannelClass_TotalN(), 5);
        const std::string shown = shape(opened->GetXMLData());
        if (c.mended) {
            EXPECT_EQ(shown, original);
        }
        // A damaged file keeps every take, named or not.
        EXPECT_TRUE(QFileInfo::exists(bed.path(name + QStringLiteral(" - Audio files/a0- Record 2.wav"))));

        ASSERT_TRUE(opened->SaveProject(file));
        opened.reset();
        SetCurrentProject(nullptr);
        bed.ui.messageBoxes->shown.clear();
        const auto again = bed.openedProject(file);
        ASSERT_TRUE(again);
        EXPECT_EQ(shape(again->GetXMLData()), shown);
        EXPECT_TRUE(bed.ui.messageBoxes->shown.empty());
    }
}

// Project files damaged as hand edits, other editors and cut copies damage them. Each open tells what
// it could not read as it stood, reads every item the text holds, and destroys no take of the folder:
// the takes events use stay, and one that nothing names stays or goes to the trash.
TEST_F(ProjectFile, EveryDamageIsToldWhatTheTextHoldsIsReadAndNoTakeIsDeleted)
{
    struct Case {
        const char *what;
        const char *after; // the edit is made at the first `replaced` after the first `after`
        const char *replaced;
        const char *by;
        const char *told; // in the one box the open shows
        int32_t channelsLost = 0, chainsLost = 0, effectsLost = 0, eventsLost = 0, marksLost = 0;
    };
    const char *repairedProject = "Damaged data in the project was repaired:\r\nclosing tags that closed nothing were left out";
    const Case cases[] = {
        {"a stray Data closing in the metronome", "<Metronome>", "<wMetronome_Volume>", "</Data><wMetronome_Volume>", repairedProject},
        {"a stray Data closing in the marks", "<Marks>", "<Title>", "</Data><Title>", repairedProject},
        {"a stray Marks closing in the marks", "<Marks>", "<Title>", "</Marks><Title>", repairedProject},
        {"a stray Data closing in the recorder", "<Recorder>", "<recordCounter>", "</Data></Data><recordCounter>", repairedProject},
        // The project's closing tag before the voice channels: left out rather than its real one, which
        // would leave the voice channels outside the project's document and cut off the last of them.
        {"the project closed early", "<VoiceChannelArray_C>", "<VoiceChannelArray_C>", "</ProjectFile_Class><VoiceChannelArray_C>",
         "Damaged data in the project:\r\nparts of it could not be read"},
        {"a stray Data closing in an effect", "<VoiceChannel item=\"0\">", "<FxType>", "</Data><FxType>",
         "Damaged data in 1 of 5 channel(s) was repaired (closing tags that closed nothing were left out):\r\nVoice channel 1 \"Voice 1\""},
        {"an effect closed early", "<VoiceChannel item=\"0\">", "</FxType>", "</FxType></FX_Data_Class>",
         "Damaged data in 1 of 5 channel(s), parts of which could not be read:\r\nVoice channel 1 \"Voice 1\": its effects"},
        {"a metronome closed early", "<Metronome>", "<wMetronome_Volume>", "</Metronome_Class><wMetronome_Volume>",
         "Damaged data in the project:\r\nparts of it could not be read:\r\nmetronome settings"},
        {"no music channel count", "<ProjectFile_Class>", "<MusicChannelArray_C>int: 1</MusicChannelArray_C>", "",
         "The number of channel(s) stored (0) does not match the 1 found"},
        {"an untyped music channel count", "<ProjectFile_Class>", "<MusicChannelArray_C>int: 1", "<MusicChannelArray_C>1",
         "Values that could not be read: MusicChannelArray_C"},
        {"a voice channel count too small", "<ProjectFile_Class>", "<VoiceChannelArray_C>int: 4", "<VoiceChannelArray_C>int: 1",
         "The number of channel(s) stored (1) does not match the 4 found"},
        {"a voice channel number given twice", "<ProjectFile_Class>", "<VoiceChannel item=\"1\">", "<VoiceChannel item=\"0\">",
         "Some channel(s) were stored under a wrong number; all were read"},
        {"a channel count too large", "<ProjectFile_Class>", "<VoiceChannelArray_C>int: 4", "<VoiceChannelArray_C>int: 7",
         "Error loading 3 of 8 channel(s)"},
        {"a path without its type", "<EventData item=", "<FilePath>str: ", "<FilePath>", "Values that could not be read: FilePath"},
        {"a path written as a number", "<EventData item=", "<FilePath>str: a0- Record 1.wav", "<FilePath>int: 1",
         "Values that could not be read: FilePath"},
        {"an event type that does not read", "<EventData item=", "<EventType>int: 0", "<EventType>str: wave",
         "Error loading 1 of 2 event(s)\r\n\r\nValues that could not be read: EventType", 0, 0, 0, 1},
        {"a time that does not read", "<EventData item=", "<TimePos>float: ", "<TimePos>float: x", "Values that could not be read: TimePos"},
        {"an end too large", "<EventData item=", "<EndMS>int: ", "<EndMS>int: 99999999999", "Values that could not be read: EndMS"},
        {"an event store size too small", "<VoiceChannel item=\"0\">", "<EventsA_Size>int: ", "<EventsA_Size>int: 0<Was>", "Values that could not be read: EventsA_Size"},
        {"a chain count too small", "<VoiceChannel item=\"0\">", "<TotalN>int: 2", "<TotalN>int: 1",
         "The number of effect chain(s) stored (1) does not match the 2 found"},
        {"a chain number given twice", "<VoiceChannel item=\"0\">", "<FxChain item=\"2\">", "<FxChain item=\"1\">",
         "Some effect chain(s) were stored under a wrong number; all were read"},
        {"an effect count too small", "<VoiceChannel item=\"0\">", "<TotalFx>int: 1", "<TotalFx>int: 0",
         "The number of effect(s) stored (0) does not match the 1 found"},
        {"a mark count too small", "<Marks>", "<TotalN>int: 2", "<TotalN>int: 0", "The number of mark(s) stored (1) does not match the 3 found"},
        {"a mark whose time does not read", "<Marks>", "<TimePos>float: ", "<TimePos>str: x",
         "Error loading 1 of 3 mark(s)\r\n\r\nValues that could not be read: TimePos", 0, 0, 0, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("Damage %1").arg(&c - cases);
        auto project = newProjectWithTakes();
        writeTake(project->GetAudioPath() + QStringLiteral("/a0- Record 3.wav"), 0.3);
        const QByteArray unusedTake = bytesOf(project->GetAudioPath() + QStringLiteral("/a0- Record 3.wav"));
        const std::shared_ptr<Channel_Class> voice = project->Chn_GetVoiceChannelObj_by_Index(0);
        auto echo = std::make_shared<FX_Data_Class>();
        ASSERT_TRUE(echo->LoadXMLData(FX_Module_GetDefaultFxXML(FxType_Echo)));
        voice->FXChannelContainerOBJ->Get_FXChainObj_by_Index(1)->AddFX(10, true, echo);
        voice->FXChannelContainerOBJ->AddChannel();
        project->MarkList()->AddMark(500, QStringLiteral("verse"));
        project->MarkList()->AddMark(1500, QStringLiteral("chorus"));
        const Held saved = heldBy(*project);
        const QString file = savedAndClosed(std::move(project), name + QStringLiteral(".audioproj"));
        const QString folder = bed.path(name + QStringLiteral(" - Audio files"));
        const auto expectTakesKept = [&] {
            for (const char *take : {"a0- Record 1.wav", "a0- Record 2.wav"})
                EXPECT_TRUE(QFileInfo::exists(folder + QLatin1Char('/') + QLatin1String(take))) << take;
            EXPECT_TRUE(bytesOf(folder + QStringLiteral("/a0- Record 3.wav")) == unusedTake || bed.ui.trash.holds(unusedTake));
        };

        QString text = Util_ReadTextFile(file);
        const qsizetype after = text.indexOf(QLatin1String(c.after));
        const qsizetype at = text.indexOf(QLatin1String(c.replaced), after);
        ASSERT_GE(after, 0);
        ASSERT_GE(at, after) << text.mid(after, 3000).toStdString();
        text.replace(at, qsizetype(qstrlen(c.replaced)), QLatin1String(c.by));
        ASSERT_TRUE(Util_WriteTextFile(file, text));

        bed.ui.messageBoxes->shown.clear();
        auto opened = bed.openedProject(file);
        ASSERT_TRUE(opened);
        const QStringList boxes = messages();
        ASSERT_EQ(boxes.size(), 1) << told().toStdString();
        EXPECT_TRUE(boxes.front().contains(QLatin1String(c.told))) << boxes.front().toStdString();
        const Held expected{saved.channels - c.channelsLost, saved.chains - c.chainsLost, saved.effects - c.effectsLost,
                            saved.events - c.eventsLost, saved.marks - c.marksLost};
        EXPECT_EQ(heldBy(*opened), expected);
        expectTakesKept();

        // Saved over and opened again: what the first open showed, without a word, the damaged file
        // kept beside it, and still no take deleted.
        const Held shown = heldBy(*opened);
        ASSERT_TRUE(opened->SaveProject(QString()));
        EXPECT_TRUE(QFileInfo::exists(bed.path(name + QStringLiteral(".as opened.audioproj"))));
        opened.reset();
        SetCurrentProject(nullptr);
        bed.ui.messageBoxes->shown.clear();
        const auto again = bed.openedProject(file);
        ASSERT_TRUE(again);
        EXPECT_TRUE(messages().isEmpty()) << told().toStdString();
        EXPECT_EQ(heldBy(*again), shown);
        expectTakesKept();
        SetCurrentProject(nullptr);
    }
}

// The program's own documents never read as damaged: a project with every kind of effect, marks,
// events with fades and a set metronome opens, and restores as undo restores it, without a word, and
// its load counts as whole (the sweep still runs).
TEST_F(ProjectFile, TheProgramsOwnDocumentsReadWithoutAWord)
{
    auto project = newProjectWithTakes();
    const std::shared_ptr<Channel_Class> voice = project->Chn_GetVoiceChannelObj_by_Index(0);
    for (int32_t type = FxType_Chorus; type <= FxType_Reverb; ++type) {
        auto effect = std::make_shared<FX_Data_Class>();
        ASSERT_TRUE(effect->LoadXMLData(FX_Module_GetDefaultFxXML(type)));
        voice->FXChannelContainerOBJ->Get_FXChainObj_by_Index(1)->AddFX(10, type % 2 == 0, effect);
    }
    voice->FXChannelContainerOBJ->AddChannel();
    project->MarkList()->AddMark(2500.5, QStringLiteral("a <title> & \"more\""));
    voice->CDC->ForEachWaveEvent([](int32_t, double, const std::shared_ptr<CDC_Event_Wave_Class> &event) {
        event->Title = QStringLiteral("Tëst, 1");
        event->GainFactor = 1.5;
    });
    const QString file = bed.path(QStringLiteral("Own.audioproj"));
    ASSERT_TRUE(project->SaveProject(file));

    // Restored as undo restores a snapshot.
    ASSERT_TRUE(project->LoadXMLData(project->GetXMLData(), false, false, false));
    EXPECT_TRUE(messages().isEmpty()) << told().toStdString();
    project.reset();
    SetCurrentProject(nullptr);

    // A take recorded after the save and one from before it that nothing names: the first is the only
    // copy of a recording and stays, told; the second goes to the trash, which shows that the sweep ran.
    const QString folder = bed.path(QStringLiteral("Own - Audio files"));
    const QDateTime saved = QFileInfo(file).lastModified();
    writeTake(folder + QStringLiteral("/unused.wav"));
    setModified(folder + QStringLiteral("/unused.wav"), saved.addSecs(60));
    writeTake(folder + QStringLiteral("/older.wav"), 0.25);
    setModified(folder + QStringLiteral("/older.wav"), saved.addSecs(-60));
    const QByteArray older = bytesOf(folder + QStringLiteral("/older.wav"));
    ASSERT_TRUE(bed.openedProject(file));
    ASSERT_EQ(messages().size(), 1) << told().toStdString();
    EXPECT_TRUE(messages().front().contains(QStringLiteral("recorded after the project was last saved"))) << told().toStdString();
    EXPECT_TRUE(messages().front().contains(QStringLiteral("\r\nunused.wav\r\n"))) << told().toStdString();
    EXPECT_TRUE(messages().front().contains(QStringLiteral("Edit > Add audio file..."))) << told().toStdString();
    // Add audio file starts in the folder the message names.
    ASSERT_EQ(bed.ui.fileDialogs->foldersShownNext.size(), 1);
    EXPECT_EQ(QFileInfo(bed.ui.fileDialogs->foldersShownNext.front()).canonicalFilePath(), QFileInfo(folder).canonicalFilePath());
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/unused.wav")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/older.wav")));
    EXPECT_TRUE(bed.ui.trash.holds(older));
}

// Restoring the project's own state (as undo does) keeps a channel whose stored state cannot be loaded
// instead of dropping it.
TEST_F(ProjectFile, ARestoreKeepsAChannelItCannotLoad)
{
    auto project = newProjectWithTakes();
    const std::shared_ptr<Channel_Class> voice = project->Chn_GetVoiceChannelObj_by_Index(0);
    const int32_t channels = project->Chn_GetChannelClass_TotalN();
    QString state = project->GetXMLData();
    const QString idText = QStringLiteral("<ID>float: %1</ID>").arg(vb::FormatNumber(voice->ClassID()));
    const qsizetype at = state.indexOf(idText);
    ASSERT_GT(at, 0) << idText.toStdString();
    const qsizetype mode = state.indexOf(QStringLiteral("<ChannelMode>"), at);
    state.replace(mode, 13, QStringLiteral("<Broken>"));
    state.replace(state.indexOf(QStringLiteral("</ChannelMode>"), mode), 14, QStringLiteral("</Broken>"));

    EXPECT_TRUE(project->LoadXMLData(state, false, false, false));
    EXPECT_EQ(project->Chn_GetChannelClass_TotalN(), channels);
    EXPECT_EQ(project->Chn_GetVoiceChannelObj_by_ID(voice->ClassID()), voice);
}

TEST_F(ProjectFile, SaveUnderANewNameIsRefusedWithoutRoomForTheAudioFolderAndTenMillionBytes)
{
    auto project = newProjectWithTakes();
    const QString file = bed.path(QStringLiteral("Demo.audioproj"));
    const QString folder = bed.path(QStringLiteral("Demo - Audio files"));
    const double needed = Util_GetFolderSize(project->GetAudioPath()) + 10000000.0;
    ASSERT_GT(needed, 10000000.0);

    // One byte short on the new folder's file system: refused before anything is made.
    bed.ui.driveProbe->setFreeBytes(folder, needed - 1);
    EXPECT_FALSE(project->SaveProject(file));
    ASSERT_EQ(bed.ui.messageBoxes->shown.size(), 1u);
    EXPECT_EQ(bed.ui.messageBoxes->shown[0].text, QStringLiteral("Not enough free space to save the project, you need \r\nat least: ")
                                                      + QString::number(static_cast<int64_t>(needed / 1048576.0)) + QStringLiteral(" MB"));
    EXPECT_EQ(bed.ui.messageBoxes->shown[0].icon, corvanta::MsgIcon::Exclamation);
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(project->ProjectPath(), QString());

    // Exactly enough: saved.
    bed.ui.messageBoxes->shown.clear();
    bed.ui.driveProbe->free.clear();
    bed.ui.driveProbe->setFreeBytes(folder, needed);
    EXPECT_TRUE(project->SaveProject(file));
    EXPECT_TRUE(bed.ui.messageBoxes->shown.empty()) << qPrintable(messages().join(QLatin1Char('|')));
    EXPECT_EQ(project->ProjectPath(), file);
}

TEST_F(ProjectFile, AFolderHeldByAnotherProcessCannotBeTakenOver)
{
    auto project = bed.newProject();
    const QString file = bed.path(QStringLiteral("Demo.audioproj"));
    ASSERT_TRUE(project->SaveProject(file));
    project.reset();
    SetCurrentProject(nullptr);
    const QString folder = bed.path(QStringLiteral("Demo - Audio files"));

    Child other(kHoldLockRole, lockOf(folder));
    ASSERT_TRUE(other.ready);

    // Opening it anyway: the other instance keeps its lock, and the open fails.
    bed.ui.messageBoxes->answers = {corvanta::MsgAnswer::Yes};
    EXPECT_EQ(bed.openedProject(file), nullptr);
    SetCurrentProject(nullptr);
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("Project already open. Force load ?"), QStringLiteral("Error opening project")}));
    EXPECT_TRUE(QFileInfo::exists(lockOf(folder)));
    EXPECT_FALSE(Util_LockFileAvailable(lockOf(folder)));

    // Saving another project over it: refused, and nothing written.
    bed.ui.messageBoxes->shown.clear();
    bed.ui.messageBoxes->answers = {corvanta::MsgAnswer::Yes};
    auto second = newProjectWithTakes();
    const QString otherFile = bed.path(QStringLiteral("Demo.second.audioproj"));
    EXPECT_FALSE(second->SaveProject(otherFile));
    EXPECT_EQ(messages().value(0), QStringLiteral("Folder already exists: \r\n") + folder + QStringLiteral("\r\nOverwrite files ?"));
    EXPECT_EQ(messages().value(1), QStringLiteral("Folder in use: ") + folder);
    EXPECT_FALSE(QFileInfo::exists(otherFile));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/a0- Record 1.wav")));
    EXPECT_EQ(second->ProjectPath(), QString());

    other.release();
    EXPECT_TRUE(Util_LockFileAvailable(lockOf(folder)));
}

// Saving under a name whose audio folder exists, answered Yes: the files of the same names there are
// replaced, and what they held (another project's takes, perhaps) goes to the trash, not away.
TEST_F(ProjectFile, ASaveOverAnExistingFolderTrashesTheFilesItReplaces)
{
    const QString folder = bed.path(QStringLiteral("Taken - Audio files"));
    ASSERT_TRUE(QDir().mkpath(folder));
    writeTake(folder + QStringLiteral("/a0- Record 1.wav"), 0.25);
    const QByteArray earlier = bytesOf(folder + QStringLiteral("/a0- Record 1.wav"));

    auto project = newProjectWithTakes();
    const QByteArray saved = bytesOf(project->GetAudioPath() + QStringLiteral("/a0- Record 1.wav"));
    ASSERT_NE(earlier, saved);
    bed.ui.messageBoxes->answers = {corvanta::MsgAnswer::Yes};
    ASSERT_TRUE(project->SaveProject(bed.path(QStringLiteral("Taken.audioproj"))));
    EXPECT_EQ(bytesOf(folder + QStringLiteral("/a0- Record 1.wav")), saved);
    EXPECT_TRUE(bed.ui.trash.holds(earlier));
    // Remembered under its own name, and nothing left aside in the folder.
    EXPECT_EQ(bed.ui.trash.names(), QStringList{QStringLiteral("a0- Record 1.wav")});
    EXPECT_TRUE(QDir(folder).entryList(QStringList{QStringLiteral(".*")}, QDir::Files | QDir::Hidden).isEmpty());
}

// Why a lock cannot be had: held by another process, or refused by permissions: a folder that may not
// be written, with no lock file, or with one that may not be written either (shipped so on a read-only
// copy; a lock file the user may write can be locked in any folder). As root the permissions are made
// to bite through the file-system identity of this thread (FileAccessAsNobody); without the right to
// change it the case is skipped.
TEST_F(ProjectFile, ALockRefusedByPermissionsIsToldApartFromOneInUse)
{
    const QString free = bed.path(QStringLiteral("free"));
    const QString held = bed.path(QStringLiteral("held"));
    const QString bare = bed.path(QStringLiteral("read-only"));
    const QString shipped = bed.path(QStringLiteral("read-only with lock"));
    for (const QString &folder : {free, held, bare, shipped})
        ASSERT_TRUE(QDir().mkpath(folder));
    writeText(lockOf(shipped), "");
    Child other(kHoldLockRole, lockOf(held));
    ASSERT_TRUE(other.ready);

    ASSERT_TRUE(FileAccessAsNobody::makeOpenFolder(bed.root));
    for (const QString &folder : {free, held})
        ASSERT_TRUE(FileAccessAsNobody::makeOpenFolder(folder));
    for (const QString &folder : {bare, shipped})
        ASSERT_TRUE(FileAccessAsNobody::makeReadOnlyFolder(folder));
    ASSERT_TRUE(QFile::setPermissions(lockOf(shipped), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    {
        FileAccessAsNobody nobody;
        if (!nobody.works())
            GTEST_SKIP() << nobody.whyNot().toStdString();
        const struct {
            QString folder;
            LockFileState state;
        } rows[] = {{held, LockFileState::InUse}, {bare, LockFileState::NotWritable}, {shipped, LockFileState::NotWritable}};
        for (const auto &row : rows) {
            SCOPED_TRACE(row.folder.toStdString());
            EXPECT_EQ(Util_LockFileState(lockOf(row.folder)), row.state);
        }
        EXPECT_FALSE(QFileInfo::exists(lockOf(bare))) << "nothing was created";
    }
    EXPECT_EQ(Util_LockFileState(lockOf(free)), LockFileState::Free);
    EXPECT_TRUE(QFileInfo::exists(lockOf(free))) << "made as the check always made it";
    other.release();
    EXPECT_EQ(Util_LockFileState(lockOf(held)), LockFileState::Free);
    for (const QString &folder : {bare, shipped})
        FileAccessAsNobody::makeOpenFolder(folder);
}

// A project whose audio folder the user may not write opens read-only: no question about another
// instance, nothing written in its folder; saved under a new name, it holds a lock there and is
// writable again.
TEST_F(ProjectFile, AProjectInAFolderThatCannotBeWrittenOpensReadOnlyUntilSavedElsewhere)
{
    const QString file = savedAndClosed(newProjectWithTakes(), QStringLiteral("Demo.audioproj"));
    const QString folder = bed.path(QStringLiteral("Demo - Audio files"));
    ASSERT_TRUE(QFile::remove(lockOf(folder)));
    ASSERT_TRUE(FileAccessAsNobody::makeOpenFolder(bed.root));
    ASSERT_TRUE(FileAccessAsNobody::makeReadOnlyFolder(folder));
    const QStringList before = QDir(folder).entryList(QDir::Files);
    std::shared_ptr<ProjectFile_Class> project;
    {
        FileAccessAsNobody nobody;
        if (!nobody.works())
            GTEST_SKIP() << nobody.whyNot().toStdString();
        project = bed.openedProject(file);
    }
    ASSERT_TRUE(project);
    EXPECT_TRUE(project->ReadOnly());
    EXPECT_EQ(messages(), QStringList());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), before) << "no lock file, nothing swept";
    int events = 0;
    project->Chn_GetVoiceChannelObj_by_Index(0)->CDC->ForEachWaveEvent([&](auto &&...) { ++events; });
    EXPECT_EQ(events, 2);

    const QString copy = bed.path(QStringLiteral("Copy.audioproj"));
    ASSERT_TRUE(project->SaveProject(copy));
    EXPECT_FALSE(project->ReadOnly());
    EXPECT_EQ(Util_LockFileState(bed.path(QStringLiteral("Copy - Audio files/accheck.dat"))), LockFileState::InUse);
    FileAccessAsNobody::makeOpenFolder(folder);
}

// Events may keep their files in subfolders of the audio folder (written either way): a save under a
// new name takes those along, so the new project finds every file it uses.
TEST_F(ProjectFile, SavingUnderANewNameCopiesTheFilesEventsUseInSubfolders)
{
    auto project = bed.newProject();
    const QString temp = project->GetAudioPath();
    QDir().mkpath(temp + QStringLiteral("/Takes/old"));
    QDir().mkpath(temp + QStringLiteral("/unused"));
    writeTake(temp + QStringLiteral("/Takes/first.wav"));
    writeTake(temp + QStringLiteral("/Takes/old/second.wav"));
    writeTake(temp + QStringLiteral("/unused/spare.wav"));
    const double voice = project->Chn_GetVoiceChannelObj_by_Index(0)->ClassID();
    addFile(*project, voice, QStringLiteral("Takes\\first.wav"), 0);
    addFile(*project, voice, QStringLiteral("takes/OLD/second.wav"), 1000);

    const QString file = bed.path(QStringLiteral("Demo.audioproj"));
    ASSERT_TRUE(project->SaveProject(file));
    const QString folder = bed.path(QStringLiteral("Demo - Audio files"));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/Takes/first.wav")));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/Takes/old/second.wav")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/unused"))) << "only what events use";
    for (const char *stored : {"Takes\\first.wav", "takes/OLD/second.wav"}) {
        const std::optional<QString> resolved = project->FixAudioFilePath(QLatin1String(stored));
        ASSERT_TRUE(resolved);
        EXPECT_TRUE(resolved->startsWith(folder)) << stored;
        EXPECT_TRUE(QFileInfo(*resolved).isFile()) << stored;
    }
}

TEST_F(ProjectFile, TheSweepKeepsEveryFileAnEventUsesAndTrashesATrulyUnusedTake)
{
    auto project = bed.newProject();
    const QString temp = project->GetAudioPath();
    for (const char *name : {"plain.wav", "slash.wav", "UPPER.WAV", "unused.wav", "unused.wma"})
        writeTake(temp + QLatin1Char('/') + QLatin1String(name));
    writeText(temp + QStringLiteral("/notes.txt"), "kept");
    const double voice = project->Chn_GetVoiceChannelObj_by_Index(0)->ClassID();
    addFile(*project, voice, QStringLiteral("plain.wav"), 0);
    addFile(*project, voice, QStringLiteral("\\slash.wav"), 1000);
    addFile(*project, voice, QStringLiteral("upper.wav"), 2000);
    const QString file = bed.path(QStringLiteral("Demo.audioproj"));
    ASSERT_TRUE(project->SaveProject(file));
    // A file inside the folder that an event names by its full path.
    const QString folder = project->GetAudioPath();
    writeTake(folder + QStringLiteral("/absolute.wav"));
    addFile(*project, voice, folder + QStringLiteral("/absolute.wav"), 3000);
    ASSERT_TRUE(project->SaveProject(QString()));
    project.reset();
    SetCurrentProject(nullptr);

    ASSERT_TRUE(bed.openedProject(file));

    const QStringList left = QDir(folder).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(left, (QStringList{QStringLiteral("UPPER.WAV"), QStringLiteral("absolute.wav"), QStringLiteral("accheck.dat"),
                                 QStringLiteral("notes.txt"), QStringLiteral("plain.wav"), QStringLiteral("slash.wav")}));
    EXPECT_EQ(bed.ui.trash.names(), (QStringList{QStringLiteral("unused.wav"), QStringLiteral("unused.wma")}));
}

TEST_F(ProjectFile, TheSweepLeavesAFolderThatAnotherProjectFileShares)
{
    const QString file = savedAndClosed(newProjectWithTakes(), QStringLiteral("My.song.audioproj"));
    const QString folder = bed.path(QStringLiteral("My - Audio files"));
    writeTake(folder + QStringLiteral("/a1- Record 1.wav")); // the other project's take
    writeText(bed.path(QStringLiteral("My.other.audioproj")), "<AudioProject></AudioProject>");

    ASSERT_TRUE(bed.openedProject(file));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/a1- Record 1.wav")));
}

// Whatever the reader makes of a file, a take whose name the file holds anywhere is never swept: in
// an element no reader looks at, in another letter case, behind folders and a trailing blank, written
// with character references of any length, in either letter case and as the two halves of a character
// beyond U+FFFF, and HTML's names, escaped twice as a nested document is, split across CDATA sections,
// in the bytes of any Windows code page inside a UTF-8 file, composed differently on disk or in neither
// normal form there (each of which the normal forms replace), or in a file saved as UTF-16. A take the
// file does not name still goes, which shows that the sweep ran.
TEST_F(ProjectFile, TheSweepKeepsEveryTakeTheFileNamesHoweverItIsWritten)
{
    const QString file = savedAndClosed(newProjectWithTakes(), QStringLiteral("Demo.audioproj"));
    const QString folder = ProjectFile_Class::AudioFolderOf(file);

    const struct {
        QByteArray inFile;
        QString onDisk;
    } cases[] = {
        {"str:Kept take.wav", QStringLiteral("Kept take.wav")},
        {"str:KEPT TAKE 2.WAV", QStringLiteral("kept take 2.wav")},
        {"str:sub\\deep\\Third.wav ", QStringLiteral("Third.wav")},
        {"str:Tom &amp; Jerry&#39;s.wav", QStringLiteral("Tom & Jerry's.wav")},
        {"str:Zo\xc3\xab.wav", QStringLiteral("Zo\u00eb.wav")},
        {"str:Caf\xe9.wav", QStringLiteral("Caf\u00e9.wav")},
        {"str:Caf\xc3\xa9 2.wav", QStringLiteral("Cafe\u0301 2.wav")},
        {"str:Caf&#0000000233; 3.wav", QStringLiteral("Caf\u00e9 3.wav")},
        {"str:Caf&#x000000E9; 4.wav", QStringLiteral("Caf\u00e9 4.wav")},
        {"str:Caf&#xe9; 5.wav", QStringLiteral("Caf\u00e9 5.wav")},
        {"str:&#xD83C;&#xDFB5; song.wav", QStringLiteral("\U0001F3B5 song.wav")},
        {"str:&#55356;&#57269; song 2.wav", QStringLiteral("\U0001F3B5 song 2.wav")},
        {"str:&amp;#xd83c;&amp;#xdfb5; song 3.wav", QStringLiteral("\U0001F3B5 song 3.wav")},
        {"str:<![CDATA[a1- Rec]]><![CDATA[ord 9.wav]]>", QStringLiteral("a1- Record 9.wav")},
        {"str:Mix<![CDATA[down]]>.wav", QStringLiteral("Mixdown.wav")},
        {"str:\xe2\x84\xaa" "elvin.wav", QStringLiteral("\u212aelvin.wav")}, // Kelvin sign
        {"str:100 \xe2\x84\xa6.wav", QStringLiteral("100 \u2126.wav")},    // Ohm sign
        {"str:\xe0\xa5\x98" "ari.wav", QStringLiteral("\u0958ari.wav")},     // Devanagari qa
        {"str:B&auml;r.wav", QStringLiteral("B\u00e4r.wav")},
        {"str:&AUML;RGER.wav", QStringLiteral("\u00e4rger.wav")},
        {"str:Fa&amp;#231;ade.wav", QStringLiteral("Fa\u00e7ade.wav")},
        {"str:&#84;ake &#x26;amp; more.wav", QStringLiteral("Take & more.wav")},
        {"str:\xe8" "aj.wav", QStringLiteral("\u010daj.wav")},                                    // Windows-1250
        {"str:\xcf\xe5\xf1\xed\xff.wav", QStringLiteral("\u041f\u0435\u0441\u043d\u044f.wav")}, // Windows-1251
        {"str:\xc1\xe4\xe1.wav", QStringLiteral("\u0391\u03b4\u03b1.wav")},                  // Windows-1253
        {"str:\x83\x65\x83\x43\x83\x4e.wav", QStringLiteral("\u30c6\u30a4\u30af.wav")},       // Shift-JIS, 932
    };
    // In a comment, which no loader reads and whose absence makes no open less than whole (an unknown
    // element would be told, and the sweep would not run).
    QByteArray notes = "<!--";
    for (const auto &c : cases) {
        notes += c.inFile + " | ";
        writeTake(folder + QLatin1Char('/') + c.onDisk);
    }
    notes += "-->";
    writeTake(folder + QStringLiteral("/unused.wav"));
    // Near misses: another code page's letter, another number.
    writeTake(folder + QStringLiteral("/\u010daj 2.wav"));
    writeTake(folder + QStringLiteral("/Caf\u00e9 33.wav"));
    QFile read(file);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    QByteArray bytes = read.readAll();
    read.close();
    const qsizetype at = bytes.indexOf("<Counter_MarkN>");
    ASSERT_GT(at, 0);
    writeText(file, bytes.insert(at, notes));

    auto opened = bed.openedProject(file);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    for (const auto &c : cases)
        EXPECT_TRUE(QFileInfo::exists(folder + QLatin1Char('/') + c.onDisk)) << c.onDisk.toStdString();
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/a0- Record 1.wav")));
    EXPECT_EQ(bed.ui.trash.names(), (QStringList{QStringLiteral("Caf\u00e9 33.wav"), QStringLiteral("unused.wav"), QStringLiteral("\u010daj 2.wav")}));

    // The same file as Notepad's "Unicode" save leaves it, with a byte-order mark.
    writeTake(folder + QStringLiteral("/\u00dcn\u00efcode.wav"));
    writeTake(folder + QStringLiteral("/unused 2.wav"));
    const QString wide = QString::fromUtf8(bytesOf(file)).replace(QStringLiteral("<Counter_MarkN>"),
                                                                  QStringLiteral("<Note>\u00fcN\u00cfCODE.WAV</Note><Counter_MarkN>"));
    QByteArray utf16("\xFF\xFE");
    utf16.append(reinterpret_cast<const char *>(wide.utf16()), wide.size() * 2);
    writeText(file, utf16);
    opened->DeleteUnusedFiles();
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/\u00dcn\u00efcode.wav")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/unused 2.wav")));
}

// Some editors save "Unicode" without a byte-order mark, in either byte order: such a project file opens
// with all it holds, where it was refused without a word.
TEST_F(ProjectFile, AProjectSavedAsUtf16WithoutAByteOrderMarkOpens)
{
    const QString file = savedAndClosed(newProjectWithTakes(), QStringLiteral("Wide.audioproj"));
    const QString text = QString::fromUtf8(bytesOf(file));
    for (const QStringConverter::Encoding encoding : {QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
        SCOPED_TRACE(encoding == QStringConverter::Utf16LE ? "little-endian" : "big-endian");
        QStringEncoder encoder(encoding);
        const QByteArray wide = encoder(text);
        ASSERT_FALSE(wide.startsWith("\xFF\xFE") || wide.startsWith("\xFE\xFF"));
        writeText(file, wide);

        auto opened = bed.openedProject(file);
        ASSERT_TRUE(opened);
        EXPECT_TRUE(messages().isEmpty()) << told().toStdString();
        int events = 0;
        opened->Chn_GetVoiceChannelObj_by_Index(0)->CDC->ForEachWaveEvent([&](auto &&...) { ++events; });
        EXPECT_EQ(events, 2);
        EXPECT_TRUE(QFileInfo::exists(ProjectFile_Class::AudioFolderOf(file) + QStringLiteral("/a0- Record 2.wav")));
        opened.reset();
        SetCurrentProject(nullptr);
    }
}

// A large file is read a mebibyte at a time: a name, or a reference within it, that one piece ends in
// and the next goes on with is found as well.
TEST_F(ProjectFile, TheSweepFindsANameThatTheFilesPiecesSplit)
{
    const QString file = savedAndClosed(newProjectWithTakes(), QStringLiteral("Big.audioproj"));
    const QString folder = ProjectFile_Class::AudioFolderOf(file);
    auto opened = bed.openedProject(file);
    ASSERT_TRUE(opened);

    // Where each piece ends within the name: before it, after "&", in "&#x", in the digits, before
    // ";", after the reference, in the extension; and between a twice-escaped reference's two levels.
    struct Split {
        const char *inFile;
        int at;
        QString onDisk;
    };
    std::vector<Split> splits;
    for (const int at : {0, 1, 3, 4, 5, 7, 11, 12, 13, 16})
        splits.push_back({"Caf&#x000E9; %1.wav", at, QStringLiteral("Caf\u00e9 %1.wav").arg(at)});
    for (const int at : {3, 7, 8, 11})
        splits.push_back({"Fa&amp;#231;ade %1.wav", at, QStringLiteral("Fa\u00e7ade %1.wav").arg(at)});
    // Between a character's two surrogate references, and inside CDATA markers.
    for (const int at : {4, 8, 9, 12, 20, 21})
        splits.push_back({"&amp;#xD83C;&amp;#xDFB5; %1.wav", at, QStringLiteral("\U0001F3B5 %1.wav").arg(at)});
    for (const int at : {1, 2, 12, 13, 14, 15, 16, 20})
        splits.push_back({"<![CDATA[Rec]]><![CDATA[ord %1.wav]]>", at, QStringLiteral("Record %1.wav").arg(at)});
    for (const Split &split : splits)
        writeTake(folder + QLatin1Char('/') + split.onDisk);
    writeTake(folder + QStringLiteral("/Caf\u00e9 99.wav"));

    QByteArray bytes = bytesOf(file);
    const qsizetype at = bytes.indexOf("<Counter_MarkN>");
    ASSERT_GT(at, 0);
    QByteArray notes = "<Note>";
    constexpr qsizetype kMiB = 1 << 20;
    for (size_t i = 0; i < splits.size(); ++i) {
        const QByteArray name = QByteArray(splits[i].inFile).replace("%1", QByteArray::number(splits[i].at));
        notes += QByteArray(static_cast<qsizetype>(i + 1) * kMiB - splits[i].at - at - notes.size(), '-') + name;
    }
    notes += "</Note>";
    writeText(file, bytes.insert(at, notes));

    opened->DeleteUnusedFiles();
    for (const Split &split : splits)
        EXPECT_TRUE(QFileInfo::exists(folder + QLatin1Char('/') + split.onDisk)) << split.onDisk.toStdString();
    EXPECT_EQ(bed.ui.trash.names(), QStringList{QStringLiteral("Caf\u00e9 99.wav")});
}

// A missing take is no damage of the project file: the missing-file dialog alone (a take deleted, or
// named by a Windows drive path, which names nothing here) neither stops the sweep nor makes the first
// save keep a copy of the file.
TEST_F(ProjectFile, AMissingTakeIsNoDamageOfTheFile)
{
    const struct {
        const char *what;
        const char *removed;  // from the audio folder
        const char *filePath; // the first take's stored path, as written instead
    } cases[] = {
        {"a take deleted", "a0- Record 2.wav", nullptr},
        {"a drive path", nullptr, "C:\\Songs\\Demo - Audio files\\a0- Record 1.wav"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("Missing %1").arg(&c - cases);
        const QString file = savedAndClosed(newProjectWithTakes(), name + QStringLiteral(".audioproj"));
        const QString folder = ProjectFile_Class::AudioFolderOf(file);
        if (c.removed) {
            ASSERT_TRUE(QFile::remove(folder + QLatin1Char('/') + QLatin1String(c.removed)));
        }
        if (c.filePath) {
            QString text = Util_ReadTextFile(file);
            ASSERT_TRUE(text.contains(QStringLiteral("<FilePath>str: a0- Record 1.wav<")));
            text.replace(QStringLiteral("<FilePath>str: a0- Record 1.wav<"), QStringLiteral("<FilePath>str: %1<").arg(QLatin1String(c.filePath)));
            ASSERT_TRUE(Util_WriteTextFile(file, text));
        }
        // Older than the file, so the sweep takes it for unused rather than recorded since the save.
        writeTake(folder + QStringLiteral("/unused.wav"));
        setModified(folder + QStringLiteral("/unused.wav"), QFileInfo(file).lastModified().addSecs(-60));
        const QByteArray unused = bytesOf(folder + QStringLiteral("/unused.wav"));
        bed.ui.dialogs->fileNotFounds.clear();
        bed.ui.messageBoxes->shown.clear();

        auto opened = bed.openedProject(file);
        ASSERT_TRUE(opened);
        EXPECT_EQ(bed.ui.dialogs->fileNotFounds.size(), 1u);
        EXPECT_TRUE(messages().isEmpty()) << told().toStdString();
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/unused.wav")));
        EXPECT_TRUE(bed.ui.trash.holds(unused));
        EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/a0- Record 1.wav")));

        ASSERT_TRUE(opened->SaveProject(QString()));
        EXPECT_TRUE(messages().isEmpty()) << told().toStdString();
        EXPECT_FALSE(QFileInfo::exists(bed.path(name + QStringLiteral(".as opened.audioproj"))));
        opened.reset();
        SetCurrentProject(nullptr);
    }
}

// A file that did not open whole still names what was not read. The first save over it keeps it as it
// was (once per damaged text), says where, and shares its audio folder, so neither file's open ever
// sweeps the other's takes.
TEST_F(ProjectFile, TheFirstSaveAfterADamagedOpenKeepsTheFileAsItWasRead)
{
    auto project = newProjectWithTakes();
    MsgParametersClass add;
    project->MsgSender()->SendMsg(Msg_AnonymousSender, Msg_AddChannel_Music, add);
    addFile(*project, project->Chn_GetMusicChannelObj_by_Index(1)->ClassID(), QStringLiteral("music take.wav"), 0);
    writeTake(project->GetAudioPath() + QStringLiteral("/music take.wav"));
    const QString file = savedAndClosed(std::move(project), QStringLiteral("Demo.audioproj"));
    const QString folder = ProjectFile_Class::AudioFolderOf(file);

    breakSecondMusicChannel(file);
    QFile original(file);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray damagedBytes = original.readAll();
    original.close();

    auto opened = bed.openedProject(file);
    ASSERT_TRUE(opened);
    ASSERT_EQ(opened->Chn_GetMusicChannel_TotalN(), 1);
    bed.ui.messageBoxes->shown.clear();
    ASSERT_TRUE(opened->SaveProject(QString()));
    const QString kept = bed.path(QStringLiteral("Demo.as opened.audioproj"));
    EXPECT_EQ(ProjectFile_Class::AudioFolderOf(kept), ProjectFile_Class::AudioFolderOf(file));
    QFile keptFile(kept);
    ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(keptFile.readAll(), damagedBytes);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().front().contains(kept)) << messages().front().toStdString();
    // Only the first save keeps a copy.
    ASSERT_TRUE(opened->SaveProject(QString()));
    EXPECT_FALSE(QFileInfo::exists(bed.path(QStringLiteral("Demo.as opened 2.audioproj"))));
    opened.reset();
    SetCurrentProject(nullptr);

    // The saved file reads whole now, and still the lost channel's take stays.
    bed.ui.messageBoxes->shown.clear();
    ASSERT_TRUE(bed.openedProject(file));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/music take.wav")));
    SetCurrentProject(nullptr);

    // The same damaged text in a later session (put back by hand): it is kept already, and the save
    // says where instead of keeping it again.
    writeText(file, damagedBytes);
    opened = bed.openedProject(file);
    ASSERT_TRUE(opened);
    bed.ui.messageBoxes->shown.clear();
    ASSERT_TRUE(opened->SaveProject(QString()));
    EXPECT_FALSE(QFileInfo::exists(bed.path(QStringLiteral("Demo.as opened 2.audioproj"))));
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().front().contains(kept)) << messages().front().toStdString();
    opened.reset();
    SetCurrentProject(nullptr);

    // The user removed the kept copy: nothing names the lost channel's take any more, and it goes to
    // the trash, not away.
    const QByteArray take = bytesOf(folder + QStringLiteral("/music take.wav"));
    ASSERT_TRUE(QFile::remove(kept));
    ASSERT_TRUE(bed.openedProject(file));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/music take.wav")));
    EXPECT_EQ(bed.ui.trash.names(), QStringList{QStringLiteral("music take.wav")});
    EXPECT_TRUE(bed.ui.trash.holds(take));
}

TEST_F(ProjectFile, AFailedCopyUnderANewNameRemovesWhatItWroteAndKeepsTheProjectAsItWas)
{
    auto project = newProjectWithTakes();
    const QString temp = project->GetAudioPath();
    const QString folder = bed.path(QStringLiteral("Demo - Audio files"));
    // A folder where the second take must go: its copy fails after the first one was made.
    QDir().mkpath(folder + QStringLiteral("/a0- Record 2.wav"));
    bed.ui.messageBoxes->answers = {corvanta::MsgAnswer::Yes};

    const QString file = bed.path(QStringLiteral("Demo.audioproj"));
    EXPECT_FALSE(project->SaveProject(file));

    EXPECT_TRUE(messages().value(1).startsWith(QStringLiteral("Error copying files to new folder: ") + folder));
    EXPECT_TRUE(messages().value(1).endsWith(QStringLiteral("File: a0- Record 2.wav\r\n\r\nProject wasn't saved")));
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/a0- Record 1.wav")));
    EXPECT_EQ(project->ProjectPath(), QString());
    EXPECT_EQ(project->GetAudioPath(), temp);
    EXPECT_FALSE(Util_LockFileAvailable(lockOf(temp)));
}

// A save under a name into an existing folder that fails leaves that folder as it found it: what it
// replaced is back byte for byte, nothing of the other project lies only in the trash; and where no trash
// would take a file it replaces, it refuses before touching anything and names the folder.
TEST_F(ProjectFile, AFailedSaveOverAnExistingFolderLeavesItAsItWas)
{
    using Unusable = testing_fixtures::ScopedTrash::Unusable;
    enum class Fault { LaterCopyFails, ProjectFileCannotBeWritten, NoTrash };
    const struct {
        const char *why;
        Fault fault;
        Unusable how;
    } rows[] = {
        {"a later copy fails", Fault::LaterCopyFails, {}},
        {"the project file cannot be written", Fault::ProjectFileCannotBeWritten, {}},
        {"no data folder for the trash", Fault::NoTrash, Unusable::NoDataFolder},
        {"the trash's info is a plain file", Fault::NoTrash, Unusable::InfoIsAPlainFile},
    };
    int n = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.why);
        testing_fixtures::ScopedTrash trash; // each row's own
        if (row.fault == Fault::NoTrash)
            trash.makeUnusable(row.how);
        const QString name = QStringLiteral("Taken %1").arg(++n);
        const QString file = bed.path(name + QStringLiteral(".audioproj"));
        const QString folder = bed.path(name + QStringLiteral(" - Audio files"));
        ASSERT_TRUE(QDir().mkpath(folder));
        writeTake(folder + QStringLiteral("/a0- Record 1.wav"), 0.25);
        writeText(folder + QStringLiteral("/other.wav"), "RIFF the other project's own");
        const QByteArray earlier = bytesOf(folder + QStringLiteral("/a0- Record 1.wav"));
        QStringList before{QStringLiteral("a0- Record 1.wav"), QStringLiteral("other.wav")};
        if (row.fault == Fault::LaterCopyFails) {
            // In the way of the second take, after the first was replaced.
            ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/a0- Record 2.wav")));
            before.insert(1, QStringLiteral("a0- Record 2.wav"));
        }
        if (row.fault == Fault::ProjectFileCannotBeWritten) {
            ASSERT_TRUE(QDir().mkpath(file));
        }

        auto project = newProjectWithTakes();
        const QString temp = project->GetAudioPath();
        bed.ui.messageBoxes->shown.clear();
        bed.ui.messageBoxes->answers = {corvanta::MsgAnswer::Yes};
        EXPECT_FALSE(project->SaveProject(file));

        const QString told = messages().value(1);
        switch (row.fault) {
        case Fault::LaterCopyFails:
            EXPECT_TRUE(told.endsWith(QStringLiteral("File: a0- Record 2.wav\r\n\r\nProject wasn't saved"))) << told.toStdString();
            break;
        case Fault::ProjectFileCannotBeWritten:
            EXPECT_TRUE(told.startsWith(QStringLiteral("Error creating file"))) << told.toStdString();
            break;
        case Fault::NoTrash:
            EXPECT_EQ(told, QStringLiteral("The desktop's trash cannot take the files this save would replace in: ") + folder
                                + QStringLiteral("\r\n\r\nProject wasn't saved"));
            break;
        }
        EXPECT_EQ(bytesOf(folder + QStringLiteral("/a0- Record 1.wav")), earlier);
        EXPECT_EQ(bytesOf(folder + QStringLiteral("/other.wav")), QByteArray("RIFF the other project's own"));
        // The lock file the test for another instance makes is the folder's own housekeeping.
        QStringList after = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        after.removeAll(QStringLiteral("accheck.dat"));
        EXPECT_EQ(after, before);
        EXPECT_TRUE(trash.names().isEmpty()) << trash.names().join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(QFileInfo(file).isFile());
        EXPECT_EQ(project->ProjectPath(), QString());
        EXPECT_EQ(project->GetAudioPath(), temp);
        project.reset();
        SetCurrentProject(nullptr);
    }
}

// An open whose sweep meets a trash that cannot take the unused take returns with the take where it
// was, and makes no trash in the current folder (the program folder) instead.
TEST_F(ProjectFile, AnOpenWhoseTrashCannotTakeAnUnusedTakeLeavesItAndTheCurrentFolderAsTheyWere)
{
    using Unusable = testing_fixtures::ScopedTrash::Unusable;
    const QString file = savedAndClosed(newProjectWithTakes(), QStringLiteral("Own.audioproj"));
    const QString folder = bed.path(QStringLiteral("Own - Audio files"));
    writeTake(folder + QStringLiteral("/older.wav"), 0.25);
    setModified(folder + QStringLiteral("/older.wav"), QFileInfo(file).lastModified().addSecs(-60));
    const QByteArray older = bytesOf(folder + QStringLiteral("/older.wav"));
    const QString current = bed.path(QStringLiteral("program"));
    ASSERT_TRUE(QDir().mkpath(current));
    const QString currentBefore = QDir::currentPath();

    const struct {
        const char *why;
        Unusable how;
    } rows[] = {
        {"info is a plain file", Unusable::InfoIsAPlainFile},
        {"info is a dangling link", Unusable::InfoIsADanglingLink},
        {"info cannot be written", Unusable::InfoNotWritable},
        {"no data folder can be made", Unusable::NoDataFolder},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.why);
        if (row.how == Unusable::InfoNotWritable && ::geteuid() == 0)
            continue; // root writes there all the same
        testing_fixtures::ScopedTrash trash;
        trash.makeUnusable(row.how);
        ASSERT_TRUE(QDir::setCurrent(current));
        bed.ui.messageBoxes->shown.clear();

        EXPECT_TRUE(bed.openedProject(file));
        SetCurrentProject(nullptr);
        QDir::setCurrent(currentBefore);

        EXPECT_EQ(bytesOf(folder + QStringLiteral("/older.wav")), older);
        EXPECT_TRUE(messages().isEmpty()) << told().toStdString();
        EXPECT_TRUE(QDir(current).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    }
}

// A save killed at any moment leaves a whole project file: the new one or the one before it.
TEST_F(ProjectFile, ASaveKilledHalfWayLeavesAWholeProjectFile)
{
    const QString file = bed.path(QStringLiteral("Big.audioproj"));
    for (int delayMs : {3, 17, 41}) {
        {
            Child saver(kSaveLoopRole, file, bed.path(QStringLiteral("saver-temp")));
            ASSERT_TRUE(saver.ready);
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            saver.process.kill();
            saver.process.waitForFinished(10000);
        }
        const QString text = Util_ReadTextFile(file);
        ASSERT_TRUE(text.trimmed().endsWith(QStringLiteral("</AudioProject>"))) << "after " << delayMs << " ms: " << text.size() << " characters";
        EXPECT_TRUE(bed.openedProject(file)) << delayMs;
        SetCurrentProject(nullptr);
    }
}

// ---- Child roles -----------------------------------------------------------------------------------

// Holds the lock file named by the variable until its input closes.
[[noreturn]] void holdLock(const QString &lockFile)
{
    const LockFileHandle handle = Util_OpenLockFile(lockFile);
    std::cout << (handle == InvalidLockFileHandle ? kFailed : kReady) << std::flush;
    char c;
    while (::read(0, &c, 1) > 0) {
    }
    Util_CloseLockFile(handle);
    std::_Exit(0);
}

// Saves a large project to the named file again and again until it is killed; ready once the first
// save is complete.
[[noreturn]] void saveForever(const QString &file)
{
    aul_init(-1, 44100, 0, nullptr);
    ProjectTestBed bed;
    auto project = bed.newProject();
    MsgParametersClass add;
    add.wChannelClassID = project->Chn_GetMusicChannelObj_by_Index(0)->ClassID();
    add.waveEventOBJ = std::make_shared<CDC_Event_Wave_Class>();
    add.waveEventOBJ->EndMS = 1000;
    add.waveEventOBJ->Title = QString(4 * 1024 * 1024, QLatin1Char('t')); // a file of some megabytes
    project->MsgSender()->SendMsg(Msg_AnonymousSender, Msg_AddEvent, add);
    bool first = true;
    for (;;) {
        if (!project->SaveProject(file)) {
            std::cout << kFailed << std::flush;
            std::_Exit(1);
        }
        if (first)
            std::cout << kReady << std::flush;
        first = false;
    }
}

// Chosen once the program runs (not while its statics are still being made), before any test.
class ChildRoles final : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (const char *lock = std::getenv(kHoldLockRole))
            holdLock(QString::fromUtf8(lock));
        if (const char *file = std::getenv(kSaveLoopRole))
            saveForever(QString::fromUtf8(file));
    }
};

[[maybe_unused]] ::testing::Environment *const childRoles = ::testing::AddGlobalTestEnvironment(new ChildRoles);

} // namespace
