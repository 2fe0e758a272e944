// The overview strip's model and bus reactions: its per-project set-up, the scale, the table of shown
// events and its labels, the mark labels, the lines and the view rectangle, and the coalesced rebuild.
// The mouse is in EventsSmallView_Mouse.cpp, the painting in EventsSmallView_Paint.cpp.
#include "EventsSmallView.h"

#include "EventsEditor_UserCtrl.h"
#include "MarkTitles.h"

#include "CDPI_Class.h"
#include "PropertyBag.h"
#include "StdFont.h"

#include "bus/ClassIDCounter.h"
#include "bus/Messages.h"
#include "bus/MsgHandlerClass.h"
#include "bus/MsgSenderClass.h"
#include "model/CDC_Event_Wave_Class.h"
#include "model/ChannelDataClass.h"
#include "model/Channel_Class.h"
#include "project/CurrentProject.h"
#include "project/MarkList_Class.h"
#include "project/ProjectFile_Class.h"
#include "util/DoEvents.h"
#include "vb/Rounding.h"

#include <QFontMetrics>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The rounded value must fit into
// 32 bits, as the cast is undefined beyond that.
int32_t rnd(double v)
{
    return static_cast<int32_t>(vb::RoundHalfEven(v));
}

// The design height of EventLabel(0) at 96 dpi, and the fonts of the labels and mark labels.
constexpr int32_t DesignLabelHeight = 13;

} // namespace

EventsSmallView::EventsSmallView(QWidget *parent)
    : QWidget(parent)
{
    setMouseTracking(true);
    // Qt no longer clears the background before a paint event, so the painting has to cover the
    // whole strip itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    labelHeight_ = CDPI_Class::instance().ScaleY(DesignLabelHeight);
    stripRowHeight_ = labelHeight_ + 4;
    rebuildTimer_ = new QTimer(this);
    // A zero interval lets the timer fire once the event loop has handled what is waiting. The
    // timer repeats, so rebuildTimer_Timer has to stop it.
    rebuildTimer_->setInterval(0);
    connect(rebuildTimer_, &QTimer::timeout, this, &EventsSmallView::rebuildTimer_Timer);
    layoutFixedParts();
}

EventsSmallView::~EventsSmallView()
{
    // The message handler holds a weak_ptr to this token and a callback that captures this.
    // Letting go of the token first lets that pointer expire before the members are destroyed.
    busLifetime_.reset();
}

void EventsSmallView::setBackColor(uint32_t color)
{
    backColor_ = color;
    update();
    emit PropertyChanged(QStringLiteral("BackColor"));
}

void EventsSmallView::setBorderColor(uint32_t color)
{
    borderColor_ = color;
    update();
    emit PropertyChanged(QStringLiteral("BorderColor"));
}

// Sets the fields directly instead of through the setters, so loading causes one repaint request
// and no PropertyChanged signals.
void EventsSmallView::ReadProperties(const PropertyBag &bag)
{
    backColor_ = bag.readColor(QStringLiteral("BackColor"), DefaultBackColor);
    borderColor_ = bag.readColor(QStringLiteral("BorderColor"), DefaultBorderColor);
    update();
}

void EventsSmallView::WriteProperties(PropertyBag &bag) const
{
    // Keys and defaults have to stay the same as in ReadProperties, or a stored strip would come
    // back with other colours.
    bag.writeColor(QStringLiteral("BackColor"), backColor_, DefaultBackColor);
    bag.writeColor(QStringLiteral("BorderColor"), borderColor_, DefaultBorderColor);
}

// ---- Per project ------------------------------------------------------------------------------------

void EventsSmallView::Initialize_Class()
{
    // This ID goes out as the sender of each message in send() and is compared with incoming
    // senders to recognise the strip's own echoes.
    classID_ = Module1_NewClassID();
    msgHandler_ = std::make_shared<MsgHandlerClass>();
    msgHandler_->SetOwner(std::weak_ptr<const void>(busLifetime_), [this](int32_t sender, int32_t msg, MsgParametersClass &p) {
        MsgHandler_MsgReceived(sender, msg, p);
    });
    // Without a current project the handler is registered nowhere, and the strip gets no messages
    // through it until this method runs again with a project.
    if (const std::shared_ptr<ProjectFile_Class> project = CurrentProject())
        project->MsgSender()->Add_MsgHandlerOBJ(MsgHandlerPriority, msgHandler_);
    // The table is allocated ahead of need. Its size says nothing about its content:
    // shownEventsUBound_ is the index of the last valid entry, and -1 means empty.
    shownEvents_.assign(InitialTableSize, ShownEvent{});
    entryOf_.clear();
    stripRowHeight_ = static_cast<int16_t>(rnd(labelHeight_ + 4));
    shownEventsUBound_ = -1;
    // The labels fill with the first message that rebuilds the table.
    tableStale_ = false;
    scaleStale_ = false;
}

