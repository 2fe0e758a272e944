// The program's answer to core's dialogs seam for the windows built in this folder (add audio file,
// missing audio file); the audio browser and the effect setup come from the seam given as `others`.
#pragma once

#include "seams/DialogsSeam.h"

#include <QPointer>
#include <QWidget>

class QtDialogs final : public corvanta::DialogsSeam {
public:
    QtDialogs(corvanta::DialogsSeam &others, QWidget *owner);
    std::shared_ptr<corvanta::AudioBrowserSeam> createAudioBrowser(std::function<void()> closed) override;
    std::shared_ptr<corvanta::FxSetupSeam> createFxSetup(std::function<void(double)> unloaded) override;
    std::shared_ptr<corvanta::AddAudioFileSeam> createAddAudioFile(std::function<void(int32_t)> closed) override;
    std::shared_ptr<corvanta::FileNotFoundSeam> createFileNotFound() override;

private:
    corvanta::DialogsSeam &others_;
    QPointer<QWidget> owner_;
};
