// The XML dialect: the writer's exact text (golden documents), entities, typed and untyped reads, the
// lookup rules (first match at any depth, balancing, self-closing tags, declarations), refusals, and
// the indexed reader against a literal rescanning reader on generated documents.
#include "FakeUi.h"
#include "util/UtilXmlText.h"
#include "xml/ProjectLoadReport.h"
#include "xml/UTIL_XMLRead.h"
#include "xml/UTIL_XMLWrite.h"
#include "xml/UtilXmlBalance.h"
#include "xml/UtilXmlLevel.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <optional>
#include <string_view>
#include <vector>

using namespace std::string_view_literals;

namespace {

QString readRaw(const QString &doc, const QString &name, bool hasMasterTag = false, bool *found = nullptr)
{
    UTIL_XMLRead r;
    r.SetXMLString(doc);
    r.SetHasMasterTag(hasMasterTag);
    QString value;
    const bool ok = r.ReadElement(name, value, QStringLiteral("<default>"), true);
    if (found)
        *found = ok;
    return value;
}

TEST(XmlWrite, GoldenDocumentWithNestingAttributesAndEveryType)
{
    UTIL_XMLWrite child;
    child.SetMasterTag(QStringLiteral("CDC_Event_Wave_Class"));
    child.Add_Element(QStringLiteral("StartMS"), 1500);
    child.Add_Element(QStringLiteral("Title"), QStringLiteral("Take <1> & \"mix\""));

    UTIL_XMLWrite w;
    w.SetMasterTag(QStringLiteral("Channel_Class"));
    w.SetAttributes(QStringLiteral("version=\"1.0\"  "));
    w.Add_Element(QStringLiteral("ID"), 3.0);
    w.Add_Element(QStringLiteral("Volume"), 0.5f);
    w.Add_Element(QStringLiteral("Mute"), true);
    w.Add_Element(QStringLiteral("Gain"), -0.25);
    w.Add_Element(QStringLiteral("Events"), UTIL_XMLValue(), false, true);
    w.Add_Element(QStringLiteral(" Event item=\"0\" "), child.GetXMLString(), true);

    EXPECT_EQ(w.GetXMLString(),
              QStringLiteral("<Channel_Class version=\"1.0\">\r\n"
                             "  <ID>float: 3</ID>\r\n"
                             "  <Volume>float: .5</Volume>\r\n"
                             "  <Mute>bool: True</Mute>\r\n"
                             "  <Gain>float: -.25</Gain>\r\n"
                             "  <Events></Events>\r\n"
                             "  <Event item=\"0\">\r\n"
                             "    <CDC_Event_Wave_Class>\r\n"
                             "      <StartMS>int: 1500</StartMS>\r\n"
                             "      <Title>str: Take &lt;1&gt; &amp; &quot;mix&quot;</Title>\r\n"
                             "    </CDC_Event_Wave_Class>\r\n"
                             "    </Event>\r\n"
                             "</Channel_Class>\r\n"));
}

// Only a CR LF pair starts a line that nesting indents; lone line feeds and carriage returns, and a
// line feed right after a pair, are content.
TEST(XmlWrite, NestingIndentsAfterEveryCrLfPairOnly)
{
    UTIL_XMLWrite w;
    w.SetMasterTag(QStringLiteral("M"));
    w.Add_Element(QStringLiteral("N"), QStringLiteral("\nx\r\r\ny\r\n\r\nz\n\r"), true);
    w.Add_Element(QStringLiteral("E"), QString(), true);
    EXPECT_EQ(w.GetXMLString(), QStringLiteral("<M>\r\n"
                                               "  <N>\r\n    \nx\r\r\n    y\r\n    \r\n    z\n\r</N>\r\n"
                                               "  <E>\r\n    </E>\r\n"
                                               "</M>\r\n"));
    UTIL_XMLWrite flat;
    flat.Add_Element(QStringLiteral("N"), QStringLiteral("a\r\nb\r\n"), true);
    EXPECT_EQ(flat.GetXMLString(), QStringLiteral("<N>\r\na\r\nb\r\n</N>\r\n"));
}

TEST(XmlWrite, WithoutMasterTagOrTypesLinesStartAtColumnZero)
{
    UTIL_XMLWrite w;
    w.declareElementType = false;
    w.Add_Element(QStringLiteral("a"), 1);
    w.Add_Element(QStringLiteral("b"), QStringLiteral("x'y"));
    w.Add_Element(QStringLiteral("c"), false);
    EXPECT_EQ(w.GetXMLString(), QStringLiteral("<a>1</a>\r\n<b>x&apos;y</b>\r\n<c>False</c>\r\n"));
}

TEST(XmlWrite, RefusalsLeaveTheDocumentAsItWas)
{
    testing_core::FakeUi ui;
    UTIL_XMLWrite w;
    w.Add_Element(QStringLiteral("a"), 1);
    w.SetMasterTag(QStringLiteral("Late"));
    w.SetAttributes(QStringLiteral("x=\"1\""));
    w.Add_Element(QStringLiteral("e"), UTIL_XMLValue()); // VB's Empty: no type to write

    EXPECT_EQ(w.GetXMLString(), QStringLiteral("<a>int: 1</a>\r\n\r\n"));
    ASSERT_EQ(ui.messageBoxes->shown.size(), 3u);
    EXPECT_EQ(ui.messageBoxes->shown[0].text, QStringLiteral("UTIL_XMLWrite::MasterTag (Property)\r\nCan't set Master tag after an element was added"));
    EXPECT_EQ(ui.messageBoxes->shown[1].text, QStringLiteral("UTIL_XMLWrite::Attributes (Property)\r\nCan't set Attributes after an element was added"));
    EXPECT_EQ(ui.messageBoxes->shown[2].text, QStringLiteral("XML_Write::Add_Element\r\nUnknown value type: Empty"));
}

TEST(XmlRoundTrip, TextsComeBackAsWrittenExceptLineBreaks)
{
    const QStringList texts = {QStringLiteral("a<b & \"c\" 'd'>"), QStringLiteral("&lt;"), QStringLiteral("&amp;amp;"),
                               QStringLiteral("  blanks kept  "), QStringLiteral("é中"), QString()};
    UTIL_XMLWrite w;
    w.SetMasterTag(QStringLiteral("T"));
    for (int i = 0; i < texts.size(); ++i)
        w.Add_Element(QStringLiteral("v item=\"%1\"").arg(i), texts[i]);
    w.Add_Element(QStringLiteral("lines"), QStringLiteral("one\r\ntwo"));

    UTIL_XMLRead r;
    r.SetXMLString(w.GetXMLString());
    r.SetHasMasterTag(true);
    for (int i = 0; i < texts.size(); ++i) {
        QString v;
        EXPECT_TRUE(r.ReadElement(QStringLiteral("V ITEM=\"%1\"").arg(i), v, QString()));
        EXPECT_EQ(v, texts[i]);
    }
    QString lines;
    r.ReadElement(QStringLiteral("lines"), lines, QString());
    EXPECT_EQ(lines, QStringLiteral("onetwo"));
}

TEST(XmlRead, TypedValuesTable)
{
    struct Case {
        const char *content;
        double number;
        bool boolean;
    };
    const Case cases[] = {
        {"int: 12abc", 12, true},       {"float: .5", 0.5, true},   {"FLOAT: -1.5E+20", -1.5e20, true},
        {"int: abc", 0, false},         {"float: 1e-07", 1e-7, true}, {"int: -7", -7, true},
    };
    for (const Case &c : cases) {
        const QString doc = QStringLiteral("<x>%1</x>").arg(QLatin1String(c.content));
        UTIL_XMLRead r;
        r.SetXMLString(doc);
        double d = -99;
        EXPECT_TRUE(r.ReadElement(QStringLiteral("x"), d, -1.0)) << c.content;
        EXPECT_DOUBLE_EQ(d, c.number) << c.content;
    }

    const std::pair<const char *, bool> booleans[] = {{"bool: True", true}, {"BOOL:  tRuE  ", true}, {"bool: False", false}, {"bool: yes", false}};
    for (const auto &[content, expected] : booleans) {
        UTIL_XMLRead r;
        r.SetXMLString(QStringLiteral("<b>%1</b>").arg(QLatin1String(content)));
        bool b = !expected;
        EXPECT_TRUE(r.ReadElement(QStringLiteral("b"), b, !expected)) << content;
        EXPECT_EQ(b, expected) << content;
    }
}

TEST(XmlRead, ValuesBecomeTheVariablesTypeOrCountAsMissing)
{
    UTIL_XMLRead r;
    r.SetXMLString(QStringLiteral("<f>float: 2.5</f><h>float: 3.5</h><big>int: 99999999999</big><t>str: 42</t><w>str: many</w><b>bool: True</b>"));
    int32_t i = 0;
    EXPECT_TRUE(r.ReadElement(QStringLiteral("f"), i, 0));
    EXPECT_EQ(i, 2); // half to even
    EXPECT_TRUE(r.ReadElement(QStringLiteral("h"), i, 0));
    EXPECT_EQ(i, 4);
    EXPECT_FALSE(r.ReadElement(QStringLiteral("big"), i, -5)); // beyond 32 bits: the default
    EXPECT_EQ(i, -5);
    EXPECT_TRUE(r.ReadElement(QStringLiteral("t"), i, 0));
    EXPECT_EQ(i, 42);
    EXPECT_FALSE(r.ReadElement(QStringLiteral("w"), i, 7));
    EXPECT_EQ(i, 7);
    EXPECT_TRUE(r.ReadElement(QStringLiteral("b"), i, 0));
    EXPECT_EQ(i, -1);
    QString s;
    EXPECT_TRUE(r.ReadElement(QStringLiteral("f"), s, QString()));
    EXPECT_EQ(s, QStringLiteral("2.5"));
    EXPECT_FALSE(r.ReadElement(QStringLiteral("missing"), s, QStringLiteral("dflt")));
    EXPECT_EQ(s, QStringLiteral("dflt"));
}

TEST(XmlRead, UntypedElementsAreFoundButLeaveTypedReadsUnchanged)
{
    UTIL_XMLRead r;
    r.SetXMLString(QStringLiteral("<n>12</n><s>plain &amp; raw</s>"));
    double d = 3;
    EXPECT_TRUE(r.ReadElement(QStringLiteral("n"), d, 0.0));
    EXPECT_EQ(d, 3);
    QString s = QStringLiteral("kept");
    EXPECT_TRUE(r.ReadElement(QStringLiteral("s"), s, QString()));
    EXPECT_EQ(s, QStringLiteral("kept"));

    r.ReadElementType = false;
    EXPECT_TRUE(r.ReadElement(QStringLiteral("n"), d, 0.0));
    EXPECT_EQ(d, 12);
    EXPECT_TRUE(r.ReadElement(QStringLiteral("s"), s, QString()));
    EXPECT_EQ(s, QStringLiteral("plain &amp; raw"));
}

TEST(XmlRead, LookupRules)
{
    bool found = false;
    // The first ID in document order, at any depth: here the nested chain's.
    EXPECT_EQ(readRaw(QStringLiteral("<Channel_Class><Title>str: x</Title><FX><Chain><ID>float: 7</ID></Chain></FX><ID>float: 2</ID></Channel_Class>"),
                      QStringLiteral("ID"), true),
              QStringLiteral("float: 7"));
    // Same-name elements balance; other names do not count.
    EXPECT_EQ(readRaw(QStringLiteral("<a><b><a>in</a></b></a>"), QStringLiteral("a")), QStringLiteral("<b><a>in</a></b>"));
    // Attributes tell items apart; a differently attributed sibling of the name still balances.
    EXPECT_EQ(readRaw(QStringLiteral("<item  n=\"1\"><item n=\"2\">x</item></item>"), QStringLiteral("Item n=\"1\"")),
              QStringLiteral("<item n=\"2\">x</item>"));
    // A self-closing tag before the element ends the search.
    EXPECT_EQ(readRaw(QStringLiteral("<br/><a>x</a>"), QStringLiteral("a"), false, &found), QStringLiteral("<default>"));
    EXPECT_FALSE(found);
    // ... and one after it does not matter.
    EXPECT_EQ(readRaw(QStringLiteral("<a>x</a><br/>"), QStringLiteral("a")), QStringLiteral("x"));
    // An unclosed element is not found.
    readRaw(QStringLiteral("<a>x<b></b>"), QStringLiteral("a"), false, &found);
    EXPECT_FALSE(found);
    // The declaration is taken out wherever it stands; CR and LF are gone before positions count.
    EXPECT_EQ(readRaw(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<P>\r\n  <a>x\r\ny</a>\r\n</P>\r\n"), QStringLiteral("a"), true),
              QStringLiteral("xy"));
    // ... also when a line break stood inside its "<?", and every copy of it goes.
    EXPECT_EQ(readRaw(QStringLiteral("<\r\n?x?><P><a><?x?>y</a></P>"), QStringLiteral("a"), true), QStringLiteral("y"));
    // Letters beyond ASCII in a tag match regardless of case too, and their blank runs collapse.
    EXPECT_EQ(readRaw(QStringLiteral("<\u00dcber  Kanal=\"1\">x</\u00fcber>"), QStringLiteral("\u00fcBER Kanal=\"1\"")), QStringLiteral("x"));
}

TEST(XmlRead, MasterTagAndRefusals)
{
    testing_core::FakeUi ui;
    UTIL_XMLRead early;
    EXPECT_EQ(early.MasterTag(), QString());

    UTIL_XMLRead r;
    r.SetXMLString(QStringLiteral("<?xml version=\"1.0\"?><  ProjectFile_Class version=\"2\" ><a>int: 1</a></ProjectFile_Class>"));
    r.SetXMLString(QStringLiteral("<other/>"));
    EXPECT_EQ(r.MasterTag(), QStringLiteral("ProjectFile_Class version=\"2\""));
    r.SetHasMasterTag(false);
    int32_t a = 0;
    EXPECT_TRUE(r.ReadElement(QStringLiteral("a"), a, 0));
    EXPECT_EQ(a, 1);

    ASSERT_EQ(ui.messageBoxes->shown.size(), 3u);
    EXPECT_EQ(ui.messageBoxes->shown[0].text, QStringLiteral("UTIL_XMLRead::MasterTag\r\nSet XML string first"));
    EXPECT_EQ(ui.messageBoxes->shown[1].text, QStringLiteral("UTIL_XMLRead::SetXMLString (Property)\r\nXml string already set"));
    EXPECT_EQ(ui.messageBoxes->shown[2].text, QStringLiteral("UTIL_XMLRead::HasMasterTag (Property)\r\nCan't set property after master tag was removed"));
}

// Taking the one big element out of a file's document gives what reading it gives; the reader is left
// with nothing, and the taken document reads like any other.
TEST(XmlRead, TakenElementIsTheReadOneAndLeavesTheReaderEmpty)
{
    const QString file = QStringLiteral("<AudioProject>\r\n<FileVersion>1.0</FileVersion>\r\n<Data><P><a>int: 1</a><b><a>int: 2</a></b></P></Data>\r\n</AudioProject>\r\n");
    UTIL_XMLRead reading;
    reading.SetHasMasterTag(true);
    reading.SetXMLString(file);
    QString read;
    ASSERT_TRUE(reading.ReadElement(QStringLiteral("Data"), read, QString(), true));

    UTIL_XMLRead taking;
    taking.SetHasMasterTag(true);
    QString document = file;
    taking.SetXMLString(std::move(document));
    QString taken, missing = QStringLiteral("x");
    EXPECT_FALSE(taking.TakeElement(QStringLiteral("Nothing"), missing, QStringLiteral("default")));
    EXPECT_EQ(missing, QStringLiteral("default"));
    ASSERT_TRUE(taking.TakeElement(QStringLiteral("data"), taken, QString()));
    EXPECT_EQ(taken, read);
    QString version;
    EXPECT_FALSE(taking.ReadElement(QStringLiteral("FileVersion"), version, QStringLiteral("-1")));

    UTIL_XMLRead project;
    project.SetHasMasterTag(true);
    project.SetXMLString(taken);
    QString b;
    ASSERT_TRUE(project.ReadElement(QStringLiteral("b"), b, QString(), true));
    UTIL_XMLRead inner;
    inner.SetXMLString(b);
    int32_t a = 0;
    EXPECT_TRUE(inner.ReadElement(QStringLiteral("a"), a, 0));
    EXPECT_EQ(a, 2);
    EXPECT_TRUE(project.ReadElement(QStringLiteral("a"), a, 0));
    EXPECT_EQ(a, 1);
}

// The lookup exactly as defined: rescan from the start, a stack of names, the match depth.
std::optional<QString> literalLookup(const QString &doc, const QString &name)
{
    const QString w = name.trimmed().toLower();
    const QString p = w.section(QLatin1Char(' '), 0, 0);
    int top = -1, matchDepth = -2;
    qsizetype contentStart = -1, pos = 0;
    for (;;) {
        const qsizetype lt = doc.indexOf(QLatin1Char('<'), pos);
        if (lt < 0)
            return std::nullopt;
        const qsizetype gt = doc.indexOf(QLatin1Char('>'), lt + 1);
        if (gt < 0)
            return std::nullopt;
        const bool closing = doc[lt + 1] == QLatin1Char('/');
        const qsizetype s = closing ? lt + 2 : lt + 1;
        const QString text = doc.mid(s, gt - s).simplified().toLower();
        if (text.isEmpty() || text.endsWith(QLatin1Char('/')))
            return std::nullopt;
        if (!closing && text == w) {
            if (contentStart < 0) {
                matchDepth = top;
                contentStart = gt + 1;
            }
            ++top;
        } else if (!closing && text.section(QLatin1Char(' '), 0, 0) == p) {
            ++top;
        } else if (closing && text == p) {
            if (top > -1)
                --top;
            if (contentStart >= 0 && top == matchDepth)
                return doc.mid(contentStart, lt - contentStart);
        }
        pos = gt + 1;
    }
}

// Documents of random tags, text, self-closing and stray closing tags: every lookup agrees with the literal
// scan, also when the document is read as a nested one (through its parent's index) with or without a
// master tag, and one level further down.
TEST(XmlRead, IndexedLookupAgreesWithTheLiteralScanOnGeneratedDocuments)
{
    QRandomGenerator rng(20240611);
    const QStringList names = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("item n=\"1\""), QStringLiteral("item n=\"2\""),
                               QStringLiteral("Item  n=\"1\""), QStringLiteral("c x")};
    int foundCount = 0, missingCount = 0, nestedCount = 0, partCount = 0;
    for (int round = 0; round < 300; ++round) {
        QString doc;
        std::vector<QString> open;
        const int tags = 1 + static_cast<int>(rng.bounded(25));
        for (int t = 0; t < tags; ++t) {
            const int kind = static_cast<int>(rng.bounded(10));
            if (kind < 4) {
                const QString n = names[static_cast<int>(rng.bounded(names.size()))];
                doc += QLatin1Char('<') + n + QLatin1Char('>');
                open.push_back(n.section(QLatin1Char(' '), 0, 0));
            } else if (kind < 8 && !open.empty()) {
                doc += QLatin1String("</") + open.back() + QLatin1Char('>');
                open.pop_back();
            } else if (kind == 8) {
                doc += QStringLiteral("text%1").arg(t);
            } else {
                doc += rng.bounded(3) == 0 ? QStringLiteral("<x/>") : QStringLiteral("</b>");
            }
        }
        const QStringList lookups = names + QStringList{QStringLiteral("item"), QStringLiteral("zz")};
        for (const QString &n : lookups) {
            bool found = false;
            const QString got = readRaw(doc, n, false, &found);
            const std::optional<QString> expected = literalLookup(doc, n);
            ASSERT_EQ(found, expected.has_value()) << qPrintable(doc) << " / " << qPrintable(n);
            ++(found ? foundCount : missingCount);
            if (expected) {
                ASSERT_EQ(got, *expected) << qPrintable(doc) << " / " << qPrintable(n);
            }
        }

        // A stretch cut out of a nested document and handed on (as a channel hands on its events)
        // reads through the index of the whole as it reads alone.
        {
            const QString wrapped = QStringLiteral("<P>\r\n<w><k>int: 1</k><q>") + doc + QStringLiteral("</q></w>\r\n</P>\r\n");
            UTIL_XMLRead whole;
            whole.SetHasMasterTag(true);
            whole.SetXMLString(wrapped);
            QString channel;
            if (whole.ReadElement(QStringLiteral("w"), channel, QString(), true)) {
                const std::optional<UTIL_XMLRead::Origin> origin = UTIL_XMLRead::OriginOf(channel);
                ASSERT_TRUE(origin.has_value());
                const qsizetype at = channel.indexOf(QLatin1String("<q>")) + 3;
                const QString part = channel.mid(at, doc.size());
                ASSERT_EQ(part, doc);
                UTIL_XMLRead::HandOutPart(part, *origin, at);
                UTIL_XMLRead inner;
                inner.SetXMLString(part);
                for (const QString &n : lookups) {
                    QString got;
                    const bool gotFound = inner.ReadElement(n, got, QStringLiteral("<none>"), true);
                    const std::optional<QString> expected = literalLookup(doc, n);
                    ASSERT_EQ(gotFound, expected.has_value()) << qPrintable(doc) << " / " << qPrintable(n);
                    if (expected) {
                        ASSERT_EQ(got, *expected) << qPrintable(doc) << " / " << qPrintable(n);
                    }
                }
                ++partCount;
            }
        }

        // The same document nested in a project, read by a reader of its own, as the model classes
        // read theirs (with and without a master tag), and one level further down.
        const QString project = QStringLiteral("<P>\r\n<w>") + doc + QStringLiteral("</w>\r\n<v>x</v></P>\r\n");
        UTIL_XMLRead outer;
        outer.SetHasMasterTag(true);
        outer.SetXMLString(project);
        QString nested;
        if (!outer.ReadElement(QStringLiteral("w"), nested, QString(), true))
            continue;
        ++nestedCount;
        ASSERT_EQ(nested, doc);
        for (const bool masterTag : {false, true}) {
            UTIL_XMLRead inner;
            inner.SetHasMasterTag(masterTag);
            QString innerDoc = nested;
            inner.SetXMLString(innerDoc);
            UTIL_XMLRead reference;
            reference.SetHasMasterTag(masterTag);
            reference.SetXMLString(QString(doc.constData(), doc.size())); // its own copy: indexed on its own
            for (const QString &n : lookups) {
                QString got, expected;
                const bool gotFound = inner.ReadElement(n, got, QStringLiteral("<none>"), true);
                const bool expectedFound = reference.ReadElement(n, expected, QStringLiteral("<none>"), true);
                ASSERT_EQ(gotFound, expectedFound) << qPrintable(doc) << " / " << qPrintable(n) << " / " << masterTag;
                ASSERT_EQ(got, expected) << qPrintable(doc) << " / " << qPrintable(n) << " / " << masterTag;
                if (!masterTag) {
                    ASSERT_EQ(gotFound, literalLookup(doc, n).has_value());
                }
                if (gotFound && n == QStringLiteral("a")) {
                    UTIL_XMLRead deeper;
                    deeper.SetXMLString(got);
                    for (const QString &m : lookups) {
                        QString deep;
                        const bool deepFound = deeper.ReadElement(m, deep, QStringLiteral("<none>"), true);
                        ASSERT_EQ(deepFound, literalLookup(got, m).has_value()) << qPrintable(got) << " / " << qPrintable(m);
                        if (deepFound) {
                            ASSERT_EQ(deep, *literalLookup(got, m));
                        }
                    }
                }
            }
        }
    }
    EXPECT_GT(foundCount, 300);
    EXPECT_GT(missingCount, 300);
    EXPECT_GT(nestedCount, 100);
    EXPECT_GT(partCount, 100);
}

} // namespace

