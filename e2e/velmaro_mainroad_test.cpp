// Velmaro end to end, as a user meets it: the real main window, strips, editor, dialogs and effect
// window on an X server of the test's own (Xvfb, the xcb platform), the real start-up and shut-down,
// driven in process with QTest. Only the answers a user would give (the file chosen in a file dialog, a
// choice in a popup menu, a message box) come from scripts, through the seams. The audio runs on the
// "no sound" output with the virtual input playing a tone.
//
// The road: a new project; a file added through the add-file dialog; play and stop; a take recorded on
// a voice channel; the file's event moved and split in the editor; an echo added from the effect
// window; undo and redo; the mix exported to WAV; the project saved; the program closed and started
// again with the saved project. The exported samples hold the file and the take at their times and the
// echo's tail; the reopened project equals the saved one. A screenshot of each step is left in the
// test's output folder.
#include "E2eSupport.h"
#include "VirtualDisplay.h"

#include "CoolToolBar.h"
#include "EventSkins.h"
#include "EventsArea.h"
#include "EventsEditor_UserCtrl.h"
#include "FakeFileDialogs.h"
#include "FakeInputBoxes.h"
#include "FakeMessageBoxes.h"
#include "FakePopupMenus.h"
#include "QtPrinters.h"
#include "EventsSmallView.h"
#include "QtDialogs.h"
#include "QtPointerState.h"
#include "frmEvEd_AddAudioFile.h"
#include "frmFXSetup.h"
#include "frmMain.h"
#include "imgButton.h"

#include "app/AppSeams.h"
#include "app/Module1.h"
#include "app/Settings.h"
#include "audio_fixtures.h"
#include "bus/Messages.h"
#include "bus/MsgParametersClass.h"
#include "bus/MsgSenderClass.h"
#include "fx/FX_ChainContainer_Class.h"
#include "fx/FX_Chain_Class.h"
#include "fx/FX_Data_Class.h"
#include "model/CDC_Event_Wave_Class.h"
#include "model/ChannelDataClass.h"
#include "model/Channel_Class.h"
#include "project/CurrentProject.h"
#include "project/ProjectFile_Class.h"
#include "project/Recorder_Class.h"
#include "project/Tambrel_Class.h"
#include "project/Undo_Class.h"
#include "seams/UiSeams.h"
#include "util/NoneValue.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

// Fontconfig's configuration and the X11 platform's D-Bus connection live to the end of the process
// (the libraries', not ours).
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}

