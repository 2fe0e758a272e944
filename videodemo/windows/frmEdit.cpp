#include "windows/frmEdit.h"

#include "model/ScriptDocument.h"
#include "model/ScriptPaths.h"
#include "model/TimeText.h"
#include "model/VideoDemoFile.h"
#include "video/VideoBackend.h"
#include "windows/EditorRows.h"
#include "windows/frmEdit_Plivet.h"
#include "windows/PlivetApp.h"
#include "windows/PlivetDialogs.h"
#include "windows/PlivetPictures.h"
#include "windows/PlivetPrompts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QToolButton>

#include <cmath>
#include <limits>

namespace plivet {

namespace {

constexpr std::int32_t NoEvent = NoLinkID;

// Texts keep CR LF line ends in the script, the box shows plain line feeds.
QString boxText(const QString &scriptText)
{
    return QString(scriptText).replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

QString scriptText(const QString &boxText)
{
    QString text = boxText;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
}

double boxNumber(const QString &text)
{
    return leadingNumber(text.trimmed());
}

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
    IsShiftDown = [] { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier); };
    buildWindow();

    timer1_.setInterval(10);
    connect(&timer1_, &QTimer::timeout, this, &frmEdit::timer1Tick);
    timer1_.start();
    timer2_.setInterval(1000);
    connect(&timer2_, &QTimer::timeout, this, &frmEdit::timer2Tick);
    text3UpdateList_.setInterval(TimeEditDelayMs);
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
    for (const Sample &sample : {Sample{0, EventKind_PauseVideo, 5}, Sample{5, EventKind_PauseVideo, 5},
                                 Sample{10, EventKind_PauseVideo, -1}, Sample{-1, EventKind_Text, 5},
                                 Sample{-1, EventKind_ResumeVideo, -1}}) {
        const int slot = app_.script().Events_Insert(InsertAtEnd);
        if (slot < 0)
            break;
        ScriptEventRecord &event = app_.script().at(slot);
        event.Kind = sample.kind;
        event.Time = sample.time;
        event.Payload.Value = sample.value;
    }
    UpdateList(NoEvent, false, false);
}

frmEdit::~frmEdit() = default;

void frmEdit::buildWindow()
{
    setWindowTitle(QStringLiteral("Editor"));
    setFixedSize(484, 460);

    // File commands, the add buttons, undo and redo.
    const struct {
        FileIndex index;
        QString text;
        Picture picture;
    } files[] = {{FileNew, "New", Picture::New}, {FileOpen, "Open", Picture::Open}, {FileSave, "Save", Picture::Save},
                 {FileSaveAs, "Save as...", Picture::SaveAs}};
    int x = 2;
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
    for (const auto &add : adds) {
        auto *b = iconButton(this, add.picture, add.tip, {x, 8, 26, 26});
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
    hscroll2_->setRange(0, 0);
    hscroll2_->setSingleStep(1);
    hscroll2_->setPageStep(10);
    connect(browse, &QPushButton::clicked, this, [this] {
        text5_->setText(showOpenDialog(this, app_.prompts(), QStringLiteral("Windows media video"), QStringLiteral("wmv")));
    });
    connect(load, &QPushButton::clicked, this, &frmEdit::LoadVideoButton_Click);
    connect(previewPlay, &QPushButton::clicked, this, &frmEdit::previewPlayPause);
    connect(hscroll2_, &QScrollBar::valueChanged, this, &frmEdit::positionBarChanged);

    // The rows and the commands beside them.
    list_ = new QListWidget(this);
    list_->setGeometry(4, 124, 326, 210);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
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
    label(frame, QStringLiteral("Add Value:"), 8, 22);
    text4_ = new QLineEdit(QStringLiteral("5"), frame);
    text4_->setGeometry(76, 18, 60, 22);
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
    connect(text1_, &QPlainTextEdit::textChanged, this, &frmEdit::text1Changed);
    connect(text2_, &QLineEdit::textChanged, this, &frmEdit::text2Changed);
    connect(text3_, &QLineEdit::textChanged, this, &frmEdit::text3Changed);
}

// ---- Undo and redo ----

UndoClass frmEdit::snapshot() const
{
    return {app_.script().events(), listItems_.usedRecords()};
}

void frmEdit::restore(UndoClass snapshot)
{
    ScriptDocument &script = app_.script();
    script.replace(std::move(snapshot.events), script.nextEventID());
    listItems_.records() = std::move(snapshot.listItems);
}

void frmEdit::pushUndo(bool clearRedo)
{
    if (clearRedo)
        undo_.clearRedo();
    undo_.pushUndo(snapshot());
    modified_ = true;
}

void frmEdit::startEventCommand()
{
    pushUndo(true);
    LastEditedID = NoEvent;
}

void frmEdit::gatherUndo()
{
    const std::int32_t id = currentEventID();
    if (id != LastEditedID) {
        LastEditedID = id;
        pushUndo(true);
    }
}

void frmEdit::undo()
{
    if (undo_.canUndo()) {
        undo_.pushRedo(snapshot());
        restore(undo_.popUndo());
        modified_ = true;
    }
    UpdateList(NoEvent, false, false);
}

void frmEdit::redo()
{
    if (undo_.canRedo()) {
        pushUndo(false);
        restore(undo_.popRedo());
    }
    UpdateList(NoEvent, false, false);
}

// ---- The rows ----

std::int32_t frmEdit::currentEventID() const
{
    const QListWidgetItem *item = list_->currentItem();
    return item ? item->data(Qt::UserRole).toInt() : NoEvent;
}

QList<std::int32_t> frmEdit::rowIDs() const
{
    QList<std::int32_t> ids;
    for (int row = 0; row < list_->count(); ++row)
        ids << list_->item(row)->data(Qt::UserRole).toInt();
    return ids;
}

QList<std::int32_t> frmEdit::selectedIDs() const
{
    QList<std::int32_t> ids;
    for (std::int32_t id : rowIDs())
        if (listItems_.isSelected(id))
            ids << id;
    return ids;
}

void frmEdit::UpdateList(std::int32_t UpdateSingleEvent, bool ClearList, bool ClearSelection)
{
    const ScriptDocument &script = app_.script();
    const std::int32_t current = currentEventID();
    if (UpdateSingleEvent != NoEvent) {
        const int slot = script.Events_FindByID(UpdateSingleEvent);
        for (int row = 0; slot >= 0 && row < list_->count(); ++row) {
            if (list_->item(row)->data(Qt::UserRole).toInt() == UpdateSingleEvent) {
                updatingList_ = true;
                list_->item(row)->setText(eventRowText(script.at(slot)));
                updatingList_ = false;
                break;
            }
        }
        return;
    }
    updatingList_ = true;
    if (ClearList)
        list_->clear();
    if (ClearSelection)
        listItems_.FreeAll();
    int row = 0, currentRow = -1;
    for (int slot : script.Events_Chain()) {
        const ScriptEventRecord &event = script.at(slot);
        QListWidgetItem *item = row < list_->count() ? list_->item(row) : nullptr;
        if (!item) {
            item = new QListWidgetItem;
            list_->addItem(item);
        }
        item->setText(eventRowText(event));
        item->setData(Qt::UserRole, event.ID);
        if (event.ID == current)
            currentRow = row;
        int record = listItems_.FindListItem(event.ID);
        if (record < 0)
            record = listItems_.NewListItem(event.ID);
        item->setSelected(listItems_[record].Selected);
        ++row;
    }
    while (list_->count() > row)
        delete list_->takeItem(list_->count() - 1);
    list_->setCurrentRow(currentRow, QItemSelectionModel::NoUpdate);
    updatingList_ = false;
    listClick();
}

void frmEdit::ReadListSelection()
{
    for (int row = 0; row < list_->count(); ++row) {
        const QListWidgetItem *item = list_->item(row);
        const std::int32_t id = item->data(Qt::UserRole).toInt();
        if (const int record = listItems_.FindListItem(id); record >= 0)
            listItems_[record].Selected = item->isSelected();
    }
}

void frmEdit::listClick()
{
    if (updatingList_)
        return;
    ReadListSelection();
    if (text3UpdateList_.isActive())
        applyPendingTime();
    if (list_->count() == 0 || !list_->currentItem())
        return;
    loadCurrentEvent();
}

void frmEdit::selectEvents(const QList<std::int32_t> &ids)
{
    for (int row = 0; row < list_->count(); ++row) {
        QListWidgetItem *item = list_->item(row);
        item->setSelected(ids.contains(item->data(Qt::UserRole).toInt()));
    }
    listClick();
}

void frmEdit::clickEvent(std::int32_t id)
{
    const int row = rowIDs().indexOf(id);
    list_->setCurrentRow(row, QItemSelectionModel::NoUpdate);
    listClick();
}

// ---- Event commands ----

void frmEdit::addEvent(int index)
{
    ScriptDocument &script = app_.script();
    startEventCommand();
    const std::int32_t current = currentEventID();
    const int slot = script.Events_Insert(current == NoEvent ? InsertAtStart : current);
    if (slot < 0) {
        app_.prompts().message(this, QStringLiteral("The script cannot take more events."),
                                PlivetPrompts::Icon::Exclamation);
        return;
    }
    ScriptEventRecord &event = script.at(slot);
    event.Time = timeFromNeighbours(script, slot);
    switch (index) {
    case AddText:
    case AddTextButton:
        event.Kind = index == AddText ? EventKind_Text : EventKind_TextButton;
        event.Payload.Text = QStringLiteral("Text");
        event.Payload.Value = 5;
        break;
    case AddPause:
        event.Kind = EventKind_PauseVideo;
        event.Payload.Value = -1;
        break;
    case AddResume:
        event.Kind = EventKind_ResumeVideo;
        event.Payload.Value = 0;
        break;
    case AddSkip:
        event.Kind = EventKind_SkipSeconds;
        event.Payload.Value = 2;
        break;
    default:
        event.Kind = EventKind_Bookmark;
        event.BookmarkName = QStringLiteral("Bookmark");
        break;
    }
    UpdateList(NoEvent, false, false);
}

void frmEdit::moveEvents(bool down)
{
    ScriptDocument &script = app_.script();
    startEventCommand();
    QList<std::int32_t> ids = selectedIDs();
    if (down)
        std::reverse(ids.begin(), ids.end());
    for (std::int32_t id : ids)
        if (!(down ? script.Events_MoveDown(id, true) : script.Events_MoveUp(id, true)))
            break;
    UpdateList(NoEvent, false, false);
}

void frmEdit::deleteEvents()
{
    bool first = true;
    for (std::int32_t id : selectedIDs()) {
        if (first)
            startEventCommand();
        first = false;
        app_.script().Events_Delete(id);
    }
    UpdateList(NoEvent, true, true);
}

void frmEdit::clearSelection()
{
    UpdateList(NoEvent, false, true);
    list_->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
}

void frmEdit::invertSelection()
{
    ReadListSelection();
    for (ScriptListItem &item : listItems_.records())
        if (item.Used)
            item.Selected = !item.Selected;
    UpdateList(NoEvent, false, false);
}

void frmEdit::switchTextMode()
{
    ScriptDocument &script = app_.script();
    startEventCommand();
    for (std::int32_t id : selectedIDs()) {
        ScriptEventRecord &event = script.at(script.Events_FindByID(id));
        if (event.Kind == EventKind_Text)
            event.Kind = EventKind_TextButton;
        else if (event.Kind == EventKind_TextButton)
            event.Kind = EventKind_Text;
    }
    UpdateList(NoEvent, false, false);
}

void frmEdit::shiftSelectedTimes(bool subtract)
{
    ScriptDocument &script = app_.script();
    startEventCommand();
    const double amount = boxNumber(text4_->text());
    for (std::int32_t id : selectedIDs()) {
        ScriptEventRecord &event = script.at(script.Events_FindByID(id));
        event.Time = std::max(0.0, subtract ? event.Time - amount : event.Time + amount);
        script.Events_SortByTime(id);
    }
    UpdateList(NoEvent, false, false);
}

// ---- The fields of the current event ----

void frmEdit::loadCurrentEvent()
{
    const int slot = app_.script().Events_FindByID(currentEventID());
    if (slot < 0)
        return;
    const ScriptEventRecord &event = app_.script().at(slot);
    fillingFields_ = true;
    bool textOn = false, valueOn = false;
    switch (event.Kind) {
    case EventKind_PauseVideo:
    case EventKind_SkipSeconds:
        text2_->setText(formatFieldValue(event.Payload.Value));
        valueOn = true;
        break;
    case EventKind_Bookmark:
        text1_->setPlainText(boxText(event.BookmarkName));
        textOn = true;
        break;
    case EventKind_Text:
    case EventKind_TextButton:
        text1_->setPlainText(boxText(event.Payload.Text));
        text2_->setText(formatFieldValue(event.Payload.Value));
        textOn = valueOn = true;
        break;
    default:
        break;
    }
    text1_->setEnabled(textOn);
    text2_->setEnabled(valueOn);
    text3_->setText(Module1_Time_Format(event.Time, true));
    fillingFields_ = false;
}

ScriptEventRecord *frmEdit::fieldEditTarget()
{
    if (fillingFields_ || !list_->currentItem())
        return nullptr;
    gatherUndo();
    ScriptDocument &script = app_.script();
    const int slot = script.Events_FindByID(currentEventID());
    return slot < 0 ? nullptr : &script.at(slot);
}

void frmEdit::text1Changed()
{
    ScriptEventRecord *edited = fieldEditTarget();
    if (!edited)
        return;
    ScriptEventRecord &event = *edited;
    if (event.Kind == EventKind_Bookmark)
        event.BookmarkName = scriptText(text1_->toPlainText());
    else if (event.Kind == EventKind_Text || event.Kind == EventKind_TextButton)
        event.Payload.Text = scriptText(text1_->toPlainText());
    UpdateList(event.ID, false, false);
}

void frmEdit::text2Changed()
{
    ScriptEventRecord *edited = fieldEditTarget();
    if (!edited)
        return;
    ScriptEventRecord &event = *edited;
    const double v = std::min(boxNumber(text2_->text()), kMaxSeconds);
    if (event.Kind == EventKind_PauseVideo)
        event.Payload.Value = v >= 0 ? v : -1;
    else if (event.Kind == EventKind_SkipSeconds)
        event.Payload.Value = v >= 0.05 ? v : 0.05;
    else
        event.Payload.Value = v >= 0 ? v : 1;
    UpdateList(event.ID, false, false);
}

void frmEdit::text3Changed()
{
    if (!fieldEditTarget())
        return;
    pendingTimeID_ = currentEventID();
    pendingTimeText_ = text3_->text();
    text3UpdateList_.stop();
    text3UpdateList_.start();
}

void frmEdit::applyPendingTime()
{
    text3UpdateList_.stop();
    ScriptDocument &script = app_.script();
    const int slot = script.Events_FindByID(pendingTimeID_);
    if (slot < 0 || list_->count() == 0)
        return;
    const double t = std::min(Module1_Time_Parse(pendingTimeText_), kMaxSeconds);
    script.at(slot).Time = t < 0 ? -1.0 : t;
    script.Events_SortByTime(pendingTimeID_);
    UpdateList(NoEvent, false, false);
}

void frmEdit::stepValue(bool subtract)
{
    const double step = IsShiftDown() ? 3 : 1;
    const double v = boxNumber(text2_->text());
    text2_->setText(formatFieldValue(subtract ? v - step : v + step));
}

void frmEdit::stepTime(bool subtract)
{
    const double step = IsShiftDown() ? 5 : 1;
    const double t = Module1_Time_Parse(text3_->text());
    text3_->setText(Module1_Time_Format(subtract ? t - step : t + step, true));
}

void frmEdit::cursorClicked()
{
    text3_->setText(Module1_Time_Format(lastVideoPos_, false));
}

// ---- Video preview ----

void frmEdit::LoadVideoButton_Click()
{
    const QString caption = windowTitle();
    setWindowTitle(QStringLiteral("Loading video..."));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (!app_.clock().Media_LoadFile(text5_->text(), app_.player().videoOwner()))
        app_.prompts().message(this, QStringLiteral("Error loading video"), PlivetPrompts::Icon::Critical);
    setWindowTitle(caption);
    const double length = app_.clock().Media_GetVideoLength();
    label6_->setText(Module1_Time_Format(length, false));
    hscroll2_->setMaximum(static_cast<int>(std::min(std::nearbyint(length), double(std::numeric_limits<int>::max()))));
}

void frmEdit::previewPlayPause()
{
    VideoPosWrapperClass &clock = app_.clock();
    if (clock.Media_IsPlaying()) {
        clock.Media_Pause();
        timer2_.stop();
    } else {
        clock.Media_Resume();
        timer2_.start();
    }
}

void frmEdit::positionBarChanged(int value)
{
    if (syncingScroll_ || app_.clock().Media_IsPlaying())
        return;
    app_.clock().Media_SetTimePos(value);
    timer2Tick();
}

void frmEdit::timer1Tick()
{
    lastVideoPos_ = app_.clock().Media_GetTimePos();
    label8_->setText(Module1_Time_Format(lastVideoPos_, false));
}

void frmEdit::timer2Tick()
{
    syncingScroll_ = true;
    hscroll2_->setValue(static_cast<int>(std::floor(app_.clock().Media_GetTimePos())));
    syncingScroll_ = false;
}

void frmEdit::setPlayingTimers(bool playing)
{
    // The 10 ms sampling behind "Cursor" keeps running; only the bar's steps follow playing.
    if (playing)
        timer2_.start();
    else
        timer2_.stop();
}

// ---- Files ----

void frmEdit::CreateNewFile()
{
    LastEditedID = NoEvent;
    undo_.clearRedo();
    undo_.clearUndo();
    app_.player().dropRunner();
    app_.script() = ScriptDocument(30);
    listItems_.records().clear();
    UpdateList(NoEvent, false, false);
    app_.replaceClock();
    modified_ = false;
}

bool frmEdit::loadScript(const QString &path, bool quiet)
{
    app_.player().dropRunner();
    const VideoDemoLoadResult result = Module1_VideoDemo_Load(path, app_.script());
    if (!result.ok) {
        if (!quiet)
            app_.prompts().message(this, result.message, PlivetPrompts::Icon::Critical);
        return false;
    }
    undo_.clearRedo();
    undo_.clearUndo();
    LastEditedID = NoEvent;
    pendingTimeID_ = NoEvent;
    text3UpdateList_.stop();
    modified_ = false;
    UpdateList(NoEvent, true, true);
    relative_->setChecked(result.relativePath);
    // A refused path is shown as stored, so the user sees which video to choose again, but is never
    // handed to the player: the old video goes, and the video is reported as a missing one is.
    const bool refused = !result.refusedVideoPath.isEmpty();
    text5_->setText(refused ? result.refusedVideoPath : result.videoPath);
    if (refused || result.videoPath.isEmpty()) {
        // A script without a video shows none, so none is saved with it either.
        app_.video().Close();
        label6_->setText(Module1_Time_Format(0, false));
        hscroll2_->setMaximum(0);
        if (refused)
            app_.prompts().message(this, QStringLiteral("Error loading video"), PlivetPrompts::Icon::Critical);
    } else {
        LoadVideoButton_Click();
    }
    return true;
}

bool frmEdit::saveTo(const QString &path)
{
    // The video saved with the script is the one the player shows (the video control keeps its last
    // file name after a close).
    const QString video = app_.backend().isOpen() ? app_.video().FileName() : QString();
    const VideoDemoSaveResult result = Module1_VideoDemo_Save(path, app_.script(), video, relative_->isChecked(), QString());
    if (!result.ok) {
        app_.prompts().message(this, result.message, PlivetPrompts::Icon::Critical);
        return false;
    }
    modified_ = false;
    return true;
}

void frmEdit::setCaptionFor(const QString &path)
{
    CurFile = path;
    setWindowTitle("Editor - " + path);
}

void frmEdit::Command14_Click(int index)
{
    switch (index) {
    case FileSave:
        if (!CurFile.isEmpty()) {
            saveTo(CurFile);
            return;
        }
        [[fallthrough]];
    case FileSaveAs: {
        const QString path = showSaveScriptDialog(this, app_.prompts());
        if (!path.isEmpty() && saveTo(path))
            setCaptionFor(path);
        return;
    }
    case FileOpen: {
        if (!maybeSave(this))
            return;
        const QString path = showOpenDialog(this, app_.prompts(), QStringLiteral("Video Demonstration file"), ScriptExtension);
        if (path.isEmpty() || !loadScript(path, false))
            return;
        setCaptionFor(path);
        app_.player().setWindowTitle("Plivet [" + Module1_Path_RemoveExtension(path) + "]");
        app_.player().button_UpdateVideo_Click();
        return;
    }
    case FileNew:
        if (!maybeSave(this))
            return;
        CreateNewFile();
        CurFile.clear();
        setWindowTitle(QStringLiteral("Editor"));
        UpdateList(NoEvent, true, true);
        return;
    default:
        return;
    }
}

bool frmEdit::maybeSave(QWidget *owner)
{
    if (!modified_)
        return true;
    const QString name = CurFile.isEmpty() ? QStringLiteral("the new script") : QFileInfo(CurFile).fileName();
    switch (app_.prompts().askSaveChanges(owner, "Save the changes to " + name + "?")) {
    case PlivetPrompts::SaveAnswer::Save:
        Command14_Click(FileSave);
        return !modified_;
    case PlivetPrompts::SaveAnswer::Discard:
        return true;
    case PlivetPrompts::SaveAnswer::Cancel:
        break;
    }
    return false;
}

QString frmEdit::lruPath() const
{
    return QDir(app_.configFolder()).filePath(QStringLiteral("lru.txt"));
}

void frmEdit::SaveLRUFile()
{
    if (app_.configFolder().isEmpty() || !QDir().mkpath(app_.configFolder()))
        return;
    QSaveFile file(lruPath());
    if (file.open(QIODevice::WriteOnly)) {
        file.write(CurFile.toUtf8() + "\r\n");
        file.commit();
    }
}

void frmEdit::LoadLRUFile()
{
    QFile file(lruPath());
    if (app_.configFolder().isEmpty() || !file.open(QIODevice::ReadOnly))
        return;
    const QString line = QString::fromUtf8(file.read(4096)).section(QLatin1Char('\n'), 0, 0).remove(QLatin1Char('\r'));
    if (line.isEmpty() || !QFileInfo(line).isFile() || !loadScript(line, true))
        return;
    setCaptionFor(line);
}

void frmEdit::closeEvent(QCloseEvent *event)
{
    if (app_.ended()) {
        event->accept();
        return;
    }
    if (!maybeSave(this)) {
        event->ignore();
        return;
    }
    SaveLRUFile();
    modified_ = false;
    app_.closeWindow(event, this);
}

} // namespace plivet
