// The waveform overview of one event's file and its painter inside the event. GenerateSnapshot finds
// the overview in the project's snapshot cache (by the event's stored path, the file's modification
// time and its size) or decodes the file, reporting progress to the editor with 100010 and 100011
// (sender -1, window messages processed, so the editor re-enters meanwhile), and stores the result in
// the cache. The overview itself is shared and never copied: an instance only holds a reference.
// Gain and fades are applied while drawing, so changing them never needs a new overview.
// UI thread only.
#pragma once

#include "EventWaveSnapshot.h"
#include "wave/WaveOverview.h"

#include <QString>

#include <cstdint>
#include <memory>

class EvEd_WaveEvent_Snapshot_Class final : public EventWaveSnapshot {
public:
    static constexpr const char *ProgressTitle = "Loading file...";

    // True when an overview is held afterwards. A file that is missing, does not decode, has more than
    // two channels or gives fewer than 4 blocks leaves none: the event then draws its background and
    // centre line only.
    bool Generate(const QString &AudioFilePath);
    void GenerateSnapshot(const QString &FilePath) override { Generate(FilePath); }

    void Draw(UTIL_VirtualDC &vDC, int32_t x1, int32_t Y1, int32_t x2, int32_t y2, int32_t picLeft,
              int32_t Event_StartMS, int32_t Event_EndMS, int32_t viewScaleMS) override;

    bool SnapshotValid() const { return overview_ != nullptr; }
    const std::shared_ptr<const WaveOverview> &Overview() const { return overview_; }
    // Takes an overview directly (for tests and previews).
    void SetOverview(std::shared_ptr<const WaveOverview> overview) { overview_ = std::move(overview); }
    // The overview document; empty while no overview is held.
    QString GetXMLData() const { return overview_ ? overview_->GetXMLData() : QString(); }

    // The bar heights (0..255) of event pixel p, with gain and fades applied.
    void BarValues(int32_t p, int32_t Event_StartMS, int32_t Event_EndMS, int32_t viewScaleMS, int32_t &Up,
                   int32_t &Down) const;

private:
    std::shared_ptr<const WaveOverview> overview_;
};

// Makes every event object's overview an EvEd_WaveEvent_Snapshot_Class and every new project's cache a
// UTIL_WaveSnapshot_Cache. Idempotent.
void WaveSnapshots_Install();
