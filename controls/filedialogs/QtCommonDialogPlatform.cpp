// The record mapped onto QFileDialog: filters, first type, title, file mode from the flags, the
// file-OK check before the dialog closes, and the chosen names written back as the platform writes
// them. The dialog starts in the folder the caller names, else in the folder last used by a dialog of
// this run, else in the documents folder, else in the home folder: never in the current folder, which
// the program keeps at its own folder.
#include "filedialogs/QtCommonDialogPlatform.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>

namespace {

// One folder shared by all dialogs of the run. runQtDialog sets it after an accepted choice only,
// so a cancelled dialog leaves it alone; it is empty until the first choice.
QString &lastFolder()
{
    static QString folder;
    return folder;
}

// Adds the file-OK check and the placing to Qt's dialog. It keeps a reference to the caller's
// record, so the record must outlive it; runQtDialog ensures that by holding the dialog as a
// local.
class CheckedFileDialog final : public QFileDialog {
public:
    CheckedFileDialog(OPENFILENAME_Record &record, int16_t centring)
        : QFileDialog(centring == CentreOnOwner ? record.hwndOwner : nullptr), record_(record), centring_(centring)
    {
    }

    // Returning without calling the base class is what keeps the dialog open after a refusal. The
    // check is asked for a single file only; a choice of several goes straight through.
    void accept() override
    {
        const QStringList files = selectedFiles();
        // A folder typed into the name box is opened, not chosen.
        if (record_.fileOkCheck && files.size() == 1 && !QFileInfo(files.first()).isDir()
            && !record_.fileOkCheck(files.first(), filterIndex()))
            return;
        QFileDialog::accept();
    }

    // Turns Qt's filter text back into the 1-based type number. When the text is not in the list
    // indexOf gives -1 and the result is 0, for which WithTypeExtension adds no extension.
    int32_t filterIndex() const { return static_cast<int32_t>(nameFilters().indexOf(selectedNameFilter())) + 1; }

protected:
    void showEvent(QShowEvent *event) override
    {
        QFileDialog::showEvent(event);
        // Placed on the first show only, so a later show event does not pull the dialog back from
        // where the user moved it.
        if (placed_)
            return;
        placed_ = true;
        const QSize size = frameGeometry().size();
        if (centring_ == CentreOnOwner && record_.hwndOwner) {
            move(UTIL_CommonDialogApi_CentreOnOwnerProc(record_.hwndOwner->window()->frameGeometry(), size));
        } else if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            // The procedure knows only the screen's size, so the screen's own corner is added. On
            // a 1920 x 1080 screen starting at (1920, 0), an 800 x 600 dialog gets (560, 240) and
            // is moved to (2480, 240).
            move(screen->geometry().topLeft() + UTIL_CommonDialogApi_CentreOnScreenProc(screen->geometry().size(), size));
        }
    }

private:
    OPENFILENAME_Record &record_;
    int16_t centring_;
    bool placed_ = false;
};

