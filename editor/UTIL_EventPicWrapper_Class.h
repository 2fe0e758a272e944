// One picture of the editor's event-picture pool, and its wrapper. The pool's pictures are not
// widgets: they are rectangles of the one events area that paints them, with the shown state and the
// slot they show. The wrapper keeps an event picture's logical left and width and places the real
// picture no further left than 100 pixels outside the area, with its right edge where the logical
// picture ends, so a long event that starts far left costs only a little more than its visible part.
#pragma once

#include <QRect>

#include <cstdint>

struct EventPicture {
    QRect box;         // in events-area coordinates
    bool visible = false;
    int32_t tag = -1;  // the slot shown, -1 once hidden because its event is out of view
    uint64_t zOrder = 0; // larger is in front
};

class UTIL_EventPicWrapper_Class {
public:
    static constexpr double MostLeft = -100;

    EventPicture *wPic = nullptr;

    double left() const { return left_; }
    void setLeft(double value);
    double Width() const { return width_; }
    void setWidth(double value);
    double realLeft() const { return wPic ? wPic->box.left() : 0; }
    double realWidth() const { return wPic ? wPic->box.width() : 0; }

private:
    double left_ = 0;
    double width_ = 0;
};
