/*
 * Renders the project's wave events to a WAV or WMA file by pulling the master mix in 10 ms steps.
 * After the encoder has started, the mix is taken off the real output; each step then opens the
 * events that have become due, sets their fades and reads one block. The WAV encoder is attached
 * to the mix, while WMA blocks are written explicitly. Progress per event lives in its FastExport
 * fields, and a loop that ends early still runs the shutdown that closes everything and reconnects
 * the mix.
 */
#include "MixExport.h"

#include "aul.h"
#include "bus/Messages.h"
#include "bus/MsgSenderClass.h"
#include "model/CDC_Event_Wave_Class.h"
#include "model/ChannelDataClass.h"
#include "model/Channel_Class.h"
#include "model/MasterVolume_Class.h"
#include "project/ProjectFile_Class.h"
#include "tambrel/TambrelBinding.h"
#include "util/UtilAudio.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <optional>
#include <memory>
#include <vector>

namespace {

constexpr int32_t kStepMS = 10;
constexpr int32_t kProgressEveryMS = 300;

QString encoderErrorSuffix(int code, bool wma)
{
    switch (code) {
    case AUL_ERROR_CREATE:
        return QStringLiteral(" [Error creating file]");
    case AUL_ERROR_NOTAVAIL:
        return QStringLiteral(" [Invalid format]");
    case AUL_ERROR_WMA:
        return wma ? QStringLiteral(" [Windows media player 9 needed]") : QString();
    default:
        return {};
    }
}

// The mean of the absolute samples against 32768, in decibels: a mean of 3276.8 gives -20. Silence
// and an empty block give -100, since the logarithm of 0 is not finite.
double levelDB(const int16_t *samples, size_t count)
{
    if (count == 0)
        return -100;
    double sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum += std::abs(static_cast<double>(samples[i]));
    const double mean = sum / static_cast<double>(count);
    return mean > 0 ? 20.0 * std::log10(mean / 32768.0) : -100.0;
}

template <class Visit>
void forEachWaveEvent(ProjectFile_Class &project, Visit visit)
{
    for (int32_t c = 0; c < project.Chn_GetChannelClass_TotalN(); ++c) {
        const std::shared_ptr<Channel_Class> channel = project.Chn_GetChannelObj_by_Index(c);
        if (!channel || !channel->CDC)
            continue;
        ChannelDataClass &store = *channel->CDC;
        // The next ID is looked up after the visit, so a visitor must not remove the event it is
        // given.
        for (int32_t id = store.GetFirstEvent_ID(); id != -1; id = store.GetNextEvent_ID(id)) {
            int32_t type = -1;
            double timePos = 0;
            if (!store.GetEventData(id, type, timePos) || type != ChannelDataClass::EventType_Wave)
                continue;
            std::shared_ptr<CDC_Event_Wave_Class> event;
            store.GetEventOBJ(id, event);
            if (event)
                visit(*channel, *event, timePos);
        }
    }
}

} // namespace

