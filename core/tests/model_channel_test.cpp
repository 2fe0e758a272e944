// The mixer channel through the real audio layer and the engine's own callbacks: the master decode mixer
// is taken out of the playing mixer (as the export does) and pulled here, so every channel's volume,
// mute, solo, gain and vocal removal is heard in what comes out. Also the event edits, the channel's
// document, effect packs and the release.
#include "FakeModelProject.h"
#include "FakeUi.h"
#include "bus/ClassIDCounter.h"
#include "bus/Messages.h"
#include "bus/MsgHandlerClass.h"
#include "bus/MsgSenderClass.h"
#include "fx/FX_ChainContainer_Class.h"
#include "model/CDC_Event_Wave_Class.h"
#include "model/ChannelDataClass.h"
#include "model/Channel_Class.h"
#include "model/MasterVolume_Class.h"
#include "util/NoneValue.h"

#include "audio_fixtures.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <utility>
#include <vector>

namespace {

// The rate handed to aul_stream_create as well, so dividing the frame count by it turns hz into
// real cycles per second.
constexpr double kRateHz = 44100;
// About 46 ms at 44100 Hz, long enough for a 1000 Hz tone to pass through some 46 periods, so its
// crest is sure to be inside one block.
constexpr uint32_t kBlockFrames = 2048;

// A source of the channel's input mixer: a constant or a sine on each side, made on the pulling thread.
struct Signal {
    double left = 0;
    double right = 0;
    double hz = 0; // 0: the values are constant
    // Runs on from one pull to the next, so a sine keeps its phase across block borders and has no
    // jump there.
    uint64_t frame = 0;
};

// Fills the whole request each time and reports it as filled, so a source does not run dry however
// often the master is pulled.
uint32_t signalProc(aul_handle, void *buffer, uint32_t lengthBytes, void *user)
{
    auto *signal = static_cast<Signal *>(user);
    auto *out = static_cast<int16_t *>(buffer);
    // A frame is two 16-bit samples, left then right, hence four bytes.
    const uint32_t frames = lengthBytes / 4;
    for (uint32_t f = 0; f < frames; ++f, ++signal->frame) {
        const double shape = signal->hz == 0 ? 1.0 : std::sin(2 * std::numbers::pi * signal->hz * signal->frame / kRateHz);
        // The cast cuts toward zero and has no clamp, so left and right must stay within the
        // 16-bit range.
        out[2 * f] = static_cast<int16_t>(signal->left * shape);
        out[2 * f + 1] = static_cast<int16_t>(signal->right * shape);
    }
    return frames * 4;
}

// The largest absolute sample on each side. Being absolute, it cannot tell a signal from its
// inverse.
struct Peak {
    int left = 0;
    int right = 0;
};

struct Logged {
    int32_t msg;
    double newValue;
    // Compares newValue exactly as well, which lets a whole log be checked against a list with one
    // comparison.
    bool operator==(const Logged &) const = default;
};

struct Listener {
    std::vector<Logged> log;
    // Copies the value at the moment of delivery, so the log shows what the message held when it
    // reached this handler, not what it holds after the send returns.
    void MsgReceived(int32_t, int32_t msg, MsgParametersClass &p) { log.push_back({msg, p.newValue}); }
};

// The engine library lies in the program folder, which the build puts beside the tests' folder; the
// runner does not always say where it is.
void findEngineBesideTests()
{
    std::error_code error;
    // The overload with an error code does not throw. If the link cannot be read, the environment
    // stays as it was.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    // From /build/tests/name the two parent steps lead to /build, and the result is /build/bin.
    // The final 0 keeps a value the runner has already set.
    if (!error)
        setenv("CORVANTA_PROGRAM_DIR", (exe.parent_path().parent_path() / "bin").c_str(), 0);
}

// The audio engine is started once for the suite, while the project, its bus and its master mix
// are new for each test. A test feeds signals into a channel's input mixer, sends edits over the
// bus and then pulls the master mix to see what they did.
class ChannelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Must come before aul_init, so that the program folder is already in the environment at
        // the first engine call.
        findEngineBesideTests();
        ASSERT_TRUE(aul_init(-1, 44100, 0, nullptr)) << aul_get_last_error();
    }
    static void TearDownTestSuite() { aul_free(); }

    void SetUp() override
    {
        // The fixture's members are built before SetUp runs, so this reset follows Install and
        // precedes the making of the master volume and of the test's channels.
        Module1_ResetClassIDCounter();
        project->CreateMasterVolume();
        // Pulled here instead of by the device.
        aul_mixer_remove(project->master->BassMixStreamHandle());
    }

    void TearDown() override
    {
        // The streams go while signalSources still exists. The members are destroyed after
        // TearDown, so no live stream is left holding a pointer to a deleted Signal.
        for (aul_handle source : sources)
            aul_stream_free(source);
    }

    void feed(const std::shared_ptr<Channel_Class> &channel, double left, double right, double hz = 0)
    {
        // Each Signal has its own allocation because the stream keeps its raw address. Stored by
        // value, it would move when the vector grows for a second source.
        signalSources.push_back(std::make_unique<Signal>(Signal{left, right, hz, 0}));
        const aul_handle source = aul_stream_create(44100, 2, AUL_STREAM_DECODE, signalProc, signalSources.back().get());
        // A failed ASSERT in a helper ends the helper and not the test, which then goes on without
        // this source.
        ASSERT_NE(source, 0u);
        ASSERT_TRUE(aul_mixer_add(channel->BassMixStreamIN_Handle, source, 0));
        sources.push_back(source);
    }

    // The master mix after a change has settled: one block lets volume ramps finish, the next is measured.
    Peak settledPeak()
    {
        // Two samples per frame. The vector is reused for both passes, so the second pull
        // overwrites the first and is the one measured.
        std::vector<int16_t> block(kBlockFrames * 2);
        Peak peak;
        for (int pass = 0; pass < 2; ++pass) {
            const uint32_t got = aul_channel_get_data(project->master->BassMixStreamHandle(), block.data(),
                                                      static_cast<uint32_t>(block.size() * sizeof(int16_t)));
            // A short pull would leave old samples at the end of the block, and the peak would
            // then be taken partly from them.
            EXPECT_EQ(got, block.size() * sizeof(int16_t));
        }
        for (size_t f = 0; f < kBlockFrames; ++f) {
            peak.left = std::max(peak.left, std::abs(static_cast<int>(block[2 * f])));
            peak.right = std::max(peak.right, std::abs(static_cast<int>(block[2 * f + 1])));
        }
        return peak;
    }

    // Sends one message and hands back the same object after its handlers have run, so a caller
    // can read a corrected newValue from it. A null channel gives class ID 0, used for messages to
    // no single channel.
    MsgParametersClass send(int32_t msg, const std::shared_ptr<Channel_Class> &channel, double newValue = 0,
                            int32_t eventID = 0)
    {
        MsgParametersClass p;
        p.wChannelClassID = channel ? channel->ClassID() : 0;
        p.newValue = newValue;
        p.EventID = eventID;
        project->bus->SendMsg(Msg_AnonymousSender, msg, p, true);
        return p;
    }

    // What the project does after a solo change.
    void soloChangedToAll()
    {
        // The edit message names one channel, but a solo alters what the others may play, so the
        // notice goes out once for each channel of the project.
        for (const auto &channel : project->channels)
            send(Msg_SoloChanged, channel);
    }

    testing_core::FakeUi ui;
    // Every test runs on a fixture object of its own, so Install is called anew and channels or
    // counters of an earlier test do not carry over.
    std::shared_ptr<testing_core::FakeModelProject> project = testing_core::FakeModelProject::Install();
    std::vector<std::unique_ptr<Signal>> signalSources;
    std::vector<aul_handle> sources;
};

