// Start-up and shut-down of the main window: the command line, the first run, the refresh after a
// start-up open, the per-project set-up and closing through the save question.
#include "MainWindowTestBed.h"

#include "BusProbe.h"
#include "CoolToolBar.h"
#include "FileAccessAsNobody.h"
#include "bus/Messages.h"
#include "bus/MsgHandlerClass.h"
#include "bus/MsgSenderClass.h"
#include "project/Metronome_Class.h"
#include "util/PortPaths.h"
#include "util/UtilLockFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

using corvanta::MsgAnswer;
using mainwindow_testing::MainWindowTestBed;

namespace {

constexpr char kExample[] = "Welcome (Bar style).audioproj";
constexpr char kQuickGuideQuestion[] = "This is the first time you run Corvanta.\r\nWould you like to read the quick guide ?";

// Processes events until `done` holds or ten seconds pass.
template <class Done>
bool processUntil(Done done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 60000) // a hang guard only
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
}

TEST(StartUpPath, CommandLineRules)
{
    MainWindowTestBed bed;
    bed.writeFile(QStringLiteral("projects/x y.audioproj"), "x");
    bed.writeFile(QStringLiteral("examples/") + QLatin1String(kExample), "x");
    const QString spaced = bed.path(QStringLiteral("projects/x y.audioproj"));
    const QString examples = bed.path(QStringLiteral("examples"));
    const QString noExamples = bed.path(QStringLiteral("nowhere"));
    struct Row {
        QString commandLine;
        bool firstRun;
        QString examplesFolder;
        QString expected;
    };
    const Row rows[] = {
        {QStringLiteral("   \"") + spaced + QStringLiteral("\"  "), false, examples, spaced},
        {QStringLiteral("\"") + bed.path(QStringLiteral("projects/x \"y.audioproj")) + QStringLiteral("\""), false, examples, spaced},
        {spaced, true, examples, spaced},
        {bed.path(QStringLiteral("projects/missing.audioproj")), true, examples, QString()},
        {bed.path(QStringLiteral("projects")), false, examples, QString()},
        {QStringLiteral("  \"\" "), true, examples, examples + QLatin1Char('/') + QLatin1String(kExample)},
        {QString(), true, noExamples, QString()},
        {QString(), false, examples, QString()},
    };
    for (const Row &row : rows)
        EXPECT_EQ(frmMain::startUpPath(row.commandLine, row.firstRun, row.examplesFolder), row.expected) << row.commandLine.toStdString();
}

