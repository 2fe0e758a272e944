// Drawing the time ruler and its marks, and the mark labels' click.
#include "TimeRuler.h"

#include "DisabledLook.h"
#include "EditorColors.h"
#include "EventsEditor_UserCtrl.h"
#include "MarkTitles.h"

#include "project/MarkList_Class.h"
#include "project/CurrentProject.h"
#include "project/ProjectFile_Class.h"
#include "seams/UiSeams.h"
#include "util/UtilNumbers.h"
#include "vb/Rounding.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The cast needs a result within 32
// bits.
int32_t rnd(double v) { return static_cast<int32_t>(vb::RoundHalfEven(v)); }

} // namespace

// The strip is also the QObject parent, so the ruler is deleted along with it. The event filter
// lets a plain QWidget act as the ruler: its painting and mouse events arrive in eventFilter.
TimeRuler::TimeRuler(EventsEditor_UserCtrl &editor, QWidget &strip)
    : QObject(&strip)
    , editor_(editor)
    , strip_(strip)
{
    labelFont_.setFamily(QStringLiteral("Times New Roman"));
    labelFont_.setPointSizeF(8.25);
    markFont_.setFamily(QStringLiteral("Palatino Linotype"));
    markFont_.setPointSizeF(9.75);
    markFont_.setBold(true);
    QPalette pal = strip_.palette();
    pal.setColor(QPalette::Window, bgrColor(BackColor));
    strip_.setPalette(pal);
    strip_.setAutoFillBackground(true);
    strip_.installEventFilter(this);
}

const std::vector<TimeRuler::Level> &TimeRuler::RulerLevels()
{
    // The order matters, coarsest first: DrawTimeRuler leaves a shared tick to the earlier level,
    // lets earlier labels keep their place, and takes the label row from levels[0].
    static const std::vector<Level> levels{{1000, 12, QStringLiteral("mm:ss")},
                                           {500, 7, QStringLiteral(".hh")},
                                           {100, 4, QString()}};
    return levels;
}

QString TimeRuler::LabelText(const QString &format, double t)
{
    // At 65000 ms whole is 65 and "mm:ss" becomes "1:05"; minutes are not padded and do not roll
    // over into hours. At 1500 ms the fraction 0.5 gives 5, so ".hh" becomes ".5".
    const double q = t / 1000;
    const int32_t whole = rnd(q);
    const int32_t tenths = rnd((q - std::trunc(q)) * 10);
    QString text = format;
    text.replace(QStringLiteral("mm"), QString::number(whole / 60));
    text.replace(QStringLiteral("ss"), QStringLiteral("%1").arg(whole % 60, 2, 10, QLatin1Char('0')));
    text.replace(QStringLiteral("hh"), QString::number(tenths));
    return text;
}

