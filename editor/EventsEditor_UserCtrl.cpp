// The editor's creation, layout, rows and event slots; the picture pool, placement and full rebuild are
// in EventsEditor_UserCtrl_Place.cpp.
#include "EventsEditor_UserCtrl.h"

#include "EditorProgressBar.h"
#include "EditorColors.h"
#include "CoolToolBar.h"
#include "EditorMouse.h"
#include "EventWaveSnapshot.h"
#include "EventsArea.h"
#include "TimeRuler.h"
#include "wave/EvEd_WaveEvent_Snapshot_Class.h"

#include "bus/ClassIDCounter.h"
#include "bus/MsgHandlerClass.h"
#include "bus/MsgSenderClass.h"
#include "model/ChannelDataClass.h"
#include "model/Channel_Class.h"
#include "project/CurrentProject.h"
#include "project/ProjectFile_Class.h"
#include "vb/Rounding.h"

#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// Builds the editor's child widgets, lays them out, and keeps the tables of channel rows and event
// slots. A slot holds one event object; its number is the handle shared by the key index, the
// per-channel lists, the selection set and the free set, so these must change together.
// CreateEventObj fills a slot and enters it in the index, and releaseSlot undoes both.
// Initialize_Class empties the tables and makes the message handlers, so it belongs before rows
// and events are added. Event data is read from the current project's channel stores, not kept
// here, apart from each slot's start and length.
constexpr int32_t kToolbarWidth = 25;   // the toolbar strip and its separator line at x 24
constexpr int32_t kRulerTop = 1;
constexpr int32_t kRulerHeight = 25;
constexpr int32_t kScrollHeight = 17;
constexpr int32_t kVScrollWidth = 16;
constexpr int32_t kToolbarBackColor = 0xEAE0E0;
constexpr int32_t kRulerBackColor = 0xE0EFEF;
constexpr int32_t kBorderColor = 0x707070;
constexpr int32_t kToolbarLineColor = 0x808080;
constexpr int32_t kRulerLineColor = 0x004040;
// Looks the store up afresh on each call, so a replaced project is noticed. Null when there is no
// project or no such channel; callers must test for it.
std::shared_ptr<ChannelDataClass> storeOf(double ChannelClassID)
{
    if (const std::shared_ptr<ProjectFile_Class> project = CurrentProject())
        if (const std::shared_ptr<Channel_Class> channel = project->Chn_GetChannelClassObj_by_ID(ChannelClassID))
            return channel->CDC;
    return nullptr;
}

} // namespace

