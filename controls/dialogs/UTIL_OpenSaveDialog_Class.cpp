// Filter text, the two dialogs and the checks on their results.
#include "dialogs/UTIL_OpenSaveDialog_Class.h"

#include "filedialogs/UTIL_CommonDialogApi.h"

#include "seams/UiSeams.h"
#include "util/DoEvents.h"
#include "util/PortPaths.h"
#include "util/UtilNumbers.h"
#include "util/UtilPaths.h"

#include <QFileInfo>

namespace {

// The limit is in bytes, not characters, so the name is measured in UTF-8 before it is compared.
constexpr int MaxNameBytes = 255; // NAME_MAX of Linux file systems

// The result is false in every case, so a check can end with `return refuse(...)`; passed back
// through fileOkCheck, that false is what keeps the dialog open.
bool refuse(const QString &text)
{
    corvanta::MsgBox(text, corvanta::MsgButtons::OkOnly, corvanta::MsgIcon::Exclamation);
    return false;
}

} // namespace

void UTIL_OpenSaveDialog_Class::AddFileType(const QString &Description, const QString &Extension)
{
    // TypeCount is the index of the last type, -1 when there is none, and not a count. With 21
    // entries the last valid index is 20, so once TypeCount is 20 the next type is dropped before
    // it can write past the array.
    if (TypeCount + 1 >= MaxFileTypes)
        return;
    ++TypeCount;
    FileTypes[TypeCount] = {Description, Extension};
}

QString UTIL_OpenSaveDialog_Class::BuildFilter() const
{
    QString filter;
    for (int32_t i = 0; i <= TypeCount; ++i) {
        const FileType &type = FileTypes[i];
        // Each type gives two pieces, each ended by a NUL: "Wave" with "*.wav" becomes "Wave
        // (*.wav)\0*.wav\0". QtCommonDialogPlatform::nameFiltersOf splits the text at those NULs,
        // so both must be there even when a piece is empty.
        filter += type.Description + QLatin1String(" (") + type.Extension + QLatin1Char(')') + QChar(0) + type.Extension + QChar(0);
    }
    return filter;
}

QString UTIL_OpenSaveDialog_Class::WithTypeExtension(const QString &path, int32_t filterIndex) const
{
    if (filterIndex <= 0 || TypeCount < 0)
        return path;
    // The dialog counts types from 1 and the array from 0. The clamp keeps an index beyond the
    // list on the last type: with two types, 5 becomes 4 and then 1.
    const int32_t index = static_cast<int32_t>(Util_Clamp(filterIndex - 1, 0, TypeCount));
    // "*.audioproj" becomes ".audioproj" and "*.*" becomes ".*", which the next test takes as "add
    // nothing". With the first, "song" turns into "song.audioproj" while "Song.AUDIOPROJ" stays as
    // typed.
    const QString ext = FileTypes[index].Extension.toLower().replace(QLatin1String("*."), QLatin1String("."));
    if (ext == QLatin1String(".*") || path.right(ext.size()).toLower() == ext)
        return path;
    return path + ext;
}

QString UTIL_OpenSaveDialog_Class::OpenFile_Dialog(const QString &WindowTitle, QWidget *hwnd)
{
    QString result;
    try {
        OPENFILENAME_Record record;
        record.lpstrFilter = BuildFilter();
        record.Flags = OFN::LongNames | OFN::FileMustExist | OFN::NoChangeDir | OFN::HideReadOnly;
        record.lpstrTitle = WindowTitle;
        record.lpstrInitialDir = InitialFolder;
        const DialogResult chosen = UTIL_CommonDialogApi_ShowOpenFile(record, hwnd, CentreOnOwner);
        if (!chosen.Cancelled && !chosen.FileNames.isEmpty()) {
            const QString path = chosen.Folder + chosen.FileNames.first();
            // Hidden files count as not found, as on Windows; dot-files are Linux's hidden files.
            const QFileInfo file(corvanta::toOsPath(path));
            if (!file.isFile() || file.isHidden()) {
                corvanta::MsgBox(QStringLiteral("Can't open file: ") + path, corvanta::MsgButtons::OkOnly, corvanta::MsgIcon::Critical);
            } else {
                DoEvents();
                result = path;
            }
        }
    } catch (...) {
        // A failure anywhere in the dialog ends like a cancel, with an empty path; no exception
        // from the block reaches the window that called.
        result.clear();
    }
    Util_ChDirToAppPath();
    return result;
}

