// The missing-file dialog for tests: the choices come from a script (Ignore when it runs out).
#pragma once

#include "seams/FileNotFoundSeam.h"

#include <QString>

#include <deque>
#include <vector>

namespace testing_core {

class FakeFileNotFound final : public corvanta::FileNotFoundSeam {
public:
    int32_t ShowDialog(const QString &errFilePath) override
    {
        shownFor.push_back(errFilePath);
        if (choices.empty())
            return Ignore;
        const int32_t choice = choices.front();
        choices.pop_front();
        return choice;
    }
    QString NewFilePath() const override { return newFilePath; }
    void Unload() override { ++unloadCalls; }

    std::deque<int32_t> choices;
    QString newFilePath;
    std::vector<QString> shownFor;
    int unloadCalls = 0;
};

} // namespace testing_core
