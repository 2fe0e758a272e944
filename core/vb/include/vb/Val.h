// VB's Val and the leading number it reads, on UTF-16 text and the standard library alone, so that
// Plivet reads numbers exactly as the rest of the program does. The decimal sign is always ".",
// whatever the user's locale.
// - LeadingNumber: the longest leading decimal number (sign, digits, point, exponent with "E" or VB's
//   "D"); "12abc" -> 12, ".5" -> 0.5, "abc" -> 0, "1e" -> 1. A value too large to hold is infinite
//   with its sign, one too small 0.
// - Val: blanks, tabs and line feeds are skipped anywhere, then, unless the caller reads decimals
//   only, "&H"/"&O" prefixes read hex and octal (four digits or fewer as a 16-bit Integer, so "&HFFFF"
//   is -1), else the leading number.
#pragma once

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vb::utf16 {

namespace detail {

inline bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

inline int digitValue(char16_t c)
{
    if (isDigit(c))
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Converts the ASCII span [0, n) of `text`, already known to be a well-formed number.
inline double convertSpan(std::u16string_view text, std::size_t n)
{
    std::string ascii;
    ascii.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        char c = static_cast<char>(text[i]);
        if (c == 'd' || c == 'D')
            c = 'e'; // VB's double-precision exponent letter
        if (c == '+' && i == 0)
            continue; // from_chars takes no leading plus
        ascii.push_back(c);
    }
    double value = 0;
    const auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large: infinity keeps the sign and fails every later range check; too small: zero.
        const bool negative = !ascii.empty() && ascii[0] == '-';
        const auto e = ascii.find_first_of("eE");
        const bool hugeExponent = e != std::string::npos && ascii[e + 1] != '-';
        if (hugeExponent)
            return negative ? -HUGE_VAL : HUGE_VAL;
        return negative ? -0.0 : 0.0;
    }
    return value;
}

} // namespace detail

// `consumed` receives the number of characters that formed the number (0 when there is none).
inline double LeadingNumber(std::u16string_view text, std::size_t *consumed = nullptr)
{
    using detail::isDigit;
    std::size_t i = 0;
    const std::size_t n = text.size();
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    std::size_t digits = 0;
    while (i < n && isDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && isDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) {
        if (consumed)
            *consumed = 0;
        return 0;
    }
    // An exponent counts only when digits follow it: "1e" is 1.
    if (i < n && (text[i] == u'e' || text[i] == u'E' || text[i] == u'd' || text[i] == u'D')) {
        std::size_t j = i + 1;
        if (j < n && (text[j] == u'+' || text[j] == u'-'))
            ++j;
        if (j < n && isDigit(text[j])) {
            while (j < n && isDigit(text[j]))
                ++j;
            i = j;
        }
    }
    if (consumed)
        *consumed = i;
    return detail::convertSpan(text, i);
}

enum class Prefixes { Read, DecimalOnly };

inline double Val(std::u16string_view text, Prefixes prefixes = Prefixes::Read)
{
    std::u16string packed;
    packed.reserve(text.size());
    for (char16_t c : text)
        if (c != u' ' && c != u'\t' && c != u'\n')
            packed.push_back(c);

    if (prefixes == Prefixes::Read && packed.size() >= 2 && packed[0] == u'&') {
        const char16_t kind = packed[1];
        const int base = kind == u'H' || kind == u'h' ? 16 : kind == u'O' || kind == u'o' ? 8 : 0;
        if (base != 0) {
            uint64_t value = 0;
            std::size_t i = 2;
            for (; i < packed.size(); ++i) {
                const int d = detail::digitValue(packed[i]);
                if (d < 0 || d >= base)
                    break;
                value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
                if (value > 0xFFFFFFFFull)
                    return 0; // VB raises Overflow here
            }
            const bool longSuffix = i < packed.size() && packed[i] == u'&';
            // A literal that fits 16 bits is an Integer and wraps to negative: &HFFFF is -1, &HFFFF& 65535.
            if (!longSuffix && value <= 0xFFFFu)
                return static_cast<int16_t>(static_cast<uint16_t>(value));
            return static_cast<int32_t>(static_cast<uint32_t>(value));
        }
    }
    return LeadingNumber(packed);
}

} // namespace vb::utf16
