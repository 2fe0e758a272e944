// Open and save dialogs: filters, extensions, the overwrite question on the final name, names and
// folders this system cannot save to, the existence check of the open dialog, the record layer's
// flags and parsing, centring, and Qt's real dialog driven offscreen.
#include "WidgetTestApp.h"
#include "FakeCommonDialogPlatform.h"

#include "filedialogs/QtCommonDialogPlatform.h"
#include "filedialogs/UTIL_CommonDialogApi.h"
#include "dialogs/QtFileDialogs.h"
#include "dialogs/UTIL_OpenSaveDialog_Class.h"

#include "FakeUi.h"
#include "FileAccessAsNobody.h"
#include "QtPrinters.h"
#include "TempFiles.h"
#include "ScopedEnvironment.h"
#include "app/AppPaths_Class.h"
#include "app/LRU_Class.h"
#include "util/PortPaths.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <iterator>

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

using testing_core::touch;

namespace {

class FileDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        widgetTestApp();
        setCommonDialogPlatform(platform);
        QDir::setCurrent(QDir::tempPath());
    }
    void TearDown() override { setCommonDialogPlatform(nullptr); }

    static UTIL_OpenSaveDialog_Class projectTypes()
    {
        UTIL_OpenSaveDialog_Class dialog;
        dialog.AddFileType(QStringLiteral("Audio Project"), QStringLiteral("*.audioproj"));
        dialog.AddFileType(QStringLiteral("All files"), QStringLiteral("*.*"));
        return dialog;
    }

    void expectProgramFolderCurrent() const
    {
        EXPECT_EQ(QDir(QDir::currentPath()).canonicalPath(), QDir(corvanta::programFolder()).canonicalPath());
    }

    testing_core::FakeUi ui;
    testing_core::TempDir dir;
    std::shared_ptr<FakeCommonDialogPlatform> platform = std::make_shared<FakeCommonDialogPlatform>();
};

TEST_F(FileDialogsTest, FilterTextListsEachTypeWithItsPatternAndQtSeesSpaceSeparatedPatterns)
{
    const QString nul(QChar(0));
    EXPECT_EQ(projectTypes().BuildFilter(),
              "Audio Project (*.audioproj)" + nul + "*.audioproj" + nul + "All files (*.*)" + nul + "*.*" + nul);
    EXPECT_EQ(UTIL_OpenSaveDialog_Class().BuildFilter(), QString());

    UTIL_OpenSaveDialog_Class audio;
    audio.AddFileType(QStringLiteral("Audio files"), QStringLiteral("*.wav;*.mp3;*.wma"));
    audio.AddFileType(QStringLiteral("All files"), QStringLiteral("*.*"));
    EXPECT_EQ(QtCommonDialogPlatform::nameFiltersOf(audio.BuildFilter()),
              QStringList({"Audio files (*.wav *.mp3 *.wma)", "All files (*.*)"}));
}

TEST_F(FileDialogsTest, SaveAppendsTheChosenTypesExtensionUnlessPresentOrAllFiles)
{
    struct Case {
        const char *typed;
        int32_t filterIndex;
        const char *expected;
    };
    const Case cases[] = {
        {"song", 1, "song.audioproj"},
        {"Song.AUDIOPROJ", 1, "Song.AUDIOPROJ"},
        {"song", 2, "song"},
        {"song", 9, "song.wav"},   // an index past the last type is limited to it
        {"song.v2", 1, "song.v2.audioproj"},
        {"take", 3, "take.wav"},   // a type given as *.WAV appends .wav
        {"song", 0, "song"},
    };
    for (const Case &c : cases) {
        UTIL_OpenSaveDialog_Class dialog = projectTypes();
        dialog.AddFileType(QStringLiteral("Wave"), QStringLiteral("*.WAV"));
        platform->script = {{dir.file(c.typed), c.filterIndex}};
        EXPECT_EQ(dialog.SaveFile_Dialog(QStringLiteral("Save project"), nullptr), dir.file(c.expected)) << c.typed;
    }
    EXPECT_TRUE(ui.messageBoxes->shown.empty());
    expectProgramFolderCurrent();
}

