// What kind of storage a path lies on. Audio added from a removable drive is copied into the project so
// that the project still plays once the drive is gone; anything not provably fixed counts as removable.
// Tests fake the kinds; the Linux probe reads the file system type and sysfs.
#pragma once

#include <QString>

namespace corvanta {

enum class DriveKind { Unknown, Removable, Fixed, Remote, CdRom, RamDisk };

class DriveProbe {
public:
    virtual ~DriveProbe() = default;
    virtual DriveKind driveKind(const QString &path) = 0;
};

} // namespace corvanta
