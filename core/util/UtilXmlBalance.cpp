#include "util/UtilXmlBalance.h"

#include "util/UtilXmlText.h"

#include <vector>

namespace {

QStringView nameOf(QStringView tagText)
{
    const QStringView trimmed = Util_TrimBlanks(tagText);
    const qsizetype blank = trimmed.indexOf(QLatin1Char(' '));
    return blank < 0 ? trimmed : trimmed.left(blank);
}

} // namespace

UtilXMLBalance Util_XMLCheckBalance(const QString &xml)
{
    UtilXMLBalance result;
    std::vector<QStringView> open;
    // Where each stray closing tag stands, as (start, length).
    std::vector<std::pair<qsizetype, qsizetype>> strays;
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
            if (!open.empty() && open.back().compare(name, Qt::CaseInsensitive) == 0)
                open.pop_back();
            else
                strays.emplace_back(lt, gt + 1 - lt);
            continue;
        }
        open.push_back(nameOf(inner));
    }
    result.strayClosings = static_cast<int32_t>(strays.size());
    if (!open.empty())
        result.balanced = false;
    if (strays.empty())
        return result;
    const bool strayOnly = result.balanced;
    result.balanced = false;
    if (strayOnly) {
        QString mended = xml;
        for (auto it = strays.rbegin(); it != strays.rend(); ++it)
            mended.remove(it->first, it->second);
        result.mended = std::move(mended);
    }
    return result;
}