MixExportResult MixExport::Run(ProjectFile_Class &project, const MixExportSettings &settings, const Progress &progress)
{
    MixExportResult result;
    const bool wma = settings.format == MixExportSettings::Wma;
    if (settings.outFile.isEmpty() || settings.freq == 0 || settings.channels == 0 ||
        (settings.format != MixExportSettings::Wave && !wma)) {
        result.error = QStringLiteral("Invalid parameters");
        return result;
    }
    const std::shared_ptr<MasterVolume_Class> master = project.MasterVolume();
    const aul_handle mix = master ? master->BassMixStreamHandle() : 0;
    aul_channel_info mixInfo{};
    if (mix == 0 || !aul_channel_get_info(mix, &mixInfo)) {
        result.error = QStringLiteral("No master mix");
        return result;
    }

    // Nothing but the project's events may reach the file.
    MsgParametersClass none;
    project.util_StopIfPlayingOrRecording();
    project.MsgSender()->SendMsg(Msg_AnonymousSender, Msg_ChannelEdit_LiveOffAll, none);

    const QByteArray path = settings.outFile.toUtf8();
    aul_enc wav = 0;
    aul_enc wmaEnc = 0;
    if (wma) {
        wmaEnc = aul_wma_open_file(settings.freq, settings.channels, 0, settings.bitRate, path.constData());
    } else {
        aul_wave_format fmt{};
        fmt.tag = 1;
        fmt.channels = static_cast<uint16_t>(settings.channels);
        fmt.rate = settings.freq;
        fmt.block_align = static_cast<uint16_t>(settings.channels * 16 / 8);
        fmt.bytes_per_sec = fmt.block_align * settings.freq;
        fmt.bits = 16;
        wav = aul_encode_wav_start(mix, &fmt, AUL_ENCODE_PAUSE, path.constData());
    }
    if (wav == 0 && wmaEnc == 0) {
        result.error = QStringLiteral("Error starting encoder") + encoderErrorSuffix(aul_get_last_error(), wma);
        return result;
    }
    result.started = true;

    // Only the render pulls the mix from here on; nothing is heard.
    const aul_handle realMix = master->RealMixHandle();
    aul_channel_stop(realMix);
    aul_mixer_remove(mix);

    // Marks left by an earlier export would make these events count as already started.
    forEachWaveEvent(project, [](Channel_Class &, CDC_Event_Wave_Class &e, double) {
        e.FastExport_Played = false;
        e.FastExport_Handle = 0;
    });
    // The encoder was started paused and resumes only now that the mix is off the output, so
    // nothing played before this point gets into the file.
    if (wav)
        aul_encode_set_paused(wav, false);

    const uint32_t frameBytes = mixInfo.chans * 2;
    // The step size follows the mix's own rate: 44100 Hz gives 441 frames, which is 1764 bytes
    // with two channels.
    const uint32_t stepBytes = static_cast<uint32_t>(std::lrint(mixInfo.rate / 1000.0 * kStepMS)) * frameBytes;
    std::vector<int16_t> buffer(stepBytes / 2);
    aul_dsp_proc gainProc = nullptr;
    try {
        gainProc = tambrel::get_GainDSP_memaddress();
    } catch (const tambrel::BindingError &) {
        gainProc = nullptr; // without the engine events play at their file's level
    }

    int32_t pos = 0;
    bool active = true;
    while (active) {
        active = false;
        forEachWaveEvent(project, [&](Channel_Class &channel, CDC_Event_Wave_Class &e, double timePos) {
            const double length = e.GetEventLength();
            // Times are in milliseconds and the end is exclusive: an event at 1000 lasting 500 is
            // over at 1500.
            if (timePos + length <= pos) {
                if (e.FastExport_Handle != 0)
                    aul_channel_stop(e.FastExport_Handle);
                return;
            }
            // Events still ahead also keep the loop running, so gaps between events are rendered.
            // The pass that finds all events over still renders its own step.
            active = true;
            if (pos < timePos)
                return;
            // An event need not start on a step: one at 1003 is first met at 1010, so its stream
            // is opened 7 ms further in and stays in time.
            const double into = pos - timePos;
            if (!e.FastExport_Played) {
                // Set before the file is opened, so a file that fails is reported once for the
                // event and not tried again on every step.
                e.FastExport_Played = true;
                const std::optional<QString> file = project.FixAudioFilePath(e.FilePath);
                const aul_handle h = file ? Util_OpenAudioStream(*file, AUL_STREAM_DECODE | AUL_STREAM_PRESCAN) : 0;
                if (h == 0) {
                    result.missingFiles << e.FilePath;
                    return;
                }
                e.FastExport_Handle = h;
                aul_channel_set_position(h, aul_channel_seconds_to_bytes(h, (e.StartMS + into) / 1000.0), AUL_POS_BYTE);
                if (e.GainFactor != 1 && gainProc != nullptr) {
                    // The gain travels inside the user pointer as whole ten-thousandths: 1.5
                    // becomes 15000, and negative factors become 0.
                    const auto user = static_cast<uint32_t>(std::max(0.0, std::trunc(e.GainFactor * 10000.0)));
                    aul_dsp_set(h, gainProc, reinterpret_cast<void *>(static_cast<uintptr_t>(user)), -1000);
                }
                aul_mixer_add(channel.BassMixStreamIN_Handle, h, 0);
            }
            if (e.FastExport_Handle == 0)
                return;
            if (e.fadeIn_EndMS > 0)
                aul_attr_set(e.FastExport_Handle, AUL_ATTR_VOL,
                             static_cast<float>(into < e.fadeIn_EndMS ? into / e.fadeIn_EndMS : 1.0));
            // Comes after the fade-in, so it wins where both overlap. A fade from 3000 in an event
            // of 5000 gives 0.5 at 4000; requiring a length beyond the start keeps the divisor
            // above 0.
            if (e.fadeOut_StartMS > 0 && into > e.fadeOut_StartMS && length > e.fadeOut_StartMS)
                aul_attr_set(e.FastExport_Handle, AUL_ATTR_VOL,
                             static_cast<float>(1.0 - (into - e.fadeOut_StartMS) / (length - e.fadeOut_StartMS)));
        });
        // Advanced before the read, so it marks the end of the block and can be reported as
        // rendered time.
        pos += kStepMS;
        const uint32_t got = aul_channel_get_data(mix, buffer.data(), stepBytes);
        if (got == 0xFFFFFFFFu)
            break;
        if (wmaEnc != 0 && !aul_wma_write(wmaEnc, buffer.data(), got)) {
            result.writeFailed = true;
            break;
        }
        if (wav != 0) {
            // The loop makes no WAV write call of its own, so a failed write is found by asking
            // the encoder after each block.
            bool failed = false;
            aul_encode_get_state(wav, &failed, nullptr);
            if (failed) {
                result.writeFailed = true;
                break;
            }
        }
        result.renderedMS = pos;
        // This works because 300 is a multiple of the step. A callback returning false cancels,
        // and without a callback the render runs on.
        if (pos % kProgressEveryMS == 0 && progress && !progress(pos, levelDB(buffer.data(), got / 2))) {
            result.cancelled = true;
            break;
        }
    }

    for (int32_t c = 0; c < project.Chn_GetChannelClass_TotalN(); ++c)
        if (const std::shared_ptr<Channel_Class> channel = project.Chn_GetChannelObj_by_Index(c); channel && channel->CDC)
            channel->CDC->FastExport_CloseStreams();

    // Closing can fail too, so it comes before the result is judged and before a failed file is
    // removed.
    if (wav != 0 && !aul_encode_stop(wav))
        result.writeFailed = true;
    if (wmaEnc != 0 && !aul_wma_close(wmaEnc))
        result.writeFailed = true;

    // Undoes the detachment made before the render, after a cancel or failure as well.
    aul_mixer_add(realMix, mix, 0);
    aul_channel_play(realMix, true);

    // A cancelled export keeps what was written so far; a write failure deletes the file.
    if (result.writeFailed) {
        result.error = QStringLiteral("Error writing the file; the incomplete file was removed");
        QFile::remove(settings.outFile);
    }
    result.completed = !result.cancelled && !result.writeFailed;
    return result;
}