// The platform would ask about "song" and then the extension made it "song.audioproj", replacing that
// file unasked. The question is asked on the final name, and No keeps the dialog open.
TEST_F(FileDialogsTest, OverwriteQuestionConcernsTheNameWithItsExtension)
{
    const QString existing = touch(dir.file("song.audioproj"));
    platform->script = {{dir.file("song"), 1}, {dir.file("song"), 1}};
    ui.messageBoxes->answers = {corvanta::MsgAnswer::No, corvanta::MsgAnswer::Yes};

    EXPECT_EQ(projectTypes().SaveFile_Dialog(QStringLiteral("Save project"), nullptr), existing);

    ASSERT_EQ(ui.messageBoxes->shown.size(), 2u);
    EXPECT_EQ(ui.messageBoxes->shown[0].text, existing + " already exists.\r\nDo you want to replace it?");
    EXPECT_EQ(ui.messageBoxes->shown[0].buttons, corvanta::MsgButtons::YesNo);
    EXPECT_EQ(ui.messageBoxes->shown[0].defaultButton, 2);
    EXPECT_EQ(platform->refused, QStringList{dir.file("song")});
    ASSERT_EQ(platform->seen.size(), 1u);
    EXPECT_EQ(platform->seen[0].Flags & OFN::OverwritePrompt, 0u) << "the typed name must not be asked about";
    EXPECT_EQ(platform->centrings[0], CentreOnOwner);

    // A new name is not asked about.
    ui.messageBoxes->shown.clear();
    platform->script = {{dir.file("new"), 1}};
    EXPECT_EQ(projectTypes().SaveFile_Dialog(QStringLiteral("Save project"), nullptr), dir.file("new.audioproj"));
    EXPECT_TRUE(ui.messageBoxes->shown.empty());
}

TEST_F(FileDialogsTest, SaveRefusesNamesAndFoldersItCannotWriteAndKeepsTheDialogOpen)
{
    struct Case {
        QString typed;
        QString messageStart;
    };
    const Case cases[] = {
        {dir.file("a:b"), "A file name cannot contain"},
        {dir.file("a\\b"), "A file name cannot contain"},
        {dir.file("what?"), "A file name cannot contain"},
        {dir.file(QString(250, QLatin1Char('n'))), "The file name is too long"}, // 260 bytes with .audioproj
        {dir.file(QString(125, QChar(0x00E9))), "The file name is too long"},     // 135 characters, 260 bytes
        {dir.file("gone/song"), "The folder does not exist"},
    };
    for (const Case &c : cases) {
        ui.messageBoxes->shown.clear();
        platform->script = {{c.typed, 1}};
        EXPECT_EQ(projectTypes().SaveFile_Dialog(QStringLiteral("Save project"), nullptr), QString()) << c.typed.toStdString();
        ASSERT_EQ(ui.messageBoxes->shown.size(), 1u) << c.typed.toStdString();
        EXPECT_TRUE(ui.messageBoxes->shown[0].text.startsWith(c.messageStart)) << ui.messageBoxes->shown[0].text.toStdString();
        EXPECT_EQ(ui.messageBoxes->shown[0].icon, corvanta::MsgIcon::Exclamation);
        expectProgramFolderCurrent();
    }

    // A folder of the final name is not replaced; a name of exactly 255 bytes is fine.
    QDir(dir.file("")).mkdir(QStringLiteral("folder.audioproj"));
    ui.messageBoxes->shown.clear();
    const QString longest = dir.file(QString(245, QLatin1Char('n')));
    platform->script = {{dir.file("folder"), 1}, {longest, 1}};
    EXPECT_EQ(projectTypes().SaveFile_Dialog(QStringLiteral("Save project"), nullptr), longest + ".audioproj");
    ASSERT_EQ(ui.messageBoxes->shown.size(), 1u);
    EXPECT_TRUE(ui.messageBoxes->shown[0].text.contains("is a folder"));
}

// What a save dialog gave and the message texts it showed on the way.
struct SaveOutcome {
    QString chosen;
    QStringList messages;
};

