/*
 * Draws on a QImage by Windows pixel rules. Pixels, lines, fills, outlines and copies write the
 * image directly and are clipped to it, so coordinates may lie outside, while text goes through a
 * QPainter. Colours come in as COLORREF and are turned into ARGB by argbOf just before use. Text
 * calls build their QFont from the context's LogFont through fontOf, so a change to the context
 * takes effect at the next call.
 */
#include "DeviceContext.h"

#include "StdFont.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace gdi {

// Red and blue change places, since COLORREF keeps red in the low byte and Qt keeps blue there.
// The top byte is dropped and replaced by full alpha: 0x000000FF becomes 0xFFFF0000.
uint32_t argbOf(uint32_t colorRef)
{
    return 0xFF000000u | ((colorRef & 0xFFu) << 16) | (colorRef & 0xFF00u) | ((colorRef >> 16) & 0xFFu);
}

void setPixel(QImage *image, int32_t x, int32_t y, uint32_t colorRef)
{
    if (!image || image->isNull() || x < 0 || y < 0 || x >= image->width() || y >= image->height())
        return;
    image->setPixel(x, y, argbOf(colorRef));
}

void fillRect(QImage *image, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colorRef)
{
    if (!image || image->isNull())
        return;
    // Clipping comes before the row pointers are formed: on an image 4 wide, columns -3..5 shrink
    // to 0..4, which fills 0 to 3.
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min<int32_t>(right, image->width());
    bottom = std::min<int32_t>(bottom, image->height());
    if (right <= left || bottom <= top)
        return;
    const uint32_t argb = argbOf(colorRef);
    for (int32_t y = top; y < bottom; ++y) {
        // Each pixel is written as one 32-bit word, so the image must have a 32-bit format.
        auto *row = reinterpret_cast<uint32_t *>(image->scanLine(y));
        std::fill(row + left, row + right, argb);
    }
}