// Only closing tags that close nothing are mended; any other fault is left for the reader to report.
TEST(XmlBalance, OnlyStrayClosingTagsAreMended)
{
    struct Case {
        const char *doc;
        bool balanced;
        int32_t strays;
        std::optional<QString> mended;
    };
    const Case cases[] = {
        {"<?xml version=\"1.0\"?><A><B item=\"1\"><C/></b></A>", true, 0, std::nullopt},
        {"<A><B>x</A></B></A>", false, 1, QStringLiteral("<A><B>x</B></A>")},
        {"<A><B>x</B></C></A></A>", false, 2, QStringLiteral("<A><B>x</B></A>")},
        {"<A><B>x</A>", false, 1, std::nullopt},      // B never closes
        {"<A><B>x</B></A", false, 0, std::nullopt},   // cut off inside a tag
        {"<A><B>x</B>", false, 0, std::nullopt},      // cut off after a tag
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.doc);
        const UtilXMLBalance b = Util_XMLCheckBalance(QString::fromLatin1(c.doc));
        EXPECT_EQ(b.balanced, c.balanced);
        EXPECT_EQ(b.strayClosings, c.strays);
        EXPECT_EQ(b.mended, c.mended);
    }
}

// A nested document a reader hands out of a document whose tags all pair up is known to balance
// without being checked again, and its own level is found through the index: on generated documents
// (balanced ones in every form the check accepts, and damaged ones) both answers always agree with
// those for the same text on its own.
TEST(XmlBalance, ElementsOfABalancedDocumentAreKnownToBalance)
{
    QRandomGenerator rng(20250301);
    const QStringList names = {QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("b"), QStringLiteral("item n=\"1\""),
                               QStringLiteral("c\tx")};
    int shortcuts = 0, checked = 0;
    qsizetype levels = 0;
    for (int round = 0; round < 1000; ++round) {
        QString doc;
        std::vector<QString> open;
        const int tags = 1 + static_cast<int>(rng.bounded(30));
        const bool damage = rng.bounded(2) == 0;
        for (int t = 0; t < tags; ++t) {
            const int kind = static_cast<int>(rng.bounded(12));
            if (kind < 4) {
                const QString n = names[static_cast<int>(rng.bounded(names.size()))];
                doc += QLatin1Char('<') + n + QLatin1Char('>');
                open.push_back(n.section(QLatin1Char(' '), 0, 0));
            } else if (kind < 8 && !open.empty()) {
                // Closed in either case, sometimes with blanks or more words after the name.
                const QString n = rng.bounded(2) ? open.back().toUpper() : open.back();
                doc += QLatin1String("</") + n + (rng.bounded(4) == 0 ? QStringLiteral(" x") : QString()) + QLatin1Char('>');
                open.pop_back();
            } else if (kind == 8) {
                doc += QStringLiteral("text%1").arg(t);
            } else if (kind == 9) {
                doc += QStringList{QStringLiteral("<x/>"), QStringLiteral("<?pi x?>"), QStringLiteral("<!-- c -->"), QStringLiteral("< a / >")}[rng.bounded(4)];
            } else if (damage && open.size() >= 2 && rng.bounded(2) == 0) {
                // Closings crossed: the element below the innermost is closed first.
                doc += QLatin1String("</") + open[open.size() - 2] + QLatin1Char('>');
                open.erase(open.end() - 2);
            } else if (damage) {
                doc += QStringList{QStringLiteral("</b>"), QStringLiteral("<a>"), QStringLiteral("<>"), QStringLiteral("</>")}[rng.bounded(4)];
            }
        }
        if (!damage)
            while (!open.empty()) {
                doc += QLatin1String("</") + open.back() + QLatin1Char('>');
                open.pop_back();
            }
        const QString wrapped = QStringLiteral("<P>\r\n<w><M>") + doc + QStringLiteral("</M></w>\r\n</P>\r\n");
        UTIL_XMLRead reader;
        reader.SetHasMasterTag(true);
        reader.SetXMLString(wrapped);
        for (const QString &n : QStringList{QStringLiteral("w")} + names) {
            QString handed;
            if (!reader.ReadElement(n, handed, QString(), true) || handed.isEmpty())
                continue;
            const std::optional<UTIL_XMLRead::Origin> origin = UTIL_XMLRead::OriginOf(handed);
            ASSERT_TRUE(origin.has_value());
            shortcuts += origin->balancedElement ? 1 : 0;
            ++checked;
            const UtilXMLBalance known = Util_XMLCheckBalance(handed);
            const UtilXMLBalance alone = Util_XMLCheckBalance(QString(handed.constData(), handed.size()));
            ASSERT_EQ(known.balanced, alone.balanced) << qPrintable(doc) << " / " << qPrintable(n);
            ASSERT_EQ(known.strayClosings, alone.strayClosings) << qPrintable(doc) << " / " << qPrintable(n);
            ASSERT_EQ(known.mended, alone.mended) << qPrintable(doc) << " / " << qPrintable(n);
            const UtilXMLLevel level = Util_XMLOwnLevel(handed);
            const UtilXMLLevel levelAlone = Util_XMLOwnLevel(QString(handed.constData(), handed.size()));
            ASSERT_EQ(level.shallow, levelAlone.shallow) << qPrintable(doc) << " / " << qPrintable(n);
            ASSERT_EQ(level.nested, levelAlone.nested) << qPrintable(doc) << " / " << qPrintable(n);
            ASSERT_EQ(level.nestedAt, levelAlone.nestedAt) << qPrintable(doc) << " / " << qPrintable(n);
            levels += level.nested.size();
        }
    }
    EXPECT_GT(shortcuts, 500);
    EXPECT_GT(checked - shortcuts, 40);
    EXPECT_GT(levels, 300);
}

