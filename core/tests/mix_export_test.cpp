// The offline render of a project's mix into a file, on the "no sound" output: two tone takes (one
// with a fade-in, one at half gain) rendered to WAV and checked at points of the file.
#include "export/MixExport.h"

#include "ProjectTestBed.h"
#include "aul.h"
#include "model/CDC_Event_Wave_Class.h"
#include "model/ChannelDataClass.h"
#include "model/Channel_Class.h"
#include "project/ProjectFile_Class.h"
#include "project/Tambrel_Class.h"
#include "app/Settings.h"
#include "audio_fixtures.h"
#include "bus/Messages.h"
#include "bus/MsgSenderClass.h"
#include "model/MasterVolume_Class.h"
#include "util/NoneValue.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int kRate = 44100;

// A 16-bit stereo WAV of a 1 kHz sine at half of full scale.
void writeTone(const QString &path, int ms)
{
    const int frames = kRate * ms / 1000;
    QByteArray data;
    for (int i = 0; i < frames; ++i) {
        const auto v = static_cast<int16_t>(std::lrint(16384 * std::sin(2 * M_PI * 1000.0 * i / kRate)));
        data.append(reinterpret_cast<const char *>(&v), 2);
        data.append(reinterpret_cast<const char *>(&v), 2);
    }
    auto u32 = [](uint32_t v) { return QByteArray(reinterpret_cast<const char *>(&v), 4); };
    auto u16 = [](uint16_t v) { return QByteArray(reinterpret_cast<const char *>(&v), 2); };
    QByteArray file = "RIFF" + u32(36 + static_cast<uint32_t>(data.size())) + "WAVEfmt " + u32(16) + u16(1) + u16(2) +
                      u32(kRate) + u32(kRate * 4) + u16(4) + u16(16) + "data" + u32(static_cast<uint32_t>(data.size())) + data;
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(file);
}

// What the audio layer decodes of a file the export wrote: its format and its first channel.
struct Decoded {
    uint32_t rate = 0;
    uint32_t chans = 0;
    std::vector<int16_t> left;
};

Decoded readFile(const QString &path)
{
    Decoded d;
    const aul_handle h = aul_stream_open_file(path.toUtf8().constData(), AUL_STREAM_DECODE);
    if (h == 0)
        return d;
    aul_channel_info info{};
    aul_channel_get_info(h, &info);
    d.rate = info.rate;
    d.chans = info.chans;
    std::vector<int16_t> block(4096);
    for (;;) {
        const uint32_t got = aul_channel_get_data(h, block.data(), static_cast<uint32_t>(block.size() * 2));
        if (got == 0xFFFFFFFFu || got == 0)
            break;
        for (uint32_t i = 0; i < got / 2; i += info.chans)
            d.left.push_back(block[i]);
    }
    aul_stream_free(h);
    return d;
}

std::vector<int16_t> readLeft(const QString &path)
{
    return readFile(path).left;
}

// The peak of the 10 ms from `ms` on.
int peakAround(const std::vector<int16_t> &left, int ms, int rate = kRate)
{
    int peak = 0;
    const size_t from = static_cast<size_t>(rate) * static_cast<size_t>(ms) / 1000;
    for (size_t i = from; i < from + static_cast<size_t>(rate) / 100 && i < left.size(); ++i)
        peak = std::max(peak, std::abs(static_cast<int>(left[i])));
    return peak;
}

class MixExportTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(aul_init(-1, 44100, 0, nullptr)) << aul_get_last_error(); }
    static void TearDownTestSuite() { aul_free(); }

    void SetUp() override
    {
        project = bed.newProject();
        writeTone(bed.path(QStringLiteral("a.wav")), 2000);
        writeTone(bed.path(QStringLiteral("b.wav")), 1000);
        music = project->Chn_GetChannelObj_by_Index(0);
        voice = project->Chn_GetChannelObj_by_Index(1);
        const int32_t a = testing_core::addWaveEvent(*project, music->ClassID(), 0, 2000, QStringLiteral("A"),
                                                     bed.path(QStringLiteral("a.wav")));
        const int32_t b = testing_core::addWaveEvent(*project, voice->ClassID(), 2500, 1000, QStringLiteral("B"),
                                                     bed.path(QStringLiteral("b.wav")));
        music->CDC->GetEventOBJ(a, eventA);
        voice->CDC->GetEventOBJ(b, eventB);
        eventA->fadeIn_EndMS = 1000;
        eventB->GainFactor = 0.5;
        settings.outFile = bed.path(QStringLiteral("mix.wav"));
        // The channels' own volume (a new project's default) scales both takes alike.
        ASSERT_EQ(music->volume, voice->volume);
        full = static_cast<int>(std::lrint(16384 * music->volume / 100.0));
    }

    testing_core::ProjectTestBed bed;
    std::shared_ptr<ProjectFile_Class> project;
    std::shared_ptr<Channel_Class> music, voice;
    std::shared_ptr<CDC_Event_Wave_Class> eventA, eventB;
    MixExportSettings settings;
    int full = 16384; // a take's peak in the mix at unity gain
};

TEST_F(MixExportTest, RendersTheMixToTheLastEndPlusOneStep)
{
    const MixExportResult r = MixExport::Run(*project, settings);
    ASSERT_TRUE(r.completed) << r.error.toStdString();
    EXPECT_TRUE(r.missingFiles.isEmpty());
    EXPECT_EQ(r.renderedMS, 3510);

    const std::vector<int16_t> left = readLeft(settings.outFile);
    EXPECT_NEAR(static_cast<double>(left.size()), kRate * 3.51, 1);
    struct Check { int ms; double share; const char *what; };
    for (const Check c : {Check{0, 0.0, "fade-in start"}, Check{500, 0.5, "half-way through the fade-in"},
                          Check{1500, 1.0, "after the fade-in"}, Check{2200, 0.0, "between the events"},
                          Check{3000, 0.5, "half gain"}})
        EXPECT_NEAR(peakAround(left, c.ms), c.share * full, full * 0.03) << c.what;
}

TEST_F(MixExportTest, WmaDecodesToTheSameMixWithinTheCodecsError)
{
    settings.format = MixExportSettings::Wma;
    settings.outFile = bed.path(QStringLiteral("mix.wma"));
    const MixExportResult r = MixExport::Run(*project, settings);
    ASSERT_TRUE(r.completed) << r.error.toStdString();
    const std::vector<int16_t> left = readLeft(settings.outFile);
    EXPECT_GE(static_cast<double>(left.size()), kRate * 3.51 - 1);
    EXPECT_LT(static_cast<double>(left.size()), kRate * 3.51 + 4096);
    EXPECT_NEAR(peakAround(left, 1500), full, full * 0.1);
    EXPECT_NEAR(peakAround(left, 3000), full / 2, full * 0.1);
    EXPECT_LT(peakAround(left, 2200), full * 0.05);
}

TEST_F(MixExportTest, AMissingFileIsReportedAndTheRestExported)
{
    QFile::remove(bed.path(QStringLiteral("b.wav")));
    const MixExportResult r = MixExport::Run(*project, settings);
    ASSERT_TRUE(r.completed) << r.error.toStdString();
    ASSERT_EQ(r.missingFiles.size(), 1);
    EXPECT_TRUE(r.missingFiles[0].endsWith(QStringLiteral("b.wav")));
    const std::vector<int16_t> left = readLeft(settings.outFile);
    EXPECT_NEAR(peakAround(left, 1500), full, full * 0.03);
    EXPECT_EQ(peakAround(left, 3000), 0);
}

TEST_F(MixExportTest, CancelLeavesAValidShorterFile)
{
    const MixExportResult r = MixExport::Run(*project, settings, [](int32_t pos, double) { return pos < 900; });
    EXPECT_TRUE(r.cancelled);
    EXPECT_FALSE(r.completed);
    EXPECT_EQ(r.renderedMS, 900);
    EXPECT_NEAR(static_cast<double>(readLeft(settings.outFile).size()), kRate * 0.9, 1);
}

