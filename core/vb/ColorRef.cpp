// The fixed system-colour table and the COLORREF <-> ARGB conversions.
#include "vb/ColorRef.h"

#include <array>

namespace vb {

namespace {

// Index = GetSysColor index; values written as RGB(r, g, b).
constexpr std::array<uint32_t, 31> kSysColors = {
    RGB(200, 200, 200), // 0 scroll bar
    RGB(0, 0, 0),       // 1 desktop
    RGB(153, 180, 209), // 2 active caption
    RGB(191, 205, 219), // 3 inactive caption
    RGB(240, 240, 240), // 4 menu
    RGB(255, 255, 255), // 5 window background
    RGB(100, 100, 100), // 6 window frame
    RGB(0, 0, 0),       // 7 menu text
    RGB(0, 0, 0),       // 8 window text
    RGB(0, 0, 0),       // 9 caption text
    RGB(180, 180, 180), // 10 active border
    RGB(244, 247, 252), // 11 inactive border
    RGB(171, 171, 171), // 12 application workspace
    RGB(51, 153, 255),  // 13 highlight
    RGB(255, 255, 255), // 14 highlight text
    RGB(240, 240, 240), // 15 button face
    RGB(160, 160, 160), // 16 button shadow
    RGB(109, 109, 109), // 17 grey text
    RGB(0, 0, 0),       // 18 button text
    RGB(67, 78, 84),    // 19 inactive caption text
    RGB(255, 255, 255), // 20 button highlight
    RGB(105, 105, 105), // 21 3-D dark shadow
    RGB(227, 227, 227), // 22 3-D light
    RGB(0, 0, 0),       // 23 tooltip text
    RGB(255, 255, 225), // 24 tooltip background
    RGB(0, 0, 0),       // 25 unused
    RGB(0, 102, 204),   // 26 hot-tracked item
    RGB(185, 209, 234), // 27 active caption gradient
    RGB(215, 228, 242), // 28 inactive caption gradient
    RGB(51, 153, 255),  // 29 menu highlight
    RGB(240, 240, 240), // 30 menu bar
};

} // namespace

uint32_t SysColor(uint32_t index)
{
    return index < kSysColors.size() ? kSysColors[index] : 0u;
}

uint32_t ResolveColorRef(uint32_t colorRef)
{
    if (IsSysColor(colorRef))
        return SysColor(colorRef & 0x00FFFFFFu);
    return colorRef & 0x00FFFFFFu;
}

uint32_t ColorRefToArgb(uint32_t colorRef)
{
    const uint32_t c = ResolveColorRef(colorRef);
    const uint32_t r = c & 255u, g = (c >> 8) & 255u, b = (c >> 16) & 255u;
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

uint32_t ArgbToColorRef(uint32_t argb)
{
    return RGB((argb >> 16) & 255u, (argb >> 8) & 255u, argb & 255u);
}

} // namespace vb
