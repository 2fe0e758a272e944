// Parsing and writing numbers as VB did, without the C library's locale.
#include "vb/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <cstdint>
#include <string>

namespace vb {

namespace {

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

int digitValue(QChar c)
{
    if (isDigit(c))
        return c.unicode() - '0';
    const char16_t u = QChar(c).toUpper().unicode();
    return u >= 'A' && u <= 'F' ? u - 'A' + 10 : -1;
}

// Converts the ASCII span [0, n) of `text`, already known to be a well-formed number.
double convertSpan(QStringView text, qsizetype n)
{
    std::string ascii;
    ascii.reserve(static_cast<size_t>(n));
    for (qsizetype i = 0; i < n; ++i) {
        char c = static_cast<char>(text[i].unicode());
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

} // namespace

double LeadingNumber(QStringView text, qsizetype *consumed)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    qsizetype digits = 0;
    while (i < n && isDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == QLatin1Char('.')) {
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
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E') || text[i] == QLatin1Char('d') || text[i] == QLatin1Char('D'))) {
        qsizetype j = i + 1;
        if (j < n && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-')))
            ++j;
        if (j < n && isDigit(text[j])) {
            while (j < n && isDigit(text[j]))
                ++j;
            i = j;
        }
    }
    if (consumed)
        *consumed = i;
    return convertSpan(text, i);
}

double Val(QStringView text)
{
    QString packed;
    packed.reserve(text.size());
    for (QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n'))
            packed.append(c);

    if (packed.size() >= 2 && packed[0] == QLatin1Char('&')) {
        const QChar kind = packed[1].toUpper();
        const int base = kind == QLatin1Char('H') ? 16 : kind == QLatin1Char('O') ? 8 : 0;
        if (base != 0) {
            uint64_t value = 0;
            qsizetype i = 2;
            for (; i < packed.size(); ++i) {
                const int d = digitValue(packed[i]);
                if (d < 0 || d >= base)
                    break;
                value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
                if (value > 0xFFFFFFFFull)
                    return 0; // VB raises Overflow here
            }
            const bool longSuffix = i < packed.size() && packed[i] == QLatin1Char('&');
            // A literal that fits 16 bits is an Integer and wraps to negative: &HFFFF is -1, &HFFFF& 65535.
            if (!longSuffix && value <= 0xFFFFu)
                return static_cast<int16_t>(static_cast<uint16_t>(value));
            return static_cast<int32_t>(static_cast<uint32_t>(value));
        }
    }
    return LeadingNumber(packed);
}

std::optional<double> TryCDbl(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    if (trimmed.startsWith(QLatin1Char('&')))
        return Val(trimmed);
    qsizetype consumed = 0;
    const double value = LeadingNumber(trimmed, &consumed);
    if (consumed != trimmed.size())
        return std::nullopt;
    return value;
}

QString FormatNumber(double value, Precision precision, bool leadingZero)
{
    // Narrowed first: a value beyond a Single's range becomes infinite, which has no digits to write.
    if (precision == Precision::Single && std::isfinite(value))
        value = std::fabs(value) > std::numeric_limits<float>::max() ? std::copysign(HUGE_VAL, value) : static_cast<float>(value);
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-Inf") : QStringLiteral("Inf");
    if (value == 0)
        return QStringLiteral("0");

    const int significant = static_cast<int>(precision);

    // d.ddddde+XX with exactly `significant` digits, correctly rounded.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, significant - 1);
    const std::string sci(buffer, result.ptr);
    const auto ePos = sci.find('e');
    std::string digits;
    for (size_t i = 0; i < ePos; ++i)
        if (sci[i] != '.')
            digits.push_back(sci[i]);
    const int exponent = std::stoi(sci.substr(ePos + 1));
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string out;
    if (value < 0)
        out.push_back('-');
    if (exponent >= significant || exponent < -5) {
        out.push_back(digits[0]);
        if (digits.size() > 1) {
            out.push_back('.');
            out.append(digits, 1, std::string::npos);
        }
        out.push_back('E');
        out.push_back(exponent < 0 ? '-' : '+');
        const int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude < 10)
            out.push_back('0');
        out.append(std::to_string(magnitude));
    } else if (exponent >= 0) {
        const size_t intDigits = static_cast<size_t>(exponent) + 1;
        if (digits.size() <= intDigits) {
            out.append(digits);
            out.append(intDigits - digits.size(), '0');
        } else {
            out.append(digits, 0, intDigits);
            out.push_back('.');
            out.append(digits, intDigits, std::string::npos);
        }
    } else {
        if (leadingZero)
            out.push_back('0');
        out.push_back('.');
        out.append(static_cast<size_t>(-exponent - 1), '0');
        out.append(digits);
    }
    return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

} // namespace vb
