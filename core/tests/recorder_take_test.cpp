// Takes on the virtual capture device, which plays a 1 kHz tone: the file, its format and content, the
// event that files it with the latency shift, the take's numbering, what a take refuses (seeks, a
// second start, too little free space), a device that never delivers, a take too short for its shift
// and the deletion of the channel being recorded.
#include "BusProbe.h"
#include "RecorderTestBed.h"
#include "app/Settings.h"
#include "bus/Messages.h"
#include "bus/MsgSenderClass.h"
#include "model/CDC_Event_Wave_Class.h"
#include "model/ChannelDataClass.h"
#include "model/Channel_Class.h"
#include "project/AudioInput_Class.h"
#include "project/PositionTimer.h"
#include "project/ProjectFile_Class.h"
#include "project/Recorder_Class.h"
#include "project/Tambrel_Class.h"
#include "project/Undo_Class.h"

#include "tambrel/TambrelBinding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

using testing_core::BusProbe;

namespace {

constexpr double kToneHz = 1000;
constexpr double kToneAmplitude = 0.5;

struct WavFile {
    bool opened = false;
    int format = 0;
    int rate = 0;
    int channels = 0;
    std::vector<int16_t> samples;
};

WavFile readWav(const QString &path)
{
    WavFile wav;
    SF_INFO info {};
    SNDFILE *file = sf_open(path.toUtf8().constData(), SFM_READ, &info);
    if (!file)
        return wav;
    wav.opened = true;
    wav.format = info.format;
    wav.rate = info.samplerate;
    wav.channels = info.channels;
    wav.samples.resize(static_cast<size_t>(info.frames * info.channels));
    wav.samples.resize(static_cast<size_t>(sf_read_short(file, wav.samples.data(), static_cast<sf_count_t>(wav.samples.size()))));
    sf_close(file);
    return wav;
}

// Frequency from the rising zero crossings of the first channel, and the RMS of that channel.
void measureTone(const WavFile &wav, double &hz, double &rms)
{
    const size_t frames = wav.samples.size() / static_cast<size_t>(wav.channels);
    size_t rising = 0;
    double sumSquares = 0;
    for (size_t i = 1; i < frames; ++i) {
        const int16_t before = wav.samples[(i - 1) * static_cast<size_t>(wav.channels)];
        const int16_t now = wav.samples[i * static_cast<size_t>(wav.channels)];
        if (before < 0 && now >= 0)
            ++rising;
        sumSquares += static_cast<double>(now) * now;
    }
    hz = frames ? rising * static_cast<double>(wav.rate) / static_cast<double>(frames) : 0;
    rms = frames ? std::sqrt(sumSquares / static_cast<double>(frames)) : 0;
}

// The capture's first data after exactly `latencyMs` of its own clock.
class FirstDataAfter final : public AudioInput_Class::FirstDataProbe {
public:
    explicit FirstDataAfter(uint32_t latencyMs)
        : latencyMs_(latencyMs)
    {
    }
    uint32_t bufferedBytes(aul_handle) override
    {
        clockMs_ += 10;
        return clockMs_ - 5000 >= latencyMs_ ? 4 : 0;
    }
    uint32_t nowMs() override { return clockMs_; }

private:
    uint32_t latencyMs_;
    uint32_t clockMs_ = 5000;
};

// A device that never delivers (0) or has failed (0xFFFFFFFF), on the real clock.
// A device that never hands over data (or fails), on a clock of its own that moves a millisecond at
// every reading, so the bound is waited out at once and whatever the machine is doing.
class NoData final : public AudioInput_Class::FirstDataProbe {
public:
    explicit NoData(uint32_t answer)
        : answer_(answer)
    {
    }
    uint32_t bufferedBytes(aul_handle) override { return answer_; }
    uint32_t nowMs() override { return nowMs_++; }
    uint32_t readMs() const { return nowMs_; }

private:
    uint32_t answer_;
    uint32_t nowMs_ = 5000;
};

class RecorderTake : public testing_core::RecorderTestBed {
protected:
    void adjustSettings() override { BassDevice_LatencyMS = 40; }
    void SetUp() override
    {
        RecorderTestBed::SetUp();
        if (HasFatalFailure())
            return;
        voice2 = project->Chn_GetVoiceChannelObj_by_Index(1)->ClassID();
        // At 101 every request is seen before anyone acts on it (the project ends each 5001 at 100).
        requests = std::make_unique<BusProbe>(*project->MsgSender(), 101);
    }

