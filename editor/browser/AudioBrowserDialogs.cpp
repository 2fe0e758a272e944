/*
 * Wraps an existing dialogs seam so that requests for an audio browser open the window built here,
 * while the other dialog requests pass straight through to the wrapped seam with their callbacks.
 */
#include "browser/AudioBrowserDialogs.h"

#include "browser/frmBrowseAudio.h"

namespace {

class AudioBrowserDialogs final : public corvanta::DialogsSeam {
public:
    explicit AudioBrowserDialogs(corvanta::DialogsSeam &others) : others_(others) {}

    std::shared_ptr<corvanta::AudioBrowserSeam> createAudioBrowser(std::function<void()> closed) override
    {
        // Gives null when no project is open, so callers must check the result. No owner is
        // passed, which leaves the window's owner null.
        return CreateAudioBrowserWindow(std::move(closed));
    }
    std::shared_ptr<corvanta::FxSetupSeam> createFxSetup(std::function<void(double)> unloaded) override
    {
        return others_.createFxSetup(std::move(unloaded));
    }
    std::shared_ptr<corvanta::AddAudioFileSeam> createAddAudioFile(std::function<void(int32_t)> closed) override
    {
        return others_.createAddAudioFile(std::move(closed));
    }
    std::shared_ptr<corvanta::FileNotFoundSeam> createFileNotFound() override { return others_.createFileNotFound(); }

private:
    corvanta::DialogsSeam &others_;
};

} // namespace

std::shared_ptr<corvanta::DialogsSeam> WithAudioBrowser(corvanta::DialogsSeam &others)
{
    return std::make_shared<AudioBrowserDialogs>(others);
}
