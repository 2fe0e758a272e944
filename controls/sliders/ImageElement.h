// A windowless picture element of a control: a rectangle, a visibility and a picture drawn at its own
// size from the rectangle's top-left corner, cut off at the rectangle. Assigning a picture sizes the
// element to it; a width or height set afterwards cuts the picture off or leaves the rest empty.
#pragma once

#include <QImage>
#include <QPainter>

struct ImageElement {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool visible = true;
    QImage picture;

    // "No picture" leaves the element's size as it was.
    void setPicture(const QImage &image)
    {
        picture = image;
        if (image.isNull())
            return;
        width = image.width();
        height = image.height();
    }
    QRect rect() const { return {left, top, width, height}; }

    void draw(QPainter &painter) const
    {
        if (!visible || picture.isNull() || width <= 0 || height <= 0)
            return;
        painter.save();
        painter.setClipRect(rect());
        painter.drawImage(left, top, picture);
        painter.restore();
    }
};