namespace {

using namespace corvanta;

template <class Seam, class Object>
std::shared_ptr<Seam> borrowed(Object *object)
{
    return std::shared_ptr<Seam>(std::shared_ptr<void>(), object);
}

// The program seam as velmaro's own: shows the main window once its Form_Load succeeded.
class Program final : public ProgramSeam {
public:
    Program(frmMain &window, QString commandLine)
        : window_(window)
        , commandLine_(std::move(commandLine))
    {
    }
    void showMainWindow() override
    {
        if (window_.Form_Load(commandLine_)) {
            window_.move(20, 20);
            window_.show();
            started = true;
        }
    }
    void endProgram(int exitCode) override { ended = exitCode; }
    bool started = false;
    int ended = -1;

private:
    frmMain &window_;
    QString commandLine_;
};

// What a user could tell of a project: its channels with their events and effects.
QStringList describe(const ProjectFile_Class &project)
{
    QStringList lines;
    for (int32_t i = 0; i < project.Chn_GetChannelClass_TotalN(); ++i) {
        const std::shared_ptr<Channel_Class> channel = project.Chn_GetChannelObj_by_Index(i);
        if (!channel)
            continue;
        lines << QStringLiteral("channel %1 \"%2\"").arg(i).arg(channel->Title);
        const ChannelDataClass &store = *channel->CDC;
        for (int32_t id = store.GetFirstEvent_ID(); id != -1; id = store.GetNextEvent_ID(id)) {
            int32_t type = 0;
            double timeMs = 0;
            store.GetEventData(id, type, timeMs);
            std::shared_ptr<CDC_Event_Wave_Class> event;
            store.GetEventOBJ(id, event);
            if (event)
                lines << QStringLiteral("  event at %1: \"%2\" %3 from %4 to %5 ms, gain %6, fades %7 %8")
                             .arg(timeMs)
                             .arg(event->Title, QFileInfo(event->FilePath).fileName())
                             .arg(event->StartMS)
                             .arg(event->EndMS)
                             .arg(event->GainFactor)
                             .arg(event->fadeIn_EndMS)
                             .arg(event->fadeOut_StartMS);
            else
                lines << QStringLiteral("  event at %1 of type %2").arg(timeMs).arg(type);
        }
        if (!channel->FXChannelContainerOBJ)
            continue;
        if (const std::shared_ptr<FX_Chain_Class> chain = channel->FXChannelContainerOBJ->Get_FXChainObj_by_Index(1)) {
            double fxID = 0;
            bool enabled = false;
            int32_t priority = 0;
            std::shared_ptr<FX_Data_Class> data;
            for (int32_t k = 0; chain->GetFxClass_by_Index(k, fxID, enabled, priority, data); ++k)
                lines << QStringLiteral("  effect %1 type %2 %3 priority %4").arg(k).arg(data ? data->FxType() : -1).arg(enabled ? "on" : "off").arg(priority);
        }
    }
    return lines;
}

// Energy of `hz` in the first channel of `wav` between two times, as the amplitude of a sine
// (Goertzel), 0..32767.
double toneLevel(const e2e::Wav &wav, double hz, double fromMs, double toMs)
{
    const size_t from = static_cast<size_t>(fromMs * wav.rate / 1000.0);
    const size_t to = std::min(wav.frames(), static_cast<size_t>(toMs * wav.rate / 1000.0));
    if (to <= from + 16)
        return 0;
    const double w = 2 * M_PI * hz / wav.rate;
    const double coeff = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (size_t i = from; i < to; ++i) {
        const double s0 = wav.samples[i * static_cast<size_t>(wav.channels)] + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    return 2 * std::sqrt(std::max(0.0, power)) / static_cast<double>(to - from);
}

class VelmaroMainRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!display.start())
            GTEST_SKIP() << "no Xvfb to start (scripts/setup.sh installs it)";
        ASSERT_TRUE(home.isValid());
        // The whole program's environment, before the application exists.
        qputenv("DISPLAY", display.display().toLocal8Bit());
        qunsetenv("WAYLAND_DISPLAY");
        qputenv("QT_QPA_PLATFORM", "xcb");
        qputenv("HOME", home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
        qputenv("AUL_OUTPUT", "none");
        qputenv("AUL_VIRTUAL_INPUT", "tone:440:0.5");
        QDir().mkpath(home.path() + QStringLiteral("/config/Corvanta"));
        QFile settings(home.path() + QStringLiteral("/config/Corvanta/config.xml"));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Config>\r\n  <Global_FirstRun>bool: False</Global_FirstRun>\r\n</Config>\r\n");
        settings.close();

        static int argc = 1;
        static char name[] = "velmaro";
        static char *argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Corvanta"));
        QApplication::setQuitOnLastWindowClosed(false);
        shots = QString::fromStdString(e2e::outputFolder("velmaro"));
        for (const QString &old : QDir(shots).entryList({QStringLiteral("*.png")}))
            QFile::remove(shots + QLatin1Char('/') + old);
    }
    void TearDown() override
    {
        Ui().reset();
        window.reset();
        App().reset();
    }

