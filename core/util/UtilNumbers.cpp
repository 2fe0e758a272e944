// Clamping, multiples and decibel arithmetic.
#include "util/UtilNumbers.h"

#include "vb/Rounding.h"

#include <cmath>

double Util_Clamp(double value, double low, double high)
{
    double r = value;
    if (r < low || std::isnan(r))
        r = low;
    if (r > high)
        r = high;
    return r;
}

void Util_Increment(double &value, double step)
{
    value += step;
}

void Util_Decrement(double &value, double step)
{
    value -= step;
}

double Util_RoundDownToMultiple(double value, double step)
{
    // 7.5 with step 2 gives q = 3.75 and so 6; -7.5 gives -8, since floor goes down, not towards
    // zero.
    const double q = value / step;
    if (q != std::floor(q))
        return step * std::floor(q);
    return value;
}

double Util_FractionalPart(double a, double b)
{
    return a / b - std::floor(a / b);
}

double Util_GainFactorToDB(double factor)
{
    // Written as a negated test so that a NaN factor also gives 0.
    if (!(factor > 0))
        return 0;
    return 6.0 * std::log2(factor);
}

double Util_DBToGainFactor(double dB)
{
    return std::exp2(dB / 6.0);
}

double Util_LevelToDB(int32_t leftLevel, int32_t rightLevel)
{
    // Widened to double before adding, so two large levels cannot overflow. Levels 0 and 1 average
    // 0.5, which rounds to 0 and returns -100 instead of reaching log10(0).
    const double mean = vb::RoundHalfEven((static_cast<double>(leftLevel) + static_cast<double>(rightLevel)) / 2.0);
    if (mean == 0)
        return -100;
    return 20.0 * std::log10(mean / 32768.0);
}