// Creates every child once; the geometry that depends on the window's size is left to resizeEvent.
// The tables get their initial size here too, so the slot and row functions have something to work
// on before Initialize_Class runs.
EventsEditor_UserCtrl::EventsEditor_UserCtrl(QWidget *parent)
    : QWidget(parent)
{
    // Event objects draw real waveforms, and every project made from now on keeps them in its cache.
    WaveSnapshots_Install();
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, bgrColor(MainPicBackColor));
    setPalette(pal);

    timeRulerPic_ = new QWidget(this);
    timeRulerPic_->setAutoFillBackground(true);
    QPalette rulerPal = timeRulerPic_->palette();
    rulerPal.setColor(QPalette::Window, bgrColor(kRulerBackColor));
    timeRulerPic_->setPalette(rulerPal);
    timeRulerPic_->setGeometry(kToolbarWidth, kRulerTop, 100, kRulerHeight);

    mainPicContainer_ = new QWidget(this);
    mainPicContainer_->move(kToolbarWidth, kRulerTop + kRulerHeight + 1);
    mainPic_ = new EventsArea(*this, mainPicContainer_);
    mainPic_->move(0, 0);

    hScroll1_ = new QScrollBar(Qt::Horizontal, this);
    hScroll1_->setSingleStep(100);
    hScroll1_->setPageStep(1000);
    hScroll1_->setEnabled(false);
    hScroll1_->move(kToolbarWidth, 0);
    hScroll1_->setFixedHeight(kScrollHeight);
    vScroll1_ = new QScrollBar(Qt::Vertical, this);
    vScroll1_->setSingleStep(16);
    vScroll1_->setPageStep(48);
    vScroll1_->setFixedWidth(kVScrollWidth);
    vScroll1_->hide();
    vScroll1_->setEnabled(false);
    // The array index is what the click handler receives: 0 is "+", 1 is "100%" and 2 is "-". The
    // vertical pair below has no middle button, so there 1 is "-".
    const char *hCaptions[] = {"+", "100%", "-"};
    const int hWidths[] = {19, 39, 19};
    for (int i = 0; i < 3; ++i) {
        hZoomButton_[i] = new QPushButton(QString::fromLatin1(hCaptions[i]), this);
        hZoomButton_[i]->setFixedSize(hWidths[i], kScrollHeight);
    }
    const char *vCaptions[] = {"+", "-"};
    for (int i = 0; i < 2; ++i) {
        vZoomButton_[i] = new QPushButton(QString::fromLatin1(vCaptions[i]), this);
        vZoomButton_[i]->setFixedSize(kVScrollWidth, kScrollHeight);
    }
    progressBarPic_ = new EditorProgressBar(this);
    progressBarPic_->move(24, 0);

    // Each resize restarts this single-shot timer, so a window being dragged to a new size causes
    // one refresh, 200 ms after the last change, instead of one per step.
    timerResizeUpdate_ = new QTimer(this);
    timerResizeUpdate_->setSingleShot(true);
    timerResizeUpdate_->setInterval(200);
    // After a resize the rows may all fit (or no longer fit): the vertical bar follows, so that it is not
    // left showing with nothing to scroll.
    connect(timerResizeUpdate_, &QTimer::timeout, this, [this] {
        UpdateVScroll();
        RefreshView(0);
    });

    rulerTimer_ = new QTimer(this);
    rulerTimer_->setSingleShot(true);
    rulerTimer_->setInterval(200);
    connect(rulerTimer_, &QTimer::timeout, this, [this] { DrawTimeRuler(1000); });
    hScroll1_->setRange(0, 32767);
    // Without tracking, valueChanged waits until the slider is released. Movement during the drag
    // arrives through sliderMoved instead, so the two handlers can do different work.
    hScroll1_->setTracking(false);
    connect(hScroll1_, &QScrollBar::valueChanged, this, [this] { HScroll1_Change(); });
    connect(hScroll1_, &QScrollBar::sliderMoved, this, [this] { HScroll1_Scroll(); });
    for (int i = 0; i < 3; ++i)
        connect(hZoomButton_[i], &QPushButton::clicked, this, [this, i] { hZoomButton_Click(i); });
    for (int i = 0; i < 2; ++i)
        connect(vZoomButton_[i], &QPushButton::clicked, this, [this, i] { vZoomButton_Click(i); });
    // Vertical scrolling moves the whole rows widget inside its container, which clips it: value
    // 48 puts its top at -48. The event pictures keep their coordinates.
    connect(vScroll1_, &QScrollBar::valueChanged, this, [this](int value) { mainPic_->move(0, -value); });

    vScroll1_->raise();
    hScroll1_->raise();
    freshTables();
    // The picture pool starts with one picture, number 0, which is hidden and so free to be used.
    eventPic_.resize(1);
    eventPicWrappers_.resize(InitialTableSize);
    eventPicWrappers_[0].wPic = &eventPic_[0];
    hiddenPics_.insert(0);
    // The mouse and the ruler take references to this editor and to the widgets made above, so
    // they come after them.
    mouse_ = new EditorMouse(*this);
    ruler_ = new TimeRuler(*this, *timeRulerPic_);
    createToolBar();
}

EventsEditor_UserCtrl::~EventsEditor_UserCtrl()
{
    // Both message handlers were given a weak reference to this token, so it expires before the
    // members they would reach are taken apart.
    busLifetime_.reset();
    // The mouse and the ruler filter events of child widgets; they go before this widget is taken apart.
    delete mouse_;
    mouse_ = nullptr;
    delete ruler_;
    ruler_ = nullptr;
}

QWidget *EventsEditor_UserCtrl::mainPic() const
{
    return mainPic_;
}

