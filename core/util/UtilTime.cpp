// Time texts with VB's integer division (truncating toward zero), Format's "00" (a minus sign in front
// of at least two digits) and Single-precision seconds where the typed value was held in a Single.
#include "util/UtilTime.h"

#include "vb/NumberText.h"
#include "vb/Rounding.h"

#include <cmath>
#include <cstdlib>

namespace {

// Format(n, "00") / Format(n, "000").
QString padded(int64_t n, int width)
{
    const QString digits = QString::number(std::llabs(n)).rightJustified(width, QLatin1Char('0'));
    return n < 0 ? QLatin1Char('-') + digits : digits;
}

} // namespace

QString Util_FormatTimeMS(int32_t ms, bool ShowThousandths)
{
    const int32_t minutes = ms / 60000;
    const int32_t seconds = (ms % 60000) / 1000;
    const int32_t rest = ms % 60000 % 1000;
    QString fraction;
    if (!ShowThousandths) {
        fraction = padded(rest / 10, 2);
    } else {
        fraction = padded(rest, 3);
        if (fraction.endsWith(QLatin1Char('0')))
            fraction = fraction.left(2);
    }
    return padded(minutes, 2) + QLatin1Char(':') + padded(seconds, 2) + QLatin1Char('.') + fraction;
}

QString Util_MSToTimeString(int32_t ms)
{
    int64_t minutes = ms / 60000;
    const float seconds = static_cast<float>((ms % 60000) / 1000.0);
    // Format(seconds, "00.00") rounds half away from zero on the Single's value.
    const double scaled = static_cast<double>(seconds) * 100.0;
    int64_t hundredths = static_cast<int64_t>(std::floor(std::fabs(scaled) + 0.5));
    if (scaled < 0)
        hundredths = -hundredths;
    // Rounding up to a whole minute belongs to the minutes.
    if (hundredths >= 6000) {
        hundredths -= 6000;
        minutes += 1;
    } else if (hundredths <= -6000) {
        hundredths += 6000;
        minutes -= 1;
    }
    const QString sign = hundredths < 0 ? QStringLiteral("-") : QString();
    const int64_t magnitude = std::llabs(hundredths);
    return padded(minutes, 2) + QLatin1Char(':') + sign + padded(magnitude / 100, 2) + QLatin1Char('.') + padded(magnitude % 100, 2);
}

int32_t Util_TimeStringToMS(const QString &text, bool &Valid, bool AllowNegative)
{
    Valid = false;
    QString t = text;
    t.remove(QLatin1Char(' '));
    bool negative = false;
    if (t.startsWith(QLatin1Char('-'))) {
        negative = true;
        t.remove(0, 1);
    }

    double minutesValue = 0;
    double secondsValue;
    const qsizetype colon = t.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        minutesValue = vb::LeadingNumber(QStringView(t).left(colon));
        secondsValue = vb::LeadingNumber(QStringView(t).mid(colon + 1));
    } else {
        secondsValue = vb::LeadingNumber(t);
    }

    const auto minutes = vb::CLng(minutesValue);
    if (!minutes)
        return 0;
    // Seconds were held in a Single, and Single * 1000 stays a Single.
    const float secondsMs = static_cast<float>(secondsValue) * 1000.0f;
    const int64_t minutesMs = static_cast<int64_t>(*minutes) * 60000;
    if (!std::isfinite(secondsMs) || minutesMs > INT32_MAX || minutesMs < INT32_MIN)
        return 0;
    const auto result = vb::CLng(static_cast<double>(secondsMs) + static_cast<double>(minutesMs));
    if (!result)
        return 0;

    if (!negative) {
        Valid = true;
        return *result;
    }
    if (AllowNegative) {
        if (*result == INT32_MIN)
            return 0; // its negation leaves the 32-bit range
        Valid = true;
        return -*result;
    }
    return *result;
}
