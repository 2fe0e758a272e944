// Lookup, master-tag stripping and value conversion of the XML reader.
#include "xml/UTIL_XMLRead.h"

#include "seams/UiSeams.h"
#include "util/UtilXmlText.h"
#include "xml/ProjectLoadReport.h"
#include "vb/NumberText.h"
#include "vb/Rounding.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// Converting what was read into the caller's variable follows VB's assignment of a Variant: numbers
// round half to even into whole types, Booleans are -1/0, texts must be numbers as a whole.
std::optional<double> contentAsNumber(const QString &text)
{
    const QStringView t = Util_TrimBlanks(text);
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return -1.0;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return 0.0;
    return vb::TryCDbl(t);
}

constexpr size_t kTextBlockChars = 16384;

std::u16string_view viewOf(QStringView text)
{
    return {reinterpret_cast<const char16_t *>(text.utf16()), static_cast<size_t>(text.size())};
}

std::u16string_view firstWordOf(std::u16string_view text)
{
    const size_t blank = text.find(u' ');
    return blank == std::u16string_view::npos ? text : text.substr(0, blank);
}

// A tag's text as lookups compare it: blanks trimmed, runs of blanks collapsed, lower case. Tag texts
// are nearly always ASCII, which is done here in one pass; anything else takes Qt's lower-casing.
// Whether the text was ASCII.
bool normaliseTagText(QStringView raw, std::u16string &out)
{
    const QStringView trimmed = Util_TrimBlanks(raw);
    out.clear();
    bool previousBlank = false;
    for (QChar c : trimmed) {
        const char16_t u = c.unicode();
        if (u >= 0x80) {
            const QString other = Util_CollapseSpaces(trimmed).toLower();
            out.assign(viewOf(other));
            return false;
        }
        const bool blank = u == u' ';
        if (!(blank && previousBlank))
            out.push_back(u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u);
        previousBlank = blank;
    }
    return true;
}

// Nested documents lately handed out by a reader, with the index they can be read through. A reader
// given one of these very strings (the same shared text, so the same characters) uses that index.
// The index is held, so that a nested document can still be read through it when the reader that
// handed it out is gone.
struct HandedOut {
    QString text;
    std::shared_ptr<const void> index;
    qsizetype base = 0;
    // The text is the content of an element the reader found in the indexed document.
    bool wholeElement = false;
};
constexpr size_t kHandedOutKept = 4;
thread_local std::array<HandedOut, kHandedOutKept> handedOut;
thread_local size_t nextHandedOut = 0;

} // namespace

// Every tag of one document, in order: where it starts and where it ends. Positions are 32-bit, which
// holds documents of up to 2^31 characters (gigabytes of text, beyond any project).
struct UTIL_XMLRead::Index {
    struct Tag {
        int32_t lt = 0;      // position of its "<"
        int32_t afterGt = 0; // position just after its ">"
    };
    std::vector<Tag> tags;
    // Tags that end a scan: an empty text, or a self-closing tag (text ending in "/").
    std::vector<int32_t> breaks;
    // Opening texts and names, each with the tags that carry it in document order (one list per text
    // or name, filled as the tags are met): openings by their whole text; by name, the openings whose
    // first word it is and the closings whose whole text it is.
    std::unordered_map<std::u16string_view, int32_t> openingIDs, nameIDs;
    std::vector<std::vector<int32_t>> openingTags, nameTags;
    // By opening text, the name (its first word); by name, its text.
    std::vector<int32_t> nameOfOpening;
    std::vector<std::u16string_view> nameTexts;
    bool declarationStartLeft = false;
    // The document's tags pair up as Util_XMLCheckBalance pairs them (every element closes, innermost
    // first, no closing left over), so that the content of any element in it balances too. False also
    // where that could not be told for sure (a name that is not ASCII, an empty tag).
    bool balanced = false;
    // Every closing tag holds its name alone, so the lists by name hold every closing.
    bool closingsByNameOnly = true;