TEST_F(ChannelTest, NewChannelDefaultsAndCreationWiring)
{
    // The counter holds the number the next channel takes: the title becomes "Music 3" and the
    // counter then moves to 4. Voice channels count separately and begin at 1.
    project->chn_Music_ChannelCounter = 3;
    const auto music = project->AddChannel(Channel_Class::Mode_Music);
    EXPECT_EQ(music->Title, QStringLiteral("Music 3"));
    EXPECT_EQ(music->volume, 80);
    // A new channel starts at 0 dB. This differs from a document without a Gain element, which
    // loads as 1.0.
    EXPECT_EQ(music->Gain, 0.0);
    EXPECT_EQ(project->chn_Music_ChannelCounter, 4);
    EXPECT_EQ(project->AddChannel(Channel_Class::Mode_Voice)->Title, QStringLiteral("Voice 1"));
    EXPECT_NE(music->LevelDSP_Handle(), 0u);
    EXPECT_EQ(music->FXChannelContainerOBJ->TotalChannels(), 1);
    // Nothing has been shown up to here, so the box counts of 1 and 2 below belong to the two
    // steps that follow.
    EXPECT_TRUE(ui.messageBoxes->shown.empty());

    // The channel already has its mode from AddChannel. A second call reports this in a box but
    // still takes effect: the mode is Voice afterwards.
    music->SetChannelMode(Channel_Class::Mode_Voice);
    ASSERT_EQ(ui.messageBoxes->shown.size(), 1u);
    EXPECT_EQ(ui.messageBoxes->shown[0].text, QStringLiteral("Channel_Class::ChannelMode already called"));
    EXPECT_EQ(music->ChannelMode(), Channel_Class::Mode_Voice);

    // A project whose master mix does not exist: the channel is made, unheard, and says so.
    project->master.reset();
    // From here on the project has no master, so settledPeak, which goes through it, can no longer
    // be used in this test.
    const auto orphan = Channel_Class::Create();
    ASSERT_EQ(ui.messageBoxes->shown.size(), 2u);
    EXPECT_EQ(ui.messageBoxes->shown[1].text, QStringLiteral("Can't add OUT channel to global mixer"));
}

