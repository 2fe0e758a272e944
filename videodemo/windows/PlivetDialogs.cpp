/*
 * Shows the open and save dialogs for the editor's files and turns their result into one full
 * path. An empty string means that there is nothing to open or save, so callers need no separate
 * cancel flag. Both functions complete a name typed without its extension, and report or ask
 * through the prompts object.
 */
#include "windows/PlivetDialogs.h"

#include "filedialogs/UTIL_CommonDialogApi.h"
#include "windows/PlivetPrompts.h"

#include <QFileInfo>

namespace plivet {

namespace {

QString chosenPath(const DialogResult &result)
{
    if (result.Cancelled || result.FileNames.isEmpty())
        return {};
    return result.Folder + result.FileNames.first();
}

QString withScriptExtension(const QString &path)
{
    return path.toLower().contains("." + ScriptExtension) ? path : path + "." + ScriptExtension;
}

} // namespace

QString showOpenDialog(QWidget *owner, PlivetPrompts &prompts, const QString &description, const QString &extension)
{
    const QChar nul(0);
    OPENFILENAME_Record record;
    // Pairs of label and pattern, each part ended by a NUL character; the order sets the filter
    // index tested below.
    record.lpstrFilter = description + " (*." + extension + ")" + nul + "*." + extension + nul + "All Files (*.*)" + nul
                         + "*.*" + nul;
    record.lpstrTitle = QStringLiteral("Open File");
    record.Flags = 0x20100C;
    const DialogResult result = UTIL_CommonDialogApi_ShowOpenFile(record, owner, CentreOnOwner, DialogCaller::Plivet);
    QString path = chosenPath(result);
    if (path.isEmpty())
        return {};
    // The extension is added only under the first filter and only when the typed name does not
    // exist: "demo" becomes "demo." plus the extension, while an existing file without one opens
    // as it is.
    if (result.FilterIndex == 1 && !QFileInfo::exists(path))
        path += "." + extension;
    // A folder also exists but is not a file, so it ends in the message below.
    if (QFileInfo(path).isFile())
        return path;
    prompts.message(owner, "Can't open file: " + path, PlivetPrompts::Icon::Critical);
    return {};
}

QString showSaveScriptDialog(QWidget *owner, PlivetPrompts &prompts)
{
    const QChar nul(0);
    OPENFILENAME_Record record;
    record.lpstrFilter = "Video Demonstration File (*." + ScriptExtension + ")" + nul + "*." + ScriptExtension + nul;
    record.lpstrTitle = QStringLiteral("Save File");
    record.Flags = OFN::OverwritePrompt | OFN::HideReadOnly | OFN::NoChangeDir;
    // The dialog asks about the name as typed; the extension comes after it, so the final name is
    // asked about here, before the dialog closes.
    record.fileOkCheck = [owner, &prompts](const QString &path, int32_t) {
        const QString target = withScriptExtension(path);
        // An unchanged name was already covered by the dialog's own overwrite prompt; asking again
        // would show the question twice.
        if (target == path || !QFileInfo::exists(target))
            return true;
        return prompts.askYesNo(owner, target + " already exists.\nDo you want to replace it?");
    };
    const DialogResult result = UTIL_CommonDialogApi_ShowSaveFile(record, owner, CentreOnOwner, DialogCaller::Plivet);
    const QString path = chosenPath(result);
    // This must be the same rule as in the callback, or the file written would not be the one the
    // user agreed to replace.
    return path.isEmpty() ? QString() : withScriptExtension(path);
}

} // namespace plivet
