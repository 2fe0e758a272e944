// The windows core opens, for tests: each creation makes a fake window that records what was done to
// it, and the test plays the user's part (closing the browser, adding or cancelling a file, choosing
// in the missing-file dialog).
#pragma once

#include "FakeAddAudioFile.h"
#include "FakeAudioBrowser.h"
#include "FakeFileNotFound.h"
#include "FakeFxSetup.h"
#include "seams/DialogsSeam.h"

#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace testing_core {

class FakeDialogs final : public corvanta::DialogsSeam {
public:
    std::shared_ptr<corvanta::AudioBrowserSeam> createAudioBrowser(std::function<void()> closed) override;
    std::shared_ptr<corvanta::FxSetupSeam> createFxSetup(std::function<void(double)> unloaded) override;
    std::shared_ptr<corvanta::AddAudioFileSeam> createAddAudioFile(std::function<void(int32_t)> closed) override;
    std::shared_ptr<corvanta::FileNotFoundSeam> createFileNotFound() override;

    // When set, the audio browser is the real window this makes; every other window stays a fake.
    std::function<std::shared_ptr<corvanta::AudioBrowserSeam>(std::function<void()> closed)> realAudioBrowser;

    std::vector<std::shared_ptr<FakeAudioBrowser>> audioBrowsers;
    std::vector<std::shared_ptr<FakeFxSetup>> fxSetups;
    std::vector<std::shared_ptr<FakeAddAudioFile>> addAudioFiles;
    std::vector<std::shared_ptr<FakeFileNotFound>> fileNotFounds;
    // Scripted into the next missing-file dialog created.
    std::deque<int32_t> nextFileNotFoundChoices;
    QString nextFileNotFoundPath;
};

} // namespace testing_core
