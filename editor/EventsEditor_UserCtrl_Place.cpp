// The editor's picture pool (the pictures that show the events in view, reused as events scroll out),
// the placement of the events' pictures by time and row, the full rebuild and the hit test.
#include "EventsEditor_UserCtrl.h"

#include "EventsArea.h"

#include "model/Channel_Class.h"
#include "project/CurrentProject.h"
#include "project/ProjectFile_Class.h"
#include "vb/Rounding.h"

#include <algorithm>

namespace {

// Channels with fewer events are simply placed whole; above this a scroll step looks at the events
// near the view only.
constexpr size_t kPlaceAllBelow = 64;

// Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
int32_t roundPx(double value)
{
    return static_cast<int32_t>(vb::RoundHalfEven(value));
}

} // namespace

// ---- The picture pool -------------------------------------------------------------------------------

int32_t EventsEditor_UserCtrl::GetFreeEventPic()
{
    // The picture handed out stays in the hidden set until PlaceEvent shows it, so two calls
    // without a placement between them can return the same index.
    if (!hiddenPics_.empty())
        return *hiddenPics_.begin();
    const int32_t i = static_cast<int32_t>(eventPic_.size());
    // Growing the pool can move its pictures. Take references to a picture only after this call,
    // as PlaceEvent does, and keep indexes across it.
    eventPic_.push_back(EventPicture{});
    if (static_cast<int32_t>(eventPicWrappers_.size()) - 1 < i)
        eventPicWrappers_.resize(static_cast<size_t>(i + TableGrowth + 1));
    // The pool grew: every wrapper points at its picture again.
    for (size_t k = 0; k < eventPic_.size(); ++k)
        eventPicWrappers_[k].wPic = &eventPic_[k];
    hiddenPics_.insert(i);
    return i;
}

// Slot and picture must point at each other. hidePicture leaves the slot's index behind, and the
// picture may since have gone to another event, so the index alone proves nothing.
int32_t EventsEditor_UserCtrl::FindEventPic(int32_t ChannelClassID, int32_t EventID) const
{
    const int32_t s = FindEventSlot(ChannelClassID, EventID);
    if (s < 0)
        return -1;
    const int32_t p = eventSlots_[static_cast<size_t>(s)].pic;
    if (p < 0 || !eventPic_[static_cast<size_t>(p)].visible || eventPic_[static_cast<size_t>(p)].tag != s)
        return -1;
    return p;
}

void EventsEditor_UserCtrl::hidePicture(int32_t p)
{
    EventPicture &pic = eventPic_[static_cast<size_t>(p)];
    if (pic.visible)
        mainPic_->update(pic.box);
    // Tag and slot link stay untouched here; a caller that wants the picture fully released clears
    // them itself, as PlaceEvent does.
    pic.visible = false;
    visiblePics_.erase(p);
    hiddenPics_.insert(p);
}

void EventsEditor_UserCtrl::hideAllPictures()
{
    // Works on a copy, because hidePicture erases from the set being walked.
    for (int32_t p : std::vector<int32_t>(visiblePics_.begin(), visiblePics_.end()))
        hidePicture(p);
}

void EventsEditor_UserCtrl::HideUnusedEventPics()
{
    // Catches pictures whose tag outlived its slot, either past the end of a shortened table or on
    // a slot no longer in use.
    for (int32_t p = 0; p < static_cast<int32_t>(eventPic_.size()); ++p) {
        const int32_t tag = eventPic_[static_cast<size_t>(p)].tag;
        if (tag >= 0 && (tag >= static_cast<int32_t>(eventSlots_.size()) || !eventSlots_[static_cast<size_t>(tag)].InUse))
            hidePicture(p);
    }
}

