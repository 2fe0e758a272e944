// What the files of the project object share about the project on disk: the line break of its
// messages, the lock file's place, folder tests and the one form in which paths are compared.
#pragma once

#include "project/ProjectFile_Class.h"

#include <QHash>
#include <QString>

namespace projectfile {

extern const QString kCrLf;

// The lock file of an audio folder.
QString lockFileIn(const QString &folder);
bool isFolder(const QString &path);
// A path in one form for comparisons: absolute, cleaned, through symbolic links where the file exists,
// lower-cased (names are compared ignoring case, as on the file system the projects come from).
QString comparablePath(const QString &path);

} // namespace projectfile

struct ProjectFile_Class::LoadPathMemo {
    struct Present {
        QString resolved;
        QString comparable; // comparablePath(resolved), once asked for
    };
    QHash<QString, Present> present;
};
