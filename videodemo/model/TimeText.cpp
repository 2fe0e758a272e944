// Time texts: formatting by whole tenths, parsing with the leading-number rule.
#include "model/TimeText.h"

#include <QStringList>

#include <cmath>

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
    QString compact;
    compact.reserve(text.size());
    for (QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n'))
            compact.append(c);
    auto isDigit = [&](qsizetype i) { return i < compact.size() && compact[i] >= QLatin1Char('0') && compact[i] <= QLatin1Char('9'); };
    qsizetype i = 0;
    if (i < compact.size() && (compact[i] == QLatin1Char('+') || compact[i] == QLatin1Char('-')))
        ++i;
    qsizetype digits = 0;
    while (isDigit(i)) {
        ++i;
        ++digits;
    }
    if (i < compact.size() && compact[i] == QLatin1Char('.')) {
        ++i;
        while (isDigit(i)) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return 0.0;
    qsizetype end = i;
    if (i < compact.size() && (compact[i] == QLatin1Char('e') || compact[i] == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        if (j < compact.size() && (compact[j] == QLatin1Char('+') || compact[j] == QLatin1Char('-')))
            ++j;
        if (isDigit(j)) {
            while (isDigit(j))
                ++j;
            end = j;
        }
    }
    bool ok = false;
    const double value = compact.left(end).toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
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