TEST_F(ChannelTest, SoloOfOneChannelSilencesTheOtherAndMuteSilencesTheSoloedOne)
{
    const auto a = project->AddChannel(Channel_Class::Mode_Music);
    const auto b = project->AddChannel(Channel_Class::Mode_Voice);
    // The second source is silent on the left, so the left side shows the first channel alone and
    // the right side shows the sum of both.
    feed(a, 1000, 1000);
    feed(b, 0, 2000);
    send(Msg_RefreshAll, nullptr); // volume 80 on both
    Peak p = settledPeak();
    EXPECT_NEAR(p.left, 800, 1);
    // At volume 80 the first channel gives 1000 x 0.8 = 800 and the second 2000 x 0.8 = 1600,
    // which add up to 2400 on the right.
    EXPECT_NEAR(p.right, 800 + 1600, 1);

    // Switches are sent as -1 for on and 0 for off.
    send(Msg_ChannelEdit_Solo, a, -1);
    soloChangedToAll();
    p = settledPeak();
    EXPECT_NEAR(p.left, 800, 1);
    EXPECT_NEAR(p.right, 800, 1);

    // The first channel is still soloed, so the second stays silent while the first is now muted.
    // Mute wins over solo, and the result is exactly zero on both sides.
    send(Msg_ChannelEdit_Mute, a, -1);
    p = settledPeak();
    EXPECT_EQ(p.left, 0);
    EXPECT_EQ(p.right, 0);
}

TEST_F(ChannelTest, VolumeSetWhileMutedIsHeardOnUnmute)
{
    const auto channel = project->AddChannel(Channel_Class::Mode_Music);
    feed(channel, 10000, 10000);
    send(Msg_ChannelEdit_Mute, channel, -1);
    // The new volume is stored at once but must not reach the mixer while the channel is muted, or
    // the edit would make it audible again.
    send(Msg_ChannelEdit_Volume, channel, 55);
    EXPECT_EQ(channel->volume, 55);
    EXPECT_EQ(settledPeak().left, 0);
    send(Msg_ChannelEdit_Mute, channel, 0);
    // 10000 x 0.55 = 5500. A result of 8000 would mean that unmuting had brought back the old
    // volume of 80.
    EXPECT_NEAR(settledPeak().left, 5500, 1);
}

// The balance law: each side keeps its full level until the pan moves away from it, then falls in
// proportion (-50 % leaves the right side at half).
TEST_F(ChannelTest, PanSentOverTheBusSetsTheBalanceOfWhatIsHeard)
{
    struct Case {
        int32_t panPercent;
        int expectLeft, expectRight; // of a constant 10000 on both sides at volume 100
    };
    const std::vector<Case> cases = {
        {-100, 10000, 0}, {-50, 10000, 5000}, {-20, 10000, 8000}, {0, 10000, 10000},
        {30, 7000, 10000}, {100, 0, 10000},
    };
    const auto channel = project->AddChannel(Channel_Class::Mode_Music);
    feed(channel, 10000, 10000);
    // Full volume makes the fed 10000 come out unscaled, so the table can state the effect of the
    // pan alone.
    send(Msg_ChannelEdit_Volume, channel, 100);
    // The same channel runs through all rows, so each pan has to replace the one before it and not
    // add to it. For 30, the left side falls to 10000 x 0.7 = 7000.
    for (const Case &c : cases) {
        send(Msg_ChannelEdit_Pan, channel, c.panPercent);
        EXPECT_EQ(channel->pan, c.panPercent);
        const Peak p = settledPeak();
        EXPECT_NEAR(p.left, c.expectLeft, 1) << "pan " << c.panPercent << " %";
        EXPECT_NEAR(p.right, c.expectRight, 1) << "pan " << c.panPercent << " %";
    }
}

