// The lock file behind a named mutex. Close-on-exec, so that a program started from here does not keep
// it after this instance ends. The temporary folder is shared: a link or a FIFO planted under the name
// is neither followed nor waited on.
#include "namedmutex/NamedMutex.h"

#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <utility>

NamedMutex::NamedMutex(const QString &name)
{
    const QString path = lockFilePath(name);
    if (path.isEmpty())
        return;
    const int fd = ::open(path.toUtf8().constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0)
        return;
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
        ::close(fd);
        return;
    }
    fd_ = fd;
}

NamedMutex::~NamedMutex()
{
    if (fd_ >= 0)
        ::close(fd_);
}

NamedMutex::NamedMutex(NamedMutex &&other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

NamedMutex &NamedMutex::operator=(NamedMutex &&other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

QString NamedMutex::lockFilePath(const QString &name)
{
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::tempPath();
    // A TMPDIR that is no folder gives an empty temporary path: the lock would land in the root folder.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return QString();
    return folder + QLatin1Char('/') + name + QStringLiteral(".lock");
}
