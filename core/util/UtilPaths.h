// Paths and files of the utility module. Both "\" and "/" separate path parts: projects written on
// Windows store "\" and the Linux program writes "/". Results that cut a path keep the caller's text
// as it was; paths the module builds are joined with "/".
#pragma once

#include <QString>

#include <cstdint>

// Up to and including the last separator; the text itself when it holds none.
QString Util_GetFolderPath(const QString &path);
// After the last separator; the text itself when it holds none; empty after a trailing separator.
QString Util_GetFileName(const QString &path);
// Cut before the first "." after the last separator (so a dotted folder name is left alone).
QString Util_RemoveExtension(const QString &path);
// Cut before the last "." of the file name, so only the final extension goes ("take.1.wav" keeps
// "take.1"); a name whose only dot leads it (".wav") is kept whole.
QString Util_RemoveLastExtension(const QString &path);
// Blanks trimmed, then every character outside printable ASCII and each of \ / : * ? " < > | blanked.
QString Util_MakeValidFileName(const QString &name);

// Absolute: starts with "/" (Linux) or holds ":" (a Windows drive path, which cannot resolve here and
// leads to the missing-file handling). Anything else is relative to its project's or script's folder.
bool Util_IsAbsolutePath(const QString &path);
// folder + "/" + relative, the relative part's "\" turned to "/" and its leading separators dropped,
// so "\take.wav" and "take.wav" name the same file.
QString Util_JoinPath(const QString &folder, const QString &relative);

// Makes the program folder the current folder.
void Util_ChDirToAppPath();
// Creates the folder when nothing of that name exists; failures are ignored.
void Util_CreateFolderIfMissing(const QString &folderPath);
// Deletes a file as Windows would: refused while another open holds it locked (a project's lock file).
// True when the file is gone.
bool Util_DeleteFile(const QString &filePath);
// The same, failures ignored.
void Util_DeleteFileQuiet(const QString &filePath);
// Both name readable files of equal length and equal bytes (read in pieces, whatever their size).
bool Util_SameFileContent(const QString &first, const QString &second);
// Bytes of the plain visible files directly in the folder (one trailing separator allowed).
double Util_GetFolderSize(const QString &folderPath);
// Bytes available to this user on the file system holding the path (its nearest existing folder);
// 0 when that cannot be read.
double Util_GetDiskFreeBytes(const QString &path);
// Last write time in seconds since 1 January 1601 UTC, the Windows file-time epoch that cached
// waveform keys were written with; -1 when the file cannot be examined.
double Get_File_ModifiedTime(const QString &filePath);

// What to store as an event's file when the user adds `sourcePath`: the path itself when it lies on a
// fixed drive; otherwise the bare name of a copy inside `audioFolder` (an existing copy whose name
// starts with the source's name and whose size matches, else a fresh copy under the first free name
// "N", "1 - N" ... "1000 - N"). The source path when there is too little space or the copy fails.
QString Util_CopyToAudioFolderIfRemovable(const QString &sourcePath, const QString &audioFolder);
