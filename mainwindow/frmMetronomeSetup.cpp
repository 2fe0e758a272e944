// The metronome setup dialog, laid out in the form's twips.
#include "frmMetronomeSetup.h"

#include "FixedFrame.h"
#include "Twips.h"

#include "ControlPictures.h"
#include "imgButton.h"

#include "bus/ClassIDCounter.h"
#include "bus/Messages.h"
#include "bus/MsgHandlerClass.h"
#include "bus/MsgParametersClass.h"
#include "bus/MsgSenderClass.h"
#include "project/CurrentProject.h"
#include "project/Metronome_Class.h"
#include "project/ProjectFile_Class.h"
#include "project/Undo_Class.h"
#include "DialogCommon.h"
#include "seams/UiSeams.h"
#include "util/DoEvents.h"
#include "util/UtilAudio.h"
#include "util/UtilHelp.h"
#include "util/UtilPaths.h"
#include "vb/Rounding.h"

#include "aul.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kHandlerPriority = 20;
// Marks the undo entry of a BPM change. HScroll_BPM_Change looks for it on the current entry to
// tell whether a run of changes is still going on.
constexpr int32_t kBpmUndoSpecialID = 50;

// The wait between two test clicks, in whole ms (an interval need not be one: 60000 / 86 BPM).
int beatMs(const Metronome_Class &metronome)
{
    // 60000 / 86 BPM is 697.67 ms and gives 698. The floor of 1 keeps a tiny or zero interval from
    // making the timer fire on every pass of the event loop.
    return std::max(1, static_cast<int>(std::lround(metronome.Metronome_TimeMs())));
}

// Sets the geometry in twips and hands the same pointer back with its own type, so a control can
// be created, placed and stored in one expression.
template <class Widget>
Widget *placed(Widget *widget, int left, int top, int width, int height)
{
    widget->setGeometry(TwipsRect(left, top, width, height));
    return widget;
}

} // namespace

// 700 ms is 85.71 BPM and gives 86. Zero, negative and NaN intervals all fail the test and give 0,
// which lies below the slider's range, so callers that check the range leave the slider alone.
int32_t frmMetronomeSetup::BpmOfInterval(double intervalMs)
{
    if (!(intervalMs > 0))
        return 0;
    return static_cast<int32_t>(vb::RoundHalfEven(60000.0 / intervalMs));
}

