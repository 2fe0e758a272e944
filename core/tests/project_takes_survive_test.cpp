// No open, save, start or crash destroys a take. Each scenario runs through the real project object
// and the real start-up purge, and ends with every take's bytes where the scenario expects them: in
// place, kept under a clear name, or in the trash (of the test's own), and never anywhere else.
#include "ProjectTestBed.h"
#include "audio_fixtures.h"

#include "aul.h"

#include "app/LRU_Class.h"
#include "app/Module1.h"
#include "bus/Messages.h"
#include "bus/MsgSenderClass.h"
#include "model/Channel_Class.h"
#include "project/CurrentProject.h"
#include "project/ProjectFile_Class.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

using testing_core::ProjectTestBed;

namespace {

enum class Where {
    InPlace, // the same bytes at the take's own path
    Kept,    // moved with its folder into an "Unsaved recordings" folder beside the temporary projects
    Trash,   // gone from its place, its bytes in the trash
};

struct Take {
    QString path;
    QByteArray bytes;
    Where expected;
};

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class TakesSurvive : public ::testing::Test {
public:
    static void SetUpTestSuite() { ASSERT_TRUE(aul_init(-1, 44100, 0, nullptr)) << aul_get_last_error(); }
    static void TearDownTestSuite() { aul_free(); }
    void SetUp() override { LRU() = LRU_Class(); }
    void TearDown() override
    {
        QDir::setCurrent(originalFolder_); // the purge makes the program folder current
        LRU() = LRU_Class();
    }

    // A take of its own bytes (each take's tone differs), its time of last change set relative to now.
    Take take(const QString &path, Where expected, qint64 secondsFromNow = 0)
    {
        static int n = 0;
        ++n;
        EXPECT_TRUE(testing_fixtures::writeWav(path.toStdString(), testing_fixtures::tone(8000, 1, 0.1, 200.0 + 10 * n)));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        EXPECT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(secondsFromNow), QFileDevice::FileModificationTime));
        return {path, bytesOf(path), expected};
    }

    // The take as the recorder hands it over, on the project's first voice channel.
    static void use(ProjectFile_Class &project, const QString &fileName)
    {
        MsgParametersClass p;
        p.wChannelClassID = project.Chn_GetVoiceChannelObj_by_Index(0)->ClassID();
        p.AddWaveEvent_FilePath = fileName;
        p.AddWaveEvent_TimePos = 0;
        project.MsgSender()->SendMsg(Msg_AnonymousSender, Msg_AddEvent_Wave, p);
    }

    // A new project using one take of its temporary folder, saved as `file` an hour ago and closed.
    Take savedProject(const QString &file, const QString &takeName, Where expected)
    {
        auto project = bed().newProject();
        const Take recorded = take(project->GetAudioPath() + QLatin1Char('/') + takeName, Where::InPlace, -7200);
        use(*project, takeName);
        QDir().mkpath(QFileInfo(file).path());
        EXPECT_TRUE(project->SaveProject(file));
        project.reset();
        SetCurrentProject(nullptr);
        const QString copied = ProjectFile_Class::AudioFolderOf(file) + QLatin1Char('/') + takeName;
        for (const auto &[path, age] : {std::pair{file, -3600}, std::pair{copied, -7200}}) {
            QFile saved(path);
            EXPECT_TRUE(saved.open(QIODevice::ReadWrite));
            EXPECT_TRUE(saved.setFileTime(QDateTime::currentDateTime().addSecs(age), QFileDevice::FileModificationTime));
        }
        return {copied, recorded.bytes, expected};
    }

    // Two saved projects, A and Other/B, where B's audio folder was made a link to A's and B recorded
    // "b.wav" through it: B's take lies in A's folder. A's file path and both takes in place.
    struct Linked {
        QString own, other;
        Take a, b;
    };
    Linked projectsSharingAFolderThroughALink()
    {
        Linked l;
        l.own = bed().path(QStringLiteral("A.audioproj"));
        l.a = savedProject(l.own, QStringLiteral("a.wav"), Where::InPlace);
        l.other = bed().path(QStringLiteral("Other/B.audioproj"));
        const Take b = savedProject(l.other, QStringLiteral("b.wav"), Where::InPlace);
        const QString linked = ProjectFile_Class::AudioFolderOf(l.other);
        const QString moved = bed().path(QStringLiteral("A - Audio files/b.wav"));
        EXPECT_TRUE(QFile::rename(linked + QStringLiteral("/b.wav"), moved));
        EXPECT_TRUE(QDir(linked).removeRecursively());
        EXPECT_TRUE(QFile::link(bed().path(QStringLiteral("A - Audio files")), linked));
        l.b = {moved, b.bytes, Where::InPlace};
        return l;
    }

    // Ends the process's hold on the project the way a crash or a kill does: the lock goes with the
    // process, the folder stays as it was.
    static void crash(std::shared_ptr<ProjectFile_Class> &project)
    {
        project.reset();
        SetCurrentProject(nullptr);
    }

    bool keptUnderAClearName(const QByteArray &bytes) const
    {
        QDirIterator it(bed().newProjects, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (bytesOf(path) == bytes)
                return QFileInfo(path).dir().dirName().startsWith(QLatin1String("Unsaved recordings "));
        }
        return false;
    }

    // A bed of its own for every scenario: its folders, its messages, its trash.
    ProjectTestBed &bed() { return *bed_; }
    const ProjectTestBed &bed() const { return *bed_; }
    std::unique_ptr<ProjectTestBed> bed_;

