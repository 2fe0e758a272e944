// Qt's mouse buttons and modifier keys as the editor's mouse handlers number them: button 1 left,
// 2 right, 4 middle; Shift state bit 1 Shift, bit 2 Ctrl, bit 4 Alt.
#pragma once

#include <Qt>

#include <cstdint>

inline int32_t vbButton(Qt::MouseButton button)
{
    return button == Qt::LeftButton ? 1 : button == Qt::RightButton ? 2 : button == Qt::MiddleButton ? 4 : 0;
}

inline int32_t vbButtons(Qt::MouseButtons buttons)
{
    return ((buttons & Qt::LeftButton) ? 1 : 0) | ((buttons & Qt::RightButton) ? 2 : 0) |
           ((buttons & Qt::MiddleButton) ? 4 : 0);
}

inline int32_t vbShift(Qt::KeyboardModifiers modifiers)
{
    return ((modifiers & Qt::ShiftModifier) ? 1 : 0) | ((modifiers & Qt::ControlModifier) ? 2 : 0) |
           ((modifiers & Qt::AltModifier) ? 4 : 0);
}
