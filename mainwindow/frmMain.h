// The main window: the program's start-up and shut-down, its per-project set-up and its layout. It is
// the main-window seam of core and hosts the events editor, the overview strip and the channel strips.
// The file commands with the recent-files menu and the caption live in frmMain_File.cpp, the transport
// (toolbar, shortcut keys, time display) in frmMain_Transport.cpp, the main menus in frmMain_Menus.cpp,
// and the marks box and the master panel in frmMain_MarksMaster.cpp. UI thread only.
#pragma once

#include "seams/MainWindowSeam.h"

#include <QMainWindow>
#include <QKeySequence>
#include <QPointer>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

class CoolToolBar;
class EventsEditor_UserCtrl;
class EventsSmallView;
class MsgHandlerClass;
class MsgParametersClass;
class QAction;
class QComboBox;
class QKeyEvent;
class ProjectFile_Class;
#include <QFrame>
class QLabel;
class imgButton;
class imgVScroll;
class QMenu;
class QMenuBar;
class QPushButton;
class QTimer;
class frmStartUp;
class frmMetronomeSetup;

class frmMain : public QMainWindow, public corvanta::MainWindowSeam {
    Q_OBJECT

public:
    // The smallest inner size the layout applies to; the window never gets smaller.
    static constexpr int MinInnerWidth = 751;
    static constexpr int MinInnerHeight = 530;
    static constexpr int TopPanelsTop = 33;
    static constexpr int EditorTop = 368;
    static constexpr int ToolbarSlots = 13;
    static constexpr int RecentItems = 8;

    // Where the resize rule puts the row of panels for an inner width.
    struct PanelRow {
        int gap = 1;
        int voiceLeft = 0;
        int masterLeft = 0;
        int overviewLeft = 0;
        int overviewWidth = 0;
    };
    static PanelRow panelRowFor(double innerWidth);

    // The start-up path of a command line: trimmed, every double quote removed; on the first run an
    // empty one becomes the example project; a path that names no existing file becomes empty.
    static QString startUpPath(const QString &commandLine, bool firstRun, const QString &examplesFolder);
    // The recent-files menu's name of a project file: its name cut at the first dot, in proper case
    // when it is all lower case.
    static QString recentDisplayName(const QString &path);

    explicit frmMain(QWidget *parent = nullptr);
    ~frmMain() override;

    // What the start-up calls to set up the application and what closing calls to shut it down; the
    // program's own by default, tests put recorders in.
    std::function<bool()> initApplication;
    std::function<void()> shutDown;

    // The start-up behind the splash window. `commandLine` is the program's arguments joined by blanks.
    // False when the program has to end (no project could be made); it has then shut down.
    bool Form_Load(const QString &commandLine);

    // Core's seam.
    void Class_Initialize() override;
    // Disabled, the window's contents and menus take no clicks and its keys and shortcuts do nothing;
    // the window itself stays enabled, since a disabled window disables the dialogs it parents.
    void SetEnabled(bool enabled) override;
    bool Enabled() const { return enabled_; }
    bool SetFocus() override;
    bool JumpBackChecked() const override;
    void SetJumpBackChecked(bool checked) override;

    double ClassID() const { return classID_; }
    int32_t Keypress_LockCounter = 0;

    // Transport: the toolbar's commands by slot, the shortcuts by virtual-key code and modifier mask
    // (Shift 1, Ctrl 2, Alt 4), and the window's bus subscribers.
    void CoolToolBar1_ButtonClicked(int index);
    void Form_KeyUp(int KeyCode, int Shift);
    void AddMarkAtLastPosition();
    void Keypress_MsgHandle_MsgReceived(int32_t SenderClass_ID, int32_t Msg, MsgParametersClass &Parameters);
    void MISC_MsgHandler_MsgReceived(int32_t SenderClass_ID, int32_t Msg, MsgParametersClass &Parameters);
    QLabel *timeDisplay() const { return lcdLabel_; }

