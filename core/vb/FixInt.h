// VB's Fix and Int, and the integer operators \ and Mod. Fix truncates toward zero, Int rounds toward
// minus infinity (Int(-1.5) = -2, Fix(-1.5) = -1). \ and Mod first round both operands to whole numbers
// (half to even), then divide truncating; Mod takes the sign of the dividend.
#pragma once

#include "vb/Rounding.h"

#include <cmath>
#include <cstdint>
#include <optional>

namespace vb {

inline double Fix(double x) { return std::trunc(x); }
inline double Int(double x) { return std::floor(x); }

// a \ b on Longs; empty on division by zero or overflow (VB's errors 11 and 6).
inline std::optional<int32_t> IntDiv(double a, double b)
{
    const auto x = CLng(a), y = CLng(b);
    if (!x || !y || *y == 0)
        return std::nullopt;
    const int64_t q = static_cast<int64_t>(*x) / *y;
    if (q > INT32_MAX)
        return std::nullopt;
    return static_cast<int32_t>(q);
}

// a Mod b on Longs; empty on division by zero or operands outside the Long range.
inline std::optional<int32_t> Mod(double a, double b)
{
    const auto x = CLng(a), y = CLng(b);
    if (!x || !y || *y == 0)
        return std::nullopt;
    return static_cast<int32_t>(static_cast<int64_t>(*x) % *y);
}

} // namespace vb
