// The seven-band graphic equaliser. The audio layer has no such effect, so each band is one of the
// layer's parametric equalisers on the channel, all at the priority the whole equaliser was given. A
// band whose gain is within +-0.01 dB has no effect at all: a flat band costs the mixing thread
// nothing. Made and ended only by FX_Module (which hands out its handle); UI thread only.
#pragma once

#include "fx/FX_Module.h"

#include "aul.h"

#include <array>
#include <cstdint>

class FXwrp_GraphicEQ_Class {
public:
    static constexpr int BandCount = 7;

    FXwrp_GraphicEQ_Class() = default;
    ~FXwrp_GraphicEQ_Class();
    FXwrp_GraphicEQ_Class(const FXwrp_GraphicEQ_Class &) = delete;
    FXwrp_GraphicEQ_Class &operator=(const FXwrp_GraphicEQ_Class &) = delete;

    // Forgets any earlier channel (its bands come off), then remembers this one. No band exists until
    // parameters arrive.
    void StartFX(aul_handle channel, int32_t priority);
    // Takes the first seven singles of the record as band gains in dB (the eighth is carried by the
    // document and the record but never applied) and adds, updates or removes each band's effect.
    // Nothing while no channel is remembered.
    void SetFX_Parameters(const FX_ParameterRecord &record);
    // Every band's effect off the channel; the channel forgotten.
    void RemoveFX();

    // The layer's effect handle of band 1..7, 0 while the band is flat (or was refused).
    aul_fxh bandHandle(int band) const;
    aul_handle channel() const { return channel_; }

    struct Band {
        float centerHz;
        float bandwidthSemitones;
    };
    static const std::array<Band, BandCount> Bands;

private:
    aul_handle channel_ = 0;
    int32_t priority_ = 0;
    std::array<aul_fxh, BandCount> bandHandles_{};
    std::array<float, BandCount> gainsDb_{};
};
