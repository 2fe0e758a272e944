// Path texts of the script file: the name, folder and extension helpers (both separators, as scripts
// come from Windows and Linux alike) and the resolution of the stored video path.
#pragma once

#include <QString>

#include <optional>

namespace plivet {

// The text after the last "\" or "/"; the whole path when it has neither.
QString Module1_Path_GetFileName(const QString &path);
// The text up to and including the last "\" or "/"; empty when it has neither.
QString Module1_Path_GetFolder(const QString &path);
// The path without everything from the first "." of its last component (a dot in a folder name
// stays); unchanged when that component has no ".".
QString Module1_Path_RemoveExtension(const QString &path);

// The local file a stored video path names for a script at scriptPath, or nullopt when the stored
// path must not be used: a URL ("http://...", any scheme of two or more letters) or a relative path
// that climbs out of the script's folder. The stored text is only ever a local file name:
//  - empty stays empty (the script has no video);
//  - "/..." is a full Linux path, used as it is;
//  - "C:\..." is a full Windows path, which cannot exist here: its file name in the script's folder;
//  - anything else is relative to the script's folder ("\" read as "/", leading separators of
//    "\name" or "\\server\share\name" dropped). A script path without a folder means the current one.
std::optional<QString> resolveVideoPath(const QString &storedPath, const QString &scriptPath);

} // namespace plivet
