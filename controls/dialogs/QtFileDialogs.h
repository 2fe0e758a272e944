// The file-dialog seam of core answered by the program's own dialog class, owned by the active window.
// The program installs it at start-up (Ui().setFileDialogs).
#pragma once

#include "seams/FileDialogSeam.h"

class QtFileDialogs final : public corvanta::FileDialogSeam {
public:
    QString openFile(const QString &windowTitle, const QList<corvanta::FileType> &types) override;
    QString saveFile(const QString &windowTitle, const QList<corvanta::FileType> &types, const QString &defaultName) override;
};