TEST_F(ChannelTest, GainInstallsTheEngineCallbackWithTheFactorInTenThousandths)
{
    // The factor is 2^(dB / 6), so 6 dB doubles the signal and -6 dB halves it. It is applied as a
    // whole number of ten-thousandths.
    struct Case {
        double gainDb;
        bool installed;
        int expectPeak; // of a constant 10000 at volume 100
    };
    // At 0.0001 dB the factor is about 1.00001, which in ten-thousandths is cut to 10000. That is
    // unity, so no callback is expected. The rows run in order on one channel, so the fourth still
    // has a callback in place that the fifth must take away.
    const std::vector<Case> cases = {
        {0, false, 10000},
        {6, true, 20000},  // user value 20000
        {-6, true, 5000},  // user value 5000
        {1, true, 11224},  // 2^(1/6) x 10000 = 11224.6, cut toward zero
        {0.0001, false, 10000},
        {0, false, 10000}, // back to unity: the callback goes
    };
    const auto voice = project->AddChannel(Channel_Class::Mode_Voice);
    feed(voice, 10000, 10000);
    send(Msg_ChannelEdit_Volume, voice, 100);
    for (const Case &c : cases) {
        send(Msg_ChannelEdit_Gain, voice, c.gainDb);
        // The setting keeps the exact decibels sent, even when they are too small to install a
        // callback.
        EXPECT_EQ(voice->Gain, c.gainDb);
        EXPECT_EQ(voice->GainDSP_Handle() != 0, c.installed) << c.gainDb << " dB";
        // With an input of 10000 the peak equals the callback's user value, so it can be compared
        // without a tolerance. The loudest row, 20000, still fits in 16 bits.
        EXPECT_EQ(settledPeak().left, c.expectPeak) << c.gainDb << " dB";
    }
}

TEST_F(ChannelTest, VocalRemovalCancelsTheCentreAndKeepsTheSides)
{
    // Each side has the strength's share of the other side subtracted. At 35 % this gives 10000 -
    // 3500 = 6500, and at 100 % equal sides cancel to zero.
    struct Case {
        const char *name;
        double left, right, hz;
        double strengthPercent;
        bool installed;
        int expectLeft, expectRight;
        // A sampled sine need not hit its crest: at 1000 Hz the nearest sample is about 11999.9,
        // cut to 11999. The constant rows and the cancelled tone are exact and allow no deviation.
        int tolerance;
    };
    const std::vector<Case> cases = {
        {"centred tone cancelled", 12000, 12000, 1000, 100, true, 0, 0, 0},
        {"side tone kept (its inverse on the other side)", 12000, 0, 1000, 100, true, 12000, 12000, 2},
        {"35 % takes 3500 ten-thousandths of the other side", 10000, 10000, 0, 35, true, 6500, 6500, 0},
        {"0 removes the remover", 10000, 10000, 0, 0, false, 10000, 10000, 0},
    };
    for (const Case &c : cases) {
        // A new channel for each row, since feed adds a source to the mixer and the signals of
        // earlier rows would otherwise sum up.
        const auto music = project->AddChannel(Channel_Class::Mode_Music);
        feed(music, c.left, c.right, c.hz);
        send(Msg_ChannelEdit_Volume, music, 100);
        // Puts the remover in place first, so the row with strength 0 has to take one away and the
        // others have to change the strength of an existing one.
        send(Msg_ChannelEdit_VoiceRemoval, music, 50);
        send(Msg_ChannelEdit_VoiceRemoval, music, c.strengthPercent);
        EXPECT_EQ(music->Voice_Removal, static_cast<int32_t>(c.strengthPercent)) << c.name;
        EXPECT_EQ(music->RemoveVocalsDSP_Handle() != 0, c.installed) << c.name;
        const Peak p = settledPeak();
        EXPECT_NEAR(p.left, c.expectLeft, c.tolerance) << c.name;
        // In the side-tone row the right side is 0 - 12000, an inverted copy, whose absolute peak
        // is again 12000.
        EXPECT_NEAR(p.right, c.expectRight, c.tolerance) << c.name;
        // Drops the project's reference. The local one goes at the end of the loop body, so the
        // channel is gone before the next row is measured.
        project->channels.clear();
    }
}

// ---- event edits -------------------------------------------------------------------------------

