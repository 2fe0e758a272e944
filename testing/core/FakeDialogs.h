// The windows core opens, for tests: each fake records what was done to it, and the test plays the
// user's part (closing the browser, adding or cancelling a file, choosing in the missing-file dialog).
#pragma once

#include "seams/DialogsSeam.h"

#include <QString>

#include <deque>
#include <memory>
#include <vector>

namespace testing_core {

class FakeAudioBrowser final : public corvanta::AudioBrowserSeam {
public:
    void Show() override { ++showCalls; }
    void SetFocus() override { ++focusCalls; }
    void Unload() override;
    // The user closes the window.
    void userCloses() { Unload(); }

    std::function<void()> closed;
    int showCalls = 0, focusCalls = 0, unloadCalls = 0;
};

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

class FakeAddAudioFile final : public corvanta::AddAudioFileSeam {
public:
    void SetFilePath(const QString &path) override { filePath = path; }
    void Show() override { ++showCalls; }
    void Unload() override { finish(0); }
    // The user adds (1) or cancels (0); the window closes.
    void finish(int32_t buttonClicked);

    std::function<void(int32_t)> closed;
    QString filePath;
    int showCalls = 0;
    bool isClosed = false;
};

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

class FakeDialogs final : public corvanta::DialogsSeam {
public:
    std::shared_ptr<corvanta::AudioBrowserSeam> createAudioBrowser(std::function<void()> closed) override;
    std::shared_ptr<corvanta::FxSetupSeam> createFxSetup(std::function<void(double)> unloaded) override;
    std::shared_ptr<corvanta::AddAudioFileSeam> createAddAudioFile(std::function<void(int32_t)> closed) override;
    std::shared_ptr<corvanta::FileNotFoundSeam> createFileNotFound() override;

    std::vector<std::shared_ptr<FakeAudioBrowser>> audioBrowsers;
    std::vector<std::shared_ptr<FakeFxSetup>> fxSetups;
    std::vector<std::shared_ptr<FakeAddAudioFile>> addAudioFiles;
    std::vector<std::shared_ptr<FakeFileNotFound>> fileNotFounds;
    // Scripted into the next missing-file dialog created.
    std::deque<int32_t> nextFileNotFoundChoices;
    QString nextFileNotFoundPath;
};

} // namespace testing_core
