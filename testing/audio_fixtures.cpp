// Generated audio fixtures for the tests.
#include "audio_fixtures.h"

#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>

namespace testing_fixtures {

Pcm ramp(uint32_t rate, uint32_t channels, uint64_t frames, int step) {
    Pcm p{rate, channels, {}};
    p.samples.resize(frames * channels);
    for (uint64_t i = 0; i < frames; ++i)
        for (uint32_t c = 0; c < channels; ++c)
            p.samples[i * channels + c] = static_cast<int16_t>(static_cast<uint16_t>(i * step + c));
    return p;
}

Pcm tone(uint32_t rate, uint32_t channels, double seconds, double hz, double amplitude) {
    Pcm p{rate, channels, {}};
    const auto frames = static_cast<uint64_t>(std::llround(seconds * rate));
    p.samples.resize(frames * channels);
    for (uint64_t i = 0; i < frames; ++i) {
        const double v = amplitude * 32767.0 * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate);
        for (uint32_t c = 0; c < channels; ++c) p.samples[i * channels + c] = static_cast<int16_t>(std::lround(v));
    }
    return p;
}

Pcm impulses(uint32_t rate, uint32_t channels, uint64_t frames, const std::vector<uint64_t> &at, int16_t value) {
    Pcm p{rate, channels, std::vector<int16_t>(frames * channels, 0)};
    for (uint64_t f : at)
        if (f < frames)
            for (uint32_t c = 0; c < channels; ++c) p.samples[f * channels + c] = value;
    return p;
}

Pcm dc(uint32_t rate, uint32_t channels, uint64_t frames, int16_t value) {
    return Pcm{rate, channels, std::vector<int16_t>(frames * channels, value)};
}

bool writeWav(const std::string &path, const Pcm &pcm, int bits) {
    SF_INFO info{};
    info.samplerate = static_cast<int>(pcm.rate);
    info.channels = static_cast<int>(pcm.channels);
    int sub = SF_FORMAT_PCM_16;
    if (bits == 24) sub = SF_FORMAT_PCM_24;
    else if (bits == 32) sub = SF_FORMAT_PCM_32;
    else if (bits == -32) sub = SF_FORMAT_FLOAT;
    info.format = SF_FORMAT_WAV | sub;
    SNDFILE *f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    // Float files get the exact int16 value / 32768 so that reading back gives the same samples.
    sf_command(f, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
    const sf_count_t n = sf_write_short(f, pcm.samples.data(), static_cast<sf_count_t>(pcm.samples.size()));
    sf_close(f);
    return n == static_cast<sf_count_t>(pcm.samples.size());
}

std::string makeTempDir(const std::string &prefix) {
    std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(tmpl.data())) return {};
    return tmpl;
}

void removeTree(const std::string &path) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

} // namespace testing_fixtures
