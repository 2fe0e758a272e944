/*
 * Pairs an image with a device context that points at it, so text is drawn with the context's font
 * and colours while shapes and copies work on the image directly. Create has to run first: it sets
 * up both and takes over the parent's settings, and the font and colour setters do nothing without
 * the context. Font changes pass through a StdFont description read from the context and written
 * back by setFont, which rounds to whole points. The copy-out calls keep their area in fields that
 * CopyLastArea replays; Paint bypasses them.
 */
#include "UTIL_VirtualDC.h"

#include "vb/ColorRef.h"
#include "vb/MulDiv.h"
#include "vb/Rounding.h"

#include <cmath>

namespace {

// The font description a context's selected font reads back as: the size from the cell height
// (cell / dpi * 72 points, kept to four decimals like the toolkit's font size).
StdFont describeFont(const DeviceContext &dc)
{
    StdFont font;
    const int32_t cell = gdi::fontCellHeight(dc);
    font.Bold = dc.font.weight > 400;
    font.Charset = dc.font.charSet;
    font.Italic = dc.font.italic;
    font.Name = dc.font.faceName;
    font.Strikethrough = dc.font.strikeOut;
    font.Underline = dc.font.underline;
    font.Weight = dc.font.weight;
    // A context without a positive DPI gives 0 points instead of a division by zero; at 96 DPI a
    // 13-pixel cell gives 13 / 96 * 72 = 9.75.
    const double points = dc.logPixelsY > 0 ? double(cell) / dc.logPixelsY * 72.0 : 0.0;
    font.Size = vb::Round(points, 4);
    return font;
}

} // namespace

DeviceContext *UTIL_VirtualDC::Create(DeviceContext *hParentDC, int32_t PixelWidth, int32_t PixelHeight)
{
    // Creating again frees the earlier context, so pointers got before from Create or hdc() no
    // longer hold.
    if (IsCreated())
        Destroy();
    // Kept without ownership as Paint's default target, so the parent has to outlive such calls.
    parentDC_ = hParentDC;
    surfaceWidth_ = PixelWidth;
    surfaceHeight_ = PixelHeight;
    image_ = PixelWidth > 0 && PixelHeight > 0 ? QImage(PixelWidth, PixelHeight, QImage::Format_RGB32) : QImage();
    if (PixelWidth > 0 && PixelHeight > 0 && image_.isNull())
        return nullptr; // out of memory: no surface
    // A new bitmap is black, as a compatible bitmap starts.
    image_.fill(0xFF000000u);
    surfaceDC_ = std::make_unique<DeviceContext>();
    // The context holds the member's address, which stays the same when image_ is assigned a new
    // image.
    surfaceDC_->image = &image_;
    if (hParentDC) {
        surfaceDC_->textColor = hParentDC->textColor;
        surfaceDC_->backColor = hParentDC->backColor;
        surfaceDC_->backMode = hParentDC->backMode;
        // Has to be set before setFont, which turns points into pixels with this DPI.
        surfaceDC_->logPixelsY = hParentDC->logPixelsY;
        DeviceContext parentState = *hParentDC;
        // The font travels as a description, so its height is rounded to whole points: at 96 DPI a
        // 14-pixel cell reads as 10.5 points, becomes 10 and ends as a 13-pixel cell.
        setFont(describeFont(parentState));
    } else {
        setFont(describeFont(*surfaceDC_));
    }
    return surfaceDC_.get();
}

void UTIL_VirtualDC::Destroy()
{
    if (!IsCreated())
        return;
    // Only the context and the pixels go; size, parent and last copied area stay in their fields.
    surfaceDC_.reset();
    image_ = QImage();
}

void UTIL_VirtualDC::Cls()
{
    if (surfaceDC_)
        gdi::fillRect(&image_, 0, 0, surfaceWidth_, surfaceHeight_, surfaceDC_->backColor);
}

void UTIL_VirtualDC::FillArea(int32_t LeftX, int32_t TopY, int32_t rightX, int32_t bottomY, uint32_t RGBColor)
{
    gdi::fillRect(&image_, LeftX, TopY, rightX, bottomY, TranslateColor(RGBColor));
}

