// VB's rounding and whole-number conversions. CInt, CLng and Round round halves to the even neighbour
// (2.5 -> 2, 3.5 -> 4), unlike std::round; a value outside the target range is VB's overflow error,
// returned here as an empty optional so the caller decides what the error path does.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

namespace vb {

// Half to even, independent of the floating-point environment's rounding mode.
inline double RoundHalfEven(double x)
{
    if (!std::isfinite(x))
        return x;
    const double lower = std::floor(x);
    const double diff = x - lower;
    if (diff < 0.5)
        return lower;
    if (diff > 0.5)
        return lower + 1;
    return std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
}

// VB's Round(x, digits): scale, round half to even, scale back (Round(60.015, 2) follows the binary
// value of 60.015*100, as VB does).
inline double Round(double x, int digits = 0)
{
    if (digits <= 0)
        return RoundHalfEven(x);
    const double scale = std::pow(10.0, digits);
    return RoundHalfEven(x * scale) / scale;
}

// CLng: -2147483648 ..  2147483647 after rounding.
inline std::optional<int32_t> CLng(double x)
{
    const double r = RoundHalfEven(x);
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        return std::nullopt;
    return static_cast<int32_t>(r);
}

// CInt: -32768 .. 32767 after rounding.
inline std::optional<int16_t> CInt(double x)
{
    const double r = RoundHalfEven(x);
    if (!(r >= -32768.0 && r <= 32767.0))
        return std::nullopt;
    return static_cast<int16_t>(r);
}

// CByte: 0 .. 255 after rounding.
inline std::optional<uint8_t> CByte(double x)
{
    const double r = RoundHalfEven(x);
    if (!(r >= 0.0 && r <= 255.0))
        return std::nullopt;
    return static_cast<uint8_t>(r);
}

} // namespace vb
