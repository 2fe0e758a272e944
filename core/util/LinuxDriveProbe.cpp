// File-system type, sysfs and statvfs lookups behind the drive probe.
#include "util/LinuxDriveProbe.h"

#include "util/PortPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>

namespace corvanta {

namespace {

QString readSysfsFlag(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll()).trimmed();
}

// A path not made yet (a project about to be saved) lies on the file system of its nearest existing
// ancestor, as it lay on its drive root on Windows. Nothing when no ancestor exists.
bool nearestExisting(const QString &path, QFileInfo &info)
{
    const QString os = toOsPath(path);
    if (os.isEmpty())
        return false;
    info = QFileInfo(os);
    while (!info.exists()) {
        const QString parent = info.absolutePath();
        if (parent == info.absoluteFilePath())
            return false;
        info = QFileInfo(parent);
    }
    return true;
}

} // namespace

double LinuxDriveProbe::freeBytes(const QString &path)
{
    QFileInfo info;
    if (!nearestExisting(path, info))
        return 0;
    struct statvfs fs {};
    if (::statvfs(info.absoluteFilePath().toUtf8().constData(), &fs) != 0)
        return 0;
    return static_cast<double>(fs.f_bavail) * static_cast<double>(fs.f_frsize);
}

DriveKind LinuxDriveProbe::driveKind(const QString &path)
{
    QFileInfo info;
    if (!nearestExisting(path, info))
        return DriveKind::Unknown;

    const QStorageInfo storage(info.absoluteFilePath());
    const QByteArray type = storage.fileSystemType();
    static const QByteArrayList optical = {"iso9660", "udf"};
    static const QByteArrayList remote = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "9p", "afs", "ceph", "glusterfs"};
    static const QByteArrayList memory = {"tmpfs", "ramfs"};
    if (optical.contains(type))
        return DriveKind::CdRom;
    if (remote.contains(type))
        return DriveKind::Remote;
    if (memory.contains(type))
        return DriveKind::RamDisk;

    struct stat st {};
    if (::stat(info.absoluteFilePath().toUtf8().constData(), &st) == 0 && major(st.st_dev) != 0) {
        const QString device = QStringLiteral("/sys/dev/block/%1:%2").arg(major(st.st_dev)).arg(minor(st.st_dev));
        const QString resolved = QFileInfo(device).canonicalFilePath();
        if (!resolved.isEmpty()) {
            if (resolved.contains(QLatin1String("/usb")))
                return DriveKind::Removable;
            // A partition's flag sits on its disk, one level up.
            QString flag = readSysfsFlag(resolved + QLatin1String("/removable"));
            if (flag.isEmpty())
                flag = readSysfsFlag(resolved + QLatin1String("/../removable"));
            if (flag == QLatin1String("1"))
                return DriveKind::Removable;
            if (flag == QLatin1String("0"))
                return DriveKind::Fixed;
        }
    }

    // File systems on anonymous devices (btrfs subvolumes, overlays, ZFS) have no sysfs entry.
    static const QByteArrayList local = {"ext2", "ext3", "ext4", "xfs", "btrfs", "f2fs", "zfs", "overlay", "jfs", "reiserfs", "bcachefs"};
    if (local.contains(type))
        return DriveKind::Fixed;
    return DriveKind::Unknown;
}

} // namespace corvanta
