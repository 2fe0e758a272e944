// Reduces a stream of mono frame values to 10 ms overview blocks. Each frame's absolute value, scaled
// to 0..255, is a peak of its sign's column; a column keeps ten peak slots, and a peak goes into the
// first slot that holds less (so a rising run keeps overwriting slot 0 while a falling run fills
// successive slots); a block's level is the root mean square of its ten slots. A block is closed only
// when a further frame arrives, so the frames after the last closed block are never kept.
#pragma once

#include <cstdint>
#include <vector>

class WaveBlockBuilder {
public:
    static constexpr int32_t BlockMs = 10;
    static constexpr int PeakSlots = 10;

    // Blocks end at floor(k x rate / 100) frames (441 at 44100 Hz; 220 and 221 in turn at 22050 Hz).
    explicit WaveBlockBuilder(uint32_t rateHz);

    // Hot loop: one frame value (-32768..32767), the average of the channels truncated toward zero.
    void addFrame(int32_t value)
    {
        if (frames_ >= boundary_)
            closeBlock();
        if (value >= 0)
            enterPeak(slots_[0], kScale[value]);
        else
            enterPeak(slots_[1], kScale[-value]);
        ++frames_;
    }

    // Closed blocks so far, positive and negative level of each, one pair after the other.
    const std::vector<uint8_t> &Levels() const { return levels_; }
    std::vector<uint8_t> TakeLevels() { return std::move(levels_); }

private:
    static void enterPeak(uint8_t (&column)[PeakSlots], uint8_t peak)
    {
        // The slots never rise from one to the next, so a peak not above the last one goes nowhere.
        if (peak <= column[PeakSlots - 1])
            return;
        for (uint8_t &slot : column)
            if (slot < peak) {
                slot = peak;
                return;
            }
    }
    void closeBlock();

    // |v| x 255 / 32768 rounded half to even, for |v| in 0..32768.
    static const uint8_t *const kScale;

    double samplesPerBlock_;
    double nextBoundary_;
    uint64_t boundary_;
    uint64_t frames_ = 0;
    uint64_t blockStartFrame_ = 0;
    uint8_t slots_[2][PeakSlots] = {};
    std::vector<uint8_t> levels_;
};
