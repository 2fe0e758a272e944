// A project's lock file, held open for as long as the project is open, so that a second instance (or a
// purge of leftover temporary projects) sees the project as taken. Windows gave this through an
// unshared open; here the descriptor holds an exclusive flock, which other opens and Util_DeleteFile
// respect. flock (not fcntl locks) because it belongs to the open file and also conflicts within one
// process, as the unshared open did.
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
