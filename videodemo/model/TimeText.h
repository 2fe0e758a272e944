// Time texts of the script: seconds to "MM:SS.s" and back. The point is the decimal separator
// whatever the user's number settings, in both directions.
#pragma once

#include <QString>

namespace plivet {

// Below 0: "" (or, with showNegative, the plain number, so a relative time reads "-1"). Otherwise
// at least two digits of whole minutes, ":", and the rest with two digits and one decimal. The
// value is rounded to tenths before it is split, so 59.96 s reads "01:00.0", never "00:60.0".
QString Module1_Time_Format(double seconds, bool showNegative);

// "m:s" gives 60 * m + s; any other count of colons gives the number of the whole text. Commas are
// read as points. A part that does not start with a number counts 0.
double Module1_Time_Parse(const QString &text);

// The number a text starts with (sign, digits, one point, exponent), blanks, tabs and line feeds
// inside skipped; 0 when it starts with no number or the number is too large to hold.
double leadingNumber(const QString &text);

} // namespace plivet