void EventsEditor_UserCtrl::updatePicture(int32_t p, const QRect &surfaceRect)
{
    const EventPicture &pic = eventPic_[static_cast<size_t>(p)];
    const int32_t s = pic.tag;
    if (s < 0 || !eventSlots_[static_cast<size_t>(s)].EventObj)
        return;
    // Converts a rectangle of the object's surface to area coordinates. With the box at 200,
    // VisibleStartX at 30 and a rectangle starting at 5, the repaint starts at 235; an offset
    // above 100 counts as 100. The result is clipped to the picture's box.
    const int32_t offsetX = std::min(eventSlots_[static_cast<size_t>(s)].EventObj->VisibleStartX(), 100);
    mainPic_->update(surfaceRect.translated(pic.box.left() + offsetX, pic.box.top()).intersected(pic.box));
}

// ---- Placement ----------------------------------------------------------------------------------------

void EventsEditor_UserCtrl::PlaceEvent(int32_t ChannelClassID, int32_t EventID, int32_t Slot)
{
    // Callers either name the event and pass -1 as slot, or pass the slot and 0 as event ID; the
    // real ID is then read from the object.
    if (Slot == -1)
        Slot = FindEventSlot(ChannelClassID, EventID);
    if (Slot < 0 || Slot >= static_cast<int32_t>(eventSlots_.size()) || !eventSlots_[static_cast<size_t>(Slot)].InUse)
        return;
    const std::shared_ptr<EvEd_EventsClass> object = eventSlots_[static_cast<size_t>(Slot)].EventObj;
    EventID = object->EventID();
    // Stamps the slot with the current pass, so a channel pass that reaches it later does not
    // place it a second time.
    eventSlots_[static_cast<size_t>(Slot)].placedPass = placePass_;

    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    const double storedTime = GetEventTimePos(ChannelClassID, EventID);
    // The time is noted before rounding and before the preview shift, so a live move does not
    // disturb the stored times.
    noteSlotTimes(Slot, storedTime, project ? project->util_GetEvent_Length(ChannelClassID, EventID) : 0);
    double t = vb::RoundHalfEven(storedTime);
    if (object->Selected()) {
        // The preview moves selected events only and stops at zero: a start of 300 ms with a shift
        // of -500 ms is shown at 0.
        t += movePreviewMS_;
        if (t < 0)
            t = 0;
    }
    // For an event at 5000 ms, a view starting at 2000 ms and 10 ms per pixel, x is 300. It is
    // negative when the event starts left of the view.
    const int32_t x = roundPx((t - viewStartMS_) / msPerPixel_);
    const int32_t w = roundPx(GetEventPicWidth(ChannelClassID, EventID));
    const int32_t c = roundPx((playerTimePosMS_ - viewStartMS_) / msPerPixel_);
    const int32_t areaWidth = mainPic_->width();

    int32_t p = eventSlots_[static_cast<size_t>(Slot)].pic;
    if (p >= 0 && (!eventPic_[static_cast<size_t>(p)].visible || eventPic_[static_cast<size_t>(p)].tag != Slot))
        p = -1;
    // With an area 800 wide, x = 800 is out of view, while x = -50 with w = 50 just touches the
    // left edge and is still placed. Leaving the view cuts the link on both sides, so the picture
    // can serve another event.
    if (x >= areaWidth || x + w < 0) {
        object->setVisible(false);
        if (p >= 0) {
            hidePicture(p);
            eventPic_[static_cast<size_t>(p)].tag = -1;
        }
        eventSlots_[static_cast<size_t>(Slot)].pic = -1;
        return;
    }
    if (p < 0)
        p = GetFreeEventPic();
    EventPicture &pic = eventPic_[static_cast<size_t>(p)];
    // A picture that was hidden counts as an empty rectangle, so the comparison below sees a
    // change and repaints its new box.
    const QRect before = pic.visible ? pic.box : QRect();
    UTIL_EventPicWrapper_Class &wrapper = eventPicWrappers_[static_cast<size_t>(p)];
    wrapper.wPic = &pic;
    wrapper.setLeft(x);
    wrapper.setWidth(w);
    pic.box.moveTop(GetRowTop(ChannelClassID));
    pic.box.setHeight(GetEventPicHeight());

    // Updates are held back while height, colour, area and scale are set one by one; otherwise the
    // picture could be refreshed half configured.
    object->PictureBox_skipUpdate = true;
    object->setResizable(project && project->util_GetEvent_ResizableProperty(ChannelClassID, EventID));
    // The surface is kept across placements (the object redraws it only when what it shows changed),
    // so the object is not hidden and shown again here.
    object->Set_Height(GetEventPicHeight(), false);
    object->Set_BackColor(MainPicBackColor, false);
    object->Set_VisibleArea(roundPx(wrapper.left()), roundPx(wrapper.Width()), areaWidth, false);
    object->Set_Scale(msPerPixel_, false);
    // The callback captures the pool index and not the picture's address, so it stays valid when
    // the pool grows.
    object->Set_Hdc([this, p](const QRect &r) { updatePicture(p, r); });
    object->setVisible(true);
    object->Draw_vDC();
    object->PictureBox_skipUpdate = false;
    object->PictureBox_UpdatedFlag = false;

    // updatePicture finds the object through this tag. Until it is set, a repaint would be dropped
    // or use the slot that held the picture before.
    pic.tag = Slot;
    // The event placed last lies on top, and SlotAt relies on the same number.
    pic.zOrder = ++zCounter_;
    pic.visible = true;
    hiddenPics_.erase(p);
    visiblePics_.insert(p);
    eventSlots_[static_cast<size_t>(Slot)].pic = p;
    if (before != pic.box) {
        mainPic_->update(before);
        mainPic_->update(pic.box);
    }
    object->UpdarePictureBox_UsingFlagCheck();
    // The cursor line is given relative to the event's left edge: cursor at 350 and event at 300
    // give 50.
    object->Draw_TimePosLine(c - x);
}

