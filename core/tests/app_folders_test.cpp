// The program's folders at start: the configured ones are made (with their missing parents) and the
// presets' subfolders are found in whatever letter case they already have; leftover temporary projects
// go when nobody holds them (their recordings kept), and nothing else in the folder is touched.
#include "FakeUi.h"
#include "QtPrinters.h"
#include "TempFiles.h"

#include "app/AppPaths_Class.h"
#include "app/LRU_Class.h"
#include "app/Module1.h"
#include "util/PortPaths.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testing_core::TempDir;
using testing_core::writeBytes;

// A second process holding a project's lock file, as another running instance with that project open
// does. Only system calls run in the child.
class LockHolder {
public:
    explicit LockHolder(const QString &lockFile)
    {
        const QByteArray path = lockFile.toUtf8();
        int ready[2], release[2];
        if (pipe(ready) != 0 || pipe(release) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            close(release[1]);
            const int fd = open(path.constData(), O_WRONLY | O_CREAT, 0644);
            const char ok = (fd >= 0 && flock(fd, LOCK_EX) == 0) ? 1 : 0;
            if (write(ready[1], &ok, 1) != 1)
                _exit(2);
            char byte;
            while (read(release[0], &byte, 1) > 0) {
            }
            _exit(0);
        }
        close(ready[1]);
        close(release[0]);
        release_ = release[1];
        char ok = 0;
        held_ = read(ready[0], &ok, 1) == 1 && ok == 1;
        close(ready[0]);
    }
    ~LockHolder()
    {
        if (release_ >= 0)
            close(release_);
        if (pid_ > 0) {
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }
    bool held() const { return held_; }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool held_ = false;
};

class FoldersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        originalFolder_ = QDir::currentPath();
        corvanta::setProgramFolder(dir.file("program"));
        QDir().mkpath(dir.file("program"));
        // Below folders that do not exist yet, as ~/.local/share on a fresh account.
        writeBytes(dir.file("paths.cfg"), ("config=" + dir.file("xdg/config/Corvanta") + "\r\nnewprojects=" + dir.file("xdg/data/Corvanta/New projects")
                                           + "\r\npresets=" + dir.file("xdg/data/Corvanta/Presets") + "\r\n")
                                              .toUtf8());
        AppPaths() = AppPaths_Class();
        ASSERT_TRUE(AppPaths().LoadPaths(dir.file("paths.cfg"), true));
    }
    void TearDown() override
    {
        QDir::setCurrent(originalFolder_);
        corvanta::setProgramFolder(QString());
        AppPaths() = AppPaths_Class();
        LRU() = LRU_Class();
    }

    QString temp(const QString &name) const { return dir.file("xdg/data/Corvanta/New projects/" + name); }

    TempDir dir;
    testing_core::FakeUi ui;

private:
    QString originalFolder_;
};

TEST_F(FoldersTest, ConfiguredFoldersAreMadeAndExistingSubfoldersKeptInTheirCase)
{
    QDir().mkpath(dir.file("xdg/data/Corvanta/Presets/fx"));
    Module1_CreateFolders();
    for (const char *folder : {"xdg/config/Corvanta", "xdg/data/Corvanta/New projects", "xdg/data/Corvanta/Presets/fx",
                               "xdg/data/Corvanta/Presets/FxPacks-Voice", "xdg/data/Corvanta/Presets/FxPacks-Music"})
        EXPECT_TRUE(QFileInfo(dir.file(QLatin1String(folder))).isDir()) << folder;
    EXPECT_EQ(QDir(dir.file("xdg/data/Corvanta/Presets")).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              (QStringList{"fx", "FxPacks-Music", "FxPacks-Voice"}));
    EXPECT_TRUE(ui.messageBoxes->shown.empty());
}