    static std::shared_ptr<const Index> build(QStringView doc, bool declarationStartLeft);
    // The tags a text or name is listed with (in document order); none when no tag carries it.
    static std::pair<const int32_t *, const int32_t *> listed(const std::unordered_map<std::u16string_view, int32_t> &ids,
                                                               const std::vector<std::vector<int32_t>> &lists, std::u16string_view text)
    {
        const auto found = ids.find(text);
        if (found == ids.end())
            return {nullptr, nullptr};
        const std::vector<int32_t> &list = lists[static_cast<size_t>(found->second)];
        return {list.data(), list.data() + list.size()};
    }

private:
    // The texts the maps are keyed on, one copy of each, in blocks that never move.
    std::vector<std::unique_ptr<char16_t[]>> textBlocks_;
    size_t blockSize_ = 0;
    size_t blockUsed_ = 0;
    // The text's ID in `ids`, a new one when it has none; the kept text of a new one is added to
    // `texts` when given.
    int32_t idOf(std::unordered_map<std::u16string_view, int32_t> &ids, std::u16string_view text,
                 std::vector<std::u16string_view> *texts = nullptr);
};

int32_t UTIL_XMLRead::Index::idOf(std::unordered_map<std::u16string_view, int32_t> &ids, std::u16string_view text,
                                  std::vector<std::u16string_view> *texts)
{
    const auto found = ids.find(text);
    if (found != ids.end())
        return found->second;
    if (textBlocks_.empty() || blockSize_ - blockUsed_ < text.size()) {
        blockSize_ = std::max(text.size(), kTextBlockChars);
        blockUsed_ = 0;
        textBlocks_.push_back(std::make_unique_for_overwrite<char16_t[]>(blockSize_));
    }
    char16_t *const kept = textBlocks_.back().get() + blockUsed_;
    std::copy(text.begin(), text.end(), kept);
    blockUsed_ += text.size();
    const auto id = static_cast<int32_t>(ids.size());
    ids.emplace(std::u16string_view(kept, text.size()), id);
    if (texts)
        texts->emplace_back(kept, text.size());
    return id;
}

// One pass over the tags, exactly as a lookup scans them: the next "<", the next ">" after it, a "/"
// right after the "<" for a closing tag. The pass ends where a "<" has no ">" after it; a scan that
// starts later sees the same tags from its first one on, so one index serves every stretch of the
// document that begins outside a tag.
std::shared_ptr<const UTIL_XMLRead::Index> UTIL_XMLRead::Index::build(QStringView doc, bool declarationStartLeft)
{
    auto index = std::make_shared<Index>();
    index->declarationStartLeft = declarationStartLeft;
    if (doc.size() > INT32_MAX)
        return index;
    // Room for the tags a document of the dialect holds (one element a line, indented: some 25
    // characters a tag), so that the list of a document of megabytes is not copied over and over as
    // it grows; a denser document grows it as usual.
    index->tags.reserve(static_cast<size_t>(doc.size() / 16) + 16);
    const auto note = [](std::vector<std::vector<int32_t>> &lists, int32_t id, int32_t tag) {
        if (static_cast<size_t>(id) == lists.size())
            lists.emplace_back();
        lists[static_cast<size_t>(id)].push_back(tag);
    };
    std::u16string text;
    // The names of the elements open, as the balance check pairs them; `paired` turns false for good at
    // the first tag that does not pair up or cannot be told. The stack is kept on all the same: a
    // closing tag nearly always closes the innermost element, so its name is known without a lookup.
    std::vector<int32_t> openNames;
    bool paired = true;
    bool cutOff = false;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype lt = doc.indexOf(QLatin1Char('<'), pos);
        if (lt < 0)
            break;
        const qsizetype gt = doc.indexOf(QLatin1Char('>'), lt + 1);
        if (gt < 0) {
            cutOff = true;
            break;
        }
        pos = gt + 1;
        const bool closing = doc[lt + 1] == QLatin1Char('/');
        const qsizetype textStart = closing ? lt + 2 : lt + 1;
        const bool ascii = normaliseTagText(doc.mid(textStart, gt - textStart), text);
        // The balance check's view of the tag, from its raw text.
        const QStringView raw = doc.mid(lt + 1, gt - lt - 1);
        const bool checked = !(raw.startsWith(QLatin1Char('?')) || raw.startsWith(QLatin1Char('!')));
        const bool selfClosing = raw.endsWith(QLatin1Char('/'));

        const auto tag = static_cast<int32_t>(index->tags.size());
        index->tags.push_back(Tag{static_cast<int32_t>(lt), static_cast<int32_t>(gt + 1)});
        if (text.empty() || text.back() == u'/') {
            index->breaks.push_back(tag);
            if (checked && (text.empty() || !selfClosing))
                paired = false; // an empty name, or "< a / >", which the check opens as "a"
            continue;
        }
        if (checked && (selfClosing || !ascii))
            paired = false;
        if (!closing) {
            const int32_t openingID = index->idOf(index->openingIDs, text);
            note(index->openingTags, openingID, tag);
            int32_t nameID;
            if (static_cast<size_t>(openingID) < index->nameOfOpening.size()) {
                nameID = index->nameOfOpening[static_cast<size_t>(openingID)];
            } else {
                nameID = index->idOf(index->nameIDs, firstWordOf(text), &index->nameTexts);
                index->nameOfOpening.push_back(nameID);
            }
            note(index->nameTags, nameID, tag);
            if (checked)
                openNames.push_back(nameID);
            continue;
        }
        const size_t blank = text.find(u' ');
        const std::u16string_view name = blank == std::u16string::npos ? std::u16string_view(text) : std::u16string_view(text).substr(0, blank);
        int32_t nameID = -1;
        if (!openNames.empty() && index->nameTexts[static_cast<size_t>(openNames.back())] == name) {
            nameID = openNames.back();
        } else if (blank == std::u16string::npos) {
            nameID = index->idOf(index->nameIDs, name, &index->nameTexts);
        } else {
            const auto found = index->nameIDs.find(name);
            nameID = found == index->nameIDs.end() ? -1 : found->second;
        }
        // Only a closing tag whose whole text is one name can balance that name.
        if (blank == std::u16string::npos)
            note(index->nameTags, nameID, tag);
        else
            index->closingsByNameOnly = false;
        if (!checked)
            continue;
        // The check pairs a closing tag by its first word.
        if (!openNames.empty() && openNames.back() == nameID)
            openNames.pop_back();
        else
            paired = false;
    }
    index->balanced = paired && !cutOff && openNames.empty();
    return index;
}