void EventsEditor_UserCtrl::PlaceChannelEvents(int32_t ChannelClassID, bool OnlyUnselected)
{
    auto found = channelEvents_.find(static_cast<qint64>(ChannelClassID));
    if (found == channelEvents_.end())
        return;
    const uint64_t pass = ++placePass_;
    // The candidates are a copy, so the channel's own list may change while events are being
    // placed.
    std::vector<int32_t> candidates;
    if (found->inSlotOrder.size() < kPlaceAllBelow) {
        candidates = found->inSlotOrder;
    } else {
        // Only events whose start lies within the longest event's length left of the view, or in it,
        // can show; the others are out of view and only need hiding when they were shown.
        ChannelEvents &events = *found;
        // Sorting is put off until a pass needs it. The longest length is worked out anew at the
        // same time, since the search window below depends on both.
        if (events.byTimeStale) {
            events.byTime = events.inSlotOrder;
            std::stable_sort(events.byTime.begin(), events.byTime.end(), [this](int32_t a, int32_t b) {
                return eventSlots_[static_cast<size_t>(a)].timeMs < eventSlots_[static_cast<size_t>(b)].timeMs;
            });
            events.maxLengthMs = 0;
            for (int32_t s : events.inSlotOrder)
                events.maxLengthMs = std::max(events.maxLengthMs, eventSlots_[static_cast<size_t>(s)].lengthMs);
            events.byTimeStale = false;
        }
        const double margin = (EvEd_EventsClass::PictureBox_AddX_Width + 2) * msPerPixel_;
        // Leaving the margin aside, a view starting at 60000 ms and a longest event of 5000 ms
        // give 55000. An event starting at 54000 ms ends by 59000 ms and cannot reach the view.
        const double from = viewStartMS_ - events.maxLengthMs - margin;
        const double to = viewStartMS_ + (mainPic_->width() + 2) * msPerPixel_;
        const auto timeLess = [this](int32_t s, double t) { return eventSlots_[static_cast<size_t>(s)].timeMs < t; };
        auto first = std::lower_bound(events.byTime.begin(), events.byTime.end(), from, timeLess);
        auto last = std::lower_bound(first, events.byTime.end(), to, timeLess);
        candidates.assign(first, last);
        for (int32_t p : visiblePics_) {
            const int32_t s = eventPic_[static_cast<size_t>(p)].tag;
            if (s >= 0 && eventSlots_[static_cast<size_t>(s)].ChannelClassID == ChannelClassID)
                candidates.push_back(s);
        }
        // A live move from elsewhere shifts only the selected events, which may come into view from
        // anywhere; every other event stays where the window above finds it.
        if (movePreviewMS_ != 0)
            for (const int32_t s : selectedSlots_)
                if (s >= 0 && s < static_cast<int32_t>(eventSlots_.size()) &&
                    eventSlots_[static_cast<size_t>(s)].ChannelClassID == ChannelClassID)
                    candidates.push_back(s);
        // Slot order decides the stacking, as later placements get a higher zOrder. An event can
        // be in the time window, on screen and selected at once, so duplicates are removed.
        std::sort(candidates.begin(), candidates.end());
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    }
    for (size_t i = 0; i < candidates.size(); ++i) {
        const int32_t s = candidates[i];
        if (s >= static_cast<int32_t>(eventSlots_.size()))
            continue;
        const EventSlot &slot = eventSlots_[static_cast<size_t>(s)];
        // Each slot is checked again right before its placement, in case it was freed, moved to
        // another channel or already placed during this pass.
        if (!slot.InUse || slot.ChannelClassID != ChannelClassID || slot.placedPass == pass)
            continue;
        if (OnlyUnselected && slot.EventObj->Selected())
            continue;
        PlaceEvent(ChannelClassID, 0, s);
    }
}

