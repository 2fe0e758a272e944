// The open and save dialogs as the windows use them: a fresh object per dialog, file types added in the
// order the dialog lists them, one call that gives a full path or "". Both calls leave the program
// folder current. The save dialog settles the chosen type's extension before it asks about replacing
// a file, so the question always names the file that will really be written. UI thread only.
#pragma once

#include <QString>

#include <array>
#include <cstdint>

class QWidget;

class UTIL_OpenSaveDialog_Class {
public:
    static constexpr int MaxFileTypes = 21;

    // Extension is the pattern the dialog filters by: "*.audioproj", "*.*", "*.wav;*.mp3;*.wma".
    // A type beyond the 21st is ignored.
    void AddFileType(const QString &Description, const QString &Extension);

    // The full path of an existing, visible file, or "" (cancelled, or "Can't open file: " shown).
    QString OpenFile_Dialog(const QString &WindowTitle, QWidget *hwnd);
    // The full path to save to, with the chosen type's extension when it was missing, or "".
    // `initialName` (empty for the program's own dialogs) is offered in the name box.
    QString SaveFile_Dialog(const QString &WindowTitle, QWidget *hwnd, const QString &initialName = QString());

    // The folder the dialog starts in; none given, the dialog's own choice.
    void SetInitialFolder(const QString &folder) { InitialFolder = folder; }

    // The dialog's filter text: "Desc (ext)\0ext\0" per type.
    QString BuildFilter() const;
    // `path` with the extension of type `filterIndex` (1-based) appended unless it already ends with it
    // (ignoring case) or the type is "*.*"; unchanged for a FilterIndex of 0.
    QString WithTypeExtension(const QString &path, int32_t filterIndex) const;

private:
    struct FileType {
        QString Description;
        QString Extension;
    };
    int32_t TypeCount = -1;
    QString InitialFolder;
    std::array<FileType, MaxFileTypes> FileTypes;
};

// The check the save dialog makes on the final name before it closes: a name this system cannot use
// (characters Windows refuses, which the program's paths treat as separators or drive marks; more
// than 255 bytes), a folder that is gone or not writable, a read-only file, and the question about
// replacing an existing file. Each refusal is explained in a message box and keeps the dialog open.
bool Util_ConfirmSaveTarget(const QString &finalPath);
