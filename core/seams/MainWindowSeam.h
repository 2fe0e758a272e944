// What core needs of the main window: its per-project set-up, its enabled state around dialogs and
// the end of a take, the keyboard focus, and the Playback menu's "Jump back to original position"
// toggle that the player bridge reads and the settings store. The window implements it; the headless
// default does nothing.
#pragma once

namespace corvanta {

class MainWindowSeam {
public:
    virtual ~MainWindowSeam() = default;
    // Per project: takes a new ClassID and registers the window's four subscribers at priority 20 on
    // the current project's bus (keyboard lock, marks, master volume, miscellaneous, in that order);
    // reads the project's metronome switch and repeat-last-recording start, so the project sets both
    // before it calls this.
    virtual void Class_Initialize() = 0;
    virtual void SetEnabled(bool enabled) = 0;
    // Gives the window the keyboard focus; callers ignore a failure.
    virtual bool SetFocus() = 0;
    virtual bool JumpBackChecked() const = 0;
    virtual void SetJumpBackChecked(bool checked) = 0;
};

} // namespace corvanta