// Only free temporary projects are touched, and none of their recordings is destroyed: a folder with
// nothing but its lock and cache goes, one whose recordings a recent project holds as they are (Save as
// left it behind) goes to the trash, and any other is kept under a dated name the purge does not take
// for a project's. A temporary project is a "Project N" folder as the program makes it, with its lock
// file; whatever else the user keeps there is left alone.
TEST_F(FoldersTest, PurgeKeepsEveryRecordingOfAFreeTemporaryProject)
{
    const QDateTime recorded(QDate(2026, 12, 18), QTime(10, 42, 30));
    const auto writeTake = [&](const QString &path, const QByteArray &bytes, int minutesLater = 0) {
        writeBytes(path, bytes);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(recorded.addSecs(60 * minutesLater), QFileDevice::FileModificationTime));
    };
    // A saved project on the recent list, whose new project was "Project 8" before Save as.
    writeBytes(dir.file("songs/Song.audioproj"), "<AudioProject/>");
    writeTake(dir.file("songs/Song - Audio files/a1- Record 1.wav"), "RIFF saved take");
    LRU() = LRU_Class();
    LRU().AddFile(dir.file("songs/Song.audioproj"));

    // Each temporary project holds the lock file it was made with; nobody holds it unless told.
    const auto newProject = [&](const char *name) { writeBytes(temp(QLatin1String(name) + "/accheck.dat"), ""); };
    for (const char *name : {"Project 3", "Project 5", "Project 6", "Project 8", "Project 9", "PROJECT 11", "Project 13"})
        newProject(name);
    // "Project 3": a crash in a new project left a take; nobody holds the lock.
    writeTake(temp("Project 3/a1- Record 1.wav"), "RIFF take 3");
    writeBytes(temp("Project 3/wavecache.dat"), "cache");
    // "PROJECT 11": the same, in the letter case a folder copied from Windows may have.
    writeTake(temp("PROJECT 11/take.wav"), "RIFF take 11", 30);
    // "Project 4": open in another running instance.
    writeBytes(temp("Project 4/a1- Record 1.wav"), "RIFF");
    LockHolder otherInstance(temp("Project 4/accheck.dat"));
    ASSERT_TRUE(otherInstance.held());
    // "Project 5" holds only a subfolder; "Project 6" a take of the same minute as Project 3's.
    writeTake(temp("Project 5/sub/take.wav"), "RIFF take 5", 7);
    writeTake(temp("Project 6/take.wav"), "RIFF take 6");
    // "Project 7": nothing but what every project folder holds.
    writeBytes(temp("Project 7/accheck.dat"), "");
    writeBytes(temp("Project 7/wavecache.dat"), "cache");
    // "Project 8": saved as Song, its take copied there; "Project 9": like it, but one take differs.
    writeTake(temp("Project 8/a1- Record 1.wav"), "RIFF saved take");
    writeTake(temp("Project 9/a1- Record 1.wav"), "RIFF saved take");
    writeTake(temp("Project 9/a1- Record 2.wav"), "RIFF newer take", 20);
    // Not a temporary project by its own name, although the folder above is called "New projects".
    writeBytes(temp("Songs - Audio files/take.wav"), "RIFF");
    // The user's own folders: one named freely, one named like a new project but never one (no lock
    // file), and a new project's folder the user saved a project into.
    writeBytes(temp("My project ideas/idea.wav"), "RIFF idea");
    writeBytes(temp("Project 12/mine.wav"), "RIFF mine");
    writeBytes(temp("Project 13/Song.AudioProj"), "<AudioProject/>");
    writeBytes(temp("Project 13/Song - Audio files/take.wav"), "RIFF take 13");
    // A name that another instance has just claimed for its new project, whose locked folder is about
    // to be renamed over it.
    ASSERT_TRUE(QDir().mkpath(temp("Project 14")));
    // A plain file and a link to a folder elsewhere, both named like a project.
    writeBytes(temp("project notes.txt"), "notes");
    writeBytes(dir.file("elsewhere/precious.wav"), "RIFF");
    ASSERT_TRUE(QFile::link(dir.file("elsewhere"), temp("Project 10")));

    const QStringList kept = Module1_PurgeTempProjects();

    const QString day = QStringLiteral("Unsaved recordings 2026-12-18 ");
    const struct {
        QString file;
        QByteArray bytes;
    } survivors[] = {
        {temp(day + "10.42/a1- Record 1.wav"), "RIFF take 3"},
        {temp(day + "10.49/sub/take.wav"), "RIFF take 5"},
        {temp(day + "10.42 (2)/take.wav"), "RIFF take 6"},
        {temp(day + "11.02/a1- Record 2.wav"), "RIFF newer take"},
        {temp(day + "11.12/take.wav"), "RIFF take 11"},
        {temp("My project ideas/idea.wav"), "RIFF idea"},
        {temp("Project 12/mine.wav"), "RIFF mine"},
        {temp("Project 13/Song.AudioProj"), "<AudioProject/>"},
        {temp("Project 13/Song - Audio files/take.wav"), "RIFF take 13"},
        {temp("Project 4/a1- Record 1.wav"), "RIFF"},
        {temp("Songs - Audio files/take.wav"), "RIFF"},
        {temp("project notes.txt"), "notes"},
        {dir.file("elsewhere/precious.wav"), "RIFF"},
        {dir.file("songs/Song - Audio files/a1- Record 1.wav"), "RIFF saved take"},
    };
    for (const auto &survivor : survivors)
        EXPECT_EQ(testing_core::readBytes(survivor.file), survivor.bytes) << survivor.file.toStdString();
    EXPECT_EQ(kept, (QStringList{temp(day + "11.12"), temp(day + "10.42"), temp(day + "10.49"), temp(day + "10.42 (2)"), temp(day + "11.02")}));
    for (const char *gone : {"Project 3", "Project 5", "Project 6", "Project 7", "Project 8", "Project 9", "PROJECT 11"})
        EXPECT_FALSE(QFileInfo::exists(temp(QLatin1String(gone)))) << gone;
    EXPECT_FALSE(QFileInfo::exists(temp(day + "10.42/accheck.dat")));
    EXPECT_EQ(ui.trash.names(), QStringList{QStringLiteral("Project 8")});
    EXPECT_TRUE(ui.trash.holds("RIFF saved take"));
    for (const char *untouched : {"Songs - Audio files", "My project ideas", "Project 12"})
        EXPECT_FALSE(QFileInfo::exists(temp(QLatin1String(untouched) + "/accheck.dat"))) << untouched;
    EXPECT_TRUE(QFileInfo::exists(temp("Project 10")));
    EXPECT_TRUE(QFileInfo(temp("Project 14")).isDir());
    EXPECT_TRUE(ui.messageBoxes->shown.empty());
    EXPECT_EQ(QDir::currentPath(), QDir(dir.file("program")).canonicalPath());

    // Nothing is looked at twice: the kept folders are no temporary projects.
    EXPECT_TRUE(Module1_PurgeTempProjects().isEmpty());
    EXPECT_EQ(testing_core::readBytes(temp(day + "10.42/a1- Record 1.wav")), "RIFF take 3");
}

