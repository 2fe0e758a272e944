// New, Open, Save, Save as, the recent-files menu and the caption.
#include "MainWindowTestBed.h"

#include "BusProbe.h"
#include "bus/Messages.h"
#include "bus/MsgSenderClass.h"

#include <QAction>
#include <QMenu>
#include <QFileInfo>

#include <gtest/gtest.h>

using corvanta::MsgAnswer;
using mainwindow_testing::MainWindowTestBed;

namespace {

// Runs the main window's file commands against scripted dialogs and message boxes, and checks the
// project, caption, recent list and menu items they leave behind. A test queues its answers, calls
// the command, then compares CurrentProject() with a pointer taken earlier to see whether the
// project was replaced. The wasModified flag is set by hand, because it decides whether the save
// question comes up. Saving and opening both feed the recent list, which the tests read newest
// first. With no answer queued, a file dialog counts as cancelled.
const QString kSaveQuestion = QStringLiteral("The project was modified, would you like to save first ?");

class FileCommands : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests can count on a loaded
    // window.
    void SetUp() override { ASSERT_TRUE(bed.window->Form_Load(QString())); }
    frmMain &window() { return *bed.window; }
    QStringList recentPaths() const
    {
        QStringList paths;
        // Slots count from 1, unlike the menu items, which count from 0. The path starts empty for
        // each slot, so an unused slot is skipped and the result holds only real entries, in list
        // order.
        for (int i = 1; i <= 8; ++i) {
            QString path;
            int32_t id = 0;
            LRU().GetFile_ByIndex(i, path, id);
            if (!path.isEmpty())
                paths << path;
        }
        return paths;
    }
    MainWindowTestBed bed;
};

