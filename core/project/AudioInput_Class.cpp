// A capture: opening the device, measuring its latency, the decoding stream fed by the engine's record
// stream procedure, the level meter and the take's encoder, and the texts of every way that can fail.
#include "project/AudioInput_Class.h"

#include "app/Settings.h"
#include "seams/UiSeams.h"
#include "util/PortPaths.h"

#include "tambrel/TambrelBinding.h"

#include <cstdio>
#include <ctime>
#include <thread>

namespace {

// Runs one capture from a recording device to a decoding stream and, if asked, a WAV file.
// StartCapture opens things in order: device, recording, first data, stream, meter, encoder. A
// failure on the way, except of the meter, closes what is already open and leaves its text in
// lastErrorMessage_. StartEncoder then lets the file fill, and EndCapture hands over to release(),
// which takes everything down and keeps the encoder's findings for TakeWriteFailed. The helpers at
// the top pick the probe that StartCapture waits with and turn the audio layer's error codes into
// text.
std::shared_ptr<AudioInput_Class::FirstDataProbe> &installedProbe()
{
    static std::shared_ptr<AudioInput_Class::FirstDataProbe> probe;
    return probe;
}

// The reference points into the installed probe, and StartCapture holds it for its whole wait, so
// the probe must not be replaced during that time.
AudioInput_Class::FirstDataProbe &firstDataProbe()
{
    static AudioInput_Class::FirstDataProbe standard;
    const std::shared_ptr<AudioInput_Class::FirstDataProbe> &probe = installedProbe();
    return probe ? *probe : standard;
}

// Core draws nothing and plays nothing itself; the terminal bell is the beep a headless program has.
void beep()
{
    std::fputc('\a', stderr);
    std::fflush(stderr);
}

const QString crlf = QStringLiteral("\r\n");

// A code without a text gives an empty string, so the message then ends after the caller's
// "RecordInit: " prefix.
QString recordInitErrorText(int code)
{
    switch (code) {
    case AUL_ERROR_DRIVER:
        return QStringLiteral("There is no available device driver.");
    case AUL_ERROR_ALREADY:
        return QStringLiteral("The device has already been initialized. Call BASS_RecordFree first.");
    case AUL_ERROR_DEVICE:
        return QStringLiteral("The device number specified is invalid.");
    case AUL_ERROR_DX:
        return QStringLiteral("A sufficient version of DirectX is not installed.");
    default:
        return QString();
    }
}

QString recordStartErrorText(int code)
{
    switch (code) {
    case AUL_ERROR_MEM:
        return QStringLiteral(" BASS_ERROR_MEM: There is insufficent memory.");
    case AUL_ERROR_FORMAT:
        return QStringLiteral("BASS_ERROR_FORMAT: The specified format is not supported. ") + crlf + QString::number(BassRecDevice_Freq)
            + QStringLiteral(" Hz 16 bits");
    case AUL_ERROR_INIT:
        return QStringLiteral("BASS_ERROR_INIT: BASS_RecordInit has not been successfully called.");
    case AUL_ERROR_ALREADY:
        return QStringLiteral("BASS_ERROR_ALREADY: Recording is already in progress.");
    case AUL_ERROR_NOTAVAIL:
        return QStringLiteral("BASS_ERROR_NOTAVAIL: The recording device is not available. ") + crlf
            + QStringLiteral("Another application may already be recording with it, or it could be a half-duplex device "
                             "and is currently being used for playback.");
    case AUL_ERROR_UNKNOWN:
        return QStringLiteral("BASS_ERROR_UNKNOWN");
    default:
        return QString();
    }
}

} // namespace

uint32_t AudioInput_Class::FirstDataProbe::bufferedBytes(aul_handle recording)
{
    // No buffer and a length of 0 ask how much is waiting without taking it, so the first block is
    // still there for the stream procedure.
    return aul_channel_get_data(recording, nullptr, 0);
}

uint32_t AudioInput_Class::FirstDataProbe::nowMs()
{
    // A 32-bit millisecond tick like the multimedia timer's: only differences are used, and those
    // survive the wrap.
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Added up in 64 bits and cut to 32 at the end: 5 s and 250,000,000 ns give 5250.
    return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u);
}

void AudioInput_Class::SetFirstDataProbe(std::shared_ptr<FirstDataProbe> probe)
{
    installedProbe() = std::move(probe);
}

