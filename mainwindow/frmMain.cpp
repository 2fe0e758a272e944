// The main window's construction, layout, per-project set-up, start-up, refresh timer and closing.
#include "frmMain.h"
#include "frmContainer.h"
#include "frmMetronomeSetup.h"
#include "frmProgramSetup.h"
#include "frmTest.h"

#include "ChannelStrips.h"

#include "frmCompressProject.h"
#include "frmExportAudio.h"

#include "CoolToolBar.h"
#include "CoolToolBarDesigns.h"
#include "EventsEditor_UserCtrl.h"
#include "EventsSmallView.h"
#include "HeldKeyFilter.h"
#include "StdFont.h"
#include "frmStartUp.h"
#include "QtUiServices.h"

#include "app/AppPaths_Class.h"
#include "app/Module1.h"
#include "app/Settings.h"
#include "bus/ClassIDCounter.h"
#include "bus/Messages.h"
#include "bus/MsgHandlerClass.h"
#include "bus/MsgParametersClass.h"
#include "bus/MsgSenderClass.h"
#include "project/CurrentProject.h"
#include "project/Metronome_Class.h"
#include "project/ProjectFile_Class.h"
#include "seams/UiSeams.h"
#include "util/DoEvents.h"
#include "util/PortPaths.h"
#include "util/UtilHelp.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QAbstractSpinBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>

namespace {

// Mouse presses on a window's widgets, whoever receives them, and every key press of the program
// (with the shortcut check that comes before it), before anyone handles them.
class PressWatch final : public QObject {
public:
    PressWatch(QWidget *window, std::function<void(QWidget *clicked)> onPress,
               std::function<bool(QObject *receiver, QKeyEvent &key)> onKey)
        : QObject(window), window_(window), onPress_(std::move(onPress)), onKey_(std::move(onKey))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget->window() == window_)
                onPress_(widget);
        }
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) && onKey_(watched, *static_cast<QKeyEvent *>(event)))
            return true;
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *window_;
    std::function<void(QWidget *clicked)> onPress_;
    std::function<bool(QObject *receiver, QKeyEvent &key)> onKey_;
};

// A colour as the window's design stores it: &H00BBGGRR&.
QColor vbColor(uint32_t bgr)
{
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF), static_cast<int>((bgr >> 16) & 0xFF));
}

constexpr uint32_t FormBackColor = 0xF1F0F0;

QFrame *solidLine(QWidget *parent, const QColor &colour)
{
    auto *line = new QFrame(parent);
    line->setAutoFillBackground(true);
    QPalette p = line->palette();
    p.setColor(QPalette::Window, colour);
    line->setPalette(p);
    return line;
}

// A place held for a panel: the panel's back colour, a grey frame and its name in grey.
QFrame *panelPlace(QWidget *parent, const QString &name, const QString &caption, const QRect &geometry)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setStyleSheet(QStringLiteral("QFrame#%1 { background: #f0f0f1; border: 1px solid #b4b4b4; }"
                                        "QLabel { color: #8c8c8c; border: none; background: transparent; }")
                             .arg(name));
    frame->setGeometry(geometry);
    auto *label = new QLabel(caption, frame);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(0, 0, geometry.width(), geometry.height());
    label->setWordWrap(true);
    return frame;
}

// The toolbar's slots at 96 dpi: left, width, caption (top 1, height 22, no special flag).
struct ToolbarSlot {
    int left;
    int width;
    const char *caption;
};
constexpr std::array<ToolbarSlot, frmMain::ToolbarSlots> kToolbarSlots = {{
    {2, 22, "New Project"},
    {26, 22, "Open Project"},
    {50, 22, "Save Project"},
    {90, 22, "Undo"},
    {114, 22, "Redo"},
    {160, 22, "Play"},
    {184, 22, "Stop"},
    {220, 22, "Rewind"},
    {244, 22, "Jump back 5 seconds"},
    {268, 22, "Jump ahead 5 seconds"},
    {460, 58, "Record"},
    {524, 90, "Repeat last recording"},
    {422, 22, "Add mark"},
}};

constexpr int RepeatSlot = 11;
constexpr int MasterPanelLeft = 656;
constexpr int TestButtonLeft = 752;

} // namespace