TEST_F(FileCommands, NewAsksOnlyForAModifiedProjectAndAlwaysTurnsLiveOff)
{
    struct Row {
        const char *name;
        bool modified;
        MsgAnswer answer;
        bool expectReplaced;
    };
    // The answer in the first row is never asked for, since an unmodified project brings up no
    // question. The other two rows show that No discards the changes and goes on, while Cancel
    // keeps the project.
    const Row rows[] = {
        {"unmodified", false, MsgAnswer::Ok, true},
        {"modified, No", true, MsgAnswer::No, true},
        {"modified, Cancel", true, MsgAnswer::Cancel, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        bed.ui.messageBoxes->shown.clear();
        // This reference keeps the old project and its sender alive after NewProject replaces it.
        // The probe below listens on that sender and is destroyed first, being declared later.
        const std::shared_ptr<ProjectFile_Class> before = CurrentProject();
        before->wasModified = row.modified;
        testing_core::BusProbe probe(*before->MsgSender(), 30);
        bed.ui.messageBoxes->answers = {row.answer};
        window().NewProject();
        // Exactly one message in each row, the cancelled one included: live is turned off whatever
        // becomes of the question.
        EXPECT_EQ(probe.count(Msg_ChannelEdit_LiveOffAll), 1);
        EXPECT_EQ(bed.boxTexts().contains(kSaveQuestion), row.modified);
        EXPECT_EQ(CurrentProject() != before, row.expectReplaced);
        if (row.expectReplaced) {
            EXPECT_EQ(CurrentProject()->Chn_GetChannelClass_TotalN(), 5);
        }
        // Drops the answer the unmodified row didn't use. The flag is cleared as well because
        // after Cancel the modified project is still the current one.
        bed.ui.messageBoxes->answers.clear();
        CurrentProject()->wasModified = false;
    }
}

// A new project that cannot be made (no folder for new projects) is reported, as a failed open is.
TEST_F(FileCommands, NewReportsAFailedNewProject)
{
    // Default paths leave no folder in which a new project could be made.
    AppPaths() = AppPaths_Class();
    bed.ui.messageBoxes->shown.clear();
    window().NewProject();
    EXPECT_TRUE(bed.boxTexts().contains(QStringLiteral("Error creating project")));
    // With no project path the caption is the bare name with its trailing space. With a path, the
    // bracketed path follows that space.
    EXPECT_EQ(window().windowTitle(), QStringLiteral("Corvanta "));
}

TEST_F(FileCommands, OpenSaveAndSaveAs)
{
    // Save on a never-saved project is Save as; cancelling its dialog saves nothing.
    EXPECT_FALSE(window().SaveProject());
    // No save answer is queued, so the dialog was shown and cancelled. Its title and file types
    // are still recorded and can be checked.
    ASSERT_EQ(bed.ui.fileDialogs->titles, QStringList{QStringLiteral("Save project")});
    ASSERT_EQ(bed.ui.fileDialogs->lastTypes.size(), 2);
    EXPECT_EQ(bed.ui.fileDialogs->lastTypes[0].description, QStringLiteral("Audio Project"));
    EXPECT_EQ(bed.ui.fileDialogs->lastTypes[0].patterns, QStringLiteral("*.audioproj"));
    EXPECT_EQ(bed.ui.fileDialogs->lastTypes[1].description, QStringLiteral("All files"));
    EXPECT_EQ(bed.ui.fileDialogs->lastTypes[1].patterns, QStringLiteral("*.*"));
    EXPECT_TRUE(recentPaths().isEmpty());
    // Item 5 is "Recent files", disabled for as long as the list is empty. The first successful
    // save below enables it.
    EXPECT_FALSE(window().mnuFile(5)->isEnabled());

    const QString first = bed.path(QStringLiteral("projects/first.audioproj"));
    bed.ui.fileDialogs->saveAnswers = {first};
    // Marked as modified so that the check after the save proves that saving clears the flag.
    CurrentProject()->wasModified = true;
    EXPECT_TRUE(window().SaveProject());
    EXPECT_TRUE(QFileInfo(first).isFile());
    EXPECT_FALSE(CurrentProject()->wasModified);
    EXPECT_EQ(window().windowTitle(), QStringLiteral("Corvanta [") + first + QLatin1Char(']'));
    EXPECT_EQ(recentPaths(), QStringList{first});
    EXPECT_TRUE(window().mnuFile(5)->isEnabled());

    // Save with a path asks for nothing.
    bed.ui.fileDialogs->titles.clear();
    EXPECT_TRUE(window().SaveProject());
    EXPECT_TRUE(bed.ui.fileDialogs->titles.isEmpty());

    const QString second = bed.path(QStringLiteral("projects/second.audioproj"));
    bed.ui.fileDialogs->saveAnswers = {second};
    EXPECT_TRUE(window().SaveProjectAs());
    // Saving under a second name puts it on top and keeps the first entry below it.
    EXPECT_EQ(recentPaths(), (QStringList{second, first}));

    // Open: the dialog, then the project is replaced by the one loaded.
    window().NewProject();
    // Held to compare by identity: a cancelled open must leave this very object current, not an
    // equal new one.
    const std::shared_ptr<ProjectFile_Class> blank = CurrentProject();
    bed.ui.fileDialogs->titles.clear();
    EXPECT_FALSE(window().ShowOpenProjectDialog()); // cancelled
    EXPECT_EQ(bed.ui.fileDialogs->titles, QStringList{QStringLiteral("Load project")});
    EXPECT_EQ(CurrentProject(), blank);
    bed.ui.fileDialogs->openAnswers = {first};
    EXPECT_TRUE(window().ShowOpenProjectDialog());
    EXPECT_EQ(CurrentProject()->ProjectPath(), first);
    EXPECT_EQ(window().windowTitle(), QStringLiteral("Corvanta [") + first + QLatin1Char(']'));
    // Opening a listed file moves it to the top without listing it twice: second, first becomes
    // first, second.
    EXPECT_EQ(recentPaths(), (QStringList{first, second}));
    EXPECT_TRUE(window().isEnabled());

    // A modified project and Cancel at the question: no dialog.
    CurrentProject()->wasModified = true;
    bed.ui.fileDialogs->titles.clear();
    bed.ui.messageBoxes->answers = {MsgAnswer::Cancel};
    EXPECT_FALSE(window().ShowOpenProjectDialog());
    EXPECT_TRUE(bed.ui.fileDialogs->titles.isEmpty());
    CurrentProject()->wasModified = false;
}

TEST_F(FileCommands, FailedOpenLeavesANewProjectAndTheRecentList)
{
    // Saving this project puts it in the recent list, which gives the failed open something it
    // must leave alone.
    const QString good = bed.savedProject(QStringLiteral("good"));
    bed.writeFile(QStringLiteral("projects/broken.audioproj"), "not a project");
    bed.ui.messageBoxes->shown.clear();
    bed.ui.fileDialogs->openAnswers = {bed.path(QStringLiteral("projects/broken.audioproj"))};
    EXPECT_FALSE(window().ShowOpenProjectDialog());
    EXPECT_TRUE(bed.boxTexts().contains(QStringLiteral("Error loading project")));
    EXPECT_EQ(window().windowTitle(), QStringLiteral("Corvanta "));
    // The failed open ends in a usable blank project, with no path and the five channels of a new
    // one, and the broken file doesn't enter the recent list.
    EXPECT_TRUE(CurrentProject()->ProjectPath().isEmpty());
    EXPECT_EQ(CurrentProject()->Chn_GetChannelClass_TotalN(), 5);
    EXPECT_EQ(recentPaths(), QStringList{good});
}

TEST(RecentFiles, DisplayNames)
{
    // Only the file name counts, after the last slash or backslash and up to its first dot, so
    // "Take.final.audioproj" gives "Take" and the dot in folder "a.b" does no harm. A name in
    // small letters gets a capital on each word, accented letters included, while "My song"
    // already has one and stays as typed.
    EXPECT_EQ(frmMain::recentDisplayName(QStringLiteral("/p/my song.audioproj")), QStringLiteral("My Song"));
    EXPECT_EQ(frmMain::recentDisplayName(QStringLiteral("/p/My song.audioproj")), QStringLiteral("My song"));
    EXPECT_EQ(frmMain::recentDisplayName(QStringLiteral("/p/a.b/Take.final.audioproj")), QStringLiteral("Take"));
    EXPECT_EQ(frmMain::recentDisplayName(QStringLiteral("C:\\a.b\\take.final.audioproj")), QStringLiteral("Take"));
    EXPECT_EQ(frmMain::recentDisplayName(QStringLiteral("/p/élan vital.audioproj")), QStringLiteral("Élan Vital"));
}

TEST_F(FileCommands, RecentMenuShowsTheListAndOpensItsEntries)
{
    QStringList saved;
    // Each new path goes to the front, so saved runs newest first like the menu: saved[0] is song
    // 7 and saved[6] is song 1.
    for (int i = 1; i <= 7; ++i)
        saved.prepend(bed.savedProject(QStringLiteral("song %1").arg(i)));
    for (int i = 0; i < 7; ++i) {
        EXPECT_TRUE(window().mnuRecent(i)->isVisible()) << i;
        EXPECT_EQ(window().mnuRecent(i)->text(), frmMain::recentDisplayName(saved[i])) << i;
    }
    // Seven files fill items 0 to 6, so the eighth item stays hidden.
    EXPECT_FALSE(window().mnuRecent(7)->isVisible());
    EXPECT_EQ(window().mnuRecent(0)->text(), QStringLiteral("Song 7"));

    // An entry whose file has gone: nothing happens, not even the save question.
    CurrentProject()->wasModified = true;
    const std::shared_ptr<ProjectFile_Class> before = CurrentProject();
    // Index 2 is song 5. Its file is deleted while its entry is still in the menu.
    ASSERT_TRUE(QFile::remove(saved[2]));
    bed.ui.messageBoxes->shown.clear();
    window().mnuRecent_Click(2);
    EXPECT_EQ(CurrentProject(), before);
    EXPECT_TRUE(bed.ui.messageBoxes->shown.empty());

    // An existing entry: the question, then the open; it moves to the top.
    bed.ui.messageBoxes->answers = {MsgAnswer::No};
    window().mnuRecent_Click(4);
    EXPECT_TRUE(bed.boxTexts().contains(kSaveQuestion));
    // Index 4 is still song 3, so the entry with the missing file kept its place. Had it been
    // dropped, the same click would have opened song 2.
    EXPECT_EQ(CurrentProject()->ProjectPath(), saved[4]);
    EXPECT_EQ(recentPaths().first(), saved[4]);
    EXPECT_EQ(window().mnuRecent(0)->text(), QStringLiteral("Song 3"));
}

} // namespace