    // The seams velmaro installs, with the user's answers scripted where a user would answer.
    void installSeams()
    {
        Ui().reset();
        Ui().setMessageBoxes(boxes);
        Ui().setInputBoxes(inputs);
        Ui().setFileDialogs(files);
        Ui().setPointerState(std::make_shared<QtPointerState>());
        Ui().setPopupMenus(popups);
        EventSkins_Install();
    }
    // A fresh main window, started the way velmaro starts, with `commandLine`.
    bool startProgram(const QString &commandLine)
    {
        installSeams();
        window = std::make_unique<frmMain>();
        Ui().setMainWindow(borrowed<MainWindowSeam>(window.get()));
        Ui().setEventsEditor(borrowed<EventsEditorSeam>(window->eventsEditor()));
        Ui().setOverviewStrip(borrowed<OverviewStripSeam>(window->overviewStrip()));
        Ui().setDialogs(std::make_shared<QtDialogs>(window.get()));
        unloaded = false;
        QObject::connect(window.get(), &frmMain::unloaded, [this] { unloaded = true; });
        program = std::make_shared<Program>(*window, commandLine);
        App().setProgram(program);
        Module1_StartUp();
        if (!program->started)
            return false;
        return QTest::qWaitForWindowExposed(window.get(), 60000);
    }

    // Lets the windows paint, then saves the whole screen as <step>-<name>.png.
    void shot(const QString &name)
    {
        settle(300);
        const QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(0);
        const QString file = QStringLiteral("%1/%2-%3.png").arg(shots).arg(++step, 2, 10, QLatin1Char('0')).arg(name);
        EXPECT_TRUE(picture.save(file, "PNG")) << file.toStdString();
    }
    static void settle(int ms)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(10);
        }
    }
    // Waits (bounded) for a condition, keeping the event loop running.
    template <class Condition>
    static bool waitFor(Condition condition, int ms = 20000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!condition() && clock.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(10);
        }
        return condition();
    }

    // A menu item of the main window's menu bar, chosen as the user does: the menu opens (and fills
    // itself), then the item is triggered.
    bool choose(const QStringList &path)
    {
        QList<QAction *> actions = window->menuBar()->actions();
        QMenu *menu = nullptr;
        for (int level = 0; level < path.size(); ++level) {
            QAction *found = nullptr;
            // An item's caption, without the key it shows after a tab.
            for (QAction *action : actions)
                if (action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0) == path[level])
                    found = action;
            if (!found)
                return false;
            if (level + 1 == path.size()) {
                if (!found->isEnabled())
                    return false;
                found->trigger();
                return true;
            }
            menu = found->menu();
            if (!menu)
                return false;
            emit menu->aboutToShow();
            actions = menu->actions();
        }
        return false;
    }
    // A click on a button of the main toolbar, where it is drawn.
    void clickToolbar(int slot) { clickToolbar(window->toolBar(), slot); }
    void clickToolbar(CoolToolBar *bar, int slot)
    {
        const CoolToolBar::ElementState shape = bar->element(CoolToolBar::Element::Shape1, slot);
        const QPoint at(static_cast<int>(shape.left) + shape.width / 2, static_cast<int>(shape.top) + shape.height / 2);
        // The pointer itself goes there (the toolbar asks where it is), then the moves and the click.
        QCursor::setPos(bar->mapToGlobal(at));
        settle(50);
        QMouseEvent move(QEvent::MouseMove, at, bar->mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
        QCoreApplication::sendEvent(bar, &move);
        QTest::mouseClick(bar, Qt::LeftButton, {}, at);
        settle(50);
    }
    void send(int32_t msg, MsgParametersClass &p)
    {
        CurrentProject()->MsgSender()->SendMsg(Msg_AnonymousSender, msg, p);
    }
    void seek(int32_t ms)
    {
        MsgParametersClass p;
        p.Player_Seek_AddTimeMS = NoneValue;
        p.Player_Seek_TimePosMS = ms;
        send(Msg_Player_Seek, p);
    }
    std::vector<int32_t> eventIDs(double channelID) const
    {
        std::vector<int32_t> ids;
        const ChannelDataClass &store = *CurrentProject()->Chn_GetChannelClassObj_by_ID(channelID)->CDC;
        for (int32_t id = store.GetFirstEvent_ID(); id != -1; id = store.GetNextEvent_ID(id))
            ids.push_back(id);
        return ids;
    }
    // A drag of an event's picture in the editor with the left button.
    void drag(QPoint from, QPoint to)
    {
        QWidget *area = window->eventsEditor()->mainPic();
        auto move = [area](QPoint at, Qt::MouseButtons buttons) {
            QMouseEvent event(QEvent::MouseMove, at, area->mapToGlobal(at), Qt::NoButton, buttons, {});
            QCoreApplication::sendEvent(area, &event);
        };
        move(from, Qt::NoButton);
        QTest::mousePress(area, Qt::LeftButton, {}, from);
        move(from, Qt::LeftButton);
        move((from + to) / 2, Qt::LeftButton);
        move(to, Qt::LeftButton);
        QTest::mouseRelease(area, Qt::LeftButton, {}, to);
        settle(50);
    }
    QString boxTexts() const
    {
        QStringList texts;
        for (const MessageBoxRequest &box : boxes->shown)
            texts << box.text;
        return texts.join(QStringLiteral(" | "));
    }

    testing_fixtures::VirtualDisplay display;
    QTemporaryDir home;
    std::unique_ptr<QApplication> app;
    QString shots;
    int step = 0;
    std::shared_ptr<testing_core::FakeMessageBoxes> boxes = std::make_shared<testing_core::FakeMessageBoxes>();
    std::shared_ptr<testing_core::FakeInputBoxes> inputs = std::make_shared<testing_core::FakeInputBoxes>();
    std::shared_ptr<testing_core::FakeFileDialogs> files = std::make_shared<testing_core::FakeFileDialogs>();
    std::shared_ptr<testing_core::FakePopupMenus> popups = std::make_shared<testing_core::FakePopupMenus>();
    std::unique_ptr<frmMain> window;
    std::shared_ptr<Program> program;
    bool unloaded = false;
};

