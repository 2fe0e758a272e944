// One capture from a recording device: the device opened, its recording turned into a decoding stream
// that a voice channel's input mixer pulls (the engine's record stream procedure reads the recording
// for it), the engine's level meter on that stream, and, for a take, a 16-bit PCM WAV file written by
// an encoder that starts paused. Live monitoring and the setup window's input meter use captures
// without a file.
//
// Nothing pulls the recording but the stream procedure, so the capture runs at the pace of the mixer
// it is added to, and the encoder writes whatever that mixer takes, heard or not.
//
// UI thread only. The stream procedure, the level meter and the encoder's intake run on the audio
// layer's thread that pulls the stream; they read nothing of this object.
#pragma once

#include "aul.h"

#include <QString>

#include <cstdint>
#include <memory>

class AudioInput_Class {
public:
    // InputDevice value that means "the configured input device", read at each use.
    static constexpr int32_t ConfiguredInputDevice = -1000;
    // How long StartCapture waits for the device's first data. A working device delivers within one
    // capture period (the virtual device after 10 ms); one that stays silent this long is treated as
    // broken rather than waited for without end.
    static constexpr uint32_t FirstDataTimeoutMs = 2000;

    // How the first captured data are waited for: the bytes the recording holds (0xFFFFFFFF once it
    // has failed) and a millisecond clock. The default asks the audio layer and the monotonic clock;
    // tests put in a device that never delivers, or one with a known latency.
    class FirstDataProbe {
    public:
        virtual ~FirstDataProbe() = default;
        virtual uint32_t bufferedBytes(aul_handle recording);
        virtual uint32_t nowMs();
    };
    // Null puts the default back.
    static void SetFirstDataProbe(std::shared_ptr<FirstDataProbe> probe);

    AudioInput_Class() = default;
    // Ends a running capture.
    ~AudioInput_Class();
    AudioInput_Class(const AudioInput_Class &) = delete;
    AudioInput_Class &operator=(const AudioInput_Class &) = delete;

    int32_t InputDevice = 1;
    QString FilePath;
    bool RecordToFile = false;
    // The file gets one channel (the mean of both sides) instead of two.
    bool RecMono = false;
    // Warn when a capture ends while its encoder was never let out of its pause.
    bool Warning_EncoderPaused = true;

    // Opens the device, waits for its first data, makes the stream, the meter and (RecordToFile) the
    // paused encoder. False with LastErrorMessage set; nothing stays open then.
    bool StartCapture();
    // Encoder stopped (the file is complete when this returns), stream freed (which takes it out of its
    // mixer), recording stopped, device freed. Nothing when no capture runs.
    void EndCapture();
    // Lets the paused encoder write.
    void StartEncoder();
    // Whether writing the take's file has failed (a full disk, say): asked of the running encoder, and
    // after EndCapture what its end found. The file keeps what was written before the failure.
    bool TakeWriteFailed() const;
    // Milliseconds of the take the writer could not keep up with, written as silence in their place
    // (as found when the capture ended; 0 before).
    double TakeDroppedMS() const { return takeDroppedMs_; }

    // Milliseconds from the start of the recording to its first buffered data; -1 until measured.
    int32_t DeviceLatencyMS() const { return deviceLatencyMs_; }
    // Keeps its value after EndCapture (the handle is stale then).
    aul_handle OutStream() const { return outStream_; }
    QString LastErrorMessage() const { return lastErrorMessage_; }
    bool isCapturing() const { return capturing_; }

private:
    int32_t GetDeviceNumber() const;
    aul_wave_format BuildWaveFormat() const;
    // Frees what a started or half-started capture holds.
    void release();

    int32_t deviceLatencyMs_ = -1;
    aul_handle outStream_ = 0;
    QString lastErrorMessage_;

    // The device opened by StartCapture; the capture is closed on it even when the configured input
    // device changes meanwhile.
    int32_t device_ = 0;
    aul_handle recording_ = 0;
    aul_enc encoder_ = 0;
    bool encoderPaused_ = false;
    bool takeWriteFailed_ = false;
    double takeDroppedMs_ = 0;
    bool capturing_ = false;
};