namespace {

// The File menu's items in order, enabled, and still enabled after a dialog gave the window back.
TEST_F(FileCommands, MenusArePresentAndEnabled)
{
    // Empty captions stand for separators, at 4, 6, 8 and 10. The positions matter because the
    // tests address items by index, such as 5 for the recent files and 9 for the export menu.
    const QStringList fileCaptions = {QStringLiteral("New"), QStringLiteral("Open..."), QStringLiteral("Save"), QStringLiteral("Save as..."),
                                      QString(), QStringLiteral("Recent files"), QString(), QStringLiteral("Compress project..."),
                                      QString(), QStringLiteral("Export to"), QString(), QStringLiteral("Exit")};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(window().mnuFile(i)->text(), fileCaptions[i]) << i;
        EXPECT_EQ(window().mnuFile(i)->isSeparator(), fileCaptions[i].isEmpty()) << i;
    }
    EXPECT_EQ(window().mnuFile(0)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
    EXPECT_EQ(window().mnuFile(1)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(window().mnuFile(2)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    // Leaves out the separators and item 5, which is disabled here because nothing has been saved
    // yet.
    for (int i : {0, 1, 2, 3, 7, 9, 11})
        EXPECT_TRUE(window().mnuFile(i)->isEnabled()) << i;

    // A dialog disables and enables the window again.
    window().setEnabled(false);
    window().setEnabled(true);
    EXPECT_TRUE(window().mnuFile(7)->isEnabled());
    ASSERT_NE(window().menu(QStringLiteral("Options")), nullptr);
    EXPECT_TRUE(window().menu(QStringLiteral("Options"))->actions().at(0)->isEnabled()); // Setup...
    EXPECT_TRUE(window().mnuFile(9)->isEnabled());
    // Enabling the window again must not switch on an item that was disabled for its own reason.
    EXPECT_FALSE(window().mnuFile(5)->isEnabled()); // no recent files
    QMenu *help = window().menu(QStringLiteral("Help"));
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->actions().at(0)->isEnabled());
    EXPECT_EQ(help->actions().at(0)->shortcut(), QKeySequence(Qt::Key_F1));
    help->actions().at(0)->trigger();
    // The help request is recorded by the bed, so the page and the display mode can be checked
    // after the trigger.
    ASSERT_EQ(bed.ui.help->shown.size(), 1u);
    EXPECT_TRUE(bed.ui.help->shown[0].first.endsWith(QStringLiteral("/help/html/introduction.html")));
    EXPECT_EQ(bed.ui.help->shown[0].second, corvanta::HelpDisplayToc);
}

} // namespace
