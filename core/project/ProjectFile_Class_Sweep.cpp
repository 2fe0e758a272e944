// The sweep of unused takes after an open: the audio folder's .wav and .wma files that no event uses
// and the project file does not name anywhere go to the desktop's trash. Nothing is deleted: the file
// manager can put any of them back.
#include "project/ProjectFile_Class.h"
#include "project/ProjectFile_Class_Disk.h"

#include "seams/UiSeams.h"
#include "util/LegacyCodePage.h"
#include "util/PortPaths.h"
#include "util/UtilPaths.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <vector>

using corvanta::MsgBox;
using corvanta::MsgButtons;
using corvanta::MsgIcon;

using namespace projectfile;

bool ProjectFile_Class::audioFolderSharedWithAnotherProject() const
{
    if (projectPath_.isEmpty())
        return false;
    // A folder reached through a link may be another project's own (or another's may lead here).
    if (QFileInfo(corvanta::toOsPath(audioPath_)).isSymLink())
        return true;
    // "My.song.audioproj" and "My.other.audioproj" both keep their takes in "My - Audio files".
    const QString ownFolder = comparablePath(AudioFolderOf(projectPath_));
    const QString ownFile = comparablePath(projectPath_);
    const QString parent = Util_GetFolderPath(projectPath_);
    for (const QString &name : corvanta::listPlainFiles(parent, QStringLiteral("*.audioproj"))) {
        const QString sibling = Util_JoinPath(parent, name);
        if (comparablePath(sibling) != ownFile && comparablePath(AudioFolderOf(sibling)) == ownFolder)
            return true;
    }
    return false;
}