frmMain::PanelRow frmMain::panelRowFor(double innerWidth)
{
    PanelRow row;
    if (innerWidth < 754)
        row.gap = 1;
    else
        row.gap = std::clamp(static_cast<int>(std::nearbyint(innerWidth - 754)) / 3, 1, 28);
    row.voiceLeft = 0 + 327 + row.gap;
    row.masterLeft = row.voiceLeft + 327 + row.gap;
    row.overviewLeft = row.masterLeft + 97 + row.gap;
    row.overviewWidth = std::clamp(static_cast<int>(std::nearbyint(innerWidth - 4 - row.overviewLeft)), 100, 10000);
    return row;
}

QString frmMain::startUpPath(const QString &commandLine, bool firstRun, const QString &examplesFolder)
{
    QString path = commandLine.trimmed();
    path.remove(QLatin1Char('"'));
    if (path.isEmpty() && firstRun)
        path = examplesFolder + QStringLiteral("/Welcome (Bar style).audioproj");
    // A folder, or nothing at all, is no project file.
    if (!QFileInfo(path).isFile())
        path.clear();
    return path;
}

frmMain::frmMain(QWidget *parent)
    : QMainWindow(parent)
    , initApplication(&Module1_InitApplication)
    , shutDown(&Module1_ShutDown)
    , showProgramSetup(&ShowProgramSetup)
{
    setWindowIcon(QIcon(corvanta::programFolder() + QStringLiteral("/icons/velmaro.svg")));
    QPalette p = palette();
    p.setColor(QPalette::Window, vbColor(FormBackColor));
    setPalette(p);
    buildMenus();
    buildClientArea();
    buildMarksAndMaster();
    // Presses anywhere in the window are looked at before the widget under the mouse handles them.
    qApp->installEventFilter(new PressWatch(
        this, [this](QWidget *clicked) { takeKeysFromTextField(clicked); },
        [this](QObject *receiver, QKeyEvent &key) { return watchKeyPress(receiver, key); }));
    HeldKeyFilter::install();

    timerUpdateEventsEditor_ = new QTimer(this);
    timerUpdateEventsEditor_->setInterval(500);
    connect(timerUpdateEventsEditor_, &QTimer::timeout, this, &frmMain::timer_UpdateEventsEditor_Timer);

    // The design size is the outer one; the inner area never goes below the smallest laid-out size.
    clientArea()->setMinimumSize(MinInnerWidth, MinInnerHeight);
    resize(1087, MinInnerHeight + menuBar()->sizeHint().height());
    UpdateCaption();
}

frmMain::~frmMain()
{
    lifetime_.reset();
    delete splash_;
}

void frmMain::buildClientArea()
{
    auto *area = new QWidget(this);
    area->setAutoFillBackground(true);
    setCentralWidget(area);
    area->installEventFilter(this);

    lines_[0] = solidLine(area, palette().color(QPalette::Dark));
    lines_[0]->setGeometry(0, 0, 1200, 1);
    lines_[1] = solidLine(area, Qt::white);
    lines_[1]->setGeometry(0, 1, 1200, 1);

    toolBar_ = new CoolToolBar(area);
    toolBar_->ReadProperties(mainWindowToolbarDesign());
    toolBar_->setGeometry(0, 2, 800, 26);
    connect(toolBar_, &CoolToolBar::ButtonClicked, this, &frmMain::CoolToolBar1_ButtonClicked);

    lines_[2] = solidLine(area, vbColor(0x808080));
    lines_[2]->setGeometry(0, 28, 800, 1);

    lcdBox_ = new QFrame(area);
    lcdBox_->setFrameShape(QFrame::Panel);
    lcdBox_->setFrameShadow(QFrame::Sunken);
    lcdBox_->setAutoFillBackground(true);
    QPalette lcd = lcdBox_->palette();
    lcd.setColor(QPalette::Window, vbColor(0xE0E0E0));
    lcdBox_->setPalette(lcd);
    lcdBox_->setGeometry(312, 4, 105, 21);
    lcdLabel_ = new QLabel(QStringLiteral("00:00.00"), lcdBox_);
    lcdLabel_->setFont(qtFontForEmHeight(QStringLiteral("Arial"), 15, 700, false, false, false));
    lcdLabel_->setAlignment(Qt::AlignCenter);
    lcdLabel_->setGeometry(4, 0, 101, 21);

    marksCombo_ = new QComboBox(area);
    marksCombo_->setEditable(true);
    marksCombo_->setEditText(QStringLiteral("Marks"));
    marksCombo_->setEnabled(false);
    marksCombo_->setGeometry(620, 4, 129, 21);

    musicFrame_ = panelPlace(area, QStringLiteral("MusicFrame"), QStringLiteral("Music channels"), QRect(0, TopPanelsTop, 327, 333));
    voiceFrame_ = panelPlace(area, QStringLiteral("VoiceFrame"), QStringLiteral("Voice channels"), QRect(328, TopPanelsTop, 327, 332));
    ChannelStrips_Install(musicFrame_, voiceFrame_);
    masterPanel_ = panelPlace(area, QStringLiteral("Pic_MasterVol"), QStringLiteral("Master"), QRect(MasterPanelLeft, TopPanelsTop, 97, 333));
    overviewLabel_ = new QLabel(QStringLiteral("Overview"), area);
    overviewLabel_->setGeometry(760, 32, 65, 13);
    overviewStrip_ = new EventsSmallView(area);
    overviewStrip_->setObjectName(QStringLiteral("EventsSmallView"));
    overviewStrip_->setGeometry(756, 44, 169, 321);
    overviewStrip_->setBackColor(FormBackColor);
    overviewStrip_->setBorderColor(0x808080);
    overviewLabel_->raise();

    eventsEditor_ = new EventsEditor_UserCtrl(area);
    eventsEditor_->setGeometry(0, EditorTop, 748, 161);
    overviewStrip_->setEventsEditor(eventsEditor_);

    command1_ = new QPushButton(QStringLiteral("Test"), area);
    command1_->setGeometry(TestButtonLeft, 332, 37, 29);
    command1_->setVisible(false);
    connect(command1_, &QPushButton::clicked, this, [] { RunGuardedCopySelfTest(); });
}

