// Open and save dialogs with a list of file types, as the dialog class of the controls layer offers
// them; core opens projects and audio files through it. A cancelled dialog gives an empty path.
#pragma once

#include <QList>
#include <QString>

namespace corvanta {

struct FileType {
    QString description; // "Audio files"
    QString patterns;    // "*.wav;*.mp3;*.wma"
};

class FileDialogSeam {
public:
    virtual ~FileDialogSeam() = default;
    // The chosen existing file's full path, or empty. Leaves the program folder current.
    virtual QString openFile(const QString &windowTitle, const QList<FileType> &types) = 0;
    // The chosen target path (overwrite confirmed by the dialog), or empty.
    virtual QString saveFile(const QString &windowTitle, const QList<FileType> &types, const QString &defaultName) = 0;
    // A folder a message has just named and sent the user to with Add audio file: the next dialog
    // for files other than projects starts there, until a file is chosen in one, so the user reaches
    // it by clicking even where it lies in a hidden folder. Dialogs that choose no start ignore it.
    virtual void showFolderNext(const QString &folder) { (void)folder; }
};

} // namespace corvanta
