// Painting the overview strip. Everything is drawn into one image the size of the strip, bottom to top:
// the background, the view rectangle, the event labels from the bottom one up (each with the framed label's own
// frame, written straight into the image's lines, so that thousands of them stay cheap), their
// captions where a label is wide enough to show any, the play-position line, the mark labels, the
// cursor's time text, the cursor line (each pixel inverted, dash-dot) and the border; all but the
// background and the border faded while the strip is disabled.
#include "EventsSmallView.h"

#include "EventsEditor_UserCtrl.h"

#include "CDPI_Class.h"
#include "DisabledLook.h"
#include "StdFont.h"
#include "label/ESV_Label.h"

#include "util/DoEvents.h"
#include "vb/ColorRef.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace {

QColor colourOf(uint32_t colorRef)
{
    return QColor::fromRgb(vb::ColorRefToArgb(colorRef));
}

// The label's own defaults, which the strip's labels keep: button-face background, button-text caption.
constexpr uint32_t LabelBackColor = 0x8000000F;
constexpr uint32_t LabelForeColor = 0x80000012;

// A Windows dash-dot cosmetic pen: 9 on, 6 off, 3 on, 6 off.
bool dashDotOn(int y)
{
    const int phase = y % 24;
    return phase < 9 || (phase >= 15 && phase < 18);
}

// A shape's outline inside its bounds, one pixel wide.
void outline(QPainter &p, const QRect &r, const QColor &colour)
{
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), colour);
    p.fillRect(QRect(r.left(), r.top() + r.height() - 1, r.width(), 1), colour);
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), colour);
    p.fillRect(QRect(r.left() + r.width() - 1, r.top(), 1, r.height()), colour);
}

} // namespace

void EventsSmallView::paintEvent(QPaintEvent *event)
{
    // Outside a delivery the picture is brought up to date; inside one, the labels stay as they are
    // until the run of messages is over.
    if (!DoEvents_Running())
        flushRebuild();
    if (width() <= 0 || height() <= 0)
        return;
    if (surface_.size() != size())
        surface_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    // Only the part that changed is drawn again (a drag step changes the rows of the moved labels).
    const QRect dirty = event->rect().intersected(rect());
    if (dirty.isEmpty())
        return;
    paintStrip(surface_, dirty);
    QPainter painter(this);
    painter.drawImage(dirty.topLeft(), surface_, dirty);
}

void EventsSmallView::paintStrip(QImage &image, const QRect &dirty)
{
    const CDPI_Class &dpi = CDPI_Class::instance();
    const QRect bounds = image.rect();
    {
        QPainter p(&image);
        p.setClipRect(dirty);
        p.fillRect(dirty, colourOf(backColor_));
        if (viewAreaVisible_ && viewArea_.width() > 0 && viewArea_.height() > 0) {
            p.fillRect(viewArea_, colourOf(ViewAreaFillColor));
            outline(p, viewArea_, colourOf(ViewAreaBorderColor));
        }
    }

    // The labels from the bottom one up. The frames are written straight into
    // the image's lines (the painter draws into the same memory and keeps nothing of it), the captions
    // through the painter, only where a label is wide enough to show any of its caption.
    const QRgb labelBack = vb::ColorRefToArgb(LabelBackColor);
    const int32_t captionLeft = dpi.ScaleX(4);
    const int32_t captionTop = dpi.ScaleY(1);
    QPainter p(&image);
    p.setClipRect(dirty);
    p.setFont(qtFontForStdFont(StdFont{QStringLiteral("Arial"), 6.75}, dpi.GetDpiY()));
    p.setPen(colourOf(LabelForeColor));
    for (const int32_t i : stacking_) {
        const Label &label = labels_[static_cast<size_t>(i)];
        if (!label.Visible || label.Width <= 0)
            continue;
        const QRect frame(label.Left, label.Top, label.Width, labelHeight_);
        if (!frame.intersects(dirty))
            continue;
        ESV_Label::DrawFrame(image, frame, label.Selected, labelBack, dirty);
        if (label.Width > captionLeft && !label.Caption.isEmpty())
            p.drawText(QRect(label.Left + captionLeft, label.Top + captionTop, label.Width - captionLeft, labelHeight_ - captionTop),
                       Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, label.Caption);
    }

    if (playerLineVisible_)
        p.fillRect(QRect(playerLineX_, 0, 1, std::max(0, cursorLabelTop_)), colourOf(PlayerPosLineColor));

    // Mark labels, the highlighted one brought to the front.
    std::vector<const MarkLabel *> marks;
    for (const MarkLabel &mark : markLabels_)
        if (mark.Visible)
            marks.push_back(&mark);
    std::sort(marks.begin(), marks.end(), [](const MarkLabel *a, const MarkLabel *b) { return a->ZOrder < b->ZOrder; });
    if (!marks.empty()) {
        p.setFont(qtFontForStdFont(StdFont{QStringLiteral("Arial"), 8.25}, dpi.GetDpiY()));
        p.setPen(colourOf(LabelForeColor));
        for (const MarkLabel *mark : marks) {
            const QRect r(mark->Left, mark->Top, mark->Width, mark->Height);
            p.fillRect(r, colourOf(mark->BackColor));
            p.drawText(r, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, mark->Caption);
        }
    }

    // The cursor's time text: transparent, at x 4, in the holder's default font.
    p.setFont(qtFontForStdFont(StdFont(), dpi.GetDpiY()));
    p.setPen(colourOf(LabelForeColor));
    const QFontMetrics cursorMetrics(p.font());
    p.drawText(QRect(dpi.ScaleX(4), cursorLabelTop_, cursorMetrics.horizontalAdvance(cursorCaption_) + 1, cursorMetrics.height()),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, cursorCaption_);
    p.end();

    // The cursor line: every "on" pixel of the dash-dot pattern becomes the inverse of what lies under
    // it (black pen, not-xor raster mode).
    if (cursorLineX_ >= dirty.left() && cursorLineX_ <= dirty.right()) {
        for (int y = dirty.top(); y <= dirty.bottom(); ++y) {
            if (!dashDotOn(y))
                continue;
            QRgb &pixel = reinterpret_cast<QRgb *>(image.scanLine(y))[cursorLineX_];
            pixel = (pixel & 0xFF000000u) | (~pixel & 0x00FFFFFFu);
        }
    }

    // Disabled (the main window is, under a dialog): over the background, which stays, everything shows
    // faded, as on the toolbar and the strips.
    if (!isEnabled()) {
        QImage faded(dirty.size(), image.format());
        faded.fill(colourOf(backColor_));
        QPainter fade(&faded);
        fade.setOpacity(disabledlook::Opacity);
        fade.drawImage(QPoint(0, 0), image, dirty);
        fade.end();
        QPainter back(&image);
        back.setCompositionMode(QPainter::CompositionMode_Source);
        back.drawImage(dirty.topLeft(), faded);
    }

    QPainter border(&image);
    border.setClipRect(dirty);
    outline(border, bounds, colourOf(borderColor_));
}
