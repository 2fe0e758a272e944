// The mouse for tests: the left button reads as down for a number of polls, then up.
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

    int downForPolls = 0;
    bool heldDown = false; // after the counted polls
    int polls = 0;
};

} // namespace testing_core