void UTIL_XMLRead::handOut(const QString &nested, qsizetype at)
{
    handedOut[nextHandedOut] = HandedOut{nested, index_, at, true};
    nextHandedOut = (nextHandedOut + 1) % kHandedOutKept;
}

std::optional<UTIL_XMLRead::Origin> UTIL_XMLRead::OriginOf(const QString &nested)
{
    if (nested.isEmpty())
        return std::nullopt;
    for (const HandedOut &entry : handedOut)
        if (entry.index && entry.text.constData() == nested.constData() && entry.text.size() == nested.size())
            return Origin{entry.index, entry.base, entry.wholeElement && std::static_pointer_cast<const Index>(entry.index)->balanced};
    return std::nullopt;
}

void UTIL_XMLRead::HandOutPart(const QString &part, const Origin &origin, qsizetype offset)
{
    if (part.isEmpty() || !origin.index)
        return;
    handedOut[nextHandedOut] = HandedOut{part, origin.index, origin.base + offset, false};
    nextHandedOut = (nextHandedOut + 1) % kHandedOutKept;
}

// In a document whose tags pair up, an element ends at the closing tag that pairs with its opening one,
// which its name's list finds by counting that name's openings and closings alone.
std::optional<std::vector<UTIL_XMLRead::LevelChild>> UTIL_XMLRead::ChildrenOfHandedOut(const QString &nested)
{
    const auto entry = std::find_if(handedOut.begin(), handedOut.end(), [&](const HandedOut &e) {
        return e.index && !nested.isEmpty() && e.text.constData() == nested.constData() && e.text.size() == nested.size();
    });
    if (entry == handedOut.end())
        return std::nullopt;
    const auto index = std::static_pointer_cast<const Index>(entry->index);
    if (!index->balanced || !index->closingsByNameOnly)
        return std::nullopt;
    const qsizetype base = entry->base, end = base + nested.size();
    const std::vector<Index::Tag> &tags = index->tags;
    const auto first = std::lower_bound(tags.begin(), tags.end(), base, [](const Index::Tag &t, qsizetype p) { return t.lt < p; });
    const auto last = std::lower_bound(first, tags.end(), end, [](const Index::Tag &t, qsizetype p) { return t.afterGt <= p; });
    const QStringView text(nested);
    std::vector<LevelChild> children;
    std::u16string key;
    int depth = 0;
    for (auto it = first; it != last; ++it) {
        const QStringView inner = text.mid(it->lt - base + 1, it->afterGt - it->lt - 2);
        if (inner.startsWith(QLatin1Char('?')) || inner.startsWith(QLatin1Char('!')))
            continue;
        if (inner.startsWith(QLatin1Char('/'))) {
            if (--depth <= 0)
                break;
            continue;
        }
        if (inner.endsWith(QLatin1Char('/')))
            continue;
        if (depth++ == 0)
            continue; // the document's own element
        normaliseTagText(inner, key);
        const auto nameID = index->nameIDs.find(firstWordOf(key));
        if (nameID == index->nameIDs.end())
            return std::nullopt;
        const std::vector<int32_t> &named = index->nameTags[static_cast<size_t>(nameID->second)];
        const auto opening = static_cast<int32_t>(it - tags.begin());
        int nameDepth = 0;
        auto closing = std::lower_bound(named.begin(), named.end(), opening);
        for (; closing != named.end(); ++closing) {
            const Index::Tag &tag = tags[static_cast<size_t>(*closing)];
            if (tag.lt >= end)
                return std::nullopt;
            if (text[tag.lt - base + 1] != QLatin1Char('/'))
                ++nameDepth;
            else if (--nameDepth == 0)
                break;
        }
        if (closing == named.end())
            return std::nullopt;
        const Index::Tag &closingTag = tags[static_cast<size_t>(*closing)];
        children.push_back(LevelChild{QString::fromUtf16(key.data(), static_cast<qsizetype>(key.size())), it->afterGt - base, closingTag.lt - base});
        it = tags.begin() + *closing;
        --depth;
    }
    return children;
}