TEST_F(VelmaroMainRoad, FromANewProjectToTheExportedMixAndBack)
{
    // The file a user adds: one second of a 2 kHz tone.
    const QString music = home.path() + QStringLiteral("/my music/song part.wav");
    QDir().mkpath(QFileInfo(music).absolutePath());
    ASSERT_TRUE(testing_fixtures::writeWav(music.toStdString(), testing_fixtures::tone(44100, 2, 1.0, 2000, 0.5)));
    const QString projectFile = home.path() + QStringLiteral("/my projects/first song.audioproj");
    QDir().mkpath(QFileInfo(projectFile).absolutePath());
    const QString exported = home.path() + QStringLiteral("/my projects/first song.wav");

    ASSERT_TRUE(startProgram(QString())) << boxTexts().toStdString();
    shot(QStringLiteral("started"));

    // New project.
    ASSERT_TRUE(choose({QStringLiteral("File"), QStringLiteral("New")}));
    std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    ASSERT_TRUE(project);
    const double musicChannel = project->Chn_GetMusicChannelObj_by_Index(0)->ClassID();
    const double voiceChannel = project->Chn_GetVoiceChannelObj_by_Index(0)->ClassID();
    shot(QStringLiteral("new-project"));

    // Add the file through the add-file dialog: the file chosen in the open dialog, the dialog filled
    // in and its Add button clicked.
    files->openAnswers.push_back(music);
    ASSERT_TRUE(choose({QStringLiteral("Edit"), QStringLiteral("Add audio file...")}));
    frmEvEd_AddAudioFile *addFile = nullptr;
    ASSERT_TRUE(waitFor([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<frmEvEd_AddAudioFile *>(w); dialog && dialog->isVisible())
                addFile = dialog;
        return addFile != nullptr;
    })) << boxTexts().toStdString();
    EXPECT_EQ(addFile->titleBox()->text(), QStringLiteral("song part.wav"));
    addFile->channelBox()->setCurrentIndex(addFile->channelBox()->findData(static_cast<int32_t>(musicChannel)));
    addFile->positionBox()->setText(QStringLiteral("00:00.00"));
    shot(QStringLiteral("add-file-dialog"));
    QTest::mouseClick(addFile->addButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return eventIDs(musicChannel).size() == 1; })) << boxTexts().toStdString();
    const int32_t fileEvent = eventIDs(musicChannel).front();
    EXPECT_DOUBLE_EQ(project->util_GetEvent_TimePos(musicChannel, fileEvent), 0);
    shot(QStringLiteral("file-added"));

    // Play and stop from the toolbar.
    clickToolbar(5);
    ASSERT_TRUE(project->Player()->isPlaying());
    ASSERT_TRUE(waitFor([&] { return project->Player()->GetTimePos() > 500; }));
    shot(QStringLiteral("playing"));
    EXPECT_NE(window->timeDisplay()->text(), QStringLiteral("00:00.00"));
    clickToolbar(6);
    EXPECT_FALSE(project->Player()->isPlaying());

    // Record a take of the virtual input's tone on the first voice channel, from 2 s.
    MsgParametersClass select;
    select.selectNewChannelID = voiceChannel;
    send(Msg_SelectVoiceChannel, select);
    seek(2000);
    clickToolbar(10);
    ASSERT_TRUE(project->Recorder()->isRecording()) << boxTexts().toStdString();
    ASSERT_TRUE(waitFor([&] { return project->Player()->GetTimePos() > 3300; }));
    shot(QStringLiteral("recording"));
    clickToolbar(6);
    ASSERT_FALSE(project->Recorder()->isRecording());
    ASSERT_EQ(eventIDs(voiceChannel).size(), 1u) << boxTexts().toStdString();
    const int32_t take = eventIDs(voiceChannel).front();
    EXPECT_DOUBLE_EQ(project->util_GetEvent_TimePos(voiceChannel, take), 2000);
    shot(QStringLiteral("take-recorded"));

    // Move the file's event by 20 pixels (500 ms at the editor's 25 ms a pixel) with the mouse.
    EventsEditor_UserCtrl *editor = window->eventsEditor();
    const int32_t picture = editor->FindEventPic(static_cast<int32_t>(musicChannel), fileEvent);
    ASSERT_GE(picture, 0);
    const QRect box = editor->EventPic()[static_cast<size_t>(picture)].box;
    const QPoint grab = box.topLeft() + QPoint(std::min(40, box.width() / 2), box.height() / 2);
    drag(grab, grab + QPoint(20, 0));
    EXPECT_DOUBLE_EQ(project->util_GetEvent_TimePos(musicChannel, fileEvent), 500);
    EXPECT_EQ(project->Undo()->CurUndo_Title(), QStringLiteral("Undo move event"));
    shot(QStringLiteral("event-moved"));

    // Split it at 1 s with the editor toolbar's split button (the event is still selected from the drag).
    seek(1000);
    ASSERT_TRUE(editor->CountSelectedEvents() == 1);
    clickToolbar(editor->CoolToolBar1(), 4);
    ASSERT_EQ(eventIDs(musicChannel).size(), 2u) << boxTexts().toStdString();
    EXPECT_EQ(project->Undo()->CurUndo_Title(), QStringLiteral("Undo split event"));
    shot(QStringLiteral("event-split"));

    // An echo on the music channel, added from its effect window, which the strip's FX button opens.
    imgButton *fxButton = nullptr;
    for (imgButton *button : window->musicFrame()->findChildren<imgButton *>())
        if (button->Caption() == QStringLiteral("FX") && button->isVisible())
            fxButton = button;
    ASSERT_NE(fxButton, nullptr);
    QCursor::setPos(fxButton->mapToGlobal(fxButton->rect().center()));
    settle(50);
    QTest::mouseClick(fxButton, Qt::LeftButton, {}, fxButton->rect().center());
    frmFXSetup *fx = nullptr;
    ASSERT_TRUE(waitFor([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *window = qobject_cast<frmFXSetup *>(w); window && window->isVisible() && window->wChannelClassID() == musicChannel)
                fx = window;
        return fx != nullptr;
    }));
    popups->answers.push_back({QStringLiteral("Echo")});
    fx->showAddFxMenu();
    ASSERT_EQ(fx->fxList()->count(), 1);
    EXPECT_EQ(fx->fxList()->item(0)->text(), QStringLiteral("Echo"));
    shot(QStringLiteral("echo-added"));
    fx->close();
    settle(100);

    // Undo (the Edit menu names the entry) takes the echo back, redo adds it again.
    const QStringList edited = describe(*project);
    const QString lastEdit = project->Undo()->CurUndo_Title();
    ASSERT_EQ(lastEdit, QStringLiteral("Undo change FX priority"));
    ASSERT_TRUE(choose({QStringLiteral("Edit"), lastEdit}));
    QStringList withoutEcho = edited;
    withoutEcho.removeIf([](const QString &line) { return line.startsWith(QStringLiteral("  effect")); });
    EXPECT_EQ(withoutEcho.size() + 1, edited.size());
    EXPECT_EQ(describe(*project), withoutEcho);
    shot(QStringLiteral("undone"));
    ASSERT_TRUE(choose({QStringLiteral("Edit"), project->Undo()->CurRedo_Title()}));
    EXPECT_EQ(describe(*project), edited);
    shot(QStringLiteral("redone"));

    // Export the mix to a WAV file.
    files->saveAnswers.push_back(exported);
    ASSERT_TRUE(choose({QStringLiteral("File"), QStringLiteral("Export to"), QStringLiteral("Wave file...")}));
    ASSERT_TRUE(QFileInfo::exists(exported)) << boxTexts().toStdString();
    shot(QStringLiteral("exported"));

    // Save: a new project asks where.
    files->saveAnswers.push_back(projectFile);
    ASSERT_TRUE(choose({QStringLiteral("File"), QStringLiteral("Save")}));
    ASSERT_TRUE(QFileInfo::exists(projectFile)) << boxTexts().toStdString();
    EXPECT_EQ(project->ProjectPath(), projectFile);
    const QStringList saved = describe(*project);
    shot(QStringLiteral("saved"));

    // Quit with File > Exit: the window closes without a question (nothing changed since the save) and
    // the program shuts down.
    const size_t boxesBefore = boxes->shown.size();
    project.reset();
    ASSERT_TRUE(choose({QStringLiteral("File"), QStringLiteral("Exit")}));
    ASSERT_TRUE(waitFor([&] { return unloaded; }));
    EXPECT_EQ(boxes->shown.size(), boxesBefore) << boxTexts().toStdString();
    EXPECT_EQ(CurrentProject(), nullptr);
    window.reset();
    // The shut-down wrote the settings and the recent list, which names the project.
    QFile recent(home.path() + QStringLiteral("/config/Corvanta/lru.xml"));
    ASSERT_TRUE(recent.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(recent.readAll()).contains(projectFile));

    // Start again with the saved project on the command line.
    ASSERT_TRUE(startProgram(QLatin1Char('"') + projectFile + QLatin1Char('"'))) << boxTexts().toStdString();
    project = CurrentProject();
    ASSERT_TRUE(project);
    EXPECT_EQ(project->ProjectPath(), projectFile);
    EXPECT_EQ(describe(*project), saved);
    shot(QStringLiteral("reopened"));
    project.reset();
    ASSERT_TRUE(choose({QStringLiteral("File"), QStringLiteral("Exit")}));
    ASSERT_TRUE(waitFor([&] { return unloaded; }));

    // The exported mix: silence until the moved file, its tone from 0.5 s to 1.5 s (split or not), the
    // echo's tail after it, and the take's tone from its place at 2 s.
    const e2e::Wav mix = e2e::readWav(exported.toStdString());
    ASSERT_TRUE(mix.opened);
    ASSERT_EQ(mix.rate, 44100);
    ASSERT_GE(mix.frames(), 44100u * 3);
    const double full = 0.5 * 32767;
    EXPECT_LT(toneLevel(mix, 2000, 0, 450), 0.01 * full) << "nothing before the file";
    EXPECT_GT(toneLevel(mix, 2000, 550, 950), 0.3 * full) << "the file's first part";
    EXPECT_GT(toneLevel(mix, 2000, 1050, 1450), 0.3 * full) << "the file's second part";
    EXPECT_GT(toneLevel(mix, 2000, 1550, 1950), 0.05 * full) << "the echo's tail";
    EXPECT_GT(toneLevel(mix, 440, 2300, 3000), 0.3 * full) << "the take";
    EXPECT_LT(toneLevel(mix, 440, 0, 1900), 0.01 * full) << "no take before its place";
}

} // namespace
