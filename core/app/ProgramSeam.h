// The two things the start-up module does to the program as a whole: show the main window, and end
// the program at once after a failed start (no shut-down sequence, settings not written). The real
// program ends the process; tests record the end and let the start-up return instead.
#pragma once

namespace corvanta {

class ProgramSeam {
public:
    virtual ~ProgramSeam() = default;
    virtual void showMainWindow() = 0;
    // Does not return in the real program.
    virtual void endProgram(int exitCode) = 0;
};

} // namespace corvanta
