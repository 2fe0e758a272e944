// Creation of the dialogs core opens: a fresh window object for each.
#include "QtDialogs.h"

#include "browser/frmBrowseAudio.h"
#include "frmEvEd_AddAudioFile.h"
#include "frmFileNotFound.h"
#include "frmFXSetup.h"

// The owner is held in a QPointer: once that widget is destroyed, windows made here get a null
// owner instead of a dangling pointer.
QtDialogs::QtDialogs(QWidget *owner)
    : owner_(owner)
{
}

std::shared_ptr<corvanta::AudioBrowserSeam> QtDialogs::createAudioBrowser(std::function<void()> closed)
{
    return CreateAudioBrowserWindow(std::move(closed), owner_);
}

std::shared_ptr<corvanta::FxSetupSeam> QtDialogs::createFxSetup(std::function<void(double)> unloaded)
{
    return frmFXSetup::create(std::move(unloaded), owner_);
}

// No copy of the returned pointer is kept here, so the caller must hold it while the dialog is
// needed.
std::shared_ptr<corvanta::AddAudioFileSeam> QtDialogs::createAddAudioFile(std::function<void(int32_t)> closed)
{
    return std::make_shared<QtAddAudioFile>(std::move(closed), owner_);
}

std::shared_ptr<corvanta::FileNotFoundSeam> QtDialogs::createFileNotFound()
{
    return std::make_shared<QtFileNotFound>(owner_);
}
