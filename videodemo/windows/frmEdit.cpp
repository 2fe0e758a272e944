/*
 * Builds the script editor's window and handles its closing. The constructor lays out the widgets,
 * sets up three timers and fills a new script with sample events; from then on signals from
 * buttons, boxes and timers drive the window's methods. Those work on the script held by
 * PlivetApp, so the rows need an UpdateList after the script is changed directly. Closing first
 * passes maybeSave, which can stop it, and is then handed to the app.
 */
#include "windows/frmEdit.h"

#include "windows/PlivetApp.h"
#include "windows/PlivetDialogs.h"
#include "windows/PlivetPictures.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

namespace plivet {

namespace {

// The label is sized to its first text, so one whose text grows later needs a width of its own, as
// label8_ and label6_ get below.
QLabel *label(QWidget *parent, const QString &text, int x, int y)
{
    auto *l = new QLabel(text, parent);
    l->move(x, y);
    l->adjustSize();
    return l;
}

QPushButton *textButton(QWidget *parent, const QString &text, QRect geometry)
{
    auto *b = new QPushButton(text, parent);
    b->setGeometry(geometry);
    return b;
}

// With text, the caption stands under a slightly smaller icon; without it, only the tool tip names
// the button.
QToolButton *iconButton(QWidget *parent, Picture picture, const QString &tip, QRect geometry, const QString &text = {})
{
    auto *b = new QToolButton(parent);
    b->setIcon(pictureIcon(picture));
    b->setIconSize(QSize(18, 18));
    b->setToolTip(tip);
    b->setGeometry(geometry);
    if (!text.isEmpty()) {
        b->setText(text);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setIconSize(QSize(16, 16));
    }
    b->setAutoRaise(true);
    return b;
}

} // namespace

frmEdit::frmEdit(PlivetApp &app) : app_(app)
{
    // Asks for the keyboard's state at the moment of the call, not the state as of the last event
    // Qt delivered.
    IsShiftDown = [] { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier); };
    // Has to come before everything below: the widget pointers have no value until it has run, and
    // CreateNewFile, text3_ and UpdateList depend on them.
    buildWindow();

    timer1_.setInterval(10);
    connect(&timer1_, &QTimer::timeout, this, &frmEdit::timer1Tick);
    timer1_.start();
    // Only connected here, not started; setPlayingTimers switches these steps on and off with
    // playback.
    timer2_.setInterval(1000);
    connect(&timer2_, &QTimer::timeout, this, &frmEdit::timer2Tick);
    text3UpdateList_.setInterval(TimeEditDelayMs);
    // Single shot, so one start applies a pending time at most once.
    text3UpdateList_.setSingleShot(true);
    connect(&text3UpdateList_, &QTimer::timeout, this, &frmEdit::applyPendingTime);

    // Start-up: a new script with a few sample events.
    CreateNewFile();
    text3_->clear();
    struct Sample {
        double time;
        EventKind kind;
        double value;
    };
    // Kind, time and value are stored as listed, without timeFromNeighbours. Nothing here sorts by
    // time, so the two samples at -1 are added after the one at 10.
    for (const Sample &sample : {Sample{0, EventKind_PauseVideo, 5}, Sample{5, EventKind_PauseVideo, 5},
                                 Sample{10, EventKind_PauseVideo, -1}, Sample{-1, EventKind_Text, 5},
                                 Sample{-1, EventKind_ResumeVideo, -1}}) {
        // A negative slot means that no event was inserted; the samples already in the script
        // stay.
        const int slot = app_.script().Events_Insert(InsertAtEnd);
        if (slot < 0)
            break;
        ScriptEventRecord &event = app_.script().at(slot);
        event.Kind = sample.kind;
        event.Time = sample.time;
        event.Payload.Value = sample.value;
    }
    // The samples were written straight into the script, so the rows have to be brought up to
    // date.
    UpdateList(NoEvent, false, false);
}

// The widgets are children of the window, so Qt deletes them along with it.
frmEdit::~frmEdit() = default;