    MsgParametersClass seekTo(int32_t positionMs)
    {
        MsgParametersClass seek;
        seek.Player_Seek_AddTimeMS = NoneValue;
        seek.Player_Seek_TimePosMS = positionMs;
        return send(Msg_Player_Seek, seek);
    }
    QString take(const QString &name) const { return project->GetAudioPath() + QLatin1Char('/') + name; }

    // Waits until the take's file holds at least `ms` of 16-bit audio past a WAV header. The capture
    // runs on the real clock and the file grows as the machine gets round to writing it, so a test
    // waits for the length it needs rather than for a fixed time. False when that never comes within
    // a generous bound.
    bool takeHolds(const QString &name, int ms) const
    {
        const qint64 bytes = 44 + static_cast<qint64>(ms) * 441 / 10 * 2 * (Global_Rec_RecordAsMono ? 1 : 2);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (QFileInfo(take(name)).size() < bytes) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    // The events of a channel's store.
    static std::vector<std::shared_ptr<CDC_Event_Wave_Class>> events(const ChannelDataClass &store, std::vector<double> *timesMs = nullptr)
    {
        std::vector<std::shared_ptr<CDC_Event_Wave_Class>> out;
        for (int32_t id = store.GetFirstEvent_ID(); id != -1; id = store.GetNextEvent_ID(id)) {
            std::shared_ptr<CDC_Event_Wave_Class> event;
            store.GetEventOBJ(id, event);
            int32_t type = 0;
            double t = 0;
            store.GetEventData(id, type, t);
            out.push_back(event);
            if (timesMs)
                timesMs->push_back(t);
        }
        return out;
    }

    double voice2 = 0;
    std::unique_ptr<BusProbe> requests;
};

class RecorderTakeOfATone : public RecorderTake, public ::testing::WithParamInterface<bool> {};

TEST_P(RecorderTakeOfATone, IsAWaveOfTheToneFiledAtItsStartShiftedByTheLatencies)
{
    const bool mono = GetParam();
    Global_Rec_RecordAsMono = mono;
    const auto store = project->Chn_GetVoiceChannelObj_by_ID(voice2)->CDC;

    const MsgParametersClass start = send(Msg_Recorder_Start);
    ASSERT_FALSE(start.CancelMessage) << (bed.ui.messageBoxes->shown.empty() ? "" : bed.ui.messageBoxes->shown.back().text.toStdString());
    ASSERT_TRUE(recorder->isRecording());
    EXPECT_EQ(start.wChannelClassID, voice2);
    const double startMs = start.Timepos;
    ASSERT_NE(passed->last(Msg_Player_Play), nullptr);
    EXPECT_EQ(passed->last(Msg_Player_Play)->record.Player_PlayMode, 1);
    EXPECT_EQ(passed->last(Msg_Player_Play)->sender, static_cast<int32_t>(recorder->ClassID()));
    EXPECT_EQ(project->Undo()->CurUndo_Title(), QStringLiteral("Undo recording"));

    // Halfway, the file is already a readable WAV of what was written so far: a kill loses no more
    // than the last block.
    ASSERT_TRUE(takeHolds(QStringLiteral("a0- Record 1.wav"), 200));
    const WavFile halfway = readWav(take(QStringLiteral("a0- Record 1.wav")));
    EXPECT_TRUE(halfway.opened);
    EXPECT_GT(halfway.samples.size(), 0u);
    ASSERT_TRUE(takeHolds(QStringLiteral("a0- Record 1.wav"), 1200));

    send(Msg_Recorder_Stop);
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_EQ(recorder->recordCounter(), 2);
    EXPECT_EQ(project->Player()->GetTimePos(), startMs) << "back at the take's start";
    EXPECT_EQ(bed.ui.mainWindow->enabledHistory, (std::vector<bool>{false, true}));
    EXPECT_EQ(bed.ui.mainWindow->focusCalls, 1);

    const WavFile wav = readWav(take(QStringLiteral("a0- Record 1.wav")));
    ASSERT_TRUE(wav.opened);
    EXPECT_EQ(wav.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EXPECT_EQ(wav.rate, 44100);
    EXPECT_EQ(wav.channels, mono ? 1 : 2);
    ASSERT_GT(wav.samples.size() / static_cast<size_t>(wav.channels), 44100u) << "at least a second of the take";
    double hz = 0, rms = 0;
    measureTone(wav, hz, rms);
    EXPECT_NEAR(hz, kToneHz, kToneHz * 0.02);
    EXPECT_NEAR(rms, kToneAmplitude * 32767 / std::sqrt(2.0), 1000);

    ASSERT_EQ(requests->count(Msg_AddEvent_Wave), 1);
    EXPECT_EQ(requests->last(Msg_AddEvent_Wave)->record.AddWaveEvent_FilePath, QStringLiteral("a0- Record 1.wav"));
    std::vector<double> timesMs;
    const auto filed = events(*store, &timesMs);
    ASSERT_EQ(filed.size(), 1u);
    EXPECT_EQ(timesMs[0], startMs);
    EXPECT_EQ(filed[0]->Title, QStringLiteral("Record 1"));
    EXPECT_EQ(filed[0]->FilePath, QStringLiteral("a0- Record 1.wav"));
    const int32_t captureLatencyMs = recorder->Capture()->DeviceLatencyMS();
    EXPECT_GE(captureLatencyMs, 0);
    RecordProperty("captureLatencyMs", captureLatencyMs);
    EXPECT_EQ(filed[0]->StartMS, 40 + 100 + captureLatencyMs);
    EXPECT_NEAR(filed[0]->EndMS, wav.samples.size() / static_cast<double>(wav.channels) / 44.1, 1);
}

INSTANTIATE_TEST_SUITE_P(StereoAndMono, RecorderTakeOfATone, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) { return info.param ? "Mono" : "Stereo"; });

TEST_F(RecorderTake, StartedAt12000WithLatencies40And100And30TheTakeIsPlacedThereFrom170MsIntoItsFile)
{
    AudioInput_Class::SetFirstDataProbe(std::make_shared<FirstDataAfter>(30));
    seekTo(12000);
    ASSERT_EQ(project->Player()->GetTimePos(), 12000);

    const int seeks = passed->count(Msg_Player_Seek);
    send(Msg_Recorder_Start);
    ASSERT_TRUE(recorder->isRecording());
    // Playing starts past the empty project's end, so the bridge asks to rewind: the take refuses it.
    EXPECT_EQ(passed->count(Msg_Player_Seek), seeks);
    // Longer than the 170 ms shift, so the take makes an event.
    ASSERT_TRUE(takeHolds(QStringLiteral("a0- Record 1.wav"), 400));
    send(Msg_Recorder_Stop);

    EXPECT_EQ(recorder->Capture()->DeviceLatencyMS(), 30);
    std::vector<double> timesMs;
    const auto filed = events(*project->Chn_GetVoiceChannelObj_by_ID(voice2)->CDC, &timesMs);
    ASSERT_EQ(filed.size(), 1u);
    EXPECT_EQ(timesMs[0], 12000);
    EXPECT_EQ(filed[0]->StartMS, 170);
    ASSERT_NE(passed->last(Msg_Player_Seek), nullptr);
    EXPECT_EQ(passed->last(Msg_Player_Seek)->record.Player_Seek_AddTimeMS, NoneValue);
    EXPECT_EQ(passed->last(Msg_Player_Seek)->record.Player_Seek_TimePosMS, 12000);
    EXPECT_EQ(project->Player()->GetTimePos(), 12000);
}

TEST_F(RecorderTake, RefusesSeeksAndASecondStartWhileItRuns)
{
    // The player is stopped until the take starts it: this is where the take is placed, and where the
    // clock goes back to afterwards (read now, the clock has already moved on).
    const int32_t positionMs = project->Player()->GetTimePos();
    const MsgParametersClass start = send(Msg_Recorder_Start);
    ASSERT_TRUE(recorder->isRecording());
    EXPECT_EQ(start.Timepos, positionMs) << "the take's own start position";

    EXPECT_TRUE(seekTo(5000).CancelMessage);
    MsgParametersClass step;
    step.Player_Seek_AddTimeMS = -5000;
    EXPECT_TRUE(send(Msg_Player_Seek, step).CancelMessage);
    EXPECT_EQ(passed->count(Msg_Player_Seek), 0) << "nobody after the recorder hears a seek during a take";

    const std::shared_ptr<const AudioInput_Class> running = recorder->Capture();
    EXPECT_TRUE(send(Msg_Recorder_Start).CancelMessage);
    EXPECT_EQ(passed->count(Msg_Recorder_Start), 1);
    EXPECT_EQ(recorder->Capture(), running);
    EXPECT_TRUE(running->isCapturing());
    EXPECT_EQ(QDir(project->GetAudioPath()).entryList({QStringLiteral("*.wav")}).size(), 1);

    send(Msg_Recorder_Stop);
    EXPECT_EQ(recorder->recordCounter(), 2) << "one take, one number";
    EXPECT_EQ(project->Player()->GetTimePos(), positionMs);
    const int seeks = passed->count(Msg_Player_Seek);
    seekTo(5000);
    EXPECT_EQ(passed->count(Msg_Player_Seek), seeks + 1) << "after the take seeks pass again";
}

TEST_F(RecorderTake, TakesAreNumberedByTheCounterAndTheFirstFreeFileNumber)
{
    const auto shortTake = [&] {
        send(Msg_Recorder_Start);
        send(Msg_Recorder_Stop);
        return requests->last(Msg_AddEvent_Wave)->record;
    };

    const MsgParametersClass first = shortTake();
    EXPECT_EQ(first.AddWaveEvent_FilePath, QStringLiteral("a0- Record 1.wav"));
    EXPECT_EQ(first.AddWaveEvent_Title, QStringLiteral("Record 1"));
    const MsgParametersClass second = shortTake();
    EXPECT_EQ(second.AddWaveEvent_FilePath, QStringLiteral("a0- Record 2.wav"));
    EXPECT_EQ(second.AddWaveEvent_Title, QStringLiteral("Record 2"));
    EXPECT_TRUE(QFileInfo::exists(take(QStringLiteral("a0- Record 2.wav"))));

    // A name taken in another letter case counts as taken: the project finds files ignoring case.
    QFile taken(take(QStringLiteral("A0- RECORD 3.WAV")));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();
    EXPECT_EQ(shortTake().AddWaveEvent_FilePath, QStringLiteral("a1- Record 3.wav"));
    EXPECT_EQ(recorder->recordCounter(), 4);

    // The counter is the recorder's whole document.
    const QString document = recorder->GetXMLData();
    recorder->LoadXMLData(QStringLiteral("<Recorder_Class></Recorder_Class>"));
    EXPECT_EQ(recorder->recordCounter(), 1);
    EXPECT_TRUE(recorder->LoadXMLData(document));
    EXPECT_EQ(recorder->recordCounter(), 4);

    // A stop with nothing recording does nothing.
    const int stops = passed->count(Msg_Player_Stop);
    send(Msg_Recorder_Stop);
    EXPECT_EQ(passed->count(Msg_Player_Stop), stops);
    EXPECT_EQ(recorder->recordCounter(), 4);
}

// The process's file-size limit stands in for a full disk: a write past it fails (with the signal it
// would raise ignored) as a write to a full disk does.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        savedSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() { lift(); }
    void lift()
    {
        if (lifted_)
            return;
        lifted_ = true;
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, savedSignal_);
    }

private:
    rlimit saved_ {};
    void (*savedSignal_)(int) = nullptr;
    bool lifted_ = false;
};

