// Pure rules of the script editor: the text of an event's row, the value texts, and the time a new
// event takes from its neighbours in the chain.
#pragma once

#include "model/ScriptEventRecord.h"

#include <QString>

namespace plivet {

class ScriptDocument;

// At most 15 significant digits, trailing zeros dropped, a point, and no zero before the point of a
// value between -1 and 1 (0.5 gives ".5", -0.5 gives "-.5").
QString formatRowValue(double value);
// "<MM:SS.s>" or "<--:--.->" followed by the kind part; CR LF in texts shows as " - ".
QString eventRowText(const ScriptEventRecord &event);
// The value as it goes into the value box: a point as separator whatever the user's number settings,
// so that reading the box back gives the same number.
QString formatFieldValue(double value);
// The number at the start of a value box, blanks around it ignored (0 when there is none).
double boxNumber(const QString &text);
// The time of the event in slot from its chain neighbours: first gives 0; after a last event its
// time + 5 (or -1 after a relative one); between two timed events their midpoint, else -1.
double timeFromNeighbours(const ScriptDocument &script, int slot);

} // namespace plivet