// What the start-up opened and asked, for a command line and first-run state.
TEST(StartUp, OpensOrMakesTheFirstProject)
{
    struct Row {
        const char *name;
        bool firstRun;
        bool exampleExists;
        QString commandLine; // "<project>" stands for a saved project's path, quoted, with blanks
        bool expectOpened;
        bool expectExample;
        bool expectQuestion;
    };
    const Row rows[] = {
        {"quoted path with blanks", false, false, QStringLiteral("  \"<project>\" "), true, false, false},
        {"missing file on the first run", true, true, QStringLiteral("/no/such/file.audioproj"), false, false, true},
        {"first run, example present", true, true, QString(), true, true, true},
        {"first run, example missing", true, false, QString(), false, false, true},
        {"not the first run", false, true, QString(), false, false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        MainWindowTestBed bed(row.firstRun);
        // A real project and example saved by the program itself, before the start-up under test.
        const QString project = bed.path(QStringLiteral("projects/my song.audioproj"));
        ASSERT_TRUE(bed.saveNewProjectAs(project));
        const QString example = bed.path(QStringLiteral("examples/") + QLatin1String(kExample));
        if (row.exampleExists) {
            ASSERT_TRUE(bed.saveNewProjectAs(example));
        }
        bed.ui.messageBoxes->answers = {MsgAnswer::No};

        QString commandLine = row.commandLine;
        commandLine.replace(QStringLiteral("<project>"), project);
        ASSERT_TRUE(bed.window->Form_Load(commandLine));

        EXPECT_EQ(bed.initCalls, 1);
        const QString opened = CurrentProject()->ProjectPath();
        if (row.expectOpened) {
            EXPECT_EQ(opened, row.expectExample ? example : project);
            EXPECT_EQ(bed.window->windowTitle(), QStringLiteral("Corvanta [") + opened + QLatin1Char(']'));
            EXPECT_TRUE(bed.window->refreshTimer()->isActive());
        } else {
            EXPECT_TRUE(opened.isEmpty());
            EXPECT_EQ(bed.window->windowTitle(), QStringLiteral("Corvanta "));
            EXPECT_EQ(CurrentProject()->Chn_GetMusicChannel_TotalN(), 1);
            EXPECT_EQ(CurrentProject()->Chn_GetVoiceChannel_TotalN(), 4);
            EXPECT_FALSE(bed.window->refreshTimer()->isActive());
        }
        EXPECT_EQ(bed.boxTexts().contains(QLatin1String(kQuickGuideQuestion)), row.expectQuestion);
        EXPECT_TRUE(bed.ui.help->shown.empty()); // answered No
        EXPECT_EQ(bed.window->splash(), nullptr);
        for (int slot = 0; slot < frmMain::ToolbarSlots; ++slot)
            EXPECT_TRUE(bed.window->toolBar()->ButtonIsUsed(slot)) << slot;
        EXPECT_FALSE(bed.window->toolBar()->ButtonEnabled(11)); // nothing recorded to repeat yet
    }
}

TEST(StartUp, QuickGuideOnYes)
{
    MainWindowTestBed bed(true);
    bed.ui.messageBoxes->answers = {MsgAnswer::Yes};
    ASSERT_TRUE(bed.window->Form_Load(QString()));
    bed.window->show();
    QCoreApplication::processEvents();
    ASSERT_EQ(bed.ui.help->shown.size(), 1u);
    EXPECT_TRUE(bed.ui.help->shown[0].first.endsWith(QStringLiteral("/help/html/quick guide.html")));
    EXPECT_EQ(bed.ui.help->shown[0].second, corvanta::HelpDisplayTopic);
}

// Bad command lines: a folder, an unreadable file, a damaged project. Each ends in a usable new project.
TEST(StartUp, BadCommandLinesGiveANewProject)
{
    struct Row {
        const char *name;
        QByteArray content; // empty: a folder
        bool unreadable;
        bool expectLoadError;
    };
    const Row rows[] = {
        {"folder", QByteArray(), false, false},
        {"damaged", QByteArray("<?xml version=\"1.0\"?>\n<AudioProject><Data><ProjectFile_Class><ID>float: 0"), false, true},
        {"not a project", QByteArray("hello"), false, true},
        {"unreadable", QByteArray("<AudioProject/>"), true, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        MainWindowTestBed bed;
        QString target = bed.path(QStringLiteral("projects/bad.audioproj"));
        if (row.content.isEmpty()) {
            target = bed.path(QStringLiteral("projects"));
        } else {
            bed.writeFile(QStringLiteral("projects/bad.audioproj"), row.content);
            if (row.unreadable)
                QFile(target).setPermissions(QFileDevice::WriteOwner);
        }
        const QByteArray before = row.content;
        ASSERT_TRUE(bed.window->Form_Load(target));
        EXPECT_EQ(bed.boxTexts().contains(QStringLiteral("Error loading project")), row.expectLoadError);
        EXPECT_TRUE(CurrentProject()->ProjectPath().isEmpty());
        EXPECT_EQ(CurrentProject()->Chn_GetChannelClass_TotalN(), 5);
        EXPECT_EQ(bed.window->windowTitle(), QStringLiteral("Corvanta "));
        EXPECT_FALSE(bed.window->refreshTimer()->isActive());
        if (!row.content.isEmpty()) {
            QFile(target).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), before); // nothing written over the file
        }
    }
}

