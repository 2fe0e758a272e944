// Which window owns which, and who has the keyboard after a dialog: the quick guide of the first run
// outlives the splash, the help shows its contents at once, the modeless windows and dialogs belong
// to the main window, and the main window takes the keyboard back after an export or the setup.
#include "MainWindowTestBed.h"

#include "QtDialogs.h"
#include "QtUiServices.h"
#include "browser/frmBrowseAudio.h"
#include "CoolToolBar.h"
#include "frmEvEd_AddAudioFile.h"
#include "frmFXSetup.h"
#include "frmMetronomeSetup.h"
#include "frmProgramSetup.h"

#include "app/Settings.h"
#include "model/Channel_Class.h"
#include "project/Metronome_Class.h"
#include "project/Tambrel_Class.h"
#include "tambrel/TambrelBinding.h"
#include "util/UtilHelp.h"

#include <QDir>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QTextBrowser>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

using corvanta::MsgAnswer;
using mainwindow_testing::MainWindowTestBed;

namespace {

// The window that owns `window`: the one its platform window is transient for.
const QWindow *ownerOf(const QWidget *window)
{
    return window && window->windowHandle() ? window->windowHandle()->transientParent() : nullptr;
}

template <class Window>
Window *visibleWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *found = qobject_cast<Window *>(w); found && found->isVisible())
            return found;
    return nullptr;
}

void releaseKey(QWidget *receiver, Qt::Key key)
{
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(receiver, &release);
}

bool isPlaying()
{
    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    return project && project->Player() && project->Player()->isPlaying();
}

// First run, "Yes" to the quick guide: the guide opens once the main window is on the screen (a window
// owned by one not yet shown may be put under it), stays open after the splash has gone, and is owned
// by the main window.
TEST(FirstRunQuickGuide, OpensAboveTheShownMainWindowAndOutlivesTheSplash)
{
    MainWindowTestBed bed(true);
    auto help = std::make_shared<QtHelp>();
    corvanta::Ui().setHelp(help);
    bed.ui.messageBoxes->answers = {MsgAnswer::Yes};

    ASSERT_TRUE(bed.window->Form_Load(QString()));
    ASSERT_EQ(bed.window->splash(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(help->window(), nullptr) << "not before the main window is shown";
    bed.window->show();
    QCoreApplication::processEvents();
    ASSERT_NE(help->window(), nullptr);
    EXPECT_TRUE(help->window()->isVisible());
    EXPECT_TRUE(help->window()->page()->toPlainText().contains(QStringLiteral("Quick guide"), Qt::CaseInsensitive));
    EXPECT_EQ(ownerOf(help->window()), bed.window->windowHandle());
}

// The contents pane is filled on the window's very first showing, not only on the second.
TEST(HelpContents, FilledOnTheFirstOpening)
{
    mainwindow_testing::application();
    QtHelp help;
    help.showTopic(Util_HelpPagePath(QStringLiteral("html\\introduction.html")), corvanta::HelpDisplayToc);
    ASSERT_NE(help.window(), nullptr);
    EXPECT_TRUE(help.window()->contents()->isVisible());
    EXPECT_TRUE(help.window()->contents()->toPlainText().contains(QStringLiteral("Shortcut keys")));
}

class OwnedWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        tambrel::initdata();
        dialogs = std::make_shared<QtDialogs>(bed.window.get());
        corvanta::Ui().setDialogs(dialogs);
        ASSERT_TRUE(bed.window->Form_Load(QString()));
        bed.window->show();
        bed.window->activateWindow();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        SetCurrentProject(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        tambrel::freedata();
        corvanta::resetSettings();
    }
    double firstChannel() const { return CurrentProject()->Chn_GetChannelObj_by_Index(0)->ClassID(); }

    MainWindowTestBed bed;
    std::shared_ptr<QtDialogs> dialogs;
};

// Every modeless window and dialog the main window opens stands above it (its platform window is
// transient for the main window's) and is a dialog-type window; none is disabled with the main window.
TEST_F(OwnedWindows, EveryWindowBelongsToTheMainWindow)
{
    CurrentProject()->FX_ShowSetupForm(firstChannel());
    CurrentProject()->ShowAudioBrowser();
    frmMetronomeSetup *metronome = ShowMetronomeSetup(bed.window.get());
    auto help = std::make_shared<QtHelp>();
    corvanta::Ui().setHelp(help);
    Util_ShowHelp(QStringLiteral("html\\introduction.html"), corvanta::HelpDisplayTopic);
    const std::shared_ptr<corvanta::AddAudioFileSeam> addAudio = dialogs->createAddAudioFile([](int32_t) {});
    addAudio->Show();
    QCoreApplication::processEvents();

    const std::pair<const char *, QWidget *> windows[] = {
        {"effect window", visibleWindow<frmFXSetup>()},
        {"audio browser", visibleWindow<frmBrowseAudio>()},
        {"metronome setup", metronome},
        {"help", help->window()},
        {"add audio file", visibleWindow<frmEvEd_AddAudioFile>()},
    };
    for (const auto &[name, window] : windows) {
        SCOPED_TRACE(name);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isWindow());
        EXPECT_EQ(ownerOf(window), bed.window->windowHandle());
        EXPECT_EQ(window->windowType(), window == help->window() ? Qt::Window : Qt::Dialog);
    }

    // A dialog of the main window disables it; the effect window and the help stay usable.
    bed.window->SetEnabled(false);
    EXPECT_TRUE(visibleWindow<frmFXSetup>()->isEnabled());
    EXPECT_TRUE(help->window()->isEnabled());
    bed.window->SetEnabled(true);

    addAudio->Unload();
    metronome->close();
}

