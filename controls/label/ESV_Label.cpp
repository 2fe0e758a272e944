/*
 * Paints a captioned label whose frame is set pixel by pixel in memory, and loads and saves its
 * properties. paintEvent makes an image of the control's size, has DrawFrame fill in the frame,
 * then draws the caption over it in the rectangle from label1Geometry. DrawFrame is static and
 * works from its arguments alone, so other painters can share it. No image is kept between paints,
 * so a changed property needs just a repaint to show.
 */
#include "label/ESV_Label.h"

#include "CDPI_Class.h"
#include "PropertyBag.h"

#include "util/UtilColors.h"
#include "vb/ColorRef.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

// Values are COLORREFs, 0xBBGGRR with blue in the high byte, so 0xFF0000 is blue and not red.
struct FrameColours {
    uint32_t gradientStart, body, topRight, bottomLeft;
};
constexpr FrameColours NormalFrame{0xCA9566, 0xFFF7D6, 0xBA8556, 0xDAA576};
constexpr FrameColours SelectedFrame{0xDAC5A6, 0xFFFFFF, 0xFF0000, 0xFF0000};

// QColor::fromRgb ignores the alpha byte, so the result is opaque.
QColor qColor(uint32_t colorRef) { return QColor::fromRgb(vb::ColorRefToArgb(colorRef)); }

} // namespace

ESV_Label::ESV_Label(QWidget *parent)
    : UserControl(parent)
{
    // Lets move events arrive while no mouse button is down.
    setMouseTracking(true);
}

// Goes through QWidget's own flag, which Enabled() reads back as WA_ForceDisabled. A label
// disabled just because its parent is still counts as enabled and is saved that way.
void ESV_Label::setEnabledProperty(bool enabled)
{
    QWidget::setEnabled(enabled);
    update();
    report(QStringLiteral("Enabled"));
}

void ESV_Label::setSelected(bool selected)
{
    IsSelected = selected;
    // repaint() draws before returning but does nothing on a hidden widget; a hidden label takes
    // up the new state when it is next shown.
    if (isVisible())
        repaint();
    else
        update();
}

QFont ESV_Label::qtFont() const
{
    return qtFontForStdFont(font_, CDPI_Class::instance().GetDpiY());
}

// Measures with the same font that paintEvent draws with, so the two must change together. An
// empty caption gives width 0 but keeps the line height.
QRect ESV_Label::label1Geometry() const
{
    // 60 and 15 twips from the control's edges: 4 and 1 pixels at 96 dpi.
    const CDPI_Class &dpi = CDPI_Class::instance();
    const QFontMetrics metrics(qtFont());
    return QRect(dpi.ScaleX(4), dpi.ScaleY(1), metrics.horizontalAdvance(caption_), metrics.height());
}

namespace {

// The frame's colours of one state as 0xAARRGGBB: the five gradient rows, the body, the borders.
struct FrameArgb {
    QRgb gradient[5];
    QRgb body, topRight, bottomLeft;
};

// The blend factor runs 0, 0.25, 0.5, 0.75, 1 for i = 1 to 5, so the five rows span the whole way
// between gradientStart and body, both ends included.
FrameArgb frameArgb(const FrameColours &c)
{
    FrameArgb a{};
    for (int i = 1; i <= 5; ++i)
        a.gradient[i - 1] = vb::ColorRefToArgb(static_cast<uint32_t>(
            Util_BlendColors(static_cast<int32_t>(c.gradientStart), static_cast<int32_t>(c.body), (i - 1) / 4.0f)));
    a.body = vb::ColorRefToArgb(c.body);
    a.topRight = vb::ColorRefToArgb(c.topRight);
    a.bottomLeft = vb::ColorRefToArgb(c.bottomLeft);
    return a;
}

// Pixel spans written straight into the image's memory, clipped to `clip`. The lines are found from
// the first line's address once: asking the image for each line checks its sharing every time.
class SpanWriter {
public:
    // bits() detaches the image from any copies once, here. While the writer is in use the image
    // must not be copied, resized or replaced, since the stored address would then be shared or
    // stale. The clip must lie inside the image, because it is the only bounds check.
    SpanWriter(QImage &image, const QRect &clip)
        : bits_(image.bits())
        , bytesPerLine_(image.bytesPerLine())
        , clip_(clip)
    {
    }
    // Columns x0 to x1 - 1 of line y.
    void row(int y, int x0, int x1, QRgb colour)
    {
        if (y < clip_.top() || y > clip_.bottom())
            return;
        x0 = std::max(x0, clip_.left());
        // QRect::right() is inclusive, hence the + 1: with a clip over columns 0 to 9, a span from
        // 5 to 20 is cut to 5 to 10 and colours columns 5 to 9.
        x1 = std::min(x1, clip_.right() + 1);
        // std::fill needs an ordered range, and clipping can leave x0 beyond x1.
        if (x0 >= x1)
            return;
        QRgb *line = lineAt(y);
        std::fill(line + x0, line + x1, colour);
    }
    // Lines y0 to y1 - 1 of column x.
    void column(int x, int y0, int y1, QRgb colour)
    {
        if (x < clip_.left() || x > clip_.right())
            return;
        y0 = std::max(y0, clip_.top());
        y1 = std::min(y1, clip_.bottom() + 1);
        for (int y = y0; y < y1; ++y)
            lineAt(y)[x] = colour;
    }

private:
    // Checks nothing itself; row and column clip y before calling.
    QRgb *lineAt(int y) const { return reinterpret_cast<QRgb *>(bits_ + static_cast<qsizetype>(y) * bytesPerLine_); }

