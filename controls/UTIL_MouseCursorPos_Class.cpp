/*
 * Reads the pointer through an installed source function or else QCursor; GetX and GetY each take
 * their own reading, so a moving pointer can give unmatched coordinates.
 */
#include "UTIL_MouseCursorPos_Class.h"

#include <QCursor>

UTIL_MouseCursorPos_Class &UTIL_MouseCursorPos_Class::instance()
{
    static UTIL_MouseCursorPos_Class cursor;
    return cursor;
}

QPoint UTIL_MouseCursorPos_Class::position() const { return source_ ? source_() : QCursor::pos(); }

int32_t UTIL_MouseCursorPos_Class::GetX() const { return position().x(); }
int32_t UTIL_MouseCursorPos_Class::GetY() const { return position().y(); }

void UTIL_MouseCursorPos_Class::setPositionSource(std::function<QPoint()> source) { source_ = std::move(source); }