TEST_F(RecorderTake, AFullDiskEndsTheTakeAtOnceKeepsAndFilesWhatWasWrittenAndSaysSo)
{
    const auto store = project->Chn_GetVoiceChannelObj_by_ID(voice2)->CDC;
    FileSizeLimit disk(100000); // about half a second of the take
    const MsgParametersClass start = send(Msg_Recorder_Start);
    ASSERT_TRUE(recorder->isRecording());

    // The position timer ticks while the take runs; the take ends on the first tick after the failure.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (recorder->isRecording() && std::chrono::steady_clock::now() < deadline) {
        PositionTimer::instance().playerUpdateCursor_Timer_Timer();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    disk.lift();
    ASSERT_FALSE(recorder->isRecording()) << "still recording after the disk filled";
    EXPECT_FALSE(project->Player()->isPlaying());
    EXPECT_EQ(project->Player()->GetTimePos(), start.Timepos) << "back at the take's start";

    ASSERT_EQ(bed.ui.messageBoxes->shown.size(), 1u);
    EXPECT_TRUE(bed.ui.messageBoxes->shown[0].text.startsWith(QStringLiteral("The recording could not be written to disk")))
        << bed.ui.messageBoxes->shown[0].text.toStdString();
    EXPECT_EQ(bed.ui.messageBoxes->shown[0].icon, corvanta::MsgIcon::Critical);

    const WavFile wav = readWav(take(QStringLiteral("a0- Record 1.wav")));
    ASSERT_TRUE(wav.opened) << "the take is a readable file of what was written";
    const double frames = static_cast<double>(wav.samples.size()) / wav.channels;
    EXPECT_GT(frames, 44100 / 4);
    EXPECT_LE(frames * 4, 100000);
    const auto filed = events(*store);
    ASSERT_EQ(filed.size(), 1u);
    EXPECT_NEAR(filed[0]->EndMS, frames / 44.1, 1) << "filed up to the failure";
    EXPECT_EQ(recorder->recordCounter(), 2);
}