void frmMain::buildMenus()
{
    QMenuBar *bar = menuBar();
    QMenu *file = bar->addMenu(QStringLiteral("&File"));
    mnuFile_[0] = file->addAction(QStringLiteral("New"), QKeySequence(Qt::CTRL | Qt::Key_N), this, [this] { NewProject(); });
    mnuFile_[1] = file->addAction(QStringLiteral("Open..."), QKeySequence(Qt::CTRL | Qt::Key_O), this, [this] { ShowOpenProjectDialog(); });
    mnuFile_[2] = file->addAction(QStringLiteral("Save"), QKeySequence(Qt::CTRL | Qt::Key_S), this, [this] { SaveProject(); });
    mnuFile_[3] = file->addAction(QStringLiteral("Save as..."), this, [this] { SaveProjectAs(); });
    mnuFile_[4] = file->addSeparator();
    recentMenu_ = file->addMenu(QStringLiteral("Recent files"));
    mnuFile_[5] = recentMenu_->menuAction();
    for (int i = 0; i < RecentItems; ++i)
        mnuRecent_[static_cast<size_t>(i)] = recentMenu_->addAction(QString(), this, [this, i] { mnuRecent_Click(i); });
    mnuFile_[6] = file->addSeparator();
    mnuFile_[7] = file->addAction(QStringLiteral("Compress project..."), this,
                                  [this] { frmCompressProject::CompressCurrentProject(this); });
    mnuFile_[8] = file->addSeparator();
    QMenu *exportTo = file->addMenu(QStringLiteral("Export to"));
    exportTo->addAction(QStringLiteral("Windows media audio file..."), this,
                        [this] { frmExportAudio::ExportCurrentProject(this, MixExportSettings::Wma); });
    exportTo->addAction(QStringLiteral("Wave file..."), this,
                        [this] { frmExportAudio::ExportCurrentProject(this, MixExportSettings::Wave); });
    mnuFile_[9] = exportTo->menuAction();
    mnuFile_[10] = file->addSeparator();
    mnuFile_[11] = file->addAction(QStringLiteral("Exit"), this, [this] { close(); });

    buildCommandMenus(bar);
}

QMenu *frmMain::menu(const QString &title) const
{
    for (QAction *action : menuBar()->actions()) {
        if (action->menu() && action->text().remove(QLatin1Char('&')) == title)
            return action->menu();
    }
    return nullptr;
}