// A folder the purge would give to the trash stays where it is when the trash cannot take it, and the
// start goes on at once, with no trash made in the program folder instead.
TEST_F(FoldersTest, PurgeLeavesAFolderTheTrashCannotTakeAndNothingInTheProgramFolder)
{
    using Unusable = testing_fixtures::ScopedTrash::Unusable;
    writeBytes(dir.file("songs/Song.audioproj"), "<AudioProject/>");
    writeBytes(dir.file("songs/Song - Audio files/a1- Record 1.wav"), "RIFF saved take");
    LRU() = LRU_Class();
    LRU().AddFile(dir.file("songs/Song.audioproj"));
    for (const Unusable how : {Unusable::NoDataFolder, Unusable::InfoIsAPlainFile, Unusable::InfoIsADanglingLink}) {
        SCOPED_TRACE(static_cast<int>(how));
        testing_fixtures::ScopedTrash trash;
        trash.makeUnusable(how);
        // Saved as Song, so its take has a copy there and the folder would go to the trash.
        writeBytes(temp("Project 8/a1- Record 1.wav"), "RIFF saved take");
        ASSERT_TRUE(QDir::setCurrent(dir.file("program")));

        EXPECT_TRUE(Module1_PurgeTempProjects().isEmpty());

        EXPECT_EQ(testing_core::readBytes(temp("Project 8/a1- Record 1.wav")), "RIFF saved take");
        EXPECT_TRUE(QDir(dir.file("program")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
        EXPECT_TRUE(trash.names().isEmpty());
    }
}

} // namespace
