// The drive kind of a path on Linux: the file system type names network, optical and memory file
// systems; for block devices sysfs says whether the disk is removable or hangs on USB. Anything it
// cannot prove fixed is reported as something else, so audio from it gets copied into the project.
#pragma once

#include "seams/DriveProbe.h"

namespace corvanta {

class LinuxDriveProbe final : public DriveProbe {
public:
    DriveKind driveKind(const QString &path) override;
    double freeBytes(const QString &path) override;
};

} // namespace corvanta
