// The program's hidden container: what the windows share but no window shows. It is no window here,
// only where its parts are found:
// - the position timer (playerUpdateCursor_Timer) and its stop-on-end switch (player_Timer_StopOnEnd,
//   which the export clears while it renders) run below the windows, in core's PositionTimer, because
//   the player bridge starts and stops them;
// - Image1 and Image2, the two pictures of the main window's "Repeat last recording" button.
// UI thread only.
#pragma once

#include "project/PositionTimer.h"

#include <QImage>

class frmContainer final {
public:
    frmContainer() = delete;

    static PositionTimer &playerUpdateCursor_Timer() { return PositionTimer::instance(); }
    static bool &player_Timer_StopOnEnd() { return PositionTimer::instance().player_Timer_StopOnEnd; }

    // The repeat button while a take can be repeated: the picture in colour.
    static QImage Image1();
    // The repeat button while there is nothing to repeat: the same picture greyed.
    static QImage Image2();
};
