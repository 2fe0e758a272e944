// The split of a document into its own level and its nested documents, through the reader's index where
// the document is one the reader handed out (a channel's document inside a project's).
#include "xml/UtilXmlLevel.h"

#include "util/UtilXmlText.h"
#include "xml/UTIL_XMLRead.h"

#include <optional>
#include <vector>

namespace {

std::vector<UTIL_XMLRead::LevelChild> childrenOf(const QString &xml)
{
    using Child = UTIL_XMLRead::LevelChild;
    std::vector<Child> children;
    Child open;
    bool childOpen = false;
    int depth = 0;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype lt = xml.indexOf(QLatin1Char('<'), pos);
        if (lt < 0)
            break;
        const qsizetype gt = xml.indexOf(QLatin1Char('>'), lt);
        if (gt < 0)
            break;
        const QStringView inner = QStringView(xml).mid(lt + 1, gt - lt - 1);
        pos = gt + 1;
        if (inner.startsWith(QLatin1Char('?')) || inner.startsWith(QLatin1Char('!')))
            continue;
        if (inner.startsWith(QLatin1Char('/'))) {
            --depth;
            if (depth == 1 && childOpen) {
                open.to = lt;
                children.push_back(open);
                childOpen = false;
            }
            if (depth <= 0)
                break;
            continue;
        }
        const bool selfClosing = inner.endsWith(QLatin1Char('/'));
        if (depth == 1 && !selfClosing) {
            open = Child {Util_CollapseSpaces(inner).toLower(), gt + 1, gt + 1};
            childOpen = true;
        }
        if (!selfClosing)
            ++depth;
    }
    return children;
}

} // namespace

UtilXMLLevel Util_XMLOwnLevel(const QString &xml)
{
    // A channel's document handed out of a project's is found through the project's index: its events,
    // nearly all of it, are then not walked again.
    std::optional<std::vector<UTIL_XMLRead::LevelChild>> found = UTIL_XMLRead::ChildrenOfHandedOut(xml);
    const std::vector<UTIL_XMLRead::LevelChild> children = found ? std::move(*found) : childrenOf(xml);

    UtilXMLLevel level;
    // The shallow text is put together from the stretches between the emptied contents: a channel's
    // document is nearly all events, which need not be copied only to be cut out again.
    std::vector<bool> emptied(children.size(), false);
    qsizetype kept = xml.size();
    for (size_t c = 0; c < children.size(); ++c) {
        const QStringView content = QStringView(xml).mid(children[c].from, children[c].to - children[c].from);
        emptied[c] = content.contains(QLatin1Char('<'));
        if (emptied[c])
            kept -= content.size();
    }
    if (kept == xml.size()) {
        level.shallow = xml;
    } else {
        level.shallow.reserve(kept);
        qsizetype from = 0;
        for (size_t c = 0; c < children.size(); ++c) {
            if (!emptied[c])
                continue;
            level.shallow += QStringView(xml).mid(from, children[c].from - from);
            from = children[c].to;
        }
        level.shallow += QStringView(xml).mid(from);
    }
    // From the back, so that the first of a tag, inserted last, wins.
    for (size_t c = children.size(); c-- > 0;)
        if (emptied[c]) {
            level.nested.insert(children[c].key, xml.mid(children[c].from, children[c].to - children[c].from));
            level.nestedAt.insert(children[c].key, children[c].from);
        }
    return level;
}
