// createEffect: the one place that maps the layer's effect type numbers onto the classes, each built
// for the channel it goes on.
#include "fx/effect.h"

#include "aul.h"
#include "fx/compressor_effect.h"
#include "fx/distortion_effect.h"
#include "fx/echo_effect.h"
#include "fx/modulated_delay_effect.h"
#include "fx/param_eq_effect.h"
#include "fx/reverb_effect.h"

namespace aul::fx {

std::unique_ptr<Effect> createEffect(uint32_t type, uint32_t rateHz, uint32_t chans) {
    // Effects process the first two channels of wider ones.
    const uint32_t used = chans < 2 ? chans : 2;
    auto prepared = [&](auto effect) -> std::unique_ptr<Effect> {
        effect->prepare(rateHz, used);
        return effect;
    };
    switch (type) {
    case AUL_FX_CHORUS: return prepared(ModulatedDelayEffect::chorus());
    case AUL_FX_COMPRESSOR: return prepared(std::make_unique<CompressorEffect>());
    case AUL_FX_DISTORTION: return prepared(std::make_unique<DistortionEffect>());
    case AUL_FX_ECHO: return prepared(std::make_unique<EchoEffect>());
    case AUL_FX_FLANGER: return prepared(ModulatedDelayEffect::flanger());
    case AUL_FX_PARAMEQ: return prepared(std::make_unique<ParamEqEffect>());
    case AUL_FX_REVERB: return prepared(std::make_unique<ReverbEffect>());
    default: return nullptr;
    }
}

} // namespace aul::fx