// maxLevel is the index of the finest level allowed, so 0 gives whole seconds only. A negative
// value leaves out ticks and time labels, but the marks are still laid out.
void TimeRuler::DrawTimeRuler(int32_t maxLevel)
{
    ++drawCount_;
    lines_.clear();
    allLabels_.clear();
    const double mpp = editor_.MsPerPixel();
    const double view = editor_.ViewStartMS();
    const int32_t h = strip_.height();
    const int32_t s = rnd(view);
    const int32_t e = rnd(editor_.mainPic()->width() * mpp + view);
    const QFontMetrics metrics(labelFont_);
    const std::vector<Level> &levels = RulerLevels();
    for (int32_t i = 0; i < static_cast<int32_t>(levels.size()) && i <= maxLevel; ++i) {
        const Level &level = levels[static_cast<size_t>(i)];
        // Ticks closer than 4 pixels are dropped: at 50 ms per pixel the 100 ms level would stand
        // 2 pixels apart and is skipped, while the 500 ms level, at 10 pixels, stays.
        if (level.StepMS / mpp < 4)
            continue;
        // Starts at or before the left edge, so a label that begins outside can still run into
        // view: a view from 1234 ms at 10 ms per pixel starts the 500 ms level at 1000, x = -23.
        for (double t = rnd(Util_RoundDownToMultiple(s, level.StepMS)); t < e; t = rnd(t + level.StepMS)) {
            const int32_t x = rnd((t - view) / mpp);
            bool coarser = false;
            // A time that is also a multiple of a coarser step already has its longer tick: the
            // 500 ms level draws 1500 but not 2000.
            for (int32_t b = 0; b < i && !coarser; ++b)
                coarser = Util_FractionalPart(t, levels[static_cast<size_t>(b)].StepMS) == 0;
            if (!coarser)
                lines_.push_back({x, h - level.TickLength, h});
            if (level.LabelFormat.isEmpty())
                continue;
            const int32_t left = x + 3;
            const QString text = LabelText(level.LabelFormat, t);
            const int32_t width = metrics.horizontalAdvance(text);
            bool crowded = false;
            // Both sides are checked because coarser labels already stand to the left and right.
            // The gap must exceed 10 pixels: after a label ending at 33, one at 43 is dropped and
            // one at 44 fits.
            for (const Label &b : allLabels_)
                if (b.left + b.width >= left - 10 && left + width + 10 >= b.left) {
                    crowded = true;
                    break;
                }
            if (!crowded)
                allLabels_.push_back({left, h - (levels[0].TickLength + 5), width, text});
        }
    }
    // Has to follow the loop, because the visible labels are filtered from the finished
    // allLabels_.
    DrawRulerMarks();
    // Drawn on the next turn of the event loop: a run of messages (a channel added, one after the
    // other) lays the ruler out again each time but paints it once.
    strip_.update();
}

void TimeRuler::DrawRulerMarks()
{
    marks_.clear();
    const double mpp = editor_.MsPerPixel();
    const double view = editor_.ViewStartMS();
    // Reaches 30 pixels left of the view so that a title starting just outside still shows its
    // end. With the view at 5000 ms and 10 ms per pixel, marks after 4700 ms are kept.
    const int32_t lo = rnd(view - 30 * mpp);
    const int32_t hi = rnd(editor_.mainPic()->width() * mpp + view);
    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    const std::shared_ptr<MarkList_Class> list = project ? project->MarkList() : nullptr;
    if (list) {
        int32_t id = 0;
        double time = 0;
        QString title;
        for (int32_t k = 0; list->GetMark_by_Index(k, id, time, title); ++k)
            if (lo < time && time < hi)
                marks_.push_back({(time - view) / mpp, title, id, QString(), 0});
    }
    // Also rebuilds labels_ from the last full layout, so when this method is called alone, time
    // labels freed by a moved or deleted mark come back.
    placeMarkTitles();
    strip_.update();
}

void TimeRuler::placeMarkTitles()
{
    const QFontMetrics metrics(markFont_);
    // Sorts indices instead of marks_ itself, whose order decides what is painted on top and what
    // MarkAt's result refers to. Rooms gets the lefts in ascending order, and rooms[k] belongs to
    // marks_[byLeft[k]].
    std::vector<size_t> byLeft(marks_.size());
    for (size_t i = 0; i < byLeft.size(); ++i)
        byLeft[i] = i;
    std::stable_sort(byLeft.begin(), byLeft.end(), [this](size_t a, size_t b) { return marks_[a].left < marks_[b].left; });
    std::vector<double> lefts;
    lefts.reserve(byLeft.size());
    for (const size_t i : byLeft)
        lefts.push_back(marks_[i].left);
    const std::vector<int> rooms = marktitles::Rooms(lefts, strip_.width());
    for (size_t k = 0; k < byLeft.size(); ++k) {
        MarkLabel &m = marks_[byLeft[k]];
        m.shown = marktitles::Fit(metrics, m.title, rooms[k]);
        m.width = m.shown.isEmpty() ? 0 : metrics.horizontalAdvance(m.shown);
    }

    // A time label under a mark's title is left out; the title is what the user wrote there.
    labels_.clear();
    const QFontMetrics labelMetrics(labelFont_);
    for (const Label &label : allLabels_) {
        const QRect box(label.left, label.top, label.width, labelMetrics.height());
        bool covered = false;
        for (const MarkLabel &m : marks_) {
            // Only a label reaching into the title's row at the top of the strip can be covered.
            // The title's box is widened by Gap on both sides, and a mark with no shown title
            // hides nothing.
            if (m.width > 0 && box.intersects(QRect(static_cast<int>(std::floor(m.left)) - marktitles::Gap, 0,
                                                    m.width + 2 * marktitles::Gap, metrics.height()))) {
                covered = true;
                break;
            }
        }
        if (!covered)
            labels_.push_back(label);
    }
}