std::optional<std::vector<QStringView>> UTIL_XMLRead::OwnLevelNames()
{
    if (!documentSet_)
        return std::nullopt;
    if (hasMasterTag_ && !masterStripped_)
        stripMasterTag();
    prepareIndex();
    const Index &index = *index_;
    if (!index.balanced || !index.closingsByNameOnly)
        return std::nullopt;
    const QString master = Util_FirstWord(masterTag_);
    const auto textOf = [&](int32_t at) {
        const Index::Tag &tag = index.tags[static_cast<size_t>(at)];
        return QStringView(doc_).mid(tag.lt - base_ + 1, tag.afterGt - tag.lt - 2);
    };
    std::vector<QStringView> names;
    std::u16string key;
    for (int32_t at = firstTag_; at < endTag_; ++at) {
        const QStringView inner = textOf(at);
        if (inner.startsWith(QLatin1Char('?')) || inner.startsWith(QLatin1Char('!')))
            continue;
        if (inner.startsWith(QLatin1Char('/'))) {
            // The master's own closing ends its level; what follows is a second document.
            if (masterStripped_ && Util_TrimBlanks(inner.mid(1)).compare(master, Qt::CaseInsensitive) == 0)
                break;
            return std::nullopt;
        }
        QStringView name = Util_TrimBlanks(inner);
        const bool selfClosing = name.endsWith(QLatin1Char('/'));
        if (selfClosing)
            name = Util_TrimBlanks(name.chopped(1));
        if (const qsizetype blank = name.indexOf(QLatin1Char(' ')); blank >= 0)
            name = name.left(blank);
        names.push_back(name);
        if (selfClosing)
            continue;
        // On past its content. A value's closing is the next tag, written as the writer writes it;
        // anything else is balanced among the tags of its name.
        if (at + 1 < endTag_) {
            const QStringView next = textOf(at + 1);
            if (next.size() == name.size() + 1 && next.startsWith(QLatin1Char('/')) && next.mid(1) == name) {
                ++at;
                continue;
            }
        }
        normaliseTagText(inner, key);
        const auto nameID = index.nameIDs.find(firstWordOf(key));
        if (nameID == index.nameIDs.end())
            return std::nullopt;
        const std::vector<int32_t> &named = index.nameTags[static_cast<size_t>(nameID->second)];
        int depth = 0;
        auto closing = std::lower_bound(named.begin(), named.end(), at);
        for (; closing != named.end() && *closing < endTag_; ++closing) {
            if (doc_.at(index.tags[static_cast<size_t>(*closing)].lt - base_ + 1) != QLatin1Char('/'))
                ++depth;
            else if (--depth == 0)
                break;
        }
        if (closing == named.end() || *closing >= endTag_)
            return std::nullopt;
        at = *closing;
    }
    return names;
}

