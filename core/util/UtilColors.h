// Colour arithmetic on COLORREF values (red in the low byte). Callers pass plain colours; system-colour
// codes are resolved with vb::ResolveColorRef first.
#pragma once

#include <cstdint>

// red = c AND 255, green = (c \ 256) AND 255, blue = (c \ 65536) AND 255, integer division truncating.
void Util_SplitRGB(int32_t colour, int32_t &red, int32_t &green, int32_t &blue);

// (1 - f) x first + f x second per component, each product rounded half to even, f clamped to 0..1.
int32_t Util_BlendColors(int32_t firstColour, int32_t secondColour, float factor);
