// Time texts shown and typed by the user: "mm:ss.hh" or "mm:ss.hhh", minutes never wrapped into hours
// ("100:00.00" after 100 minutes), always with a "." whatever the locale.
#pragma once

#include <QString>

#include <cstdint>

// A position: minutes, seconds and hundredths (or thousandths, where "x0" is shortened to two digits),
// each truncated, never rounded: the display must not run ahead of the play position.
QString Util_FormatTimeMS(int32_t ms, bool ShowThousandths);

// A duration: minutes and seconds rounded to hundredths. The rounding carries into the seconds and
// minutes, so 59,996 ms is "01:00.00" (not "00:60.00").
QString Util_MSToTimeString(int32_t ms);

// Reads a time the user typed: blanks ignored, "-" in front for negative, "m:s" or seconds alone, each
// part its longest leading number ("abc" is 0 and valid, "1,5" is 1 s, "1:2:3" is 1 min 2 s). A negative
// time without AllowNegative gives its magnitude with Valid false; a value beyond 32 bits gives 0 with
// Valid false.
int32_t Util_TimeStringToMS(const QString &text, bool &Valid, bool AllowNegative);