// A take stopped by hand after its file failed between two ticks is reported just the same.
TEST_F(RecorderTake, AFullDiskFoundAtTheStopIsReportedToo)
{
    FileSizeLimit disk(100000);
    send(Msg_Recorder_Start);
    ASSERT_TRUE(recorder->isRecording());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!recorder->Capture()->TakeWriteFailed() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    send(Msg_Recorder_Stop);
    disk.lift();
    ASSERT_EQ(bed.ui.messageBoxes->shown.size(), 1u);
    EXPECT_TRUE(bed.ui.messageBoxes->shown[0].text.startsWith(QStringLiteral("The recording could not be written to disk")));
    EXPECT_EQ(requests->count(Msg_AddEvent_Wave), 1);
}

TEST_F(RecorderTake, ATakeShorterThanItsLatencyShiftKeepsItsFileButMakesNoEvent)
{
    BassBuffer_LengthMS = 1000;
    send(Msg_Recorder_Start);
    send(Msg_Recorder_Stop);

    EXPECT_TRUE(QFileInfo::exists(take(QStringLiteral("a0- Record 1.wav"))));
    EXPECT_TRUE(events(*project->Chn_GetVoiceChannelObj_by_ID(voice2)->CDC).empty());
    EXPECT_EQ(recorder->recordCounter(), 2);
}

