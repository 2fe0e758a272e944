// Time texts: formatting by whole tenths, parsing with the leading-number rule.
#include "model/TimeText.h"

#include "vb/Val.h"

#include <QStringList>

#include <cmath>
#include <string_view>

namespace plivet {

QString Module1_Time_Format(double seconds, bool showNegative)
{
    if (!std::isfinite(seconds))
        return QString();
    if (seconds < 0)
        return showNegative ? QString::number(seconds, 'g', 15) : QString();
    // Whole tenths in 64 bits hold any time a script can carry (the file caps times far below).
    const double tenthsValue = std::floor(seconds * 10.0 + 0.5);
    if (tenthsValue >= 9.0e18)
        return QString();
    const auto tenths = static_cast<long long>(tenthsValue);
    const long long minutes = tenths / 600;
    const long long rest = tenths % 600;
    return QStringLiteral("%1:%2.%3")
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(rest / 10, 2, 10, QLatin1Char('0'))
        .arg(rest % 10);
}

double leadingNumber(const QString &text)
{
    // VB's Val, but a time or a field value is a decimal number: "&H10" starts with no number.
    const double value = vb::utf16::Val(std::u16string_view(QStringView(text).utf16(), static_cast<std::size_t>(text.size())),
                                        vb::utf16::Prefixes::DecimalOnly);
    return std::isfinite(value) ? value : 0.0;
}

double Module1_Time_Parse(const QString &text)
{
    QString t = text;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    const QStringList parts = t.split(QLatin1Char(':'));
    const double seconds = parts.size() == 2 ? 60.0 * leadingNumber(parts[0]) + leadingNumber(parts[1]) : leadingNumber(t);
    return std::isfinite(seconds) ? seconds : 0.0;
}

} // namespace plivet
