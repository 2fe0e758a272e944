// Help topics: the help is a folder of HTML pages (help/ in the program folder), not a compiled help
// file; a topic names a page inside it, with "\" or "/" and in any letter case.
#pragma once

#include <QString>

#include <cstdint>

// The page file of a topic ("html\quick guide.html"), found ignoring letter case.
QString Util_HelpPagePath(const QString &topic);

// Shows the topic (command 0 the page, 1 the page with the contents) in the help window owned by the
// main window.
void Util_ShowHelp(const QString &topic, int32_t command);
