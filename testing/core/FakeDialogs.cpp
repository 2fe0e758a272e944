// Creation of the fake windows and the user's part in closing them.
#include "FakeDialogs.h"

namespace testing_core {

void FakeAudioBrowser::Unload()
{
    ++unloadCalls;
    if (closed)
        closed();
}

void FakeFxSetup::Unload()
{
    ++unloadCalls;
    if (unloaded)
        unloaded(channel);
}

void FakeAddAudioFile::finish(int32_t buttonClicked)
{
    if (isClosed)
        return;
    isClosed = true;
    if (closed)
        closed(buttonClicked);
}

std::shared_ptr<corvanta::AudioBrowserSeam> FakeDialogs::createAudioBrowser(std::function<void()> closed)
{
    auto window = std::make_shared<FakeAudioBrowser>();
    window->closed = std::move(closed);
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
    nextFileNotFoundChoices.clear();
    window->newFilePath = nextFileNotFoundPath;
    fileNotFounds.push_back(window);
    return window;
}

} // namespace testing_core
