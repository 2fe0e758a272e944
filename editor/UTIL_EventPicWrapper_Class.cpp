// Placing a pool picture from an event's logical left and width.
#include "UTIL_EventPicWrapper_Class.h"

#include "vb/Rounding.h"

#include <cmath>

void UTIL_EventPicWrapper_Class::setLeft(double value)
{
    left_ = value;
    if (wPic)
        wPic->box.moveLeft(static_cast<int>(vb::RoundHalfEven(value >= MostLeft ? value : MostLeft)));
    // How much is cut off on the left depends on left_, so the box's width is worked out again
    // after each move.
    setWidth(width_);
}

void UTIL_EventPicWrapper_Class::setWidth(double value)
{
    width_ = value;
    if (!wPic)
        return;
    double shown = value;
    if (left_ < MostLeft) {
        // Left -250 and width 400 give 250: the box runs from -100 to 150, where the logical
        // picture ends.
        shown = vb::RoundHalfEven(value + left_ - MostLeft);
        if (shown < 0)
            shown = 0;
    }
    wPic->box.setWidth(static_cast<int>(vb::RoundHalfEven(shown)));
}
