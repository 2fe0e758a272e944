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

frmEdit::frmEdit(PlivetApp &app) : m_app(app)
{
    IsShiftDown = [] { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier); };
    buildWindow();

    m_timer1.setInterval(10);
    connect(&m_timer1, &QTimer::timeout, this, &frmEdit::timer1Tick);
    m_timer1.start();
    m_timer2.setInterval(1000);
    connect(&m_timer2, &QTimer::timeout, this, &frmEdit::timer2Tick);
    m_text3UpdateList.setInterval(TimeEditDelayMs);
    m_text3UpdateList.setSingleShot(true);
    connect(&m_text3UpdateList, &QTimer::timeout, this, &frmEdit::applyPendingTime);

    // Start-up: a new script with a few sample events.
    CreateNewFile();
    m_text3->clear();
    struct Sample {
        double time;
        EventKind kind;
        double value;
    };
    for (const Sample &sample : {Sample{0, EventKind_PauseVideo, 5}, Sample{5, EventKind_PauseVideo, 5},
                                 Sample{10, EventKind_PauseVideo, -1}, Sample{-1, EventKind_Text, 5},
                                 Sample{-1, EventKind_ResumeVideo, -1}}) {
        const int slot = m_app.script().Events_Insert(InsertAtEnd);
        if (slot < 0)
            break;
        ScriptEventRecord &event = m_app.script().at(slot);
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
    m_text5 = new QLineEdit(this);
    m_text5->setGeometry(92, 48, 200, 22);
    auto *browse = textButton(this, QStringLiteral("..."), {294, 48, 26, 22});
    auto *load = textButton(this, QStringLiteral("Load"), {322, 48, 44, 22});
    m_relative = new QCheckBox(QStringLiteral("Relative path"), this);
    m_relative->setGeometry(370, 48, 112, 22);
    label(this, QStringLiteral("Video pos:"), 4, 78);
    m_label8 = label(this, QStringLiteral("0"), 68, 78);
    m_label8->setFixedWidth(70);
    label(this, QStringLiteral("Video length:"), 150, 78);
    m_label6 = label(this, QStringLiteral("0"), 230, 78);
    m_label6->setFixedWidth(70);
    auto *previewPlay = textButton(this, QStringLiteral("Play/Pause"), {390, 74, 90, 22});
    m_hscroll2 = new QScrollBar(Qt::Horizontal, this);
    m_hscroll2->setGeometry(4, 100, 476, 17);
    m_hscroll2->setRange(0, 0);
    m_hscroll2->setSingleStep(1);
    m_hscroll2->setPageStep(10);
    connect(browse, &QPushButton::clicked, this, [this] {
        m_text5->setText(showOpenDialog(this, m_app.prompts(), QStringLiteral("Windows media video"), QStringLiteral("wmv")));
    });
    connect(load, &QPushButton::clicked, this, &frmEdit::LoadVideoButton_Click);
    connect(previewPlay, &QPushButton::clicked, this, &frmEdit::previewPlayPause);
    connect(m_hscroll2, &QScrollBar::valueChanged, this, &frmEdit::positionBarChanged);

    // The rows and the commands beside them.
    m_list = new QListWidget(this);
    m_list->setGeometry(4, 124, 326, 210);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &frmEdit::listClick);
    connect(m_list, &QListWidget::currentRowChanged, this, &frmEdit::listClick);
    connect(iconButton(this, Picture::MoveUp, "Move events up", {336, 124, 26, 26}), &QToolButton::clicked, this,
            [this] { moveEvents(false); });
    connect(iconButton(this, Picture::MoveDown, "Move events down", {364, 124, 26, 26}), &QToolButton::clicked, this,
            [this] { moveEvents(true); });
    connect(iconButton(this, Picture::Delete, "Delete event(s)", {452, 124, 26, 26}), &QToolButton::clicked, this,
            &frmEdit::deleteEvents);
    auto *frame = new QGroupBox(QStringLiteral("Selected"), this);
    frame->setGeometry(336, 154, 144, 74);
    label(frame, QStringLiteral("Add Value:"), 8, 22);
    m_text4 = new QLineEdit(QStringLiteral("5"), frame);
    m_text4->setGeometry(76, 18, 60, 22);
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
    m_text1 = new QPlainTextEdit(QStringLiteral("Text"), this);
    m_text1->setGeometry(4, 340, 476, 78);
    m_text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    label(this, QStringLiteral("At (video pos):"), 4, 430);
    m_text3 = new QLineEdit(this);
    m_text3->setGeometry(96, 426, 70, 24);
    m_text3->setAlignment(Qt::AlignCenter);
    connect(textButton(this, QStringLiteral("+"), {168, 426, 22, 24}), &QPushButton::clicked, this, [this] { stepTime(false); });
    connect(textButton(this, QStringLiteral("-"), {190, 426, 22, 24}), &QPushButton::clicked, this, [this] { stepTime(true); });
    connect(textButton(this, QStringLiteral("Cursor"), {214, 426, 54, 24}), &QPushButton::clicked, this,
            &frmEdit::cursorClicked);
    label(this, QStringLiteral("Length (secs):"), 276, 430);
    m_text2 = new QLineEdit(QStringLiteral("5"), this);
    m_text2->setGeometry(368, 426, 62, 24);
    m_text2->setAlignment(Qt::AlignCenter);
    connect(textButton(this, QStringLiteral("+"), {432, 426, 22, 24}), &QPushButton::clicked, this, [this] { stepValue(false); });
    connect(textButton(this, QStringLiteral("-"), {456, 426, 22, 24}), &QPushButton::clicked, this, [this] { stepValue(true); });
    connect(m_text1, &QPlainTextEdit::textChanged, this, &frmEdit::text1Changed);
    connect(m_text2, &QLineEdit::textChanged, this, &frmEdit::text2Changed);
    connect(m_text3, &QLineEdit::textChanged, this, &frmEdit::text3Changed);
}

