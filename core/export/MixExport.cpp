#include "export/MixExport.h"

#include "export/EncoderErrors.h"
#include "export/MixFormatConverter.h"

#include "app/Settings.h"
#include "aul.h"
#include "bus/Messages.h"
#include "bus/MsgSenderClass.h"
#include "model/CDC_Event_Wave_Class.h"
#include "model/ChannelDataClass.h"
#include "model/Channel_Class.h"
#include "model/MasterVolume_Class.h"
#include "project/PositionTimer.h"
#include "project/ProjectFile_Class.h"
#include "project/Tambrel_Class.h"
#include "tambrel/TambrelBinding.h"
#include "util/NoneValue.h"
#include "util/UtilAudio.h"
#include "util/UtilNumbers.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int32_t kStepMs = 10;
constexpr int32_t kProgressEveryMs = 300;
// Steps pulled at once while no event starts, ends or fades: the same audio as step by step, with a
// thirtieth of the calls through the mixers.
constexpr int32_t kMaxRunSteps = kProgressEveryMs / kStepMs;
constexpr uint32_t kExportBufferMs = 200;
constexpr uint32_t kExportUpdatePeriodMs = 50;

// The mean of the absolute samples in dB, for when the engine's level callback is not at hand.
double blockLevelDB(const int16_t *samples, size_t count)
{
    if (count == 0)
        return -100;
    double sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum += std::abs(static_cast<double>(samples[i]));
    const double mean = sum / static_cast<double>(count);
    return mean > 0 ? 20.0 * std::log10(mean / 32768.0) : -100.0;
}

// The engine's callbacks, when its library is there; without it events play at their file's level and
// the meter measures the pulled blocks itself.
struct EngineProcs {
    aul_dsp_proc gain = nullptr;
    aul_dsp_proc level = nullptr;
};

EngineProcs engineProcs()
{
    EngineProcs procs;
    try {
        procs.gain = tambrel::get_GainDSP_memaddress();
        procs.level = tambrel::get_GetLevelDSP_memaddress();
    } catch (const tambrel::BindingError &) {
    }
    return procs;
}

// The playback buffer is at least 200 ms (updated every 50 ms) while the export runs, and back as it was
// afterwards; the setting always takes the saved length back.
class BufferRaise {
public:
    BufferRaise()
        : savedBufferMS_(aul_get_config(AUL_CONFIG_BUFFER_MS)), savedPeriodMS_(aul_get_config(AUL_CONFIG_UPDATE_PERIOD_MS))
    {
        if (savedBufferMS_ < kExportBufferMs) {
            BassBuffer_LengthMS = static_cast<int32_t>(kExportBufferMs);
            aul_set_config(AUL_CONFIG_BUFFER_MS, kExportBufferMs);
            aul_set_config(AUL_CONFIG_UPDATE_PERIOD_MS, kExportUpdatePeriodMs);
        }
    }
    ~BufferRaise()
    {
        BassBuffer_LengthMS = static_cast<int32_t>(savedBufferMS_);
        aul_set_config(AUL_CONFIG_BUFFER_MS, savedBufferMS_);
        aul_set_config(AUL_CONFIG_UPDATE_PERIOD_MS, savedPeriodMS_);
    }
    BufferRaise(const BufferRaise &) = delete;
    BufferRaise &operator=(const BufferRaise &) = delete;

private:
    uint32_t savedBufferMS_;
    uint32_t savedPeriodMS_;
};

struct WaveEventRef {
    Channel_Class *channel;
    CDC_Event_Wave_Class *event;
    double timePos;
};

// The project's wave events, channel by channel (music first, then voice) and each channel's in time
// order. Taken once: nothing edits the project while it renders.
std::vector<WaveEventRef> waveEvents(ProjectFile_Class &project, std::vector<std::shared_ptr<void>> &keepAlive)
{
    std::vector<WaveEventRef> events;
    for (int32_t c = 0; c < project.Chn_GetChannelClass_TotalN(); ++c) {
        const std::shared_ptr<Channel_Class> channel = project.Chn_GetChannelObj_by_Index(c);
        if (!channel || !channel->CDC)
            continue;
        keepAlive.push_back(channel);
        channel->CDC->FastExport_ClearFlags();
        channel->CDC->ForEachWaveEvent([&](int32_t, double timePos, const std::shared_ptr<CDC_Event_Wave_Class> &event) {
            keepAlive.push_back(event);
            events.push_back({channel.get(), event.get(), timePos});
        });
    }
    return events;
}

