// The graphic equaliser's bands: one parametric equaliser each, present only while its gain is not flat.
#include "fx/FXwrp_GraphicEQ_Class.h"

#include "aul_fx_records.h"

#include <cmath>
#include <cstring>

// Centre (Hz) and bandwidth (semitones) of bands 1 to 7, fixed since the first version: presets store
// only the gains.
const std::array<FXwrp_GraphicEQ_Class::Band, FXwrp_GraphicEQ_Class::BandCount> FXwrp_GraphicEQ_Class::Bands = {{
    {80.0f, 6.0f},
    {200.0f, 12.0f},
    {600.0f, 12.0f},
    {2000.0f, 13.0f},
    {4600.0f, 9.0f},
    {8200.0f, 6.0f},
    {16000.0f, 9.0f},
}};

namespace {
// Gains within this (as a single) count as flat: the slider's rounding leaves tiny residues.
constexpr float kFlatDb = 0.01f;
} // namespace

FXwrp_GraphicEQ_Class::~FXwrp_GraphicEQ_Class()
{
    RemoveFX();
}

void FXwrp_GraphicEQ_Class::StartFX(aul_handle channel, int32_t priority)
{
    RemoveFX();
    channel_ = channel;
    priority_ = priority;
}

void FXwrp_GraphicEQ_Class::SetFX_Parameters(const FX_ParameterRecord &record)
{
    if (channel_ == 0)
        return;
    std::memcpy(gainsDb_.data(), record.data(), sizeof(float) * BandCount);
    for (int i = 0; i < BandCount; ++i) {
        const float gainDb = gainsDb_[i];
        aul_fxh &handle = bandHandles_[i];
        if (!(std::fabs(gainDb) > kFlatDb)) {
            if (handle != 0) {
                aul_fx_remove(channel_, handle);
                handle = 0;
            }
            continue;
        }
        // A band the layer refused keeps handle 0 and is tried again with the next parameters.
        if (handle == 0)
            handle = aul_fx_set(channel_, AUL_FX_PARAMEQ, priority_);
        if (handle != 0) {
            const aul_fx_parameq band{Bands[i].centerHz, Bands[i].bandwidthSemitones, gainDb};
            aul_fx_set_parameters(handle, &band);
        }
    }
}

void FXwrp_GraphicEQ_Class::RemoveFX()
{
    if (channel_ == 0)
        return;
    for (aul_fxh &handle : bandHandles_) {
        if (handle != 0)
            aul_fx_remove(channel_, handle);
        handle = 0;
    }
    channel_ = 0;
}

aul_fxh FXwrp_GraphicEQ_Class::bandHandle(int band) const
{
    return band >= 1 && band <= BandCount ? bandHandles_[band - 1] : 0;
}