// A reader given a load's report notes every element that is there but does not read as the type
// asked; found values read as the dialect says all the same.
TEST(XmlLoadReport, ValuesThatDoNotReadAreNotedWhereALoadAsks)
{
    struct Case {
        const char *content;
        bool asText; // read into a text, else into a 32-bit integer
        bool noted;
    };
    const Case cases[] = {
        {"str: take.wav", true, false}, {"int: 12", false, false},  {"float: 1.5E+03", false, false}, {"bool: True", false, false},
        {"int: 12abc", false, false},   {"str: 12", false, false},  {"take.wav", true, true},          {"int: 5", true, true},
        {"bool: False", true, true},    {"12", false, true},        {"str: twelve", false, true},      {"int: abc", false, true},
        {"int: 99999999999", false, true}, {"", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.content);
        const QString doc = QStringLiteral("<M><V>%1</V></M>").arg(QLatin1String(c.content));
        ProjectLoadReport report;
        UTIL_XMLRead r;
        r.SetLoadReport(&report);
        r.SetXMLString(doc);
        r.SetHasMasterTag(true);
        QString text;
        int32_t number = 0;
        if (c.asText)
            r.ReadElement(QStringLiteral("V"), text, QString());
        else
            r.ReadElement(QStringLiteral("V"), number, 0);
        r.ReadElement(QStringLiteral("Missing"), number, 0);
        ASSERT_EQ(report.Notes().size(), c.noted ? 1u : 0u);
        if (c.noted) {
            EXPECT_EQ(report.Notes().front().what, QStringLiteral("V"));
            EXPECT_FALSE(report.Whole());
        }
    }
}

