// VB Integer arithmetic: 16-bit signed results, where leaving -32768..32767 is an overflow error
// rather than a wrap. Pixel sizes held in Integers (picture widths of 8192 and more times 4 bytes)
// hit it; the callers turn the error into their own message.
#pragma once

#include <cstdint>
#include <optional>

namespace vb {

inline std::optional<int16_t> ToInteger(int64_t value)
{
    if (value < INT16_MIN || value > INT16_MAX)
        return std::nullopt;
    return static_cast<int16_t>(value);
}

inline std::optional<int16_t> IntegerAdd(int16_t a, int16_t b) { return ToInteger(int64_t(a) + b); }
inline std::optional<int16_t> IntegerSub(int16_t a, int16_t b) { return ToInteger(int64_t(a) - b); }
inline std::optional<int16_t> IntegerMul(int16_t a, int16_t b) { return ToInteger(int64_t(a) * b); }

// The same for Longs, where an expression of two Longs overflows at 32 bits (minutes * 60000).
inline std::optional<int32_t> ToLong(int64_t value)
{
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<int32_t>(value);
}

inline std::optional<int32_t> LongMul(int32_t a, int32_t b) { return ToLong(int64_t(a) * b); }

} // namespace vb
