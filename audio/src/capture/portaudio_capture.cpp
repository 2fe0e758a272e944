// PortAudio input streams for recordings: 16-bit interleaved at the asked rate and channel count.
#include "capture/portaudio_capture.h"

#include "aul.h"

namespace aul {

namespace {

int errorFor(PaError e) {
    switch (e) {
    case paInvalidSampleRate:
    case paInvalidChannelCount:
    case paSampleFormatNotSupported:
        return AUL_ERROR_FORMAT;
    case paDeviceUnavailable:
        return AUL_ERROR_NOTAVAIL;
    case paInsufficientMemory:
        return AUL_ERROR_MEM;
    default:
        return AUL_ERROR_UNKNOWN;
    }
}

} // namespace

PortAudioCapture::PortAudioCapture(uint32_t rate, uint32_t channels) : CaptureSource(rate, channels) {}

// Closes the stream before the base class destroys the ring that the callback writes to.
PortAudioCapture::~PortAudioCapture() { stop(); }

std::shared_ptr<PortAudioCapture> PortAudioCapture::start(int paDevice, uint32_t rate, uint32_t channels, int *error) {
    const PaDeviceInfo *info = Pa_GetDeviceInfo(paDevice);
    if (!info || info->maxInputChannels < 1) {
        *error = AUL_ERROR_DEVICE;
        return nullptr;
    }
    PaStreamParameters in{};
    in.device = paDevice;
    in.channelCount = static_cast<int>(channels);
    in.sampleFormat = paInt16;
    in.suggestedLatency = info->defaultLowInputLatency;
    if (Pa_IsFormatSupported(&in, nullptr, rate) != paFormatIsSupported) {
        *error = AUL_ERROR_FORMAT;
        return nullptr;
    }

    // The object must exist before the stream is opened, because its address is handed to the
    // callback. The private constructor rules out make_shared.
    auto capture = std::shared_ptr<PortAudioCapture>(new PortAudioCapture(rate, channels));
    PaStream *stream = nullptr;
    // PortAudio gets a raw pointer that does not keep the capture alive. The buffer size is left
    // open, so the frame count may vary from one callback to the next.
    PaError e = Pa_OpenStream(&stream, &in, nullptr, rate, paFramesPerBufferUnspecified, paNoFlag,
                              &PortAudioCapture::onInput, capture.get());
    if (e != paNoError) {
        *error = errorFor(e);
        return nullptr;
    }
    // PortAudio accepts this only while the stream is not running, so it goes between open and
    // start.
    Pa_SetStreamFinishedCallback(stream, &PortAudioCapture::onFinished);
    e = Pa_StartStream(stream);
    if (e != paNoError) {
        // stream_ is still null here, so the destructor's stop would not close this stream.
        Pa_CloseStream(stream);
        *error = errorFor(e);
        return nullptr;
    }
    // Needs no lock: the caller does not have the capture yet, and the callbacks never touch
    // stream_.
    capture->stream_ = stream;
    return capture;
}

int PortAudioCapture::onInput(const void *input, void *, unsigned long frames, const PaStreamCallbackTimeInfo *,
                              PaStreamCallbackFlags, void *self) {
    auto *capture = static_cast<PortAudioCapture *>(self);
    if (input) capture->ring().write(static_cast<const int16_t *>(input), static_cast<uint32_t>(frames));
    return paContinue;
}

void PortAudioCapture::onFinished(void *self) {
    // Also reached when the stream dies on its own (device unplugged, driver error): the reader must
    // learn of it now, not after a wait for data that will never come.
    static_cast<PortAudioCapture *>(self)->markEnded();
}

void PortAudioCapture::stop() {
    // Before taking the lock, so readers see the end at once even while another thread is busy
    // stopping the stream.
    markEnded();
    std::lock_guard lock(mutex_);
    if (!stream_) return;
    // May run onFinished while mutex_ is held; that is fine because markEnded only sets an atomic
    // flag.
    Pa_StopStream(stream_);
    Pa_CloseStream(stream_);
    // Makes a second stop, such as the destructor's after a record free, return early instead of
    // closing twice.
    stream_ = nullptr;
}

} // namespace aul