// A project another running instance holds: refused with core's messages, a new project instead, the
// project's files untouched, whichever way the force question is answered.
TEST(StartUp, ProjectHeldByAnotherInstance)
{
    for (const MsgAnswer force : {MsgAnswer::No, MsgAnswer::Yes}) {
        MainWindowTestBed bed;
        const QString project = bed.path(QStringLiteral("projects/held.audioproj"));
        ASSERT_TRUE(bed.saveNewProjectAs(project));
        QFile file(project);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        const LockFileHandle other = Util_OpenLockFile(ProjectFile_Class::AudioFolderOf(project) + QLatin1Char('/')
                                                       + QLatin1String(ProjectFile_Class::LockFileName));
        ASSERT_NE(other, InvalidLockFileHandle);
        bed.ui.messageBoxes->answers = {force};

        ASSERT_TRUE(bed.window->Form_Load(project));
        const QStringList boxes = bed.boxTexts();
        EXPECT_TRUE(boxes.contains(QStringLiteral("Project already open. Force load ?")));
        EXPECT_EQ(boxes.contains(QStringLiteral("Error opening project")), force == MsgAnswer::Yes);
        EXPECT_TRUE(boxes.contains(QStringLiteral("Error loading project")));
        EXPECT_TRUE(CurrentProject()->ProjectPath().isEmpty());
        EXPECT_EQ(CurrentProject()->Chn_GetChannelClass_TotalN(), 5);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before);
        Util_CloseLockFile(other);
    }
}

// An installed program's folder is not the user's to write: the first run opens the example read-only
// with one plain message (no question about another instance, which would blame nobody real), and Save
// then asks for a place, as Save as does. As root, the permissions bite through FileAccessAsNobody.
TEST(StartUp, TheFirstRunOnAReadOnlyInstallOpensTheExampleReadOnly)
{
    MainWindowTestBed bed(true);
    const QString example = bed.path(QStringLiteral("examples/") + QLatin1String(kExample));
    ASSERT_TRUE(bed.saveNewProjectAs(example));
    const QString audio = ProjectFile_Class::AudioFolderOf(example);
    ASSERT_TRUE(QFile::remove(audio + QLatin1Char('/') + QLatin1String(ProjectFile_Class::LockFileName)));
    using testing_core::FileAccessAsNobody;
    ASSERT_TRUE(FileAccessAsNobody::makeOpenFolder(bed.folder.path()));
    ASSERT_TRUE(FileAccessAsNobody::makeReadOnlyFolder(bed.path(QStringLiteral("examples"))));
    ASSERT_TRUE(FileAccessAsNobody::makeReadOnlyFolder(audio));
    bed.ui.messageBoxes->answers = {MsgAnswer::Ok, MsgAnswer::No};
    {
        FileAccessAsNobody nobody;
        if (!nobody.works())
            GTEST_SKIP() << nobody.whyNot().toStdString();
        ASSERT_TRUE(bed.window->Form_Load(QString()));
    }
    EXPECT_EQ(CurrentProject()->ProjectPath(), example);
    EXPECT_TRUE(CurrentProject()->ReadOnly());
    EXPECT_EQ(bed.boxTexts(), (QStringList{QStringLiteral("The folder of this project cannot be written:\r\n") + audio
                                               + QStringLiteral("\r\n\r\nThe project opens read-only: Save asks where to save a copy."),
                                           QLatin1String(kQuickGuideQuestion)}));

    // Save asks where; the copy is the user's own, and writable.
    const QString copy = bed.path(QStringLiteral("projects/mine.audioproj"));
    bed.ui.fileDialogs->saveAnswers = {copy};
    EXPECT_TRUE(bed.window->SaveProject());
    EXPECT_EQ(bed.ui.fileDialogs->titles, QStringList{QStringLiteral("Save project")});
    EXPECT_EQ(CurrentProject()->ProjectPath(), copy);
    EXPECT_FALSE(CurrentProject()->ReadOnly());
    EXPECT_TRUE(bed.window->SaveProject());
    EXPECT_EQ(bed.ui.fileDialogs->titles.size(), 1) << "saved in place from now on";
    for (const QString &folder : {bed.path(QStringLiteral("examples")), audio})
        FileAccessAsNobody::makeOpenFolder(folder);
}

TEST(StartUp, NoNewProjectEndsTheProgram)
{
    MainWindowTestBed bed;
    AppPaths() = AppPaths_Class(); // no folder for new projects
    EXPECT_FALSE(bed.window->Form_Load(QString()));
    EXPECT_TRUE(bed.boxTexts().contains(QStringLiteral("Error creating project, the program will now exit")));
    EXPECT_EQ(bed.shutDowns, 1);
}