private:
    QString originalFolder_ = QDir::currentPath();
};

TEST_F(TakesSurvive, NoScenarioDestroysATake)
{
    struct Scenario {
        const char *what;
        std::function<std::vector<Take>(TakesSurvive &)> run;
        const char *told; // in the one message it ends with; nullptr: no message
    };
    const Scenario scenarios[] = {
        {"a crash in a new project, then the next start",
         [](TakesSurvive &t) {
             auto project = t.bed().newProject();
             const Take recorded = t.take(project->GetAudioPath() + QStringLiteral("/a0- Record 1.wav"), Where::Kept);
             use(*project, QStringLiteral("a0- Record 1.wav"));
             crash(project);
             const QStringList kept = Module1_PurgeTempProjects();
             EXPECT_EQ(kept.size(), 1);
             return std::vector<Take>{recorded};
         },
         nullptr},
        // Save as leaves the temporary folder behind with copies of the takes; the recent list that
        // would name the saved project is only written when the program ends normally.
        {"a new project saved under a name, then a crash and the next start",
         [](TakesSurvive &t) {
             auto project = t.bed().newProject();
             const Take recorded = t.take(project->GetAudioPath() + QStringLiteral("/a0- Record 1.wav"), Where::Trash);
             use(*project, QStringLiteral("a0- Record 1.wav"));
             const QString file = t.bed().path(QStringLiteral("Song.audioproj"));
             EXPECT_TRUE(project->SaveProject(file));
             crash(project);
             EXPECT_TRUE(Module1_PurgeTempProjects().isEmpty());
             const Take saved{ProjectFile_Class::AudioFolderOf(file) + QStringLiteral("/a0- Record 1.wav"), recorded.bytes, Where::InPlace};
             return std::vector<Take>{recorded, saved};
         },
         nullptr},
        {"a crash after the last save, then an open",
         [](TakesSurvive &t) {
             const QString file = t.bed().path(QStringLiteral("Song.audioproj"));
             const Take saved = t.savedProject(file, QStringLiteral("a0- Record 1.wav"), Where::InPlace);
             auto project = t.bed().openedProject(file);
             const Take since = t.take(project->GetAudioPath() + QStringLiteral("/a0- Record 2.wav"), Where::InPlace);
             use(*project, QStringLiteral("a0- Record 2.wav"));
             crash(project);
             EXPECT_TRUE(t.bed().openedProject(file));
             return std::vector<Take>{saved, since};
         },
         "a0- Record 2.wav"},
        {"an unused take from before the last save",
         [](TakesSurvive &t) {
             const QString file = t.bed().path(QStringLiteral("Song.audioproj"));
             const Take saved = t.savedProject(file, QStringLiteral("a0- Record 1.wav"), Where::InPlace);
             const Take old = t.take(ProjectFile_Class::AudioFolderOf(file) + QStringLiteral("/old.wav"), Where::Trash, -5000);
             EXPECT_TRUE(t.bed().openedProject(file));
             return std::vector<Take>{saved, old};
         },
         nullptr},
        // "Other/B - Audio files" is a link to A's folder, and B recorded through it.
        {"a folder shared through a link, opened where the link is",
         [](TakesSurvive &t) {
             const Linked l = t.projectsSharingAFolderThroughALink();
             EXPECT_TRUE(t.bed().openedProject(l.other));
             return std::vector<Take>{l.a, l.b};
         },
         nullptr},
        {"a folder shared through a link, opened where the folder is",
         [](TakesSurvive &t) {
             Linked l = t.projectsSharingAFolderThroughALink();
             EXPECT_TRUE(t.bed().openedProject(l.own));
             // A cannot know of the link: B's take is one A does not use, and goes where it can come back from.
             l.b.expected = Where::Trash;
             return std::vector<Take>{l.a, l.b};
         },
         nullptr},
        // Add audio file refers to a file where it lies: song U uses a take of song T's folder by its
        // path. U names "old.wav" of its own too, which says nothing of T's "old.wav".
        {"a take of this folder that a recent project uses by its path, through an open, a save and an open",
         [](TakesSurvive &t) {
             const QString file = t.bed().path(QStringLiteral("T.audioproj"));
             const Take saved = t.savedProject(file, QStringLiteral("a0- Record 1.wav"), Where::InPlace);
             const QString folder = ProjectFile_Class::AudioFolderOf(file);
             const Take shared = t.take(folder + QStringLiteral("/a0- Record 2.wav"), Where::InPlace, -5000);
             const Take old = t.take(folder + QStringLiteral("/old.wav"), Where::Trash, -5000);
             const QString other = t.bed().path(QStringLiteral("Other/U.audioproj"));
             t.savedProject(other, QStringLiteral("old.wav"), Where::InPlace);
             {
                 auto u = t.bed().openedProject(other);
                 use(*u, shared.path);
                 EXPECT_TRUE(u->SaveProject(QString()));
             }
             SetCurrentProject(nullptr);
             LRU().AddFile(other);
             LRU().AddFile(file); // as the main window adds what it opens
             auto project = t.bed().openedProject(file);
             EXPECT_TRUE(project && project->SaveProject(QString()));
             project.reset();
             SetCurrentProject(nullptr);
             EXPECT_TRUE(t.bed().openedProject(file));
             SetCurrentProject(nullptr);
             EXPECT_TRUE(t.bed().openedProject(other));
             EXPECT_TRUE(t.bed().ui.dialogs->fileNotFounds.empty());
             return std::vector<Take>{saved, shared, old};
         },
         nullptr},
        {"a folder shared through a link, opened where the folder is, the other on the recent list",
         [](TakesSurvive &t) {
             const Linked l = t.projectsSharingAFolderThroughALink();
             LRU().AddFile(l.other);
             EXPECT_TRUE(t.bed().openedProject(l.own));
             return std::vector<Take>{l.a, l.b};
         },
         nullptr},
        // The open after the crash tells what becomes of the take; the user saves without it, and the
        // next open does as it said, without a word.
        {"a crash after the last save, an open, a save without the take and an open",
         [](TakesSurvive &t) {
             const QString file = t.bed().path(QStringLiteral("Song.audioproj"));
             const Take saved = t.savedProject(file, QStringLiteral("a0- Record 1.wav"), Where::InPlace);
             auto project = t.bed().openedProject(file);
             const Take since = t.take(project->GetAudioPath() + QStringLiteral("/a0- Record 2.wav"), Where::Trash, -60);
             use(*project, QStringLiteral("a0- Record 2.wav"));
             crash(project);
             project = t.bed().openedProject(file);
             EXPECT_TRUE(QFileInfo::exists(since.path));
             const QStringList told = t.bed().messages();
             EXPECT_TRUE(told.size() == 1 && told.front().contains(QLatin1String("a0- Record 2.wav"))) << told.join(u'|').toStdString();
             EXPECT_TRUE(project && project->SaveProject(QString()));
             project.reset();
             SetCurrentProject(nullptr);
             EXPECT_TRUE(t.bed().openedProject(file));
             return std::vector<Take>{saved, since};
         },
         "If the project is saved without them, the next open moves them to the desktop's trash."},
        {"a take that is a link to a file elsewhere",
         [](TakesSurvive &t) {
             const QString file = t.bed().path(QStringLiteral("Song.audioproj"));
             const Take saved = t.savedProject(file, QStringLiteral("a0- Record 1.wav"), Where::InPlace);
             QDir().mkpath(t.bed().path(QStringLiteral("elsewhere")));
             const Take target = t.take(t.bed().path(QStringLiteral("elsewhere/source.wav")), Where::InPlace, -5000);
             const QString link = ProjectFile_Class::AudioFolderOf(file) + QStringLiteral("/linked.wav");
             EXPECT_TRUE(QFile::link(target.path, link));
             EXPECT_TRUE(t.bed().openedProject(file));
             EXPECT_TRUE(QFileInfo(link).isSymLink());
             return std::vector<Take>{saved, target};
         },
         nullptr},
    };

    for (const Scenario &scenario : scenarios) {
        SCOPED_TRACE(scenario.what);
        bed_ = std::make_unique<ProjectTestBed>();
        const std::vector<Take> takes = scenario.run(*this);
        SetCurrentProject(nullptr);
        for (const Take &t : takes) {
            SCOPED_TRACE(t.path.toStdString());
            switch (t.expected) {
            case Where::InPlace:
                EXPECT_EQ(bytesOf(t.path), t.bytes);
                break;
            case Where::Kept:
                EXPECT_TRUE(keptUnderAClearName(t.bytes));
                break;
            case Where::Trash:
                EXPECT_FALSE(QFileInfo::exists(t.path));
                EXPECT_TRUE(bed().ui.trash.holds(t.bytes));
                break;
            }
        }
        const auto &shown = bed().ui.messageBoxes->shown;
        if (scenario.told) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_TRUE(shown.front().text.contains(QLatin1String(scenario.told))) << shown.front().text.toStdString();
        } else {
            EXPECT_TRUE(shown.empty()) << (shown.empty() ? std::string() : shown.front().text.toStdString());
        }
        bed_.reset();
    }
}