// ---- Undo and redo ----

UndoClass frmEdit::snapshot() const
{
    return {m_app.script().events(), m_listItems.usedRecords()};
}

void frmEdit::restore(UndoClass snapshot)
{
    ScriptDocument &script = m_app.script();
    script.replace(std::move(snapshot.events), script.nextEventID());
    m_listItems.records() = std::move(snapshot.listItems);
}

void frmEdit::pushUndo(bool clearRedo)
{
    if (clearRedo)
        m_undo.clearRedo();
    m_undo.pushUndo(snapshot());
    m_modified = true;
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
    if (m_undo.canUndo()) {
        m_undo.pushRedo(snapshot());
        restore(m_undo.popUndo());
        m_modified = true;
    }
    UpdateList(NoEvent, false, false);
}

void frmEdit::redo()
{
    if (m_undo.canRedo()) {
        pushUndo(false);
        restore(m_undo.popRedo());
    }
    UpdateList(NoEvent, false, false);
}

// ---- The rows ----

std::int32_t frmEdit::currentEventID() const
{
    const QListWidgetItem *item = m_list->currentItem();
    return item ? item->data(Qt::UserRole).toInt() : NoEvent;
}

QList<std::int32_t> frmEdit::rowIDs() const
{
    QList<std::int32_t> ids;
    for (int row = 0; row < m_list->count(); ++row)
        ids << m_list->item(row)->data(Qt::UserRole).toInt();
    return ids;
}

QList<std::int32_t> frmEdit::selectedIDs() const
{
    QList<std::int32_t> ids;
    for (std::int32_t id : rowIDs())
        if (m_listItems.isSelected(id))
            ids << id;
    return ids;
}

