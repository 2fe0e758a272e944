// The reader of the program's XML dialect. It answers lookups of single elements by the text of their
// opening tag: the first element in document order whose opening tag reads exactly like the name
// (ignoring case and runs of blanks), at any depth, balanced against nested elements of the same name;
// a self-closing tag ends every search before it. Typed values are converted by their prefix.
//
// The document is tokenised once, and each lookup goes through an index of the openings of one text and
// of the tags of one name, so reading a document of n elements costs about n rather than n^2 character
// scans; results are exactly those of scanning the document from its start for every lookup.
// Documents nest (a channel inside the project, its events inside the channel): a reader given the very
// text another reader just handed out as a nested document reads it through that reader's index, since
// its tags are a stretch of the same tags, instead of tokenising and indexing it again. Stripping the
// master tag narrows the stretch the same way.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class ProjectLoadReport;

class UTIL_XMLRead {
public:
    // Convert typed values by their prefix; false hands every content over raw.
    bool ReadElementType = true;

    // Looks the element up and stores its value in `Value`; true when the element was found. Missing:
    // `Value` receives `DefaultValue` and the result is false. With IsXMLString (or ReadElementType
    // false) `Value` receives the raw content (a nested document, entities untouched). A typed content
    // whose prefix is unknown, or an untyped one read typed, leaves `Value` unchanged (result true).
    // A value that cannot become the variable's type (text in a number, a number beyond its range) is
    // treated as missing: `Value` receives the default and the result is false.
    bool ReadElement(const QString &ElementName, QString &Value, const QString &DefaultValue, bool IsXMLString = false);
    bool ReadElement(const QString &ElementName, double &Value, double DefaultValue, bool IsXMLString = false);
    bool ReadElement(const QString &ElementName, float &Value, float DefaultValue, bool IsXMLString = false);
    bool ReadElement(const QString &ElementName, int32_t &Value, int32_t DefaultValue, bool IsXMLString = false);
    bool ReadElement(const QString &ElementName, int16_t &Value, int16_t DefaultValue, bool IsXMLString = false);
    bool ReadElement(const QString &ElementName, uint8_t &Value, uint8_t DefaultValue, bool IsXMLString = false);
    bool ReadElement(const QString &ElementName, bool &Value, bool DefaultValue, bool IsXMLString = false);

    // ReadElement of a nested document (IsXMLString); nothing when the element is missing or, with
    // `blankIsMissing`, holds nothing but blanks. What list loaders look their items up with.
    std::optional<QString> ReadNested(const QString &ElementName, bool blankIsMissing);

    // ReadElement of a nested document (IsXMLString), for a document read for one big element: the
    // content is cut out of the reader's own document where it stands instead of being copied, and the
    // reader is left without a document (later lookups find nothing).
    bool TakeElement(const QString &ElementName, QString &Value, const QString &DefaultValue);

    // Where a nested document that a reader handed out stands in the document that reader indexed.
    // A caller that cuts a stretch out of such a document, starting just after a tag's ">", hands the
    // stretch on with HandOutPart: the stretch's own reader then reads through the index already
    // built instead of tokenising it again. Empty for any other text.
    struct Origin {
        std::shared_ptr<const void> index;
        qsizetype base = 0;
        // The text is the content of an element of a document whose tags all pair up (as
        // Util_XMLCheckBalance pairs them), so it balances as well.
        bool balancedElement = false;
    };
    static std::optional<Origin> OriginOf(const QString &nested);
    // `part` is the text of the nested document `origin` describes from `offset` on.
    static void HandOutPart(const QString &part, const Origin &origin, qsizetype offset);

    // A reader of a project's document being loaded notes into the load's report: every element that is
    // there but whose value cannot become the type asked for, and a document that holds more after its
    // master element. It also reads an element whose opening tag carries attributes no reader asks for
    // (`<Title x="1">` for `Title`) when no tag reads exactly like the name, and notes that it did. Other
    // readers (settings, presets, the clipboard) note nothing and find elements exactly as written.
    void SetLoadReport(ProjectLoadReport *report) { report_ = report; }

