// What the end-to-end tests share: reading WAV files, distinctive test signals, finding a stretch of
// one signal inside another, and the folder each test leaves its screenshots in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

struct Wav {
    bool opened = false;
    int rate = 0;
    int channels = 0;
    std::vector<int16_t> samples; // interleaved
    size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
};
Wav readWav(const std::string &path);

// Stereo noise, different on each side and never zero, at most `amplitude`; the same for a seed.
std::vector<int16_t> stereoNoise(size_t frames, int amplitude, uint32_t seed);

// The first frame of `haystack` (stereo) from which `needle` (stereo) follows exactly for `frames`
// frames, searching from frame `from`; -1 when there is none.
int64_t findFrames(const std::vector<int16_t> &haystack, const std::vector<int16_t> &needle, size_t needleAt,
                   size_t frames, size_t from = 0);

// The folder a test writes its screenshots to: $CORVANTA_E2E_OUTPUT/<test>, or the build's
// e2e-output/<test>. Made if missing.
std::string outputFolder(const std::string &test);

} // namespace e2e
