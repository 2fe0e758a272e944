// The shared rule of mark titles on a line.
#include "MarkTitles.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>

namespace marktitles {

std::vector<int> Rooms(const std::vector<double> &lefts, int rightEdge)
{
    std::vector<int> rooms(lefts.size());
    for (size_t i = 0; i < lefts.size(); ++i) {
        const double start = std::floor(lefts[i]);
        const double end = i + 1 < lefts.size() ? lefts[i + 1] - Gap : static_cast<double>(rightEdge);
        rooms[i] = static_cast<int>(std::clamp(std::floor(end - start), 0.0, static_cast<double>(MaxWidth)));
    }
    return rooms;
}

QString Fit(const QFontMetrics &metrics, const QString &title, int room)
{
    if (metrics.horizontalAdvance(title) <= room)
        return title;
    const QString shown = metrics.elidedText(title, Qt::ElideRight, std::max(room, 0));
    // An ellipsis alone tells nothing about the mark.
    return shown.size() <= 1 ? QString() : shown;
}

} // namespace marktitles