void EventsSmallView::send(int32_t Msg, MsgParametersClass &Parameters, bool Call_DoEvents)
{
    if (const std::shared_ptr<ProjectFile_Class> project = CurrentProject())
        if (const std::shared_ptr<MsgSenderClass> bus = project->MsgSender())
            bus->SendMsg(static_cast<int32_t>(classID_), Msg, Parameters, Call_DoEvents);
}

void EventsSmallView::MsgHandler_MsgReceived(int32_t SenderClass_ID, int32_t Msg, MsgParametersClass &Parameters)
{
    // Marks are not part of the event table, so the whole range of mark messages just lays out the
    // mark labels anew, without a rebuild.
    if (Msg >= Msg_AddMark && Msg <= 8900) {
        UpdateMarks(-1);
        return;
    }
    switch (Msg) {
    case Msg_EventEdit_MoveDone:
        requestRebuild();
        break;
    case Msg_Player_Play:
    case Msg_Recorder_Start:
        playerLineVisible_ = true;
        update();
        break;
    case Msg_Player_Stop:
    case Msg_Recorder_Stop:
        playerLineVisible_ = false;
        update();
        break;
    case Msg_Player_TimePos:
        // The position is kept up to date even while the line is hidden, so the line has the last
        // reported place when it is shown again. A repaint is requested just for a visible line.
        playerLineX_ = rnd(Parameters.Player_TimePos * PixelsPerMS());
        if (playerLineVisible_)
            update();
        break;
    case Msg_EvEdPriv_MovePreview:
        // The strip's own preview as well as the editor's.
        movePreview(Parameters.Move_AddMS);
        break;
    case Msg_EventEdit_MoveHorizontal:
        // Followed by the 6010 that ends the batch of moves.
        break;
    case Msg_RefreshAll:
    case Msg_AddChannel_Music:
    case Msg_AddChannel_Voice:
    case Msg_DeleteChannel:
    case Msg_Undo_Applied:
    case Msg_EventEdit_SetEventObj:
        if (Msg_IsOwnEcho(SenderClass_ID, classID_))
            break;
        // The number of channels may have changed, so the view rectangle's height is set at once,
        // while the table waits for the timer.
        UpdateViewAreaHeight();
        requestRebuild();
        break;
    case Msg_ClearChannel:
    case Msg_AddEvent:
    case Msg_DeleteEvent:
    case Msg_EventEdit_ResizeRight:
    case Msg_EventEdit_ResizeLeft:
    case Msg_EventEdit_MoveVertical:
    case Msg_EventEdit_Split:
        // These messages change events but not the number of channels, so the view rectangle keeps
        // its height.
        requestRebuild();
        break;
    case Msg_SelectEvent:
        // A pending rebuild sets the selection marks anyway.
        if (!tableStale_)
            UpdateView();
        break;
    case Msg_EvEdPriv_ViewMoved: {
        const double ppm = PixelsPerMS();
        const int32_t areaWidthMs = editor_ ? editor_->AreaWidthMS() : 0;
        // The editor's visible time span is scaled to the strip: at 0.01 pixels per ms, a start of
        // 20000 ms and a width of 30000 ms give left 200 and width 300. Without an editor the
        // width is 0.
        viewArea_.moveLeft(rnd(Parameters.Timepos * ppm));
        viewArea_.setWidth(rnd(areaWidthMs * ppm));
        viewAreaVisible_ = true;
        update();
        break;
    }
    default:
        break;
    }
}

// ---- Scale, table and labels ------------------------------------------------------------------------

void EventsSmallView::UpdateScale()
{
    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    const double lengthMs = project ? project->util_GetProjectLength() : 0;
    // The whole project spans the strip's width: 800 pixels for 400000 ms give 0.002 pixels per
    // ms. An empty project gets 1.0, which avoids a division by zero.
    pixelsPerMS_ = lengthMs <= 0 ? 1.0 : width() / lengthMs;
    scaleStale_ = false;
}

void EventsSmallView::UpdateViewAreaHeight()
{
    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    const int32_t channels = project ? project->Chn_GetChannelClass_TotalN() : 0;
    // QRect::setTop moves the top edge and leaves the bottom where it is, which changes the
    // height, so the height has to be set afterwards.
    viewArea_.setTop(0);
    // Each channel counts one pixel more than the row distance used for the labels: with a label
    // height of 13, three channels give 54.
    viewArea_.setHeight((labelHeight_ + 4 + 1) * channels);
    update();
}

