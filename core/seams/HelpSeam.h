// Showing one help topic. The help is a set of HTML pages in the program folder's help/ folder, not a
// compiled help file; Util_ShowHelp resolves the topic and the window shows the page,
// owned by the main window.
#pragma once

#include <QString>

#include <cstdint>

namespace corvanta {

// The two commands the callers pass.
inline constexpr int32_t HelpDisplayTopic = 0; // HH_DISPLAY_TOPIC
inline constexpr int32_t HelpDisplayToc = 1;   // HH_DISPLAY_TOC: the page with the contents beside it

class HelpSeam {
public:
    virtual ~HelpSeam() = default;
    // `pagePath` is the resolved file of the topic (it may not exist when the help folder is missing).
    virtual void showTopic(const QString &pagePath, int32_t command) = 0;
};

} // namespace corvanta
