// Number helpers of the utility module: clamping, stepping, multiples, and the program's two decibel
// scales: gains at 6 dB per doubling (6 x log2, not 20 x log10: the program's own convention, kept in
// stored values and on the sliders) and meter levels at 20 x log10 of a 16-bit RMS level.
#pragma once

#include <cstdint>
#include <utility>

// low when below low or not a number, then high when above high; so low > high gives high.
double Util_Clamp(double value, double low, double high);
void Util_Increment(double &value, double step);
void Util_Decrement(double &value, double step);

template <class T>
void Util_SwapVariants(T &a, T &b)
{
    std::swap(a, b);
}

// step x floor(value / step) when value / step is not whole; the value itself when it is.
double Util_RoundDownToMultiple(double value, double step);
// a / b - floor(a / b).
double Util_FractionalPart(double a, double b);

// 6 x log2(factor); 0 for a factor of 0 or below.
double Util_GainFactorToDB(double factor);
// 2^(dB / 6).
double Util_DBToGainFactor(double dB);
// 20 x log10(m / 32768) where m is the mean of the two levels rounded half to even; -100 for m = 0.
double Util_LevelToDB(int32_t leftLevel, int32_t rightLevel);