std::shared_ptr<CDC_Event_Wave_Class> waveEvent(int32_t startMs, int32_t endMs, int32_t fadeInEndMs, int32_t fadeOutStartMs)
{
    // Start and end are positions in the file, while the fade points count from the event's start.
    // From 1000 to 5000 the event is 4000 ms long, and a fade value of 4000 lies at its very end.
    // NoneValue stands for no fade.
    auto e = std::make_shared<CDC_Event_Wave_Class>();
    e->FilePath = QStringLiteral("take.wav");
    e->GainFactor = 1;
    e->StartMS = startMs;
    e->EndMS = endMs;
    e->fadeIn_EndMS = fadeInEndMs;
    e->fadeOut_StartMS = fadeOutStartMs;
    e->Title = QStringLiteral("take");
    return e;
}

TEST_F(ChannelTest, SplitAndLeftResizeThroughTheBus)
{
    const auto channel = project->AddChannel(Channel_Class::Mode_Voice);
    MsgParametersClass add;
    add.wChannelClassID = channel->ClassID();
    add.Timepos = 2000;
    add.waveEventOBJ = waveEvent(0, 8000, 3000, 6000);
    project->bus->SendMsg(Msg_AnonymousSender, Msg_AddEvent, add, true);
    // The new ID comes back in the message itself, and the first one given is 10.
    EXPECT_EQ(add.EventID, 10);

    MsgParametersClass split;
    split.wChannelClassID = channel->ClassID();
    split.EventID = add.EventID;
    // Counts from within the event and not along the timeline, on which the event begins at 2000.
    split.SplitEvent_SplitTimePos = 2500;
    project->bus->SendMsg(Msg_AnonymousSender, Msg_EventEdit_Split, split, true);
    EXPECT_EQ(split.SplitEvent_newEventID, 11);

    std::shared_ptr<CDC_Event_Wave_Class> first, second;
    channel->CDC->GetEventOBJ(10, first);
    channel->CDC->GetEventOBJ(11, second);
    // Both pointers are dereferenced below, so a missing half has to end the test here.
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first, add.waveEventOBJ); // the store keeps the message's very object
    // The cut at 2500 lies inside the fade-in that ran to 3000, so the first half fades in until
    // 2499, 1 ms before its new end. The fade-out at 6000 lay behind the cut and is gone from this
    // half.
    EXPECT_EQ(std::make_tuple(first->StartMS, first->EndMS, first->fadeIn_EndMS, first->fadeOut_StartMS),
              std::make_tuple(0, 2500, 2499, NoneValue));
    // The second half begins at 2500 in the file, so its fade-out moves from 6000 to 6000 - 2500 =
    // 3500 from its own start. It gets no fade-in.
    EXPECT_EQ(std::make_tuple(second->StartMS, second->EndMS, second->fadeIn_EndMS, second->fadeOut_StartMS),
              std::make_tuple(2500, 8000, NoneValue, 3500));
    int32_t type = -1;
    double timePos = 0;
    ASSERT_TRUE(channel->CDC->GetEventData(11, type, timePos));
    // The original position plus the cut: 2000 + 2500.
    EXPECT_EQ(timePos, 4500);

    // Left resize by -800 of an event at 500 whose used part starts 1000 ms into its file.
    const int32_t id = channel->CDC->AddEvent(0, 500);
    channel->CDC->SetEventObj(id, waveEvent(1000, 5000, NoneValue, NoneValue));
    MsgParametersClass resize;
    resize.wChannelClassID = channel->ClassID();
    resize.EventID = id;
    resize.Resize_AddMS = -800;
    project->bus->SendMsg(Msg_AnonymousSender, Msg_EventEdit_ResizeLeft, resize, true);
    // The file has 1000 ms to spare before the used part, but the event can move only 500 to the
    // left before it reaches time 0. The message returns the change really made, so the sender can
    // follow it.
    EXPECT_EQ(resize.Resize_AddMS, -500);
    std::shared_ptr<CDC_Event_Wave_Class> resized;
    channel->CDC->GetEventOBJ(id, resized);
    // The start in the file moves by the same amount as the event on the timeline, 1000 - 500, so
    // the remaining audio stays at its place in time.
    EXPECT_EQ(resized->StartMS, 500);
    ASSERT_TRUE(channel->CDC->GetEventData(id, type, timePos));
    EXPECT_EQ(timePos, 0);
}

