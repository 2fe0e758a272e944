// Colours as the controls store them: COLORREF 0x00BBGGRR (red in the low byte), where a value with the
// high bit set, 0x80000000 + n, names system colour n. The system colours are a fixed table (the
// Windows 7 defaults the forms were drawn against), so pictures and tests do not depend on the desktop.
#pragma once

#include <cstdint>

namespace vb {

inline constexpr uint32_t SysColorFlag = 0x80000000u;

inline constexpr uint32_t RGB(uint32_t red, uint32_t green, uint32_t blue)
{
    return (red & 255u) | ((green & 255u) << 8) | ((blue & 255u) << 16);
}

inline constexpr bool IsSysColor(uint32_t colorRef) { return (colorRef & SysColorFlag) != 0; }

// GetSysColor(n) from the fixed table; 0 (black) for an index the table does not hold.
uint32_t SysColor(uint32_t index);

// A plain COLORREF: system colours looked up, others with the high byte cleared.
uint32_t ResolveColorRef(uint32_t colorRef);

// 0xAARRGGBB with full alpha (Qt's QRgb), for the drawing layer; only there does the order flip.
uint32_t ColorRefToArgb(uint32_t colorRef);
uint32_t ArgbToColorRef(uint32_t argb);

} // namespace vb
