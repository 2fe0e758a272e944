// The order of the channel submenus of the main menu: the selected music channel and the selected voice
// channel first (marked " (selected)"), a separator "-" when there was one, then every other channel
// in the project's order (music first). Made from the open project at creation; read once, in order.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

class ProjectFile_Class;

class UTIL_GenChannelsSubMenu {
public:
    explicit UTIL_GenChannelsSubMenu(const ProjectFile_Class *project);

    // The entry at the read position and true, moving on; false after the last (outputs unchanged).
    bool GetNextItem(QString &Caption, double &Channel);

private:
    struct Entry {
        QString caption;
        double channel = 0;
    };
    std::vector<Entry> entries_;
    size_t readPos_ = 0;
};