TEST_F(RecorderTake, UnderOneHundredMegabytesFreeNothingStarts)
{
    struct Case {
        double freeBytes;
        bool starts;
        const char *message;
    };
    const Case cases[] = {
        {99.5 * 1048576, false, "You need at least 100 MB of free disk space to record.\r\nCurrent free space: 99.5 MB"},
        {0, false, "You need at least 100 MB of free disk space to record.\r\nCurrent free space: 0 MB"},
        {100.0 * 1048576, true, nullptr},
    };
    MsgParametersClass liveOn;
    liveOn.newValue = -1;
    send(Msg_ChannelEdit_LiveStatus, liveOn);
    const std::shared_ptr<const AudioInput_Class> liveCapture = recorder->Capture();
    ASSERT_TRUE(liveCapture->isCapturing());

    for (const Case &c : cases) {
        SCOPED_TRACE(c.freeBytes);
        QString probedPath;
        Recorder_Class::SetDiskFreeBytesProbe([&](const QString &path) {
            probedPath = path;
            return c.freeBytes;
        });
        bed.ui.messageBoxes->shown.clear();
        const QString undoBefore = project->Undo()->CurUndo_Title();

        const MsgParametersClass start = send(Msg_Recorder_Start);

        EXPECT_EQ(probedPath, take(QStringLiteral("a0- Record 1.wav")));
        EXPECT_EQ(recorder->isRecording(), c.starts);
        EXPECT_EQ(start.CancelMessage, !c.starts);
        if (c.starts) {
            send(Msg_Recorder_Stop);
            continue;
        }
        ASSERT_EQ(bed.ui.messageBoxes->shown.size(), 1u);
        EXPECT_EQ(bed.ui.messageBoxes->shown[0].text, QString::fromLatin1(c.message));
        EXPECT_EQ(project->Undo()->CurUndo_Title(), undoBefore) << "no undo entry";
        EXPECT_FALSE(QFileInfo::exists(take(QStringLiteral("a0- Record 1.wav"))));
        EXPECT_EQ(passed->count(Msg_Recorder_Start), 0);
        EXPECT_EQ(recorder->Capture(), liveCapture);
        EXPECT_TRUE(liveCapture->isCapturing()) << "live monitoring left as it was";
    }
}

