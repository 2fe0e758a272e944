// Input boxes for tests: prompts, titles and default texts recorded, texts from a script, else Cancel (empty).
#pragma once

#include "seams/InputBoxSeam.h"

#include <QStringList>

#include <deque>

namespace testing_core {

class FakeInputBoxes final : public corvanta::InputBoxSeam {
public:
    QString inputBox(const QString &prompt, const QString &title, const QString &defaultText) override
    {
        prompts << prompt;
        titles << title;
        defaults << defaultText;
        if (answers.empty())
            return {};
        const QString answer = answers.front();
        answers.pop_front();
        return answer;
    }

    QStringList prompts;
    QStringList titles;
    QStringList defaults;
    std::deque<QString> answers;
};

} // namespace testing_core
