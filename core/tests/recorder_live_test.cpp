// Live monitoring on the virtual capture device (a 1 kHz tone): the input heard through the selected
// voice channel and metered, the switch's rules, the selection moving it off, and during a take the
// switch only muting or unmuting a take that goes on being recorded and metered.
#include "BusProbe.h"
#include "RecorderTestBed.h"
#include "app/Settings.h"
#include "bus/Messages.h"
#include "bus/MsgSenderClass.h"
#include "model/Channel_Class.h"
#include "project/AudioInput_Class.h"
#include "project/PositionTimer.h"
#include "project/ProjectFile_Class.h"
#include "project/Recorder_Class.h"

#include "tambrel/TambrelBinding.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using testing_core::BusProbe;

namespace {

// The engine's meter reads a block's peak: the tone's is half of full scale.
constexpr int32_t kToneLevel = 16383;

// Checks the condition before it looks at the clock, so one that already holds returns without a
// sleep. Otherwise it polls every 10 ms and gives up with false once a failed check finds more
// than 60 s gone.
bool eventually(const std::function<bool()> &condition)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() > 60000) // only a hang guard: a loaded machine gets there late, not never
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The mean of both sides, so a tone on one side alone reads as half its level. Both start at 0: a
// call that writes nothing reads as silence.
int32_t level(aul_handle handle)
{
    int32_t left = 0, right = 0;
    tambrel::GetRMSLevel(handle, &left, &right);
    return (left + right) / 2;
}

// Starts at -1, which is neither of the two values the tests expect (0 muted, 1 heard), so an
// attribute that was not read cannot pass for a muted stream.
float volume(aul_handle handle)
{
    float value = -1;
    aul_attr_get(handle, AUL_ATTR_VOL, &value);
    return value;
}

class FailingDevice final : public AudioInput_Class::FirstDataProbe {
public:
    // All bits set is the answer for a failed device, not a byte count: the capture's start gives
    // up on it with "The recording device failed."
    uint32_t bufferedBytes(aul_handle) override { return 0xFFFFFFFFu; }
};

class RecorderLive : public testing_core::RecorderTestBed {
protected:
    void SetUp() override
    {
        RecorderTestBed::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the lines below would go on with a project that may not be set up.
        if (HasFatalFailure())
            return;
        voice2 = project->Chn_GetVoiceChannelObj_by_Index(1);
        voice3 = project->Chn_GetVoiceChannelObj_by_Index(2);
    }

    // Sends the switch as a channel's strip would, with -1 for on and 0 for off. The returned
    // record carries the answer: CancelMessage when the switch is refused, newValue put back to 0
    // when live input is already on.
    MsgParametersClass live(const Channel_Class &channel, bool on)
    {
        MsgParametersClass p;
        p.wChannelClassID = channel.ClassID();
        p.newValue = on ? -1 : 0;
        return send(Msg_ChannelEdit_LiveStatus, p);
    }
    // The handle of whatever the recorder is capturing to: the live stream while monitoring, the
    // take's stream while recording.
    aul_handle liveStream() const
    {
        double channel = 0;
        aul_handle stream = 0;
        recorder->GetLiveData(channel, stream);
        return stream;
    }
    // Measured at the channel's own mixer, not at the capture, so it proves the routing too. The
    // bound is 8191, half the tone's 16383.
    bool heardOn(const Channel_Class &channel) const
    {
        return eventually([&] { return level(channel.BassMixStreamOUT_Handle) > kToneLevel / 2; });
    }
    // Waits for a reading under 100, against 16383 for the tone, so sound still running out of the
    // mixer after a switch-off does not fail the test.
    bool silentOn(const Channel_Class &channel) const
    {
        return eventually([&] { return level(channel.BassMixStreamOUT_Handle) < 100; });
    }

    std::shared_ptr<Channel_Class> voice2;
    std::shared_ptr<Channel_Class> voice3;
};

