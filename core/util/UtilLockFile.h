// A project's lock file, held open for as long as the project is open, so that a second instance (or a
// purge of leftover temporary projects) sees the project as taken. Windows gave this through an
// unshared open; here the descriptor holds an exclusive flock, which other opens and Util_DeleteFile
// respect. flock (not fcntl locks) because it belongs to the open file and also conflicts within one
// process, as the unshared open did. A new project's folder is made with its lock already held.
#pragma once

#include <QString>

using LockFileHandle = int;
inline constexpr LockFileHandle InvalidLockFileHandle = -1; // INVALID_HANDLE_VALUE

// Creates or empties the file and holds it locked; InvalidLockFileHandle when it cannot be opened or
// another holder has it.
LockFileHandle Util_OpenLockFile(const QString &filePath);
// Closes the handle (and releases the lock); returns 0.
int Util_CloseLockFile(LockFileHandle handle);
// False when another holder has the file locked or it cannot be opened (its folder is missing). Creates
// an empty file when none exists, as the check always did.
bool Util_LockFileAvailable(const QString &filePath);

// Why a lock can or cannot be had. A folder the user may not write (an installed program's examples, a
// read-only medium) refuses the lock without anybody holding it: that is NotWritable, never InUse, so
// the user is not told that another instance has the project.
enum class LockFileState {
    Free,        // nobody holds it and this process could take it
    InUse,       // another holder has it locked, or it cannot be opened at all (its folder is missing)
    NotWritable, // free, but the file cannot be created or opened for writing here
};
// Like Util_LockFileAvailable (it also creates an empty file when it can), telling the two refusals apart.
LockFileState Util_LockFileState(const QString &filePath);

// A folder that no other process ever finds under its own name with a lock it could take: a purge of
// leftover projects in another instance would take such a folder, and a second instance would make the
// same one. It is made and locked under a hidden name of its own in `parent` (the staging folder), and
// only then takes its name. Until then the name is at most an empty claim without a lock file, which
// a purge must leave alone.
//
// The staging folder with `lockFileName` in it held locked (the handle in `lock`); empty when it cannot
// be made or locked, and then nothing is left behind.
QString Util_CreateLockedStagingFolder(const QString &parent, const QString &lockFileName, LockFileHandle &lock);
enum class FolderClaim {
    Made,      // the staging folder is now `folder`, its lock still held
    NameTaken, // `folder` exists (as this file system compares names), or was filled while claimed
    Failed,    // the name could not be taken for another reason
};
// Gives the staging folder the name `folder` in the same parent. The name is claimed by making it
// (which fails when it exists, so two instances never share one), and the staging folder is then
// renamed over the empty claim, which replaces it in one step on every file system.
FolderClaim Util_ClaimFolderName(const QString &staging, const QString &folder);
// Undoes Util_CreateLockedStagingFolder: the lock file deleted while still held, the lock released and
// the staging folder removed.
void Util_RemoveLockedStagingFolder(const QString &staging, const QString &lockFileName, LockFileHandle lock);
