// Effect chains on the real audio layer ("no sound" output, decode mixers pulled by the test): the
// container wires a channel's input mixer into its output mixer once however often it is started, the
// enabled effects sit on the input mixer and take parameter updates in place, and an echo on the
// channel is heard in the rendered output at its delay.
#include "FakeUi.h"
#include "QtPrinters.h"
#include "bus/ClassIDCounter.h"
#include "fx/FX_ChainContainer_Class.h"
#include "fx/FX_Chain_Class.h"
#include "fx/FX_Data_Class.h"
#include "fx/FX_Module.h"
#include "fx/FXwrp_GraphicEQ_Class.h"
#include "xml/UTIL_XMLWrite.h"

#include "aul.h"
#include "aul_fx_records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t kRateHz = 44100;
constexpr uint32_t kMixerFlags = AUL_STREAM_DECODE | AUL_MIXER_NONSTOP;

// Builds an effect from the named parameters alone; those left out take their defaults when the
// record is made, such as 350 ms for both echo delays. A failed load is reported by EXPECT, as the
// function has to return a value.
std::shared_ptr<FX_Data_Class> effectWith(int32_t type, const std::vector<std::pair<QString, UTIL_XMLValue>> &elements = {})
{
    UTIL_XMLWrite w;
    w.SetMasterTag(QStringLiteral("Fx_Data_Class"));
    w.Add_Element(QStringLiteral("FxType"), FX_Module_GetFxTypeName(type));
    for (const auto &[name, value] : elements)
        w.Add_Element(name, value);
    auto e = std::make_shared<FX_Data_Class>();
    EXPECT_TRUE(e->LoadXMLData(w.GetXMLString()));
    return e;
}

// A decoding source: one impulse of `height` on both sides at frame 0, silence after.
struct ImpulseSource {
    // Chosen so that an even mix of dry and wet gives the round value 10000, well inside the
    // 16-bit range.
    int16_t height = 20000;
    // Kept between calls, so the impulse comes once however the layer divides its requests into
    // blocks.
    uint64_t framesDone = 0;

    // The layer calls this with the address passed as `user`, so the source object has to outlive
    // its stream.
    static uint32_t proc(aul_handle, void *buffer, uint32_t lengthBytes, void *user)
    {
        auto *self = static_cast<ImpulseSource *>(user);
        auto *samples = static_cast<int16_t *>(buffer);
        // A stereo frame of 16-bit samples takes 4 bytes. An odd remainder of the request is not
        // filled, and the return value counts whole frames.
        const uint32_t frames = lengthBytes / 4;
        std::fill_n(samples, frames * 2, int16_t{0});
        // A request for no frames must not write to the buffer. It also leaves framesDone at 0, so
        // the impulse still comes with the next call.
        if (self->framesDone == 0 && frames > 0)
            samples[0] = samples[1] = self->height;
        self->framesDone += frames;
        return frames * 4;
    }
};

class FxWiringTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(aul_init(0, kRateHz, 0, nullptr)) << aul_get_last_error();
        in_ = aul_mixer_create(kRateHz, 2, kMixerFlags);
        out_ = aul_mixer_create(kRateHz, 2, kMixerFlags);
        ASSERT_NE(in_, 0u);
        ASSERT_NE(out_, 0u);
        container_ = std::make_unique<FX_ChainContainer_Class>();
        // Both handles have to be in place before FX_Start, which uses them to connect the input
        // mixer to the output mixer.
        container_->BassInStream_Handle = in_;
        container_->BassOutStream_Handle = out_;
        chain_ = container_->Get_FXChainObj_by_ID(container_->AddChannel());
    }
    void TearDown() override
    {
        // The container goes first, since its end stops the effects and takes the input mixer out,
        // and that needs a running layer.
        container_.reset();
        aul_free();
    }

    // Pulls the output mixer as the master mix would: `frames` stereo frames.
    std::vector<int16_t> render(uint32_t frames)
    {
        std::vector<int16_t> out(frames * 2);
        uint32_t done = 0;
        while (done < frames) {
            // At most 4410 frames, a tenth of a second, are pulled at a time, so longer renders
            // cross block borders and effects have to carry their state over them.
            const uint32_t block = std::min<uint32_t>(frames - done, 4410);
            // The offset counts samples, two to a frame, while the length counts bytes, four to a
            // frame.
            const uint32_t got = aul_channel_get_data(out_, out.data() + done * 2, block * 4);
            EXPECT_EQ(got, block * 4);
            // After a short or failed read the loop has to end, since `done` would no longer tell
            // how much of the buffer is filled.
            if (got != block * 4)
                break;
            done += block;
        }
        return out;
    }

    testing_core::FakeUi ui_;
    aul_handle in_ = 0;
    aul_handle out_ = 0;
    std::unique_ptr<FX_ChainContainer_Class> container_;
    std::shared_ptr<FX_Chain_Class> chain_;
};