// The signals are connected after the sliders have their ranges, so that setup calls no slot.
// Registering comes before filling, because FillFromMetronome reads the project_ that
// RegisterMsgHandler sets.
frmMetronomeSetup::frmMetronomeSetup(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Metronome setup"));
    setFixedSize(TwipsSize(3570, 2190));
    setFixedFrame(this);
    setModal(false);
    applyFormFont(this);

    placed(new QLabel(QStringLiteral("BPM (Speed):"), this), 60, 60, 1095, 195);
    HScroll_BPM = placed(new QScrollBar(Qt::Horizontal, this), 60, 300, 3000, 270);
    // 10 to 250 BPM means intervals of 6000 down to 240 ms. The lower bound also keeps the
    // division by the slider's value in HScroll_BPM_Change away from zero.
    HScroll_BPM->setRange(10, 250);
    HScroll_BPM->setSingleStep(1);
    HScroll_BPM->setPageStep(10);
    HScroll_BPM->setValue(30);
    Label_Bpm = new QLabel(QStringLiteral("30"), this);
    QFont bold(QStringLiteral("P052")); // the Palatino stand-in
    bold.setPointSizeF(11.25);
    bold.setBold(true);
    Label_Bpm->setFont(bold);
    Label_Bpm->move(TwipsRect(3150, 270, 0, 0).topLeft());
    Label_Bpm->setMinimumWidth(30);
    placed(new QLabel(QStringLiteral("Volume:"), this), 60, 735, 795, 195);
    HScroll_Volume = placed(new QScrollBar(Qt::Horizontal, this), 765, 705, 2295, 270);
    HScroll_Volume->setRange(0, 100);
    HScroll_Volume->setSingleStep(5);
    HScroll_Volume->setPageStep(20);
    placed(new QLabel(QStringLiteral("Sound file:"), this), 60, 1080, 795, 195);
    Text_FilePath = placed(new QLineEdit(this), 60, 1320, 3015, 315);
    button_LoadFile = placed(new QPushButton(QStringLiteral("..."), this), 3120, 1320, 435, 315);
    button_LoadFile->setToolTip(QStringLiteral("Open audio file"));
    button_Help = placed(new imgButton(this), 0, 1800, 375, 375);
    // The on and off states share the same three pictures, so the help button looks alike in both.
    const std::pair<imgButton::Picture, const char *> pictures[] = {
        {imgButton::onNormal, "off-normal"}, {imgButton::onMouseOver, "off-mouseover"}, {imgButton::onClick, "off-click"},
        {imgButton::offNormal, "off-normal"}, {imgButton::offMouseOver, "off-mouseover"}, {imgButton::offClick, "off-click"},
    };
    for (const auto &[which, name] : pictures)
        button_Help->setPicture(which, controlPicture(QStringLiteral("imgbutton/%1.svg").arg(QLatin1String(name))));
    button_Help->setCaption(QStringLiteral("?"));
    button_Help->setToolTip(QStringLiteral("Help"));
    button_Test = placed(new QPushButton(QStringLiteral("Test"), this), 1920, 1800, 795, 375);
    button_Set = placed(new QPushButton(QStringLiteral("Close"), this), 2760, 1800, 795, 375);
    // Push buttons in a QDialog are auto-default unless told otherwise: Enter in the path field
    // would then also click one of them, besides calling Text_FilePath_Enter.
    for (QPushButton *button : {button_LoadFile, button_Test, button_Set})
        button->setAutoDefault(false);

    connect(HScroll_BPM, &QScrollBar::valueChanged, this, &frmMetronomeSetup::HScroll_BPM_Change);
    connect(HScroll_Volume, &QScrollBar::valueChanged, this, &frmMetronomeSetup::HScroll_Volume_Change);
    connect(button_LoadFile, &QPushButton::clicked, this, &frmMetronomeSetup::button_LoadFile_Click);
    connect(Text_FilePath, &QLineEdit::returnPressed, this, &frmMetronomeSetup::Text_FilePath_Enter);
    connect(button_Test, &QPushButton::clicked, this, &frmMetronomeSetup::button_Test_Click);
    // Each testTick starts the next wait itself, with the interval that holds at that moment, so a
    // repeating timer is not wanted.
    testTimer_.setSingleShot(true);
    // Qt's default coarse timer may be off by about 5 percent, which would be heard as an uneven
    // beat.
    testTimer_.setTimerType(Qt::PreciseTimer);
    connect(&testTimer_, &QTimer::timeout, this, &frmMetronomeSetup::testTick);
    connect(button_Set, &QPushButton::clicked, this, &QDialog::close);
    connect(button_Help, &imgButton::Click, this,
            [] { Util_ShowHelp(QStringLiteral("html\\metronome.html"), corvanta::HelpDisplayTopic); });

    RegisterMsgHandler();
    FillFromMetronome();
}

// May run after closeEvent or without it, as when the owner deletes its children. The lifetime
// token goes first, so the handler's weak owner has expired before the members its callback uses
// are torn down.
frmMetronomeSetup::~frmMetronomeSetup()
{
    lifetime_.reset();
    testTimer_.stop();
    testing_ = false;
    UnregisterMsgHandler();
}