TEST_F(RecorderLive, TheInputIsHeardAndMeteredThroughTheSelectedChannelUntilSwitchedOff)
{
    // The switch of whichever channel sends it: the recorder plays through its selected channel.
    EXPECT_FALSE(live(*voice3, true).CancelMessage);

    double channel = 0;
    aul_handle stream = 0;
    recorder->GetLiveData(channel, stream);
    // voice3 sent the request, yet the stream belongs to voice2, the channel selected from the
    // start.
    EXPECT_EQ(channel, voice2->ClassID());
    ASSERT_NE(stream, 0u);
    EXPECT_TRUE(recorder->Capture()->isCapturing());
    EXPECT_TRUE(eventually([&] { return level(stream) > kToneLevel / 2; })) << "the strip's input meter";
    EXPECT_TRUE(heardOn(*voice2));
    EXPECT_TRUE(silentOn(*voice3));

    // A second "on" is answered with the box and turns the requester's switch back off.
    const MsgParametersClass again = live(*voice2, true);
    EXPECT_EQ(again.newValue, 0);
    ASSERT_EQ(bed.ui.messageBoxes->shown.size(), 1u);
    EXPECT_EQ(bed.ui.messageBoxes->shown[0].text, QStringLiteral("LiveInput_Class::MsgHandler\r\nLive input already set"));
    EXPECT_EQ(liveStream(), stream) << "the running capture is kept";

    live(*voice2, false);
    EXPECT_FALSE(recorder->Capture()->isCapturing());
    EXPECT_TRUE(silentOn(*voice2));
    live(*voice2, false);
    EXPECT_EQ(bed.ui.messageBoxes->shown.size(), 1u) << "off when off does nothing";
}

TEST_F(RecorderLive, SelectingAnotherVoiceChannelSwitchesThePreviousOneOff)
{
    live(*voice2, true);
    ASSERT_TRUE(voice2->LiveStatus);

    select(voice3->ClassID());

    // The recorder itself sends the off, addressed to the channel that was left, so that channel's
    // switch follows as if it had been clicked.
    const BusProbe::Delivery *off = passed->last(Msg_ChannelEdit_LiveStatus);
    ASSERT_NE(off, nullptr);
    EXPECT_EQ(off->sender, static_cast<int32_t>(recorder->ClassID()));
    EXPECT_EQ(off->record.wChannelClassID, voice2->ClassID());
    EXPECT_EQ(off->record.newValue, 0);
    EXPECT_FALSE(voice2->LiveStatus);
    EXPECT_FALSE(recorder->Capture()->isCapturing()) << "monitoring does not follow the selection";
    EXPECT_TRUE(silentOn(*voice3));

    // Selecting the channel that is already selected must not send another off.
    const int liveMessages = passed->count(Msg_ChannelEdit_LiveStatus);
    select(voice3->ClassID());
    EXPECT_EQ(passed->count(Msg_ChannelEdit_LiveStatus), liveMessages);
}

