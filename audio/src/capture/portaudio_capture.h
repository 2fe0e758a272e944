// A real input device running through PortAudio: its callback fills the ring; an error of the
// stream or a device that went away ends the capture at once, so a reader waiting for data can stop
// waiting.
#pragma once

#include <portaudio.h>

#include <memory>
#include <mutex>

#include "capture/capture_source.h"

namespace aul {

class PortAudioCapture final : public CaptureSource {
public:
    // Opens and starts PortAudio device `paDevice` (PortAudio must be initialised). nullptr on
    // failure with *error: AUL_ERROR_FORMAT (rate or channels refused), AUL_ERROR_NOTAVAIL (device
    // busy or unavailable), AUL_ERROR_MEM, AUL_ERROR_UNKNOWN.
    static std::shared_ptr<PortAudioCapture> start(int paDevice, uint32_t rate, uint32_t channels, int *error);
    ~PortAudioCapture() override;

    void stop() override;

private:
    PortAudioCapture(uint32_t rate, uint32_t channels);
    // PortAudio's callback thread (real-time).
    static int onInput(const void *input, void *output, unsigned long frames, const PaStreamCallbackTimeInfo *timeInfo,
                       PaStreamCallbackFlags statusFlags, void *self);
    // PortAudio's callback thread, or the thread that stops the stream.
    static void onFinished(void *self);

    std::mutex mutex_; // stop against stop
    PaStream *stream_ = nullptr;
};

} // namespace aul
