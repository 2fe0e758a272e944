#include "xml/UtilXmlBalance.h"

#include "util/UtilXmlText.h"
#include "xml/UTIL_XMLRead.h"

#include <algorithm>
#include <vector>

namespace {

// The reader drops line breaks, so a name ends at one as at a blank: an editor that wraps long lines
// may break a tag after its name ("</AudioProject" CR LF ">").
QStringView nameOf(QStringView tagText)
{
    const auto separates = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\r') || c == QLatin1Char('\n'); };
    qsizetype from = 0;
    while (from < tagText.size() && separates(tagText[from]))
        ++from;
    qsizetype to = from;
    while (to < tagText.size() && !separates(tagText[to]))
        ++to;
    return tagText.mid(from, to - from);
}

// Names compared ignoring case, as Qt compares them; tag names are nearly always ASCII, which is done
// here without Qt's general case folding.
bool sameName(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x >= 0x80 || y >= 0x80)
            return a.compare(b, Qt::CaseInsensitive) == 0;
        if (x >= u'A' && x <= u'Z')
            x = char16_t(x + (u'a' - u'A'));
        if (y >= u'A' && y <= u'Z')
            y = char16_t(y + (u'a' - u'A'));
        if (x != y)
            return false;
    }
    return true;
}

// The children of an open element that closed, one entry per name: what a later stray closing tag of
// that name needs to know about them.
struct Closed {
    QStringView name;
    // The opening tag's text of the last one.
    QStringView tagText;
    // Where the last one's closing tag stands.
    qsizetype at = 0;
    qsizetype length = 0;
    // The number of children the element had opened when the first and when the last one closed.
    int32_t openedAtFirst = 0;
    int32_t openedAtLast = 0;
    bool lastHeldElements = false;
    // False once a mend put the last one inside an earlier sibling: it can no longer be moved.
    bool movable = true;
};

// An element open at some point of the scan.
struct Frame {
    QStringView name;
    QStringView tagText;
    // Where its children's entries start in the stack of Closed.
    size_t closedFrom = 0;
    int32_t opened = 0;
};

constexpr size_t kStraysPlaced = 1000;
// Children of more names than this in one element are not remembered past the first ones: a stray
// closing of another name is then simply left out.
constexpr size_t kNamesKept = 64;

} // namespace