TEST_F(FxWiringTest, StartTwiceWiresOnceAndStopUndoesIt)
{
    auto echo = effectWith(FxType_Echo);
    const double echoID = chain_->AddFX(10, true, echo);
    const double reverbID = chain_->AddFX(20, false, effectWith(FxType_Reverb, {{"fReverbTime", 500.0f}}));
    const double eqID = chain_->AddFX(30, true, effectWith(FxType_GraphicEQ, {{"freq1", 6.0f}}));
    // Values other than the defaults, so that the reset of pan and volume by the start can be seen
    // below.
    chain_->setPan(-50);
    chain_->setVolume(40);

    container_->FX_Start();
    const aul_fxh echo1 = chain_->effectHandle(echoID);
    const aul_fxh eq1 = chain_->effectHandle(eqID);
    ASSERT_NE(echo1, 0u);
    ASSERT_NE(eq1, 0u);
    EXPECT_EQ(chain_->effectHandle(reverbID), 0u) << "a disabled effect is not on the stream";
    ASSERT_NE(FX_Module_GetGraphicEQ(eq1), nullptr);
    // Kept for the check after the second start, when the first equaliser can no longer be asked
    // for its bands.
    const aul_fxh band1 = FX_Module_GetGraphicEQ(eq1)->bandHandle(1);
    EXPECT_NE(band1, 0u);
    EXPECT_EQ(chain_->pan(), 0);
    EXPECT_EQ(chain_->volume(), 100);
    float vol = -1;
    float pan = -1;
    ASSERT_TRUE(aul_attr_get(in_, AUL_ATTR_VOL, &vol));
    ASSERT_TRUE(aul_attr_get(in_, AUL_ATTR_PAN, &pan));
    EXPECT_EQ(vol, 1.0f);
    EXPECT_EQ(pan, 0.0f);

    // A second start takes the first one down before building again, so effects get new handles
    // and nothing is on the stream twice. Handles read before a start must be fetched again after
    // it.
    container_->FX_Start();
    EXPECT_EQ(container_->startedChainCount(), 1);
    aul_fx_echo e{};
    const aul_fxh echo2 = chain_->effectHandle(echoID);
    EXPECT_FALSE(aul_fx_get_parameters(echo1, &e)) << "the first start's echo left the input mixer";
    ASSERT_TRUE(aul_fx_get_parameters(echo2, &e));
    EXPECT_EQ(FX_Module_GetGraphicEQ(eq1), nullptr);
    aul_fx_parameq p{};
    EXPECT_FALSE(aul_fx_get_parameters(band1, &p));
    ASSERT_NE(FX_Module_GetGraphicEQ(chain_->effectHandle(eqID)), nullptr);
    EXPECT_NE(FX_Module_GetGraphicEQ(chain_->effectHandle(eqID))->bandHandle(1), 0u);
    EXPECT_EQ(chain_->effectHandle(reverbID), 0u);

    // New parameters reach the running effect; it is not re-created.
    ASSERT_TRUE(echo->LoadXMLData(FX_Module_GetDefaultFxXML(FxType_Echo).replace(
        QStringLiteral("<fLeftDelay>float: 350"), QStringLiteral("<fLeftDelay>float: 120"))));
    chain_->UpdateFX_Pars_onStream(echoID);
    // The reverb is disabled and has no handle, so this update must do nothing rather than create
    // the effect.
    chain_->UpdateFX_Pars_onStream(reverbID);
    EXPECT_EQ(chain_->effectHandle(echoID), echo2);
    ASSERT_TRUE(aul_fx_get_parameters(echo2, &e));
    EXPECT_EQ(e.left_delay_ms, 120.0f);
    EXPECT_EQ(e.right_delay_ms, 350.0f);

    // Switching on goes through stop and start, and brings the effect's current document.
    container_->FX_Stop();
    // NotStarted differs from 0, which is the count of a container that was started without any
    // chain.
    EXPECT_EQ(container_->startedChainCount(), FX_ChainContainer_Class::NotStarted);
    EXPECT_EQ(chain_->effectHandle(echoID), 0u);
    EXPECT_FALSE(aul_fx_get_parameters(echo2, &e));
    // Removal is used as a probe: it succeeds while the mixer is plugged into another one and
    // fails otherwise.
    EXPECT_FALSE(aul_mixer_remove(in_)) << "stopped, the input mixer is in no mixer";
    chain_->setVolume(50);
    ASSERT_TRUE(aul_attr_get(in_, AUL_ATTR_VOL, &vol));
    EXPECT_EQ(vol, 0.5f) << "the chain keeps its stream while stopped";
    chain_->SetFX_Status(reverbID, true);
    container_->FX_Start();
    aul_fx_reverb r{};
    ASSERT_TRUE(aul_fx_get_parameters(chain_->effectHandle(reverbID), &r));
    EXPECT_EQ(r.reverb_time_ms, 500.0f);

    // The input mixer is in the output mixer exactly once.
    EXPECT_TRUE(aul_mixer_remove(in_));
    // The first removal must succeed and the second fail; had the three starts added the input
    // more than once, this one would succeed too.
    EXPECT_FALSE(aul_mixer_remove(in_));
}

