// The file-dialog seam of core answered by the program's own dialog class, owned by the active window.
// The program installs it at start-up (Ui().setFileDialogs).
//
// Where the dialogs start: a project is opened, saved or exported where the user keeps projects (the
// folder of the open project, else the folder that holds the new projects' folder, else the home
// folder), never in the program folder, whose example a read-only install cannot save beside. Other
// files (audio, a click sound) are looked for where the last file was chosen.
#pragma once

#include "seams/FileDialogSeam.h"

class QtFileDialogs final : public corvanta::FileDialogSeam {
public:
    QString openFile(const QString &windowTitle, const QList<corvanta::FileType> &types) override;
    QString saveFile(const QString &windowTitle, const QList<corvanta::FileType> &types, const QString &defaultName) override;

    // Where the user keeps projects, from the open project's file (empty: never saved), the new
    // projects' folder and the program folder: the first of the project's folder, the new projects'
    // folder's parent and the home folder that exists, lies outside the program folder and, for a
    // save, can be written.
    static QString ProjectsFolder(const QString &projectPath, const QString &newProjectsFolder,
                                  const QString &programFolder, bool forSave);
};
