// A document's own level apart from what is nested in it. It lives with the reader because a document
// the reader handed out is split through the reader's index rather than walked again.
#pragma once

#include <QHash>
#include <QString>

// A document's own level, apart from what is nested in it: `shallow` is the document with the content
// of every element directly inside its master element emptied where that content holds elements, and
// `nested` holds those contents, raw, by the element's opening tag (lower-cased, blanks collapsed; the
// first of a tag wins). A loader that reads its own elements from `shallow` never takes one from a
// document nested in it. Elements are balanced by count, as written; in a damaged document whose tags
// do not balance, the elements after the fault are not found.
struct UtilXMLLevel {
    QString shallow;
    QHash<QString, QString> nested;
    // Where each of `nested` starts in the document.
    QHash<QString, qsizetype> nestedAt;
};
UtilXMLLevel Util_XMLOwnLevel(const QString &xml);