// Ties the dialog to the project open at this moment, through weak references that do not keep it
// alive. With no project there is no handler and no bus, and the slots that need them return
// early.
void frmMetronomeSetup::RegisterMsgHandler()
{
    classID_ = Module1_NewClassID();
    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    project_ = project;
    if (!project)
        return;
    handler_ = std::make_shared<MsgHandlerClass>();
    handler_->SetOwner(std::weak_ptr<const void>(lifetime_),
                       [this](int32_t sender, int32_t msg, MsgParametersClass &p) { MsgReceived(sender, msg, p); });
    bus_ = project->MsgSender();
    project->MsgSender()->Add_MsgHandlerOBJ(kHandlerPriority, handler_);
}

// Removal goes by the handler's own ID, not by classID_, which only names the sender of messages.
// A second call finds the pointers empty and does nothing, so both closeEvent and the destructor
// can call it.
void frmMetronomeSetup::UnregisterMsgHandler()
{
    // A closed dialog follows nothing more.
    if (const std::shared_ptr<MsgSenderClass> bus = bus_.lock(); bus && handler_)
        bus->Remove_MsgHandleOBJ(static_cast<int32_t>(handler_->ClassID()));
    handler_.reset();
    bus_.reset();
    project_.reset();
}

// True while code, not the user, moves the sliders: during a fill or while a bus message is
// handled. Otherwise a received 700 ms would set the slider to 86 and be sent back as 697.67 ms.
bool frmMetronomeSetup::quiet() const { return filling_ || (handler_ && handler_->InsideEventHandle()); }

void frmMetronomeSetup::FillFromMetronome()
{
    const std::shared_ptr<ProjectFile_Class> project = project_.lock();
    const std::shared_ptr<Metronome_Class> metronome = project ? project->Metronome() : nullptr;
    if (!metronome)
        return;
    // Showing the metronome's values changes none of them: an interval that is no whole BPM (700 ms)
    // stays as it is until the user moves the slider.
    filling_ = true;
    const int32_t bpm = BpmOfInterval(metronome->Metronome_TimeMs());
    // A BPM outside the range leaves the slider where it was; setValue would clamp it, showing 200
    // ms (300 BPM) as 250.
    if (bpm >= HScroll_BPM->minimum() && bpm <= HScroll_BPM->maximum())
        HScroll_BPM->setValue(bpm);
    // The slider emits nothing when its value stays the same, so the label is also set here
    // directly.
    Label_Bpm->setText(QString::number(HScroll_BPM->value()));
    Label_Bpm->adjustSize();
    HScroll_Volume->setValue(metronome->Metronome_Volume());
    Text_FilePath->setText(metronome->Metronome_FilePath());
    filling_ = false;
}

// Sends under classID_, by which MsgReceived recognises the dialog's own messages. Once the bus is
// gone the message is dropped.
void frmMetronomeSetup::send(int32_t msg, MsgParametersClass &parameters)
{
    if (const std::shared_ptr<MsgSenderClass> bus = bus_.lock())
        bus->SendMsg(static_cast<int32_t>(classID_), msg, parameters);
}

void frmMetronomeSetup::HScroll_BPM_Change()
{
    // The label follows every move of the slider, including those made by code, so this stands
    // before the quiet test.
    Label_Bpm->setText(QString::number(HScroll_BPM->value()));
    Label_Bpm->adjustSize();
    if (quiet())
        return;
    const std::shared_ptr<ProjectFile_Class> project = project_.lock();
    if (!project)
        return;
    // A run of BPM changes makes one undo entry.
    if (project->Undo()->CurUndo_SpecialID() != kBpmUndoSpecialID)
        project->Undo()->AddUndo(QStringLiteral("change metronome BPM"), Undo_Class::DataType_Metronome, -1, kBpmUndoSpecialID);
    MsgParametersClass change;
    // The fraction is kept: 86 BPM is sent as 697.67 ms, which BpmOfInterval turns back into 86.
    change.newValue = 60000.0 / HScroll_BPM->value();
    send(Msg_Metronome_Interval, change);
}

void frmMetronomeSetup::HScroll_Volume_Change()
{
    if (quiet())
        return;
    MsgParametersClass change;
    change.newValue = HScroll_Volume->value();
    send(Msg_Metronome_Volume, change);
}

