// The mouse button state as of the last processed input event (GetKeyState's meaning, not the
// asynchronous one). Core is QtCore only, so the windows layer answers it.
#pragma once

namespace corvanta {

class PointerStateSeam {
public:
    virtual ~PointerStateSeam() = default;
    virtual bool isLeftButtonDown() = 0;
};

} // namespace corvanta