// After a start-up open, one 1000 follows once the window is visible; after a new project, none.
TEST(StartUp, RefreshTimerSendsOneRefreshOnceVisible)
{
    MainWindowTestBed bed;
    const QString project = bed.path(QStringLiteral("projects/refresh.audioproj"));
    ASSERT_TRUE(bed.saveNewProjectAs(project));
    ASSERT_TRUE(bed.window->Form_Load(project));
    testing_core::BusProbe probe(*CurrentProject()->MsgSender(), 1);
    ASSERT_TRUE(bed.window->refreshTimer()->isActive());
    EXPECT_EQ(bed.window->refreshTimer()->interval(), 500);

    // Hidden: the timer keeps ticking and sends nothing.
    bed.window->timer_UpdateEventsEditor_Timer();
    bed.window->timer_UpdateEventsEditor_Timer();
    EXPECT_EQ(probe.count(Msg_RefreshAll), 0);
    EXPECT_TRUE(bed.window->refreshTimer()->isActive());

    bed.window->show();
    ASSERT_TRUE(processUntil([&] { return !bed.window->refreshTimer()->isActive(); }));
    ASSERT_EQ(probe.count(Msg_RefreshAll), 1);
    EXPECT_EQ(probe.last(Msg_RefreshAll)->sender, static_cast<int32_t>(bed.window->ClassID()));
}

// The example the first run opens names its metronome's click by the program folder it ships in.
// The example names its click relative to the program folder, never by the folder of the machine
// that built it: moved or installed elsewhere, it still clicks.
TEST(StartUp, TheShippedExampleClicksWithTheProgramsOwnSound)
{
    QFile example(corvanta::programFolder() + QStringLiteral("/examples/") + QLatin1String(kExample));
    ASSERT_TRUE(example.open(QIODevice::ReadOnly)) << example.fileName().toStdString();
    const QRegularExpressionMatch click =
        QRegularExpression(QStringLiteral("<wMetronome_FilePath>str: ([^<]*)</")).match(QString::fromUtf8(example.readAll()));
    ASSERT_TRUE(click.hasMatch());
    EXPECT_EQ(click.captured(1), QStringLiteral("sounds/hihat.wav"));
    EXPECT_TRUE(QFileInfo(corvanta::programFolder() + QStringLiteral("/") + click.captured(1)).isFile());

    // A copy of it, so the build's example stays untouched.
    MainWindowTestBed bed;
    const QString copy = bed.path(QStringLiteral("projects/") + QLatin1String(kExample));
    ASSERT_TRUE(QFile::copy(example.fileName(), copy));
    const QString audio = ProjectFile_Class::AudioFolderOf(example.fileName());
    ASSERT_TRUE(QDir().mkpath(ProjectFile_Class::AudioFolderOf(copy)));
    for (const QString &name : QDir(audio).entryList({QStringLiteral("*.wav")}, QDir::Files))
        ASSERT_TRUE(QFile::copy(audio + QLatin1Char('/') + name, ProjectFile_Class::AudioFolderOf(copy) + QLatin1Char('/') + name));
    ASSERT_TRUE(bed.window->Form_Load(copy));
    EXPECT_NE(CurrentProject()->Metronome()->Metronome_StreamHandle(), 0u);
}

TEST(StartUp, EveryProjectGetsFreshSubscribersAndIdentity)
{
    MainWindowTestBed bed;
    ASSERT_TRUE(bed.window->Form_Load(QString()));
    bed.window->Keypress_LockCounter = 2;
    bed.window->Player_LastTimePosMS = 1234;
    const auto oldSubscribers = bed.window->subscribers();
    const auto oldBus = CurrentProject()->MsgSender();
    const std::shared_ptr<ProjectFile_Class> oldProject = CurrentProject();

    bed.window->NewProject();
    ASSERT_NE(CurrentProject(), oldProject);
    const auto bus = CurrentProject()->MsgSender();
    const auto &subscribers = bed.window->subscribers();
    int32_t previousSlot = -1;
    for (size_t i = 0; i < subscribers.size(); ++i) {
        EXPECT_NE(subscribers[i], oldSubscribers[i]);
        const int32_t slot = bus->SlotOf(*subscribers[i]);
        EXPECT_GT(slot, previousSlot) << i; // registered in order
        previousSlot = slot;
        EXPECT_EQ(bus->SlotOf(*oldSubscribers[i]), -1);
        // The identity is taken after the four subscribers took theirs.
        EXPECT_GT(bed.window->ClassID(), subscribers[i]->ClassID());
    }
    EXPECT_FALSE(bed.window->toolBar()->ButtonEnabled(11));
    EXPECT_EQ(bed.window->Player_LastTimePosMS, 0);
    EXPECT_EQ(bed.window->Keypress_LockCounter, 2);
    EXPECT_FALSE(bed.window->mnuMetronomeEnabled()->isChecked());
}