void frmEdit::UpdateList(std::int32_t UpdateSingleEvent, bool ClearList, bool ClearSelection)
{
    const ScriptDocument &script = m_app.script();
    const std::int32_t current = currentEventID();
    if (UpdateSingleEvent != NoEvent) {
        const int slot = script.Events_FindByID(UpdateSingleEvent);
        for (int row = 0; slot >= 0 && row < m_list->count(); ++row) {
            if (m_list->item(row)->data(Qt::UserRole).toInt() == UpdateSingleEvent) {
                m_updatingList = true;
                m_list->item(row)->setText(eventRowText(script.at(slot)));
                m_updatingList = false;
                break;
            }
        }
        return;
    }
    m_updatingList = true;
    if (ClearList)
        m_list->clear();
    if (ClearSelection)
        m_listItems.FreeAll();
    int row = 0, currentRow = -1;
    for (int slot : script.Events_Chain()) {
        const ScriptEventRecord &event = script.at(slot);
        QListWidgetItem *item = row < m_list->count() ? m_list->item(row) : nullptr;
        if (!item) {
            item = new QListWidgetItem;
            m_list->addItem(item);
        }
        item->setText(eventRowText(event));
        item->setData(Qt::UserRole, event.ID);
        if (event.ID == current)
            currentRow = row;
        int record = m_listItems.FindListItem(event.ID);
        if (record < 0)
            record = m_listItems.NewListItem(event.ID);
        item->setSelected(m_listItems[record].Selected);
        ++row;
    }
    while (m_list->count() > row)
        delete m_list->takeItem(m_list->count() - 1);
    m_list->setCurrentRow(currentRow, QItemSelectionModel::NoUpdate);
    m_updatingList = false;
    listClick();
}

void frmEdit::ReadListSelection()
{
    for (int row = 0; row < m_list->count(); ++row) {
        const QListWidgetItem *item = m_list->item(row);
        const std::int32_t id = item->data(Qt::UserRole).toInt();
        if (const int record = m_listItems.FindListItem(id); record >= 0)
            m_listItems[record].Selected = item->isSelected();
    }
}

void frmEdit::listClick()
{
    if (m_updatingList)
        return;
    ReadListSelection();
    if (m_text3UpdateList.isActive())
        applyPendingTime();
    if (m_list->count() == 0 || !m_list->currentItem())
        return;
    loadCurrentEvent();
}

void frmEdit::selectEvents(const QList<std::int32_t> &ids)
{
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem *item = m_list->item(row);
        item->setSelected(ids.contains(item->data(Qt::UserRole).toInt()));
    }
    listClick();
}

void frmEdit::clickEvent(std::int32_t id)
{
    const int row = rowIDs().indexOf(id);
    m_list->setCurrentRow(row, QItemSelectionModel::NoUpdate);
    listClick();
}

// ---- Event commands ----