TEST_F(MixExportTest, AnUnwritableTargetIsReportedAndNothingRenders)
{
    settings.outFile = bed.path(QStringLiteral("no/such/folder/mix.wav"));
    const MixExportResult r = MixExport::Run(*project, settings);
    EXPECT_FALSE(r.started);
    EXPECT_EQ(r.error, QStringLiteral("Error starting encoder [Error creating file]"));
    EXPECT_FALSE(QFileInfo::exists(settings.outFile));
}

TEST_F(MixExportTest, AFullDiskIsReportedAndThePartialFileRemoved)
{
    // A file size limit stands in for a full disk: writes past it fail with EFBIG.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const MixExportResult r = MixExport::Run(*project, settings);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(r.writeFailed);
    EXPECT_FALSE(r.completed);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(settings.outFile));
}

// The file is written in the rate and channel count asked for, whatever the mix's own: the same mix at
// the same moments, and the same length counted in the file's rate.
TEST_F(MixExportTest, OtherRatesAndMonoGiveThatFormatWithTheSameMix)
{
    struct Case {
        int32_t format;
        uint32_t freq, chans, bitRate;
        double tolerance; // of a take's full level
        const char *what;
    };
    for (const Case c : {Case{MixExportSettings::Wave, 22050, 1, 0, 0.03, "WAV 22050 Hz mono"},
                         Case{MixExportSettings::Wave, 48000, 2, 0, 0.03, "WAV 48000 Hz stereo"},
                         Case{MixExportSettings::Wave, 44100, 1, 0, 0.03, "WAV mono"},
                         Case{MixExportSettings::Wma, 22050, 1, 48000, 0.1, "WMA 22050 Hz mono"},
                         Case{MixExportSettings::Wma, 32000, 2, 64000, 0.1, "WMA 32000 Hz stereo"},
                         Case{MixExportSettings::Wma, 44100, 1, 128000, 0.1, "WMA mono"}}) {
        settings.format = c.format;
        settings.freq = c.freq;
        settings.channels = c.chans;
        settings.bitRate = c.bitRate;
        settings.outFile = bed.path(QStringLiteral("mix %1.%2").arg(c.what, c.format == MixExportSettings::Wma ? "wma" : "wav"));
        const MixExportResult r = MixExport::Run(*project, settings);
        ASSERT_TRUE(r.completed) << c.what << ": " << r.error.toStdString();

        const Decoded d = readFile(settings.outFile);
        EXPECT_EQ(d.rate, c.freq) << c.what;
        EXPECT_EQ(d.chans, c.chans) << c.what;
        const double frames = c.freq * 3.51;
        if (c.format == MixExportSettings::Wave) {
            EXPECT_NEAR(static_cast<double>(d.left.size()), frames, 1) << c.what;
        } else {
            EXPECT_GE(static_cast<double>(d.left.size()), frames - 1) << c.what;
            EXPECT_LT(static_cast<double>(d.left.size()), frames + 4096) << c.what;
        }
        struct Check { int ms; double share; };
        for (const Check k : {Check{500, 0.5}, Check{1500, 1.0}, Check{2200, 0.0}, Check{3000, 0.5}})
            EXPECT_NEAR(peakAround(d.left, k.ms, static_cast<int>(c.freq)), k.share * full, full * c.tolerance)
                << c.what << " at " << k.ms << " ms";
    }
}

