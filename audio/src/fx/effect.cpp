// createEffect: the one place that maps the layer's effect type numbers onto the classes. Each
// effect is built for a stereo 44100 Hz channel (every input mixer the program makes), so that
// such a channel never allocates while it plays; other formats build their state on the first block.
#include "fx/effect.h"

#include "aul.h"
#include "fx/compressor_effect.h"
#include "fx/distortion_effect.h"
#include "fx/echo_effect.h"
#include "fx/modulated_delay_effect.h"
#include "fx/param_eq_effect.h"
#include "fx/reverb_effect.h"

namespace aul::fx {

namespace {

constexpr uint32_t kPreparedRateHz = 44100;
constexpr uint32_t kPreparedChannels = 2;

template <class E>
std::unique_ptr<Effect> prepared(std::unique_ptr<E> effect) {
    effect->prepare(kPreparedRateHz, kPreparedChannels);
    return effect;
}

} // namespace

std::unique_ptr<Effect> createEffect(uint32_t type) {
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
