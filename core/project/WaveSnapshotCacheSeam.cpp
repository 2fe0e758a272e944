// The factory of waveform snapshot caches and the empty stand-in.
#include "project/WaveSnapshotCacheSeam.h"

namespace {

class EmptyWaveSnapshotCache final : public WaveSnapshotCacheSeam {
public:
    bool LoadCacheData(const QString &) override { return false; }
    // True although nothing is written: an empty cache has nothing to store, so the save does not
    // count as failed.
    bool SaveCacheData(const QString &) override { return true; }
    void RemoveUnusedItems() override {}
};

WaveSnapshotCacheFactory &factory()
{
    // Built at the first call, so installing works even during static initialisation.
    static WaveSnapshotCacheFactory installed;
    return installed;
}

} // namespace

void SetWaveSnapshotCacheFactory(WaveSnapshotCacheFactory newFactory)
{
    factory() = std::move(newFactory);
}

std::shared_ptr<WaveSnapshotCacheSeam> NewWaveSnapshotCache()
{
    // An unset factory, or one that returns null, falls through to the empty cache.
    if (factory())
        if (std::shared_ptr<WaveSnapshotCacheSeam> cache = factory()())
            return cache;
    return std::make_shared<EmptyWaveSnapshotCache>();
}