TEST_F(ChannelTest, FadesNeverOverlapAndEachCouplingIsSentOverTheBus)
{
    const double none = NoneValue;
    // One edit for each row on a fresh event, with both fades afterwards and the messages it
    // causes. A fade pushed aside by the other must itself be sent as a message, so that other
    // listeners learn of it.
    struct Case {
        const char *name;
        int32_t fadeIn, fadeOut; // on an event 4000 ms long
        int32_t msg;
        double value;
        int32_t expectFadeIn, expectFadeOut;
        std::vector<Logged> seenAt30; // the coupled message first, then the original with its reply
    };
    // The later fade set wins and the other gives way by 1 ms. If no room is left for it, it
    // becomes NoneValue: a fade-out at 1 would put the fade-in's end at 0, so that fade-in is
    // removed.
    const std::vector<Case> cases = {
        {"fade-in past the end is cut and removes the fade-out", NoneValue, 3000, Msg_EventEdit_SetFadeIn, 5000, 4000,
         NoneValue, {{Msg_EventEdit_SetFadeOut, none}, {Msg_EventEdit_SetFadeIn, 4000}}},
        {"fade-in past the fade-out start pushes it 1 ms on", NoneValue, 3000, Msg_EventEdit_SetFadeIn, 3500, 3500, 3501,
         {{Msg_EventEdit_SetFadeOut, 3501}, {Msg_EventEdit_SetFadeIn, 3500}}},
        {"fade-out before the fade-in end pulls it 1 ms back", 2000, NoneValue, Msg_EventEdit_SetFadeOut, 1500, 1499, 1500,
         {{Msg_EventEdit_SetFadeIn, 1499}, {Msg_EventEdit_SetFadeOut, 1500}}},
        {"fade-out at the end removes both fades", 1000, 3000, Msg_EventEdit_SetFadeOut, 4000, NoneValue, NoneValue,
         {{Msg_EventEdit_SetFadeIn, none}, {Msg_EventEdit_SetFadeOut, none}}},
        {"fade-out at 1 leaves no room for the fade-in", 500, NoneValue, Msg_EventEdit_SetFadeOut, 1, NoneValue, 1,
         {{Msg_EventEdit_SetFadeIn, none}, {Msg_EventEdit_SetFadeOut, 1}}},
        {"a negative fade-in removes it alone", 2000, 3000, Msg_EventEdit_SetFadeIn, -1, NoneValue, 3000,
         {{Msg_EventEdit_SetFadeIn, -1}}},
    };
    const auto channel = project->AddChannel(Channel_Class::Mode_Voice);
    auto listener = std::make_shared<Listener>();
    auto handler = std::make_shared<MsgHandlerClass>();
    handler->SetOwner(listener, &Listener::MsgReceived);
    // At 30 the listener already sees corrected values, such as 4000 for a sent 5000. The coupled
    // message is logged first because it is sent and delivered while the original is still being
    // handled.
    project->bus->Add_MsgHandlerOBJ(30, handler);

    for (const Case &c : cases) {
        const int32_t id = channel->CDC->AddEvent(0, 0);
        const auto event = waveEvent(1000, 5000, c.fadeIn, c.fadeOut);
        channel->CDC->SetEventObj(id, event);
        // Forgets the previous row's messages, so the comparison covers this edit alone.
        listener->log.clear();
        const MsgParametersClass p = send(c.msg, channel, c.value, id);
        // The store holds this very object and not a copy, so the edit can be read through the
        // local pointer.
        EXPECT_EQ(event->fadeIn_EndMS, c.expectFadeIn) << c.name;
        EXPECT_EQ(event->fadeOut_StartMS, c.expectFadeOut) << c.name;
        EXPECT_EQ(listener->log, c.seenAt30) << c.name;
        EXPECT_EQ(p.newValue, c.seenAt30.back().newValue) << c.name;
    }
}

// ---- document, packs, release ------------------------------------------------------------------

QString withoutElement(QString document, const QString &element)
{
    // Takes the first tag of this name written without attributes, at whatever depth it stands.
    // The element must be present in the document.
    const qsizetype start = document.indexOf(QLatin1Char('<') + element + QLatin1Char('>'));
    const QString close = QStringLiteral("</") + element + QStringLiteral(">\r\n");
    const qsizetype end = document.indexOf(close, start);
    // Removes from the opening tag through the line break after the closing one. In
    // "a<Gain>1</Gain>\r\nb", start is 1, end is 8 and the closing part has 9 characters, so 16 go
    // and "ab" remains.
    return document.remove(start, end + close.size() - start);
}