    uchar *bits_;
    qsizetype bytesPerLine_;
    QRect clip_;
};

} // namespace

void ESV_Label::DrawFrame(QImage &image, const QRect &frame, bool selected, QRgb backArgb, const QRect &within)
{
    // SpanWriter treats each pixel as one QRgb, so other depths are refused and left unpainted.
    if (frame.width() <= 0 || frame.height() <= 0 || image.depth() != 32)
        return;
    QRect clip = frame.intersected(image.rect());
    // An empty rectangle is not valid either and so means no extra limit; a caller whose area to
    // paint is empty must not call.
    if (within.isValid())
        clip = clip.intersected(within);
    if (clip.isEmpty())
        return;
    // Converted on the first call and kept. This works because the frame colours are constants
    // that do not depend on the label's properties.
    static const FrameArgb normal = frameArgb(NormalFrame);
    static const FrameArgb marked = frameArgb(SelectedFrame);
    const FrameArgb &c = selected ? marked : normal;
    const int x = frame.x();
    const int y = frame.y();
    const int w = frame.width();
    const int h = frame.height();
    SpanWriter out(image, clip);
    // Windows lines: from (1, y) to (w - 1, y) colours columns 1 to w - 2.
    for (int i = 1; i <= 5; ++i)
        out.row(y + i, x + 1, x + w - 1, c.gradient[i - 1]);
    // Rows 6 to h - 2; a lower label shows gradient rows down to its bottom border.
    for (int r = 6; r <= h - 2; ++r)
        out.row(y + r, x + 1, x + w - 1, c.body);
    out.row(y, x + 1, x + w - 1, c.topRight);
    out.row(y + h - 1, x + 1, x + w - 1, c.bottomLeft);
    out.column(x, y + 1, y + h - 1, c.bottomLeft);
    out.column(x + w - 1, y + 1, y + h - 1, c.topRight);
    // The border lines stop one pixel short at each end. With w = 10 the top line covers columns 1
    // to 8, leaving 0 and 9 for these pixels.
    for (const QPoint corner : {QPoint(x, y), QPoint(x + w - 1, y), QPoint(x, y + h - 1), QPoint(x + w - 1, y + h - 1)})
        out.row(corner.y(), corner.x(), corner.x() + 1, backArgb);
}

void ESV_Label::paintEvent(QPaintEvent *)
{
    const int w = width();
    const int h = height();
    if (w <= 0 || h <= 0)
        return;
    QImage frame(w, h, QImage::Format_ARGB32_Premultiplied);
    // Without a background of its own the label shows its holder where the frame leaves gaps.
    frame.fill(backStyle_ == 1 ? qColor(backColor_) : QColor(Qt::transparent));
    DrawFrame(frame, frame.rect(), IsSelected, vb::ColorRefToArgb(backColor_));
    QPainter painter(this);
    painter.drawImage(0, 0, frame);

    static constexpr Qt::Alignment alignments[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
    painter.setFont(qtFont());
    painter.setPen(qColor(foreColor_));
    // The stored alignment is used as an index, so values outside 0 to 2 fall back to left. The
    // rectangle is as wide as the text, which leaves the alignment no spare room.
    painter.drawText(label1Geometry(), alignments[alignment_ >= 0 && alignment_ <= 2 ? alignment_ : 0] | Qt::AlignTop | Qt::TextSingleLine,
                     caption_);
}

// Sets the fields directly instead of through the setters, with one update at the end. Each
// default must match the one in WriteProperties, so that a missing key and a default value mean
// the same.
void ESV_Label::ReadProperties(const PropertyBag &bag, const StdFont &containerFont)
{
    backColor_ = bag.readColor(QStringLiteral("BackColor"), 0x8000000F);
    foreColor_ = bag.readColor(QStringLiteral("ForeColor"), 0x80000012);
    QWidget::setEnabled(bag.readBool(QStringLiteral("Enabled"), true));
    // Kept because WriteProperties needs the same font as the default to write against.
    containerFont_ = containerFont;
    font_ = bag.readFont(QStringLiteral("Font"), containerFont);
    backStyle_ = bag.readInteger(QStringLiteral("BackStyle"), 1);
    borderStyle_ = bag.readInteger(QStringLiteral("BorderStyle"), 0);
    caption_ = bag.readString(QStringLiteral("Caption"), QStringLiteral("Label1"));
    alignment_ = bag.readInteger(QStringLiteral("Alignment"), 0);
    StoredBorderColor = bag.readColor(QStringLiteral("BorderColor"), 0x80000008);
    update();
}

void ESV_Label::WriteProperties(PropertyBag &bag) const
{
    bag.writeColor(QStringLiteral("BackColor"), backColor_, 0x8000000F);
    bag.writeColor(QStringLiteral("ForeColor"), foreColor_, 0x80000012);
    bag.writeBool(QStringLiteral("Enabled"), Enabled(), true);
    bag.writeFont(QStringLiteral("Font"), font_, containerFont_);
    bag.writeLong(QStringLiteral("BackStyle"), backStyle_, 1);
    bag.writeLong(QStringLiteral("BorderStyle"), borderStyle_, 0);
    bag.writeString(QStringLiteral("Caption"), caption_, QStringLiteral("Label1"));
    bag.writeLong(QStringLiteral("Alignment"), alignment_, 0);
    bag.writeColor(QStringLiteral("BorderColor"), StoredBorderColor, 0x80000008);
}
