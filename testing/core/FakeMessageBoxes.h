// Message boxes for tests: every box is recorded; answers come from a script, else the default button.
#pragma once

#include "seams/MessageBoxSeam.h"

#include <deque>
#include <vector>

namespace testing_core {

class FakeMessageBoxes final : public corvanta::MessageBoxSeam {
public:
    corvanta::MsgAnswer show(const corvanta::MessageBoxRequest &request) override
    {
        shown.push_back(request);
        if (answers.empty())
            return corvanta::defaultAnswer(request);
        const corvanta::MsgAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::vector<corvanta::MessageBoxRequest> shown;
    std::deque<corvanta::MsgAnswer> answers;
};

} // namespace testing_core
