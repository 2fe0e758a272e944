// A project's waveform overviews: up to 501 entries, each the overview of one file path together with
// the file's modification time and size when it was made, so a lookup succeeds only while the file is
// unchanged. Index 0 is the entry stored most recently; a store moves or inserts its entry there and
// the last entry falls out; a lookup never reorders.
//
// In memory an entry holds the shared, immutable overview; the text form is produced only when the
// cache file is written. Entries read from a cache file keep their document text until first asked
// for, are then parsed once, and share the parsed overview from then on.
//
// The cache file `wavecache.dat` (little-endian, no padding): a 32-bit float version, the 32-bit last
// index U, then U + 1 entries of { int16 InUse (-1 / 0), string FilePath, float64 FileModTime, int32
// FileSize, string document }. Version 1.0 strings are a 16-bit byte count and the bytes in the legacy
// code page; version 2.0 has a 32-bit count, so that documents of files longer than about 160 s fit.
// A save writes 1.0 when every string fits its 16-bit count, and 2.0 otherwise.
//
// UI thread only.
#pragma once

#include "wave/WaveOverview.h"

#include "project/WaveSnapshotCacheSeam.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class UTIL_WaveSnapshot_Cache final : public WaveSnapshotCacheSeam {
public:
    static constexpr int32_t EntryCount = 501;
    static constexpr float Version1 = 1.0f;
    static constexpr float Version2 = 2.0f;

    UTIL_WaveSnapshot_Cache();

    // 501 free entries.
    void ClearCache();
    // Stores the overview as entry 0 under that path, time and size.
    void AddFile_Snapshot(const QString &FilePath, double FileModTime, int32_t FileSize,
                          std::shared_ptr<const WaveOverview> overview);
    // The overview stored under that path (compared exactly) when time and size match; null otherwise.
    // An entry read from a file whose document turns out unreadable is freed, and misses.
    std::shared_ptr<const WaveOverview> GetFile_Snapshot(const QString &FilePath, double FileModTime, int32_t FileSize);

    bool SaveCacheData(const QString &Filename) override;
    // False, cache unchanged, for a missing, unreadable, damaged or truncated file and for a version
    // other than 1.0 and 2.0. A declared last index of 0 or less clears the cache (False). Nothing the
    // file declares is trusted beyond the bytes it really holds.
    bool LoadCacheData(const QString &Filename) override;
    void RemoveUnusedItems() override;

    // For tests and the benchmark.
    int32_t LastIndex() const { return static_cast<int32_t>(entries_.size()) - 1; }
    bool InUse(int32_t index) const { return entries_[static_cast<size_t>(index)].InUse; }
    QString EntryPath(int32_t index) const { return entries_[static_cast<size_t>(index)].FilePath; }
    // How many stored documents were parsed into overviews since the cache was made.
    int32_t DocumentsParsed() const { return documentsParsed_; }

private:
    struct CacheEntry {
        bool InUse = false;
        QString FilePath;
        double FileModTime = 0;
        int32_t FileSize = 0;
        std::shared_ptr<const WaveOverview> overview;
        // The document bytes as read from a cache file, until the entry is first asked for.
        QByteArray storedDocument;
    };

    int32_t FindEntry(const QString &FilePath) const;
    CacheEntry *matchingEntry(const QString &FilePath, double FileModTime, int32_t FileSize);
    QByteArray documentBytes(const CacheEntry &entry) const;

    std::vector<CacheEntry> entries_;
    int32_t documentsParsed_ = 0;
};
