// The named folders of the program (configuration, temporary new projects, presets, examples), read
// once at start from paths.cfg in the program folder: one "key=value" line per folder, placeholders
// for the user's special folders in the values. Windows-written values join with "\", Linux ones with
// "/"; both are accepted and kept as "/".
#pragma once

#include <QHash>
#include <QString>

#include <stdexcept>

// Thrown by GetPath after it told the user; whoever asked for the folder is abandoned, as the Windows
// program's raised error abandoned it (at start-up the start-up's own failure box follows).
class AppPathNotFound : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AppPaths_Class {
public:
    // Reads the table. False only when the file cannot be read (the table stays as it was); lines that
    // are not "key=value" with a key and a value are skipped. A key given twice keeps its first value.
    bool LoadPaths(const QString &Filename, bool ResolveRelativePaths);

    // The folder of a key (compared lower-cased and trimmed). An unknown key shows "Error retrieving
    // path: " and the key, then throws AppPathNotFound.
    QString GetPath(const QString &PathTitle) const;

private:
    QHash<QString, QString> paths_;
};

// The program's one folder table. Tests may assign a fresh table.
AppPaths_Class &AppPaths();
