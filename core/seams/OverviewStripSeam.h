// What core needs of the overview strip: its per-project set-up.
#pragma once

namespace corvanta {

class OverviewStripSeam {
public:
    virtual ~OverviewStripSeam() = default;
    // Takes a new ClassID, registers one subscriber at priority 20 when a project exists, empties its
    // items.
    virtual void Initialize_Class() = 0;
};

} // namespace corvanta
