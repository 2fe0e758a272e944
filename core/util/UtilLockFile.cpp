// Lock files with flock on held descriptors. Descriptors are close-on-exec: a child process inheriting
// one would keep the project locked after the program closed it.
#include "util/UtilLockFile.h"

#include "util/PortPaths.h"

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