void frmEdit::buildWindow()
{
    setWindowTitle(QStringLiteral("Editor"));
    // Everything is placed at absolute coordinates without a layout, so the window must not change
    // size.
    setFixedSize(484, 460);

    // File commands, the add buttons, undo and redo.
    const struct {
        FileIndex index;
        QString text;
        Picture picture;
    } files[] = {{FileNew, "New", Picture::New}, {FileOpen, "Open", Picture::Open}, {FileSave, "Save", Picture::Save},
                 {FileSaveAs, "Save as...", Picture::SaveAs}};
    int x = 2;
    // Buttons stand in the order of the array, while the index sent to Command14_Click comes from
    // the enum. With widths of 39, 39, 39 and 60 they start at x = 2, 43, 84 and 125 and end at
    // 185, just before the label at 188.
    for (const auto &file : files) {
        const int w = file.index == FileSaveAs ? 60 : 39;
        auto *b = iconButton(this, file.picture, file.text, {x, 2, w, 40}, file.text);
        connect(b, &QToolButton::clicked, this, [this, index = file.index] { Command14_Click(index); });
        x += w + 2;
    }
    label(this, QStringLiteral("Add Event:"), 188, 14);
    const struct {
        AddIndex index;
        QString tip;
        Picture picture;
    } adds[] = {{AddText, "Add text event", Picture::AddText},
                {AddTextButton, "Add text event (Button)", Picture::AddTextButton},
                {AddPause, "Add Pause video event", Picture::AddPause},
                {AddResume, "Add Resume video event", Picture::AddResume},
                {AddSkip, "Add skips secs", Picture::AddSkip},
                {AddBookmark, "Add bookmark", Picture::AddBookmark}};
    x = 254;
    // Here too the position is not the index: AddTextButton has index 4 but stands second. Six
    // buttons of 26 from x = 254 end at 410, clear of Undo at 424.
    for (const auto &add : adds) {
        auto *b = iconButton(this, add.picture, add.tip, {x, 8, 26, 26});
        // The index is captured by value because the array is local and gone by the time of a
        // click.
        connect(b, &QToolButton::clicked, this, [this, index = add.index] { addEvent(index); });
        x += 26;
    }
    connect(iconButton(this, Picture::Undo, "Undo", {424, 8, 26, 26}), &QToolButton::clicked, this, &frmEdit::undo);
    connect(iconButton(this, Picture::Redo, "Redo", {452, 8, 26, 26}), &QToolButton::clicked, this, &frmEdit::redo);

    // Video preview.
    label(this, QStringLiteral("Original Video:"), 4, 52);
    text5_ = new QLineEdit(this);
    text5_->setGeometry(92, 48, 200, 22);
    auto *browse = textButton(this, QStringLiteral("..."), {294, 48, 26, 22});
    auto *load = textButton(this, QStringLiteral("Load"), {322, 48, 44, 22});
    relative_ = new QCheckBox(QStringLiteral("Relative path"), this);
    relative_->setGeometry(370, 48, 112, 22);
    label(this, QStringLiteral("Video pos:"), 4, 78);
    label8_ = label(this, QStringLiteral("0"), 68, 78);
    label8_->setFixedWidth(70);
    label(this, QStringLiteral("Video length:"), 150, 78);
    label6_ = label(this, QStringLiteral("0"), 230, 78);
    label6_->setFixedWidth(70);
    auto *previewPlay = textButton(this, QStringLiteral("Play/Pause"), {390, 74, 90, 22});
    hscroll2_ = new QScrollBar(Qt::Horizontal, this);
    hscroll2_->setGeometry(4, 100, 476, 17);
    // An empty range keeps the bar from being moved until a video's length is known.
    hscroll2_->setRange(0, 0);
    hscroll2_->setSingleStep(1);
    hscroll2_->setPageStep(10);
    // Browsing only fills in the path; loading is left to the Load button's own handler.
    connect(browse, &QPushButton::clicked, this, [this] {
        text5_->setText(showOpenDialog(this, app_.prompts(), QStringLiteral("Windows media video"), QStringLiteral("wmv")));
    });
    connect(load, &QPushButton::clicked, this, &frmEdit::LoadVideoButton_Click);
    connect(previewPlay, &QPushButton::clicked, this, &frmEdit::previewPlayPause);
    // valueChanged fires when code sets the value as well as when the user drags the bar.
    connect(hscroll2_, &QScrollBar::valueChanged, this, &frmEdit::positionBarChanged);

    // The rows and the commands beside them.
    list_ = new QListWidget(this);
    list_->setGeometry(4, 124, 326, 210);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The selection and the current row can change separately, as when clearSelection sets the
    // current row with NoUpdate, so both signals lead to listClick. One click can therefore call
    // it twice.
    connect(list_, &QListWidget::itemSelectionChanged, this, &frmEdit::listClick);
    connect(list_, &QListWidget::currentRowChanged, this, &frmEdit::listClick);
    connect(iconButton(this, Picture::MoveUp, "Move events up", {336, 124, 26, 26}), &QToolButton::clicked, this,
            [this] { moveEvents(false); });
    connect(iconButton(this, Picture::MoveDown, "Move events down", {364, 124, 26, 26}), &QToolButton::clicked, this,
            [this] { moveEvents(true); });
    connect(iconButton(this, Picture::Delete, "Delete event(s)", {452, 124, 26, 26}), &QToolButton::clicked, this,
            &frmEdit::deleteEvents);
    auto *frame = new QGroupBox(QStringLiteral("Selected"), this);
    frame->setGeometry(336, 154, 144, 74);
    // Children of the frame are placed relative to it: (8, 22) here is (344, 176) in the window.
    label(frame, QStringLiteral("Add Value:"), 8, 22);
    text4_ = new QLineEdit(QStringLiteral("5"), frame);
    text4_->setGeometry(76, 18, 60, 22);
    // In this and the other plus and minus pairs the flag means subtract, so plus passes false.
    connect(textButton(frame, QStringLiteral("+"), {8, 44, 60, 24}), &QPushButton::clicked, this,
            [this] { shiftSelectedTimes(false); });
    connect(textButton(frame, QStringLiteral("-"), {76, 44, 60, 24}), &QPushButton::clicked, this,
            [this] { shiftSelectedTimes(true); });
    connect(textButton(this, QStringLiteral("Clear selection"), {336, 236, 144, 28}), &QPushButton::clicked, this,
            &frmEdit::clearSelection);
    connect(textButton(this, QStringLiteral("Invert selection"), {336, 270, 144, 28}), &QPushButton::clicked, this,
            &frmEdit::invertSelection);
    connect(textButton(this, QStringLiteral("Switch text mode"), {336, 304, 144, 28}), &QPushButton::clicked, this,
            &frmEdit::switchTextMode);

    // The current event.
    text1_ = new QPlainTextEdit(QStringLiteral("Text"), this);
    text1_->setGeometry(4, 340, 476, 78);
    text1_->setLineWrapMode(QPlainTextEdit::NoWrap);
    label(this, QStringLiteral("At (video pos):"), 4, 430);
    text3_ = new QLineEdit(this);
    text3_->setGeometry(96, 426, 70, 24);
    text3_->setAlignment(Qt::AlignCenter);
    connect(textButton(this, QStringLiteral("+"), {168, 426, 22, 24}), &QPushButton::clicked, this, [this] { stepTime(false); });
    connect(textButton(this, QStringLiteral("-"), {190, 426, 22, 24}), &QPushButton::clicked, this, [this] { stepTime(true); });
    connect(textButton(this, QStringLiteral("Cursor"), {214, 426, 54, 24}), &QPushButton::clicked, this,
            &frmEdit::cursorClicked);
    label(this, QStringLiteral("Length (secs):"), 276, 430);
    text2_ = new QLineEdit(QStringLiteral("5"), this);
    text2_->setGeometry(368, 426, 62, 24);
    text2_->setAlignment(Qt::AlignCenter);
    connect(textButton(this, QStringLiteral("+"), {432, 426, 22, 24}), &QPushButton::clicked, this, [this] { stepValue(false); });
    connect(textButton(this, QStringLiteral("-"), {456, 426, 22, 24}), &QPushButton::clicked, this, [this] { stepValue(true); });
    // Connected last, so that the initial "Text" and "5" do not count as edits and no handler runs
    // before all three boxes exist.
    connect(text1_, &QPlainTextEdit::textChanged, this, &frmEdit::text1Changed);
    connect(text2_, &QLineEdit::textChanged, this, &frmEdit::text2Changed);
    connect(text3_, &QLineEdit::textChanged, this, &frmEdit::text3Changed);
}

void frmEdit::closeEvent(QCloseEvent *event)
{
    // Once the program has ended, the window closes without a question and without writing the
    // last file again.
    if (app_.ended()) {
        event->accept();
        return;
    }
    // Refusing the event keeps the window open, with the edits and modified_ untouched by this
    // method.
    if (!maybeSave(this)) {
        event->ignore();
        return;
    }
    // Runs only after the question is settled, so a cancelled close does not get here.
    SaveLRUFile();
    // The edits are now saved or given up, so isModified() must not report them while the app
    // closes the window.
    modified_ = false;
    app_.closeWindow(event, this);
}

} // namespace plivet