// The program's settings name the format; a WMA bit rate the encoder does not offer for that format
// becomes the nearest one it does.
TEST_F(MixExportTest, TheSettingsGiveTheFormatAndAnOfferedBitRate)
{
    struct Case {
        WmaEncodingFormat wma;
        uint32_t bitRate;
    };
    for (const Case c : {Case{{44100, 2, 128000}, 128000}, Case{{44100, 2, 100000}, 96000},
                         Case{{22050, 1, 128000}, 64000}, Case{{44100, 1, 320000}, 128000}}) {
        EncWMAFormat = c.wma;
        const MixExportSettings s = MixExportSettings::FromConfig(MixExportSettings::Wma, QStringLiteral("/x.wma"));
        EXPECT_EQ(s.freq, static_cast<uint32_t>(c.wma.freq));
        EXPECT_EQ(s.channels, static_cast<uint32_t>(c.wma.nChannels));
        EXPECT_EQ(s.bitRate, c.bitRate) << c.wma.freq << " Hz, " << c.wma.nChannels << " channels, " << c.wma.bitrate;
    }
    EncWaveFormat = {48000, 1};
    const MixExportSettings wave = MixExportSettings::FromConfig(MixExportSettings::Wave, settings.outFile);
    EXPECT_EQ(wave.freq, 48000u);
    EXPECT_EQ(wave.channels, 1u);

    // A rate from a hand-edited configuration that makes no sense is refused before anything happens.
    EncWaveFormat = {-44100, 2};
    const MixExportResult r = MixExport::Run(*project, MixExportSettings::FromConfig(MixExportSettings::Wave, settings.outFile));
    EXPECT_TRUE(r.invalidParameters);
    EXPECT_FALSE(QFileInfo::exists(settings.outFile));
    corvanta::resetSettings();
}

TEST_F(MixExportTest, TheBufferIsRaisedTo200MsForTheExportOnly)
{
    struct Case {
        uint32_t bufferMS, periodMS, bufferDuring, periodDuring;
    };
    for (const Case c : {Case{500, 10, 500, 10}, Case{20, 10, 200, 50}}) {
        aul_set_config(AUL_CONFIG_BUFFER_MS, c.bufferMS);
        aul_set_config(AUL_CONFIG_UPDATE_PERIOD_MS, c.periodMS);
        BassBuffer_LengthMS = static_cast<int32_t>(c.bufferMS);
        uint32_t buffer = 0, period = 0;
        int32_t setting = 0;
        const MixExportResult r = MixExport::Run(*project, settings, [&](int32_t, double) {
            buffer = aul_get_config(AUL_CONFIG_BUFFER_MS);
            period = aul_get_config(AUL_CONFIG_UPDATE_PERIOD_MS);
            setting = BassBuffer_LengthMS;
            return true;
        });
        ASSERT_TRUE(r.completed);
        EXPECT_EQ(buffer, c.bufferDuring);
        EXPECT_EQ(period, c.periodDuring);
        EXPECT_EQ(setting, static_cast<int32_t>(c.bufferDuring));
        EXPECT_EQ(aul_get_config(AUL_CONFIG_BUFFER_MS), c.bufferMS);
        EXPECT_EQ(aul_get_config(AUL_CONFIG_UPDATE_PERIOD_MS), c.periodMS);
        EXPECT_EQ(BassBuffer_LengthMS, static_cast<int32_t>(c.bufferMS));
    }
    corvanta::resetSettings();
}

// The file is the mix before the master volume: a master at half, even muted, exports at full level,
// and the export leaves the master heard again (at its volume).
TEST_F(MixExportTest, TheMasterVolumeStaysOutOfTheFileAndTheMuteIsCleared)
{
    MsgParametersClass p;
    p.newValue = 50;
    project->MsgSender()->SendMsg(Msg_AnonymousSender, Msg_MasterVolume, p);
    p.newValue = -1;
    project->MsgSender()->SendMsg(Msg_AnonymousSender, Msg_MasterMute, p);
    const MixExportResult r = MixExport::Run(*project, settings);
    ASSERT_TRUE(r.completed);
    EXPECT_NEAR(peakAround(readLeft(settings.outFile), 1500), full, full * 0.03);
    float volume = -1;
    ASSERT_TRUE(aul_attr_get(project->MasterVolume()->BassMixStreamHandle(), AUL_ATTR_VOL, &volume));
    EXPECT_FLOAT_EQ(volume, 0.5f);
}