// A key typed into the effect window stays there: the main window's one-key commands ("P" plays)
// answer only keys typed into the main window.
TEST_F(OwnedWindows, KeysOfTheEffectWindowDoNotReachTheMainWindow)
{
    CurrentProject()->FX_ShowSetupForm(firstChannel());
    QCoreApplication::processEvents();
    frmFXSetup *fx = visibleWindow<frmFXSetup>();
    ASSERT_NE(fx, nullptr);
    fx->activateWindow();
    QCoreApplication::processEvents();
    QWidget *receiver = fx->focusWidget() ? fx->focusWidget() : fx;
    releaseKey(receiver, Qt::Key_P);
    EXPECT_FALSE(isPlaying());

    bed.window->activateWindow();
    QCoreApplication::processEvents();
    releaseKey(bed.window.get(), Qt::Key_P);
    EXPECT_TRUE(isPlaying());
    releaseKey(bed.window.get(), Qt::Key_P);
}

// After an export's "Done", and after the program setup, the main window is enabled, active and has
// the keyboard: the next key reaches its one-key commands without a click first.
TEST_F(OwnedWindows, TheMainWindowHasTheKeyboardAfterAnExportAndTheSetup)
{
    const auto expectKeyboardOnMain = [this] {
        QCoreApplication::processEvents();
        EXPECT_TRUE(bed.window->Enabled());
        EXPECT_EQ(QApplication::activeWindow(), bed.window.get());
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_EQ(focus->window(), bed.window.get());
        releaseKey(focus, Qt::Key_P);
        EXPECT_TRUE(isPlaying());
        releaseKey(focus, Qt::Key_P);
        EXPECT_FALSE(isPlaying());
    };

    {
        SCOPED_TRACE("export");
        bed.ui.fileDialogs->saveAnswers.push_back(bed.path(QStringLiteral("mix.wav")));
        QAction *wave = nullptr;
        for (QAction *a : bed.window->mnuFile(9)->menu()->actions())
            if (a->text() == QStringLiteral("Wave file..."))
                wave = a;
        ASSERT_NE(wave, nullptr);
        wave->trigger();
        ASSERT_FALSE(bed.ui.messageBoxes->shown.empty());
        EXPECT_EQ(bed.ui.messageBoxes->shown.back().text, QStringLiteral("Done"));
        expectKeyboardOnMain();
    }
    // Options > Setup... disables the main window while the setup is open; the setup itself stays
    // usable. Its close box and Escape both give the window back.
    const std::pair<const char *, std::function<void(frmProgramSetup *)>> closings[] = {
        {"close box", [](frmProgramSetup *setup) { setup->close(); }},
        {"Escape", [](frmProgramSetup *setup) { setup->reject(); }},
    };
    for (const auto &[name, closeIt] : closings) {
        SCOPED_TRACE(name);
        bool seen = false;
        QTimer::singleShot(0, bed.window.get(), [&, closeIt = closeIt] {
            auto *setup = qobject_cast<frmProgramSetup *>(QApplication::activeModalWidget());
            ASSERT_NE(setup, nullptr);
            seen = true;
            EXPECT_FALSE(bed.window->Enabled());
            EXPECT_FALSE(bed.window->clientArea()->isEnabled());
            EXPECT_FALSE(bed.window->menuBar()->isEnabled());
            EXPECT_TRUE(setup->isEnabled());
            closeIt(setup);
        });
        bed.window->mnuOptionsSetup_Click();
        EXPECT_TRUE(seen);
        EXPECT_TRUE(bed.window->clientArea()->isEnabled());
        expectKeyboardOnMain();
    }
}

