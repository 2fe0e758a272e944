// Drive kinds for tests: paths under a registered folder report its kind; everything else is fixed.
#pragma once

#include "seams/DriveProbe.h"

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

    void setKind(const QString &folderPrefix, corvanta::DriveKind kind) { kinds.emplace_back(folderPrefix, kind); }

    std::vector<std::pair<QString, corvanta::DriveKind>> kinds;
    std::vector<QString> asked;
};

} // namespace testing_core
