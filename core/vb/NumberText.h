// Numbers in texts the VB way, independent of the user's locale: the decimal sign is always ".".
// - LeadingNumber and Val: vb/Val.h's (shared with Plivet) on Qt's strings. LeadingNumber is what
//   typed XML values and typed times are read with.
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
