// Lock files with flock on held descriptors. Descriptors are close-on-exec: a child process inheriting
// one would keep the project locked after the program closed it.
#include "util/UtilLockFile.h"

#include "util/PortPaths.h"

#include <QAtomicInt>
#include <QByteArray>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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

QString Util_CreateLockedStagingFolder(const QString &parent, const QString &lockFileName, LockFileHandle &lock)
{
    lock = InvalidLockFileHandle;
    const QString os = corvanta::toOsPath(parent);
    if (os.isEmpty())
        return {};
    // Hidden, and named after this process: a live process's number is its own, and a name left by a
    // process that died in between only moves the counter on.
    static QAtomicInt counter;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString staging = os + QStringLiteral("/.new-%1-%2").arg(::getpid()).arg(counter.fetchAndAddRelaxed(1));
        if (::mkdir(staging.toUtf8().constData(), 0777) != 0) {
            if (errno == EEXIST)
                continue;
            return {};
        }
        lock = Util_OpenLockFile(staging + QLatin1Char('/') + lockFileName);
        if (lock == InvalidLockFileHandle) {
            ::unlink((staging + QLatin1Char('/') + lockFileName).toUtf8().constData());
            ::rmdir(staging.toUtf8().constData());
            return {};
        }
        return staging;
    }
    return {};
}

FolderClaim Util_ClaimFolderName(const QString &staging, const QString &folder)
{
    const QString os = corvanta::toOsPath(folder);
    if (os.isEmpty())
        return FolderClaim::Failed;
    const QByteArray target = os.toUtf8();
    // One way on every file system: renameat2's no-replace flag would need no claim, but network file
    // systems (an NFS home) refuse it.
    if (::mkdir(target.constData(), 0777) != 0)
        return errno == EEXIST ? FolderClaim::NameTaken : FolderClaim::Failed;
    if (::rename(corvanta::toOsPath(staging).toUtf8().constData(), target.constData()) == 0)
        return FolderClaim::Made;
    // Something was put into the claim meanwhile (it is not ours any more), or the rename was refused.
    const bool filled = errno == ENOTEMPTY || errno == EEXIST;
    ::rmdir(target.constData());
    return filled ? FolderClaim::NameTaken : FolderClaim::Failed;
}

void Util_RemoveLockedStagingFolder(const QString &staging, const QString &lockFileName, LockFileHandle lock)
{
    const QString os = corvanta::toOsPath(staging);
    if (!os.isEmpty())
        ::unlink((os + QLatin1Char('/') + lockFileName).toUtf8().constData());
    Util_CloseLockFile(lock);
    if (!os.isEmpty())
        ::rmdir(os.toUtf8().constData());
}
