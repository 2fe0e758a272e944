// Numbers in texts the VB way, independent of the user's locale: the decimal sign is always ".".
// - LeadingNumber: the longest leading decimal number of a text (sign, digits, point, exponent); what
//   typed XML values and typed times are read with. "12abc" -> 12, ".5" -> 0.5, "abc" -> 0.
// - Val: VB's Val: blanks, tabs and line feeds are skipped anywhere, "&H"/"&O" prefixes read hex and
//   octal (four digits or fewer as a 16-bit Integer, so "&HFFFF" is -1), then the leading number.
// - TryCDbl: VB's CDbl of a text, which must be a number as a whole (blanks around allowed).
// - FormatNumber: how Str/CStr write a double: at most 15 significant digits (7 for a Single), exponent
//   form "1.5E+20" / "1E-07" outside the plain range, and ".5" rather than "0.5" unless asked for.
#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace vb {

// `consumed` receives the number of characters that formed the number (0 when there is none).
double LeadingNumber(QStringView text, qsizetype *consumed = nullptr);

double Val(QStringView text);

std::optional<double> TryCDbl(QStringView text);

enum class Precision { Double = 15, Single = 7 };

QString FormatNumber(double value, Precision precision = Precision::Double, bool leadingZero = false);

} // namespace vb
