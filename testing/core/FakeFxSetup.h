// A channel's effect setup window for tests: keeps what it was given and reports its channel when
// it unloads, as the real window tells the project.
#pragma once

#include "seams/FxSetupSeam.h"

#include <QString>

#include <functional>
#include <vector>

namespace testing_core {

class FakeFxSetup final : public corvanta::FxSetupSeam {
public:
    double wChannelClassID() const override { return channel; }
    void SetwChannelClassID(double channelClassID) override { channel = channelClassID; }
    void SetCaption(const QString &text) override { caption = text; }
    void InitData(int32_t channelClassID) override { initDataChannels.push_back(channelClassID); }
    void Show() override { ++showCalls; }
    void SetFocus() override { ++focusCalls; }
    void SetEnabled(bool enabledNow) override { enabled = enabledNow; }
    void Unload() override;

    std::function<void(double)> unloaded;
    double channel = 0;
    QString caption;
    std::vector<int32_t> initDataChannels;
    bool enabled = true;
    int showCalls = 0, focusCalls = 0, unloadCalls = 0;
};

} // namespace testing_core