TEST_F(ChannelTest, DocumentRoundTripAndRefusals)
{
    const auto source = project->AddChannel(Channel_Class::Mode_Voice);
    // The angle brackets would break the document if the title were written without escaping.
    source->Title = QStringLiteral("Lead <vocal>");
    source->volume = 65;
    source->pan = -30;
    source->Solo = true;
    source->Gain = 4.5;
    const int32_t id = source->CDC->AddEvent(0, 1234);
    source->CDC->SetEventObj(id, waveEvent(0, 900, 100, NoneValue));
    const QString document = source->GetXMLData();

    const auto loaded = Channel_Class::Create();
    ASSERT_TRUE(loaded->LoadXMLData(document, false, true, false));
    EXPECT_EQ(loaded->ClassID(), source->ClassID());
    // Comparing the text covers the title, the settings, the effects and the events at once.
    EXPECT_EQ(loaded->GetXMLData(), document);

    const auto other = Channel_Class::Create();
    // New IDs are assigned here, so the missing mode is the cause of this refusal. The next
    // document has a mode but no ID, which is refused when the IDs are to be kept.
    EXPECT_FALSE(other->LoadXMLData(withoutElement(document, QStringLiteral("ChannelMode")), true, false, false));
    EXPECT_FALSE(other->LoadXMLData(QStringLiteral("<Channel_Class><ChannelMode>int: 1</ChannelMode></Channel_Class>"), false,
                                    false, false));
    ASSERT_TRUE(other->LoadXMLData(withoutElement(document, QStringLiteral("Gain")), true, false, false));
    // A missing gain is no reason to refuse: the channel loads with the default of 1.0.
    EXPECT_EQ(other->Gain, 1.0);
    EXPECT_NE(other->ClassID(), source->ClassID());
    EXPECT_FALSE(other->LoadXMLData(QStringLiteral("<Channel_Other><ID>float: 1</ID></Channel_Other>"), false, false, false));
}

// An effect document may hold elements of any name. Those never stand in for the channel's own: not
// its events (which an `Events` inside the effects used to replace on open, and make an undo drop the
// channel), nor a missing setting.
TEST_F(ChannelTest, ElementsInsideNestedDocumentsAreNotTheChannels)
{
    const auto source = project->AddChannel(Channel_Class::Mode_Voice);
    const int32_t id = source->CDC->AddEvent(0, 1234);
    source->CDC->SetEventObj(id, waveEvent(0, 900, 100, NoneValue));
    // With the channel's own gain gone, a search that went into nested elements would find the
    // planted 9 and not fall back to 1.0.
    QString document = withoutElement(source->GetXMLData(), QStringLiteral("Gain"));
    const QString chainList = QStringLiteral("<FX_ChainList>");
    ASSERT_TRUE(document.contains(chainList));
    document.insert(document.indexOf(chainList) + chainList.size(),
                    QStringLiteral("<Events><ChannelData_Class><ClassID>float: 99</ClassID></ChannelData_Class></Events>"
                                   "<Gain>float: 9</Gain>"));

    // Both ways of loading are checked: with new IDs and with the document's own IDs kept.
    for (const bool assignNewIDs : {true, false}) {
        const auto loaded = Channel_Class::Create();
        ASSERT_TRUE(loaded->LoadXMLData(document, assignNewIDs, true, false)) << assignNewIDs;
        ASSERT_TRUE(loaded->CDC);
        // The planted Events element holds no event, so a first ID of -1 would show that it had
        // been read in place of the real one.
        EXPECT_NE(loaded->CDC->GetFirstEvent_ID(), -1) << "the channel's own event";
        EXPECT_EQ(loaded->Gain, 1.0);
    }
}

TEST_F(ChannelTest, EffectsThatDoNotLoadLeaveTheChannelWiredAndAudible)
{
    const auto channel = project->AddChannel(Channel_Class::Mode_Music);
    feed(channel, 3000, 3000);
    const auto container = channel->FXChannelContainerOBJ;
    QString document = channel->GetXMLData();
    // The search text leaves out the opening bracket and slash, so one call renames the start tag
    // and the end tag alike and the document stays well formed.
    document.replace(QStringLiteral("FX_ChainList>"), QStringLiteral("Not_A_ChainList>"));
    EXPECT_FALSE(channel->LoadXMLData(document, false, true, false));
    // The same container object has to be there after the failed load, since it is the one wired
    // into the sound path.
    EXPECT_EQ(channel->FXChannelContainerOBJ, container);
    // The full 3000 and not 2400, because no message has yet applied the stored volume of 80 to
    // the mixer.
    EXPECT_EQ(settledPeak().left, 3000);
}

