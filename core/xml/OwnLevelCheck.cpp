// The own-level checks of a loaded document: through the reader's index where it can tell, else by a
// walk over the document's tags, which the check of tags out of step uses as well.
#include "xml/OwnLevelCheck.h"

#include "util/UtilXmlText.h"
#include "xml/ProjectLoadReport.h"
#include "xml/UTIL_XMLRead.h"

#include <array>
#include <optional>
#include <vector>

namespace {

struct Tag {
    enum class Kind { Opening, Closing, SelfClosing } kind = Kind::Opening;
    // As written, without the line breaks the reader drops; valid during the visit only.
    QStringView name;
};

// Calls `visit` for every tag of the text in order; "<?" and "<!" tags are skipped, and a "<" without
// a ">" after it ends the walk (the reader finds nothing there either).
template <class Visit>
void walkTags(QStringView text, Visit &&visit)
{
    Tag tag;
    QString withoutBreaks; // only for the rare tag written over lines
    for (qsizetype lt = text.indexOf(QLatin1Char('<')); lt >= 0; lt = text.indexOf(QLatin1Char('<'), lt + 1)) {
        const qsizetype gt = text.indexOf(QLatin1Char('>'), lt + 1);
        if (gt < 0)
            return;
        QStringView inside = text.mid(lt + 1, gt - lt - 1);
        lt = gt;
        if (inside.contains(QLatin1Char('\r')) || inside.contains(QLatin1Char('\n'))) {
            withoutBreaks = inside.toString();
            withoutBreaks.remove(QLatin1Char('\r'));
            withoutBreaks.remove(QLatin1Char('\n'));
            inside = withoutBreaks;
        }
        if (inside.startsWith(QLatin1Char('?')) || inside.startsWith(QLatin1Char('!')))
            continue;
        if (inside.startsWith(QLatin1Char('/'))) {
            tag.kind = Tag::Kind::Closing;
            inside = inside.mid(1);
        } else if (Util_TrimBlanks(inside).endsWith(QLatin1Char('/'))) {
            tag.kind = Tag::Kind::SelfClosing;
            inside = Util_TrimBlanks(inside).chopped(1);
        } else {
            tag.kind = Tag::Kind::Opening;
        }
        inside = Util_TrimBlanks(inside);
        const qsizetype blank = inside.indexOf(QLatin1Char(' '));
        tag.name = blank < 0 ? inside : inside.left(blank);
        visit(tag);
    }
}

// The names of the elements at the text's own level (inside its master element, or at the top), as
// written, up to the master's closing tag.
std::vector<QString> ownLevelNamesIn(QStringView document, bool hasMasterTag)
{
    const int ownLevel = hasMasterTag ? 1 : 0;
    int depth = 0;
    bool masterClosed = false;
    std::vector<QString> names;
    walkTags(document, [&](const Tag &tag) {
        if (masterClosed)
            return;
        if (tag.kind == Tag::Kind::Closing) {
            depth = std::max(0, depth - 1);
            masterClosed = hasMasterTag && depth == 0;
            return;
        }
        if (depth == ownLevel && !tag.name.isEmpty())
            names.push_back(tag.name.toString());
        if (tag.kind != Tag::Kind::SelfClosing)
            ++depth;
    });
    return names;
}

// Where the name stands among `names` (ignoring case); -1 when it is not there. Names are nearly always
// written as the writer writes them, which is tried first.
qsizetype placeIn(std::initializer_list<QStringView> names, QStringView name)
{
    qsizetype at = 0;
    for (const QStringView known : names) {
        if (known == name)
            return at;
        ++at;
    }
    at = 0;
    for (const QStringView known : names) {
        if (known.compare(name, Qt::CaseInsensitive) == 0)
            return at;
        ++at;
    }
    return -1;
}

} // namespace

void OwnLevelCheck::NoteElementsNotRead(ProjectLoadReport *report, UTIL_XMLRead &reader, QStringView document, bool hasMasterTag,
                                        QStringView where, std::initializer_list<QStringView> once, std::initializer_list<QStringView> items)
{
    if (!report)
        return;
    std::vector<QString> walked; // what the views point into, when the text was walked
    std::optional<std::vector<QStringView>> names = reader.OwnLevelNames();
    if (!names) {
        walked = ownLevelNamesIn(document, hasMasterTag);
        names.emplace(walked.begin(), walked.end());
    }
    // A loader reads a dozen elements at most: counted without an allocation for every item read.
    std::array<int, 32> seen{};
    for (const QStringView name : *names) {
        const qsizetype single = placeIn(once, name);
        if (single >= 0) {
            if (static_cast<size_t>(single) < seen.size() && ++seen[static_cast<size_t>(single)] == 2)
                report->NoteRepeated(name, where);
        } else if (placeIn(items, name) < 0) {
            report->NoteUnread(name, where);
        }
    }
}

QStringList OwnLevelCheck::PartsOutOfStep(QStringView document)
{
    // The open elements, outermost first: the master, then the part the walk is in.
    std::vector<QString> open;
    QStringList parts;
    const auto add = [&](const QString &part) {
        if (!parts.contains(part))
            parts << part;
    };
    // The part open at the master's level; empty at the master's own level.
    const auto partOpen = [&] { return open.size() >= 2 ? open[1] : QString(); };
    walkTags(document, [&](const Tag &tag) {
        if (tag.kind == Tag::Kind::SelfClosing)
            return;
        if (tag.kind == Tag::Kind::Opening) {
            open.push_back(tag.name.toString());
            return;
        }
        if (!open.empty() && open.back().compare(tag.name, Qt::CaseInsensitive) == 0) {
            open.pop_back();
            return;
        }
        // Either a closing that closes nothing open, or one of an element further out that ends the
        // ones inside it that never closed: the fault lies in the part open here in both cases.
        add(partOpen());
        qsizetype match = static_cast<qsizetype>(open.size()) - 1;
        while (match >= 0 && open[static_cast<size_t>(match)].compare(tag.name, Qt::CaseInsensitive) != 0)
            --match;
        if (match >= 0)
            open.resize(static_cast<size_t>(match));
    });
    // Elements still open at the end never closed: a part, or the master itself.
    if (!open.empty())
        add(partOpen());
    return parts;
}
