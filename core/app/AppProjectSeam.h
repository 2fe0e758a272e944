// What the program's start and end need of the open project: at the end it is released, which closes
// its lock file, its setup windows and, channel by channel, its mixers and callbacks. The project object
// installs itself here once it exists; until then, and in tests, something else stands in.
#pragma once

namespace corvanta {

class AppProjectSeam {
public:
    virtual ~AppProjectSeam() = default;
    // Drops the program-wide reference to the current project; nothing when there is none.
    virtual void releaseProject() = 0;
};

} // namespace corvanta