QString UTIL_OpenSaveDialog_Class::SaveFile_Dialog(const QString &WindowTitle, QWidget *hwnd, const QString &initialName)
{
    QString result;
    try {
        OPENFILENAME_Record record;
        record.lpstrFilter = BuildFilter();
        record.lpstrFile = initialName;
        // The platform's overwrite prompt would ask about the name as typed, before the extension is
        // added: the question is asked here instead, on the final name.
        record.Flags = OFN::NoChangeDir | OFN::HideReadOnly;
        record.lpstrTitle = WindowTitle;
        record.lpstrInitialDir = InitialFolder;
        // The check runs while the dialog is still open, inside this call, so capturing `this` is
        // sound. It builds the name with the same WithTypeExtension as the result below; the two
        // must stay alike, or the user would confirm one file and get another.
        record.fileOkCheck = [this](const QString &path, int32_t filterIndex) {
            return Util_ConfirmSaveTarget(WithTypeExtension(path, filterIndex));
        };
        const DialogResult chosen = UTIL_CommonDialogApi_ShowSaveFile(record, hwnd, CentreOnOwner);
        if (!chosen.Cancelled && !chosen.FileNames.isEmpty())
            result = WithTypeExtension(chosen.Folder + chosen.FileNames.first(), chosen.FilterIndex);
    } catch (...) {
        result.clear();
    }
    // This stands after the try block so that a choice, a cancel and an exception all pass through
    // it.
    Util_ChDirToAppPath();
    return result;
}

bool Util_ConfirmSaveTarget(const QString &finalPath)
{
    // Only "/" separates here: a "\" typed into the name is part of it, and refused below.
    const QString folder = finalPath.left(finalPath.lastIndexOf(QLatin1Char('/')) + 1);
    // "/home/a/x.wav" splits into the folder "/home/a/" and the name "x.wav". Without a "/"
    // lastIndexOf gives -1, so the folder is empty and the whole text is the name.
    const QString name = finalPath.mid(folder.size());
    static const QString refused = QStringLiteral("\\:*?\"<>|");
    for (const QChar c : name) {
        if (refused.contains(c))
            return refuse(QStringLiteral("A file name cannot contain any of these characters:\r\n\\ : * ? \" < > |"));
    }
    if (name.trimmed().isEmpty())
        return refuse(QStringLiteral("Please enter a file name."));
    // Accented letters take more than one byte: 128 times "é" is 256 bytes and is refused, though
    // it is only 128 characters.
    if (name.toUtf8().size() > MaxNameBytes)
        return refuse(QStringLiteral("The file name is too long:\r\n") + name);

    // The file system is asked from here on, after the name itself has passed. An empty folder is
    // tested as ".", the current folder.
    const QFileInfo target(finalPath);
    const QFileInfo parent(folder.isEmpty() ? QStringLiteral(".") : folder);
    if (!parent.isDir())
        return refuse(QStringLiteral("The folder does not exist:\r\n") + folder);
    // A folder also counts as existing, so this test has to come before exists(), or the user
    // would be asked about replacing a folder.
    if (target.isDir())
        return refuse(finalPath + QStringLiteral("\r\nis a folder. Please choose another name."));
    if (target.exists()) {
        if (!target.isWritable())
            return refuse(finalPath + QStringLiteral("\r\nis read-only. Please choose another name."));
        return corvanta::MsgBox(finalPath + QStringLiteral(" already exists.\r\nDo you want to replace it?"),
                                corvanta::MsgButtons::YesNo, corvanta::MsgIcon::Exclamation, QString(), 2)
            == corvanta::MsgAnswer::Yes;
    }
    // Only a new file reaches this line. Replacing an existing one depends on that file's own
    // write permission, tested above, and not on the folder's.
    if (!parent.isWritable())
        return refuse(QStringLiteral("You cannot save in this folder:\r\n") + folder);
    return true;
}