// Refills the table from the start and reuses its storage, which grows but does not shrink.
// Entries past shownEventsUBound_ are leftovers of earlier fills and must not be read.
void EventsSmallView::RebuildShownEvents()
{
    tableStale_ = false;
    ++rebuildCount_;
    shownEventsUBound_ = -1;
    entryOf_.clear();
    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    if (!project)
        return;
    const int32_t channels = project->Chn_GetChannelClass_TotalN();
    for (int32_t c = 0; c < channels; ++c) {
        const std::shared_ptr<Channel_Class> channel = project->Chn_GetChannelObj_by_Index(c);
        if (!channel || !channel->CDC)
            continue;
        channel->CDC->ForEachWaveEvent([&](int32_t id, double timePos, const std::shared_ptr<CDC_Event_Wave_Class> &event) {
            // Growing comes before the reference to the entry is taken, since a resize may move
            // the entries. With 5 places and a last index of 4, the next event triggers it.
            if (shownEventsUBound_ + 1 >= static_cast<int32_t>(shownEvents_.size()))
                shownEvents_.resize(shownEvents_.size() + TableGrowth);
            ShownEvent &entry = shownEvents_[static_cast<size_t>(++shownEventsUBound_)];
            entry.TimePos = timePos;
            entry.Title = event->Title;
            entry.EventID = id;
            entry.LengthMS = event->GetEventLength();
            entry.ChannelClassID = channel->ClassID();
            // The row is the channel's index in the project, so a channel skipped above still
            // leaves its row blank.
            entry.Row = c;
            // The key joins channel and event ID, and the value is an index valid for both
            // shownEvents_ and labels_. movePreview uses it to find a label without a search.
            entryOf_.insert(EventKey(static_cast<qint64>(entry.ChannelClassID), id), shownEventsUBound_);
        });
    }
}

bool EventsSmallView::eventSelected(const ShownEvent &entry) const
{
    return editor_ && editor_->IsEventSelected(entry.ChannelClassID, entry.EventID);
}

// Label i belongs to table entry i. This uses the table as it stands and does not refresh a stale
// one; flushRebuild does that first. Surplus labels are hidden and kept for reuse.
void EventsSmallView::UpdateView()
{
    const double ppm = PixelsPerMS();
    const size_t shown = static_cast<size_t>(shownEventsUBound_ + 1);
    if (labels_.size() < shown)
        labels_.resize(shown);
    for (size_t i = 0; i < shown; ++i) {
        const ShownEvent &entry = shownEvents_[i];
        Label &label = labels_[i];
        label.Selected = eventSelected(entry);
        label.Top = stripRowHeight_ * entry.Row;
        label.Caption = entry.Title;
        label.Left = rnd(entry.TimePos * ppm);
        label.Width = rnd(entry.LengthMS * ppm);
        label.Visible = true;
    }
    for (size_t i = shown; i < labels_.size(); ++i)
        labels_[i].Visible = false;
    // Each label lies above the ones before it, except that of events of one channel starting at the
    // same time the newer (the higher ID) lies on top, as the timeline shows them: the table lists
    // them the other way round.
    stacking_.resize(shown);
    for (size_t i = 0; i < shown; ++i)
        stacking_[i] = static_cast<int32_t>(i);
    // Handles one run of neighbouring entries with the same row and start at a time. If entries 0,
    // 1 and 2 share a row, start at 0, 500 and 500 and have IDs 3, 9 and 7, the order becomes 0,
    // 2, 1, which puts ID 9 on top.
    for (size_t first = 0; first < shown;) {
        size_t last = first + 1;
        while (last < shown && shownEvents_[last].Row == shownEvents_[first].Row && shownEvents_[last].TimePos == shownEvents_[first].TimePos)
            ++last;
        std::sort(stacking_.begin() + static_cast<std::ptrdiff_t>(first), stacking_.begin() + static_cast<std::ptrdiff_t>(last),
                  [this](int32_t a, int32_t b) {
                      return shownEvents_[static_cast<size_t>(a)].EventID < shownEvents_[static_cast<size_t>(b)].EventID;
                  });
        first = last;
    }
    UpdateMarks(-1);
    update();
}