// With a load's report, an element whose opening tag carries attributes is read by its name when no
// tag reads exactly like it, and a second document written after the master element is noted; every
// other reader finds elements exactly as written and notes nothing.
TEST(XmlLoadReport, AttributesAndSecondDocumentsInAProjectsDocuments)
{
    using Kind = ProjectLoadReport::Kind;
    struct Case {
        const char *doc;
        const char *name;
        const char *withReport; // the value read, "<default>" when not found
        std::vector<Kind> noted;
        const char *withoutReport;
    };
    const Case cases[] = {
        {"<M><Title x=\"1\">A</Title></M>", "Title", "A", {Kind::ReadByName}, "<default>"},
        {"<M><Title x=\"1\">A</Title><Title>B</Title></M>", "Title", "B", {}, "B"},
        // A list item is looked up by its number, never by its name alone.
        {"<M><V item=\"0\">x</V></M>", "V item=\"1\"", "<default>", {}, "<default>"},
        {"<M><a>1</a></M><M><a>2</a></M>", "a", "1", {Kind::SecondRoot}, "1"},
        {"<M><a>1</a></M>  junk", "a", "1", {}, "1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.doc);
        for (const bool withReport : {true, false}) {
            ProjectLoadReport report;
            UTIL_XMLRead r;
            if (withReport)
                r.SetLoadReport(&report);
            r.SetXMLString(QString::fromUtf8(c.doc));
            r.SetHasMasterTag(true);
            QString value;
            r.ReadElement(QString::fromUtf8(c.name), value, QStringLiteral("<default>"), true);
            EXPECT_EQ(value, QString::fromUtf8(withReport ? c.withReport : c.withoutReport));
            std::vector<Kind> noted;
            for (const ProjectLoadReport::Note &note : report.Notes())
                noted.push_back(note.kind);
            EXPECT_EQ(noted, withReport ? c.noted : std::vector<Kind>{});
        }
    }

    for (const bool withReport : {true, false}) {
        ProjectLoadReport report;
        UTIL_XMLRead r;
        if (withReport)
            r.SetLoadReport(&report);
        r.SetXMLString(QStringLiteral("<Event_Wave_Class x=\"1\"><a>1</a></Event_Wave_Class>"));
        r.SetHasMasterTag(true);
        EXPECT_EQ(r.MasterTagIs(QStringLiteral("event_wave_class")), withReport);
        EXPECT_EQ(report.Whole(), !withReport);
    }
}

// A stray closing tag that may be the real closing of an element an earlier one ended too soon: the
// mend balances, but cannot be sure everything stands where it was written. Of the two closings, the
// earlier one is left out where its element held elements: what stands between then stays inside it,
// where its own reader finds it. A value is never made to hold elements.
TEST(XmlBalance, AMendThatMayHaveMovedElementsKeepsThemInTheElementClosedEarly)
{
    const struct {
        const char *doc;
        bool keepsAll;
        const char *mended;
        int32_t strays = 1;
    } cases[] = {
        {"<A><B><C>1</C></A><D>2</D></B></A>", true, "<A><B><C>1</C><D>2</D></B></A>"}, // closes an outer element
        {"<A><B><C>1</C></C></B></A>", true, "<A><B><C>1</C></B></A>"},                 // closes the element just closed
        {"<A><B><C>1</C></B><D>2</D></B></A>", false, "<A><B><C>1</C><D>2</D></B></A>"}, // B closed early
        {"<A><B><C>1</C></b><D>2</D><E></E></B ></A>", false, "<A><B><C>1</C><D>2</D><E></E></B ></A>"},
        {"<A><B>1</B><C>2</C></B></A>", false, "<A><B>1</B><C>2</C></A>"},               // B is a value
        {"<A><B>1</B><C>2</C></A><D>3</D></A>", false, "<A><B>1</B><C>2</C><D>3</D></A>"}, // the root closed early
        // Y's early closing left out first puts X inside Y; X's can then no longer be moved past Y's end.
        {"<A><Y><e></e></Y><X><e></e></X><K></K></Y><L></L></X></A>", false, "<A><Y><e></e><X><e></e></X><K></K></Y><L></L></A>", 2},
        // Of two earlier B, the last one closed.
        {"<A><B><e/>1</B><B><e></e></B><C></C></B></A>", false, "<A><B><e/>1</B><B><e></e><C></C></B></A>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.doc);
        const UtilXMLBalance b = Util_XMLCheckBalance(QString::fromLatin1(c.doc));
        ASSERT_TRUE(b.mended.has_value());
        EXPECT_EQ(*b.mended, QString::fromLatin1(c.mended));
        EXPECT_EQ(b.mendKeepsAll, c.keepsAll);
        EXPECT_EQ(b.strayClosings, c.strays);
        EXPECT_TRUE(Util_XMLCheckBalance(*b.mended).balanced);
    }
}

// Checked up to the end of its first element, a text is judged by that element alone: whatever follows
// (an editor's end-of-file byte, a second copy cut short) neither unbalances nor mends it.
TEST(XmlBalance, TheFirstElementEndsWhereItsMendClosesIt)
{
    const struct {
        std::string_view doc;
        const char *root; // the text up to rootEnd; null: never closes
        bool balanced;
    } cases[] = {
        {"<?xml?><A><B>1</B></A>\r\n\x1a\0\0"sv, "<?xml?><A><B>1</B></A>", true},
        {"<A><B>1</B></A>tail</A>", "<A><B>1</B></A>", true},
        {"<A><B>1</B></A><A><B>2</B></A>", "<A><B>1</B></A>", true},
        {"<A><B>1</B></A><A><B>cut", "<A><B>1</B></A>", true},
        {"<A><B>1</B></A><C>2</C></A>", "<A><B>1</B></A><C>2</C></A>", false}, // the root closed early: mended
        {"<A><B>1</B>", nullptr, false},
    };
    for (const auto &c : cases) {
        const QString doc = QString::fromLatin1(c.doc.data(), qsizetype(c.doc.size()));
        SCOPED_TRACE(doc.toStdString());
        const UtilXMLBalance b = Util_XMLCheckBalance(doc, UtilXMLBalanceScope::FirstElement);
        EXPECT_EQ(b.balanced, c.balanced);
        if (!c.root) {
            EXPECT_EQ(b.rootEnd, -1);
            continue;
        }
        EXPECT_EQ(doc.left(b.rootEnd), QString::fromLatin1(c.root));
        EXPECT_EQ(b.mended.has_value(), !c.balanced);
    }
}

// Items are listed in document order, balanced by name, numbers given twice included; the ones a
// lookup by number finds are told apart from the rest.
TEST(XmlItems, ListsEveryItemAndWhichTheNumbersFind)
{
    const QString doc = QStringLiteral("<L><I item=\"0\">a</I><I item=\"2\"><I item=\"9\">n</I>b</I><I  item=\"0\">c</I>"
                                       "<I item=\"07\">d</I><I item=\"5\"></I><Ix>e</Ix></L>");
    const std::vector<UtilXMLItem> items = Util_XMLItems(doc, u"i");
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].content, QStringLiteral("a"));
    EXPECT_EQ(items[1].content, QStringLiteral("<I item=\"9\">n</I>b"));
    EXPECT_EQ(items[2].tag, QStringLiteral("i item=\"0\""));
    EXPECT_EQ(items[3].index, 7);
    EXPECT_EQ(items[4].content, QString());
    EXPECT_EQ(Util_XMLItemsFoundByNumber(items, 0, 3), (std::vector<bool>{true, true, false, false, false}));
    EXPECT_EQ(Util_XMLItemsFoundByNumber(items, 1, 8), (std::vector<bool>{false, true, false, false, true}));
}
