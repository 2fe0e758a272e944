// One event skin as the start-up loads it. The skin class itself belongs to the events editor, which
// sits above core; core only creates skins through the factory the editor installs (AppSeams), asks
// each to load its file and keeps those that loaded, for the editor to read back.
#pragma once

#include <QString>

namespace corvanta {

class DrawStyleSeam {
public:
    virtual ~DrawStyleSeam() = default;
    // Reads the skin document and its pictures; true when the skin can be used.
    virtual bool LoadStyle(const QString &XMLFile) = 0;
};

} // namespace corvanta
