// The editor's view state in the plain form its bus reactions need: the horizontal scroll range,
// scrolling to a time, the re-layout after a resize, the play cursor, the ruler marks and the state
// document. Zooming, auto-scroll, the full time ruler and the complete state document grow from here.
#include "EventsEditor_UserCtrl.h"

#include "EventsArea.h"

#include "project/CurrentProject.h"
#include "project/ProjectFile_Class.h"
#include "util/DoEvents.h"
#include "vb/Rounding.h"
#include "xml/UTIL_XMLRead.h"

#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMaxScrollUnits = 32767;
const QString kMasterTag = QStringLiteral("EventsEditor_UserCtrl");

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
}

void EventsEditor_UserCtrl::UpdateHScrollRange()
{
    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    // The project's end can be scrolled to the left edge.
    scrollMaxMS_ = std::max(0.0, project ? project->util_GetProjectLength() : 0.0);
    scrollUnitMS_ = std::max(1.0, std::ceil(scrollMaxMS_ / kMaxScrollUnits));
    const int32_t units = static_cast<int32_t>(std::ceil(scrollMaxMS_ / scrollUnitMS_));
    hScroll1_->setEnabled(units > 0);
    hScroll1_->setSingleStep(std::max(1, static_cast<int32_t>(scrollSmallStepMS_ / scrollUnitMS_)));
    hScroll1_->setPageStep(std::max(1, static_cast<int32_t>(scrollLargeStepMS_ / scrollUnitMS_)));
    // A shrinking range moves the bar, whose change moves the view.
    hScroll1_->setMaximum(units);
}

void EventsEditor_UserCtrl::ScrollToTimeMS(double timeMs)
{
    hScroll1_->setValue(static_cast<int32_t>(vb::RoundHalfEven(timeMs / scrollUnitMS_)));
}

void EventsEditor_UserCtrl::RefreshView(int32_t)
{
    viewStartMS_ = hScroll1_->value() * scrollUnitMS_;
    ShowPlayCursor(playerTimePosMS_, false);
    PlaceAllEvents(false);
    DoEvents();
}

void EventsEditor_UserCtrl::ShowPlayCursor(double timeMs, bool)
{
    const int32_t x = static_cast<int32_t>(vb::RoundHalfEven((timeMs - viewStartMS_) / msPerPixel_));
    if (x == timePosLineX_)
        return;
    mainPic_->update(QRect(timePosLineX_, 0, 1, mainPic_->height()));
    timePosLineX_ = x;
    mainPic_->update(QRect(timePosLineX_, 0, 1, mainPic_->height()));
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

void EventsEditor_UserCtrl::DrawRulerMarks()
{
    ++rulerMarksDrawn_;
    timeRulerPic_->update();
}

QString EventsEditor_UserCtrl::GetXMLData()
{
    return QStringLiteral("<") + kMasterTag + QStringLiteral(">\r\n</") + kMasterTag + QStringLiteral(">\r\n");
}

bool EventsEditor_UserCtrl::LoadXMLData(const QString &document)
{
    UTIL_XMLRead reader;
    reader.SetXMLString(document);
    if (reader.MasterTag().trimmed().compare(kMasterTag, Qt::CaseInsensitive) != 0)
        return false;
    RebuildAll();
    return true;
}