bool UTIL_XMLRead::adoptNested(const QString &wString)
{
    if (wString.isEmpty())
        return false;
    for (HandedOut &entry : handedOut) {
        if (entry.text.constData() != wString.constData() || entry.text.size() != wString.size())
            continue;
        const auto index = std::static_pointer_cast<const Index>(entry.index);
        const qsizetype base = entry.base;
        entry = HandedOut{};
        if (!index || index->declarationStartLeft)
            return false;
        doc_ = wString;
        begin_ = 0;
        end_ = doc_.size();
        index_ = index;
        base_ = base;
        rangeKnown_ = false;
        return true;
    }
    return false;
}

void UTIL_XMLRead::SetXMLString(QString wString)
{
    if (documentSet_) {
        corvanta::MsgBox(QStringLiteral("UTIL_XMLRead::SetXMLString (Property)\r\nXml string already set"));
        return;
    }
    if (!adoptNested(wString))
        takeDocument(std::move(wString));
    documentSet_ = true;
}

void UTIL_XMLRead::takeDocument(QString wString)
{
    // One pass: line breaks dropped, and the first "<?" of what remains noted on the way. A string no
    // one else holds is compacted where it is, any other is copied once on the way.
    const bool inPlace = wString.isDetached();
    QString doc = inPlace ? std::move(wString) : QString(wString.size(), Qt::Uninitialized);
    const QString &source = inPlace ? doc : wString;
    const QChar *in = source.constData();
    const qsizetype size = source.size();
    QChar *out = doc.data();
    qsizetype length = 0;
    qsizetype declStart = -1;
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = in[i];
        const char16_t u = c.unicode();
        if (u == u'\r' || u == u'\n')
            continue;
        if (u == u'?' && declStart < 0 && length > 0 && out[length - 1] == QLatin1Char('<'))
            declStart = length - 1;
        out[length++] = c;
    }
    doc.truncate(length);
    if (declStart >= 0) {
        const qsizetype declEnd = doc.indexOf(QLatin1String("?>"), declStart + 2);
        if (declEnd >= 0) {
            const QString declaration = doc.mid(declStart, declEnd + 2 - declStart);
            doc.remove(declaration);
        }
        declarationStartLeft_ = doc.contains(QLatin1String("<?"));
    }
    doc_ = std::move(doc);
    begin_ = 0;
    end_ = doc_.size();
    rangeKnown_ = false;
}

void UTIL_XMLRead::SetHasMasterTag(bool hasMasterTag)
{
    if (masterStripped_) {
        corvanta::MsgBox(QStringLiteral("UTIL_XMLRead::HasMasterTag (Property)\r\nCan't set property after master tag was removed"));
        return;
    }
    hasMasterTag_ = hasMasterTag;
}

QString UTIL_XMLRead::MasterTag()
{
    if (!documentSet_) {
        corvanta::MsgBox(QStringLiteral("UTIL_XMLRead::MasterTag\r\nSet XML string first"));
        return {};
    }
    if (!masterStripped_)
        stripMasterTag();
    return masterTag_;
}

bool UTIL_XMLRead::MasterTagIs(const QString &name)
{
    const QString tag = MasterTag();
    if (tag.compare(name, Qt::CaseInsensitive) == 0)
        return true;
    if (!report_ || Util_FirstWord(tag).compare(name, Qt::CaseInsensitive) != 0)
        return false;
    report_->NoteReadByName(name);
    return true;
}