void UTIL_VirtualDC::Paint(DeviceContext *TargetDC, int32_t X, int32_t Y, int32_t TargetWidth, int32_t TargetHeight,
                           int32_t OffsetX, int32_t OffsetY)
{
    if (!IsCreated())
        return;
    DeviceContext *target = TargetDC ? TargetDC : parentDC_;
    if (!target)
        return;
    // Only a negative size selects the surface's own; zero is passed on as zero, and an offset
    // does not shorten the default size.
    gdi::bitBlt(target->image, X, Y, TargetWidth < 0 ? surfaceWidth_ : TargetWidth,
                TargetHeight < 0 ? surfaceHeight_ : TargetHeight, &image_, OffsetX, OffsetY);
}

void UTIL_VirtualDC::PrintText(const QString &text, int32_t LeftX, int32_t TopY, int32_t rightX, int32_t bottomY,
                               uint32_t dtFlags)
{
    if (surfaceDC_)
        gdi::drawText(*surfaceDC_, text, LeftX, TopY, rightX, bottomY, dtFlags);
}

int32_t UTIL_VirtualDC::FontHeight() const { return IsCreated() ? gdi::fontCellHeight(*surfaceDC_) : 0; }

std::optional<StdFont> UTIL_VirtualDC::Font() const
{
    if (!IsCreated())
        return std::nullopt;
    return describeFont(*surfaceDC_);
}

void UTIL_VirtualDC::setFont(const StdFont &NewFont)
{
    if (!IsCreated())
        return;
    LogFont font;
    // Whole points, halves to even (9.5 -> 10, 8.5 -> 8), as a positive cell height at the DPI.
    const double points = vb::RoundHalfEven(NewFont.Size);
    // The range test keeps the cast to int32_t defined; a NaN fails it too and gives 0.
    const int32_t wholePoints = std::fabs(points) < 2147483647.0 ? static_cast<int32_t>(points) : 0;
    // 12 points at 96 DPI give 12 * 96 / 72 = 16 pixels.
    font.height = vb::MulDiv(wholePoints, surfaceDC_->logPixelsY, 72);
    // The weight alone decides boldness, as the measured weight is what a description carries.
    font.weight = NewFont.Weight;
    font.italic = NewFont.Italic;
    font.underline = NewFont.Underline;
    font.strikeOut = NewFont.Strikethrough;
    font.charSet = NewFont.Charset;
    // A LOGFONT face name has room for 32 characters including the closing null, which leaves 31.
    font.faceName = NewFont.Name.left(31);
    surfaceDC_->font = font;
}

void UTIL_VirtualDC::setAttributes(std::optional<bool> bold, std::optional<bool> italic, std::optional<bool> strike,
                                   std::optional<bool> underline)
{
    std::optional<StdFont> font = Font();
    if (!font)
        return;
    if (bold) {
        font->Bold = *bold;
        // setFont ignores Bold and reads Weight, so both change together; a weight of 600 becomes
        // 700 or 400 here.
        font->Weight = *bold ? 700 : 400;
    }
    if (italic)
        font->Italic = *italic;
    if (strike)
        font->Strikethrough = *strike;
    if (underline)
        font->Underline = *underline;
    // The changed copy is assigned back, so the attribute calls do what their names say.
    setFont(*font);
}

// All four values are passed on, so an argument left at its default of false clears that
// attribute.
void UTIL_VirtualDC::SetFontAttributes(bool Bold, bool Italic, bool Strikethru, bool Underline)
{
    setAttributes(Bold, Italic, Strikethru, Underline);
}

bool UTIL_VirtualDC::FontBold() const { return Font() && Font()->Bold; }
bool UTIL_VirtualDC::FontItalic() const { return Font() && Font()->Italic; }
bool UTIL_VirtualDC::FontUnderline() const { return Font() && Font()->Underline; }
bool UTIL_VirtualDC::FontStrikethru() const { return Font() && Font()->Strikethrough; }
void UTIL_VirtualDC::setFontBold(bool value) { setAttributes(value, std::nullopt, std::nullopt, std::nullopt); }
void UTIL_VirtualDC::setFontItalic(bool value) { setAttributes(std::nullopt, value, std::nullopt, std::nullopt); }
// setAttributes takes strikethrough before underline; swapping the two would still compile.
void UTIL_VirtualDC::setFontUnderline(bool value) { setAttributes(std::nullopt, std::nullopt, std::nullopt, value); }
void UTIL_VirtualDC::setFontStrikethru(bool value) { setAttributes(std::nullopt, std::nullopt, value, std::nullopt); }

