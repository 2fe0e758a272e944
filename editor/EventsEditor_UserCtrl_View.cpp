// The editor's view state in the plain form its bus reactions need: the horizontal scroll range,
// scrolling to a time, the re-layout after a resize, the play cursor, the ruler marks and the state
// document, zooming by the buttons, the play cursor's auto-scroll and the time ruler's redraws.
#include "EventsEditor_UserCtrl.h"

#include "EventsArea.h"
#include "TimeRuler.h"

#include "bus/Messages.h"
#include "bus/MsgSenderClass.h"
#include "project/CurrentProject.h"
#include "project/ProjectFile_Class.h"
#include "util/DoEvents.h"
#include "util/UtilNumbers.h"
#include "vb/Rounding.h"

#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMaxScrollUnits = 32767;

} // namespace

int32_t EventsEditor_UserCtrl::AreaWidthMS() const
{
    return static_cast<int32_t>(vb::RoundHalfEven(mainPic_->width() * msPerPixel_));
}

void EventsEditor_UserCtrl::SetMsPerPixel(double value)
{
    msPerPixel_ = value;
    PlaceAllEvents(false);
    UpdateHScrollRange();
    DrawTimeRuler(1000);
}

void EventsEditor_UserCtrl::SetRowHeight(int32_t value)
{
    rowHeight_ = value;
    UpdateVScroll();
    UpdateMainPicHeight();
    LayoutChannelRows();
    PlaceAllEvents(false);
}

void EventsEditor_UserCtrl::hZoomButton_Click(int32_t index)
{
    double v = 25;
    if (index == 0)
        v = std::max(5.0, vb::RoundHalfEven(msPerPixel_ - 5));
    else if (index == 2)
        v = std::min(100.0, vb::RoundHalfEven(msPerPixel_ + 5));
    SetMsPerPixel(v);
}

void EventsEditor_UserCtrl::vZoomButton_Click(int32_t index)
{
    SetRowHeight(index == 0 ? std::min(116, rowHeight_ + 10) : std::max(36, rowHeight_ - 10));
}

void EventsEditor_UserCtrl::UpdateHScrollRange()
{
    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    const double length = project ? project->util_GetProjectLength() : 0.0;
    // The start time at which the project's end stands 100 pixels left of the area's right edge.
    const double maxMs = length - (mainPic_->width() - 100) * msPerPixel_;
    if (maxMs >= 500) {
        hScroll1_->setEnabled(true);
        SetScrollMaxMS(maxMs);
        return;
    }
    hScroll1_->setEnabled(false);
    ScrollToTimeMS(0);
    RefreshView(1000);
}

void EventsEditor_UserCtrl::SetScrollMaxMS(double maxMs)
{
    const double keep = GetScrollTimeMS();
    scrollMaxMS_ = maxMs;
    scrollUnitMS_ = maxMs / kMaxScrollUnits;
    ScrollToTimeMS(keep);
    // A step that rounds to nothing is raised to one unit, so the arrows and the page still move.
    hScroll1_->setSingleStep(std::max(1, static_cast<int32_t>(vb::RoundHalfEven(
                                             Util_Clamp(scrollSmallStepMS_ / scrollUnitMS_, 0, kMaxScrollUnits)))));
    hScroll1_->setPageStep(std::max(1, static_cast<int32_t>(vb::RoundHalfEven(
                                           Util_Clamp(scrollLargeStepMS_ / scrollUnitMS_, 0, kMaxScrollUnits)))));
}

double EventsEditor_UserCtrl::GetScrollTimeMS() const
{
    // The thumb's place: while it is dragged the bar's value stays behind until the release.
    return Util_Clamp(hScroll1_->sliderPosition() * scrollUnitMS_, 0, scrollMaxMS_);
}

