// The offline render of a project's mix into a file, on the "no sound" output: two tone takes (one
// with a fade-in, one at half gain) rendered to WAV and checked at points of the file.
#include "MixExport.h"

#include "ProjectTestBed.h"
#include "aul.h"
#include "model/CDC_Event_Wave_Class.h"
#include "model/ChannelDataClass.h"
#include "model/Channel_Class.h"
#include "project/ProjectFile_Class.h"
#include "project/Tambrel_Class.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Renders one small project through MixExport::Run and judges the outcome by the returned result
// and, where a file is left to read, by decoding it again. The fixture writes the two tones,
// places them on two channels and sets the fade and the gain; a test then changes the settings,
// the files or the process limits before it renders. readLeft turns the output back into samples
// and peakAround measures them at a time in milliseconds. This rate serves both the tones and that
// conversion, so the rendered file has to have it too.
constexpr int kRate = 44100;

// A 16-bit stereo WAV of a 1 kHz sine at half of full scale.
void writeTone(const QString &path, int ms)
{
    // 2000 ms give 88200 frames. The product is an int, so it holds for lengths up to about 48
    // seconds.
    const int frames = kRate * ms / 1000;
    QByteArray data;
    for (int i = 0; i < frames; ++i) {
        const auto v = static_cast<int16_t>(std::lrint(16384 * std::sin(2 * M_PI * 1000.0 * i / kRate)));
        // The same value goes in twice, left then right, so reading back the left channel alone is
        // enough.
        data.append(reinterpret_cast<const char *>(&v), 2);
        data.append(reinterpret_cast<const char *>(&v), 2);
    }
    auto u32 = [](uint32_t v) { return QByteArray(reinterpret_cast<const char *>(&v), 4); };
    auto u16 = [](uint16_t v) { return QByteArray(reinterpret_cast<const char *>(&v), 2); };
    // The 36 counts what follows the RIFF size field besides the samples: 4 for "WAVE", 24 for the
    // format chunk, 8 for the data chunk's header. The 2000 ms tone has 352800 data bytes, so its
    // RIFF size is 352836.
    QByteArray file = "RIFF" + u32(36 + static_cast<uint32_t>(data.size())) + "WAVEfmt " + u32(16) + u16(1) + u16(2) +
                      u32(kRate) + u32(kRate * 4) + u16(4) + u16(16) + "data" + u32(static_cast<uint32_t>(data.size())) + data;
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(file);
}

// The samples (left channel) of a 16-bit stereo WAV the audio layer wrote.
std::vector<int16_t> readLeft(const QString &path)
{
    const aul_handle h = aul_stream_open_file(path.toUtf8().constData(), AUL_STREAM_DECODE);
    std::vector<int16_t> left;
    // A file that cannot be opened gives no samples, so the length checks fail and peakAround
    // returns 0.
    if (h == 0)
        return left;
    std::vector<int16_t> block(4096);
    for (;;) {
        // The size asked for and the size returned are in bytes: 4096 samples are 8192 bytes, or
        // 2048 stereo frames a pass.
        const uint32_t got = aul_channel_get_data(h, block.data(), static_cast<uint32_t>(block.size() * 2));
        // The error value has to be caught as well as the end: taken as a length, it would run the
        // copy loop far past the block.
        if (got == 0xFFFFFFFFu || got == 0)
            break;
        for (uint32_t i = 0; i < got / 2; i += 2)
            left.push_back(block[i]);
    }
    aul_stream_free(h);
    return left;
}

// Takes the largest magnitude in the 10 ms from the given time: 441 samples, about ten periods of
// the 1 kHz tone, so the phase at the start does not matter. 1500 ms starts at sample 66150. A
// window past the end gives 0.
int peakAround(const std::vector<int16_t> &left, int ms)
{
    int peak = 0;
    const size_t from = static_cast<size_t>(kRate) * static_cast<size_t>(ms) / 1000;
    for (size_t i = from; i < from + kRate / 100 && i < left.size(); ++i)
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
        // A lies at 0 to 2000 ms and B at 2500 to 3500, which leaves 500 ms of silence between
        // them for the tests to measure.
        const int32_t a = testing_core::addWaveEvent(*project, music->ClassID(), 0, 2000, QStringLiteral("A"),
                                                     bed.path(QStringLiteral("a.wav")));
        const int32_t b = testing_core::addWaveEvent(*project, voice->ClassID(), 2500, 1000, QStringLiteral("B"),
                                                     bed.path(QStringLiteral("b.wav")));
        // The events are looked up by the ids just returned; the fade and the gain below are set
        // on these objects.
        music->CDC->GetEventOBJ(a, eventA);
        voice->CDC->GetEventOBJ(b, eventB);
        eventA->fadeIn_EndMS = 1000;
        eventB->GainFactor = 0.5;
        settings.outFile = bed.path(QStringLiteral("mix.wav"));
        // The channels' own volume (a new project's default) scales both takes alike.
        ASSERT_EQ(music->volume, voice->volume);
        // The volume is a percentage: 80 would make the expected peak 13107.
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
    // B ends at 2500 + 1000 = 3500 ms, and one step of 10 ms follows.
    EXPECT_EQ(r.renderedMS, 3510);

    const std::vector<int16_t> left = readLeft(settings.outFile);
    // 3.51 seconds are 154791 frames; one frame either way is allowed for rounding.
    EXPECT_NEAR(static_cast<double>(left.size()), kRate * 3.51, 1);
    struct Check { int ms; double share; const char *what; };
    // The fade still rises inside each 10 ms window: from 0 to 0.01 at the start and from 0.5 to
    // 0.51 half-way. The tolerance of 3 % of the full peak covers that.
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
    // The decoded file may run longer than the mix, but by fewer than 4096 frames; it may not be
    // shorter by more than one.
    EXPECT_LT(static_cast<double>(left.size()), kRate * 3.51 + 4096);
    EXPECT_NEAR(peakAround(left, 1500), full, full * 0.1);
    EXPECT_NEAR(peakAround(left, 3000), full / 2, full * 0.1);
    EXPECT_LT(peakAround(left, 2200), full * 0.05);
}

TEST_F(MixExportTest, AMissingFileIsReportedAndTheRestExported)
{
    // The file goes after SetUp has placed the event, so the project still refers to it when the
    // render starts.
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
    // The callback refuses to go on at 900 ms, so exactly 900 ms are kept: 39690 frames.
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
    // By default this signal ends the process; ignored, it lets the write return an error instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // The whole WAV would take about 619 KB, so 64 KB is reached after some 0.37 seconds of sound,
    // in the middle of the render. Only the soft limit is lowered, so it can be raised again
    // without privileges.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const MixExportResult r = MixExport::Run(*project, settings);
    // The limit holds for the whole process, so it is lifted before the checks and before other
    // tests write files.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(r.writeFailed);
    EXPECT_FALSE(r.completed);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(settings.outFile));
}

} // namespace