void frmMetronomeSetup::sendFile(const QString &path)
{
    // A file that does not open as audio is refused here, so the metronome keeps its click.
    const aul_handle probe = Util_OpenAudioStream(path, 0);
    if (probe == 0) {
        corvanta::MsgBox(QStringLiteral("Invalid file"), corvanta::MsgButtons::OkOnly, corvanta::MsgIcon::Exclamation);
        // Puts the path of the file still in use back into the field, which may hold the refused
        // one.
        FillFromMetronome();
        return;
    }
    // The stream only proved that the file opens. The message carries the path alone, so the
    // handle must be freed here or it would leak.
    aul_stream_free(probe);
    MsgParametersClass change;
    change.newValueString = path;
    send(Msg_Metronome_File, change);
}

void frmMetronomeSetup::button_LoadFile_Click()
{
    if (const std::shared_ptr<ProjectFile_Class> project = project_.lock())
        project->util_StopIfPlayingOrRecording();
    stopTest();
    DoEvents();
    const QList<corvanta::FileType> types = audioFileTypes();
    const QString path = corvanta::Ui().fileDialogs().openFile(QStringLiteral("Add audio file"), types);
    Util_ChDirToAppPath();
    // An empty path means the user cancelled. The path field is not set here; it follows when
    // Msg_Metronome_File arrives.
    if (!path.isEmpty())
        sendFile(path);
}

// A path that is missing or names a folder leaves the typed text in place for correction, whereas
// a file refused by sendFile is replaced by the current one.
void frmMetronomeSetup::Text_FilePath_Enter()
{
    const QString path = Text_FilePath->text().trimmed();
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        corvanta::MsgBox(QStringLiteral("File not found"), corvanta::MsgButtons::OkOnly, corvanta::MsgIcon::Exclamation);
        return;
    }
    sendFile(path);
}

void frmMetronomeSetup::button_Test_Click()
{
    const std::shared_ptr<ProjectFile_Class> project = project_.lock();
    const std::shared_ptr<Metronome_Class> metronome = project ? project->Metronome() : nullptr;
    if (!metronome || metronome->Metronome_StreamHandle() == 0) {
        corvanta::MsgBox(QStringLiteral("Invalid audio file"), corvanta::MsgButtons::OkOnly, corvanta::MsgIcon::Exclamation);
        return;
    }
    if (testing_) {
        stopTest();
        return;
    }
    project->util_StopIfPlayingOrRecording();
    button_Test->setText(QStringLiteral("Stop"));
    // Must be set before the call to testTick, which returns at once while it is false.
    testing_ = true;
    testClicks_ = 0;
    testTick(); // the first click sounds at once
}

// Plays one click and arms the timer for the next, so the test runs as a chain that ends when
// testing_ is cleared or the metronome is gone.
void frmMetronomeSetup::testTick()
{
    if (!testing_)
        return;
    const std::shared_ptr<ProjectFile_Class> project = project_.lock();
    const std::shared_ptr<Metronome_Class> metronome = project ? project->Metronome() : nullptr;
    if (!metronome) {
        stopTest();
        return;
    }
    aul_channel_play(metronome->Metronome_StreamHandle(), true);
    ++testClicks_;
    // A new beat starts here, so nothing of its wait has passed yet.
    waitedBefore_ = 0;
    testTimer_.start(beatMs(*metronome));
}