void EventsEditor_UserCtrl::ScrollToTimeMS(double timeMs)
{
    if (timeMs > scrollMaxMS_)
        timeMs = scrollMaxMS_;
    if (timeMs < 0)
        timeMs = 0;
    hScroll1_->setValue(static_cast<int32_t>(vb::RoundHalfEven(Util_Clamp(timeMs / scrollUnitMS_, 0, kMaxScrollUnits))));
}

void EventsEditor_UserCtrl::HScroll1_Change()
{
    RefreshView(0);
    rulerTimer_->start();
    MsgParametersClass p;
    p.Timepos = GetScrollTimeMS();
    sendViewMoved(p);
}

void EventsEditor_UserCtrl::HScroll1_Scroll()
{
    RefreshView(0);
    MsgParametersClass p;
    p.Timepos = GetScrollTimeMS();
    sendViewMoved(p);
}

void EventsEditor_UserCtrl::sendViewMoved(MsgParametersClass &p)
{
    if (const std::shared_ptr<ProjectFile_Class> project = CurrentProject())
        if (const std::shared_ptr<MsgSenderClass> bus = project->MsgSender())
            bus->SendMsg(static_cast<int32_t>(classID_), Msg_EvEdPriv_ViewMoved, p, true);
}

void EventsEditor_UserCtrl::RefreshView(int32_t rulerLevels)
{
    viewStartMS_ = GetScrollTimeMS();
    DrawTimeRuler(rulerLevels);
    ShowPlayCursor(playerTimePosMS_, false);
    PlaceAllEvents(false);
    DoEvents();
}

void EventsEditor_UserCtrl::ShowPlayCursor(double timeMs, bool autoScroll)
{
    auto cursorX = [&] { return static_cast<int32_t>(vb::RoundHalfEven((timeMs - viewStartMS_) / msPerPixel_)); };
    int32_t x = cursorX();
    if (autoScroll && (x > mainPic_->width() || x < 0)) {
        // The start that puts the cursor 50 pixels from the left edge; the range grows past the end.
        const double start = vb::RoundHalfEven(timeMs - 50 * msPerPixel_);
        if (start > scrollMaxMS_)
            SetScrollMaxMS(start + mainPic_->width() * msPerPixel_);
        ScrollToTimeMS(start);
        x = cursorX();
    }
    // The line is an overlay of the rows area: only its old and new columns are repainted.
    const int32_t shown = (x >= 0 && x <= mainPic_->width()) ? x : NoneValue;
    if (shown == timePosLineX_)
        return;
    if (timePosLineX_ != NoneValue)
        mainPic_->update(QRect(timePosLineX_, 0, 1, mainPic_->height()));
    timePosLineX_ = shown;
    if (timePosLineX_ != NoneValue)
        mainPic_->update(QRect(timePosLineX_, 0, 1, mainPic_->height()));
}

void EventsEditor_UserCtrl::DrawTimeRuler(int32_t maxLevel)
{
    if (ruler_)
        ruler_->DrawTimeRuler(maxLevel);
}

void EventsEditor_UserCtrl::DrawRulerMarks()
{
    ++rulerMarksDrawn_;
    if (ruler_)
        ruler_->DrawRulerMarks();
}

void EventsEditor_UserCtrl::DrawEventTimePosLines(int32_t playerTimePosMs)
{
    const int32_t c = static_cast<int32_t>(vb::RoundHalfEven((playerTimePosMs - viewStartMS_) / msPerPixel_));
    for (int32_t p : std::vector<int32_t>(visiblePics_.begin(), visiblePics_.end())) {
        const int32_t s = eventPic_[static_cast<size_t>(p)].tag;
        if (s < 0 || !eventSlots_[static_cast<size_t>(s)].EventObj)
            continue;
        const int32_t left = static_cast<int32_t>(vb::RoundHalfEven(eventPicWrappers_[static_cast<size_t>(p)].left()));
        eventSlots_[static_cast<size_t>(s)].EventObj->Draw_TimePosLine(c - left);
    }
}