void frmEdit::addEvent(int index)
{
    ScriptDocument &script = m_app.script();
    startEventCommand();
    const std::int32_t current = currentEventID();
    const int slot = script.Events_Insert(current == NoEvent ? InsertAtStart : current);
    if (slot < 0) {
        m_app.prompts().message(this, QStringLiteral("The script cannot take more events."),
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
    ScriptDocument &script = m_app.script();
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
        m_app.script().Events_Delete(id);
    }
    UpdateList(NoEvent, true, true);
}

void frmEdit::clearSelection()
{
    UpdateList(NoEvent, false, true);
    m_list->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
}

void frmEdit::invertSelection()
{
    ReadListSelection();
    for (ScriptListItem &item : m_listItems.records())
        if (item.Used)
            item.Selected = !item.Selected;
    UpdateList(NoEvent, false, false);
}

void frmEdit::switchTextMode()
{
    ScriptDocument &script = m_app.script();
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
    ScriptDocument &script = m_app.script();
    startEventCommand();
    const double amount = boxNumber(m_text4->text());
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
    const int slot = m_app.script().Events_FindByID(currentEventID());
    if (slot < 0)
        return;
    const ScriptEventRecord &event = m_app.script().at(slot);
    m_fillingFields = true;
    bool textOn = false, valueOn = false;
    switch (event.Kind) {
    case EventKind_PauseVideo:
    case EventKind_SkipSeconds:
        m_text2->setText(formatFieldValue(event.Payload.Value));
        valueOn = true;
        break;
    case EventKind_Bookmark:
        m_text1->setPlainText(boxText(event.BookmarkName));
        textOn = true;
        break;
    case EventKind_Text:
    case EventKind_TextButton:
        m_text1->setPlainText(boxText(event.Payload.Text));
        m_text2->setText(formatFieldValue(event.Payload.Value));
        textOn = valueOn = true;
        break;
    default:
        break;
    }
    m_text1->setEnabled(textOn);
    m_text2->setEnabled(valueOn);
    m_text3->setText(Module1_Time_Format(event.Time, true));
    m_fillingFields = false;
}

ScriptEventRecord *frmEdit::fieldEditTarget()
{
    if (m_fillingFields || !m_list->currentItem())
        return nullptr;
    gatherUndo();
    ScriptDocument &script = m_app.script();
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
        event.BookmarkName = scriptText(m_text1->toPlainText());
    else if (event.Kind == EventKind_Text || event.Kind == EventKind_TextButton)
        event.Payload.Text = scriptText(m_text1->toPlainText());
    UpdateList(event.ID, false, false);
}

void frmEdit::text2Changed()
{
    ScriptEventRecord *edited = fieldEditTarget();
    if (!edited)
        return;
    ScriptEventRecord &event = *edited;
    const double v = std::min(boxNumber(m_text2->text()), kMaxSeconds);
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
    m_pendingTimeID = currentEventID();
    m_pendingTimeText = m_text3->text();
    m_text3UpdateList.stop();
    m_text3UpdateList.start();
}

void frmEdit::applyPendingTime()
{
    m_text3UpdateList.stop();
    ScriptDocument &script = m_app.script();
    const int slot = script.Events_FindByID(m_pendingTimeID);
    if (slot < 0 || m_list->count() == 0)
        return;
    const double t = std::min(Module1_Time_Parse(m_pendingTimeText), kMaxSeconds);
    script.at(slot).Time = t < 0 ? -1.0 : t;
    script.Events_SortByTime(m_pendingTimeID);
    UpdateList(NoEvent, false, false);
}

void frmEdit::stepValue(bool subtract)
{
    const double step = IsShiftDown() ? 3 : 1;
    const double v = boxNumber(m_text2->text());
    m_text2->setText(formatFieldValue(subtract ? v - step : v + step));
}

void frmEdit::stepTime(bool subtract)
{
    const double step = IsShiftDown() ? 5 : 1;
    const double t = Module1_Time_Parse(m_text3->text());
    m_text3->setText(Module1_Time_Format(subtract ? t - step : t + step, true));
}

void frmEdit::cursorClicked()
{
    m_text3->setText(Module1_Time_Format(m_lastVideoPos, false));
}

// ---- Video preview ----

void frmEdit::LoadVideoButton_Click()
{
    const QString caption = windowTitle();
    setWindowTitle(QStringLiteral("Loading video..."));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (!m_app.clock().Media_LoadFile(m_text5->text(), m_app.player().videoOwner()))
        m_app.prompts().message(this, QStringLiteral("Error loading video"), PlivetPrompts::Icon::Critical);
    setWindowTitle(caption);
    const double length = m_app.clock().Media_GetVideoLength();
    m_label6->setText(Module1_Time_Format(length, false));
    m_hscroll2->setMaximum(static_cast<int>(std::min(std::nearbyint(length), double(std::numeric_limits<int>::max()))));
}

void frmEdit::previewPlayPause()
{
    VideoPosWrapperClass &clock = m_app.clock();
    if (clock.Media_IsPlaying()) {
        clock.Media_Pause();
        m_timer2.stop();
    } else {
        clock.Media_Resume();
        m_timer2.start();
    }
}

void frmEdit::positionBarChanged(int value)
{
    if (m_syncingScroll || m_app.clock().Media_IsPlaying())
        return;
    m_app.clock().Media_SetTimePos(value);
    timer2Tick();
}

void frmEdit::timer1Tick()
{
    m_lastVideoPos = m_app.clock().Media_GetTimePos();
    m_label8->setText(Module1_Time_Format(m_lastVideoPos, false));
}

void frmEdit::timer2Tick()
{
    m_syncingScroll = true;
    m_hscroll2->setValue(static_cast<int>(std::floor(m_app.clock().Media_GetTimePos())));
    m_syncingScroll = false;
}

void frmEdit::setPlayingTimers(bool playing)
{
    // The 10 ms sampling behind "Cursor" keeps running; only the bar's steps follow playing.
    if (playing)
        m_timer2.start();
    else
        m_timer2.stop();
}

// ---- Files ----

void frmEdit::CreateNewFile()
{
    LastEditedID = NoEvent;
    m_undo.clearRedo();
    m_undo.clearUndo();
    m_app.player().dropRunner();
    m_app.script() = ScriptDocument(30);
    m_listItems.records().clear();
    UpdateList(NoEvent, false, false);
    m_app.replaceClock();
    m_modified = false;
}

bool frmEdit::loadScript(const QString &path, bool quiet)
{
    m_app.player().dropRunner();
    const VideoDemoLoadResult result = Module1_VideoDemo_Load(path, m_app.script());
    if (!result.ok) {
        if (!quiet)
            m_app.prompts().message(this, result.message, PlivetPrompts::Icon::Critical);
        return false;
    }
    m_undo.clearRedo();
    m_undo.clearUndo();
    LastEditedID = NoEvent;
    m_pendingTimeID = NoEvent;
    m_text3UpdateList.stop();
    m_modified = false;
    UpdateList(NoEvent, true, true);
    m_relative->setChecked(result.relativePath);
    // A refused path is shown as stored, so the user sees which video to choose again, but is never
    // handed to the player: the old video goes, and the video is reported as a missing one is.
    const bool refused = !result.refusedVideoPath.isEmpty();
    m_text5->setText(refused ? result.refusedVideoPath : result.videoPath);
    if (refused || result.videoPath.isEmpty()) {
        // A script without a video shows none, so none is saved with it either.
        m_app.video().Close();
        m_label6->setText(Module1_Time_Format(0, false));
        m_hscroll2->setMaximum(0);
        if (refused)
            m_app.prompts().message(this, QStringLiteral("Error loading video"), PlivetPrompts::Icon::Critical);
    } else {
        LoadVideoButton_Click();
    }
    return true;
}

bool frmEdit::saveTo(const QString &path)
{
    // The video saved with the script is the one the player shows (the video control keeps its last
    // file name after a close).
    const QString video = m_app.backend().isOpen() ? m_app.video().FileName() : QString();
    const VideoDemoSaveResult result = Module1_VideoDemo_Save(path, m_app.script(), video, m_relative->isChecked(), QString());
    if (!result.ok) {
        m_app.prompts().message(this, result.message, PlivetPrompts::Icon::Critical);
        return false;
    }
    m_modified = false;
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
        const QString path = showSaveScriptDialog(this, m_app.prompts());
        if (!path.isEmpty() && saveTo(path))
            setCaptionFor(path);
        return;
    }
    case FileOpen: {
        if (!maybeSave(this))
            return;
        const QString path = showOpenDialog(this, m_app.prompts(), QStringLiteral("Video Demonstration file"), ScriptExtension);
        if (path.isEmpty() || !loadScript(path, false))
            return;
        setCaptionFor(path);
        m_app.player().setWindowTitle("Plivet [" + Module1_Path_RemoveExtension(path) + "]");
        m_app.player().button_UpdateVideo_Click();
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
    if (!m_modified)
        return true;
    const QString name = CurFile.isEmpty() ? QStringLiteral("the new script") : QFileInfo(CurFile).fileName();
    switch (m_app.prompts().askSaveChanges(owner, "Save the changes to " + name + "?")) {
    case PlivetPrompts::SaveAnswer::Save:
        Command14_Click(FileSave);
        return !m_modified;
    case PlivetPrompts::SaveAnswer::Discard:
        return true;
    case PlivetPrompts::SaveAnswer::Cancel:
        break;
    }
    return false;
}

QString frmEdit::lruPath() const
{
    return QDir(m_app.configFolder()).filePath(QStringLiteral("lru.txt"));
}

void frmEdit::SaveLRUFile()
{
    if (m_app.configFolder().isEmpty() || !QDir().mkpath(m_app.configFolder()))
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
    if (m_app.configFolder().isEmpty() || !file.open(QIODevice::ReadOnly))
        return;
    const QString line = QString::fromUtf8(file.read(4096)).section(QLatin1Char('\n'), 0, 0).remove(QLatin1Char('\r'));
    if (line.isEmpty() || !QFileInfo(line).isFile() || !loadScript(line, true))
        return;
    setCaptionFor(line);
}

void frmEdit::closeEvent(QCloseEvent *event)
{
    if (m_app.ended()) {
        event->accept();
        return;
    }
    if (!maybeSave(this)) {
        event->ignore();
        return;
    }
    SaveLRUFile();
    m_modified = false;
    m_app.closeWindow(event, this);
}

} // namespace plivet
