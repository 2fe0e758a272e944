// The waveform overview of one audio file: 10 ms blocks, two level bytes per block (positive, negative).
// An overview never changes once made, so every event object showing the file shares one instance
// (through the project's snapshot cache) instead of holding its own copy or re-reading its document.
//
// The document form (typed XML, master tag "EvEd_WaveEvent_Snapshot_Class") is what the cache file
// stores; it is produced only when the cache file is written and read only when a cached entry is
// first asked for.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class WaveOverview {
public:
    WaveOverview(QString filePath, int32_t blockMs, int32_t lengthMs, std::vector<uint8_t> levels);

    // Absolute path of the analysed file, as it was when the overview was made.
    const QString &FilePath() const { return filePath_; }
    int32_t Snapshot_BlockMS() const { return blockMs_; }
    // Start of the last block: SnapshotArray_UBound x Snapshot_BlockMS.
    int32_t SnapshotLengthMS() const { return lengthMs_; }
    int32_t SnapshotArray_UBound() const { return static_cast<int32_t>(levels_.size() / 2) - 1; }
    uint8_t Up(int32_t block) const { return levels_[2 * static_cast<size_t>(block)]; }
    uint8_t Down(int32_t block) const { return levels_[2 * static_cast<size_t>(block) + 1]; }
    // Positive and negative level of each block, one pair after the other.
    const std::vector<uint8_t> &Levels() const { return levels_; }

    QString GetXMLData() const;
    // Null when the document lacks one of its five elements, or declares what it cannot hold: a block
    // length of 0 or less, a negative last index, or more blocks than its data has characters for
    // (a short last block reads its missing characters as 0).
    static std::shared_ptr<const WaveOverview> LoadXMLData(const QString &document);

private:
    QString filePath_;
    int32_t blockMs_;
    int32_t lengthMs_;
    std::vector<uint8_t> levels_;
};
