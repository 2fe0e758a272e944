// The folders a project needs ("newprojects" for new projects, "presets" for the effect packs), made in
// a benchmark's own folder and registered as the program's folder table.
#pragma once

#include "app/AppPaths_Class.h"

#include <QDir>
#include <QFile>
#include <QString>

inline bool useFolderTableIn(const QString &root)
{
    QDir().mkpath(root + QStringLiteral("/newprojects"));
    QDir().mkpath(root + QStringLiteral("/presets"));
    QFile table(root + QStringLiteral("/paths.cfg"));
    if (!table.open(QIODevice::WriteOnly))
        return false;
    table.write(QStringLiteral("newprojects=%1/newprojects\r\npresets=%1/presets\r\n").arg(root).toUtf8());
    table.close();
    return AppPaths().LoadPaths(root + QStringLiteral("/paths.cfg"), false);
}
