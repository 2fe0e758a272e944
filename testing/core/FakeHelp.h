// The help window for tests: records which page was asked for with which command.
#pragma once

#include "seams/HelpSeam.h"

#include <QString>

#include <utility>
#include <vector>

namespace testing_core {

class FakeHelp final : public corvanta::HelpSeam {
public:
    void showTopic(const QString &pagePath, int32_t command) override { shown.emplace_back(pagePath, command); }

    std::vector<std::pair<QString, int32_t>> shown;
};

} // namespace testing_core
