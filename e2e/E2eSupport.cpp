// Helpers of the end-to-end tests; see E2eSupport.h.
#include "E2eSupport.h"

#include <sndfile.h>

#include <cstdlib>
#include <filesystem>

namespace e2e {

// A file that won't open comes back with `opened` false and no samples. libsndfile counts single
// samples here, not frames, so the buffer is sized frames times channels and then cut to what was
// really read; a file shorter than its header says leaves no zero tail.
Wav readWav(const std::string &path)
{
    Wav wav;
    SF_INFO info {};
    SNDFILE *file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return wav;
    wav.opened = true;
    wav.rate = info.samplerate;
    wav.channels = info.channels;
    wav.samples.resize(static_cast<size_t>(info.frames * info.channels));
    const sf_count_t got = sf_read_short(file, wav.samples.data(), static_cast<sf_count_t>(wav.samples.size()));
    wav.samples.resize(static_cast<size_t>(got));
    sf_close(file);
    return wav;
}

std::vector<int16_t> stereoNoise(size_t frames, int amplitude, uint32_t seed)
{
    std::vector<int16_t> samples(frames * 2);
    uint32_t state = seed * 2654435761u + 12345u;
    for (int16_t &s : samples) {
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat soonest, so they are shifted away. For amplitude
        // 8000 the remainder 0..16000 becomes -8000..8000.
        int v = static_cast<int>((state >> 8) % static_cast<uint32_t>(2 * amplitude + 1)) - amplitude;
        // With no zero in the signal, a zero sample read back can be told from it as silence.
        s = static_cast<int16_t>(v == 0 ? 1 : v);
    }
    return samples;
}

int64_t findFrames(const std::vector<int16_t> &haystack, const std::vector<int16_t> &needle, size_t needleAt,
                   size_t frames, size_t from)
{
    const size_t haystackFrames = haystack.size() / 2;
    if (needle.size() / 2 < needleAt + frames)
        return -1;
    // Steps by whole frames, so left is only compared with left.
    for (size_t start = from; start + frames <= haystackFrames; ++start) {
        size_t i = 0;
        while (i < frames * 2 && haystack[start * 2 + i] == needle[needleAt * 2 + i])
            ++i;
        if (i == frames * 2)
            return static_cast<int64_t>(start);
    }
    return -1;
}

std::string outputFolder(const std::string &test)
{
    // A variable that is set but empty counts as unset.
    const char *root = std::getenv("CORVANTA_E2E_OUTPUT");
    const std::string folder = std::string(root && *root ? root : CORVANTA_E2E_OUTPUT_DEFAULT) + "/" + test;
    std::filesystem::create_directories(folder);
    return folder;
}

} // namespace e2e
