// A device context as the drawing code sees it: the pixels it draws on (a QImage it does not own), the
// text colour, background colour and background mode, the selected font and the DPI it reports. The
// drawing surface owns one over its own image; a control that draws through these rules hands one over
// its backing image as the "parent" or as the target of a copy. The primitives below keep the Windows
// pixel rules that the drawing code was written against (Qt's differ, see each).
#pragma once

#include <QImage>
#include <QString>

#include <cstdint>

// The selected font. A positive height is the cell height (ascent + descent), a negative one the
// character (em) height, both in pixels.
struct LogFont {
    QString faceName = QStringLiteral("MS Sans Serif");
    int32_t height = 13;
    int32_t weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int32_t charSet = 0;
};

struct DeviceContext {
    static constexpr int32_t kTransparent = 1;
    static constexpr int32_t kOpaque = 2;

    QImage *image = nullptr;       // drawn on; not owned
    uint32_t textColor = 0x000000;  // COLORREF
    uint32_t backColor = 0xFFFFFF;  // COLORREF
    int32_t backMode = kOpaque;
    LogFont font;
    int32_t logPixelsY = 96;
};

// Flags of the text call that the drawing code uses (the Windows values).
namespace dt {
inline constexpr uint32_t Left = 0x0, Top = 0x0, Center = 0x1, Right = 0x2, VCenter = 0x4, Bottom = 0x8,
                          WordBreak = 0x10, SingleLine = 0x20, NoClip = 0x100, CalcRect = 0x400, NoPrefix = 0x800,
                          PathEllipsis = 0x4000, EndEllipsis = 0x8000, WordEllipsis = 0x40000;
}

namespace gdi {

// The colour a COLORREF draws with: its low three bytes (a system-colour code is not looked up here).
uint32_t argbOf(uint32_t colorRef);

// Fills columns left..right-1 and rows top..bottom-1; nothing when right <= left or bottom <= top.
void fillRect(QImage *image, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colorRef);
// A one-pixel line from (x1, y1) towards (x2, y2); the end point itself is not drawn.
void lineTo(QImage *image, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colorRef);
// The outline of columns x1..x2-1 and rows y1..y2-1; the inside is left as it was.
void rectangleOutline(QImage *image, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colorRef);
void setPixel(QImage *image, int32_t x, int32_t y, uint32_t colorRef);
// Copies width x height pixels from (srcX, srcY) of src to (destX, destY) of dest, clipped to both
// images; src and dest may be the same image.
void bitBlt(QImage *dest, int32_t destX, int32_t destY, int32_t width, int32_t height, const QImage *src,
            int32_t srcX, int32_t srcY);
// Text in the DC's font and colours inside the rectangle, placed by the dt flags. Nothing is drawn with
// dt::CalcRect.
void drawText(DeviceContext &dc, const QString &text, int32_t left, int32_t top, int32_t right, int32_t bottom,
              uint32_t flags);
// The cell height of the DC's font in pixels.
int32_t fontCellHeight(const DeviceContext &dc);

} // namespace gdi