void lineTo(QImage *image, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colorRef)
{
    // Bresenham, stopping one step short of the end point as LineTo does.
    const int32_t dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    const int32_t sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    // dy is kept negative so that one error term serves both axes. From (0,0) to (3,1) err starts
    // at 3 - 1 = 2, and the pixels drawn are (0,0), (1,0) and (2,1). Equal end points draw
    // nothing.
    int32_t err = dx + dy;
    int32_t x = x1, y = y1;
    while (x != x2 || y != y2) {
        setPixel(image, x, y, colorRef);
        // Taken once before both tests: the first changes err, and the second must still judge the
        // old value for a diagonal step to come out right.
        const int32_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void rectangleOutline(QImage *image, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colorRef)
{
    // The corners may come in either order. After the swap x2 and y2 are exclusive, so x1 = 2 and
    // x2 = 5 put the side edges in columns 2 and 4.
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    if (x2 - x1 < 1 || y2 - y1 < 1)
        return;
    fillRect(image, x1, y1, x2, y1 + 1, colorRef);
    fillRect(image, x1, y2 - 1, x2, y2, colorRef);
    fillRect(image, x1, y1, x1 + 1, y2, colorRef);
    fillRect(image, x2 - 1, y1, x2, y2, colorRef);
}

void bitBlt(QImage *dest, int32_t destX, int32_t destY, int32_t width, int32_t height, const QImage *src,
            int32_t srcX, int32_t srcY)
{
    if (!dest || !src || dest->isNull() || src->isNull() || width <= 0 || height <= 0)
        return;
    // Clip the source rectangle to the source, then the destination to the destination, moving both.
    auto clip = [&](int32_t &a, int32_t &b, int32_t &len, int32_t limitA, int32_t limitB) {
        // Here a is the source position and b the destination. Cutting one side moves the other by
        // the same amount, so pixels stay paired: source -2, destination 5 and length 10 become 0,
        // 7 and 8. The second step can only raise a, so it does not undo the first.
        if (a < 0) { b -= a; len += a; a = 0; }
        if (b < 0) { a -= b; len += b; b = 0; }
        len = std::min({len, limitA - a, limitB - b});
    };
    clip(srcX, destX, width, src->width(), dest->width());
    clip(srcY, destY, height, src->height(), dest->height());
    if (width <= 0 || height <= 0)
        return;
    // A null `source` means that src can be read directly. Otherwise the clipped part is copied
    // first, either to convert its format or because src is dest, where overlapping rows would be
    // overwritten before they were read. The copy starts at its own (0, 0), hence the zero offsets
    // below.
    const QImage source = src->format() == dest->format() && src != dest
                              ? QImage()
                              : src->copy(srcX, srcY, width, height).convertToFormat(dest->format());
    const int32_t fromX = source.isNull() ? srcX : 0, fromY = source.isNull() ? srcY : 0;
    const QImage &from = source.isNull() ? *src : source;
    const size_t bytes = size_t(width) * size_t(dest->depth() / 8);
    for (int32_t row = 0; row < height; ++row)
        std::memcpy(dest->scanLine(destY + row) + size_t(destX) * size_t(dest->depth() / 8),
                    from.constScanLine(fromY + row) + size_t(fromX) * size_t(from.depth() / 8), bytes);
}

namespace {

// The sign picks the meaning: -13 is an em of 13 pixels, 13 a cell of 13. Height 0 at 96 dpi gives
// (768 + 36) / 72 = 11 in whole numbers, plus 2, a cell of 13.
QFont fontOf(const DeviceContext &dc)
{
    const LogFont &f = dc.font;
    if (f.height < 0)
        return qtFontForEmHeight(f.faceName, -f.height, f.weight, f.italic, f.underline, f.strikeOut);
    // Height 0 asks for the face's default size: 8 points, as the toolkit's default font is.
    const int32_t cell = f.height > 0 ? f.height : (8 * dc.logPixelsY + 36) / 72 + 2;
    return qtFontForCellHeight(f.faceName, cell, f.weight, f.italic, f.underline, f.strikeOut);
}

// "&x" marks an access key: the marker is dropped, "&&" stands for "&".
QString withoutPrefixes(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Skipping the marker copies whatever follows it, so "A&&B" gives "A&B". A lone "&" at the
        // very end has nothing to mark and is kept.
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

} // namespace

int32_t fontCellHeight(const DeviceContext &dc)
{
    // A positive height is returned as asked, without measuring. Zero and negative heights need
    // the real font's metrics.
    if (dc.font.height > 0)
        return dc.font.height;
    const QFontMetrics metrics(fontOf(dc));
    return metrics.ascent() + metrics.descent();
}

void drawText(DeviceContext &dc, const QString &rawText, int32_t left, int32_t top, int32_t right, int32_t bottom,
              uint32_t flags)
{
    if (!dc.image || dc.image->isNull() || (flags & dt::CalcRect))
        return;
    const QString text = (flags & dt::NoPrefix) ? rawText : withoutPrefixes(rawText);
    const QFont font = fontOf(dc);
    const QFontMetrics metrics(font);
    const QRect box(left, top, right - left, bottom - top);

    // Right wins over Center, and Bottom over VCenter. The vertical flags count only with
    // SingleLine; other text starts at the top.
    int align = (flags & dt::Right) ? Qt::AlignRight : (flags & dt::Center) ? Qt::AlignHCenter : Qt::AlignLeft;
    if (flags & dt::SingleLine)
        align |= (flags & dt::Bottom) ? Qt::AlignBottom : (flags & dt::VCenter) ? Qt::AlignVCenter : Qt::AlignTop;
    else
        align |= Qt::AlignTop;
    if ((flags & dt::WordBreak) && !(flags & dt::SingleLine))
        align |= Qt::TextWordWrap;

    QString shown = text;
    // Either end flag wins over PathEllipsis. The width is held at 0 or more for a box whose right
    // lies before its left.
    if (flags & (dt::EndEllipsis | dt::WordEllipsis))
        shown = metrics.elidedText(text, Qt::ElideRight, std::max(0, box.width()));
    else if (flags & dt::PathEllipsis)
        shown = metrics.elidedText(text, Qt::ElideMiddle, std::max(0, box.width()));

    QPainter painter(dc.image);
    painter.setFont(font);
    if (!(flags & dt::NoClip))
        painter.setClipRect(box);
    // Measured with the font already set on the painter. Only the area behind the text gets the
    // back colour, not the whole box, and it is filled first so that the text lies on top.
    const QRect used = painter.boundingRect(box, align, shown);
    if (dc.backMode == DeviceContext::kOpaque)
        painter.fillRect(used, QColor::fromRgb(argbOf(dc.backColor)));
    painter.setPen(QColor::fromRgb(argbOf(dc.textColor)));
    painter.drawText(box, align, shown);
}

} // namespace gdi
