// The mouse for tests: the left button reads as down for a number of polls, then up; the cursor
// stands where the test puts it.
#pragma once

#include "seams/PointerStateSeam.h"

namespace testing_core {

class FakePointerState final : public corvanta::PointerStateSeam {
public:
    bool isLeftButtonDown() override
    {
        ++polls;
        if (downForPolls > 0) {
            --downForPolls;
            return true;
        }
        return heldDown;
    }

    QPoint cursorPos() override { return cursor; }

    int downForPolls = 0;
    bool heldDown = false; // after the counted polls
    int polls = 0;
    QPoint cursor{-10000, -10000}; // far from every window
};

} // namespace testing_core