namespace {

// ---- Names in the project file's bytes --------------------------------------------------------------
//
// Whether a file names a take is asked of its raw bytes, whatever wrote them: UTF-8, any code page a
// Windows user may have, UTF-16 from a "Unicode" save, characters as references of any form and names
// as HTML's. The bytes are brought once into one search form (ASCII letters lower-cased, references
// replaced by the UTF-8 of their character); a name counts as present where any of its encodings
// stands in that form, in any letter case. Doubt keeps a take.

// HTML's named characters that a hand editor or a web tool writes (HTML 4, and &apos;). The Latin-1
// ones stand for U+00A0 to U+00FF in this order.
constexpr const char *kLatin1Entities[96] = {
    "nbsp", "iexcl", "cent", "pound", "curren", "yen", "brvbar", "sect", "uml", "copy", "ordf", "laquo", "not", "shy", "reg",
    "macr", "deg", "plusmn", "sup2", "sup3", "acute", "micro", "para", "middot", "cedil", "sup1", "ordm", "raquo", "frac14",
    "frac12", "frac34", "iquest", "Agrave", "Aacute", "Acirc", "Atilde", "Auml", "Aring", "AElig", "Ccedil", "Egrave", "Eacute",
    "Ecirc", "Euml", "Igrave", "Iacute", "Icirc", "Iuml", "ETH", "Ntilde", "Ograve", "Oacute", "Ocirc", "Otilde", "Ouml",
    "times", "Oslash", "Ugrave", "Uacute", "Ucirc", "Uuml", "Yacute", "THORN", "szlig", "agrave", "aacute", "acirc", "atilde",
    "auml", "aring", "aelig", "ccedil", "egrave", "eacute", "ecirc", "euml", "igrave", "iacute", "icirc", "iuml", "eth",
    "ntilde", "ograve", "oacute", "ocirc", "otilde", "ouml", "divide", "oslash", "ugrave", "uacute", "ucirc", "uuml", "yacute",
    "thorn", "yuml"
};
struct NamedCharacter {
    const char *name;
    char16_t code;
};
constexpr NamedCharacter kOtherEntities[] = {
    {"quot", 0x0022}, {"amp", 0x0026}, {"apos", 0x0027}, {"lt", 0x003C}, {"gt", 0x003E}, {"OElig", 0x0152}, {"oelig", 0x0153},
    {"Scaron", 0x0160}, {"scaron", 0x0161}, {"Yuml", 0x0178}, {"fnof", 0x0192}, {"circ", 0x02C6}, {"tilde", 0x02DC}, {"Alpha",
    0x0391}, {"Beta", 0x0392}, {"Gamma", 0x0393}, {"Delta", 0x0394}, {"Epsilon", 0x0395}, {"Zeta", 0x0396}, {"Eta", 0x0397},
    {"Theta", 0x0398}, {"Iota", 0x0399}, {"Kappa", 0x039A}, {"Lambda", 0x039B}, {"Mu", 0x039C}, {"Nu", 0x039D}, {"Xi", 0x039E},
    {"Omicron", 0x039F}, {"Pi", 0x03A0}, {"Rho", 0x03A1}, {"Sigma", 0x03A3}, {"Tau", 0x03A4}, {"Upsilon", 0x03A5}, {"Phi",
    0x03A6}, {"Chi", 0x03A7}, {"Psi", 0x03A8}, {"Omega", 0x03A9}, {"alpha", 0x03B1}, {"beta", 0x03B2}, {"gamma", 0x03B3},
    {"delta", 0x03B4}, {"epsilon", 0x03B5}, {"zeta", 0x03B6}, {"eta", 0x03B7}, {"theta", 0x03B8}, {"iota", 0x03B9}, {"kappa",
    0x03BA}, {"lambda", 0x03BB}, {"mu", 0x03BC}, {"nu", 0x03BD}, {"xi", 0x03BE}, {"omicron", 0x03BF}, {"pi", 0x03C0}, {"rho",
    0x03C1}, {"sigmaf", 0x03C2}, {"sigma", 0x03C3}, {"tau", 0x03C4}, {"upsilon", 0x03C5}, {"phi", 0x03C6}, {"chi", 0x03C7},
    {"psi", 0x03C8}, {"omega", 0x03C9}, {"thetasym", 0x03D1}, {"upsih", 0x03D2}, {"piv", 0x03D6}, {"ensp", 0x2002}, {"emsp",
    0x2003}, {"thinsp", 0x2009}, {"zwnj", 0x200C}, {"zwj", 0x200D}, {"lrm", 0x200E}, {"rlm", 0x200F}, {"ndash", 0x2013},
    {"mdash", 0x2014}, {"lsquo", 0x2018}, {"rsquo", 0x2019}, {"sbquo", 0x201A}, {"ldquo", 0x201C}, {"rdquo", 0x201D}, {"bdquo",
    0x201E}, {"dagger", 0x2020}, {"Dagger", 0x2021}, {"bull", 0x2022}, {"hellip", 0x2026}, {"permil", 0x2030}, {"prime",
    0x2032}, {"Prime", 0x2033}, {"lsaquo", 0x2039}, {"rsaquo", 0x203A}, {"oline", 0x203E}, {"frasl", 0x2044}, {"euro", 0x20AC},
    {"image", 0x2111}, {"weierp", 0x2118}, {"real", 0x211C}, {"trade", 0x2122}, {"alefsym", 0x2135}, {"larr", 0x2190}, {"uarr",
    0x2191}, {"rarr", 0x2192}, {"darr", 0x2193}, {"harr", 0x2194}, {"crarr", 0x21B5}, {"lArr", 0x21D0}, {"uArr", 0x21D1},
    {"rArr", 0x21D2}, {"dArr", 0x21D3}, {"hArr", 0x21D4}, {"forall", 0x2200}, {"part", 0x2202}, {"exist", 0x2203}, {"empty",
    0x2205}, {"nabla", 0x2207}, {"isin", 0x2208}, {"notin", 0x2209}, {"ni", 0x220B}, {"prod", 0x220F}, {"sum", 0x2211},
    {"minus", 0x2212}, {"lowast", 0x2217}, {"radic", 0x221A}, {"prop", 0x221D}, {"infin", 0x221E}, {"ang", 0x2220}, {"and",
    0x2227}, {"or", 0x2228}, {"cap", 0x2229}, {"cup", 0x222A}, {"int", 0x222B}, {"there4", 0x2234}, {"sim", 0x223C}, {"cong",
    0x2245}, {"asymp", 0x2248}, {"ne", 0x2260}, {"equiv", 0x2261}, {"le", 0x2264}, {"ge", 0x2265}, {"sub", 0x2282}, {"sup",
    0x2283}, {"nsub", 0x2284}, {"sube", 0x2286}, {"supe", 0x2287}, {"oplus", 0x2295}, {"otimes", 0x2297}, {"perp", 0x22A5},
    {"sdot", 0x22C5}, {"lceil", 0x2308}, {"rceil", 0x2309}, {"lfloor", 0x230A}, {"rfloor", 0x230B}, {"lang", 0x2329}, {"rang",
    0x232A}, {"loz", 0x25CA}, {"spades", 0x2660}, {"clubs", 0x2663}, {"hearts", 0x2665}, {"diams", 0x2666}
};

// Exact names first; then any letter case ("&AMP;", "&AUML;"), which no standard allows and editors write.
struct EntityTables {
    QHash<QByteArray, char32_t> exact;
    QHash<QByteArray, char32_t> anyCase;
};

const EntityTables &entityTables()
{
    static const EntityTables tables = [] {
        EntityTables t;
        const auto add = [&t](const char *name, char32_t code) {
            t.exact.insert(QByteArray(name), code);
            const QByteArray lower = QByteArray(name).toLower();
            if (!t.anyCase.contains(lower))
                t.anyCase.insert(lower, code);
        };
        for (size_t i = 0; i < std::size(kLatin1Entities); ++i)
            add(kLatin1Entities[i], static_cast<char32_t>(0xA0 + i));
        for (const NamedCharacter &entity : kOtherEntities)
            add(entity.name, entity.code);
        return t;
    }();
    return tables;
}

constexpr qsizetype kLongestEntityName = 8;

int digitValue(char c, int base)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (base == 16 && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

struct Reference {
    char32_t character;
    qsizetype end; // after its ";"
};

enum class ReferenceRead { None, Found, NeedsMore };

// The reference that starts at `at` (an "&"): "&#233;", "&#x00E9;" with any number of leading zeros,
// or a named one. NeedsMore when the bytes end before that is decided.
ReferenceRead referenceAt(const char *data, qsizetype at, qsizetype size, Reference &reference)
{
    qsizetype i = at + 1;
    if (i >= size)
        return ReferenceRead::NeedsMore;
    if (data[i] == '#') {
        ++i;
        int base = 10;
        if (i < size && (data[i] == 'x' || data[i] == 'X')) {
            base = 16;
            ++i;
        }
        const qsizetype digits = i;
        uint32_t value = 0;
        for (int d; i < size && (d = digitValue(data[i], base)) >= 0; ++i) {
            value = value * static_cast<uint32_t>(base) + static_cast<uint32_t>(d);
            if (value > 0x10FFFF)
                return ReferenceRead::None;
        }
        if (i >= size)
            return ReferenceRead::NeedsMore;
        if (i == digits || data[i] != ';' || value == 0 || (value >= 0xD800 && value <= 0xDFFF))
            return ReferenceRead::None;
        reference = {value, i + 1};
        return ReferenceRead::Found;
    }
    const qsizetype name = i;
    while (i < size && i - name <= kLongestEntityName && std::isalnum(static_cast<unsigned char>(data[i])))
        ++i;
    if (i >= size)
        return ReferenceRead::NeedsMore;
    if (i == name || data[i] != ';')
        return ReferenceRead::None;
    const QByteArray key = QByteArray::fromRawData(data + name, i - name);
    const EntityTables &tables = entityTables();
    auto found = tables.exact.constFind(key);
    if (found == tables.exact.constEnd()) {
        found = tables.anyCase.constFind(key.toLower());
        if (found == tables.anyCase.constEnd())
            return ReferenceRead::None;
    }
    reference = {*found, i + 1};
    return ReferenceRead::Found;
}

int toUtf8(char32_t c, char *out)
{
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

constexpr uint64_t kEveryByte = 0x0101010101010101ull;
constexpr uint64_t kHighBits = 0x8080808080808080ull;

// Eight bytes at once: is one of them "&"?
bool holdsAmpersand(uint64_t word)
{
    const uint64_t x = word ^ (kEveryByte * '&');
    return ((x - kEveryByte) & ~x & kHighBits) != 0;
}

// Eight bytes at once, "A" to "Z" lower-cased, bytes from 0x80 untouched.
uint64_t asciiLowered(uint64_t word)
{
    const uint64_t low = word & ~kHighBits;
    const uint64_t atLeastA = low + kEveryByte * (0x80 - 'A');
    const uint64_t aboveZ = low + kEveryByte * (0x7F - 'Z');
    const uint64_t upper = atLeastA & ~aboveZ & ~word & kHighBits;
    return word | (upper >> 2);
}

struct FormProgress {
    qsizetype written; // the search form runs from `from` to here
    qsizetype read;    // bytes from here on were left as they were: a reference not yet complete
};

// Bytes from `from` into the search form, in place (the form is never longer): ASCII letters
// lower-cased, and each character reference replaced by the UTF-8 of its character, case-folded,
// which is read again, since a document nested in another is escaped once per level ("&amp;#233;").
// Other bytes stay as they are. Unless `atEnd`, a reference the bytes end in stops it there.
FormProgress toSearchForm(char *data, qsizetype from, qsizetype size, bool atEnd)
{
    qsizetype read = from, written = from;
    while (read < size) {
        // Project files are megabytes of plain text with a reference here and there.
        for (uint64_t word; read + 8 <= size; read += 8, written += 8) {
            std::memcpy(&word, data + read, sizeof word);
            if (holdsAmpersand(word))
                break;
            word = asciiLowered(word);
            std::memcpy(data + written, &word, sizeof word);
        }
        if (read >= size)
            break;
        const char c = data[read];
        if (c == '&') {
            Reference reference{};
            const ReferenceRead found = referenceAt(data, read, size, reference);
            if (found == ReferenceRead::NeedsMore && !atEnd)
                return {written, read};
            if (found == ReferenceRead::Found) {
                // Every reference is longer than the UTF-8 of what it stands for, so this moves on and
                // stays ahead of what is written.
                char utf8[4];
                const int length = toUtf8(QChar::toCaseFolded(reference.character), utf8);
                read = reference.end - length;
                std::memcpy(data + read, utf8, static_cast<size_t>(length));
                continue;
            }
        }
        data[written++] = c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
        ++read;
    }
    return {written, read};
}

void toSearchForm(QByteArray &bytes)
{
    bytes.truncate(toSearchForm(bytes.data(), 0, bytes.size(), true).written);
}

// A file Windows editors saved as "Unicode": UTF-16 with its byte-order mark, or without one, told by
// the zero byte beside every ASCII character.
std::optional<QStringConverter::Encoding> utf16EncodingOf(QByteArrayView bytes)
{
    if (bytes.startsWith("\xFF\xFE"))
        return QStringConverter::Utf16LE;
    if (bytes.startsWith("\xFE\xFF"))
        return QStringConverter::Utf16BE;
    const qsizetype sample = std::min<qsizetype>(bytes.size(), 1024) & ~qsizetype(1);
    qsizetype zeroEven = 0, zeroOdd = 0;
    for (qsizetype i = 0; i < sample; i += 2) {
        zeroEven += bytes[i] == '\0';
        zeroOdd += bytes[i + 1] == '\0';
    }
    if (sample >= 8 && zeroOdd * 2 > sample / 2 && zeroEven == 0)
        return QStringConverter::Utf16LE;
    if (sample >= 8 && zeroEven * 2 > sample / 2 && zeroOdd == 0)
        return QStringConverter::Utf16BE;
    return std::nullopt;
}

// A take's name as it can stand in the search form: a tail of ASCII bytes it ends with, and before it
// one element per character, each with the forms that character can take (one byte for ASCII).
struct NamePattern {
    std::vector<std::vector<QByteArray>> head;
    QByteArray tail;
};

// The forms one character other than ASCII can take in the search form: in each letter case, composed
// and decomposed, in UTF-8 and in every Windows code page that holds it, as Windows writes it into a
// code page that does not (its plain letter, or "?").
class CharacterForms {
public:
    const std::vector<QByteArray> &of(char32_t c)
    {
        auto known = forms_.find(c);
        if (known != forms_.end())
            return *known;
        if (encoders_.empty()) {
            QStringList pages = corvanta::LegacyCodePage::windowsPages();
            const QString configured = corvanta::LegacyCodePage::current().name();
            if (configured != QLatin1String("Windows-1252") && !pages.contains(configured, Qt::CaseInsensitive))
                pages << configured;
            for (const QString &page : pages)
                encoders_.push_back(std::make_unique<corvanta::CodePageEncoder>(page));
        }
        std::vector<QByteArray> forms{QByteArrayLiteral("?")};
        const auto add = [&forms](QByteArray form) {
            toSearchForm(form); // ASCII bytes of a double-byte page are lower-cased there too
            if (!form.isEmpty() && std::find(forms.begin(), forms.end(), form) == forms.end())
                forms.push_back(std::move(form));
        };
        for (const char32_t variant : {c, QChar::toLower(c), QChar::toUpper(c), QChar::toTitleCase(c), QChar::toCaseFolded(c)}) {
            const QString composed = QString::fromUcs4(&variant, 1);
            const QString decomposed = composed.normalized(QString::NormalizationForm_D);
            for (const QString &text : {composed, decomposed}) {
                add(text.toUtf8());
                for (const auto &encoder : encoders_)
                    if (const std::optional<QByteArray> encoded = encoder->encode(text))
                        add(*encoded);
            }
            if (decomposed.front().unicode() < 0x80)
                add(QByteArray(1, static_cast<char>(decomposed.front().unicode())));
        }
        return *forms_.insert(c, std::move(forms));
    }

private:
    std::vector<std::unique_ptr<corvanta::CodePageEncoder>> encoders_;
    QHash<char32_t, std::vector<QByteArray>> forms_;
};

NamePattern patternOf(const QString &name, CharacterForms &forms)
{
    // The name goes through the same form as the file, so that a "&" in it reads as the file's would.
    QByteArray utf8 = name.normalized(QString::NormalizationForm_C).toUtf8();
    toSearchForm(utf8);
    const QList<uint> characters = QString::fromUtf8(utf8).toUcs4();
    qsizetype tailStart = characters.size();
    while (tailStart > 0 && characters[tailStart - 1] < 0x80)
        --tailStart;
    NamePattern pattern;
    for (qsizetype i = 0; i < tailStart; ++i) {
        const char32_t c = characters[i];
        pattern.head.push_back(c < 0x80 ? std::vector<QByteArray>{QByteArray(1, static_cast<char>(c))} : forms.of(c));
    }
    for (qsizetype i = tailStart; i < characters.size(); ++i)
        pattern.tail.append(static_cast<char>(characters[i]));
    return pattern;
}

// Finds names in the search form as it streams by: at every byte that ends some name's tail, the
// tails are followed backwards through a trie of them, and a head is checked where its tail is
// complete. A name never reaches further back than `reach()` bytes.
class NameFinder {
public:
    explicit NameFinder(const std::vector<NamePattern> &patterns) : patterns_(patterns), present_(patterns.size(), false)
    {
        missing_ = patterns.size();
        for (size_t n = 0; n < patterns.size(); ++n) {
            const NamePattern &pattern = patterns[n];
            if (pattern.tail.isEmpty()) { // no ASCII end to look for: kept
                present_[n] = true;
                --missing_;
                continue;
            }
            qsizetype length = pattern.tail.size();
            for (const auto &forms : pattern.head) {
                qsizetype longest = 0;
                for (const QByteArray &form : forms)
                    longest = std::max(longest, form.size());
                length += longest;
            }
            reach_ = std::max(reach_, length);
            int32_t node = 0;
            for (qsizetype i = pattern.tail.size() - 1; i >= 0; --i) {
                int32_t next = childOf(node, pattern.tail[i]);
                if (next < 0) {
                    next = static_cast<int32_t>(trie_.size());
                    trie_[static_cast<size_t>(node)].next.emplace_back(pattern.tail[i], next);
                    trie_.emplace_back();
                }
                node = next;
            }
            trie_[static_cast<size_t>(node)].names.push_back(static_cast<int32_t>(n));
        }
        for (const auto &edge : trie_.front().next)
            endsATail_[static_cast<unsigned char>(edge.first)] = true;
    }

    qsizetype reach() const { return reach_; }
    bool allFound() const { return missing_ == 0; }
    const std::vector<bool> &present() const { return present_; }

    // Looks at the bytes from `from` to `to` as the last of a name, with what stands before them.
    void scan(const char *data, qsizetype from, qsizetype to)
    {
        for (qsizetype i = from; i < to && missing_ > 0; ++i) {
            if (!endsATail_[static_cast<unsigned char>(data[i])])
                continue;
            int32_t node = 0;
            for (qsizetype j = i; j >= 0 && (node = childOf(node, data[j])) >= 0; --j)
                for (const int32_t n : trie_[static_cast<size_t>(node)].names) {
                    const NamePattern &pattern = patterns_[static_cast<size_t>(n)];
                    if (!present_[static_cast<size_t>(n)] && headEndsAt(pattern, static_cast<qsizetype>(pattern.head.size()) - 1, data, j)) {
                        present_[static_cast<size_t>(n)] = true;
                        --missing_;
                    }
                }
        }
    }

private:
    struct Node {
        std::vector<std::pair<char, int32_t>> next;
        std::vector<int32_t> names; // whose tail, read backwards, ends here
    };

    int32_t childOf(int32_t node, char c) const
    {
        for (const auto &edge : trie_[static_cast<size_t>(node)].next)
            if (edge.first == c)
                return edge.second;
        return -1;
    }

    // Whether the head's elements, from `element` down, end just before `end`.
    static bool headEndsAt(const NamePattern &pattern, qsizetype element, const char *data, qsizetype end)
    {
        if (element < 0)
            return true;
        for (const QByteArray &form : pattern.head[static_cast<size_t>(element)])
            if (end >= form.size() && std::memcmp(data + end - form.size(), form.constData(), static_cast<size_t>(form.size())) == 0
                && headEndsAt(pattern, element - 1, data, end - form.size()))
                return true;
        return false;
    }

    const std::vector<NamePattern> &patterns_;
    std::vector<Node> trie_ = std::vector<Node>(1);
    std::array<bool, 256> endsATail_{};
    std::vector<bool> present_;
    size_t missing_ = 0;
    qsizetype reach_ = 0;
};

// Which of the names the project file holds, read in one pass, piece by piece, so that no copy of the
// whole file is made: each piece is brought into the search form where it lies and looked through,
// with as much of the text before it kept as a name can reach. Nothing when the file cannot be read
// whole (it changed, or failed half-way).
std::optional<std::vector<bool>> namesInProjectFile(const QString &projectPath, const std::vector<NamePattern> &patterns)
{
    QFile file(corvanta::toOsPath(projectPath));
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return std::nullopt;
    NameFinder finder(patterns);
    constexpr qint64 kPiece = 1 << 20;
    const qint64 size = file.size();
    qint64 total = 0;
    std::optional<QStringDecoder> utf16;
    // [0, scanned): looked through, the last of it kept for the names that reach back into it;
    // [scanned, formEnd): in the search form; [formEnd, end): the start of a reference the piece ended in.
    QByteArray buffer;
    qsizetype scanned = 0, formEnd = 0;
    for (bool atEnd = false; !atEnd && !finder.allFound();) {
        const QByteArray piece = file.read(kPiece);
        if (file.error() != QFileDevice::NoError)
            return std::nullopt;
        if (total == 0)
            if (const std::optional<QStringConverter::Encoding> encoding = utf16EncodingOf(piece))
                utf16.emplace(*encoding);
        total += piece.size();
        atEnd = piece.isEmpty() || total >= size;
        buffer += utf16 ? QString((*utf16)(piece)).toUtf8() : piece;
        const FormProgress progress = toSearchForm(buffer.data(), formEnd, buffer.size(), atEnd);
        buffer.remove(progress.written, progress.read - progress.written);
        formEnd = progress.written;
        finder.scan(buffer.constData(), scanned, formEnd);
        scanned = formEnd;
        const qsizetype drop = std::max<qsizetype>(0, scanned - finder.reach());
        buffer.remove(0, drop);
        scanned -= drop;
        formEnd -= drop;
    }
    if (!finder.allFound() && (total != size || !file.atEnd()))
        return std::nullopt;
    return finder.present();
}

// A name the file system gave in bytes that are not text here cannot be compared.
bool nameReadsAsText(const QString &name)
{
    return !name.contains(QChar::ReplacementCharacter) && QFile::decodeName(QFile::encodeName(name)) == name;
}

} // namespace

// ---- Unused files -----------------------------------------------------------------------------------

void ProjectFile_Class::DeleteUnusedFiles()
{
    if (audioPath_.isEmpty()) {
        MsgBox(QStringLiteral("ProjectFile_Class::DeleteUnusedFiles") + kCrLf + QStringLiteral("AudioPath is empty"));
        return;
    }
    // Another project's takes in a folder it shares with this one (a copy kept of a damaged file among
    // them) are none of this open's business.
    if (projectPath_.isEmpty() || audioFolderSharedWithAnotherProject())
        return;

    // Every file an event resolves to is kept, however its path was written: relative or absolute,
    // either separator, any letter case. A drive-letter path cannot resolve here; the file of that name
    // in the audio folder is kept for it, since a Windows project usually names its own takes that way.
    QSet<QString> used;
    QSet<QString> usedNames;
    QSet<QString> storedSeen; // events share their takes: each stored path is looked at once
    for (const QString &stored : waveEventFilePaths()) {
        if (storedSeen.contains(stored))
            continue;
        storedSeen.insert(stored);
        if (corvanta::isDrivePath(stored)) {
            usedNames.insert(Util_GetFileName(stored).toLower());
        } else if (const auto known = loadPaths_ ? loadPaths_->present.find(stored) : QHash<QString, LoadPathMemo::Present>::iterator();
                   loadPaths_ && known != loadPaths_->present.end()) {
            if (known->comparable.isEmpty())
                known->comparable = comparablePath(known->resolved);
            used.insert(known->comparable);
        } else if (const std::optional<QString> resolved = FixAudioFilePath(stored)) {
            used.insert(comparablePath(*resolved));
        }
    }

    // A take that is a link leads to a file elsewhere, perhaps another project's: moving the link would
    // tidy nothing, and it stays.
    const QString folder = corvanta::toOsPath(audioPath_);
    // A file that is no link is found in the folder's own comparable form: the folder is resolved once,
    // not every file through every folder above it.
    const QString comparableFolder = comparablePath(folder) + QLatin1Char('/');
    QStringList candidates;
    for (const QString &pattern : {QStringLiteral("*.wav"), QStringLiteral("*.wma")}) {
        for (const QString &name : corvanta::listPlainFiles(folder, pattern)) {
            const QString file = folder + QLatin1Char('/') + name;
            if (!used.contains(comparableFolder + name.toLower()) && !usedNames.contains(name.toLower()) && nameReadsAsText(name)
                && !QFileInfo(file).isSymLink())
                candidates << name;
        }
    }
    if (candidates.isEmpty())
        return;

    // What the events hold is only what the reader made of the file. The file itself decides: it must
    // read back whole, and a take whose name it holds anywhere, in any form, stays.
    CharacterForms forms;
    std::vector<NamePattern> patterns;
    patterns.reserve(static_cast<size_t>(candidates.size()));
    for (const QString &name : candidates)
        patterns.push_back(patternOf(name, forms));
    const std::optional<std::vector<bool>> named = namesInProjectFile(projectPath_, patterns);
    if (!named)
        return;

    // A take recorded after the last save (the program ended before the next one) is the only place
    // that recording exists: it stays, and the user is told so it can be added back.
    const QDateTime saved = QFileInfo(corvanta::toOsPath(projectPath_)).lastModified();
    QStringList recordedSince;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        if ((*named)[static_cast<size_t>(i)])
            continue;
        const QString file = folder + QLatin1Char('/') + candidates[i];
        if (!saved.isValid() || QFileInfo(file).lastModified() > saved) {
            recordedSince << candidates[i];
            continue;
        }
        // The files of channels and events that did not load are still needed.
        if (opened_.Whole())
            Util_MoveToTrash(file); // where no trash takes it, it stays
    }
    if (!recordedSince.isEmpty()) {
        constexpr qsizetype kNamesShown = 20;
        QString list = recordedSince.mid(0, kNamesShown).join(kCrLf);
        if (recordedSince.size() > kNamesShown)
            list += kCrLf + QStringLiteral("... and %1 more").arg(recordedSince.size() - kNamesShown);
        MsgBox(QStringLiteral("The audio folder holds takes recorded after the project was last saved, which the project does not use:") + kCrLf
                   + list + kCrLf + kCrLf + QStringLiteral("They were left in ") + audioPath_ + kCrLf
                   + QStringLiteral("Add them back with Edit > Add audio file..."),
               MsgButtons::OkOnly, MsgIcon::Information);
        corvanta::Ui().fileDialogs().showFolderNext(audioPath_);
    }
}
