// Creation of the dialogs core opens: a fresh window object for each.
#include "QtDialogs.h"

#include "frmAddAudioFile.h"
#include "frmFileNotFound.h"

QtDialogs::QtDialogs(corvanta::DialogsSeam &others, QWidget *owner)
    : others_(others)
    , owner_(owner)
{
}

std::shared_ptr<corvanta::AudioBrowserSeam> QtDialogs::createAudioBrowser(std::function<void()> closed)
{
    return others_.createAudioBrowser(std::move(closed));
}

std::shared_ptr<corvanta::FxSetupSeam> QtDialogs::createFxSetup(std::function<void(double)> unloaded)
{
    return others_.createFxSetup(std::move(unloaded));
}

std::shared_ptr<corvanta::AddAudioFileSeam> QtDialogs::createAddAudioFile(std::function<void(int32_t)> closed)
{
    return std::make_shared<QtAddAudioFile>(std::move(closed), owner_);
}

std::shared_ptr<corvanta::FileNotFoundSeam> QtDialogs::createFileNotFound()
{
    return std::make_shared<QtFileNotFound>(owner_);
}