// Runs `save` where file permissions hold as they do for a user. Root writes to any folder and file,
// so as root it runs in a forked child that has become the user "nobody", the owner of `paths` from
// then on, and the outcome comes back through a pipe; otherwise it runs in place.
SaveOutcome asUnprivilegedUser(const QStringList &paths, const std::function<SaveOutcome()> &save)
{
    if (geteuid() != 0)
        return save();
    const passwd *nobody = getpwnam("nobody");
    const uid_t uid = nobody ? nobody->pw_uid : 65534;
    const gid_t gid = nobody ? nobody->pw_gid : 65534;
    for (const QString &path : paths)
        EXPECT_EQ(::chown(QFile::encodeName(path).constData(), uid, gid), 0) << path.toStdString();
    int channel[2];
    if (::pipe(channel) != 0) {
        ADD_FAILURE() << "no pipe";
        return {};
    }
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
            ::_exit(2);
        const SaveOutcome outcome = save();
        QByteArray out = outcome.chosen.toUtf8();
        for (const QString &message : outcome.messages)
            out += '\0' + message.toUtf8();
        for (qsizetype sent = 0; sent < out.size();) {
            const ssize_t n = ::write(channel[1], out.constData() + sent, size_t(out.size() - sent));
            if (n <= 0)
                ::_exit(3);
            sent += n;
        }
        ::_exit(0); // no destructors: the parent owns the folder and the test's state
    }
    ::close(channel[1]);
    QByteArray in;
    char buffer[4096];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        in.append(buffer, n);
    }
    ::close(channel[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the unprivileged run failed, status " << status;
    const QList<QByteArray> parts = in.split('\0');
    SaveOutcome outcome{QString::fromUtf8(parts.value(0)), {}};
    for (qsizetype i = 1; i < parts.size(); ++i)
        outcome.messages << QString::fromUtf8(parts[i]);
    return outcome;
}

TEST_F(FileDialogsTest, SaveRefusesAReadOnlyFolderAndAReadOnlyFile)
{
    if (geteuid() == 0) {
        const testing_core::FileAccessAsNobody nobody;
        if (!nobody.works())
            GTEST_SKIP() << nobody.whyNot().toStdString();
    }
    const QString locked = dir.file("locked");
    QDir().mkpath(locked);
    const QString readOnly = touch(dir.file("kept.audioproj"));
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner);
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    platform->script = {{locked + "/song", 1}, {dir.file("kept"), 1}};
    const SaveOutcome outcome = asUnprivilegedUser({dir.file(QString()), locked, readOnly}, [this] {
        SaveOutcome seen{projectTypes().SaveFile_Dialog(QStringLiteral("Save project"), nullptr), {}};
        for (const corvanta::MessageBoxRequest &shown : ui.messageBoxes->shown)
            seen.messages << shown.text;
        return seen;
    });
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(outcome.chosen, QString());
    ASSERT_EQ(outcome.messages.size(), 2);
    EXPECT_TRUE(outcome.messages[0].startsWith("You cannot save in this folder"));
    EXPECT_TRUE(outcome.messages[1].contains("is read-only"));
}