    // The main menus' builders (run as each top menu opens) and commands; list items by their ID.
    void mnuEditTop_Click();
    void mnuChannelsTop_Click();
    void mnuMarksTop_Click();
    void mnuMetronomeTop_Click();
    void mnuEdit_Click(int index);
    void mnuClearChannel_Click(double channelID);
    void mnuChangeChannelName_Click(double channelID);
    void mnuAddChannel_Click(int index);
    void mnuDeleteChannel_Click(double channelID);
    void mnuAddMarkAt_Click();
    void mnuJumpToMark_Click(int32_t markID);
    void mnuDeleteMark_Click(int32_t markID);
    // Metronome > Setup...: brings the open dialog to the front, or opens one.
    void mnuMetronomeSetup_Click();
    // Options > Setup...: stops, turns live monitoring off, then the program setup dialog.
    void mnuOptionsSetup_Click();

    // The marks box and the master panel.
    void Marks_MsgHandler_MsgReceived(int32_t SenderClass_ID, int32_t Msg, MsgParametersClass &Parameters);
    void MasterVol_MsgHandler_MsgReceived(int32_t SenderClass_ID, int32_t Msg, MsgParametersClass &Parameters);
    void MarksCombo_Click();
    void Button_MasterVol_Click(int index);
    QComboBox *marksBox() const { return marksCombo_; }
    imgVScroll *masterSlider() const { return masterSlider_; }
    imgButton *masterMuteButton() const { return masterMute_; }
    imgButton *masterButton(int index) const { return masterButtons_.at(static_cast<size_t>(index)); }
    int32_t Player_LastTimePosMS = 0;

    // File commands.
    void NewProject();
    bool ShowOpenProjectDialog();
    bool OpenProject(const QString &path);
    bool AskSaveIfModified();
    bool SaveProject();
    bool SaveProjectAs();
    void UpdateCaption();
    void RefreshRecentFilesMenu();
    void mnuRecent_Click(int index);

    // The parts tests look at.
    CoolToolBar *toolBar() const { return toolBar_; }
    EventsEditor_UserCtrl *eventsEditor() const { return eventsEditor_; }
    QWidget *musicFrame() const { return musicFrame_; }
    QWidget *voiceFrame() const { return voiceFrame_; }
    QWidget *masterPanel() const { return masterPanel_; }
    EventsSmallView *overviewStrip() const { return overviewStrip_; }
    QLabel *overviewLabel() const { return overviewLabel_; }
    QPushButton *testButton() const { return command1_; }
    QTimer *refreshTimer() const { return timerUpdateEventsEditor_; }
    // The refresh timer's tick; tests call it to tick without waiting for the timer.
    void timer_UpdateEventsEditor_Timer();
    QAction *mnuFile(int index) const { return mnuFile_.at(static_cast<size_t>(index)); }
    QAction *mnuRecent(int index) const { return mnuRecent_.at(static_cast<size_t>(index)); }
    QAction *mnuMetronomeEnabled() const { return mnuMetronomeEnabled_; }
    QMenu *menu(const QString &title) const;
    const std::array<std::shared_ptr<MsgHandlerClass>, 4> &subscribers() const { return subscribers_; }
    // The inner area the layout follows (below the menu bar).
    QWidget *clientArea() const { return centralWidget(); }
    frmStartUp *splash() const { return splash_; }
    // Where the window first opens on a screen whose free area is `available`: centred, and moved in
    // and made smaller where the designed size and its frame would run past the screen's edges.
    static QRect startGeometry(const QSize &size, const QRect &available);
    // Puts the window there on its screen, before it is first shown.
    void placeOnScreen();
    // The open metronome setup dialog, or null.
    frmMetronomeSetup *metronomeSetup() const;
    // Shows the program setup dialog; the window's own by default, tests put a recorder in.
    std::function<void(QWidget *owner)> showProgramSetup;

signals:
    // The window was closed for good; the shut-down ran.
    void unloaded();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void buildMenus();
    // A press on a part of the window that takes no focus moves the keys out of a text field.
    void takeKeysFromTextField(QWidget *clicked);
    void buildClientArea();
    void addToolbarButtons();
    void Form_Resize();
    // The four subscribers, in the order they are made and registered.
    enum Subscriber : int { SubscriberKeypress = 0, SubscriberMarks = 1, SubscriberMaster = 2, SubscriberMisc = 3 };
    void subscriberMessage(int index, int32_t SenderClass_ID, int32_t Msg, MsgParametersClass &Parameters);
    void sendOnBus(int32_t Msg, MsgParametersClass &Parameters);
    struct ListMenu;
    struct CommandMenus;
    void buildCommandMenus(QMenuBar *bar);
    // An item of a top menu with the key it shows; the key is the window's and runs the top menu's
    // builder before the item.
    QAction *addKeyedItem(QMenu *top, const QString &caption, const QKeySequence &keys);
    // Whether the pressed key is the key of a menu item the window serves.
    bool isMenuKey(const QKeyEvent &event) const;
    // Follows every key press of the program, before any widget or shortcut: see frmMain_Transport.cpp.
    bool watchKeyPress(QObject *receiver, QKeyEvent &event);
    // A box the user types text into (not read-only), and the desktop's editing keys it keeps there.
    static bool isTypingBox(const QWidget *widget);
    static bool isEditingKey(const QKeyEvent &event);
    void fillChannelLists(std::initializer_list<ListMenu *> lists);
    void metronomeSwitch(QAction *item, int32_t Msg);
    void buildMarksAndMaster();
    // Asks for a title and adds a mark there, with its undo entry; nothing on an empty title.
    void addMarkAsked(double timePosMs, const QString &boxTitle);
    // Seeks to a mark; nothing when it has gone.
    void seekToMark(int32_t markID);
    // A mark as the marks box and the mark menus list it: title, two blanks, (mm:ss.hh).
    static QString markCaption(const QString &title, double timePosMs);
    void refillMarks();
    void repeatLastRecording(ProjectFile_Class &project);
    void setRepeatAvailable(bool available);
    // Stops playing or recording and sends 3051 (live monitoring off) on the open project's bus.
    void stopAndTurnLiveOff();
    QString projectDialogPath(bool save);
    void reportNewProjectFailure();
    // Closes the metronome setup dialog: it belongs to the project that is ending.
    void unloadMetronomeSetup();

