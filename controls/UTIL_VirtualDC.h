// An offscreen drawing surface: an image of a chosen size with its own device context, made like a
// parent context (its colours, background mode and font are copied). Event pictures, skins, waveform
// snapshots and meters draw here and then copy areas to the screen, so nothing flickers and parts of an
// image can be redrawn from the buffer. Drawing keeps the Windows pixel rules (see DeviceContext.h).
// Only FillArea, ForeColor and BackColor look system colours up; lines, rectangles and points draw with
// the low three bytes of the value they are given. UI thread only.
#pragma once

#include "DeviceContext.h"
#include "StdFont.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class UTIL_VirtualDC {
public:
    UTIL_VirtualDC() = default;
    ~UTIL_VirtualDC() { Destroy(); }
    UTIL_VirtualDC(const UTIL_VirtualDC &) = delete;
    UTIL_VirtualDC &operator=(const UTIL_VirtualDC &) = delete;

    bool IsCreated() const { return surfaceDC_ != nullptr; }
    // A surface of PixelWidth x PixelHeight made like hParentDC (nullptr: the screen's defaults). A size of
    // 0 or less is kept as given and makes a surface with no pixels. Returns the surface's context.
    DeviceContext *Create(DeviceContext *hParentDC, int32_t PixelWidth = 1024, int32_t PixelHeight = 768);
    void Destroy();
    DeviceContext *hdc() const { return surfaceDC_.get(); }
    int32_t Width() const { return surfaceWidth_; }
    int32_t Height() const { return surfaceHeight_; }
    // The pixels, for a widget's paintEvent; a null image when not created.
    const QImage &image() const { return image_; }

    void Cls();
    void FillArea(int32_t LeftX, int32_t TopY, int32_t rightX, int32_t bottomY, uint32_t RGBColor);
    // Copies from (OffsetX, OffsetY) of the surface to (X, Y) of TargetDC; nullptr means the parent,
    // a negative size the surface's.
    void Paint(DeviceContext *TargetDC = nullptr, int32_t X = 0, int32_t Y = 0, int32_t TargetWidth = -1,
               int32_t TargetHeight = -1, int32_t OffsetX = 0, int32_t OffsetY = 0);
    void PrintText(const QString &text, int32_t LeftX, int32_t TopY, int32_t rightX, int32_t bottomY,
                   uint32_t dtFlags);
    int32_t FontHeight() const;

    // A copy of the surface's font; changing it changes nothing until it is assigned back.
    std::optional<StdFont> Font() const;
    void setFont(const StdFont &NewFont);
    void SetFontAttributes(bool Bold = false, bool Italic = false, bool Strikethru = false, bool Underline = false);
    bool FontBold() const;
    bool FontItalic() const;
    bool FontUnderline() const;
    bool FontStrikethru() const;
    void setFontBold(bool value);
    void setFontItalic(bool value);
    void setFontUnderline(bool value);
    void setFontStrikethru(bool value);

    uint32_t ForeColor() const;
    void setForeColor(uint32_t color);
    uint32_t BackColor() const;
    void setBackColor(uint32_t color);
    int32_t BackStyle() const;  // 0 transparent, 1 opaque
    void setBackStyle(int32_t style);

    void DRAWLine(int32_t x1, int32_t Y1, int32_t x2, int32_t y2, uint32_t rgbCol);
    void DrawRect(int32_t x1, int32_t Y1, int32_t x2, int32_t y2, uint32_t rgbCol);
    void DrawPoint(int32_t X, int32_t Y, uint32_t rgbCol);

    void CopyEntireAreaToHDC(DeviceContext *DestHDC);
    void CopyAreaFromHDC(const DeviceContext *SourceHDC, int32_t SrcX, int32_t SrcY, int32_t DestX, int32_t DestY,
                         int32_t SrcWitdh, int32_t SrcHeight);
    void CopyAreaToHDC(DeviceContext *DestHDC, int32_t DestX, int32_t DestY, int32_t SrcX, int32_t SrcY,
                       int32_t SrcWitdh, int32_t SrcHeight);
    // Repeats the last copy out of the surface (same area, any target); nothing before the first.
    void CopyLastArea(DeviceContext *DestHDC);
    // Copies a picture into the surface from its top left corner; what falls outside is clipped. False
    // (nothing copied) for an empty picture or one 8192 or more pixels wide, which the picture format of
    // the skins cannot hold: the caller leaves that picture out.
    bool LoadPicture(const QImage &picture);

    // A system-colour code (top bit set) becomes the table's RGB value; other values stay as they are.
    static uint32_t TranslateColor(uint32_t color);

private:
    void setAttributes(std::optional<bool> bold, std::optional<bool> italic, std::optional<bool> strike,
                       std::optional<bool> underline);
    void blitOut(DeviceContext *dest);

    std::unique_ptr<DeviceContext> surfaceDC_;
    QImage image_;
    int32_t surfaceWidth_ = 0;
    int32_t surfaceHeight_ = 0;
    DeviceContext *parentDC_ = nullptr;
    bool lastAreaValid_ = false;
    int32_t lastSrcX_ = 0, lastSrcY_ = 0, lastDestX_ = 0, lastDestY_ = 0, lastWidth_ = 0, lastHeight_ = 0;
};