// ---- Layout -----------------------------------------------------------------------------------------

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == centralWidget() && event->type() == QEvent::Resize)
        Form_Resize();
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::takeKeysFromTextField(QWidget *clicked)
{
    // The timeline, the strips' backgrounds, the toolbar and the panels draw their own parts and take no
    // focus, so a click on them would leave a text field (the marks box after a pick) holding the keys
    // and the one-key shortcuts typed into it. The window takes them back, as a click elsewhere would.
    QWidget *focus = QApplication::focusWidget();
    if (!focus || focus == this || focus->window() != this)
        return;
    const auto *combo = qobject_cast<const QComboBox *>(focus);
    const bool textField = qobject_cast<const QLineEdit *>(focus) || qobject_cast<const QAbstractSpinBox *>(focus)
                           || qobject_cast<const QTextEdit *>(focus) || qobject_cast<const QPlainTextEdit *>(focus)
                           || (combo && combo->isEditable());
    if (!textField)
        return;
    // What Qt gives the focus to on a click (the widget or an ancestor that takes it) keeps it.
    for (QWidget *w = clicked; w && w != this; w = w->parentWidget()) {
        if (w == focus || w->focusProxy() == focus || (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus)))
            return;
    }
    setFocus(Qt::MouseFocusReason);
}

void frmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // A window restored from the task bar may come back at the size it had, without a resize.
    if (event->type() == QEvent::WindowStateChange)
        Form_Resize();
}

void frmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (quickGuidePending_) {
        quickGuidePending_ = false;
        // After the window manager has the window: a window owned by one not yet mapped may be put
        // under it.
        QTimer::singleShot(0, this, [] { Util_ShowHelp(QStringLiteral("html\\quick guide.html"), corvanta::HelpDisplayTopic); });
    }
}

QRect frmMain::startGeometry(const QSize &size, const QRect &available)
{
    QRect wanted(QPoint(), size);
    wanted.moveCenter(available.center());
    return FitWindowInto(wanted, available, UsualWindowFrame());
}

void frmMain::placeOnScreen()
{
    if (const QScreen *screen = this->screen())
        PlaceWindow(this, startGeometry(size(), screen->availableGeometry()));
}

void frmMain::Form_Resize()
{
    if (isMinimized())
        return;
    const int innerWidth = clientArea()->width();
    const int innerHeight = clientArea()->height();
    if (innerHeight < MinInnerHeight || innerWidth < MinInnerWidth)
        return;
    for (QFrame *line : lines_)
        line->resize(innerWidth, 1);
    toolBar_->resize(innerWidth, toolBar_->height());
    eventsEditor_->setGeometry(eventsEditor_->x(), EditorTop, innerWidth - 2, innerHeight - EditorTop);
    const PanelRow row = panelRowFor(innerWidth);
    voiceFrame_->move(row.voiceLeft, voiceFrame_->y());
    masterPanel_->move(row.masterLeft, masterPanel_->y());
    // The developers' button keeps its designed place at the master panel's right edge; left where it
    // was designed, it would cover the master Mute once the panel moves right.
    command1_->move(row.masterLeft + (TestButtonLeft - MasterPanelLeft), command1_->y());
    overviewStrip_->setGeometry(row.overviewLeft, overviewStrip_->y(), row.overviewWidth, overviewStrip_->height());
    overviewLabel_->move(row.overviewLeft + 4, overviewLabel_->y());
}

// ---- Per project ------------------------------------------------------------------------------------

void frmMain::Class_Initialize()
{
    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    for (size_t i = 0; i < subscribers_.size(); ++i) {
        auto handler = std::make_shared<MsgHandlerClass>();
        const int index = static_cast<int>(i);
        handler->SetOwner(std::weak_ptr<const void>(lifetime_), [this, index](int32_t sender, int32_t msg, MsgParametersClass &p) {
            subscriberMessage(index, sender, msg, p);
        });
        subscribers_[i] = handler;
    }
    if (project) {
        for (const auto &handler : subscribers_)
            project->MsgSender()->Add_MsgHandlerOBJ(20, handler);
    }
    mnuMetronomeEnabled_->setChecked(project && project->Metronome() && project->Metronome()->Metronome_Enabled());
    setRepeatAvailable(project && project->RepeatLastRecording_Stime != NoneValue);
    Player_LastTimePosMS = 0;
    classID_ = Module1_NewClassID();
    UpdateCaption();
    unloadMetronomeSetup();
}

frmMetronomeSetup *frmMain::metronomeSetup() const
{
    // A closed dialog waits for its deletion; it is no longer the open one.
    return metronomeSetup_ && metronomeSetup_->isVisible() ? metronomeSetup_.data() : nullptr;
}

