/*
 * Paints one shape, the fill first and the border over it. Straight shapes are built from filled
 * whole-pixel rectangles where possible, while curved shapes and broken lines follow a path. The
 * painter's state is saved and restored around the work.
 */
#include "ShapePainter.h"

#include "vb/ColorRef.h"

#include <QPainterPath>

#include <algorithm>

namespace {

QRect squareIn(const QRect &rect)
{
    // An odd remainder goes to the right or bottom: in 10 x 7 the side is 7 and the square starts
    // (10 - 7) / 2 = 1 column in, leaving 2 after it.
    const int side = std::min(rect.width(), rect.height());
    return QRect(rect.left() + (rect.width() - side) / 2, rect.top() + (rect.height() - side) / 2, side, side);
}

Qt::PenStyle penStyleOf(int32_t borderStyle)
{
    switch (borderStyle) {
    case 0: return Qt::NoPen;
    case 2: return Qt::DashLine;
    case 3: return Qt::DotLine;
    case 4: return Qt::DashDotLine;
    case 5: return Qt::DashDotDotLine;
    // Styles 1 and 6 both end here, as the border is drawn inside the rectangle anyway.
    default: return Qt::SolidLine;
    }
}

} // namespace

void paintShape(QPainter &painter, const QRect &rectIn, const ShapeStyle &style)
{
    if (rectIn.width() <= 0 || rectIn.height() <= 0)
        return;
    // A kind outside 1 to 5 sets none of these flags and is drawn as a plain rectangle.
    const bool square = style.kind == 1 || style.kind == 3 || style.kind == 5;
    const QRect rect = square ? squareIn(rectIn) : rectIn;
    const bool rounded = style.kind == 4 || style.kind == 5;
    const bool elliptic = style.kind == 2 || style.kind == 3;
    // A shorter side of 30 gives a radius of 5; a side of 9 would give 1.5 and is raised to 2.
    const qreal radius = std::max(2.0, std::min(rect.width(), rect.height()) / 6.0);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, rounded || elliptic);
    // Pixel centres of the outermost rows and columns: the outline lies inside the rectangle.
    const QRectF outline = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    if (elliptic)
        path.addEllipse(outline);
    else if (rounded)
        path.addRoundedRect(outline, radius, radius);
    else
        path.addRect(outline);

    if (style.fillColor) {
        const QColor fill = QColor::fromRgb(vb::ColorRefToArgb(*style.fillColor));
        // Uses the full rectangle, because the path runs half a pixel inside it.
        if (!rounded && !elliptic)
            painter.fillRect(rect, fill);
        else
            painter.fillPath(path, fill);
    }
    if (style.borderStyle != 0) {
        QPen pen(QColor::fromRgb(vb::ColorRefToArgb(style.borderColor)));
        pen.setWidth(1);
        pen.setStyle(penStyleOf(style.borderStyle));
        // A flat cap ends each dash at its own length; a square one would reach into the gaps.
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        if (!rounded && !elliptic && pen.style() == Qt::SolidLine) {
            // Whole-pixel edges, exactly the outermost rows and columns.
            const QColor c = pen.color();
            painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), c);
            painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), c);
            painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), c);
            painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), c);
        } else {
            painter.drawPath(path);
        }
    }
    painter.restore();
}