TEST_F(RecorderTake, ADeviceThatGivesNoDataFailsTheStartWithinTheBoundAndFreesItself)
{
    struct Case {
        uint32_t answer;
        const char *message;
    };
    const Case cases[] = {
        {0, "AudioInput_Class::StartCapture\r\nThe recording device delivered no data within 2 seconds."},
        {0xFFFFFFFFu, "AudioInput_Class::StartCapture\r\nThe recording device failed."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        const auto probe = std::make_shared<NoData>(c.answer);
        AudioInput_Class::SetFirstDataProbe(probe);
        bed.ui.messageBoxes->shown.clear();

        const MsgParametersClass start = send(Msg_Recorder_Start);

        if (c.answer == 0) {
            EXPECT_GE(probe->readMs() - 5000, AudioInput_Class::FirstDataTimeoutMs) << "waited out the bound, then gave up";
            EXPECT_LE(probe->readMs() - 5000, AudioInput_Class::FirstDataTimeoutMs + 2) << "and no longer";
        }
        EXPECT_TRUE(start.CancelMessage);
        EXPECT_FALSE(recorder->isRecording());
        ASSERT_EQ(bed.ui.messageBoxes->shown.size(), 1u);
        EXPECT_EQ(bed.ui.messageBoxes->shown[0].text, QString::fromLatin1(c.message));
        EXPECT_EQ(bed.ui.messageBoxes->shown[0].caption, QStringLiteral("Error [Rec]"));
        EXPECT_EQ(bed.ui.messageBoxes->shown[0].icon, corvanta::MsgIcon::Critical);
        EXPECT_EQ(recorder->Capture()->DeviceLatencyMS(), -1);
        EXPECT_EQ(passed->count(Msg_Player_Play), 0);
    }

    // The device was given back: with data flowing again the next take starts.
    AudioInput_Class::SetFirstDataProbe(nullptr);
    EXPECT_FALSE(send(Msg_Recorder_Start).CancelMessage);
    EXPECT_TRUE(recorder->isRecording());
}

TEST_F(RecorderTake, DeletingTheChannelBeingRecordedEndsAndFilesTheTakeFirst)
{
    const double voice3 = project->Chn_GetVoiceChannelObj_by_Index(2)->ClassID();
    // The store outlives its channel here; the channel itself (and its mixers) goes with the delete.
    const auto store = project->Chn_GetVoiceChannelObj_by_ID(voice2)->CDC;
    send(Msg_Recorder_Start);
    ASSERT_TRUE(takeHolds(QStringLiteral("a0- Record 1.wav"), 500));

    MsgParametersClass other;
    other.wChannelClassID = voice3;
    send(Msg_DeleteChannel, other);
    EXPECT_TRUE(recorder->isRecording()) << "another channel's delete leaves the take alone";

    MsgParametersClass deleted;
    deleted.wChannelClassID = voice2;
    send(Msg_DeleteChannel, deleted);

    EXPECT_FALSE(recorder->isRecording());
    EXPECT_FALSE(project->util_ChannelExists(voice2));
    ASSERT_EQ(requests->count(Msg_AddEvent_Wave), 1);
    EXPECT_EQ(requests->last(Msg_AddEvent_Wave)->record.wChannelClassID, voice2);
    EXPECT_EQ(events(*store).size(), 1u) << "filed while the channel still existed";
    const WavFile wav = readWav(take(QStringLiteral("a0- Record 1.wav")));
    ASSERT_TRUE(wav.opened);
    EXPECT_GT(wav.samples.size() / static_cast<size_t>(wav.channels), 44100u * 4 / 10);
}

} // namespace