void UTIL_XMLRead::stripMasterTag()
{
    QStringView doc = QStringView(doc_).mid(begin_, end_ - begin_);
    const qsizetype lt = doc.indexOf(QLatin1Char('<'));
    const qsizetype gt = lt >= 0 ? doc.indexOf(QLatin1Char('>'), lt + 1) : -1;
    masterTag_ = gt >= 0 ? Util_TrimBlanks(doc.mid(lt + 1, gt - lt - 1)).toString() : QString();

    const qsizetype firstGt = doc.indexOf(QLatin1Char('>'));
    if (firstGt >= 0) {
        begin_ += firstGt + 1;
        doc = doc.mid(firstGt + 1);
    }
    // A document cut short has no closing master tag; its remaining text is kept.
    const qsizetype lastClose = doc.lastIndexOf(QLatin1String("</"));
    if (lastClose >= 0)
        end_ = begin_ + lastClose;

    masterStripped_ = true;
    rangeKnown_ = false;
    if (report_)
        noteSecondDocument();
}

void UTIL_XMLRead::noteSecondDocument()
{
    const QString name = Util_FirstWord(masterTag_).toLower();
    if (name.isEmpty())
        return;
    prepareIndex();
    const Index &index = *index_;
    // The master's own opening tag was stripped, and a document never nests one of its own kind: an
    // opening of its name in what is left starts a second document written after the first.
    const auto [named, namedEnd] = Index::listed(index.nameIDs, index.nameTags, viewOf(name));
    for (const int32_t *it = std::lower_bound(named, namedEnd, firstTag_); it != namedEnd && *it < endTag_; ++it) {
        if (doc_.at(index.tags[static_cast<size_t>(*it)].lt - base_ + 1) != QLatin1Char('/')) {
            report_->NoteSecondRoot(Util_FirstWord(masterTag_));
            return;
        }
    }
}

// The document's scan sees the index's tags from the first one inside it, up to the first that does
// not end inside it or that ends a scan.
void UTIL_XMLRead::prepareIndex()
{
    if (!index_) {
        index_ = Index::build(doc_, declarationStartLeft_);
        base_ = 0;
    }
    if (rangeKnown_)
        return;
    const std::vector<Index::Tag> &tags = index_->tags;
    const qsizetype from = base_ + begin_, to = base_ + end_;
    const auto first = std::lower_bound(tags.begin(), tags.end(), from, [](const Index::Tag &t, qsizetype p) { return t.lt < p; });
    const auto end = std::lower_bound(first, tags.end(), to, [](const Index::Tag &t, qsizetype p) { return t.afterGt <= p; });
    firstTag_ = static_cast<int32_t>(first - tags.begin());
    endTag_ = static_cast<int32_t>(end - tags.begin());
    const auto breakAt = std::lower_bound(index_->breaks.begin(), index_->breaks.end(), firstTag_);
    if (breakAt != index_->breaks.end())
        endTag_ = std::min(endTag_, *breakAt);
    rangeKnown_ = true;
}