// Puts rows, slots, indexes and selection back to empty together. Leaving one out would keep slot
// numbers that refer to released objects.
void EventsEditor_UserCtrl::freshTables()
{
    // The released objects may live on in a caller; they no longer report to this editor.
    for (EventSlot &slot : eventSlots_)
        if (slot.EventObj)
            slot.EventObj->onSelectedChanged = nullptr;
    channelRows_.assign(InitialTableSize, ChannelRow{});
    channelRowsCount_ = 0;
    eventSlots_.assign(InitialTableSize, EventSlot{});
    freeSlots_.clear();
    for (int32_t i = 0; i < InitialTableSize; ++i)
        freeSlots_.insert(i);
    slotIndex_.clear();
    channelEvents_.clear();
    selectedSlots_.clear();
}

// Starts the editor afresh: empty tables, a new ClassID, hidden pictures and new handlers. The
// tables are emptied before a handler is registered, so a message cannot meet old slots.
void EventsEditor_UserCtrl::Initialize_Class()
{
    freshTables();
    classID_ = Module1_NewClassID();
    hideAllPictures();
    msgHandler_ = std::make_shared<MsgHandlerClass>();
    msgHandler_->SetOwner(std::weak_ptr<const void>(busLifetime_),
                          [this](int32_t sender, int32_t msg, MsgParametersClass &p) {
                              MsgHandler_MsgReceived(sender, msg, p);
                          });
    // Without a project or its bus the handler is made but not registered, so the editor then gets
    // no project messages through it.
    if (const std::shared_ptr<ProjectFile_Class> project = CurrentProject())
        if (const std::shared_ptr<MsgSenderClass> bus = project->MsgSender())
            bus->Add_MsgHandlerOBJ(MsgHandlerPriority, msgHandler_);
    // This second handler is not added to the bus. Event objects receive it as Owner_MsgHandler
    // and pass their commands straight to it.
    eventObjMsgHandler_ = std::make_shared<MsgHandlerClass>();
    eventObjMsgHandler_->SetOwner(std::weak_ptr<const void>(busLifetime_),
                                  [this](int32_t sender, int32_t msg, MsgParametersClass &p) {
                                      EventObj_MsgHandler_MsgReceived(sender, msg, p);
                                  });
    eventObjIDCounter_ = 0;
    channelRowsCount_ = 0;
    SetMsPerPixel(msPerPixel_);
}

// ---- Layout -------------------------------------------------------------------------------------------

void EventsEditor_UserCtrl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int32_t W = width();
    const int32_t H = height();
    // In designer mode the ruler and the titles are left alone and no delayed refresh is started.
    if (!designerMode_) {
        timeRulerPic_->resize(W - (kToolbarWidth + kVScrollWidth), kRulerHeight);
        timerResizeUpdate_->start();
        LayoutChannelRows();
    }
    // The horizontal zoom buttons are placed from the right edge leftwards, each using the
    // position of the one before, so the order matters. For a width of 800 they land at 781, 742
    // and 723, which leaves the scroll bar 723 - 25 = 698 pixels.
    hZoomButton_[2]->move(W - hZoomButton_[2]->width(), H - kScrollHeight);
    hZoomButton_[1]->move(hZoomButton_[2]->x() - hZoomButton_[1]->width(), H - kScrollHeight);
    hZoomButton_[0]->move(hZoomButton_[1]->x() - hZoomButton_[0]->width(), H - kScrollHeight);
    const int32_t hScrollTop = H - kScrollHeight;
    hScroll1_->setGeometry(kToolbarWidth, hScrollTop, std::max(0, hZoomButton_[0]->x() - kToolbarWidth), kScrollHeight);
    // The vertical buttons stack upwards in the same way, 5 pixels above the horizontal bar. For a
    // height of 400 that bar is at 383 and the buttons at 361 and 344. The vertical bar fills the
    // space from the container's top at 27 down to 344, and the lower limit of 0 covers a window
    // too small for this.
    vZoomButton_[1]->move(W - kVScrollWidth, hScrollTop - 5 - kScrollHeight);
    vZoomButton_[0]->move(W - kVScrollWidth, vZoomButton_[1]->y() - kScrollHeight);
    const int32_t vScrollTop = mainPicContainer_->y();
    vScroll1_->setGeometry(W - kVScrollWidth, vScrollTop, kVScrollWidth,
                           std::max(0, vZoomButton_[0]->y() - vScrollTop));
    mainPicContainer_->resize(std::max(0, W - kVScrollWidth - kToolbarWidth),
                              std::max(0, H - kScrollHeight - mainPicContainer_->y()));
    // Only the width follows the window. The height depends on the number of rows and is set by
    // UpdateMainPicHeight.
    mainPic_->resize(mainPicContainer_->width(), mainPic_->height());
    progressBarPic_->setGeometry(24, hScrollTop - EditorProgressBar::BarHeight,
                                 std::max(vScroll1_->x() - 24, EditorProgressBar::MinWidth), EditorProgressBar::BarHeight);
    progressBarPic_->raise();
    coolToolBar1_->resize(coolToolBar1_->width(), std::max(1, H - 2));
}

