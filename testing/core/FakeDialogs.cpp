// Creation of the fake windows, each kept so the test can look at it and play the user.
#include "FakeDialogs.h"

namespace testing_core {

std::shared_ptr<corvanta::AudioBrowserSeam> FakeDialogs::createAudioBrowser(std::function<void()> closed)
{
    // With the hook set, the callback goes to the real window and audioBrowsers gains no entry, so
    // a test cannot find that window in the list.
    if (realAudioBrowser)
        return realAudioBrowser(std::move(closed));
    auto window = std::make_shared<FakeAudioBrowser>();
    window->closed = std::move(closed);
    // The list shares ownership, so the counters stay readable after core has let go of the
    // window.
    audioBrowsers.push_back(window);
    return window;
}

std::shared_ptr<corvanta::FxSetupSeam> FakeDialogs::createFxSetup(std::function<void(double)> unloaded)
{
    auto window = std::make_shared<FakeFxSetup>();
    window->unloaded = std::move(unloaded);
    fxSetups.push_back(window);
    return window;
}

std::shared_ptr<corvanta::AddAudioFileSeam> FakeDialogs::createAddAudioFile(std::function<void(int32_t)> closed)
{
    auto window = std::make_shared<FakeAddAudioFile>();
    window->closed = std::move(closed);
    addAudioFiles.push_back(window);
    return window;
}

std::shared_ptr<corvanta::FileNotFoundSeam> FakeDialogs::createFileNotFound()
{
    auto window = std::make_shared<FakeFileNotFound>();
    window->choices = std::move(nextFileNotFoundChoices);
    // A moved-from deque has unspecified contents; clearing it makes the next dialog start without
    // choices and answer Ignore. The path is copied instead, so later dialogs get it too.
    nextFileNotFoundChoices.clear();
    window->newFilePath = nextFileNotFoundPath;
    fileNotFounds.push_back(window);
    return window;
}

} // namespace testing_core