TEST_F(FxWiringTest, StopWithoutStartTouchesNothingAndTheEndStops)
{
    // The connection is made by hand here, not by the container, so stopping a container that
    // never started must leave it in place.
    ASSERT_TRUE(aul_mixer_add(out_, in_, 0));
    container_->FX_Stop();
    EXPECT_TRUE(aul_mixer_remove(in_)) << "a container never started leaves the wiring alone";

    container_->FX_Start();
    container_.reset();
    EXPECT_FALSE(aul_mixer_remove(in_)) << "a container that ends stops first";

    // Without any chain the input still reaches the output (no effects), rather than going silent.
    FX_ChainContainer_Class empty;
    empty.BassInStream_Handle = in_;
    empty.BassOutStream_Handle = out_;
    empty.FX_Start();
    // The count is 0 and not NotStarted: the start took place, and the input is connected although
    // there is no chain to wire.
    EXPECT_EQ(empty.startedChainCount(), 0);
    EXPECT_TRUE(aul_mixer_remove(in_));
}

TEST_F(FxWiringTest, EchoIsHeardAtItsDelay)
{
    struct Case {
        float leftDelayMs;
        float rightDelayMs;
    };
    // One case with equal delays and one with different ones, so that swapped sides or one delay
    // used for both would be noticed.
    for (const Case c : {Case{350, 350}, Case{100, 250}}) {
        SCOPED_TRACE(testing::Message() << c.leftDelayMs << "/" << c.rightDelayMs << " ms");
        // A new source for each round, because a used one has already given its impulse and would
        // stay silent.
        ImpulseSource source;
        const aul_handle stream = aul_stream_create(kRateHz, 2, AUL_STREAM_DECODE, ImpulseSource::proc, &source);
        ASSERT_NE(stream, 0u);
        ASSERT_TRUE(aul_mixer_add(in_, stream, 0));

        FX_ChainContainer_Class channel;
        channel.BassInStream_Handle = in_;
        channel.BassOutStream_Handle = out_;
        channel.AddChannel();
        channel.Get_FXChainObj_by_Index(1)->AddFX(
            10, true,
            effectWith(FxType_Echo, {{"fWetDryMix", 50.0f}, {"fFeedback", 0.0f}, {"fLeftDelay", c.leftDelayMs},
                                     {"fRightDelay", c.rightDelayMs}}));
        channel.FX_Start();

        const uint32_t longest = static_cast<uint32_t>(std::max(c.leftDelayMs, c.rightDelayMs));
        // Renders 100 ms more than the longer delay, so that an unwanted repeat soon after the
        // echo is seen. For 350 ms this makes 450 * 44100 / 1000 = 19845 frames.
        const std::vector<int16_t> out = render((longest + 100) * kRateHz / 1000);
        for (int side = 0; side < 2; ++side) {
            const float delayMs = side == 0 ? c.leftDelayMs : c.rightDelayMs;
            // 350 ms is frame 15435, 100 ms is frame 4410 and 250 ms is frame 11025. Rounding
            // keeps a tiny error in the single-precision product from choosing the frame before.
            const std::size_t echoFrame = static_cast<std::size_t>(std::lround(delayMs * kRateHz / 1000.0f));
            // Half dry at once, half wet at the delay, nothing anywhere else (no feedback).
            EXPECT_NEAR(out[side], 10000, 2) << "side " << side;
            EXPECT_NEAR(out[echoFrame * 2 + side], 10000, 2) << "side " << side;
            int misplaced = 0;
            // Starts at frame 1 because frame 0 holds the dry impulse. A difference of up to 2
            // counts as rounding in the mix.
            for (std::size_t n = 1; n < out.size() / 2; ++n)
                misplaced += n != echoFrame && std::abs(out[n * 2 + side]) > 2;
            EXPECT_EQ(misplaced, 0) << "side " << side;
        }
        // Both mixers are shared by the rounds, so the echo has to leave them before the next
        // round starts. The stream is then freed while its source still exists.
        channel.FX_Stop();
        aul_stream_free(stream);
    }
}

TEST_F(FxWiringTest, DisabledEchoLeavesTheSignalDry)
{
    ImpulseSource source;
    const aul_handle stream = aul_stream_create(kRateHz, 2, AUL_STREAM_DECODE, ImpulseSource::proc, &source);
    ASSERT_TRUE(aul_mixer_add(in_, stream, 0));
    chain_->AddFX(10, false, effectWith(FxType_Echo, {{"fLeftDelay", 100.0f}, {"fRightDelay", 100.0f}}));
    container_->FX_Start();
    // A fifth of a second, twice the echo's delay, so an echo that was wrongly on the stream would
    // fall inside the rendered part.
    const std::vector<int16_t> out = render(kRateHz / 5);
    // The full height must arrive: an echo at its default mix would halve it to 10000.
    EXPECT_EQ(out[0], 20000);
    int nonZero = 0;
    // Skips samples 0 and 1, the left and right side of the impulse itself.
    for (std::size_t i = 2; i < out.size(); ++i)
        nonZero += out[i] != 0;
    EXPECT_EQ(nonZero, 0);
    aul_stream_free(stream);
}

} // namespace
