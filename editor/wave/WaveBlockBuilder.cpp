// Block closing and the peak scale of the overview builder.
#include "wave/WaveBlockBuilder.h"

#include "vb/Rounding.h"

#include <array>
#include <cmath>

namespace {

// Turns the peak slots that addFrame fills into two level bytes per block. addFrame reads this
// table through kScale for each frame and calls closeBlock when a frame reaches the boundary;
// closeBlock appends the pair, empties the slots and sets the next boundary.
const std::array<uint8_t, 32769> &scaleTable()
{
    static const std::array<uint8_t, 32769> table = [] {
        std::array<uint8_t, 32769> t{};
        for (int v = 0; v <= 32768; ++v)
            t[static_cast<size_t>(v)] = static_cast<uint8_t>(vb::RoundHalfEven(v * 255.0 / 32768.0));
        return t;
    }();
    return table;
}

uint8_t rootMeanSquare(const uint8_t (&column)[WaveBlockBuilder::PeakSlots])
{
    double sum = 0;
    for (const uint8_t s : column)
        sum += static_cast<double>(s) * s;
    // One peak of 100 among ten slots gives sqrt(10000 / 10) = 31.6, stored as 32.
    const double level = vb::RoundHalfEven(std::sqrt(sum / WaveBlockBuilder::PeakSlots));
    return static_cast<uint8_t>(level > 255 ? 255 : level);
}

} // namespace

const uint8_t *const WaveBlockBuilder::kScale = scaleTable().data();

WaveBlockBuilder::WaveBlockBuilder(uint32_t rateHz)
    : samplesPerBlock_(static_cast<double>(rateHz) / 1000.0 * BlockMs), nextBoundary_(samplesPerBlock_),
      boundary_(static_cast<uint64_t>(std::floor(nextBoundary_)))
{
    // The array grows by 10 s of blocks at a time.
    levels_.reserve(2 * 1000);
}

void WaveBlockBuilder::closeBlock()
{
    if (frames_ == blockStartFrame_) {
        levels_.push_back(0);
        levels_.push_back(0);
    } else {
        levels_.push_back(rootMeanSquare(slots_[0]));
        levels_.push_back(rootMeanSquare(slots_[1]));
    }
    for (auto &column : slots_)
        for (uint8_t &slot : column)
            slot = 0;
    // The unrounded end is carried on, so rounding does not build up: at 22050 Hz 220.5 gives
    // boundary 220, then 441.0 gives 441.
    nextBoundary_ += samplesPerBlock_;
    boundary_ = static_cast<uint64_t>(std::floor(nextBoundary_));
    blockStartFrame_ = frames_;
}