AudioInput_Class::~AudioInput_Class()
{
    EndCapture();
}

int32_t AudioInput_Class::GetDeviceNumber() const
{
    // Read anew at each call, which is why StartCapture stores the answer in device_ and release()
    // uses that.
    return InputDevice == ConfiguredInputDevice ? Global_InputDevice : InputDevice;
}

aul_wave_format AudioInput_Class::BuildWaveFormat() const
{
    aul_wave_format format {};
    format.tag = 1;
    format.channels = RecMono ? 1 : 2;
    format.rate = static_cast<uint32_t>(BassRecDevice_Freq);
    // Must follow channels and precede bytes_per_sec, which is built from it: two 16-bit channels
    // give 4 bytes a frame, one gives 2. At 44100 Hz that makes 176400 or 88200 bytes a second.
    format.block_align = static_cast<uint16_t>(format.channels * 2);
    format.bytes_per_sec = format.block_align * format.rate;
    format.bits = 16;
    format.extra = 0;
    return format;
}

bool AudioInput_Class::StartCapture()
{
    // Refused before any member but the message is touched, so the running capture goes on
    // undisturbed.
    if (capturing_) {
        lastErrorMessage_ = QStringLiteral("AudioInput_Class::StartCapture") + crlf + QStringLiteral("Already recording");
        return false;
    }

    device_ = GetDeviceNumber();
    if (!aul_record_init(device_)) {
        lastErrorMessage_ = QStringLiteral("RecordInit: ") + recordInitErrorText(aul_get_last_error());
        return false;
    }

    aul_record_set_device(device_);
    // Two channels even with RecMono, which affects the file's format and not the recording or the
    // stream.
    recording_ = aul_record_start(static_cast<uint32_t>(BassRecDevice_Freq), 2, 0);
    if (recording_ == 0) {
        // The error code is read before aul_record_free, since a later call into the layer may
        // replace it.
        lastErrorMessage_ = QStringLiteral("RecordStart: ") + crlf + recordStartErrorText(aul_get_last_error());
        aul_record_free();
        return false;
    }

    // The latency is the time the device takes to hand over its first block; the wait polls without
    // sleeping so that the measurement keeps millisecond resolution, but gives up after the bound.
    FirstDataProbe &probe = firstDataProbe();
    const uint32_t startMs = probe.nowMs();
    uint32_t buffered = 0;
    uint32_t waitedMs = 0;
    for (;;) {
        buffered = probe.bufferedBytes(recording_);
        // Unsigned subtraction stays right across the wrap: a start at 4294967290 and a reading of
        // 10 give 16 ms.
        waitedMs = probe.nowMs() - startMs;
        // A failed recording reports 0xFFFFFFFF, which is not 0 and so ends the wait at once; the
        // test below tells it from real data. Data that turn up in the same pass as the time limit
        // still count as delivered.
        if (buffered != 0 || waitedMs >= FirstDataTimeoutMs)
            break;
        std::this_thread::yield();
    }
    if (buffered == 0 || buffered == 0xFFFFFFFFu) {
        // A device that gives nothing would only ever record silence: better told now than after a take.
        lastErrorMessage_ = QStringLiteral("AudioInput_Class::StartCapture") + crlf
            + (buffered == 0 ? QStringLiteral("The recording device delivered no data within %1 seconds.").arg(FirstDataTimeoutMs / 1000)
                             : QStringLiteral("The recording device failed."));
        aul_channel_stop(recording_);
        aul_record_free();
        recording_ = 0;
        return false;
    }
    deviceLatencyMs_ = static_cast<int32_t>(waitedMs);

    aul_stream_proc recordStreamProc = nullptr;
    aul_dsp_proc levelMeter = nullptr;
    // If the second call is the one that throws, recordStreamProc is already set and the capture
    // goes on without a meter.
    try {
        recordStreamProc = tambrel::rec_GetCallbackAddress();
        levelMeter = tambrel::get_GetLevelDSP_memaddress();
    } catch (const tambrel::BindingError &) {
        // Reported at start-up, which ends the program; the stream cannot be made without it.
    }
    // The engine's procedure reads the recording named by its user value.
    void *const recordingAsUser = reinterpret_cast<void *>(static_cast<uintptr_t>(recording_));
    // Without the procedure the handle is 0 as well, so both failures share the clean-up below;
    // the message then carries AUL_ERROR_UNKNOWN, because the layer was never asked.
    outStream_ = recordStreamProc
        ? aul_stream_create(static_cast<uint32_t>(BassRecDevice_Freq), 2, AUL_STREAM_DECODE, recordStreamProc, recordingAsUser)
        : 0;
    if (outStream_ == 0) {
        lastErrorMessage_ = QStringLiteral("BASS_StreamCreate: ") + QString::number(recordStreamProc ? aul_get_last_error() : AUL_ERROR_UNKNOWN);
        aul_channel_stop(recording_);
        aul_record_free();
        recording_ = 0;
        return false;
    }

    // A missing meter does not end the capture: the beep reports it and recording works without
    // the level display.
    if (!levelMeter || aul_dsp_set(outStream_, levelMeter, nullptr, 0) == 0)
        beep();

    if (RecordToFile) {
        const aul_wave_format format = BuildWaveFormat();
        const QByteArray path = corvanta::toOsPath(FilePath).toUtf8();
        encoder_ = aul_encode_wav_start(outStream_, &format, AUL_ENCODE_PAUSE, path.constData());
        if (encoder_ == 0) {
            // Fetched before release(), whose calls into the layer may change the last error.
            const int code = aul_get_last_error();
            lastErrorMessage_ = QStringLiteral("AudioInput_Class::StartCapture") + crlf + QStringLiteral("Error starting encoder");
            if (code == AUL_ERROR_CREATE)
                lastErrorMessage_ += QStringLiteral(" [Error creating file]");
            else if (code == AUL_ERROR_NOTAVAIL)
                lastErrorMessage_ += QStringLiteral(" [Invalid format]");
            // encoder_ is 0 here, so release() skips the encoder and frees the stream, recording
            // and device. capturing_ is still false, so the destructor will not release them a
            // second time.
            release();
            return false;
        }
        encoderPaused_ = true;
    }

    // Set last, because EndCapture takes it to mean that everything is open.
    capturing_ = true;
    return true;
}

