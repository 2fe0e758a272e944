// The pointer state as Qt knows it: the buttons as of the last processed input event and the cursor's
// screen position. The program installs it as the pointer-state seam at start-up.
#pragma once

#include "seams/PointerStateSeam.h"

#include <QCursor>
#include <QGuiApplication>

class QtPointerState final : public corvanta::PointerStateSeam {
public:
    bool isLeftButtonDown() override { return (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0; }
    QPoint cursorPos() override { return QCursor::pos(); }
};