// Shows the dialog modally and writes the choice into the record in the two layouts that
// parseChosenFiles reads. After a cancel it returns false with the record's file, title, offset
// and type as they were.
bool runQtDialog(OPENFILENAME_Record &record, int16_t centring, bool save)
{
    CheckedFileDialog dialog(record, centring);
    // With Qt's own widget, the placing in showEvent acts on the very dialog the user sees.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowTitle(record.lpstrTitle);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (save)
        dialog.setFileMode(QFileDialog::AnyFile);
    else if (record.Flags & OFN::AllowMultiSelect)
        dialog.setFileMode(QFileDialog::ExistingFiles);
    else
        dialog.setFileMode((record.Flags & OFN::FileMustExist) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // Qt asks about replacing unless it is told not to, so the option is the reverse of the flag.
    // SaveFile_Dialog leaves the flag out because its fileOkCheck asks instead.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(record.Flags & OFN::OverwritePrompt));
    dialog.setOption(QFileDialog::DontResolveSymlinks, (record.Flags & OFN::NoDereferenceLinks) != 0);

    const QStringList filters = QtCommonDialogPlatform::nameFiltersOf(record.lpstrFilter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // An index of 0 is raised to 1, so both select the first type. An index past the end, such
        // as 3 with two types, falls back on the first as well.
        dialog.selectNameFilter(filters.value(std::max(record.nFilterIndex, 1) - 1, filters.first()));
    }
    dialog.setDirectory(QtCommonDialogPlatform::startFolder(record.lpstrInitialDir, lastFolder()));
    // Comes after setDirectory so that a name without a folder is offered in the starting folder.
    if (!record.lpstrFile.isEmpty())
        dialog.selectFile(record.lpstrFile);

    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;

    const QStringList files = dialog.selectedFiles();
    record.nFilterIndex = dialog.filterIndex();
    if (files.size() == 1) {
        const QFileInfo chosen(files.first());
        // Only the root folder already ends in "/". For "/home/a/x.wav" the folder becomes
        // "/home/a/", lpstrFile is "/home/a/x.wav" with a NUL, and nFileOffset is 8, the position
        // of the "x".
        QString folder = chosen.absolutePath();
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        record.lpstrFile = folder + chosen.fileName() + QChar(0);
        record.nFileOffset = static_cast<int32_t>(folder.size());
        record.lpstrFileTitle = chosen.fileName();
        lastFolder() = chosen.absolutePath();
    } else {
        // For x.wav and y.wav in "/home/a" the text is "/home/a\0x.wav\0y.wav\0\0" with offset 8.
        // The folder has no closing "/" here, and the first file's folder stands for all of them.
        // The empty title is what tells runDialog to parse several names.
        const QString folder = QFileInfo(files.first()).absolutePath();
        record.lpstrFile = folder;
        for (const QString &file : files)
            record.lpstrFile += QChar(0) + QFileInfo(file).fileName();
        record.lpstrFile += QChar(0) + QString(QChar(0));
        record.nFileOffset = static_cast<int32_t>(folder.size()) + 1;
        record.lpstrFileTitle.clear();
        lastFolder() = folder;
    }
    return true;
}

} // namespace

bool QtCommonDialogPlatform::getOpenFileName(OPENFILENAME_Record &record, int16_t centring)
{
    return runQtDialog(record, centring, false);
}

bool QtCommonDialogPlatform::getSaveFileName(OPENFILENAME_Record &record, int16_t centring)
{
    return runQtDialog(record, centring, true);
}

// A remembered folder that has been removed since is passed over like an empty one. The home
// folder is the last resort and is returned without a test.
QString QtCommonDialogPlatform::startFolder(const QString &initialDir, const QString &lastUsed)
{
    // A folder that does not exist would make Qt's dialog fall back to the current folder.
    for (const QString &folder : {initialDir, lastUsed, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)})
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    return QDir::homePath();
}

QStringList QtCommonDialogPlatform::nameFiltersOf(const QString &filterText)
{
    QStringList filters;
    const QStringList parts = filterText.split(QChar(0));
    // The closing NUL leaves an empty last part: "A\0*.a\0" splits into "A", "*.a" and "". Asking
    // for a complete pair keeps that leftover from becoming a filter.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString &display = parts[i];
        const QString &patterns = parts[i + 1];
        if (display.isEmpty() && patterns.isEmpty())
            break;
        const QString spaced = QString(patterns).replace(QLatin1Char(';'), QLatin1Char(' '));
        const QString shown = QLatin1String(" (") + patterns + QLatin1Char(')');
        // BuildFilter already puts the patterns into the description. "Audio (*.wav;*.mp3)"
        // therefore has its ending swapped and becomes "Audio (*.wav *.mp3)"; appending would list
        // the patterns twice. A plain "Audio" gets the brackets added.
        if (display.endsWith(shown))
            filters << display.left(display.size() - shown.size()) + QLatin1String(" (") + spaced + QLatin1Char(')');
        else
            filters << display + QLatin1String(" (") + spaced + QLatin1Char(')');
    }
    return filters;
}
