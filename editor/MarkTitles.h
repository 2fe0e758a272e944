// How the titles of marks share a line (the time ruler's, the overview strip's): a title runs to the
// right of its mark and may use the room up to the next mark, up to the line's right edge for the last
// one, and never more than MaxWidth, so that one long title cannot cover the whole line. A title that
// does not fit is shortened with an ellipsis; where only the ellipsis would be left, nothing is shown.
#pragma once

#include <QString>

#include <vector>

class QFontMetrics;

namespace marktitles {

// Pixels kept free between a title and the next mark.
constexpr int Gap = 4;
// The most a title takes of its line, whatever room it has.
constexpr int MaxWidth = 240;

// The pixels each title may take, for marks at `lefts` (in time order, so ascending) on a line that
// ends at x `rightEdge`. A title starts at its mark's whole pixel (the floor of its left).
std::vector<int> Rooms(const std::vector<double> &lefts, int rightEdge);

// The title as it fits into `room` pixels: whole, shortened with an ellipsis, or empty.
QString Fit(const QFontMetrics &metrics, const QString &title, int room);

} // namespace marktitles
