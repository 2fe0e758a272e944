// Creates the windows that core opens: the audio browser, a channel's effect setup, the add-audio-file
// dialog and the missing-file dialog. Each creation is a fresh window object, as loading a VB form was.
#pragma once

#include "seams/AddAudioFileSeam.h"
#include "seams/AudioBrowserSeam.h"
#include "seams/FileNotFoundSeam.h"
#include "seams/FxSetupSeam.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace corvanta {

class DialogsSeam {
public:
    virtual ~DialogsSeam() = default;
    virtual std::shared_ptr<AudioBrowserSeam> createAudioBrowser(std::function<void()> closed) = 0;
    virtual std::shared_ptr<FxSetupSeam> createFxSetup(std::function<void(double wChannelClassID)> unloaded) = 0;
    // `closed` receives 1 when the file was added, 0 when cancelled.
    virtual std::shared_ptr<AddAudioFileSeam> createAddAudioFile(std::function<void(int32_t ButtonClicked)> closed) = 0;
    virtual std::shared_ptr<FileNotFoundSeam> createFileNotFound() = 0;
};

} // namespace corvanta
