// A project file's text as other editors and damage leave it, opened through the real project object:
// encodings and what stands before and after the project, and closing tags that close nothing where
// more than one could be left out.
#include "ProjectTestBed.h"
#include "bus/Messages.h"
#include "bus/MsgSenderClass.h"
#include "fx/FX_ChainContainer_Class.h"
#include "fx/FX_Chain_Class.h"
#include "fx/FX_Data_Class.h"
#include "fx/FX_Module.h"
#include "model/ChannelDataClass.h"
#include "model/Channel_Class.h"
#include "project/CurrentProject.h"
#include "project/ProjectFile_Class.h"
#include "util/UtilTextFiles.h"

#include "ScopedEnvironment.h"
#include "audio_fixtures.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

using testing_core::Held;
using testing_core::ProjectTestBed;
using testing_core::heldBy;

namespace {

// The project's document as it reads: identifiers are new on every open, and nested documents lose
// their line breaks on the first.
std::string shapeOf(const ProjectFile_Class &project)
{
    static const QRegularExpression ids(QStringLiteral("<(ID|ClassID)>float: [-0-9.E+]+</(ID|ClassID)>"));
    static const QRegularExpression between(QStringLiteral(">\\s+<"));
    return project.GetXMLData().replace(ids, QStringLiteral("<\\1>#</\\2>")).replace(between, QStringLiteral("><")).toStdString();
}

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray utf16(const QString &text, bool littleEndian)
{
    QByteArray bytes = littleEndian ? QByteArray("\xff\xfe") : QByteArray("\xfe\xff");
    for (const QChar c : text) {
        const char low = char(c.unicode() & 0xff), high = char(c.unicode() >> 8);
        bytes.append(littleEndian ? low : high).append(littleEndian ? high : low);
    }
    return bytes;
}

class ProjectFileText : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(aul_init(-1, 44100, 0, nullptr)) << aul_get_last_error(); }
    static void TearDownTestSuite() { aul_free(); }

    // A project with two takes on its first voice channel and one on its music channel, an echo in the
    // voice channel's first chain and a second chain; saved under `name` and closed. Its path.
    QString savedProject(const QString &name)
    {
        auto project = bed.newProject();
        const QString temp = project->GetAudioPath();
        const auto addTake = [&](const std::shared_ptr<Channel_Class> &channel, const QString &file, double at) {
            ASSERT_TRUE(testing_fixtures::writeWav((temp + QLatin1Char('/') + file).toStdString(), testing_fixtures::tone(8000, 1, 0.5, 440)));
            MsgParametersClass p;
            p.wChannelClassID = channel->ClassID();
            p.AddWaveEvent_FilePath = file;
            p.AddWaveEvent_TimePos = at;
            project->MsgSender()->SendMsg(Msg_AnonymousSender, Msg_AddEvent_Wave, p);
        };
        const std::shared_ptr<Channel_Class> voice = project->Chn_GetVoiceChannelObj_by_Index(0);
        addTake(voice, QStringLiteral("a0- Record 1.wav"), 0);
        addTake(voice, QStringLiteral("a0- Record 2.wav"), 1000);
        addTake(project->Chn_GetMusicChannelObj_by_Index(0), QStringLiteral("a1- Record 1.wav"), 0);
        auto echo = std::make_shared<FX_Data_Class>();
        EXPECT_TRUE(echo->LoadXMLData(FX_Module_GetDefaultFxXML(FxType_Echo)));
        voice->FXChannelContainerOBJ->Get_FXChainObj_by_Index(1)->AddFX(10, true, echo);
        voice->FXChannelContainerOBJ->AddChannel();
        saved = heldBy(*project);
        savedShape = shapeOf(*project);
        const QString file = bed.path(name + QStringLiteral(".audioproj"));
        EXPECT_TRUE(project->SaveProject(file));
        SetCurrentProject(nullptr);
        return file;
    }

    QStringList messages() const { return bed.messages(); }

    ProjectTestBed bed;
    // The sweep and the save may put files into the desktop's trash: the test's own.
    testing_fixtures::ScopedEnvironment trash{"XDG_DATA_HOME", (bed.root + QStringLiteral("/data")).toUtf8().constData()};
    Held saved;
    std::string savedShape;
};

