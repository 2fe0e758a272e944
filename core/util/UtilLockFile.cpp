// Lock files with flock on held descriptors. Descriptors are close-on-exec: a child process inheriting
// one would keep the project locked after the program closed it.
#include "util/UtilLockFile.h"

#include "util/PortPaths.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

LockFileHandle Util_OpenLockFile(const QString &filePath)
{
    const QString os = corvanta::toOsPath(filePath);
    if (os.isEmpty())
        return InvalidLockFileHandle;
    const int fd = ::open(os.toUtf8().constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return InvalidLockFileHandle;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return InvalidLockFileHandle;
    }
    // Emptied only once the lock is ours, never under another holder.
    if (::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return InvalidLockFileHandle;
    }
    return fd;
}

int Util_CloseLockFile(LockFileHandle handle)
{
    if (handle >= 0)
        ::close(handle);
    return 0;
}

bool Util_LockFileAvailable(const QString &filePath)
{
    const QString os = corvanta::toOsPath(filePath);
    if (os.isEmpty())
        return false;
    const int fd = ::open(os.toUtf8().constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool free = ::flock(fd, LOCK_SH | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

namespace {

bool deniedByPermissions(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

} // namespace

LockFileState Util_LockFileState(const QString &filePath)
{
    const QString os = corvanta::toOsPath(filePath);
    if (os.isEmpty())
        return LockFileState::InUse;
    const QByteArray name = os.toUtf8();
    int fd = ::open(name.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (!deniedByPermissions(errno))
            return LockFileState::InUse;
        // Not to be created here; one that is there already (shipped with the folder) may still be held.
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return LockFileState::NotWritable;
    }
    const bool free = ::flock(fd, LOCK_SH | LOCK_NB) == 0;
    ::close(fd);
    if (!free)
        return LockFileState::InUse;
    // The holder opens it for writing; a second descriptor opened and closed here leaves any flock alone.
    const int writable = ::open(name.constData(), O_WRONLY | O_CLOEXEC);
    if (writable < 0)
        return deniedByPermissions(errno) ? LockFileState::NotWritable : LockFileState::InUse;
    ::close(writable);
    return LockFileState::Free;
}