void frmMain::unloadMetronomeSetup()
{
    if (frmMetronomeSetup *dialog = metronomeSetup_.data())
        dialog->close();
    metronomeSetup_.clear();
}

void frmMain::setRepeatAvailable(bool available)
{
    toolBar_->setButtonEnabled(RepeatSlot, available);
    toolBar_->setZImg(RepeatSlot, available ? frmContainer::Image1() : frmContainer::Image2());
}

void frmMain::SetEnabled(bool enabled)
{
    enabled_ = enabled;
    centralWidget()->setEnabled(enabled);
    menuBar()->setEnabled(enabled);
}

bool frmMain::SetFocus()
{
    // A dialog that hands the focus back while it closes is still modal, and a window under a modal
    // one is not activated: the focus is taken again once the dialog is gone.
    const auto take = [this] {
        activateWindow();
        setFocus(Qt::ActiveWindowFocusReason);
    };
    take();
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != this)
        QTimer::singleShot(0, this, take);
    return true;
}

bool frmMain::JumpBackChecked() const
{
    return mnuJumpBack_->isChecked();
}

void frmMain::SetJumpBackChecked(bool checked)
{
    mnuJumpBack_->setChecked(checked);
}

// ---- Start-up and shut-down -------------------------------------------------------------------------

void frmMain::addToolbarButtons()
{
    for (int i = 0; i < ToolbarSlots; ++i) {
        const ToolbarSlot &slot = kToolbarSlots[static_cast<size_t>(i)];
        toolBar_->AddButton(i, slot.left, 1, slot.width, 22, QString::fromLatin1(slot.caption), 0);
    }
}

bool frmMain::Form_Load(const QString &commandLine)
{
    toolBar_->move(toolBar_->x(), 2);
    splash_ = new frmStartUp(this);
    splash_->setVersionText(QStringLiteral("Version: ") + QString::fromLatin1(ProductVersion));
    splash_->show();
    DoEvents(); // lets the splash window paint before the start-up steps

    if (!initApplication())
        return false;
    RefreshRecentFilesMenu();
    eventsEditor_->setDesignerMode(false);

    QString examples;
    if (Global_FirstRun) {
        try {
            examples = AppPaths().GetPath(QStringLiteral("examples"));
        } catch (const std::exception &) {
            // No examples folder in the table: the first run starts with a new project.
        }
    }
    const QString path = startUpPath(commandLine, Global_FirstRun, examples);

    Module1_ResetClassIDCounter();
    SetCurrentProject(ProjectFile_Class::Create());
    CurrentProject()->InitializeClass();
    if (!path.isEmpty()) {
        if (OpenProject(path))
            timerUpdateEventsEditor_->start();
    } else if (!CurrentProject()->CreateNewProject()) {
        corvanta::MsgBox(QStringLiteral("Error creating project, the program will now exit"));
        delete splash_;
        splash_ = nullptr;
        shutDown();
        unloaded_ = true;
        emit unloaded();
        return false;
    }

    if (Global_FirstRun) {
        if (corvanta::MsgBox(QStringLiteral("This is the first time you run Corvanta.\r\nWould you like to read the quick guide ?"),
                             corvanta::MsgButtons::YesNo, corvanta::MsgIcon::Question) == corvanta::MsgAnswer::Yes)
            quickGuidePending_ = true;
    }

    delete splash_;
    splash_ = nullptr;
    command1_->setVisible(Module1_DebugFileExists());
    addToolbarButtons();
    toolBar_->ApplyDPISettings();
    return true;
}

void frmMain::timer_UpdateEventsEditor_Timer()
{
    if (!isVisible())
        return;
    if (const std::shared_ptr<ProjectFile_Class> project = CurrentProject()) {
        MsgParametersClass refresh;
        project->MsgSender()->SendMsg(static_cast<int32_t>(classID_), Msg_RefreshAll, refresh);
    }
    timerUpdateEventsEditor_->stop();
}

void frmMain::closeEvent(QCloseEvent *event)
{
    // While a dialog has the window disabled its close box is as dead as the rest of it: the dialog
    // works on the project and must end first.
    if (unloaded_ || !enabled_ || !AskSaveIfModified()) {
        event->ignore();
        return;
    }
    event->accept();
    timerUpdateEventsEditor_->stop();
    unloadMetronomeSetup();
    shutDown();
    unloaded_ = true;
    emit unloaded();
}
