// What an event object asks of the waveform overview of its file: make it for a file, then paint it
// into the frame's inner area with the event's colours, fades and gain. The events editor installs the
// real overview (EvEd_WaveEvent_Snapshot_Class) through the factory when it is created; where no
// factory is set (event objects used without an editor), EmptyWaveSnapshot paints the area in its
// background colour, so an event shows its frame and an empty wave area.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class UTIL_VirtualDC;

class EventWaveSnapshot {
public:
    virtual ~EventWaveSnapshot() = default;

    // Colours are 0xBBGGRR values, as the event object holds them.
    int32_t BackgroundColor = 0;
    int32_t ForegroundColor = 0;
    int32_t FadeIn_BackColor = 0;
    int32_t FadeOut_BackColor = 0;
    // Ms from the event's start; 0 or less (the None value among them) means no fade.
    int32_t fadeIn_EndMS = 0;
    int32_t fadeOut_StartMS = 0;
    double GainFactor = 1.0;

    // Finds or computes the overview of the file (may report progress through the bus).
    virtual void GenerateSnapshot(const QString &FilePath) = 0;
    // Paints the inner area [left, right) x [top, bottom) of the event's surface. picLeft is the event's
    // logical left in the events area, StartMS..EndMS the used part of the file, scaleMs ms per pixel.
    virtual void Draw(UTIL_VirtualDC &surface, int32_t left, int32_t top, int32_t right, int32_t bottom,
                      int32_t picLeft, int32_t StartMS, int32_t EndMS, int32_t scaleMs) = 0;
};

class EmptyWaveSnapshot final : public EventWaveSnapshot {
public:
    void GenerateSnapshot(const QString &) override {}
    void Draw(UTIL_VirtualDC &surface, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t picLeft,
              int32_t StartMS, int32_t EndMS, int32_t scaleMs) override;
};

using EventWaveSnapshotFactory = std::function<std::unique_ptr<EventWaveSnapshot>()>;
// The factory every event object makes its overview with; EmptyWaveSnapshot until another is set.
// Passing an empty function puts the default back.
void SetEventWaveSnapshotFactory(EventWaveSnapshotFactory factory);
std::unique_ptr<EventWaveSnapshot> MakeEventWaveSnapshot();