    // For Util_XMLOwnLevel: the elements directly inside the first element of a nested document that a
    // reader handed out, found through the index instead of by walking the text: each one's opening tag
    // (lower-cased, blanks collapsed) and where its content starts and ends. Nothing unless the
    // document it came from balances, when both ways give the same.
    struct LevelChild {
        QString key;
        qsizetype from = 0;
        qsizetype to = 0;
    };
    static std::optional<std::vector<LevelChild>> ChildrenOfHandedOut(const QString &nested);

    // The names (first word of the opening tag, as written) of the elements directly inside the
    // document, or inside its master element when it has one, in document order, up to the master's
    // closing tag: found through the index, jumping over each element's content. The views are into
    // the reader's document and last as long as it does. Nothing when the index cannot tell for sure
    // (tags that do not pair up), for the caller to walk the text instead.
    std::optional<std::vector<QStringView>> OwnLevelNames();

    bool HasMasterTag() const { return hasMasterTag_; }
    // Refused (with a message) once the master tag was stripped.
    void SetHasMasterTag(bool hasMasterTag);

    // Takes the document: every CR and LF removed, the XML declaration taken out. A second call is
    // refused with a message and the document stays as it was. A string handed over with std::move
    // is cleaned in place rather than copied (a project file's document is megabytes).
    void SetXMLString(QString wString);

    // The master tag's text with its attributes; reading it strips the master tag. Before
    // SetXMLString it shows a message and gives an empty text.
    QString MasterTag();
    // Whether the master tag is `name` (ignoring case); with a load report, also when attributes follow
    // the name, which is noted there.
    bool MasterTagIs(const QString &name);

private:
    // What a found element holds, before conversion to the caller's type.
    struct Content {
        enum class Kind { Raw, Text, Number, Boolean } kind = Kind::Raw;
        QString text;
        double number = 0;
        bool boolean = false;
    };

    struct Index;

    template <class T>
    bool readAs(const QString &ElementName, T &Value, const T &DefaultValue, bool IsXMLString);

    // The found element's content as (start, length) in doc_.
    std::optional<std::pair<qsizetype, qsizetype>> locateElement(const QString &ElementName);
    void stripMasterTag();
    // With a report: notes a second document of the master element's name written after the first.
    void noteSecondDocument();
    // Builds the index of doc_ when this reader has none, and finds the stretch of tags of the document.
    void prepareIndex();
    // Reads a nested document handed out by another reader through that reader's index; false when
    // wString is not such a document.
    bool adoptNested(const QString &wString);
    // Notes a nested document handed out, found at `at` in the index's positions.
    void handOut(const QString &nested, qsizetype at);
    // The document's clean-up: line breaks dropped, the declaration taken out.
    void takeDocument(QString wString);

    // The document is doc_[begin_, end_): the master tag stripping narrows it.
    QString doc_;
    qsizetype begin_ = 0;
    qsizetype end_ = 0;
    QString masterTag_;
    bool hasMasterTag_ = false;
    bool documentSet_ = false;
    bool masterStripped_ = false;
    // A "<?" is left in doc_ after the declaration was taken out: nested documents read from this one
    // must then look for their own declaration, and so are indexed on their own.
    bool declarationStartLeft_ = false;

    // The index, maybe shared with the reader this document came from; doc_[0] is at base_ in it.
    std::shared_ptr<const Index> index_;
    qsizetype base_ = 0;
    // The stretch of the index's tags that this document's scan sees, once prepared.
    bool rangeKnown_ = false;
    int32_t firstTag_ = 0;
    int32_t endTag_ = 0;
    // Where the content of the element found last starts, in the index's positions.
    qsizetype foundAt_ = 0;
    ProjectLoadReport *report_ = nullptr;
};