// A disabled main window takes no keys and no shortcuts, and its contents and menus no clicks; the
// window itself stays enabled, or the dialogs it parents would be disabled with it.
TEST_F(OwnedWindows, ADisabledMainWindowIgnoresKeysAndShortcuts)
{
    const auto metronomeOn = [] { return CurrentProject()->Metronome()->Metronome_Enabled(); };
    const bool metronomeBefore = metronomeOn();
    QShortcut *metronomeKey = nullptr;
    for (QShortcut *shortcut : bed.window->findChildren<QShortcut *>())
        if (shortcut->key() == QKeySequence(Qt::CTRL | Qt::Key_T))
            metronomeKey = shortcut;
    ASSERT_NE(metronomeKey, nullptr);

    bed.window->SetEnabled(false);
    EXPECT_TRUE(bed.window->isEnabled());
    EXPECT_FALSE(bed.window->toolBar()->isEnabled());
    EXPECT_FALSE(bed.window->menuBar()->isEnabled());
    releaseKey(bed.window.get(), Qt::Key_P);
    EXPECT_FALSE(isPlaying());
    emit metronomeKey->activated();
    EXPECT_EQ(metronomeOn(), metronomeBefore);

    bed.window->SetEnabled(true);
    EXPECT_TRUE(bed.window->toolBar()->isEnabled());
    emit metronomeKey->activated();
    EXPECT_NE(metronomeOn(), metronomeBefore);
    releaseKey(bed.window.get(), Qt::Key_P);
    EXPECT_TRUE(isPlaying());
    releaseKey(bed.window.get(), Qt::Key_P);
}

// A file named like a project that is none (random bytes, a project cut short) is refused with
// "Error loading project" before any question about its folder, and no folder is made; a real project
// whose audio folder is missing is still asked about it.
TEST(DamagedProject, IsRefusedBeforeTheFolderQuestion)
{
    const QString folderQuestion = QStringLiteral("Folder does not exist:");
    QByteArray whole;
    {
        MainWindowTestBed maker;
        const QString real = maker.path(QStringLiteral("projects/real.audioproj"));
        ASSERT_TRUE(maker.saveNewProjectAs(real));
        QFile file(real);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        whole = file.readAll();
    }
    QByteArray noise(4096, '\0');
    uint32_t seed = 12345;
    for (char &c : noise) {
        seed = seed * 1664525u + 1013904223u;
        c = static_cast<char>(seed >> 24);
    }
    const std::pair<const char *, QByteArray> damaged[] = {
        {"random bytes", noise},
        {"cut short", whole.left(whole.size() / 2)},
        {"cut in the header", whole.left(60)},
    };
    for (const auto &[name, content] : damaged) {
        SCOPED_TRACE(name);
        MainWindowTestBed bed;
        bed.writeFile(QStringLiteral("projects/damaged.audioproj"), content);
        const QString target = bed.path(QStringLiteral("projects/damaged.audioproj"));
        const auto entries = [&bed] {
            return QDir(bed.path(QStringLiteral("projects"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(QLatin1Char('|')).toStdString();
        };
        const std::string before = entries();

        ASSERT_TRUE(bed.window->Form_Load(target));
        const QStringList boxes = bed.boxTexts();
        EXPECT_TRUE(boxes.contains(QStringLiteral("Error loading project")));
        for (const QString &box : boxes)
            EXPECT_FALSE(box.startsWith(folderQuestion)) << box.toStdString();
        EXPECT_EQ(entries(), before);
        EXPECT_TRUE(CurrentProject()->ProjectPath().isEmpty());
    }

    MainWindowTestBed bed;
    const QString real = bed.path(QStringLiteral("projects/moved.audioproj"));
    ASSERT_TRUE(bed.saveNewProjectAs(real));
    ASSERT_TRUE(QDir(ProjectFile_Class::AudioFolderOf(real)).removeRecursively());
    bed.ui.messageBoxes->answers = {MsgAnswer::Yes};
    ASSERT_TRUE(bed.window->Form_Load(real));
    const QStringList boxes = bed.boxTexts();
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_TRUE(boxes.front().startsWith(folderQuestion));
    EXPECT_FALSE(boxes.contains(QStringLiteral("Error loading project")));
    EXPECT_EQ(CurrentProject()->ProjectPath(), real);
}

} // namespace
