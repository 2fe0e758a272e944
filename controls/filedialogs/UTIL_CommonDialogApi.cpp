// Default flags, the call, and the parsing of the chosen names.
#include "filedialogs/UTIL_CommonDialogApi.h"

#include "filedialogs/QtCommonDialogPlatform.h"

#include "vb/Rounding.h"

#include <algorithm>

namespace {

constexpr uint32_t DefaultOpenFlags = OFN::LongNames | OFN::NoDereferenceLinks | OFN::Explorer | OFN::FileMustExist | OFN::HideReadOnly;
constexpr uint32_t DefaultSaveFlags = OFN::LongNames | OFN::Explorer | OFN::HideReadOnly | OFN::OverwritePrompt;
// Differs from DefaultOpenFlags only in lacking FileMustExist, which makes runQtDialog accept a
// name that is not there.
constexpr uint32_t PlivetOpenFlags = OFN::LongNames | OFN::NoDereferenceLinks | OFN::Explorer | OFN::HideReadOnly;
// Names after the 200th are dropped without a message, and FileCount counts only those kept.
constexpr int MaxSelectedNames = 200;

std::shared_ptr<CommonDialogPlatform> &installedPlatform()
{
    static std::shared_ptr<CommonDialogPlatform> platform;
    return platform;
}

// One file: the folder with its closing separator, then the name up to the first NUL. Several files
// (no file title): folder, NUL, each name and a NUL, and a last NUL.
DialogResult parseChosenFiles(const OPENFILENAME_Record &record, bool singleFile)
{
    DialogResult result;
    result.Cancelled = false;
    result.FilterIndex = record.nFilterIndex;
    if (singleFile) {
        // The clamp keeps a bad offset inside the text. With "/home/a/x.wav\0" and offset 8 the
        // folder is "/home/a/" and the name "x.wav".
        const int offset = std::clamp<int>(record.nFileOffset, 0, record.lpstrFile.size());
        result.Folder = record.lpstrFile.left(offset);
        result.FileNames << record.lpstrFile.mid(offset).section(QChar(0), 0, 0);
        result.FileCount = 1;
        return result;
    }
    const QStringList pieces = record.lpstrFile.split(QChar(0));
    result.Folder = pieces.value(0);
    // "/m\0a\0b\0\0" splits into "/m", "a", "b" and two empty pieces; the first empty one ends the
    // list. Folder is "/m" here, without the closing separator it has for a single file.
    for (int i = 1; i < pieces.size() && !pieces[i].isEmpty() && result.FileNames.size() < MaxSelectedNames; ++i)
        result.FileNames << pieces[i];
    result.FileCount = static_cast<int16_t>(result.FileNames.size());
    return result;
}

DialogResult runDialog(OPENFILENAME_Record &record, QWidget *owner, int16_t centring, bool save, DialogCaller caller)
{
    record.hwndOwner = owner;
    // A record used again still holds its last choice; cutting at the first NUL offers that path
    // as the initial name.
    record.lpstrFile = record.lpstrFile.section(QChar(0), 0, 0); // the initial name, usually empty
    record.lpstrFileTitle.clear();
    // Plivet's open overrides whatever flags the caller set. Otherwise defaults apply only to
    // flags of 0, so a caller that sets one flag must set all it needs.
    if (!save && caller == DialogCaller::Plivet)
        record.Flags = PlivetOpenFlags;
    else if (record.Flags == 0)
        record.Flags = save ? DefaultSaveFlags : DefaultOpenFlags;

    CommonDialogPlatform &platform = commonDialogPlatform();
    const bool chosen = save ? platform.getSaveFileName(record, centring) : platform.getOpenFileName(record, centring);

    DialogResult result;
    // A save is parsed as one file whatever the title says; an open is so only when the platform
    // filled in the title. Without a choice the result keeps its initial Cancelled = true.
    if (chosen)
        result = parseChosenFiles(record, save || !record.lpstrFileTitle.trimmed().isEmpty());
    // Cleared even after a cancel, so a Velmaro caller that reuses the record gets the defaults
    // unless it sets its flags again.
    if (caller == DialogCaller::Velmaro)
        record.Flags = 0;
    return result;
}

} // namespace

DialogResult UTIL_CommonDialogApi_ShowOpenFile(OPENFILENAME_Record &record, QWidget *owner, int16_t centring, DialogCaller caller)
{
    return runDialog(record, owner, centring, false, caller);
}

DialogResult UTIL_CommonDialogApi_ShowSaveFile(OPENFILENAME_Record &record, QWidget *owner, int16_t centring, DialogCaller caller)
{
    return runDialog(record, owner, centring, true, caller);
}

QPoint UTIL_CommonDialogApi_CentreOnScreenProc(const QSize &screen, const QSize &dialog)
{
    // Dividing by 2.0 keeps the halves for the rounding: a screen 1025 wide and a dialog 800 wide
    // give 112.5, which becomes 112. A dialog larger than the screen gets a negative position.
    return {static_cast<int>(vb::RoundHalfEven(screen.width() / 2.0 - dialog.width() / 2.0)),
            static_cast<int>(vb::RoundHalfEven(screen.height() / 2.0 - dialog.height() / 2.0))};
}

QPoint UTIL_CommonDialogApi_CentreOnOwnerProc(const QRect &owner, const QSize &dialog)
{
    return {static_cast<int>(vb::RoundHalfEven(owner.left() + owner.width() / 2.0 - dialog.width() / 2.0)),
            static_cast<int>(vb::RoundHalfEven(owner.top() + owner.height() / 2.0 - dialog.height() / 2.0))};
}

CommonDialogPlatform &commonDialogPlatform()
{
    // The reference stays good only while this platform is installed. Installing another during a
    // running dialog could destroy the object runDialog is using.
    if (installedPlatform())
        return *installedPlatform();
    static QtCommonDialogPlatform qtDialogs;
    return qtDialogs;
}

void setCommonDialogPlatform(std::shared_ptr<CommonDialogPlatform> platform)
{
    installedPlatform() = std::move(platform);
}