void EventsEditor_UserCtrl::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The toolbar strip, its separator, the line under the ruler and the frame.
    p.fillRect(0, 0, kToolbarWidth, height(), bgrColor(kToolbarBackColor));
    p.setPen(bgrColor(kToolbarLineColor));
    p.drawLine(24, 0, 24, height());
    p.setPen(bgrColor(kRulerLineColor));
    p.drawLine(kToolbarWidth, mainPicContainer_->y() - 1, width(), mainPicContainer_->y() - 1);
    p.setPen(bgrColor(kBorderColor));
    // A one-pixel pen draws the right and bottom edges just outside the given rectangle, so it is
    // shrunk by one to keep them visible.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ---- Rows -----------------------------------------------------------------------------------------------

void EventsEditor_UserCtrl::AddChannelRow(double ClassID)
{
    // The table is kept longer than the number of rows in use, and this is true only once it is
    // full. Entries from channelRowsCount_ on are spare and must not be read as rows.
    if (static_cast<int32_t>(channelRows_.size()) - 1 < channelRowsCount_)
        channelRows_.resize(static_cast<size_t>(channelRowsCount_ + TableGrowth + 1));
    channelRows_[static_cast<size_t>(channelRowsCount_)] = ChannelRow{ClassID, MainPicBackColor};
    ++channelRowsCount_;
}

// Moves the later rows up by one, so their row numbers change and the order stays. The old last
// entry remains in the table but lies beyond the count. An unknown channel changes nothing.
void EventsEditor_UserCtrl::RemoveChannelRow(double ClassID)
{
    const int32_t r = FindChannelRow(ClassID);
    if (r < 0)
        return;
    for (int32_t i = r + 1; i < channelRowsCount_; ++i)
        channelRows_[static_cast<size_t>(i - 1)] = channelRows_[static_cast<size_t>(i)];
    if (channelRowsCount_ >= 1)
        --channelRowsCount_;
}

// Searches only the rows in use, as removed rows leave their ClassID behind in the spare part.
// Returns -1 when the channel has no row.
int32_t EventsEditor_UserCtrl::FindChannelRow(double ClassID) const
{
    for (int32_t i = 0; i < channelRowsCount_; ++i)
        if (channelRows_[static_cast<size_t>(i)].ClassID == ClassID)
            return i;
    return -1;
}

// Rebuilds one title per row, in row order, so a title's index is its row number. Without a
// project the titles are empty but still present, which keeps the two lists the same length.
void EventsEditor_UserCtrl::LayoutChannelRows()
{
    rowTitles_.clear();
    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    for (int32_t i = 0; i < channelRowsCount_; ++i)
        rowTitles_.append(project ? project->util_GetChannelTitle(channelRows_[static_cast<size_t>(i)].ClassID)
                                  : QString());
    mainPic_->update();
}

// Adds 10 pixels below the last row: three rows of 50 give a height of 160.
void EventsEditor_UserCtrl::UpdateMainPicHeight()
{
    mainPic_->resize(mainPic_->width(), rowHeight_ * channelRowsCount_ + 10);
}

