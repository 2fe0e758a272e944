// Splitting and blending COLORREF colours.
#include "util/UtilColors.h"

#include "util/UtilNumbers.h"
#include "vb/Rounding.h"

#include <algorithm>

void Util_SplitRGB(int32_t colour, int32_t &red, int32_t &green, int32_t &blue)
{
    // Each division shifts the wanted byte down and the mask drops what lies above it: 16744512
    // (0xFF8040) gives red 64, green 128 and blue 255.
    red = colour & 255;
    green = (colour / 256) & 255;
    blue = (colour / 65536) & 255;
}

int32_t Util_BlendColors(int32_t firstColour, int32_t secondColour, float factor)
{
    const double f = Util_Clamp(factor, 0, 1);
    int32_t c1[3], c2[3];
    Util_SplitRGB(firstColour, c1[0], c1[1], c1[2]);
    Util_SplitRGB(secondColour, c2[0], c2[1], c2[2]);
    int32_t out[3];
    for (int i = 0; i < 3; ++i) {
        // Rounding the two products apart can overshoot: 255 with 255 at f = 0.5 gives 128 + 128 =
        // 256, which the clamp brings back to 255.
        const double c = vb::RoundHalfEven((1 - f) * c1[i]) + vb::RoundHalfEven(f * c2[i]);
        out[i] = static_cast<int32_t>(std::clamp(c, 0.0, 255.0));
    }
    return out[0] + 256 * out[1] + 65536 * out[2];
}