// What editors leave in and around a project file: an encoding announced by a byte-order mark, an
// end-of-file byte, padding, blank lines, a document type, comments, notes after the project. Each file
// opens whole where nothing of it is lost, and is told, and kept as it was on the next save, where
// something is not read; a document type that defines anything is refused with a message that says so.
TEST_F(ProjectFileText, FilesOtherEditorsLeaveOpen)
{
    const QString notRead = QStringLiteral("Text after the end of the project was not read");
    const QString doctype = QStringLiteral("File has a document type declaration (DOCTYPE) with definitions of its own, which cannot be read");
    const QString incomplete = QStringLiteral("File is incomplete: it ends before the end of the project");
    const auto afterDeclaration = [](const char *inserted) {
        return [inserted](const QString &text) {
            QString edited = text;
            return edited.insert(edited.indexOf(QLatin1String("?>")) + 2, QLatin1String(inserted)).toUtf8();
        };
    };
    const struct Case {
        const char *what;
        std::function<QByteArray(const QString &)> edit; // from the file's text to the bytes written
        bool opens;
        QString told; // the one box; empty: nothing is told
    } cases[] = {
        {"UTF-16, little-endian", [](const QString &t) { return utf16(t, true); }, true, {}},
        {"UTF-16, big-endian", [](const QString &t) { return utf16(t, false); }, true, {}},
        {"UTF-8 with its mark", [](const QString &t) { return QByteArray("\xef\xbb\xbf") + t.toUtf8(); }, true, {}},
        {"an end-of-file byte", [](const QString &t) { return t.toUtf8() + '\x1a'; }, true, {}},
        {"NUL padding", [](const QString &t) { return t.toUtf8() + QByteArray(700, '\0'); }, true, {}},
        {"blank lines and an end-of-file byte", [](const QString &t) { return t.toUtf8() + "\r\n  \t\r\n\r\n\x1a"; }, true, {}},
        {"a note after the project", [](const QString &t) { return t.toUtf8() + "Saved before the gig\r\n"; }, true, notRead},
        {"the project twice", [](const QString &t) { return (t + t).toUtf8(); }, true, notRead},
        {"a document type", afterDeclaration("\r\n<!DOCTYPE AudioProject SYSTEM \"audioproject.dtd\">"), true, {}},
        {"a comment", afterDeclaration("\r\n<!-- <AudioProject> saved by hand -->"), true, {}},
        {"a document type with definitions", afterDeclaration("<!DOCTYPE AudioProject [<!ENTITY take \"a0- Record 1.wav\">]>"), false, doctype},
        {"cut short, then an end-of-file byte", [](const QString &t) { return t.left(t.size() / 2).toUtf8() + '\x1a'; }, false, incomplete},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("Text %1").arg(&c - cases);
        const QString file = savedProject(name);
        writeBytes(file, c.edit(Util_ReadTextFile(file)));
        const QByteArray written = readBytes(file);

        bed.ui.messageBoxes->shown.clear();
        auto opened = bed.openedProject(file);
        ASSERT_EQ(opened != nullptr, c.opens);
        EXPECT_EQ(messages(), c.told.isEmpty() ? QStringList() : QStringList{c.told});
        if (!opened)
            continue;
        EXPECT_EQ(heldBy(*opened), saved);
        EXPECT_EQ(shapeOf(*opened), savedShape);
        // A file whose text was not all read is kept as it was by the first save over it.
        ASSERT_TRUE(opened->SaveProject(QString()));
        const QString kept = bed.path(name + QStringLiteral(".as opened.audioproj"));
        EXPECT_EQ(QFileInfo::exists(kept), !c.told.isEmpty());
        if (!c.told.isEmpty()) {
            EXPECT_EQ(readBytes(kept), written);
        }
        SetCurrentProject(nullptr);
    }
}

// A closing tag that closes nothing, where either it or an earlier closing of its name could be left
// out: the open reads every channel, chain, effect and event, and each as it was written.
TEST_F(ProjectFileText, TheTagMendKeepsEverythingItCan)
{
    const struct Case {
        const char *what;
        const char *after; // the closing is put before the first `before` after the first `after`
        const char *before;
        const char *closing;
    } cases[] = {
        {"the project closed before its channels", "<Metronome>", "<MusicChannelArray_C>", "</ProjectFile_Class>"},
        {"the file's root closed after its version", "<FileVersion>", "<Data>", "</AudioProject>"},
        {"the data closed before the channels", "<Metronome>", "<MusicChannelArray_C>", "</Data>"},
        {"a channel closed before its effects", "<VoiceChannel item=\"0\">", "<FX>", "</Channel_Class>"},
        {"a channel's effects closed before its chains", "<VoiceChannel item=\"0\">", "<FxChain item=\"1\">", "</FX_ChainList>"},
        {"a chain closed before its effect", "<VoiceChannel item=\"0\">", "<Fx item=\"0\">", "</FX_Chain_Class>"},
        {"an event record closed after its number", "<EventData item=\"1\">", "<EventType>", "</EventData>"},
        {"an event closed after its file", "<EventData item=\"0\">", "<GainFactor>", "</Event_Wave_Class>"},
        {"an event store closed before its events", "<VoiceChannel item=\"0\">", "<EventData item=\"0\">", "</ChannelData_Class>"},
        {"a title closed again after the volume", "<VoiceChannel item=\"0\">", "<Pan>", "</Title>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = savedProject(QStringLiteral("Mend %1").arg(&c - cases));
        QString text = Util_ReadTextFile(file);
        const qsizetype after = text.indexOf(QLatin1String(c.after));
        const qsizetype at = text.indexOf(QLatin1String(c.before), after);
        ASSERT_GE(after, 0);
        ASSERT_GT(at, after);
        text.insert(at, QLatin1String(c.closing));
        ASSERT_TRUE(Util_WriteTextFile(file, text));

        bed.ui.messageBoxes->shown.clear();
        const auto opened = bed.openedProject(file);
        ASSERT_TRUE(opened);
        EXPECT_EQ(messages().size(), 1); // the damage is told
        EXPECT_EQ(heldBy(*opened), saved);
        EXPECT_EQ(shapeOf(*opened), savedShape);
        SetCurrentProject(nullptr);
    }
}

} // namespace
