// The master mix: its two mixers, and the master volume and mute as the decode mixer's volume, which the
// playing mixer applies. Whole numbers round halves to the even neighbour; only exactly True mutes.
#include "FakeModelProject.h"
#include "FakeUi.h"
#include "bus/ClassIDCounter.h"
#include "bus/Messages.h"
#include "bus/MsgSenderClass.h"
#include "model/MasterVolume_Class.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Fixture that gives each test a fake project with a newly created master, while one audio device,
// opened in suite setup, serves the whole suite. Tests drive the master over the project's bus or
// through its handles, then compare the model's volume with what the decode mixer itself reports.
class MasterVolumeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(aul_init(-1, 44100, 0, nullptr)) << aul_get_last_error(); }
    static void TearDownTestSuite() { aul_free(); }

    void SetUp() override
    {
        Module1_ResetClassIDCounter();
        project->CreateMasterVolume();
    }

    float decodeMixerVolume() const
    {
        // Starts at -1, a volume no test expects, so a failed read also fails the caller's
        // comparison.
        float value = -1;
        EXPECT_TRUE(aul_attr_get(project->master->BassMixStreamHandle(), AUL_ATTR_VOL, &value));
        return value;
    }

    testing_core::FakeUi ui;
    // Members are built in declaration order, so ui exists before Install runs and outlives this
    // fixture's hold on the project.
    std::shared_ptr<testing_core::FakeModelProject> project = testing_core::FakeModelProject::Install();
};

TEST_F(MasterVolumeTest, VolumeAndMuteTable)
{
    struct Step {
        int32_t msg;
        double value;
        int32_t expectVolume;
        float expectDecodeVolume;
    };
    // In the first sequence mute (-1) drops the mixer to 0 while the model keeps 100; volume 40 is
    // stored but stays silent; unmuting with 0 then applies 40 / 100 = 0.40. In the second, 1 is
    // not True, so it unmutes. In the last, a repeated -1 stays muted instead of toggling.
    const std::vector<std::vector<Step>> sequences = {
        {{Msg_MasterMute, -1, 100, 0.0f}, {Msg_MasterVolume, 40, 40, 0.0f}, {Msg_MasterMute, 0, 40, 0.40f}},
        {{Msg_MasterMute, -1, 100, 0.0f}, {Msg_MasterMute, 1, 100, 1.0f}},
        {{Msg_MasterVolume, 55.5, 56, 0.56f}, {Msg_MasterVolume, 56.5, 56, 0.56f}, {Msg_MasterVolume, 57.5, 58, 0.58f}},
        {{Msg_MasterMute, -1, 100, 0.0f}, {Msg_MasterMute, -1, 100, 0.0f}, {Msg_MasterVolume, 70, 70, 0.0f},
         {Msg_MasterMute, 0, 70, 0.70f}},
    };
    for (size_t s = 0; s < sequences.size(); ++s) {
        // A new master for each sequence keeps the previous one's volume and mute from leaking in;
        // the two checks below pin its starting state.
        project->CreateMasterVolume();
        EXPECT_EQ(project->master->GetVolume(), 100);
        EXPECT_EQ(decodeMixerVolume(), 1.0f);
        for (const Step &step : sequences[s]) {
            MsgParametersClass p;
            p.wChannelClassID = 12345; // the master acts whatever channel the record names
            p.newValue = step.value;
            project->bus->SendMsg(Msg_AnonymousSender, step.msg, p, true);
            EXPECT_FALSE(p.CancelMessage);
            EXPECT_EQ(project->master->GetVolume(), step.expectVolume) << "sequence " << s << ", value " << step.value;
            EXPECT_FLOAT_EQ(decodeMixerVolume(), step.expectDecodeVolume) << "sequence " << s << ", value " << step.value;
        }
    }
}

TEST_F(MasterVolumeTest, DecodeMixerFeedsThePlayingMixerUntilReleased)
{
    const aul_handle playing = project->master->RealMixHandle();
    const aul_handle decode = project->master->BassMixStreamHandle();
    aul_channel_info info{};
    ASSERT_TRUE(aul_channel_get_info(playing, &info));
    EXPECT_EQ(info.flags & AUL_STREAM_DECODE, 0u);
    ASSERT_TRUE(aul_channel_get_info(decode, &info));
    EXPECT_EQ(info.flags & AUL_STREAM_DECODE, AUL_STREAM_DECODE);
    // Already in the playing mixer: a second add is refused as "already".
    EXPECT_FALSE(aul_mixer_add(playing, decode, 0));
    EXPECT_EQ(aul_get_last_error(), AUL_ERROR_ALREADY);

    // The handles were copied into locals above, so they can still be queried once the master is
    // gone; both lookups must then fail.
    project->master.reset();
    EXPECT_FALSE(aul_channel_get_info(playing, &info));
    EXPECT_FALSE(aul_channel_get_info(decode, &info));
}

} // namespace
