// The real sound-device path: the audio layer on PortAudio over ALSA, not the "no sound" output. The
// machine's card is emulated (see EmulatedSoundCard.h): ALSA's default device is its file plugin, so
// what reaches the device can be read back sample for sample, and what the device captures is a known
// signal. Content is checked, not timing.
#include "E2eSupport.h"
#include "EmulatedSoundCard.h"
#include "JackMetadataTidy.h"

#include "ProjectTestBed.h"
#include "app/Settings.h"
#include "audio_fixtures.h"
#include "aul.h"
#include "bus/Messages.h"
#include "bus/MsgParametersClass.h"
#include "bus/MsgSenderClass.h"
#include "model/Channel_Class.h"
#include "project/AudioInput_Class.h"
#include "project/PositionTimer.h"
#include "project/ProjectFile_Class.h"
#include "project/Recorder_Class.h"
#include "tambrel/TambrelBinding.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

namespace {

constexpr uint32_t kRate = e2e::EmulatedSoundCard::kRateHz;
// The capture side's signal: 0.75 s of noise, looped, so that any stretch of it is found in it once.
constexpr size_t kCaptureLoopFrames = kRate * 3 / 4;

class AlsaDevice : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Before the layer's first look at the real devices, which is when JACK makes its folder.
        jack = new e2e::JackMetadataTidy;
        folder = new QTemporaryDir;
        card = new e2e::EmulatedSoundCard;
        std::string error;
        ASSERT_TRUE(card->install(folder->path().toStdString(), e2e::stereoNoise(kCaptureLoopFrames, 8000, 7), &error))
            << error;
        ::unsetenv("AUL_VIRTUAL_INPUT");
        ASSERT_TRUE(aul_init(-1, kRate, 0, nullptr)) << "error " << aul_get_last_error();
    }
    static void TearDownTestSuite()
    {
        // The device is stopped while the card still drains it.
        aul_free();
        delete card;
        card = nullptr;
        delete folder;
        folder = nullptr;
        delete jack;
        jack = nullptr;
    }

    // Waits (at most 30 s) until the card has taken `frames` frames.
    static bool waitForPlayed(size_t frames)
    {
        for (int i = 0; i < 3000 && card->played().size() / 2 < frames; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return card->played().size() / 2 >= frames;
    }
    static uint64_t underruns()
    {
        aul_counters counters {};
        aul_get_counters(&counters);
        return counters.playback_underruns;
    }

    static e2e::JackMetadataTidy *jack;
    static QTemporaryDir *folder;
    static e2e::EmulatedSoundCard *card;
};

e2e::JackMetadataTidy *AlsaDevice::jack = nullptr;
QTemporaryDir *AlsaDevice::folder = nullptr;
e2e::EmulatedSoundCard *AlsaDevice::card = nullptr;

TEST_F(AlsaDevice, IsTheDefaultOutputAndInputThroughPortAudio)
{
    aul_device_info info {};
    ASSERT_GT(aul_get_device(), 0) << "the \"no sound\" device was opened instead";
    ASSERT_TRUE(aul_get_output_device_info(aul_get_device(), &info));
    EXPECT_STREQ(info.name, "default");
    EXPECT_STREQ(info.driver, "ALSA");
    ASSERT_TRUE(aul_record_get_device_info(0, &info));
    EXPECT_STREQ(info.name, "default");
    EXPECT_STREQ(info.driver, "ALSA");
    EXPECT_NE(info.flags & AUL_DEVICE_DEFAULT, 0u);
}

