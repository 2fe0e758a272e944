// The kernel's MulDiv, as DPI scaling uses it: a * b / c with a 64-bit intermediate, rounded half away
// from zero, and -1 for a zero divisor or a result outside +-2147483647 (so -1 is also a legitimate
// answer, as on Windows).
#pragma once

#include <cstdint>

namespace vb {

inline int32_t MulDiv(int32_t a, int32_t b, int32_t c)
{
    if (c == 0)
        return -1;
    int64_t product = int64_t(a) * b;
    int64_t divisor = c;
    if (divisor < 0) {
        product = -product;
        divisor = -divisor;
    }
    // Half the divisor towards the product's sign, then a truncating division: halves go away from 0.
    const int64_t half = divisor / 2;
    const int64_t result = product >= 0 ? (product + half) / divisor : (product - half) / divisor;
    if (result > 2147483647 || result < -2147483647)
        return -1;
    return static_cast<int32_t>(result);
}

} // namespace vb
