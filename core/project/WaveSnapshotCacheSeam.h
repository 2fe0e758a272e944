// What the project needs of the waveform snapshot cache. The cache itself belongs to the events editor,
// above core; the editor installs a factory, and each project makes its own cache at first use. Without
// a factory (tests, tools) the project works with a cache that holds nothing and writes nothing.
// UI thread only.
#pragma once

#include <QString>

#include <functional>
#include <memory>

class WaveSnapshotCacheSeam {
public:
    virtual ~WaveSnapshotCacheSeam() = default;
    // Replaces the entries by those stored in the file (`wavecache.dat` of the audio folder) when it
    // holds a version the cache reads; otherwise leaves the cache as it is.
    virtual bool LoadCacheData(const QString &FilePath) = 0;
    // Writes the cache to the file, replacing it.
    virtual bool SaveCacheData(const QString &FilePath) = 0;
    // Frees every entry whose file no wave event of the current project uses.
    virtual void RemoveUnusedItems() = 0;
};

using WaveSnapshotCacheFactory = std::function<std::shared_ptr<WaveSnapshotCacheSeam>()>;

// Null puts the empty cache back.
void SetWaveSnapshotCacheFactory(WaveSnapshotCacheFactory factory);
// A new cache from the installed factory, or the empty one; never null.
std::shared_ptr<WaveSnapshotCacheSeam> NewWaveSnapshotCache();
