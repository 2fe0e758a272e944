// Message values arrive as doubles (newValue); receivers that keep whole numbers round them as VB's CLng
// did, halves to the even neighbour (55.5 -> 56, 56.5 -> 56). A value outside the 32-bit range, which
// was VB's overflow error, is held at the nearest end instead; not-a-number counts as 0.
#pragma once

#include "vb/Rounding.h"

#include <cmath>
#include <cstdint>

inline int32_t MsgWholeNumber(double value)
{
    if (std::isnan(value))
        return 0;
    if (const auto whole = vb::CLng(value))
        return *whole;
    return value < 0 ? INT32_MIN : INT32_MAX;
}