// Works in two ways: -1 lays out all mark labels anew and clears the highlight, while another time
// just moves the highlight and leaves texts and places alone.
void EventsSmallView::UpdateMarks(int32_t TimeMS)
{
    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    const std::shared_ptr<MarkList_Class> marks = project ? project->MarkList() : nullptr;
    struct Mark {
        double timePos;
        QString title;
    };
    std::vector<Mark> list;
    if (marks) {
        int32_t id = 0;
        double timePos = 0;
        QString title;
        for (int32_t i = 0; marks->GetMark_by_Index(i, id, timePos, title); ++i)
            list.push_back({timePos, title});
    }
    const double ppm = PixelsPerMS();
    if (TimeMS == -1) {
        if (markLabels_.size() < list.size())
            markLabels_.resize(list.size());
        const QFontMetrics metrics(qtFontForStdFont(StdFont{QStringLiteral("Arial"), 8.25}, CDPI_Class::instance().GetDpiY()));
        // Titles share the line by the ruler's rule; the blanks around a caption are its own.
        const int32_t padding = metrics.horizontalAdvance(QStringLiteral("  "));
        std::vector<double> lefts;
        lefts.reserve(list.size());
        for (const Mark &mark : list)
            lefts.push_back(rnd(mark.timePos * ppm));
        // One room per mark, in the order of the list, so the same index serves list, lefts, rooms
        // and markLabels_.
        const std::vector<int> rooms = marktitles::Rooms(lefts, width());
        const auto caption = [&](const QString &title, int room) {
            // The two blanks take part of the room, so the title is fitted to what is left: a room
            // of 60 with a padding of 6 leaves 54 pixels.
            return QStringLiteral(" ") + marktitles::Fit(metrics, title, room - padding) + QStringLiteral(" ");
        };
        for (size_t i = 0; i < list.size(); ++i) {
            MarkLabel &label = markLabels_[i];
            label.Caption = caption(list[i].title, rooms[i]);
            const int32_t x = static_cast<int32_t>(lefts[i]);
            label.Left = x;
            // The last mark, near the end, would show nothing of its title: its label ends at the strip's
            // right edge instead, reaching back as far as the previous mark's label allows.
            if (i + 1 == list.size() && label.Caption.trimmed().isEmpty() && !list[i].title.isEmpty()) {
                // The first free pixel after the previous label and its gap, or the strip's left
                // edge if this is the sole mark. The previous label is final by now because the
                // loop runs from left to right.
                const int32_t from = i == 0 ? 0 : markLabels_[i - 1].Left + markLabels_[i - 1].Width + marktitles::Gap;
                label.Caption = caption(list[i].title, std::min(width() - from, marktitles::MaxWidth));
                label.Left = std::max(from, width() - metrics.horizontalAdvance(label.Caption));
            }
            label.ToolTip = list[i].title;
            label.Width = metrics.horizontalAdvance(label.Caption);
            label.Height = metrics.height();
            // The right limit is applied before the left one, so a label wider than the strip
            // starts at 0. On an 800 pixel strip, a label 50 wide at 780 moves to 750.
            label.Left = std::max(0, std::min(label.Left, width() - label.Width));
            label.Top = height() - label.Height;
            label.Visible = true;
            label.BackColor = MarkNormalColor;
            // The counter keeps rising, so later marks lie above earlier ones, and a fresh layout
            // above any mark raised before.
            label.ZOrder = ++markZ_;
        }
        highlightedMark_ = -1;
    } else {
        int32_t highlighted = -1;
        // The last mark in list order that starts at or before the time wins: with marks at 0,
        // 1000 and 5000, a time of 3000 selects index 1. Before the first mark the result stays
        // -1.
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].timePos <= TimeMS)
                highlighted = static_cast<int32_t>(i);
        for (size_t i = 0; i < list.size() && i < markLabels_.size(); ++i) {
            const uint32_t colour = static_cast<int32_t>(i) == highlighted ? MarkHighlightColor : MarkNormalColor;
            if (markLabels_[i].BackColor != colour)
                markLabels_[i].BackColor = colour;
        }
        // Raised just when the highlight changes, so repeated calls within one mark leave the
        // stacking alone. The size check covers marks whose labels have not been laid out yet.
        if (highlighted >= 0 && highlighted != highlightedMark_ && static_cast<size_t>(highlighted) < markLabels_.size())
            markLabels_[static_cast<size_t>(highlighted)].ZOrder = ++markZ_;
        highlightedMark_ = highlighted;
    }
    for (size_t i = list.size(); i < markLabels_.size(); ++i)
        markLabels_[i].Visible = false;
    update();
}