// Closing while modified: Cancel and a failed or cancelled save keep the window; No and a good save
// end the program.
TEST(Closing, GoesThroughTheSaveQuestion)
{
    struct Row {
        const char *name;
        MsgAnswer answer;
        QString savePath; // "<bad>" a path that cannot be written, "<good>" a writable one
        bool expectClosed;
    };
    const Row rows[] = {
        {"cancel", MsgAnswer::Cancel, QString(), false},
        {"no", MsgAnswer::No, QString(), true},
        {"yes, save dialog cancelled", MsgAnswer::Yes, QString(), false},
        {"yes, save fails", MsgAnswer::Yes, QStringLiteral("<bad>"), false},
        {"yes, saved", MsgAnswer::Yes, QStringLiteral("<good>"), true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        MainWindowTestBed bed;
        ASSERT_TRUE(bed.window->Form_Load(QString()));
        bed.window->show();
        CurrentProject()->wasModified = true;
        bed.writeFile(QStringLiteral("plain file"), "x");
        QString savePath = row.savePath;
        savePath.replace(QStringLiteral("<bad>"), bed.path(QStringLiteral("plain file/x.audioproj")));
        savePath.replace(QStringLiteral("<good>"), bed.path(QStringLiteral("projects/closing.audioproj")));
        if (!savePath.isEmpty())
            bed.ui.fileDialogs->saveAnswers.push_back(savePath);
        bed.ui.messageBoxes->answers = {row.answer};

        const bool closed = bed.window->close();
        EXPECT_EQ(closed, row.expectClosed);
        EXPECT_EQ(bed.shutDowns, row.expectClosed ? 1 : 0);
        EXPECT_EQ(bed.window->isVisible(), !row.expectClosed);
        ASSERT_FALSE(bed.ui.messageBoxes->shown.empty());
        EXPECT_EQ(bed.ui.messageBoxes->shown.front().text, QStringLiteral("The project was modified, would you like to save first ?"));
        EXPECT_EQ(bed.ui.messageBoxes->shown.front().buttons, corvanta::MsgButtons::YesNoCancel);
        if (row.answer == MsgAnswer::No) {
            EXPECT_TRUE(CurrentProject()->wasModified);
        }
        if (row.savePath == QStringLiteral("<good>")) {
            EXPECT_TRUE(QFileInfo(savePath).isFile());
        }
    }
}

// While a dialog has the window disabled (the add-file dialog, an export), its close box is as dead
// as the rest of it: nothing is asked, nothing shut down, the window stays; once the dialog gave the
// window back, the close box works again.
TEST(Closing, IsRefusedWhileADialogHasTheWindowDisabled)
{
    MainWindowTestBed bed;
    ASSERT_TRUE(bed.window->Form_Load(QString()));
    bed.window->show();
    for (const bool modified : {false, true}) {
        SCOPED_TRACE(modified ? "modified" : "unmodified");
        CurrentProject()->wasModified = modified;
        bed.window->SetEnabled(false);
        EXPECT_FALSE(bed.window->close());
        EXPECT_TRUE(bed.window->isVisible());
        EXPECT_TRUE(bed.ui.messageBoxes->shown.empty());
        EXPECT_EQ(bed.shutDowns, 0);
    }
    bed.window->SetEnabled(true);
    CurrentProject()->wasModified = false;
    EXPECT_TRUE(bed.window->close());
    EXPECT_EQ(bed.shutDowns, 1);
}

TEST(Closing, UnmodifiedClosesWithoutAQuestion)
{
    MainWindowTestBed bed;
    ASSERT_TRUE(bed.window->Form_Load(QString()));
    bed.window->show();
    EXPECT_TRUE(bed.window->close());
    EXPECT_TRUE(bed.ui.messageBoxes->shown.empty());
    EXPECT_EQ(bed.shutDowns, 1);
}

} // namespace
