// The project's waveform snapshot cache for core's tests: it records each call with what the project
// held at that moment (its channel count), so a test sees where the save and the load reach the cache.
// Installed as the factory while it lives; the empty stand-in comes back afterwards.
#pragma once

#include "project/CurrentProject.h"
#include "project/ProjectFile_Class.h"
#include "project/WaveSnapshotCacheSeam.h"

#include <QString>

#include <memory>
#include <vector>

namespace testing_core {

class FakeWaveSnapshotCache final : public WaveSnapshotCacheSeam {
public:
    struct Call {
        QString what; // "load", "save" or "trim"
        QString file;
        int channels = -1; // of the current project at the call
    };

    bool LoadCacheData(const QString &FilePath) override
    {
        record(QStringLiteral("load"), FilePath);
        return loadResult;
    }
    bool SaveCacheData(const QString &FilePath) override
    {
        record(QStringLiteral("save"), FilePath);
        return true;
    }
    void RemoveUnusedItems() override { record(QStringLiteral("trim"), QString()); }

    bool loadResult = true;
    std::vector<Call> calls;

private:
    void record(const QString &what, const QString &file)
    {
        const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
        calls.push_back({what, file, project ? project->Chn_GetChannelClass_TotalN() : -1});
    }
};

// Every project made while this lives gets `cache` (the same object each time).
class FakeWaveSnapshotCacheInstalled {
public:
    FakeWaveSnapshotCacheInstalled()
    {
        SetWaveSnapshotCacheFactory([c = cache] { return c; });
    }
    ~FakeWaveSnapshotCacheInstalled() { SetWaveSnapshotCacheFactory(nullptr); }
    FakeWaveSnapshotCacheInstalled(const FakeWaveSnapshotCacheInstalled &) = delete;
    FakeWaveSnapshotCacheInstalled &operator=(const FakeWaveSnapshotCacheInstalled &) = delete;

    std::shared_ptr<FakeWaveSnapshotCache> cache = std::make_shared<FakeWaveSnapshotCache>();
};

} // namespace testing_core