std::optional<std::pair<qsizetype, qsizetype>> UTIL_XMLRead::locateElement(const QString &ElementName)
{
    if (hasMasterTag_ && !masterStripped_ && documentSet_)
        stripMasterTag();
    prepareIndex();
    const Index &index = *index_;

    // The name as the index keys tags, but only trimmed: a name with a run of blanks finds nothing.
    thread_local std::u16string wanted;
    wanted.clear();
    const QStringView trimmed = Util_TrimBlanks(ElementName);
    for (QChar c : trimmed) {
        const char16_t u = c.unicode();
        if (u >= 0x80) {
            wanted.assign(viewOf(trimmed.toString().toLower()));
            break;
        }
        wanted.push_back(u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u);
    }
    int32_t matchIndex = -1;
    int32_t nameID = -1;
    if (const auto openingID = index.openingIDs.find(wanted); openingID != index.openingIDs.end()) {
        const std::vector<int32_t> &openings = index.openingTags[static_cast<size_t>(openingID->second)];
        const auto match = std::lower_bound(openings.begin(), openings.end(), firstTag_);
        if (match != openings.end() && *match < endTag_) {
            matchIndex = *match;
            nameID = index.nameOfOpening[static_cast<size_t>(openingID->second)];
        }
    }
    if (matchIndex < 0 && report_ && wanted.find(u' ') == std::u16string::npos) {
        // No tag reads exactly like the name: a project's element whose opening tag carries attributes
        // is still the element of that name (the list items, whose attribute is their number, are
        // looked up with it and never come here).
        if (const auto named = index.nameIDs.find(wanted); named != index.nameIDs.end()) {
            const std::vector<int32_t> &tags = index.nameTags[static_cast<size_t>(named->second)];
            for (auto it = std::lower_bound(tags.begin(), tags.end(), firstTag_); it != tags.end() && *it < endTag_; ++it) {
                if (doc_.at(index.tags[static_cast<size_t>(*it)].lt - base_ + 1) != QLatin1Char('/')) {
                    matchIndex = *it;
                    nameID = named->second;
                    report_->NoteReadByName(ElementName);
                    break;
                }
            }
        }
    }
    if (matchIndex < 0)
        return std::nullopt;

    // Balance the element against nested elements of its name: openings of the name count up, its
    // closings count down; the closing that brings the count back to zero ends the element.
    const std::vector<int32_t> &namedTags = index.nameTags[static_cast<size_t>(nameID)];
    const int32_t *named = namedTags.data(), *namedEnd = named + namedTags.size();
    int depth = 0;
    for (const int32_t *it = std::lower_bound(named, namedEnd, matchIndex); it != namedEnd && *it < endTag_; ++it) {
        const Index::Tag &tag = index.tags[static_cast<size_t>(*it)];
        const bool closing = doc_.at(tag.lt - base_ + 1) == QLatin1Char('/');
        if (!closing) {
            ++depth;
            continue;
        }
        if (--depth == 0) {
            foundAt_ = index.tags[static_cast<size_t>(matchIndex)].afterGt;
            return std::make_pair(foundAt_ - base_, tag.lt - foundAt_);
        }
    }
    return std::nullopt;
}

template <class T>
bool UTIL_XMLRead::readAs(const QString &ElementName, T &Value, const T &DefaultValue, bool IsXMLString)
{
    const std::optional<std::pair<qsizetype, qsizetype>> found = locateElement(ElementName);
    if (!found) {
        Value = DefaultValue;
        return false;
    }

    Content content;
    // Typed values are converted where they stand; only a text is copied out.
    const QStringView raw = QStringView(doc_).mid(found->first, found->second);
    if (IsXMLString || !ReadElementType) {
        content.kind = Content::Kind::Raw;
        content.text = raw.toString();
        if constexpr (std::is_same_v<T, QString>)
            handOut(content.text, foundAt_); // it may be a nested document that its reader comes for next
    } else if (raw.startsWith(QLatin1String("str: "), Qt::CaseInsensitive)) {
        content.kind = Content::Kind::Text;
        content.text = Util_XMLUnescape(raw.mid(5));
    } else if (raw.startsWith(QLatin1String("int: "), Qt::CaseInsensitive) || raw.startsWith(QLatin1String("float: "), Qt::CaseInsensitive)) {
        content.kind = Content::Kind::Number;
        qsizetype consumed = 0;
        content.number = vb::LeadingNumber(raw.mid(raw.indexOf(QLatin1Char(' ')) + 1), &consumed);
        // Read as 0 when no number starts it, as the dialect says; a load that tells about damage is told.
        if (consumed == 0 && report_)
            report_->NoteValue(ElementName);
    } else if (raw.startsWith(QLatin1String("bool: "), Qt::CaseInsensitive)) {
        content.kind = Content::Kind::Boolean;
        content.boolean = Util_TrimBlanks(raw.mid(6)).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    } else {
        // No known prefix: the variable keeps its value, and a load that tells about damage is told.
        if (report_)
            report_->NoteValue(ElementName);
        return true;
    }

    const auto fail = [&] {
        if (report_)
            report_->NoteValue(ElementName);
        Value = DefaultValue;
        return false;
    };

    if constexpr (std::is_same_v<T, QString>) {
        // A number or a Boolean where a text belongs (a path written as a number) reads as its text,
        // but is not what the writer wrote.
        if ((content.kind == Content::Kind::Number || content.kind == Content::Kind::Boolean) && report_)
            report_->NoteValue(ElementName);
        switch (content.kind) {
        case Content::Kind::Number: Value = vb::FormatNumber(content.number, vb::Precision::Double, true); break;
        case Content::Kind::Boolean: Value = content.boolean ? QStringLiteral("True") : QStringLiteral("False"); break;
        default: Value = content.text; break;
        }
        return true;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (content.kind == Content::Kind::Boolean) {
            Value = content.boolean;
            return true;
        }
        std::optional<double> number = content.kind == Content::Kind::Number ? std::optional<double>(content.number) : contentAsNumber(content.text);
        if (!number)
            return fail();
        Value = *number != 0;
        return true;
    } else {
        std::optional<double> number;
        if (content.kind == Content::Kind::Number)
            number = content.number;
        else if (content.kind == Content::Kind::Boolean)
            number = content.boolean ? -1.0 : 0.0;
        else
            number = contentAsNumber(content.text);
        if (!number)
            return fail();
        if constexpr (std::is_same_v<T, double>) {
            Value = *number;
        } else if constexpr (std::is_same_v<T, float>) {
            if (std::isfinite(*number) && std::fabs(*number) > FLT_MAX)
                return fail();
            Value = static_cast<float>(*number);
        } else if constexpr (std::is_same_v<T, int32_t>) {
            const auto v = vb::CLng(*number);
            if (!v)
                return fail();
            Value = *v;
        } else if constexpr (std::is_same_v<T, int16_t>) {
            const auto v = vb::CInt(*number);
            if (!v)
                return fail();
            Value = *v;
        } else {
            static_assert(std::is_same_v<T, uint8_t>);
            const auto v = vb::CByte(*number);
            if (!v)
                return fail();
            Value = *v;
        }
        return true;
    }
}

