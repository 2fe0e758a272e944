// Element paths of a document, read tag by tag: the dialect escapes "<" in values, so every "<" in
// the text opens a tag.
#include "DocumentPaths.h"

#include <QStringList>

namespace testing_core {

std::set<std::string> elementPaths(const QString &document, const std::set<std::string> &opaque)
{
    std::set<std::string> paths;
    QStringList open; // the master tag first, then the elements entered
    qsizetype at = 0;
    int skipDepth = 0; // inside an opaque element: how many of its own name are open
    QString skipName;
    while ((at = document.indexOf(QLatin1Char('<'), at)) >= 0) {
        const qsizetype end = document.indexOf(QLatin1Char('>'), at);
        if (end < 0)
            break;
        QString tag = document.mid(at + 1, end - at - 1).trimmed();
        at = end + 1;
        if (tag.startsWith(QLatin1Char('?')) || tag.startsWith(QLatin1Char('!')))
            continue;
        const bool closing = tag.startsWith(QLatin1Char('/'));
        const bool selfClosing = tag.endsWith(QLatin1Char('/'));
        if (closing)
            tag.remove(0, 1);
        if (selfClosing)
            tag.chop(1);
        const QString name = tag.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
        if (skipDepth > 0) {
            if (name == skipName && !selfClosing)
                skipDepth += closing ? -1 : 1;
            continue;
        }
        if (closing) {
            if (!open.isEmpty())
                open.removeLast();
            continue;
        }
        if (open.isEmpty()) { // the master tag
            if (!selfClosing)
                open << name;
            continue;
        }
        const QString path = (open.mid(1) << name).join(QLatin1Char('/'));
        paths.insert(path.toStdString());
        if (selfClosing)
            continue;
        if (opaque.count(path.toStdString())) {
            skipName = name;
            skipDepth = 1;
            continue;
        }
        open << name;
    }
    return paths;
}

} // namespace testing_core
