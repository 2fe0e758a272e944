// The program's answer to core's dialogs seam: every window core opens (the audio browser, a channel's
// effect setup, the add-audio-file and the missing-file dialogs) is made here.
#pragma once

#include "seams/DialogsSeam.h"

#include <QPointer>
#include <QWidget>

class QtDialogs final : public corvanta::DialogsSeam {
public:
    explicit QtDialogs(QWidget *owner);
    std::shared_ptr<corvanta::AudioBrowserSeam> createAudioBrowser(std::function<void()> closed) override;
    std::shared_ptr<corvanta::FxSetupSeam> createFxSetup(std::function<void(double)> unloaded) override;
    std::shared_ptr<corvanta::AddAudioFileSeam> createAddAudioFile(std::function<void(int32_t)> closed) override;
    std::shared_ptr<corvanta::FileNotFoundSeam> createFileNotFound() override;

private:
    QPointer<QWidget> owner_;
};