// Two files mixed by a playing mixer, one at half volume and panned: the device gets exactly what the
// same mix gives when pulled offline.
TEST_F(AlsaDevice, TheMixReachesTheDeviceSampleForSample)
{
    const std::string dir = folder->path().toStdString();
    testing_fixtures::Pcm noise;
    noise.samples = e2e::stereoNoise(kRate, 6000, 1);
    ASSERT_TRUE(testing_fixtures::writeWav(dir + "/noise.wav", noise));
    ASSERT_TRUE(testing_fixtures::writeWav(dir + "/tone.wav", testing_fixtures::tone(kRate, 2, 1.0, 441, 0.4)));

    // The same graph twice: one played, one pulled here.
    auto build = [&](uint32_t flags) {
        const aul_handle mixer = aul_mixer_create(kRate, 2, AUL_MIXER_NONSTOP | flags);
        const aul_handle a = aul_stream_open_file((dir + "/noise.wav").c_str(), AUL_STREAM_DECODE);
        const aul_handle b = aul_stream_open_file((dir + "/tone.wav").c_str(), AUL_STREAM_DECODE);
        EXPECT_NE(mixer, 0u);
        EXPECT_NE(a, 0u);
        EXPECT_NE(b, 0u);
        aul_attr_set(b, AUL_ATTR_VOL, 0.5f);
        aul_attr_set(b, AUL_ATTR_PAN, -0.5f);
        EXPECT_TRUE(aul_mixer_add(mixer, a, 0));
        EXPECT_TRUE(aul_mixer_add(mixer, b, 0));
        return mixer;
    };
    std::vector<int16_t> expected(static_cast<size_t>(kRate) * 2);
    const aul_handle offline = build(AUL_STREAM_DECODE);
    ASSERT_EQ(aul_channel_get_data(offline, expected.data(), static_cast<uint32_t>(expected.size() * 2)), expected.size() * 2);
    aul_stream_free(offline);

    const size_t before = card->played().size() / 2;
    const uint64_t underrunsBefore = underruns();
    ASSERT_TRUE(aul_set_config(AUL_CONFIG_BUFFER_MS, 500));
    const aul_handle playing = build(0);
    ASSERT_TRUE(aul_channel_play(playing, false)) << aul_get_last_error();
    // The second, the buffers ahead of the device, and some room.
    ASSERT_TRUE(waitForPlayed(before + kRate * 3)) << "the device took " << card->played().size() / 2 - before << " frames";
    aul_stream_free(playing);

    const std::vector<int16_t> played = card->played();
    const int64_t at = e2e::findFrames(played, expected, 0, 64, before);
    ASSERT_GE(at, 0) << "the start of the mix never reached the device";
    size_t differing = 0;
    for (size_t i = 0; i < expected.size() && static_cast<size_t>(at) * 2 + i < played.size(); ++i)
        differing += played[static_cast<size_t>(at) * 2 + i] != expected[i];
    EXPECT_EQ(differing, 0u) << "underruns meanwhile: " << underruns() - underrunsBefore;
    EXPECT_GE(played.size() / 2, static_cast<size_t>(at) + kRate) << "the whole second was played";
}

// A take recorded by the project's recorder from the capture device holds what the device delivered,
// without a gap or a repeat.
TEST_F(AlsaDevice, ATakeRecordsWhatTheDeviceCaptured)
{
    testing_core::ProjectTestBed bed;
    tambrel::initdata();
    PositionTimer::instance().Reset();
    corvanta::resetSettings();
    Global_InputDevice = 0;
    std::shared_ptr<ProjectFile_Class> project = bed.newProject();
    ASSERT_TRUE(project);
    auto send = [&](int32_t msg, MsgParametersClass p = {}) {
        project->MsgSender()->SendMsg(Msg_AnonymousSender, msg, p);
        return p;
    };
    MsgParametersClass select;
    select.selectNewChannelID = project->Chn_GetVoiceChannelObj_by_Index(0)->ClassID();
    send(Msg_SelectVoiceChannel, select);

    const MsgParametersClass start = send(Msg_Recorder_Start);
    ASSERT_FALSE(start.CancelMessage) << (bed.ui.messageBoxes->shown.empty() ? "" : bed.ui.messageBoxes->shown.back().text.toStdString());
    ASSERT_TRUE(project->Recorder()->isRecording());
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    send(Msg_Recorder_Stop);
    ASSERT_FALSE(project->Recorder()->isRecording());

    const e2e::Wav take = e2e::readWav((project->GetAudioPath() + QStringLiteral("/a0- Record 1.wav")).toStdString());
    ASSERT_TRUE(take.opened);
    ASSERT_EQ(take.channels, 2);
    ASSERT_GT(take.frames(), kRate) << "at least a second";
    const std::vector<int16_t> loop = e2e::stereoNoise(kCaptureLoopFrames, 8000, 7);
    // Where the signal starts in the take (the device may give silence first), and at which point of
    // the loop.
    size_t first = 0;
    while (first < take.frames() && take.samples[first * 2] == 0 && take.samples[first * 2 + 1] == 0)
        ++first;
    ASSERT_LT(first + 64, take.frames());
    std::vector<int16_t> head(take.samples.begin() + static_cast<std::ptrdiff_t>(first * 2),
                              take.samples.begin() + static_cast<std::ptrdiff_t>(first * 2 + 128));
    const int64_t phase = e2e::findFrames(loop, head, 0, 64);
    ASSERT_GE(phase, 0) << "the take's first sound is not the captured signal";
    size_t differing = 0;
    for (size_t i = first; i < take.frames(); ++i) {
        const size_t k = (static_cast<size_t>(phase) + i - first) % kCaptureLoopFrames;
        differing += take.samples[i * 2] != loop[k * 2] || take.samples[i * 2 + 1] != loop[k * 2 + 1];
    }
    EXPECT_EQ(differing, 0u) << "of " << take.frames() - first << " frames from frame " << first;
    EXPECT_GT(take.frames() - first, kRate) << "a second of the signal";

    project.reset();
    tambrel::freedata();
    PositionTimer::instance().Reset();
    corvanta::resetSettings();
}

} // namespace
