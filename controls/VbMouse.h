// Mouse arguments of the controls' events as the holders expect them: Button 1 left, 2 right, 4 middle
// (for a move, the buttons held, summed); Shift 1, Ctrl 2, Alt 4; X and Y in pixels of the control.
// Qt's numbers for the buttons are the same; the modifiers are not. Plus the two pieces every control
// repeats: raising MouseDown, MouseMove or MouseUp for a Qt event, and VB's Click, which follows a
// release over the control when the press started a click.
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

// Raises the control's MouseDown (a press, also the second one of a double click), MouseMove or
// MouseUp signal with the event's arguments.
template <class Control>
void raise(Control *control, const QMouseEvent *event)
{
    const int16_t button = buttonOf(event);
    const int16_t mask = shift(event->modifiers());
    const float x = static_cast<float>(event->position().x());
    const float y = static_cast<float>(event->position().y());
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: emit control->MouseDown(button, mask, x, y); break;
    case QEvent::MouseMove: emit control->MouseMove(button, mask, x, y); break;
    default: emit control->MouseUp(button, mask, x, y); break;
    }
}

// VB's Click: armed by a press that starts one, fired by the release that follows over the control.
class ClickTracker {
public:
    void press(bool startsClick) { armed_ = startsClick; }
    // True when this release completes a click.
    bool release(const QMouseEvent *event, const QRect &control)
    {
        const bool click = armed_ && control.contains(event->position().toPoint());
        armed_ = false;
        return click;
    }

private:
    bool armed_ = false;
};

} // namespace vbmouse