int32_t TimeRuler::MarkAt(const QPoint &point) const
{
    const QFontMetrics metrics(markFont_);
    // Runs backwards because paint draws marks_ forwards, so where titles overlap the topmost one
    // is found first.
    for (int32_t i = static_cast<int32_t>(marks_.size()) - 1; i >= 0; --i) {
        const MarkLabel &m = marks_[static_cast<size_t>(i)];
        // A mark whose title did not fit is still found a few pixels right of its place.
        const QRect r(static_cast<int>(std::floor(m.left)), 0, std::max(m.width, 6), metrics.height());
        if (r.contains(point))
            return i;
    }
    return -1;
}

void TimeRuler::MarkLabel_Click(int32_t index, const QPoint &screen)
{
    // MarkAt's -1 for a click beside the marks ends here, without a menu.
    if (index < 0 || index >= static_cast<int32_t>(marks_.size()))
        return;
    // Keeps the ID, not the index, since a new layout rebuilds marks_ and an index could then mean
    // another mark.
    markPopupMarkID_ = marks_[static_cast<size_t>(index)].id;
    corvanta::PopupMenuModel menu;
    menu.items.push_back({QStringLiteral("Change mark title..."), corvanta::MenuTypeText, corvanta::MenuStateNormal,
                          MenuChangeTitle, false, {}});
    menu.items.push_back({QString(), corvanta::MenuTypeSeparator, corvanta::MenuStateNormal, 0, false, {}});
    menu.items.push_back({QStringLiteral("Delete"), corvanta::MenuTypeText, corvanta::MenuStateNormal, MenuDelete, false, {}});
    const int32_t chosen = corvanta::Ui().popupMenus().trackPopupMenu(menu, screen.x(), screen.y());
    // 0 counts as no choice, so menu commands must be nonzero.
    if (chosen != 0 && onMarkCommand)
        onMarkCommand(chosen, markPopupMarkID_);
}

bool TimeRuler::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &strip_)
        return false;
    if (event->type() == QEvent::Paint) {
        paint();
        // Returning true keeps the strip's own paint handler from running afterwards.
        return true;
    }
    // The press is swallowed; the menu opens on release, whichever button it was.
    if (event->type() == QEvent::MouseButtonPress)
        return true;
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        MarkLabel_Click(MarkAt(mouse->position().toPoint()), mouse->globalPosition().toPoint());
        return true;
    }
    return false;
}

void TimeRuler::paint()
{
    QPainter p(&strip_);
    p.fillRect(strip_.rect(), bgrColor(BackColor));
    // Faded while the main window is disabled under a dialog: the ticks and the texts over the
    // background that stays.
    if (!strip_.isEnabled())
        p.setOpacity(disabledlook::Opacity);
    p.setPen(Qt::black);
    // Each tick covers its rows from y1 up to, not including, y2.
    for (const Line &l : lines_)
        p.drawLine(l.x, l.y1, l.x, l.y2 - 1);
    p.setFont(labelFont_);
    const QFontMetrics metrics(labelFont_);
    // drawText takes the baseline, so the ascent is added to the label's top.
    for (const Label &l : labels_)
        p.drawText(l.left, l.top + metrics.ascent(), l.text);
    p.setFont(markFont_);
    const QFontMetrics markMetrics(markFont_);
    for (const MarkLabel &m : marks_)
        if (!m.shown.isEmpty())
            p.drawText(QPointF(m.left, markMetrics.ascent()), m.shown);
}