// A project with more events than the process may hold files open at one time: each event's file is let
// go when the event ends, so none goes missing.
TEST_F(MixExportTest, EndedEventsLetGoOfTheirFiles)
{
    constexpr int kEvents = 300;
    for (int i = 0; i < kEvents; ++i)
        testing_core::addWaveEvent(*project, music->ClassID(), 4000 + 20 * i, 20, QStringLiteral("C"),
                                   bed.path(QStringLiteral("b.wav")));
    const auto openFiles = static_cast<rlim_t>(
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit few = saved;
    few.rlim_cur = openFiles + 64;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &few), 0);
    const MixExportResult r = MixExport::Run(*project, settings);
    setrlimit(RLIMIT_NOFILE, &saved);
    ASSERT_TRUE(r.completed) << r.error.toStdString();
    EXPECT_TRUE(r.missingFiles.isEmpty()) << r.missingFiles.size() << " files missing";
    EXPECT_EQ(r.renderedMS, 4000 + 20 * kEvents + 10);
}

// Where events begin and end in the file: at the first 10 ms step at or after their time, the file then
// positioned by the lateness, and nothing of the file past the event's end; and a fade-out's volume.
// Constant and ramp files (sample i of the ramp is i) show where each sample came from.
TEST_F(MixExportTest, EventsBeginAndEndOnStepsAndFadeOut)
{
    ASSERT_TRUE(testing_fixtures::writeWav(bed.path("dc.wav").toStdString(), testing_fixtures::dc(kRate, 2, kRate * 5, 8000)));
    ASSERT_TRUE(testing_fixtures::writeWav(bed.path("ramp.wav").toStdString(), testing_fixtures::ramp(kRate, 2, kRate * 2)));
    const auto add = [&](Channel_Class &channel, double timePos, int32_t length, const char *file) {
        const int32_t id = testing_core::addWaveEvent(*project, channel.ClassID(), timePos, length, QString(), bed.path(file));
        std::shared_ptr<CDC_Event_Wave_Class> event;
        channel.CDC->GetEventOBJ(id, event);
        event->GainFactor = 1;
        event->fadeIn_EndMS = event->fadeOut_StartMS = NoneValue;
        return event;
    };
    add(*music, 4000, 1000, "dc.wav");                        // ends on a step
    auto late = add(*voice, 5005, 1000, "ramp.wav");          // between two steps
    late->StartMS = 100;
    late->EndMS = 1100;
    add(*music, 7000, 4000, "dc.wav")->fadeOut_StartMS = 3000; // fades out from 10000 ms

    const MixExportResult r = MixExport::Run(*project, settings);
    ASSERT_TRUE(r.completed) << r.error.toStdString();
    EXPECT_EQ(r.renderedMS, 11010);
    const std::vector<int16_t> left = readLeft(settings.outFile);
    ASSERT_GE(left.size(), static_cast<size_t>(kRate * 11));
    const double volume = full / 16384.0; // the channels' own volume
    const auto at = [&](double ms) { return left[static_cast<size_t>(std::lrint(ms * kRate / 1000))]; };
    EXPECT_NEAR(at(4999.98), 8000 * volume, 1) << "the last sample of the event ending on a step";
    for (double ms : {5000.0, 5005.0, 5009.98})
        EXPECT_EQ(at(ms), 0) << "nothing past the end, and the late event not yet begun, at " << ms << " ms";
    // The late event begins at 5010 ms with its file at 100 + 5 ms.
    EXPECT_NEAR(at(5010) / volume, 105 * kRate / 1000.0, 1.5);
    EXPECT_NEAR(at(5500) / volume, 595 * kRate / 1000.0, 1.5);
    // At 3500 ms into the fade-out event the volume is 0.5 (set at that step, ramped from the last).
    EXPECT_NEAR(at(10505), 4000 * volume, 8000 * volume * 0.011);
    EXPECT_NEAR(at(10009.98), 8000 * volume, 1) << "the fade begins after 3000 ms";
    // Its shape, which the midpoint alone does not show (a rising ramp passes it too): three quarters
    // left a quarter of the way through, a quarter left three quarters of the way, and never rising.
    EXPECT_NEAR(at(10255), 6000 * volume, 8000 * volume * 0.011);
    EXPECT_NEAR(at(10755), 2000 * volume, 8000 * volume * 0.011);
    for (double ms = 10010; ms < 11000; ms += 10)
        ASSERT_LE(at(ms), at(ms - 10)) << "the fade-out rises at " << ms << " ms";
}

} // namespace
