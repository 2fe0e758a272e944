// The file-dialog seam of core answered by the program's own dialog class, owned by the active window.
// The program installs it at start-up (Ui().setFileDialogs).
//
// Where the dialogs start: a project is opened, saved or exported where the user can see it again: the
// open project's own folder; for an open, else the folder a project was last opened from or saved to
// (the recent list, kept across runs); else the documents folder (made for a save when missing); else
// the home folder. Never the program folder, whose example a read-only install cannot save beside,
// and never the hidden folder of the new projects for a project that was never saved. Other files
// (audio, a click sound) are looked for in the folder a message last sent the user to, else where the
// last file was chosen.
#pragma once

#include "seams/FileDialogSeam.h"

#include <QStringList>

class QtFileDialogs final : public corvanta::FileDialogSeam {
public:
    QString openFile(const QString &windowTitle, const QList<corvanta::FileType> &types) override;
    QString saveFile(const QString &windowTitle, const QList<corvanta::FileType> &types, const QString &defaultName) override;
    void showFolderNext(const QString &folder) override { folderShownNext_ = folder; }

    // Where a project dialog starts, from the open project's file (empty: never saved), the recent
    // projects (most recent first), the documents folder and the program folder: the first of the
    // project's folder, for an open the recent projects' folders, the documents folder and the home
    // folder that exists, lies outside the program folder and, for a save, can be written. A save
    // that reaches a documents folder that does not exist makes it.
    static QString ProjectsFolder(const QString &projectPath, const QStringList &recentProjects,
                                  const QString &documentsFolder, const QString &programFolder, bool forSave);

private:
    QString folderShownNext_;
};