UtilXMLBalance Util_XMLCheckBalance(const QString &xml, UtilXMLBalanceScope scope)
{
    UtilXMLBalance result;
    // A nested document that a reader handed out of a document already known to balance: its tags were
    // paired when that document was indexed.
    if (scope == UtilXMLBalanceScope::WholeText) {
        const std::optional<UTIL_XMLRead::Origin> origin = UTIL_XMLRead::OriginOf(xml);
        if (origin && origin->balancedElement)
            return result;
    }
    // Below the document's elements, a frame of its own notes what closed at the top level.
    std::vector<Frame> open(1);
    std::vector<Closed> closed;
    bool cutOff = false;
    const auto entryOf = [&](const Frame &frame, QStringView name) -> Closed * {
        for (size_t i = frame.closedFrom; i < closed.size(); ++i)
            if (sameName(closed[i].name, name))
                return &closed[i];
        return nullptr;
    };
    const auto openPathWith = [&](QStringView innermost) {
        QStringList path;
        for (size_t f = 1; f < open.size(); ++f)
            path << Util_CollapseSpaces(open[f].tagText).toLower();
        if (!innermost.isNull())
            path << Util_CollapseSpaces(innermost).toLower();
        return path;
    };
    qsizetype pos = 0;
    for (;;) {
        const qsizetype lt = xml.indexOf(QLatin1Char('<'), pos);
        if (lt < 0)
            break;
        const qsizetype gt = xml.indexOf(QLatin1Char('>'), lt);
        if (gt < 0) {
            cutOff = true;
            break;
        }
        const QStringView inner = QStringView(xml).mid(lt + 1, gt - lt - 1);
        pos = gt + 1;
        if (inner.startsWith(QLatin1Char('?')) || inner.startsWith(QLatin1Char('!')) || inner.endsWith(QLatin1Char('/')))
            continue;
        if (!inner.startsWith(QLatin1Char('/'))) {
            ++open.back().opened;
            open.push_back(Frame{nameOf(inner), inner, closed.size(), 0});
            continue;
        }
        const QStringView name = nameOf(inner.mid(1));
        if (open.size() > 1 && sameName(open.back().name, name)) {
            const Frame child = open.back();
            open.pop_back();
            closed.resize(child.closedFrom);
            Frame &parent = open.back();
            Closed *entry = entryOf(parent, name);
            if (!entry && closed.size() - parent.closedFrom < kNamesKept) {
                closed.push_back(Closed{child.name, {}, 0, 0, parent.opened, 0, false, true});
                entry = &closed.back();
            }
            if (entry)
                *entry = Closed{entry->name, child.tagText, lt, gt + 1 - lt, entry->openedAtFirst, parent.opened, child.opened > 0, true};
            if (open.size() == 1 && result.rootEnd < 0 && scope == UtilXMLBalanceScope::FirstElement)
                result.rootEnd = gt + 1;
            continue;
        }

        Frame &top = open.back();
        Closed *earlier = entryOf(top, name);
        UtilXMLBalance::Stray stray;
        // An element of this name closed earlier in the element open now, with other elements after it:
        // that earlier closing may have been the stray one, and what follows it belonged inside.
        stray.keepsAll = !(earlier && top.opened > earlier->openedAtFirst);
        if (earlier && earlier->movable && earlier->lastHeldElements && top.opened > earlier->openedAtLast) {
            // The earlier closing is left out instead: its element now ends here, holding every sibling
            // that closed after it, which no later mend may move out again.
            stray.at = earlier->at;
            stray.length = earlier->length;
            if (result.strays.size() < kStraysPlaced)
                stray.openPath = openPathWith(earlier->tagText);
            for (size_t i = top.closedFrom; i < closed.size(); ++i)
                if (closed[i].at > earlier->at)
                    closed[i].movable = false;
            if (open.size() == 1 && result.rootEnd == earlier->at + earlier->length)
                result.rootEnd = gt + 1;
            earlier->at = lt;
            earlier->length = gt + 1 - lt;
            earlier->openedAtLast = top.opened;
            earlier->movable = true;
        } else {
            stray.at = lt;
            stray.length = gt + 1 - lt;
            // A document whose tags fell out of step early has a stray at nearly every closing tag;
            // where the first ones lie is what tells.
            if (result.strays.size() < kStraysPlaced)
                stray.openPath = openPathWith({});
        }
        result.strays.push_back(std::move(stray));
    }

    qsizetype end = xml.size();
    if (scope == UtilXMLBalanceScope::FirstElement && result.rootEnd >= 0) {
        end = result.rootEnd;
        std::erase_if(result.strays, [end](const UtilXMLBalance::Stray &s) { return s.at >= end; });
        result.balanced = true;
    } else {
        result.balanced = !cutOff && open.size() == 1;
    }
    std::sort(result.strays.begin(), result.strays.end(), [](const auto &a, const auto &b) { return a.at < b.at; });
    result.strayClosings = static_cast<int32_t>(result.strays.size());
    if (result.strays.empty())
        return result;
    const bool strayOnly = result.balanced;
    result.balanced = false;
    if (strayOnly) {
        QString mended;
        mended.reserve(end);
        qsizetype kept = 0;
        for (const UtilXMLBalance::Stray &stray : result.strays) {
            mended.append(QStringView(xml).mid(kept, stray.at - kept));
            kept = stray.at + stray.length;
        }
        mended.append(QStringView(xml).mid(kept, end - kept));
        result.mended = std::move(mended);
        result.mendKeepsAll = std::all_of(result.strays.begin(), result.strays.end(), [](const auto &s) { return s.keepsAll; });
    }
    return result;
}
