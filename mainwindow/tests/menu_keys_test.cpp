// The keys the menus and the help's key list show, pressed on the real window as a user presses them:
// before any menu was opened and after every menu was opened and closed with the mouse or with Alt,
// with the keyboard focus in each part of the window, and with Ctrl let go before or after the key.
// Each key runs its command once; no one-key command runs for a key pressed with Ctrl; Qt never finds
// two bindings for one key.
#include "MainWindowTestBed.h"

#include "BusProbe.h"
#include "CoolToolBar.h"
#include "EffectPackBox.h"
#include "MusicFrame_UserCtrl.h"
#include "VoiceFrame_UserCtrl.h"
#include "bus/Messages.h"
#include "bus/MsgSenderClass.h"
#include "model/CDC_Event_Wave_Class.h"
#include "model/Channel_Class.h"
#include "project/PositionTimer.h"
#include "project/Recorder_Class.h"
#include "project/Undo_Class.h"
#include "tambrel/TambrelBinding.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using mainwindow_testing::endTransportTest;
using mainwindow_testing::MainWindowTestBed;
using testing_core::BusProbe;

namespace {

// Qt's warnings while a test runs: a key bound twice shows as "Ambiguous shortcut overload".
QStringList &qtWarnings()
{
    static QStringList lines;
    return lines;
}

QtMessageHandler &printingHandler()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

void keepWarning(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtWarningMsg)
        qtWarnings() << text;
    if (printingHandler())
        printingHandler()(type, context, text);
}

// What the one-key shortcuts ask for: play, stop, seek, record, select, mute, solo, live, volume, pan.
const std::vector<int32_t> &oneKeyRequests()
{
    static const std::vector<int32_t> msgs = {
        Msg_Player_Play,          Msg_Player_Stop,          Msg_Player_Seek,       Msg_Recorder_Start,
        Msg_Recorder_Stop,        Msg_SelectVoiceChannel,   Msg_SelectMusicChannel, Msg_ChannelEdit_Mute,
        Msg_ChannelEdit_Solo,     Msg_ChannelEdit_LiveStatus, Msg_ChannelEdit_Volume, Msg_ChannelEdit_Pan,
    };
    return msgs;
}

enum class Release { KeyFirst, CtrlFirst };

class MenuKeys : public ::testing::Test {
protected:
    struct Key {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // Sets up what the command needs; then how many times it has run so far.
        std::function<void()> prepare;
        std::function<int()> runs;
    };

    void SetUp() override
    {
        printingHandler() = qInstallMessageHandler(keepWarning);
        qtWarnings().clear();
        tambrel::initdata();
        PositionTimer::instance().Reset();
        ASSERT_TRUE(bed.window->Form_Load(QString()));
        bed.window->show();
        bed.window->activateWindow();
        QCoreApplication::processEvents();
        ASSERT_TRUE(QTest::qWaitForWindowActive(bed.window.get()));
        follow(CurrentProject());
    }
    void TearDown() override
    {
        // First: the engine's calls below throw when its library cannot be loaded, and a handler left
        // installed would become its own "previous" one in the next test's SetUp, recursing for ever.
        qInstallMessageHandler(printingHandler());
        endTransportTest(project, requests);
    }

    // Watches the project that is now open, with a channel of each kind selected.
    void follow(const std::shared_ptr<ProjectFile_Class> &open)
    {
        project = open;
        requests = std::make_unique<BusProbe>(*project->MsgSender(), 101);
        for (const auto &[msg, channel] : {std::pair{Msg_SelectVoiceChannel, project->Chn_GetVoiceChannelObj_by_Index(0)},
                                           std::pair{Msg_SelectMusicChannel, project->Chn_GetMusicChannelObj_by_Index(0)}}) {
            MsgParametersClass p;
            p.selectNewChannelID = channel->ClassID();
            project->MsgSender()->SendMsg(Msg_AnonymousSender, msg, p);
        }
        requests->seen.clear();
    }

