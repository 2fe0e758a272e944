// What a document's own level holds against what its loader reads there. The loaders look their
// elements up by name and take the first one found, so an element no loader knows, or a second one of
// a name read once (a hand edit pasting a second `<FilePath>` into an event), would vanish from the
// next save without a word. The check walks the tags once, as the reader sees them (line breaks
// dropped, names compared ignoring case, "<?" and "<!" opening nothing), and notes such elements in
// the load's report; it also tells which parts of a document hold tags that fall out of step.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <initializer_list>

class ProjectLoadReport;
class UTIL_XMLRead;

class OwnLevelCheck {
public:
    // The elements directly inside the master element (with `hasMasterTag`; otherwise those of the
    // text's top level) that are not among `once` and `items`, and a second one of a name in `once`,
    // are noted as not read, with `where` (the master's or the item's name) saying where they stand.
    // `items` are the list items, which may stand any number of times. The level is found through
    // `reader`, the loader's reader of `document` (its master tag checked); where its index cannot
    // tell, by walking `document`, when given. Nothing without a report. Text after the master element
    // is a second document, which the reader notes itself.
    static void NoteElementsNotRead(ProjectLoadReport *report, UTIL_XMLRead &reader, QStringView document, bool hasMasterTag, QStringView where,
                                    std::initializer_list<QStringView> once, std::initializer_list<QStringView> items = {});

    // The elements directly inside the master element in which the tags fall out of step (a closing
    // tag that closes nothing open, an element that never closes), by name as written, in document
    // order, each once; an empty name where the fault lies at the master's own level (between its
    // parts, or the master never closes).
    static QStringList PartsOutOfStep(QStringView document);
};
