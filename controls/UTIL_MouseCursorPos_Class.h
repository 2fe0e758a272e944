// The mouse pointer's position on the screen, in screen pixels (negative left of or above the primary
// screen). Each call reads it anew. One program-wide instance; UI thread.
#pragma once

#include <QPoint>

#include <cstdint>
#include <functional>

class UTIL_MouseCursorPos_Class {
public:
    static UTIL_MouseCursorPos_Class &instance();

    int32_t GetX() const;
    int32_t GetY() const;

    // Tests move a pointer of their own; an empty function goes back to QCursor::pos.
    void setPositionSource(std::function<QPoint()> source);

private:
    UTIL_MouseCursorPos_Class() = default;
    QPoint position() const;

    std::function<QPoint()> source_;
};
