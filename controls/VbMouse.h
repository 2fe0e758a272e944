// Mouse arguments of the controls' events as the holders expect them: Button 1 left, 2 right, 4 middle
// (for a move, the buttons held, summed); Shift 1, Ctrl 2, Alt 4; X and Y in pixels of the control.
// Qt's numbers for the buttons are the same; the modifiers are not. UserControl raises the events.
#pragma once

#include <QMouseEvent>

#include <cstdint>

namespace vbmouse {

inline int16_t buttons(Qt::MouseButtons held)
{
    return static_cast<int16_t>(held.toInt() & (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton));
}

inline int16_t shift(Qt::KeyboardModifiers modifiers)
{
    return static_cast<int16_t>(((modifiers & Qt::ShiftModifier) ? 1 : 0) | ((modifiers & Qt::ControlModifier) ? 2 : 0)
                                | ((modifiers & Qt::AltModifier) ? 4 : 0));
}

// The button a press or release is about; for a move, the buttons held.
inline int16_t buttonOf(const QMouseEvent *event)
{
    return event->type() == QEvent::MouseMove ? buttons(event->buttons()) : buttons(event->button());
}

} // namespace vbmouse
