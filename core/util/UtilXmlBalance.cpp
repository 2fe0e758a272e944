#include "util/UtilXmlBalance.h"

#include "util/UtilXmlText.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace {

QStringView nameOf(QStringView tagText)
{
    const QStringView trimmed = Util_TrimBlanks(tagText);
    const qsizetype blank = trimmed.indexOf(QLatin1Char(' '));
    return blank < 0 ? trimmed : trimmed.left(blank);
}

// An element open at some point of the scan.
struct Frame {
    QStringView name;
    QStringView tagText;
    // By the lower-case name of its children closed so far: the number of children opened in it up to
    // the first of them to close (the later ones only saw more).
    QHash<QString, int32_t> firstClosed;
    int32_t opened = 0;
};

constexpr size_t kStraysPlaced = 1000;

} // namespace

UtilXMLBalance Util_XMLCheckBalance(const QString &xml)
{
    UtilXMLBalance result;
    // Below the document's elements, a frame of its own notes what closed at the top level.
    std::vector<Frame> open(1);
    qsizetype pos = 0;
    for (;;) {
        const qsizetype lt = xml.indexOf(QLatin1Char('<'), pos);
        if (lt < 0)
            break;
        const qsizetype gt = xml.indexOf(QLatin1Char('>'), lt);
        if (gt < 0) {
            // A tag cut off: the document ends inside it.
            result.balanced = false;
            break;
        }
        const QStringView inner = QStringView(xml).mid(lt + 1, gt - lt - 1);
        pos = gt + 1;
        if (inner.startsWith(QLatin1Char('?')) || inner.startsWith(QLatin1Char('!')) || inner.endsWith(QLatin1Char('/')))
            continue;
        if (inner.startsWith(QLatin1Char('/'))) {
            const QStringView name = nameOf(inner.mid(1));
            if (open.size() > 1 && open.back().name.compare(name, Qt::CaseInsensitive) == 0) {
                open.pop_back();
                Frame &parent = open.back();
                const QString key = name.toString().toLower();
                if (!parent.firstClosed.contains(key))
                    parent.firstClosed.insert(key, parent.opened);
                continue;
            }
            UtilXMLBalance::Stray stray;
            stray.at = lt;
            stray.length = gt + 1 - lt;
            // A document whose tags fell out of step early has a stray at nearly every closing tag;
            // where the first ones lie is what tells.
            if (result.strays.size() < kStraysPlaced)
                for (size_t f = 1; f < open.size(); ++f)
                    stray.openPath << Util_CollapseSpaces(open[f].tagText).toLower();
            // An element of this name closed earlier in the element open now, with other elements
            // after it: that earlier closing may have been the stray one, and what follows it belonged
            // inside. Leaving this one out would keep them outside.
            const Frame &top = open.back();
            const auto closedBefore = top.firstClosed.constFind(name.toString().toLower());
            if (closedBefore != top.firstClosed.constEnd() && top.opened > *closedBefore)
                stray.keepsAll = false;
            result.strays.push_back(std::move(stray));
            continue;
        }
        ++open.back().opened;
        open.push_back(Frame{nameOf(inner), inner, {}, 0});
    }
    result.strayClosings = static_cast<int32_t>(result.strays.size());
    if (open.size() > 1)
        result.balanced = false;
    if (result.strays.empty())
        return result;
    const bool strayOnly = result.balanced;
    result.balanced = false;
    if (strayOnly) {
        QString mended;
        mended.reserve(xml.size());
        qsizetype kept = 0;
        for (const UtilXMLBalance::Stray &stray : result.strays) {
            mended.append(QStringView(xml).mid(kept, stray.at - kept));
            kept = stray.at + stray.length;
        }
        mended.append(QStringView(xml).mid(kept));
        result.mended = std::move(mended);
        result.mendKeepsAll = std::all_of(result.strays.begin(), result.strays.end(), [](const auto &s) { return s.keepsAll; });
    }
    return result;
}