// A project is opened, saved or exported where the user sees it again: a saved project's own folder;
// for an open, the folder a project was last opened from or saved to; else the documents folder,
// made for a save when missing; else home. Never the program folder (whose example a read-only install
// opens), never the hidden folder of the new projects, and for a save never a folder that cannot be
// written.
TEST_F(FileDialogsTest, ProjectDialogsStartWhereTheUserSeesProjects)
{
    const QString program = dir.file("program");
    QDir().mkpath(program + "/examples");
    const QString example = touch(program + "/examples/Welcome.audioproj");
    const QString mine = touch(dir.file("songs/mine.audioproj"));
    const QString documents = dir.file("Documents");
    QDir().mkpath(documents);
    const QString toBeMade = dir.file("fresh/Documents");
    const QString notMadeForAnOpen = dir.file("unmade/Documents");
    const QString locked = dir.file("locked");
    const QString lockedSong = touch(locked + "/old.audioproj");
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther | QFileDevice::ExeOther);
    const struct {
        const char *name;
        QString project;
        QStringList recent;
        QString documents;
        bool forSave;
        QString expected;
    } cases[] = {
        {"a project of the user's", mine, {}, documents, false, dir.file("songs")},
        {"saving it", mine, {}, documents, true, dir.file("songs")},
        {"a new project's save", QString(), {mine}, documents, true, documents},
        {"an open from a new project", QString(), {mine}, documents, false, dir.file("songs")},
        {"an open: the last folder that is left", QString(), {dir.file("gone/old.audioproj"), mine}, documents, false, dir.file("songs")},
        {"an open with nothing recent", QString(), {}, documents, false, documents},
        {"saving the example", example, {}, documents, true, documents},
        {"opening beside the example", example, {example}, documents, false, documents},
        {"opening beside a read-only project", lockedSong, {}, documents, false, locked},
        {"saving a read-only project", lockedSong, {}, documents, true, documents},
        {"a save makes the documents folder", QString(), {}, toBeMade, true, toBeMade},
        {"an open does not", QString(), {}, notMadeForAnOpen, false, QDir::homePath()},
        {"no documents folder", QString(), {}, QString(), true, QDir::homePath()},
    };
    const SaveOutcome outcome = asUnprivilegedUser({dir.file(QString()), dir.file("songs"), documents, locked, lockedSong}, [&] {
        SaveOutcome seen;
        for (const auto &c : cases)
            seen.messages << QtFileDialogs::ProjectsFolder(c.project, c.recent, c.documents, program, c.forSave);
        return seen;
    });
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_EQ(outcome.messages.size(), static_cast<qsizetype>(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(outcome.messages[static_cast<qsizetype>(i)], cases[i].expected) << cases[i].name;
    EXPECT_TRUE(QFileInfo(toBeMade).isDir());
    EXPECT_FALSE(QFileInfo::exists(notMadeForAnOpen));
}

// The program's seam hands the folder to the dialog. A new project's project and save dialogs start in
// the documents folder, never in the hidden folder that holds the new projects; once a project was
// saved, an open starts where it was saved, also in the next run (the recent list is kept). Other
// files' dialogs start where the last file was chosen; the dialog itself never starts in the current
// folder (the program folder) unless it is asked to.
TEST_F(FileDialogsTest, TheDialogsAreToldWhereToStart)
{
    const QString data = dir.file("data");
    QDir().mkpath(data + "/New projects");
    testing_fixtures::ScopedEnvironment home("HOME", dir.file("home").toStdString().c_str());
    testing_fixtures::ScopedEnvironment userDirs("XDG_CONFIG_HOME", dir.file("home/.config").toStdString().c_str());
    const QString documents = dir.file("home/Documents");
    testing_core::writeBytes(dir.file("paths.cfg"), QStringLiteral("newprojects=%1/New projects\n").arg(data).toUtf8());
    AppPaths() = AppPaths_Class();
    ASSERT_TRUE(AppPaths().LoadPaths(dir.file("paths.cfg"), false));
    LRU() = LRU_Class();
    QtFileDialogs seam;
    const QList<corvanta::FileType> projects{{QStringLiteral("Audio Project"), QStringLiteral("*.audioproj")}};
    const QList<corvanta::FileType> audio{{QStringLiteral("Audio files"), QStringLiteral("*.wav;*.mp3;*.wma")}};
    seam.saveFile(QStringLiteral("Save project"), projects, QString());
    seam.saveFile(QStringLiteral("Export to"), {{QStringLiteral("Wave file"), QStringLiteral("*.wav")}}, QString());
    seam.openFile(QStringLiteral("Load project"), projects);
    seam.openFile(QStringLiteral("Add audio file"), audio);
    const QString song = touch(dir.file("songs/Song.audioproj"));
    LRU().AddFile(song);
    seam.openFile(QStringLiteral("Load project"), projects);
    ASSERT_EQ(platform->seen.size(), 5u);
    EXPECT_EQ(platform->seen[0].lpstrInitialDir, documents) << "a new project's save";
    EXPECT_TRUE(QFileInfo(documents).isDir()) << "made for it";
    EXPECT_EQ(platform->seen[1].lpstrInitialDir, documents) << "a new project's export";
    EXPECT_EQ(platform->seen[2].lpstrInitialDir, documents) << "an open with nothing recent";
    EXPECT_EQ(platform->seen[3].lpstrInitialDir, QString()) << "audio where the last file was chosen";
    EXPECT_EQ(platform->seen[4].lpstrInitialDir, dir.file("songs")) << "an open where a project was last saved";
    AppPaths() = AppPaths_Class();
    LRU() = LRU_Class();

    QDir::setCurrent(corvanta::programFolder());
    const QString chosen = dir.file("chosen");
    QDir().mkpath(chosen);
    EXPECT_EQ(QtCommonDialogPlatform::startFolder(data, chosen), data);
    EXPECT_EQ(QtCommonDialogPlatform::startFolder(dir.file("gone"), chosen), chosen);
    const QString fallback = QtCommonDialogPlatform::startFolder(QString(), dir.file("gone"));
    EXPECT_TRUE(QFileInfo(fallback).isDir());
    EXPECT_NE(QDir(fallback).canonicalPath(), QDir(corvanta::programFolder()).canonicalPath());
}

// A message that names a folder and sends the user to Add audio file (the recordings a crash left, the
// takes a project does not use) makes the next audio dialog start there, however hidden the folder is;
// a project dialog in between keeps to its own rule, a cancelled dialog leaves the folder waiting, and
// once a file was chosen the dialogs start where the user chose it.
TEST_F(FileDialogsTest, AudioDialogsStartInTheFolderAMessageNamed)
{
    const QString kept = dir.file(".local/share/Corvanta/New projects/Unsaved recordings 2026-12-18 10.15");
    QDir().mkpath(kept);
    const QString take = touch(kept + "/a1- Record 1.wav");
    const QString elsewhere = touch(dir.file("music/loop.wav"));
    LRU() = LRU_Class();
    QtFileDialogs seam;
    const QList<corvanta::FileType> projects{{QStringLiteral("Audio Project"), QStringLiteral("*.audioproj")}};
    const QList<corvanta::FileType> audio{{QStringLiteral("Audio files"), QStringLiteral("*.wav;*.mp3;*.wma")}};
    seam.showFolderNext(kept);
    platform->script = {FakeCommonDialogPlatform::Step(), FakeCommonDialogPlatform::Step(),
                        FakeCommonDialogPlatform::Step(take), FakeCommonDialogPlatform::Step(elsewhere),
                        FakeCommonDialogPlatform::Step()};
    EXPECT_EQ(seam.openFile(QStringLiteral("Load project"), projects), QString());
    EXPECT_EQ(seam.openFile(QStringLiteral("Add audio file"), audio), QString());
    EXPECT_EQ(seam.openFile(QStringLiteral("Add audio file"), audio), take);
    EXPECT_EQ(seam.openFile(QStringLiteral("Add audio file"), audio), elsewhere);
    seam.showFolderNext(dir.file("gone"));
    seam.openFile(QStringLiteral("Add audio file"), audio);
    ASSERT_EQ(platform->seen.size(), 5u);
    EXPECT_NE(platform->seen[0].lpstrInitialDir, kept) << "a project dialog";
    EXPECT_EQ(platform->seen[1].lpstrInitialDir, kept) << "the first audio dialog, cancelled";
    EXPECT_EQ(platform->seen[2].lpstrInitialDir, kept) << "still there after the cancel";
    EXPECT_EQ(platform->seen[3].lpstrInitialDir, QString()) << "where the last file was chosen";
    EXPECT_EQ(platform->seen[4].lpstrInitialDir, QString()) << "a folder that is gone";
}

TEST_F(FileDialogsTest, OpenGivesOnlyExistingVisibleFilesAndAlwaysLeavesTheProgramFolderCurrent)
{
    const QString take = touch(dir.file("take.wav"));
    const QString hidden = touch(dir.file(".hidden.wav"));
    struct Case {
        QString chosen;
        QString expected;
        bool message;
    };
    const Case cases[] = {
        {take, take, false},
        {hidden, QString(), true},
        {dir.file("vanished.wav"), QString(), true},
        {dir.file("gone/take.wav"), QString(), true},
        {QString(), QString(), false}, // cancelled
    };
    for (const Case &c : cases) {
        ui.messageBoxes->shown.clear();
        QDir::setCurrent(QDir::tempPath());
        platform->script = {{c.chosen, 1}};
        EXPECT_EQ(projectTypes().OpenFile_Dialog(QStringLiteral("Open project"), nullptr), c.expected);
        ASSERT_EQ(ui.messageBoxes->shown.size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(ui.messageBoxes->shown[0].text, "Can't open file: " + c.chosen);
            EXPECT_EQ(ui.messageBoxes->shown[0].icon, corvanta::MsgIcon::Critical);
        }
        expectProgramFolderCurrent();
    }
    EXPECT_EQ(platform->seen.back().Flags, OFN::LongNames | OFN::FileMustExist | OFN::NoChangeDir | OFN::HideReadOnly);
}

TEST_F(FileDialogsTest, RecordLayerFillsDefaultFlagsClearsThemAfterwardsAndParsesTheChoice)
{
    OPENFILENAME_Record record;
    platform->script = {{"/d/a.wav", 2}};
    DialogResult one = UTIL_CommonDialogApi_ShowOpenFile(record, nullptr, CentreOnScreen);
    EXPECT_EQ(platform->seen.back().Flags, 0x381004u);
    EXPECT_EQ(record.Flags, 0u);
    EXPECT_FALSE(one.Cancelled);
    EXPECT_EQ(one.Folder, "/d/");
    EXPECT_EQ(one.FileNames, QStringList{"a.wav"});
    EXPECT_EQ(one.FilterIndex, 2);
    EXPECT_EQ(platform->centrings.back(), CentreOnScreen);

    platform->script = {{"/d", 1, {"a.wav", "b.wav"}}};
    const DialogResult several = UTIL_CommonDialogApi_ShowOpenFile(record, nullptr, CentreOnOwner);
    EXPECT_EQ(several.Folder, "/d");
    EXPECT_EQ(several.FileCount, 2);
    EXPECT_EQ(several.FileNames, QStringList({"a.wav", "b.wav"}));

    const DialogResult cancelled = UTIL_CommonDialogApi_ShowSaveFile(record, nullptr, CentreOnOwner);
    EXPECT_EQ(platform->seen.back().Flags, 0x280006u);
    EXPECT_TRUE(cancelled.Cancelled);
    EXPECT_EQ(cancelled.FileCount, 0);
    EXPECT_TRUE(cancelled.Folder.isEmpty());

    // Plivet's open always uses its own flags, and its flags stay set after either call.
    record.Flags = OFN::FileMustExist;
    UTIL_CommonDialogApi_ShowOpenFile(record, nullptr, CentreOnOwner, DialogCaller::Plivet);
    EXPECT_EQ(platform->seen.back().Flags, 0x380004u);
    EXPECT_EQ(record.Flags, 0x380004u);
    record.Flags = 0;
    UTIL_CommonDialogApi_ShowSaveFile(record, nullptr, CentreOnOwner, DialogCaller::Plivet);
    EXPECT_EQ(record.Flags, 0x280006u);
}

TEST_F(FileDialogsTest, CentringRoundsHalvesToEvenAlsoForAnOwnerPartlyOffScreen)
{
    EXPECT_EQ(UTIL_CommonDialogApi_CentreOnScreenProc({1920, 1080}, {501, 301}), QPoint(710, 390)); // 709.5, 389.5
    EXPECT_EQ(UTIL_CommonDialogApi_CentreOnScreenProc({1920, 1080}, {503, 300}), QPoint(708, 390)); // 708.5
    EXPECT_EQ(UTIL_CommonDialogApi_CentreOnOwnerProc(QRect(-300, 100, 601, 400), {200, 100}), QPoint(-100, 250)); // -99.5
}

// Qt's own dialog: the name typed into its box meets the same check, so No on the overwrite question
// keeps the real dialog open, and the next name is taken.
TEST_F(FileDialogsTest, QtDialogAsksAboutTheFinalNameBeforeItCloses)
{
    setCommonDialogPlatform(nullptr);
    const QString existing = touch(dir.file("song.audioproj"));
    ui.messageBoxes->answers = {corvanta::MsgAnswer::No};
    int step = 0;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (step == 0) {
            dialog->setDirectory(dir.file(""));
            dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("song"));
            QMetaObject::invokeMethod(dialog, "accept");
            step = 1;
        } else if (step == 1) {
            ASSERT_EQ(ui.messageBoxes->shown.size(), 1u);
            EXPECT_TRUE(dialog->isVisible()) << "No must keep the dialog open";
            dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("other"));
            QMetaObject::invokeMethod(dialog, "accept");
            step = 2;
        } else if (++step > 500) {
            dialog->reject(); // give up after about ten seconds rather than hang the run
        }
    });
    driver.start(20);
    EXPECT_EQ(projectTypes().SaveFile_Dialog(QStringLiteral("Save project"), nullptr), dir.file("other.audioproj"));
    ASSERT_EQ(ui.messageBoxes->shown.size(), 1u);
    EXPECT_EQ(ui.messageBoxes->shown[0].text, existing + " already exists.\r\nDo you want to replace it?");
}

} // namespace
