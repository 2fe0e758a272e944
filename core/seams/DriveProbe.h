// What kind of storage a path lies on, and how much room it has. Audio added from a removable drive is
// copied into the project so that the project still plays once the drive is gone; anything not
// provably fixed counts as removable. Copies and saves check the free bytes first. Tests fake both;
// the Linux probe reads the file system type, sysfs and statvfs.
#pragma once

#include <QString>

namespace corvanta {

enum class DriveKind { Unknown, Removable, Fixed, Remote, CdRom, RamDisk };

class DriveProbe {
public:
    virtual ~DriveProbe() = default;
    virtual DriveKind driveKind(const QString &path) = 0;
    // Bytes free to the user on the file system of the path, or of its nearest existing ancestor for a
    // path not made yet; 0 when that cannot be told.
    virtual double freeBytes(const QString &path) = 0;
};

} // namespace corvanta