void EventsEditor_UserCtrl::PlaceAllEvents(bool OnlyUnselected)
{
    const int32_t rows = channelRowsCount_;
    for (int32_t r = 0; r < rows && r < channelRowsCount_; ++r)
        PlaceChannelEvents(static_cast<int32_t>(channelRows_[static_cast<size_t>(r)].ClassID), OnlyUnselected);
}

// Starts from empty tables and takes rows and event objects from the project; without a project
// the editor ends up empty. Rows are laid out before the events are placed because PlaceEvent
// reads each row's top, and the scroll ranges are updated last.
void EventsEditor_UserCtrl::RebuildAll()
{
    freshTables();
    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    const int32_t n = project ? project->Chn_GetChannelClass_TotalN() : 0;
    hideAllPictures();
    for (int32_t i = 0; i < n; ++i) {
        // The project is fetched anew for each channel, and an index that no longer yields a
        // channel is skipped.
        const std::shared_ptr<ProjectFile_Class> current = CurrentProject();
        const std::shared_ptr<Channel_Class> channel = current ? current->Chn_GetChannelObj_by_Index(i) : nullptr;
        if (!channel)
            continue;
        AddChannelRow(channel->ClassID());
        CreateChannelEventObjs(channel->ClassID());
    }
    LayoutChannelRows();
    PlaceAllEvents(false);
    HideUnusedEventPics();
    mainPic_->show();
    UpdateHScrollRange();
    UpdateMainPicHeight();
    UpdateVScroll();
}

int32_t EventsEditor_UserCtrl::SlotAt(const QPoint &areaPoint) const
{
    int32_t best = -1;
    uint64_t bestZ = 0;
    for (int32_t p : visiblePics_) {
        const EventPicture &pic = eventPic_[static_cast<size_t>(p)];
        // Where pictures overlap, the one placed last wins. With no picture under the point the
        // result stays -1.
        if (pic.box.contains(areaPoint) && (best < 0 || pic.zOrder > bestZ)) {
            best = pic.tag;
            bestZ = pic.zOrder;
        }
    }
    return best;
}