void AudioInput_Class::EndCapture()
{
    if (!capturing_)
        return;
    // Has to come before release(), which sets encoder_ to 0. A capture without a file has no
    // encoder and never warns.
    if (encoder_ != 0 && encoderPaused_ && Warning_EncoderPaused)
        corvanta::MsgBox(QStringLiteral("AudioInput_Class::Endcapture") + crlf + QStringLiteral("Encoder paused"));
    release();
    capturing_ = false;
}

void AudioInput_Class::release()
{
    // The device is selected again because another one may have been selected since StartCapture,
    // and aul_record_free names none itself.
    aul_record_set_device(device_);
    if (encoder_ != 0) {
        bool writeFailed = false;
        uint64_t lostFrames = 0;
        // Asked before the stop, while the encoder handle is still valid.
        aul_encode_get_state(encoder_, &writeFailed, &lostFrames);
        // Returns once the file is complete: the take is measured right after.
        const bool stopped = aul_encode_stop(encoder_);
        // A write can also fail while the stop completes the file, after the state was read, so
        // that error counts too.
        takeWriteFailed_ = writeFailed || (!stopped && aul_get_last_error() == AUL_ERROR_CREATE);
        // Frames to milliseconds: 22050 lost frames at 44100 Hz are 500 ms.
        takeDroppedMs_ = BassRecDevice_Freq > 0 ? static_cast<double>(lostFrames) * 1000.0 / BassRecDevice_Freq : 0;
        encoder_ = 0;
    }
    aul_stream_free(outStream_);
    aul_channel_stop(recording_);
    aul_record_free();
    recording_ = 0;
}

bool AudioInput_Class::TakeWriteFailed() const
{
    bool writeFailed = false;
    // Once release() has cleared encoder_, or if the layer cannot answer, the stored result is
    // returned.
    if (encoder_ != 0 && aul_encode_get_state(encoder_, &writeFailed, nullptr))
        return writeFailed;
    return takeWriteFailed_;
}

void AudioInput_Class::StartEncoder()
{
    if (encoder_ == 0)
        return;
    aul_encode_set_paused(encoder_, false);
    // Tells EndCapture that the take was let run, so it gives no warning.
    encoderPaused_ = false;
}