// Moves labels only and leaves the table's times untouched. Each preview therefore starts from the
// event's stored time, and successive previews do not add up.
void EventsSmallView::movePreview(int32_t moveAddMs)
{
    if (!editor_)
        return;
    // A pending rebuild has to run first, because the lookup below needs table, index and labels
    // that match each other.
    flushRebuild();
    const double ppm = PixelsPerMS();
    // The labels of the selected events: found from the editor's selection, not by asking per label.
    for (const int32_t s : editor_->SelectedSlots()) {
        if (s < 0 || s >= static_cast<int32_t>(editor_->EventSlots().size()))
            continue;
        const EventsEditor_UserCtrl::EventSlot &slot = editor_->EventSlots()[static_cast<size_t>(s)];
        if (!slot.InUse || !slot.EventObj)
            continue;
        const auto found = entryOf_.constFind(EventKey(static_cast<qint64>(slot.ChannelClassID), slot.EventObj->EventID()));
        if (found == entryOf_.constEnd() || *found > shownEventsUBound_ || static_cast<size_t>(*found) >= labels_.size())
            continue;
        Label &label = labels_[static_cast<size_t>(*found)];
        if (!label.Visible)
            continue;
        const ShownEvent &entry = shownEvents_[static_cast<size_t>(*found)];
        // An event cannot be previewed before the project's start: one at 2000 ms moved by -3000
        // ms is shown at 0.
        const int32_t startMs = std::max(0, rnd(moveAddMs + entry.TimePos));
        const int32_t left = rnd(startMs * ppm);
        if (left == label.Left)
            continue;
        // Only where the label was and where it goes is drawn again.
        update(QRect(label.Left, label.Top, label.Width, labelHeight_).united(QRect(left, label.Top, label.Width, labelHeight_)));
        // Stored after the repaint request, which still needs the old position to cover the place
        // the label leaves.
        label.Left = left;
    }
}

// ---- The coalesced rebuild --------------------------------------------------------------------------

void EventsSmallView::requestRebuild()
{
    // The flags take effect at once, so an accessor called before the timer fires brings scale and
    // table up to date itself.
    scaleStale_ = true;
    tableStale_ = true;
    // Further requests join the one already waiting: three messages in one run lead to a single
    // rebuild. A timer on its longer retry interval is not restarted either.
    if (!rebuildTimer_->isActive())
        rebuildTimer_->start();
}

void EventsSmallView::rebuildTimer_Timer()
{
    // Still inside a delivery (or another pumping loop): more of the same run may follow. Looked at
    // again shortly, not at every turn, in case a modal window holds the loop there for a while.
    if (DoEvents_Running()) {
        // The timer is still running, so the new interval alone makes it try again.
        rebuildTimer_->setInterval(RebuildRetryMs);
        return;
    }
    rebuildTimer_->stop();
    // The next request should start without the retry delay that may have been set above.
    rebuildTimer_->setInterval(0);
    // If an accessor has already done the rebuild in the meantime, this finds the table fresh and
    // costs next to nothing.
    flushRebuild();
}

void EventsSmallView::flushScale()
{
    if (scaleStale_)
        UpdateScale();
}

void EventsSmallView::flushRebuild()
{
    if (!tableStale_) {
        flushScale();
        return;
    }
    // The order matters: the labels are computed from both the scale and the table. UpdateScale
    // and RebuildShownEvents each clear their own stale flag, so UpdateView does not set off a
    // second calculation.
    UpdateScale();
    RebuildShownEvents();
    UpdateView();
}

// Reading the scale through here rather than from the field makes sure a project length changed
// since the last calculation is taken into account.
double EventsSmallView::PixelsPerMS()
{
    flushScale();
    return pixelsPerMS_;
}

// The vector may be longer than its valid part, so callers have to stop at ShownEvents_UBound(). A
// later rebuild overwrites the entries behind the returned reference.
const std::vector<EventsSmallView::ShownEvent> &EventsSmallView::ShownEvents()
{
    flushRebuild();
    return shownEvents_;
}

int32_t EventsSmallView::ShownEvents_UBound()
{
    flushRebuild();
    return shownEventsUBound_;
}

// May hold more labels than there are events; the surplus ones have Visible set to false.
const std::vector<EventsSmallView::Label> &EventsSmallView::EventLabel()
{
    flushRebuild();
    return labels_;
}

// ---- Size -------------------------------------------------------------------------------------------

void EventsSmallView::layoutFixedParts()
{
    cursorLabelTop_ = height() - 28;
}

void EventsSmallView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutFixedParts();
    if (CurrentProject()) {
        UpdateViewAreaHeight();
        // Resizing does not mark the scale as stale, so it has to be recalculated here before
        // UpdateView, which would otherwise place the labels by the old width.
        UpdateScale();
        UpdateView();
    }
}