// Shows the vertical bar only when the rows are higher than the container. With 400 pixels of rows
// in a container of 356, the maximum becomes 44, which brings the last row's bottom to the
// container's bottom.
void EventsEditor_UserCtrl::UpdateVScroll()
{
    const int32_t rowsHeight = rowHeight_ * channelRowsCount_;
    if (mainPicContainer_->height() >= rowsHeight) {
        vScroll1_->setEnabled(false);
        vScroll1_->hide();
        vScroll1_->setValue(0);
        // Setting the bar to 0 signals nothing if it was 0 already, so the widget is moved back
        // explicitly.
        mainPic_->move(0, 0);
    } else {
        vScroll1_->setMaximum(std::min(rowsHeight - mainPicContainer_->height(), 32767));
        vScroll1_->setEnabled(true);
        vScroll1_->show();
    }
}

int32_t EventsEditor_UserCtrl::GetRowTop(int32_t ChannelClassID) const
{
    // The extra pixel keeps a picture clear of the division line above it: with rows of 50, row 2
    // starts at 101 and the line lies at 100.
    return rowHeight_ * FindChannelRow(ChannelClassID) + 1;
}

double EventsEditor_UserCtrl::GetEventPicWidth(double ChannelClassID, int32_t EventID) const
{
    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    const double n = project ? vb::RoundHalfEven(project->util_GetEvent_Length(ChannelClassID, EventID)) : 0;
    if (n < 0)
        return -n;
    // The length is in ms and the result in pixels: 10000 ms at 50 ms per pixel gives 200 + 4 =
    // 204. The addition must match what the event object expects of its picture's width. A length
    // of 0 still gives 4 pixels.
    return n / msPerPixel_ + EvEd_EventsClass::PictureBox_AddX_Width;
}

// ---- Slots and event objects ------------------------------------------------------------------------

int32_t EventsEditor_UserCtrl::GetFreeEventSlot()
{
    if (freeSlots_.empty()) {
        const int32_t n = static_cast<int32_t>(eventSlots_.size());
        eventSlots_.resize(static_cast<size_t>(n + TableGrowth + 1));
        for (int32_t i = n; i <= n + TableGrowth; ++i)
            freeSlots_.insert(i);
    }
    return *freeSlots_.begin();
}

int32_t EventsEditor_UserCtrl::CreateEventObj(double ChannelClassID, int32_t EventID, double ObjClassID)
{
    const std::shared_ptr<ChannelDataClass> store = storeOf(ChannelClassID);
    int32_t type = 0;
    double timePos = 0;
    // Checked before a slot is taken, so a missing channel or event returns -1 and leaves the
    // tables as they were.
    if (!store || !store->GetEventData(EventID, type, timePos))
        return -1;
    const int32_t s = GetFreeEventSlot();
    freeSlots_.erase(s);
    auto object = std::make_shared<EvEd_EventsClass>();
    {
        // The reference is confined to this block because the overview made further down may
        // re-enter the editor and grow the table. After that, only the slot number and the local
        // object pointer are used.
        EventSlot &slot = eventSlots_[static_cast<size_t>(s)];
        slot = EventSlot{};
        slot.InUse = true;
        slot.ChannelClassID = ChannelClassID;
        slot.EventObj = object;
    }
    // -1 asks for the next number of the counter; another value is used as given and does not
    // advance the counter.
    if (ObjClassID == -1) {
        object->setClassID(eventObjIDCounter_);
        eventObjIDCounter_ += 1;
    } else {
        object->setClassID(ObjClassID);
    }
    object->Owner_MsgHandler = eventObjMsgHandler_;
    object->Set_EventType(type);
    object->setEventID(EventID);
    // The object owns this callback, so capturing it strongly would make it keep itself alive. The
    // captured slot number is compared with the slot's current object, because the slot may have
    // been given to another event.
    object->onSelectedChanged = [this, s, weak = std::weak_ptr<EvEd_EventsClass>(object)](bool selected) {
        // Only while the slot still holds this object.
        if (s < static_cast<int32_t>(eventSlots_.size()) && eventSlots_[static_cast<size_t>(s)].EventObj == weak.lock()) {
            if (selected)
                selectedSlots_.insert(s);
            else
                selectedSlots_.remove(s);
        }
    };
    // Needs the EventID set above, since the key is built from it. Indexing before the overview is
    // made lets a message handled meanwhile find this event.
    indexSlot(s);
    noteSlotTimes(s, timePos, CurrentProject() ? CurrentProject()->util_GetEvent_Length(ChannelClassID, EventID) : 0);
    // Making the overview may report progress through the bus, which re-enters this editor.
    object->Set_EventObj_From_CDC(ChannelClassID);
    object->setVisible(false);
    return s;
}