    double classID_ = 0;
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
    std::array<std::shared_ptr<MsgHandlerClass>, 4> subscribers_;

    CoolToolBar *toolBar_ = nullptr;
    std::array<QFrame *, 3> lines_{};
    QFrame *lcdBox_ = nullptr;
    QLabel *lcdLabel_ = nullptr;
    QComboBox *marksCombo_ = nullptr;
    QFrame *musicFrame_ = nullptr;
    QFrame *voiceFrame_ = nullptr;
    QFrame *masterPanel_ = nullptr;
    QLabel *overviewLabel_ = nullptr;
    EventsSmallView *overviewStrip_ = nullptr;
    EventsEditor_UserCtrl *eventsEditor_ = nullptr;
    QPushButton *command1_ = nullptr;
    QTimer *timerUpdateEventsEditor_ = nullptr;
    frmStartUp *splash_ = nullptr;
    QPointer<frmMetronomeSetup> metronomeSetup_;
    std::array<QAction *, 12> mnuFile_{};
    std::array<QAction *, RecentItems> mnuRecent_{};
    QMenu *recentMenu_ = nullptr;
    QAction *mnuMetronomeEnabled_ = nullptr;
    QAction *mnuJumpBack_ = nullptr;
    std::shared_ptr<CommandMenus> menus_;
    imgVScroll *masterSlider_ = nullptr;
    std::array<imgButton *, 2> masterButtons_{};
    imgButton *masterMute_ = nullptr;
    bool unloaded_ = false;
    bool enabled_ = true;
    // The first run's "Yes" to the quick guide: shown once the window is on the screen, so that the
    // guide opens above it rather than under it.
    bool quickGuidePending_ = false;
    // The modifiers held when each key (HeldKeyFilter::physicalKey) was first pressed, wherever the
    // press went.
    std::map<int, Qt::KeyboardModifiers> pressModifiers_;
    // The keys of the menu items the window serves.
    std::vector<QKeySequence> menuKeys_;
    // Set while "Repeat last recording" runs its own undo, which must not forget the take.
    bool repeatUndoRunning_ = false;
};
