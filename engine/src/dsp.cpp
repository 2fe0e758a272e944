// dsp.cpp — per-event gain, channel gain, vocal remover, level meter and WMA feed.
//
// Audio-layer threads (or the host's thread during an offline export). Buffers hold 16-bit signed
// samples of the channel's own layout; user values are integers carried in the pointer.
#include "dsp.h"

#include "Engine.h"
#include "FaultGuard.h"
#include "LevelTable.h"
#include "SampleMath.h"
#include "Seams.h"

namespace tambrel {

namespace {
uint32_t userValue(void *user) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(user)); }

uint32_t channelCount(aul_handle channel) {
    aul_channel_info info{};
    if (!Seams::audio().channelGetInfo(channel, &info))
        return 0;
    return info.chans;
}
} // namespace

void StreamGainDSP(aul_fxh, aul_handle channel, void *buffer, uint32_t lengthBytes, void *user) {
    guarded("StreamGainDSP", [&] {
        const EventGainTable *gains = Engine::instance().activeGains();
        if (gains == nullptr)
            return;
        const double gain = gains->get(userValue(user));
        if (gain == 1.0)
            return;
        scaleBuffer(static_cast<int16_t *>(buffer), lengthBytes, channelCount(channel), gain);
    });
}

void GainDSP(aul_fxh, aul_handle channel, void *buffer, uint32_t lengthBytes, void *user) {
    guarded("GainDSP", [&] {
        const uint32_t factorX10000 = userValue(user);
        if (factorX10000 == 10000u)
            return;
        scaleBuffer(static_cast<int16_t *>(buffer), lengthBytes, channelCount(channel), factorX10000 / 10000.0);
    });
}

void RemoveVocalsDSP(aul_fxh, aul_handle channel, void *buffer, uint32_t lengthBytes, void *user) {
    guarded("RemoveVocalsDSP", [&] {
        const uint32_t strengthX10000 = userValue(user);
        if (strengthX10000 == 0 || channelCount(channel) != 2)
            return;
        const double strength = strengthX10000 / 10000.0;
        auto *samples = static_cast<int16_t *>(buffer);
        const uint32_t frames = lengthBytes / 4u;
        for (uint32_t f = 0; f < frames; ++f) {
            // Both sides from the values as they arrived: what is equal on both (the centre) cancels.
            const int64_t left = samples[2 * f];
            const int64_t right = samples[2 * f + 1];
            const auto rightPart = static_cast<int64_t>(static_cast<double>(right) * strength);
            const auto leftPart = static_cast<int64_t>(static_cast<double>(left) * strength);
            samples[2 * f] = saturate16(left - rightPart);
            samples[2 * f + 1] = saturate16(right - leftPart);
        }
    });
}

void GetLevelDSP(aul_fxh, aul_handle channel, void *buffer, uint32_t lengthBytes, void *) {
    guarded("GetLevelDSP", [&] {
        LevelTable::instance().measure(channel, static_cast<const int16_t *>(buffer), lengthBytes,
                                       Seams::clock().tickCountMs());
    });
}

void WMAEncoderFillDSP(aul_fxh, aul_handle, void *buffer, uint32_t lengthBytes, void *user) {
    Seams::audio().wmaWrite(userValue(user), buffer, lengthBytes);
}

} // namespace tambrel