// Fits the running wait to a changed interval without losing the time already waited; restarting
// it in full would hold the click back for as long as the slider is dragged. With 400 of 1000 ms
// gone and a new interval of 500, the click comes in 100 ms.
void frmMetronomeSetup::retimeTest()
{
    const std::shared_ptr<ProjectFile_Class> project = project_.lock();
    const std::shared_ptr<Metronome_Class> metronome = project ? project->Metronome() : nullptr;
    if (!testing_ || !testTimer_.isActive() || !metronome)
        return;
    // Adds the part of the current timer run that has passed to what earlier runs of the same beat
    // used up. After 400 ms in earlier runs, a run of 100 ms with 50 remaining gives 450.
    const int sinceClick = waitedBefore_ + testTimer_.interval() - std::max(0, testTimer_.remainingTime());
    const int interval = beatMs(*metronome);
    waitedBefore_ = sinceClick;
    // If more than the new interval has already passed, the wait is 0 and the click comes on the
    // next pass of the event loop.
    testTimer_.start(std::max(0, interval - sinceClick));
}

void frmMetronomeSetup::stopTest()
{
    testing_ = false;
    testTimer_.stop();
    button_Test->setText(QStringLiteral("Test"));
}

// Runs inside the handler, so quiet() keeps the slider changes made here from being sent out
// again.
void frmMetronomeSetup::MsgReceived(int32_t sender, int32_t msg, MsgParametersClass &parameters)
{
    const bool own = sender == static_cast<int32_t>(classID_);
    switch (msg) {
    case Msg_RefreshAll:
        FillFromMetronome();
        break;
    case Msg_Player_Play:
        if (testing_)
            stopTest();
        DoEvents();
        break;
    // The message is not asked what was undone; the BPM is simply read again from the metronome.
    case Msg_Undo_Applied:
        if (const std::shared_ptr<ProjectFile_Class> project = project_.lock()) {
            if (const std::shared_ptr<Metronome_Class> metronome = project->Metronome()) {
                const int32_t bpm = BpmOfInterval(metronome->Metronome_TimeMs());
                if (bpm >= HScroll_BPM->minimum() && bpm <= HScroll_BPM->maximum())
                    HScroll_BPM->setValue(bpm);
            }
        }
        retimeTest();
        break;
    case Msg_Metronome_Interval:
        if (!own && parameters.newValue > 0) {
            const int32_t bpm = BpmOfInterval(parameters.newValue);
            if (bpm >= HScroll_BPM->minimum() && bpm <= HScroll_BPM->maximum())
                HScroll_BPM->setValue(bpm);
        }
        // Done for the dialog's own messages too: this is how a move of the slider reaches a
        // running test.
        retimeTest();
        break;
    case Msg_Metronome_File:
        if (parameters.newValueString.isEmpty())
            corvanta::MsgBox(QStringLiteral("Invalid file"), corvanta::MsgButtons::OkOnly, corvanta::MsgIcon::Exclamation);
        Text_FilePath->setText(parameters.newValueString);
        break;
    case Msg_Metronome_Volume:
        if (!own)
            HScroll_Volume->setValue(static_cast<int>(vb::RoundHalfEven(parameters.newValue)));
        break;
    default:
        break;
    }
}

void frmMetronomeSetup::keyPressEvent(QKeyEvent *event)
{
    // QDialog would dismiss itself on Escape; returning without the base call keeps it open.
    if (event->key() == Qt::Key_Escape)
        return; // no cancel button
    QDialog::keyPressEvent(event);
}

void frmMetronomeSetup::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        Util_ShowHelp(QStringLiteral("html\\metronome.html"), corvanta::HelpDisplayTopic);
        return;
    }
    QDialog::keyReleaseEvent(event);
}

// The test ends and pending events run while the dialog is still registered. Afterwards project_
// is empty, so a late slot finds no project to act on.
void frmMetronomeSetup::closeEvent(QCloseEvent *event)
{
    stopTest();
    DoEvents();
    UnregisterMsgHandler();
    event->accept();
}

// The dialog is not modal, so this returns while it is still open. It deletes itself when closed,
// so the caller must not use the pointer after that.
frmMetronomeSetup *ShowMetronomeSetup(QWidget *owner)
{
    auto *dialog = new frmMetronomeSetup(owner);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (owner)
        dialog->move(owner->geometry().center() - dialog->rect().center());
    dialog->show();
    return dialog;
}