void send(ProjectFile_Class &project, int32_t msg, MsgParametersClass &parameters)
{
    project.MsgSender()->SendMsg(Msg_AnonymousSender, msg, parameters);
}

} // namespace

MixExportSettings MixExportSettings::FromConfig(int32_t format, const QString &outFile)
{
    MixExportSettings s;
    s.format = format;
    s.outFile = outFile;
    // A negative value from a hand-edited configuration becomes 0 and is refused as invalid.
    const auto positive = [](int32_t v) { return static_cast<uint32_t>(std::max(v, 0)); };
    if (format == Wma) {
        s.freq = positive(EncWMAFormat.freq);
        s.channels = positive(EncWMAFormat.nChannels);
        s.bitRate = positive(EncWMAFormat.bitrate);
        // The bit rate must be one the encoder offers for the format; the setup lists those, but a
        // rate or channel count changed since takes the offered rate nearest to the setting (the first
        // of two equally near).
        if (const uint32_t *rates = aul_wma_get_rates(s.freq, s.channels, AUL_WMA_STANDARD)) {
            uint32_t best = rates[0];
            for (const uint32_t *r = rates; *r != 0; ++r) {
                const auto distance = [&](uint32_t v) { return v > s.bitRate ? v - s.bitRate : s.bitRate - v; };
                if (distance(*r) < distance(best))
                    best = *r;
            }
            s.bitRate = best;
        }
    } else {
        s.freq = positive(EncWaveFormat.freq);
        s.channels = positive(EncWaveFormat.nChannels);
    }
    return s;
}

namespace {

// One export from start to end. Run takes it through its steps: prepare, then plan and write a run of
// blocks until no event is left, then restore.
class MixRender {
public:
    MixRender(ProjectFile_Class &project, const MixExportSettings &settings, const MixExport::Progress &progress)
        : project_(project), settings_(settings), progress_(progress), wma_(settings.format == MixExportSettings::Wma)
    {
    }

    // Checks the settings, quiets the project, starts the encoder and takes the master decode mixer off
    // the output. False when the export cannot start; the result says why and nothing is left changed
    // but the stopped player, recorder and live monitoring.
    bool prepare();

    // The blocks to pull next: the steps from the render position in which no event starts, ends or
    // fades (as far as the next progress report), after opening the events begun, freeing the ended
    // ones and setting the fades. `active` is false once every event has ended; one last step follows.
    struct RunPlan {
        int32_t steps = 1;
        bool active = false;
    };
    RunPlan planRun();

    // Pulls `steps` steps of the mix into the file and reports progress. False when the render must end
    // here: the mix gave nothing, writing failed or the user cancelled.
    bool writeBlock(int32_t steps);

    // Frees the event streams, finishes the file, stops the player should anything have started it and
    // puts the buffer and the master decode mixer back.
    void restore();

    MixExportResult &result() { return result_; }

private:
    bool startEncoder(const aul_channel_info &mixInfo);
    // Opens the event's file where the render stands in it; false when the file cannot be opened.
    bool openEvent(const WaveEventRef &ref, double into);
    bool writeWma(const int16_t *samples, size_t count)
    {
        return count == 0 || aul_wma_write(wmaEnc_, samples, static_cast<uint32_t>(count * 2));
    }

    ProjectFile_Class &project_;
    const MixExportSettings &settings_;
    const MixExport::Progress &progress_;
    const bool wma_;
    MixExportResult result_;

    std::optional<BufferRaise> buffer_;
    aul_handle mix_ = 0;
    aul_handle realMix_ = 0;
    aul_enc wav_ = 0;
    aul_enc wmaEnc_ = 0;
    std::unique_ptr<MixFormatConverter> converter_;
    EngineProcs procs_;
    aul_fxh levelDsp_ = 0;

