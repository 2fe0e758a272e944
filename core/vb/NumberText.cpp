// Parsing and writing numbers as VB did, without the C library's locale.
#include "vb/NumberText.h"

#include "vb/Val.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <cstdint>
#include <string>

namespace vb {

double LeadingNumber(QStringView text, qsizetype *consumed)
{
    std::size_t used = 0;
    const double value = utf16::LeadingNumber(std::u16string_view(text.utf16(), static_cast<std::size_t>(text.size())), &used);
    if (consumed)
        *consumed = static_cast<qsizetype>(used);
    return value;
}

double Val(QStringView text)
{
    return utf16::Val(std::u16string_view(text.utf16(), static_cast<std::size_t>(text.size())));
}

// Blanks around the text are dropped first, and a text of blanks alone gives an empty optional
// rather than 0.
std::optional<double> TryCDbl(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // LeadingNumber knows no prefixes, so these texts go to Val: "&HFF" gives 255 and "&HFFFF"
    // gives -1.
    if (trimmed.startsWith(QLatin1Char('&')))
        return Val(trimmed);
    qsizetype consumed = 0;
    const double value = LeadingNumber(trimmed, &consumed);
    // The number must reach the end of the text: "12abc" uses 2 of 5 characters and is refused,
    // and "abc" uses none, so its 0 is not taken for a value.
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
    // Tested after the narrowing, so 1e-50 as a Single is written "0" too, and so is -0.0.
    if (value == 0)
        return QStringLiteral("0");

    const int significant = static_cast<int>(precision);

    // d.ddddde+XX with exactly `significant` digits, correctly rounded.
    char buffer[64];
    // One digit stands before the point, hence the precision of one less. The sign is left out
    // here and written separately below.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, significant - 1);
    const std::string sci(buffer, result.ptr);
    const auto ePos = sci.find('e');
    std::string digits;
    for (size_t i = 0; i < ePos; ++i)
        if (sci[i] != '.')
            digits.push_back(sci[i]);
    // Read after the rounding, which can carry into a new digit: 999999999999999.9 as a Double
    // becomes 1.00000000000000e+15, so its exponent is 15 and it is written "1E+15".
    const int exponent = std::stoi(sci.substr(ePos + 1));
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string out;
    if (value < 0)
        out.push_back('-');
    // With 15 digits, 123456789012345 (exponent 14) stays plain and 1E+15 does not; at the small
    // end 0.00001 is ".00001" and 0.000001 is "1E-06".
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
        // The stripped zeros are put back: 150 has digits "15" and exponent 2, so one zero fills
        // its three places. 123.45 has more digits than places and is split by the point instead.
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
        // 0.05 has digit "5" and exponent -2, which takes one zero after the point: ".05".
        out.append(static_cast<size_t>(-exponent - 1), '0');
        out.append(digits);
    }
    return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

} // namespace vb