TEST_F(RecorderLive, DuringATakeTheSwitchOnlyMutesTheTakeWhichIsStillRecordedAndMetered)
{
    send(Msg_Recorder_Start);
    ASSERT_TRUE(recorder->isRecording());
    const aul_handle take = liveStream();
    EXPECT_EQ(volume(take), 0.0f) << "the channel's switch is off: recorded, not heard";
    // Muting is done with the stream's volume, and the meter still shows the tone at volume 0.
    EXPECT_TRUE(eventually([&] { return level(take) > kToneLevel / 2; })) << "metered while muted";
    EXPECT_TRUE(silentOn(*voice2));

    EXPECT_FALSE(live(*voice2, true).CancelMessage);
    EXPECT_EQ(volume(take), 1.0f);
    EXPECT_TRUE(heardOn(*voice2));

    live(*voice2, false);
    EXPECT_EQ(volume(take), 0.0f);
    EXPECT_TRUE(recorder->isRecording());
    EXPECT_TRUE(recorder->Capture()->isCapturing());
    EXPECT_TRUE(silentOn(*voice2));

    // The selection moves, the take stays on its channel, and that other channel cannot go live.
    select(voice3->ClassID());
    // The refused switch is cancelled at the recorder, so the count of messages that got past it
    // stays as it was.
    const int liveMessages = passed->count(Msg_ChannelEdit_LiveStatus);
    EXPECT_TRUE(live(*voice3, true).CancelMessage);
    EXPECT_EQ(passed->count(Msg_ChannelEdit_LiveStatus), liveMessages);
    EXPECT_EQ(volume(take), 0.0f);
    EXPECT_EQ(liveStream(), take);

    send(Msg_Recorder_Stop);

    // Muted or not, the whole take holds the tone.
    SF_INFO info {};
    const QString path = project->GetAudioPath() + QStringLiteral("/a0- Record 1.wav");
    SNDFILE *file = sf_open(path.toUtf8().constData(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    std::vector<int16_t> samples(static_cast<size_t>(info.frames * info.channels));
    // Cut to the number of samples really read, so no zeros left over from the allocation count as
    // silence.
    samples.resize(static_cast<size_t>(sf_read_short(file, samples.data(), static_cast<sf_count_t>(samples.size()))));
    sf_close(file);
    ASSERT_GT(samples.size(), 0u);
    int16_t quietestPeak = 32767;
    // Peaks of 10 ms windows after the first: none is silent.
    for (size_t at = 882; at + 882 <= samples.size(); at += 882) {
        // Only the positive half is looked at. That is enough, as 10 ms (441 stereo frames at 44.1
        // kHz) hold ten periods of the 1 kHz tone, each with a positive crest.
        int16_t peak = 0;
        for (size_t i = at; i < at + 882; ++i)
            peak = std::max<int16_t>(peak, samples[i]);
        // Keeps the lowest of the window peaks, so a single muted stretch, such as the time before
        // the switch went on, would pull it under the bound.
        quietestPeak = std::min(quietestPeak, peak);
    }
    EXPECT_GT(quietestPeak, kToneLevel / 2);
}

TEST_F(RecorderLive, ATakeOnALiveChannelReplacesTheLiveCaptureAndLiveComesBackAfterIt)
{
    live(*voice2, true);
    const aul_handle liveBefore = liveStream();

    send(Msg_Recorder_Start);
    const aul_handle take = liveStream();
    // The take opens a capture of its own instead of writing from the live one, so the handle
    // changes.
    EXPECT_NE(take, liveBefore);
    EXPECT_EQ(volume(take), 1.0f) << "heard, since the channel is live";
    EXPECT_TRUE(heardOn(*voice2));

    send(Msg_Recorder_Stop);

    // After the stop the recorder switches live on again with its own message, which names no
    // channel (ID 0), unlike the off it sends when the selection moves.
    const BusProbe::Delivery *liveAgain = passed->last(Msg_ChannelEdit_LiveStatus);
    ASSERT_NE(liveAgain, nullptr);
    EXPECT_EQ(liveAgain->sender, static_cast<int32_t>(recorder->ClassID()));
    EXPECT_EQ(liveAgain->record.newValue, -1);
    EXPECT_EQ(liveAgain->record.wChannelClassID, 0);
    EXPECT_TRUE(recorder->Capture()->isCapturing());
    EXPECT_NE(liveStream(), take);
    EXPECT_TRUE(heardOn(*voice2));
}

TEST_F(RecorderLive, ACaptureThatCannotStartRefusesTheSwitch)
{
    // Must be in place before the switch is sent, since the probe is asked while the capture
    // starts.
    AudioInput_Class::SetFirstDataProbe(std::make_shared<FailingDevice>());

    const MsgParametersClass on = live(*voice2, true);

    EXPECT_TRUE(on.CancelMessage);
    EXPECT_FALSE(voice2->LiveStatus) << "the channel never heard of it";
    ASSERT_EQ(bed.ui.messageBoxes->shown.size(), 1u);
    EXPECT_EQ(bed.ui.messageBoxes->shown[0].caption, QStringLiteral("Error [Set Live]"));
    EXPECT_EQ(bed.ui.messageBoxes->shown[0].icon, corvanta::MsgIcon::Critical);
    EXPECT_EQ(bed.ui.messageBoxes->shown[0].text, QStringLiteral("AudioInput_Class::StartCapture\r\nThe recording device failed."));

    // The probe is set on the class, not on one recorder, so it has to be taken out before the
    // virtual device can deliver again.
    AudioInput_Class::SetFirstDataProbe(nullptr);
    EXPECT_FALSE(live(*voice2, true).CancelMessage) << "the device was freed for the next try";
}

} // namespace