bool UTIL_XMLRead::TakeElement(const QString &ElementName, QString &Value, const QString &DefaultValue)
{
    const std::optional<std::pair<qsizetype, qsizetype>> found = locateElement(ElementName);
    if (!found) {
        Value = DefaultValue;
        return false;
    }
    const auto [start, length] = *found;
    QString content = std::move(doc_);
    doc_ = QString();
    content.truncate(start + length);
    content.remove(0, start);
    handOut(content, foundAt_);
    Value = std::move(content);
    begin_ = end_ = 0;
    index_.reset();
    rangeKnown_ = false;
    return true;
}

bool UTIL_XMLRead::ReadElement(const QString &ElementName, QString &Value, const QString &DefaultValue, bool IsXMLString)
{
    return readAs(ElementName, Value, DefaultValue, IsXMLString);
}
std::optional<QString> UTIL_XMLRead::ReadNested(const QString &ElementName, bool blankIsMissing)
{
    QString content;
    if (!ReadElement(ElementName, content, QString(), true) || (blankIsMissing && Util_TrimBlanks(content).isEmpty()))
        return std::nullopt;
    return content;
}
bool UTIL_XMLRead::ReadElement(const QString &ElementName, double &Value, double DefaultValue, bool IsXMLString)
{
    return readAs(ElementName, Value, DefaultValue, IsXMLString);
}
bool UTIL_XMLRead::ReadElement(const QString &ElementName, float &Value, float DefaultValue, bool IsXMLString)
{
    return readAs(ElementName, Value, DefaultValue, IsXMLString);
}
bool UTIL_XMLRead::ReadElement(const QString &ElementName, int32_t &Value, int32_t DefaultValue, bool IsXMLString)
{
    return readAs(ElementName, Value, DefaultValue, IsXMLString);
}
bool UTIL_XMLRead::ReadElement(const QString &ElementName, int16_t &Value, int16_t DefaultValue, bool IsXMLString)
{
    return readAs(ElementName, Value, DefaultValue, IsXMLString);
}
bool UTIL_XMLRead::ReadElement(const QString &ElementName, uint8_t &Value, uint8_t DefaultValue, bool IsXMLString)
{
    return readAs(ElementName, Value, DefaultValue, IsXMLString);
}
bool UTIL_XMLRead::ReadElement(const QString &ElementName, bool &Value, bool DefaultValue, bool IsXMLString)
{
    return readAs(ElementName, Value, DefaultValue, IsXMLString);
}
