// The mouse button state as of the last processed input event (GetKeyState's meaning, not the
// asynchronous one). Core is QtCore only, so the windows layer answers it.
#pragma once

#include <QPoint>

namespace corvanta {

class PointerStateSeam {
public:
    virtual ~PointerStateSeam() = default;
    virtual bool isLeftButtonDown() = 0;
    // The cursor's position on the screen, in pixels.
    virtual QPoint cursorPos() = 0;
};

} // namespace corvanta