TEST_F(ChannelTest, EffectPacksLoadAndSaveWithTheirMessages)
{
    const QString folder = QString::fromStdString(testing_fixtures::makeTempDir("model-pack"));
    const auto channel = project->AddChannel(Channel_Class::Mode_Music);
    auto listener = std::make_shared<Listener>();
    auto handler = std::make_shared<MsgHandlerClass>();
    handler->SetOwner(listener, &Listener::MsgReceived);
    project->bus->Add_MsgHandlerOBJ(10, handler);
    // Sends one pack message and returns whether a handler cancelled it.
    const auto pack = [&](int32_t msg, const QString &path) {
        MsgParametersClass p;
        p.wChannelClassID = channel->ClassID();
        p.FXPack_FilePath = path;
        project->bus->SendMsg(Msg_AnonymousSender, msg, p, true);
        return p.CancelMessage;
    };
    QFile bad(folder + QStringLiteral("/bad.pack"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // A file that can be read but is no effect pack, so the load gets past the file and fails on
    // its content.
    bad.write("<Something>else</Something>\r\n");
    bad.close();

    struct Case {
        int32_t msg;
        QString path;
        bool cancelled;
        QString box; // empty: none
        QString packName; // the name a failure keeps is "before"
    };
    // The order matters: the first row writes the pack that the last one loads. The pack's name is
    // the file name without its last extension, so "Warm.voice.pack" gives "Warm.voice". File
    // errors cancel the message, while unusable content shows a box and lets it pass on.
    const std::vector<Case> cases = {
        {Msg_FXPack_Save, folder + QStringLiteral("/Warm.voice.pack"), false, QString(), QStringLiteral("Warm.voice")},
        {Msg_FXPack_Load, folder + QStringLiteral("/missing.pack"), true, QStringLiteral("FXPack: Error loading file"),
         QStringLiteral("before")},
        {Msg_FXPack_Load, folder + QStringLiteral("/bad.pack"), false, QStringLiteral("FXPack: Error loading XML data"),
         QStringLiteral("before")},
        {Msg_FXPack_Save, folder + QStringLiteral("/no/such/folder/x.pack"), true, QStringLiteral("FXPack: Error saving file"),
         QStringLiteral("before")},
        {Msg_FXPack_Load, folder + QStringLiteral("/Warm.voice.pack"), false, QString(), QStringLiteral("Warm.voice")},
    };
    for (const Case &c : cases) {
        ui.messageBoxes->shown.clear();
        listener->log.clear();
        // Set again for each row, so a name left by an earlier success cannot pass for one kept
        // after a failure.
        channel->FXPack_Name = QStringLiteral("before");
        EXPECT_EQ(pack(c.msg, c.path), c.cancelled) << c.path.toStdString();
        // A cancelled message must not reach the listener at 10, and one that is not cancelled
        // must.
        EXPECT_EQ(listener->log.empty(), c.cancelled) << c.path.toStdString();
        EXPECT_EQ(channel->FXPack_Name, c.packName) << c.path.toStdString();
        if (c.box.isEmpty()) {
            EXPECT_TRUE(ui.messageBoxes->shown.empty());
        } else {
            ASSERT_EQ(ui.messageBoxes->shown.size(), 1u);
            EXPECT_EQ(ui.messageBoxes->shown[0].text, c.box);
        }
    }
    // A pack that loads puts the channel's effects back to one wired chain.
    EXPECT_EQ(channel->FXChannelContainerOBJ->TotalChannels(), 1);
    testing_fixtures::removeTree(folder.toStdString());
}

TEST_F(ChannelTest, ReleaseTakesTheChannelOutOfTheMasterAndFreesItsMixers)
{
    std::shared_ptr<Channel_Class> channel = project->AddChannel(Channel_Class::Mode_Voice);
    feed(channel, 4000, 4000);
    send(Msg_ChannelEdit_Volume, channel, 100);
    send(Msg_ChannelEdit_Gain, channel, 6);
    // 4000 doubled by 6 dB. The channel is thus released with a gain callback installed and a
    // source still attached.
    EXPECT_EQ(settledPeak().left, 8000);
    // The handles are copied now because the channel that holds them is about to go.
    const aul_handle in = channel->BassMixStreamIN_Handle;
    const aul_handle out = channel->BassMixStreamOUT_Handle;

    // Both the test and the project hold a reference, and the channel is released when the second
    // one is dropped.
    channel.reset();
    project->channels.clear();
    aul_channel_info info{};
    EXPECT_FALSE(aul_channel_get_info(in, &info));
    EXPECT_FALSE(aul_channel_get_info(out, &info));
    EXPECT_EQ(settledPeak().left, 0);
}

} // namespace
