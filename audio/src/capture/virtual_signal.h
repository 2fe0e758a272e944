// What the virtual input "hears": silence, a test tone, or a WAV file played in a loop, produced at
// whatever rate and channel count the recording asks for, so that a take can be made and checked on
// a machine without a microphone. Chosen by the environment variable AUL_VIRTUAL_INPUT.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace aul {

class VirtualSignal {
public:
    static constexpr const char *kEnvironmentVariable = "AUL_VIRTUAL_INPUT";
    // A longer file loops over its first ten minutes: it is held in memory as int16.
    static constexpr uint32_t kMaxLoopSeconds = 600;

    // `what`: empty = silence; "tone:<hz>[:<amplitude 0..1>]"; anything else is the path of a sound
    // file. nullptr on failure with *error (AUL_ERROR_ILLPARAM: malformed tone; AUL_ERROR_FILEOPEN:
    // unreadable file; AUL_ERROR_FILEFORM: no audio in it) and a readable reason in *message.
    static std::unique_ptr<VirtualSignal> create(const std::string &what, uint32_t rate, uint32_t channels,
                                                 int *error, std::string *message);
    static std::unique_ptr<VirtualSignal> fromEnvironment(uint32_t rate, uint32_t channels, int *error,
                                                          std::string *message);

    // Clock thread: the next `frames` frames. Never allocates, blocks or touches files.
    void render(int16_t *out, uint32_t frames);

private:
    enum class Kind { Silence, Tone, Loop };
    VirtualSignal(Kind kind, uint32_t rate, uint32_t channels);

    const Kind kind_;
    const uint32_t rate_;
    const uint32_t channels_;
    double toneHz_ = 0.0;
    double toneAmplitude_ = 0.0;
    double tonePhaseCycles_ = 0.0; // kept in [0, 1) so long takes lose no precision
    std::vector<int16_t> loop_;    // interleaved, at rate_ and channels_
    size_t loopFrame_ = 0;
};

} // namespace aul
