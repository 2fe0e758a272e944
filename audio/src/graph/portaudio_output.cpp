// PortAudio output stream; see portaudio_output.h.
#include "graph/portaudio_output.h"

#include <portaudio.h>

#include <cmath>

#include "common/realtime_thread.h"
#include "graph/device_mixer.h"
#include "graph/mixer_clock.h"

namespace aul {

namespace {

// Opens a PortAudio device as an int16 output stream and fills it from the device mixer.
// chooseFormat probes for a rate and channel count; start() then opens the stream at the mixer's
// rate, without probing again. From there PortAudio's thread drives paCallback, which hands each
// block to renderInto, until stop() closes the stream.
PaStreamParameters outputParameters(int paIndex, uint32_t chans) {
    PaStreamParameters p{};
    p.device = paIndex;
    p.channelCount = static_cast<int>(chans);
    p.sampleFormat = paInt16;
    const PaDeviceInfo *info = Pa_GetDeviceInfo(paIndex);
    p.suggestedLatency = info ? info->defaultLowOutputLatency : 0.02;
    p.hostApiSpecificStreamInfo = nullptr;
    return p;
}

int paCallback(const void *, void *output, unsigned long frames, const PaStreamCallbackTimeInfo *,
               PaStreamCallbackFlags, void *self) {
    static_cast<PortAudioOutput *>(self)->renderInto(output, frames);
    return paContinue;
}

} // namespace

bool PortAudioOutput::chooseFormat(int paIndex, uint32_t wantRateHz, uint32_t *rateHz, uint32_t *chans) {
    const PaDeviceInfo *info = Pa_GetDeviceInfo(paIndex);
    // Fails before either output is written; past this point *chans is set even when no rate is
    // accepted and the result is false.
    if (!info || info->maxOutputChannels < 1) return false;
    *chans = info->maxOutputChannels >= 2 ? 2 : 1;
    const PaStreamParameters p = outputParameters(paIndex, *chans);
    if (Pa_IsFormatSupported(nullptr, &p, wantRateHz) == paFormatIsSupported) {
        *rateHz = wantRateHz;
        return true;
    }
    const double own = info->defaultSampleRate;
    // The 1000 Hz floor rejects a zero or nonsensical default before it is probed.
    if (own >= 1000 && Pa_IsFormatSupported(nullptr, &p, own) == paFormatIsSupported) {
        *rateHz = static_cast<uint32_t>(std::lround(own));
        return true;
    }
    return false;
}

PortAudioOutput::PortAudioOutput(DeviceMixer &mixer, int paIndex, uint32_t chans)
    : mixer_(mixer), paIndex_(paIndex), chans_(chans) {}

PortAudioOutput::~PortAudioOutput() { stop(); }

uint32_t PortAudioOutput::rateHz() const { return mixer_.rateHz(); }

void PortAudioOutput::renderInto(void *output, unsigned long frames) {
    // PortAudio's own thread, scheduled by PortAudio: only marked as ours to keep real-time.
    markRealtimeThread();
    // The callback runs about when its block starts to be consumed, give or take the back end's
    // constant latency.
    mixer_.render(static_cast<int16_t *>(output), static_cast<uint32_t>(frames), chans_, MixerClock::nowNs());
}

bool PortAudioOutput::start() {
    const PaStreamParameters p = outputParameters(paIndex_, chans_);
    // Integer division drops a part frame: 44100 Hz gives 441 frames, 22050 Hz gives 220.
    const unsigned long framesPerBuffer = mixer_.rateHz() * kPeriodMs / 1000;
    PaError err = Pa_OpenStream(&stream_, nullptr, &p, mixer_.rateHz(), framesPerBuffer, paNoFlag,
                                &paCallback, this);
    if (err != paNoError) {
        stream_ = nullptr;
        return false;
    }
    if (Pa_StartStream(stream_) != paNoError) {
        // An opened stream that will not start must still be closed here, since with stream_ null
        // stop() returns early.
        Pa_CloseStream(stream_);
        stream_ = nullptr;
        return false;
    }
    // PortAudio reports seconds, so 0.0116 becomes 12 ms. Without stream info the previous value
    // stays, initially 0.
    if (const PaStreamInfo *si = Pa_GetStreamInfo(stream_))
        latencyMs_ = static_cast<uint32_t>(std::lround(si->outputLatency * 1000.0));
    return true;
}

void PortAudioOutput::stop() {
    if (!stream_) return;
    // Returns once the callback has finished, so the destructor, which calls stop(), leaves no
    // callback holding a dangling `this`.
    Pa_StopStream(stream_);
    Pa_CloseStream(stream_);
    stream_ = nullptr;
}

} // namespace aul
