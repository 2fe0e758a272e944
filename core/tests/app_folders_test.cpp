// The program's folders at start: the configured ones are made (with their missing parents) and the
// presets' subfolders are found in whatever letter case they already have; leftover temporary projects
// go when nobody holds them, and nothing else in the folder is touched.
#include "FakeUi.h"
#include "QtPrinters.h"
#include "TempFiles.h"

#include "app/AppPaths_Class.h"
#include "app/Module1.h"
#include "util/PortPaths.h"

#include <gtest/gtest.h>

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

TEST_F(FoldersTest, PurgeRemovesOnlyFreeTemporaryProjects)
{
    // "Project 3": a leftover of an earlier run, nobody holds it.
    writeBytes(temp("Project 3/a1- Record 1.wav"), "RIFF");
    writeBytes(temp("Project 3/wavecache.dat"), "cache");
    // "Project 4": open in another running instance.
    writeBytes(temp("Project 4/a1- Record 1.wav"), "RIFF");
    LockHolder otherInstance(temp("Project 4/accheck.dat"));
    ASSERT_TRUE(otherInstance.held());
    // "Project 5" holds a subfolder, so it cannot be removed; "Project 6", listed after it, still goes.
    writeBytes(temp("Project 5/sub/take.wav"), "RIFF");
    writeBytes(temp("Project 6/take.wav"), "RIFF");
    // Not a temporary project by its own name, although the folder above is called "New projects".
    writeBytes(temp("Songs - Audio files/take.wav"), "RIFF");
    // A plain file and a link to a folder elsewhere, both named like a project.
    writeBytes(temp("project notes.txt"), "notes");
    writeBytes(dir.file("elsewhere/precious.wav"), "RIFF");
    ASSERT_TRUE(QFile::link(dir.file("elsewhere"), temp("Project 7")));

    Module1_PurgeTempProjects();

    EXPECT_FALSE(QFileInfo::exists(temp("Project 3")));
    EXPECT_TRUE(QFileInfo::exists(temp("Project 4/a1- Record 1.wav")));
    EXPECT_TRUE(QFileInfo::exists(temp("Project 5/sub/take.wav")));
    EXPECT_FALSE(QFileInfo::exists(temp("Project 6")));
    EXPECT_TRUE(QFileInfo::exists(temp("Songs - Audio files/take.wav")));
    EXPECT_FALSE(QFileInfo::exists(temp("Songs - Audio files/accheck.dat")));
    EXPECT_TRUE(QFileInfo(temp("project notes.txt")).isFile());
    EXPECT_TRUE(QFileInfo::exists(dir.file("elsewhere/precious.wav")));
    EXPECT_TRUE(ui.messageBoxes->shown.empty());
    EXPECT_EQ(QDir::currentPath(), QDir(dir.file("program")).canonicalPath());
}

} // namespace