void EventsEditor_UserCtrl::CreateChannelEventObjs(double ChannelClassID)
{
    const std::shared_ptr<ChannelDataClass> store = storeOf(ChannelClassID);
    if (!store)
        return;
    // Pictures are placed in slot order, the last placed on top. The store lists events that start
    // together with the newer first, so they are made the other way round: the newer (the higher ID)
    // gets the later slot and lies on top, as it does when it has just been added.
    struct Entry {
        int32_t id;
        double timePos;
    };
    // The IDs are collected first, so creating objects does not walk a store list that may change
    // under it.
    std::vector<Entry> entries;
    for (int32_t id = store->GetFirstEvent_ID(); id != -1; id = store->GetNextEvent_ID(id)) {
        int32_t type = 0;
        double timePos = 0;
        store->GetEventData(id, type, timePos);
        entries.push_back({id, timePos});
    }
    // Handles one run of equal start times per pass and sorts it by ID. Events 7 at 0 ms, then 9
    // and 4 both at 500 ms, are created in the order 7, 4, 9. This relies on the store listing
    // equal times next to each other.
    for (size_t first = 0; first < entries.size();) {
        size_t last = first + 1;
        while (last < entries.size() && entries[last].timePos == entries[first].timePos)
            ++last;
        std::sort(entries.begin() + static_cast<std::ptrdiff_t>(first), entries.begin() + static_cast<std::ptrdiff_t>(last),
                  [](const Entry &a, const Entry &b) { return a.id < b.id; });
        first = last;
    }
    // Making an object may pump events; an event deleted meanwhile is skipped by CreateEventObj.
    for (const Entry &entry : entries)
        CreateEventObj(ChannelClassID, entry.id);
}

void EventsEditor_UserCtrl::RemoveEventObj(double ChannelClassID, int32_t EventID)
{
    const int32_t s = FindEventSlot(static_cast<int32_t>(ChannelClassID), EventID);
    if (s < 0)
        return;
    // The picture is found and hidden first, because releaseSlot drops the slot's key and its
    // picture number.
    const int32_t p = FindEventPic(static_cast<int32_t>(ChannelClassID), EventID);
    if (p >= 0)
        hidePicture(p);
    releaseSlot(s);
}

void EventsEditor_UserCtrl::releaseSlot(int32_t s)
{
    EventSlot &slot = eventSlots_[static_cast<size_t>(s)];
    // Must come before the object is moved out: the key is built from the object's EventID, and
    // without an object unindexSlot does nothing.
    unindexSlot(s);
    selectedSlots_.remove(s);
    slot.InUse = false;
    slot.pic = -1;
    // Released last: the object may be running the message that removes it, and keeps itself alive.
    const std::shared_ptr<EvEd_EventsClass> released = std::move(slot.EventObj);
    // A caller may still hold the object; a later selection change must not reach a slot that now
    // belongs to another event.
    if (released)
        released->onSelectedChanged = nullptr;
    freeSlots_.insert(s);
}

void EventsEditor_UserCtrl::indexSlot(int32_t s)
{
    const EventSlot &slot = eventSlots_[static_cast<size_t>(s)];
    slotIndex_.insert(keyOf(slot.ChannelClassID, slot.EventObj->EventID()), s);
    ChannelEvents &events = channelEvents_[static_cast<qint64>(slot.ChannelClassID)];
    // Inserted at its sorted place, as unindexSlot finds it by binary search: 7 added to 2, 5, 9
    // gives 2, 5, 7, 9.
    events.inSlotOrder.insert(std::lower_bound(events.inSlotOrder.begin(), events.inSlotOrder.end(), s), s);
    events.byTimeStale = true;
}