uint32_t UTIL_VirtualDC::ForeColor() const { return IsCreated() ? surfaceDC_->textColor : 0; }
uint32_t UTIL_VirtualDC::BackColor() const { return IsCreated() ? surfaceDC_->backColor : 0; }
// Windows counts the modes from 1 (transparent) and 2 (opaque), hence the shift by one; without a
// context the answer is 0, the same as transparent.
int32_t UTIL_VirtualDC::BackStyle() const { return IsCreated() ? surfaceDC_->backMode - 1 : 0; }

void UTIL_VirtualDC::setForeColor(uint32_t color)
{
    // The system colour is looked up now, so ForeColor returns the RGB value and not the code that
    // was set.
    if (IsCreated())
        surfaceDC_->textColor = TranslateColor(color);
}

void UTIL_VirtualDC::setBackColor(uint32_t color)
{
    if (IsCreated())
        surfaceDC_->backColor = TranslateColor(color);
}

void UTIL_VirtualDC::setBackStyle(int32_t style)
{
    // Only the two modes exist; any other value is refused and the mode stays.
    if (IsCreated() && (style == 0 || style == 1))
        surfaceDC_->backMode = style + 1;
}

void UTIL_VirtualDC::DRAWLine(int32_t x1, int32_t Y1, int32_t x2, int32_t y2, uint32_t rgbCol)
{
    gdi::lineTo(&image_, x1, Y1, x2, y2, rgbCol);
}

void UTIL_VirtualDC::DrawRect(int32_t x1, int32_t Y1, int32_t x2, int32_t y2, uint32_t rgbCol)
{
    gdi::rectangleOutline(&image_, x1, Y1, x2, y2, rgbCol);
}

void UTIL_VirtualDC::DrawPoint(int32_t X, int32_t Y, uint32_t rgbCol) { gdi::setPixel(&image_, X, Y, rgbCol); }

// Works from the last-area fields, so callers fill them first; a null target copies nothing but
// leaves the area recorded for CopyLastArea.
void UTIL_VirtualDC::blitOut(DeviceContext *dest)
{
    if (dest)
        gdi::bitBlt(dest->image, lastDestX_, lastDestY_, lastWidth_, lastHeight_, &image_, lastSrcX_, lastSrcY_);
}

void UTIL_VirtualDC::CopyEntireAreaToHDC(DeviceContext *DestHDC)
{
    lastSrcX_ = lastSrcY_ = lastDestX_ = lastDestY_ = 0;
    // The size is stored as a number, so a replay after a new Create still uses the old one.
    lastWidth_ = surfaceWidth_;
    lastHeight_ = surfaceHeight_;
    lastAreaValid_ = true;
    blitOut(DestHDC);
}

void UTIL_VirtualDC::CopyAreaFromHDC(const DeviceContext *SourceHDC, int32_t SrcX, int32_t SrcY, int32_t DestX,
                                     int32_t DestY, int32_t SrcWitdh, int32_t SrcHeight)
{
    if (SourceHDC)
        gdi::bitBlt(&image_, DestX, DestY, SrcWitdh, SrcHeight, SourceHDC->image, SrcX, SrcY);
}

void UTIL_VirtualDC::CopyAreaToHDC(DeviceContext *DestHDC, int32_t DestX, int32_t DestY, int32_t SrcX, int32_t SrcY,
                                   int32_t SrcWitdh, int32_t SrcHeight)
{
    lastSrcX_ = SrcX;
    lastSrcY_ = SrcY;
    lastDestX_ = DestX;
    lastDestY_ = DestY;
    lastWidth_ = SrcWitdh;
    lastHeight_ = SrcHeight;
    lastAreaValid_ = true;
    blitOut(DestHDC);
}

void UTIL_VirtualDC::CopyLastArea(DeviceContext *DestHDC)
{
    if (lastAreaValid_)
        blitOut(DestHDC);
}

bool UTIL_VirtualDC::LoadPicture(const QImage &picture)
{
    if (picture.isNull() || picture.width() >= 8192)
        return false;
    // Converted to the surface's own pixel format before the copy; a width of 8191 still passes
    // the test above.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    gdi::bitBlt(&image_, 0, 0, rgb.width(), rgb.height(), &rgb, 0, 0);
    return true;
}

uint32_t UTIL_VirtualDC::TranslateColor(uint32_t color)
{
    // Clearing the top bit leaves the table index: 0x8000000F becomes 15.
    return vb::IsSysColor(color) ? vb::SysColor(color & 0x7FFFFFFFu) : color;
}