    // One selected wave event on the first voice channel.
    void addSelectedEvent()
    {
        MsgParametersClass p;
        p.wChannelClassID = project->Chn_GetVoiceChannelObj_by_Index(0)->ClassID();
        p.Timepos = 2000;
        p.AddEvent_EvEd_SelectEvent = true;
        p.waveEventOBJ = std::make_shared<CDC_Event_Wave_Class>();
        p.waveEventOBJ->EndMS = 1000;
        project->MsgSender()->SendMsg(Msg_AnonymousSender, Msg_AddEvent, p);
    }
    // The selected event copied into the events' clipboard.
    void copySelectedEvent()
    {
        addSelectedEvent();
        QCoreApplication::processEvents();
        requests->seen.clear();
        bed.window->eventsEditor()->pub_CopyEvents();
        ASSERT_EQ(seen(Msg_ClipboardChanged), 1);
    }
    int seen(int32_t msg) const { return requests->count(msg); }
    int oneKeyCommands() const
    {
        int n = 0;
        for (int32_t msg : oneKeyRequests())
            n += requests->count(msg);
        return n;
    }
    int projectFolders() const
    {
        return static_cast<int>(QDir(bed.path(QStringLiteral("new"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
    }
    int audioBrowserCalls() const
    {
        int n = 0;
        for (const auto &browser : bed.ui.dialogs->audioBrowsers)
            n += browser->showCalls + browser->focusCalls;
        return n;
    }

    // Every key the menus show, each with what its command does here.
    std::vector<Key> menuKeys()
    {
        const auto Ctrl = Qt::ControlModifier;
        const auto unmodified = [this] { project->wasModified = false; };
        return {
            {"Ctrl+C copies the selected events", Qt::Key_C, Ctrl, [this] { addSelectedEvent(); }, [this] { return seen(Msg_ClipboardChanged); }},
            {"Ctrl+V pastes", Qt::Key_V, Ctrl, nullptr, [this] { return seen(Msg_Undo_Added); }},
            {"Ctrl+X cuts the selected events", Qt::Key_X, Ctrl, nullptr, [this] { return seen(Msg_ClipboardChanged); }},
            {"Ctrl+Z undoes", Qt::Key_Z, Ctrl, nullptr, [this] { return seen(Msg_Undo_Applied); }},
            {"Ctrl+A asks for an audio file", Qt::Key_A, Ctrl, nullptr,
             [this] { return static_cast<int>(bed.ui.fileDialogs->titles.count(QStringLiteral("Add audio file"))); }},
            {"Ctrl+B shows the audio browser", Qt::Key_B, Ctrl, nullptr, [this] { return audioBrowserCalls(); }},
            {"Ctrl+M asks for a mark's title", Qt::Key_M, Ctrl, nullptr, [this] { return static_cast<int>(bed.ui.inputBoxes->prompts.size()); }},
            {"Ctrl+T switches the metronome", Qt::Key_T, Ctrl, nullptr, [this] { return seen(Msg_Metronome_Enable); }},
            {"Ctrl+S saves", Qt::Key_S, Ctrl, nullptr,
             [this] { return static_cast<int>(bed.ui.fileDialogs->titles.count(QStringLiteral("Save project"))); }},
            {"Ctrl+O asks for a project", Qt::Key_O, Ctrl, unmodified,
             [this] { return static_cast<int>(bed.ui.fileDialogs->titles.count(QStringLiteral("Load project"))); }},
            {"F1 shows the help", Qt::Key_F1, {}, nullptr, [this] { return static_cast<int>(bed.ui.help->shown.size()); }},
            {"Ctrl+N makes a new project", Qt::Key_N, Ctrl, unmodified, [this] { return projectFolders(); }},
        };
    }

    QWidget *focus() const
    {
        QWidget *w = QApplication::focusWidget();
        return w ? w : bed.window.get();
    }
    // Presses the key with its modifiers where the focus is and lets go of both in the given order.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers, Release order)
    {
        QTest::keyPress(focus(), key, modifiers);
        if (CurrentProject() != project)
            follow(CurrentProject());
        if (order == Release::KeyFirst || !(modifiers & Qt::ControlModifier)) {
            QTest::keyRelease(focus(), key, modifiers);
        } else {
            QTest::keyRelease(focus(), Qt::Key_Control, modifiers & ~Qt::ControlModifier);
            QTest::keyRelease(focus(), key, modifiers & ~Qt::ControlModifier);
        }
        QCoreApplication::processEvents();
    }
    // The desktop's editing keys, which a box the user types into keeps for its text.
    static bool isEditingKey(const Key &key)
    {
        return key.modifiers == Qt::ControlModifier
               && (key.key == Qt::Key_A || key.key == Qt::Key_C || key.key == Qt::Key_V || key.key == Qt::Key_X || key.key == Qt::Key_Z);
    }
    // Presses every menu key: each runs its command once (the editing keys none, when `typingBox`:
    // the box takes them) and no one-key command runs. `focusOn` puts the focus back before each key,
    // where a command moved it.
    void pressEveryKey(Release order = Release::KeyFirst, const std::function<void()> &focusOn = nullptr, bool typingBox = false)
    {
        for (const Key &key : menuKeys()) {
            SCOPED_TRACE(key.name);
            if (key.prepare)
                key.prepare();
            if (focusOn)
                focusOn();
            requests->seen.clear();
            const int before = key.runs();
            press(key.key, key.modifiers, order);
            EXPECT_EQ(key.runs() - before, typingBox && isEditingKey(key) ? 0 : 1);
            EXPECT_EQ(oneKeyCommands(), 0);
        }
        EXPECT_TRUE(qtWarnings().filter(QStringLiteral("Ambiguous")).isEmpty()) << qtWarnings().join(QLatin1Char('\n')).toStdString();
    }

    QMenuBar *bar() const { return bed.window->menuBar(); }
    QList<QMenu *> topMenus() const
    {
        QList<QMenu *> menus;
        for (QAction *title : bar()->actions())
            if (title->menu())
                menus << title->menu();
        return menus;
    }
    // A click on a menu's title in the menu bar: opens it, or closes it when it is open.
    void clickTitle(QMenu *menu)
    {
        QTest::mouseClick(bar(), Qt::LeftButton, {}, bar()->actionGeometry(menu->menuAction()).center());
        QCoreApplication::processEvents();
    }
    // Alt with the underlined letter of the menu's title.
    void altLetter(QMenu *menu)
    {
        const QString title = menu->title();
        const qsizetype amp = title.indexOf(QLatin1Char('&'));
        ASSERT_GE(amp, 0) << title.toStdString();
        QTest::keyClick(focus(), title.at(amp + 1).toLatin1(), Qt::AltModifier);
        QCoreApplication::processEvents();
    }

    mainwindow_testing::ToneInput toneInput; // before the bed
    MainWindowTestBed bed;
    std::shared_ptr<ProjectFile_Class> project;
    std::unique_ptr<BusProbe> requests;
};

TEST_F(MenuKeys, EachKeyRunsItsCommandOnceBeforeAndAfterTheMenusWereOpened)
{
    // The table holds every key an item shows, as its own shortcut or after a tab.
    QStringList shown, tabled;
    for (QMenu *menu : topMenus())
        for (QAction *item : menu->actions()) {
            const QKeySequence keys = item->shortcut().isEmpty() ? mainwindow_testing::itemKey(item) : item->shortcut();
            if (!keys.isEmpty())
                shown << keys.toString();
        }
    for (const Key &key : menuKeys())
        tabled << QKeySequence(QKeyCombination(key.modifiers, key.key)).toString();
    shown.sort();
    tabled.sort();
    EXPECT_EQ(shown, tabled);

    {
        SCOPED_TRACE("before any menu was opened");
        pressEveryKey();
    }
    {
        SCOPED_TRACE("after every menu was opened and closed with the mouse");
        for (QMenu *menu : topMenus()) {
            clickTitle(menu);
            ASSERT_EQ(QApplication::activePopupWidget(), menu) << menu->title().toStdString();
            clickTitle(menu);
            ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
        }
        pressEveryKey();
    }
    {
        // Escape closes the menu and leaves its title lit, with the keys on the menu bar.
        SCOPED_TRACE("after every menu was opened with Alt and its letter and closed with Escape");
        for (QMenu *menu : topMenus()) {
            altLetter(menu);
            ASSERT_EQ(QApplication::activePopupWidget(), menu) << menu->title().toStdString();
            QTest::keyClick(menu, Qt::Key_Escape);
            QCoreApplication::processEvents();
            ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
        }
        EXPECT_EQ(QApplication::focusWidget(), bar());
        pressEveryKey(Release::KeyFirst, [this] {
            if (QApplication::focusWidget() != bar()) {
                altLetter(topMenus().last());
                QTest::keyClick(topMenus().last(), Qt::Key_Escape);
            }
            ASSERT_EQ(QApplication::focusWidget(), bar());
        });
    }
    {
        SCOPED_TRACE("after a menu was opened with the mouse and closed with Escape");
        for (QMenu *menu : topMenus()) {
            clickTitle(menu);
            QTest::keyClick(menu, Qt::Key_Escape);
            QCoreApplication::processEvents();
        }
        pressEveryKey();
    }
}

// The keys reach their commands wherever the focus is in the window, whichever of Ctrl and the key is
// let go first; in a box the user types into, the desktop's editing keys act on its text instead.
TEST_F(MenuKeys, EachKeyRunsItsCommandOnceWhereverTheFocusIs)
{
    MsgParametersClass mark;
    mark.Mark_Title = QStringLiteral("Chorus");
    mark.Mark_TimePos = 1000;
    project->MsgSender()->SendMsg(Msg_AnonymousSender, Msg_AddMark, mark);
    auto *music = bed.window->musicFrame()->findChild<MusicFrame_UserCtrl *>();
    ASSERT_NE(music, nullptr);
    const struct {
        const char *name;
        std::function<QWidget *()> widget; // null: a click on the timeline, which takes no focus itself
        bool typingBox;
    } places[] = {
        {"where a click on the timeline leaves it", nullptr, false},
        {"a toolbar button", [this] { return static_cast<QWidget *>(bed.window->toolBar()->keyboardButtons().front()); }, false},
        {"the marks box", [this] { return static_cast<QWidget *>(bed.window->marksBox()->lineEdit()); }, true},
        {"the music strip's file box", [music] { return static_cast<QWidget *>(music->fileBox()); }, false},
        {"the music strip's effect-pack box", [music] { return static_cast<QWidget *>(music->packBox()->lineEdit()); }, true},
    };
    for (const Release order : {Release::KeyFirst, Release::CtrlFirst}) {
        for (const auto &place : places) {
            SCOPED_TRACE(std::string(place.name) + (order == Release::CtrlFirst ? ", Ctrl let go first" : ""));
            pressEveryKey(order, [this, &place] {
                if (!place.widget) {
                    QTest::mouseClick(bed.window->eventsEditor(), Qt::LeftButton, {}, QPoint(300, 120));
                    return;
                }
                QWidget *target = place.widget();
                ASSERT_TRUE(target->isEnabled() && target->isVisible());
                if (!target->hasFocus())
                    target->setFocus(Qt::TabFocusReason);
                ASSERT_TRUE(target->hasFocus());
            }, place.typingBox);
        }
    }
}

// Where the user types a name, Ctrl+A/C/V/X/Z act on the typed text as on every desktop: the song, the
// events' clipboard and the dialogs stay as they were.
TEST_F(MenuKeys, ABoxTheUserTypesIntoKeepsTheEditingKeys)
{
    copySelectedEvent(); // something a stray Ctrl+V would paste into the song
    auto *music = bed.window->musicFrame()->findChild<MusicFrame_UserCtrl *>();
    auto *voice = bed.window->voiceFrame()->findChild<VoiceFrame_UserCtrl *>();
    ASSERT_TRUE(music && voice);
    const struct {
        const char *name;
        QComboBox *box;
    } boxes[] = {
        {"the marks box", bed.window->marksBox()},
        {"the music strip's effect-pack box", music->packBox()},
        {"the voice strip's effect-pack box", voice->packBox()},
    };
    const struct {
        const char *name;
        Qt::Key key;
        bool selectAllFirst;
        QString text;      // the box's text after the key
        QString clipboard; // the desktop's clipboard after the key
    } keys[] = {
        {"Ctrl+A selects the name", Qt::Key_A, false, QStringLiteral("Vocal take"), QStringLiteral("Pad")},
        {"Ctrl+C copies it", Qt::Key_C, true, QStringLiteral("Vocal take"), QStringLiteral("Vocal take")},
        {"Ctrl+V pastes text", Qt::Key_V, false, QStringLiteral("Vocal takePad"), QStringLiteral("Pad")},
        {"Ctrl+X cuts it", Qt::Key_X, true, QString(), QStringLiteral("Vocal take")},
        {"Ctrl+Z takes the typing back", Qt::Key_Z, false, QString(), QStringLiteral("Pad")},
    };
    const QString undoTitle = project->Undo()->CurUndo_Title();
    for (const auto &box : boxes) {
        for (const auto &key : keys) {
            SCOPED_TRACE(std::string(box.name) + ": " + key.name);
            QLineEdit *field = box.box->lineEdit();
            ASSERT_NE(field, nullptr);
            box.box->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(field->hasFocus());
            field->setText(QString()); // no typing to take back from earlier rows
            QApplication::clipboard()->setText(QStringLiteral("Pad"));
            requests->seen.clear();
            QTest::keyClicks(focus(), QStringLiteral("Vocal take"));
            ASSERT_EQ(field->text(), QStringLiteral("Vocal take"));
            if (key.selectAllFirst)
                field->selectAll();

            press(key.key, Qt::ControlModifier, Release::KeyFirst);
            EXPECT_EQ(field->text(), key.text);
            EXPECT_EQ(QApplication::clipboard()->text(), key.clipboard);
            if (key.key == Qt::Key_A) {
                EXPECT_EQ(field->selectedText(), QStringLiteral("Vocal take"));
            }
            EXPECT_TRUE(field->hasFocus());
            for (const BusProbe::Delivery &d : requests->seen)
                EXPECT_TRUE(d.msg == Msg_TextFocus_Got || d.msg == Msg_TextFocus_Lost) << "the song was sent " << d.msg;
            EXPECT_EQ(bed.ui.fileDialogs->titles.count(QStringLiteral("Add audio file")), 0);
            EXPECT_EQ(project->Undo()->CurUndo_Title(), undoTitle);
        }
    }
}

// A mark picked from the marks box is no name being typed: the box lets the keys go, so that the next
// Ctrl+V pastes the copied events at the mark, and the one-key commands work again.
TEST_F(MenuKeys, AMarkPickedInTheMarksBoxLetsCtrlVPasteTheEventsAtTheMark)
{
    copySelectedEvent(); // the song now lasts 3 s
    MsgParametersClass mark;
    mark.Mark_Title = QStringLiteral("Chorus");
    mark.Mark_TimePos = 2500;
    project->MsgSender()->SendMsg(Msg_AnonymousSender, Msg_AddMark, mark);
    QComboBox *box = bed.window->marksBox();
    QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
    ASSERT_TRUE(box->lineEdit()->hasFocus());
    ASSERT_EQ(bed.window->Keypress_LockCounter, 1);

    requests->seen.clear();
    box->showPopup();
    QAbstractItemView *list = box->view();
    ASSERT_TRUE(list->isVisible());
    const int chorus = box->findText(QStringLiteral("Chorus"), Qt::MatchStartsWith);
    ASSERT_GE(chorus, 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(box->model()->index(chorus, 0)).center());
    QCoreApplication::processEvents();
    // The offscreen platform leaves the activation with the closed list; a window manager gives it back.
    QApplication::setActiveWindow(bed.window.get());
    ASSERT_EQ(QApplication::activeWindow(), bed.window.get());
    ASSERT_EQ(requests->count(Msg_Player_Seek), 1);
    EXPECT_EQ(requests->last(Msg_Player_Seek)->record.Player_Seek_TimePosMS, 2500);
    EXPECT_FALSE(box->hasFocus() || box->lineEdit()->hasFocus());
    EXPECT_EQ(bed.window->Keypress_LockCounter, 0);

    requests->seen.clear();
    press(Qt::Key_V, Qt::ControlModifier, Release::KeyFirst);
    ASSERT_EQ(requests->count(Msg_AddEvent), 1) << "the copied event is pasted";
    EXPECT_EQ(requests->last(Msg_AddEvent)->record.Timepos, 2500);
    EXPECT_EQ(oneKeyCommands(), 0);
}

// A Ctrl key never runs the command of its bare letter, whichever of the two is let go first: the
// menus' keys run their own command only, the others nothing. The bare letters still work after.
TEST_F(MenuKeys, ACtrlLetGoFirstLeavesNoBareLetter)
{
    pressEveryKey(Release::CtrlFirst);
    const auto Ctrl = Qt::ControlModifier;
    const struct {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int32_t bare; // what the bare key asks for
    } keys[] = {
        {"Ctrl+P", Qt::Key_P, Ctrl, Msg_Player_Play},
        {"Ctrl+R with nothing to repeat", Qt::Key_R, Ctrl, Msg_Recorder_Start},
        {"Ctrl+W", Qt::Key_W, Ctrl, Msg_Player_Seek},
        {"Ctrl+L", Qt::Key_L, Ctrl, Msg_ChannelEdit_LiveStatus},
        {"Ctrl+2", Qt::Key_2, Ctrl, Msg_SelectVoiceChannel},
        {"Ctrl+keypad +", Qt::Key_Plus, Ctrl | Qt::KeypadModifier, Msg_ChannelEdit_Volume},
        {"Ctrl+keypad /", Qt::Key_Slash, Ctrl | Qt::KeypadModifier, Msg_ChannelEdit_Pan},
    };
    for (const Release order : {Release::KeyFirst, Release::CtrlFirst}) {
        for (const auto &key : keys) {
            SCOPED_TRACE(key.name);
            requests->seen.clear();
            press(key.key, key.modifiers, order);
            EXPECT_EQ(oneKeyCommands(), 0);
        }
    }
    for (const auto &key : keys) {
        SCOPED_TRACE(std::string(key.name) + " without Ctrl");
        requests->seen.clear();
        press(key.key, key.modifiers & ~Ctrl, Release::KeyFirst);
        EXPECT_EQ(requests->count(key.bare), 1);
        if (key.bare == Msg_Player_Play)
            press(key.key, {}, Release::KeyFirst); // stops again
        if (key.bare == Msg_Recorder_Start)
            project->util_StopIfPlayingOrRecording();
    }
    for (const Qt::Key letter : {Qt::Key_M, Qt::Key_S, Qt::Key_C, Qt::Key_N, Qt::Key_B}) {
        requests->seen.clear();
        press(letter, {}, Release::KeyFirst);
        EXPECT_EQ(oneKeyCommands(), 1) << QKeySequence(letter).toString().toStdString();
    }
}

} // namespace