    std::vector<std::shared_ptr<void>> keepAlive_;
    std::vector<WaveEventRef> events_;
    // The volume each event's stream was last set to (a new stream plays at 1).
    std::vector<float> lastVolumes_;
    uint32_t frameBytes_ = 0;
    uint32_t stepBytes_ = 0;
    std::vector<int16_t> block_;
    int32_t pos_ = 0;
};

bool MixRender::prepare()
{
    if (settings_.outFile.isEmpty() || settings_.freq == 0 || settings_.channels == 0 ||
        (settings_.format != MixExportSettings::Wave && !wma_)) {
        result_.invalidParameters = true;
        result_.error = QStringLiteral("Invalid parameters");
        return false;
    }
    const std::shared_ptr<MasterVolume_Class> master = project_.MasterVolume();
    mix_ = master ? master->BassMixStreamHandle() : 0;
    aul_channel_info mixInfo{};
    if (mix_ == 0 || !aul_channel_get_info(mix_, &mixInfo) || mixInfo.chans == 0) {
        result_.error = QStringLiteral("No master mix");
        return false;
    }

    // Nothing but the project's events may reach the file: the player's own streams and the capture
    // would be pulled into the channels' mixers at the render's pace.
    MsgParametersClass none;
    project_.util_StopIfPlayingOrRecording();
    send(project_, Msg_ChannelEdit_LiveOffAll, none);

    buffer_.emplace();
    if (!startEncoder(mixInfo)) {
        buffer_.reset();
        return false;
    }
    result_.started = true;

    procs_ = engineProcs();
    levelDsp_ = procs_.level ? aul_dsp_set(mix_, procs_.level, nullptr, 100) : 0;

    // The master is heard again afterwards, and the player starts from 0.
    MsgParametersClass unmute;
    unmute.newValue = 0;
    send(project_, Msg_MasterMute, unmute);
    MsgParametersClass seek;
    seek.Player_Seek_TimePosMS = 0;
    seek.Player_Seek_AddTimeMS = NoneValue;
    send(project_, Msg_Player_Seek, seek);
    PositionTimer::instance().player_Timer_StopOnEnd = false;

    // Only the render pulls the mix from here on; nothing is heard.
    realMix_ = master->RealMixHandle();
    aul_channel_stop(realMix_);
    aul_mixer_remove(mix_);
    // The file starts only now: until the mix is out of the playing master, the update thread still
    // pulls it now and then, and whatever it pulled would go into the file ahead of the render.
    if (wav_)
        aul_encode_set_paused(wav_, false);

    events_ = waveEvents(project_, keepAlive_);
    lastVolumes_.assign(events_.size(), 1.0f);
    frameBytes_ = mixInfo.chans * 2;
    // 441 frames at 44100 Hz; the rate over 100 rounded half to even.
    const auto stepFrames = static_cast<uint32_t>(std::nearbyint(mixInfo.rate / 1000.0 * kStepMs));
    stepBytes_ = stepFrames * frameBytes_;
    block_.resize(static_cast<size_t>(stepBytes_) / 2 * kMaxRunSteps);
    return true;
}

bool MixRender::startEncoder(const aul_channel_info &mixInfo)
{
    const QByteArray path = settings_.outFile.toUtf8();
    if (wma_) {
        wmaEnc_ = aul_wma_open_file(settings_.freq, settings_.channels, 0, settings_.bitRate, path.constData());
        if (wmaEnc_ != 0 && (settings_.freq != mixInfo.rate || settings_.channels != mixInfo.chans)) {
            converter_ = std::make_unique<MixFormatConverter>(mixInfo.rate, mixInfo.chans, settings_.freq, settings_.channels);
            if (!converter_->valid()) {
                aul_wma_close(wmaEnc_);
                QFile::remove(settings_.outFile);
                wmaEnc_ = 0;
            }
        }
    } else {
        aul_wave_format fmt{};
        fmt.tag = 1;
        // A count beyond 16 bits stays one the encoder refuses.
        fmt.channels = static_cast<uint16_t>(std::min<uint32_t>(settings_.channels, 0xFFFFu));
        fmt.rate = settings_.freq;
        fmt.block_align = static_cast<uint16_t>(fmt.channels * 16 / 8);
        fmt.bytes_per_sec = fmt.block_align * settings_.freq;
        fmt.bits = 16;
        wav_ = aul_encode_wav_start(mix_, &fmt, AUL_ENCODE_PAUSE, path.constData());
    }
    if (wav_ == 0 && wmaEnc_ == 0) {
        const int code = converter_ ? AUL_ERROR_NOTAVAIL : aul_get_last_error();
        result_.error = QStringLiteral("Error starting encoder") + encoderErrorSuffix(code, wma_);
        return false;
    }
    return true;
}

bool MixRender::openEvent(const WaveEventRef &ref, double into)
{
    CDC_Event_Wave_Class &e = *ref.event;
    const std::optional<QString> file = project_.FixAudioFilePath(e.FilePath);
    const aul_handle h = file ? Util_OpenAudioStream(*file, AUL_STREAM_DECODE | AUL_STREAM_PRESCAN) : 0;
    if (h == 0)
        return false;
    e.FastExport_Handle = h;
    aul_channel_set_position(h, aul_channel_seconds_to_bytes(h, (e.StartMS + into) / 1000.0), AUL_POS_BYTE);
    if (e.GainFactor != 1 && procs_.gain != nullptr) {
        const auto user = static_cast<uint32_t>(std::max(0.0, std::trunc(e.GainFactor * 10000.0)));
        aul_dsp_set(h, procs_.gain, reinterpret_cast<void *>(static_cast<uintptr_t>(user)), -1000);
    }
    aul_mixer_add(ref.channel->BassMixStreamIN_Handle, h, 0);
    return true;
}

MixRender::RunPlan MixRender::planRun()
{
    RunPlan plan;
    // The steps from here in which no event changes, as far as the next progress report.
    int32_t run = (kProgressEveryMs - pos_ % kProgressEveryMs) / kStepMs;
    const auto stepsUntil = [&](double ms) {
        // The first step at or after ms.
        return static_cast<int32_t>(std::clamp(std::ceil((ms - pos_) / kStepMs), 1.0, static_cast<double>(kMaxRunSteps)));
    };
    for (size_t i = 0; i < events_.size(); ++i) {
        const WaveEventRef &ref = events_[i];
        CDC_Event_Wave_Class &e = *ref.event;
        const double length = e.GetEventLength();
        if (ref.timePos + length <= pos_) {
            // Ended: freed at once, so that a project of many events never holds more files open
            // than it plays at one time.
            if (e.FastExport_Handle != 0) {
                aul_stream_free(e.FastExport_Handle);
                e.FastExport_Handle = 0;
            }
            continue;
        }
        plan.active = true;
        if (pos_ < ref.timePos) {
            run = std::min(run, stepsUntil(ref.timePos));
            continue;
        }
        run = std::min(run, stepsUntil(ref.timePos + length));
        const double into = pos_ - ref.timePos;
        if (!e.FastExport_Played) {
            e.FastExport_Played = true;
            if (!openEvent(ref, into)) {
                result_.missingFiles << e.FilePath;
                continue;
            }
        }
        if (e.FastExport_Handle == 0)
            continue;
        // The fades set the volume at every step, the fade-out's value after the fade-in's.
        std::optional<float> volume;
        if (e.fadeIn_EndMS > 0)
            volume = static_cast<float>(into < e.fadeIn_EndMS ? into / e.fadeIn_EndMS : 1.0);
        if (volume)
            aul_attr_set(e.FastExport_Handle, AUL_ATTR_VOL, *volume);
        if (e.fadeOut_StartMS > 0 && into > e.fadeOut_StartMS && length > e.fadeOut_StartMS) {
            volume = static_cast<float>(1.0 - (into - e.fadeOut_StartMS) / (length - e.fadeOut_StartMS));
            aul_attr_set(e.FastExport_Handle, AUL_ATTR_VOL, *volume);
        }
        // A new volume is ramped to across the next block, so that block is one step long, as
        // step by step; and a fade-out to come ends the run at its first step.
        float &lastVolume = lastVolumes_[i];
        if (volume && *volume != lastVolume)
            run = 1;
        if (volume)
            lastVolume = *volume;
        if (e.fadeOut_StartMS > 0 && length > e.fadeOut_StartMS && into <= e.fadeOut_StartMS)
            run = std::min(run, stepsUntil(std::nextafter(ref.timePos + e.fadeOut_StartMS, HUGE_VAL)));
    }
    plan.steps = plan.active ? run : 1; // the last block, after every event has ended
    return plan;
}

bool MixRender::writeBlock(int32_t steps)
{
    pos_ += kStepMs * steps;
    const uint32_t got = aul_channel_get_data(mix_, block_.data(), stepBytes_ * static_cast<uint32_t>(steps));
    if (got == 0xFFFFFFFFu)
        return false;
    if (wmaEnc_ != 0) {
        bool written = false;
        if (converter_) {
            const std::vector<int16_t> &converted = converter_->convert(block_.data(), got / frameBytes_);
            written = writeWma(converted.data(), converted.size());
        } else {
            written = writeWma(block_.data(), got / 2);
        }
        if (!written) {
            result_.writeFailed = true;
            return false;
        }
    }
    if (wav_ != 0) {
        bool failed = false;
        aul_encode_get_state(wav_, &failed, nullptr);
        if (failed) {
            result_.writeFailed = true;
            return false;
        }
    }
    result_.renderedMS = pos_;
    if (pos_ % kProgressEveryMs == 0 && progress_) {
        double db = -100;
        if (levelDsp_ != 0) {
            int32_t left = 0, right = 0;
            tambrel::GetRMSLevel(mix_, &left, &right);
            db = Util_LevelToDB(left, right);
        } else {
            db = blockLevelDB(block_.data(), got / 2);
        }
        if (!progress_(pos_, db)) {
            result_.cancelled = true;
            return false;
        }
    }
    return true;
}

void MixRender::restore()
{
    std::vector<ChannelDataClass *> stores;
    for (const WaveEventRef &ref : events_)
        if (std::find(stores.begin(), stores.end(), ref.channel->CDC.get()) == stores.end())
            stores.push_back(ref.channel->CDC.get());
    for (ChannelDataClass *store : stores)
        store->FastExport_CloseStreams();
    // An event taken out of its channel while the render ran is no longer in the channel's list.
    for (const WaveEventRef &ref : events_) {
        if (ref.event->FastExport_Handle != 0) {
            aul_stream_free(ref.event->FastExport_Handle);
            ref.event->FastExport_Handle = 0;
        }
    }

    // Stopping the export: the file finished, the callbacks off, the player stopped should anything
    // have started it, and the buffer as it was.
    PositionTimer::instance().player_Timer_StopOnEnd = true;
    if (levelDsp_ != 0)
        aul_dsp_remove(mix_, levelDsp_);
    if (wav_ != 0 && !aul_encode_stop(wav_))
        result_.writeFailed = true;
    if (wmaEnc_ != 0) {
        if (converter_ && !result_.writeFailed) {
            const std::vector<int16_t> &tail = converter_->flush();
            if (!writeWma(tail.data(), tail.size()))
                result_.writeFailed = true;
        }
        if (!aul_wma_close(wmaEnc_))
            result_.writeFailed = true;
    }
    if (project_.Player() && project_.Player()->isPlaying()) {
        MsgParametersClass stop;
        send(project_, Msg_Player_Stop, stop);
    }
    buffer_.reset();

    aul_mixer_add(realMix_, mix_, 0);
    aul_channel_play(realMix_, true);

    if (result_.writeFailed) {
        result_.error = QStringLiteral("Error writing the file; the incomplete file was removed");
        QFile::remove(settings_.outFile);
    }
    result_.completed = !result_.cancelled && !result_.writeFailed;
}

} // namespace

MixExportResult MixExport::Run(ProjectFile_Class &project, const MixExportSettings &settings, const Progress &progress)
{
    MixRender render(project, settings, progress);
    if (!render.prepare())
        return render.result();
    for (;;) {
        const MixRender::RunPlan plan = render.planRun();
        if (!render.writeBlock(plan.steps) || !plan.active)
            break;
    }
    render.restore();
    return render.result();
}
