// How Windows paths stand on Linux, in one place: both separators are accepted on input, files are
// reached through "/" paths in UTF-8, a drive-letter path ("C:\Music\x.mp3", stored by the Windows
// program) names nothing here, folder listings come in the order NTFS gives (upper-cased ordinal), and
// names stored in another letter case are found ignoring case, as on a Windows file system.
#pragma once

#include <QString>
#include <QStringList>

namespace corvanta {

// "\" turned into "/"; empty for a drive-letter path, so that no file operation touches a local name
// like "C:" by accident.
QString toOsPath(const QString &path);

// True for a drive-letter path ("C:...").
bool isDrivePath(const QString &path);

// parent + "/" + the existing entry of `parent` whose name equals `name` ignoring case (the exact name
// preferred), else parent + "/" + name.
QString resolveCaseInsensitive(const QString &parent, const QString &name);

// `path` with every component resolved by resolveCaseInsensitive, from the first one that does not
// exist as written.
QString resolvePathIgnoringCase(const QString &path);

// What Windows' Dir finds with normal attributes: an existing plain file that is not hidden (a dot-file
// here), its name found ignoring case.
bool isNormalFile(const QString &absolutePath);

// The names of the plain, visible files of a folder matching a wildcard pattern ("*.wav"; case is
// ignored), sorted as NTFS lists them. Dot-files count as hidden; subfolders are not listed.
QStringList listPlainFiles(const QString &folder, const QString &pattern = QStringLiteral("*"));

// The program folder: the folder of the executable, unless set (tests, tools) or given by the
// environment variable CORVANTA_PROGRAM_DIR (the test runner sets it to the build's program folder).
QString programFolder();
void setProgramFolder(const QString &folder);

} // namespace corvanta
