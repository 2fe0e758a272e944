// Each request becomes one fresh dialog object with the caller's types.
#include "dialogs/QtFileDialogs.h"

#include "dialogs/UTIL_OpenSaveDialog_Class.h"

#include <QApplication>
#include <QWidget>

namespace {

UTIL_OpenSaveDialog_Class dialogWith(const QList<corvanta::FileType> &types)
{
    UTIL_OpenSaveDialog_Class dialog;
    for (const corvanta::FileType &type : types)
        dialog.AddFileType(type.description, type.patterns);
    return dialog;
}

} // namespace

QString QtFileDialogs::openFile(const QString &windowTitle, const QList<corvanta::FileType> &types)
{
    return dialogWith(types).OpenFile_Dialog(windowTitle, QApplication::activeWindow());
}

QString QtFileDialogs::saveFile(const QString &windowTitle, const QList<corvanta::FileType> &types, const QString &defaultName)
{
    return dialogWith(types).SaveFile_Dialog(windowTitle, QApplication::activeWindow(), defaultName);
}