void EventsEditor_UserCtrl::unindexSlot(int32_t s)
{
    const EventSlot &slot = eventSlots_[static_cast<size_t>(s)];
    if (!slot.EventObj)
        return;
    const EventKey key = keyOf(slot.ChannelClassID, slot.EventObj->EventID());
    // The key is removed only if it still leads to this slot, since another slot indexed later
    // under the same channel and event has replaced the entry.
    if (slotIndex_.value(key, -1) == s)
        slotIndex_.remove(key);
    auto found = channelEvents_.find(static_cast<qint64>(slot.ChannelClassID));
    if (found != channelEvents_.end()) {
        std::vector<int32_t> &members = found->inSlotOrder;
        const auto at = std::lower_bound(members.begin(), members.end(), s);
        if (at != members.end() && *at == s)
            members.erase(at);
        found->byTimeStale = true;
    }
}

// Gives a slot another channel or event number while keeping its object. The old key can be built
// only from the old values, so the slot leaves the index before they change and re-enters it
// afterwards. The flag is set just around the change of an ID that was already assigned.
void EventsEditor_UserCtrl::rekeySlot(int32_t s, double newChannel, int32_t newEventID)
{
    unindexSlot(s);
    EventSlot &slot = eventSlots_[static_cast<size_t>(s)];
    slot.ChannelClassID = newChannel;
    slot.EventObj->Special_IgnoreSetIDWarning = true;
    slot.EventObj->setEventID(newEventID);
    slot.EventObj->Special_IgnoreSetIDWarning = false;
    indexSlot(s);
}

void EventsEditor_UserCtrl::noteSlotTimes(int32_t s, double timeMs, double lengthMs)
{
    EventSlot &slot = eventSlots_[static_cast<size_t>(s)];
    const bool moved = slot.timeMs != timeMs;
    slot.timeMs = timeMs;
    slot.lengthMs = std::fabs(lengthMs);
    ChannelEvents &events = channelEvents_[static_cast<qint64>(slot.ChannelClassID)];
    // The maximum only grows here: an event cut from 3000 to 1000 ms leaves it at 3000. Treat it
    // as a bound on the lengths noted, not as the longest current event.
    events.maxLengthMs = std::max(events.maxLengthMs, slot.lengthMs);
    // The order by time depends on the start alone, so a changed length does not make it stale.
    if (moved)
        events.byTimeStale = true;
}

int32_t EventsEditor_UserCtrl::FindEventSlot(int32_t ChannelClassID, int32_t EventID) const
{
    return slotIndex_.value(keyOf(ChannelClassID, EventID), -1);
}

// Gives 0 when the channel has no store, which cannot be told from an event that starts at 0.
double EventsEditor_UserCtrl::GetEventTimePos(double ChannelClassID, int32_t EventID) const
{
    int32_t type = 0;
    double timePos = 0;
    if (const std::shared_ptr<ChannelDataClass> store = storeOf(ChannelClassID))
        store->GetEventData(EventID, type, timePos);
    return timePos;
}

// The selection set is not touched here; the object's onSelectedChanged callback updates it. An
// empty slot is ignored.
void EventsEditor_UserCtrl::setSlotSelected(int32_t s, bool selected)
{
    if (const std::shared_ptr<EvEd_EventsClass> object = eventSlots_[static_cast<size_t>(s)].EventObj)
        object->setSelected(selected);
}

void EventsEditor_UserCtrl::DeselectAllExcept(int32_t Slot)
{
    // Works on a copy, because each deselection removes its slot from selectedSlots_ through the
    // callback while the loop runs. Passing -1 deselects everything, as no slot has that number.
    const QSet<int32_t> selected = selectedSlots_;
    for (int32_t s : selected)
        if (s != Slot && s < static_cast<int32_t>(eventSlots_.size()) && eventSlots_[static_cast<size_t>(s)].InUse)
            setSlotSelected(s, false);
}

bool EventsEditor_UserCtrl::IsEventSelected(double ChannelClassID, double EventID) const
{
    // The index is keyed by whole numbers, so both IDs are cut to integers first. An event without
    // a slot counts as not selected.
    const int32_t s = FindEventSlot(static_cast<int32_t>(ChannelClassID), static_cast<int32_t>(EventID));
    return s >= 0 && selectedSlots_.contains(s);
}