// The Save dialog of a new project opens in the folder above its temporary one, so a project is easily
// saved among the temporary projects. Whatever its name, its audio folder is its own across starts, and
// the start has nothing to tell; only the temporary folder it was saved from goes (its takes copied).
TEST_F(TakesSurvive, AProjectSavedAmongTheNewProjectsKeepsItsTakesAcrossStarts)
{
    for (const char *name : {"Band project", "My Project", "project"}) {
        for (const bool recent : {false, true}) {
            SCOPED_TRACE(std::string(name) + (recent ? ", on the recent list" : ", not on the recent list"));
            bed_ = std::make_unique<ProjectTestBed>();
            LRU() = LRU_Class();
            const QString file = bed().newProjects + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".audioproj");
            const Take saved = savedProject(file, QStringLiteral("a0- Record 1.wav"), Where::InPlace);
            if (recent)
                LRU().AddFile(file);

            for (int start = 1; start <= 2; ++start)
                EXPECT_TRUE(Module1_PurgeTempProjects().isEmpty()) << "start " << start;

            EXPECT_EQ(bytesOf(saved.path), saved.bytes);
            EXPECT_FALSE(QFileInfo::exists(bed().newProjects + QStringLiteral("/Project 1")));
            EXPECT_TRUE(bed().ui.trash.holds(saved.bytes)); // the temporary folder's copy
            EXPECT_EQ(bed().messages(), QStringList());
            auto reopened = bed().openedProject(file);
            ASSERT_TRUE(reopened);
            EXPECT_EQ(reopened->GetAudioPath(), ProjectFile_Class::AudioFolderOf(file));
            EXPECT_EQ(bytesOf(saved.path), saved.bytes);
            reopened.reset();
            bed_.reset();
        }
    }
}

} // namespace
