// Drive kinds and free bytes for tests: paths under a registered folder report its kind (else fixed)
// and its free bytes (else what the real file system says).
#pragma once

#include "seams/DriveProbe.h"
#include "util/LinuxDriveProbe.h"

#include <QString>

#include <utility>
#include <vector>

namespace testing_core {

class FakeDriveProbe final : public corvanta::DriveProbe {
public:
    corvanta::DriveKind driveKind(const QString &path) override
    {
        asked.push_back(path);
        for (const auto &[prefix, kind] : kinds)
            if (path.startsWith(prefix))
                return kind;
        return corvanta::DriveKind::Fixed;
    }

    double freeBytes(const QString &path) override
    {
        for (const auto &[prefix, bytes] : free)
            if (path.startsWith(prefix))
                return bytes;
        return corvanta::LinuxDriveProbe().freeBytes(path);
    }

    void setKind(const QString &folderPrefix, corvanta::DriveKind kind) { kinds.emplace_back(folderPrefix, kind); }
    void setFreeBytes(const QString &folderPrefix, double bytes) { free.emplace_back(folderPrefix, bytes); }

    std::vector<std::pair<QString, corvanta::DriveKind>> kinds;
    std::vector<std::pair<QString, double>> free;
    std::vector<QString> asked;
};

} // namespace testing_core
