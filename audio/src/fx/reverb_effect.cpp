// ReverbEffect: network layout, loss design and processing.
#include "fx/reverb_effect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "fx/pcm16.h"

namespace aul::fx {

namespace {

constexpr aul_fx_reverb kDefaults{0.0f, 0.0f, 1000.0f, 0.001f}; // DirectX 8 (Waves) defaults
constexpr uint32_t kCoefficientStepFrames = 32;
constexpr float kCrossoverHz = 3000.0f;
// Line lengths spread over about an octave so that their echoes do not pile up on common
// multiples; each is moved to the next prime number of frames at the running rate.
constexpr float kLineMs[ReverbEffect::kLines] = {29.7f, 33.1f, 37.3f, 41.9f, 45.3f, 49.9f, 53.7f, 59.3f};
constexpr float kDiffuserMs[2][ReverbEffect::kDiffusersPerSide] = {{4.7f, 1.9f}, {5.3f, 2.3f}};
constexpr float kDiffuserGain = 0.6f;
// Each side feeds half the lines; the network output is a +-1 sum over all eight.
constexpr float kInjectGain = 0.5f;
constexpr float kOutputGain = 0.35f;
// Left and right read the network through orthogonal sign patterns, so the tail is wide.
constexpr float kLeftSigns[ReverbEffect::kLines] = {1, 1, 1, 1, -1, -1, -1, -1};
constexpr float kRightSigns[ReverbEffect::kLines] = {1, -1, 1, -1, 1, -1, 1, -1};

bool isPrime(uint32_t n) {
    if (n < 2) return false;
    for (uint32_t d = 2; d * d <= n; ++d)
        if (n % d == 0) return false;
    return true;
}

uint32_t primeFramesFromMs(float ms, uint32_t rateHz) {
    uint32_t n = std::max<uint32_t>(2, static_cast<uint32_t>(ms * static_cast<float>(rateHz) / 1000.0f));
    while (!isPrime(n)) ++n;
    return n;
}

// Amplitude left after `frames` frames of a decay of 60 dB per `decayMs`.
float lossForFrames(uint32_t frames, float decayMs, uint32_t rateHz) {
    const double exponent = -3.0 * frames * 1000.0 / (static_cast<double>(decayMs) * rateHz);
    return exponent < -30.0 ? 0.0f : static_cast<float>(std::pow(10.0, exponent));
}

// In-place fast Walsh-Hadamard transform of eight values, scaled to stay orthogonal (lossless), so
// that all the loss is in the per-line shelves and the decay time is what they make it.
void hadamard8(float (&v)[ReverbEffect::kLines]) {
    for (uint32_t span = 1; span < ReverbEffect::kLines; span <<= 1)
        for (uint32_t i = 0; i < ReverbEffect::kLines; i += span << 1)
            for (uint32_t j = i; j < i + span; ++j) {
                const float a = v[j];
                const float b = v[j + span];
                v[j] = a + b;
                v[j + span] = a - b;
            }
    constexpr float kScale = 0.35355339f; // 1 / sqrt(8)
    for (float &x : v) x *= kScale;
}

} // namespace

float ReverbEffect::Diffuser::process(float x) {
    const float delayed = line.read(lagFrames);
    const float in = x + kDiffuserGain * delayed;
    line.write(in);
    return delayed - kDiffuserGain * in;
}

ReverbEffect::ReverbEffect() : RecordEffect(kDefaults) {}

aul_fx_reverb ReverbEffect::clampRecord(const aul_fx_reverb &r) const {
    aul_fx_reverb c;
    c.in_gain_db = clampField(r.in_gain_db, -96.0f, 0.0f, kDefaults.in_gain_db);
    c.reverb_mix_db = clampField(r.reverb_mix_db, -96.0f, 0.0f, kDefaults.reverb_mix_db);
    c.reverb_time_ms = clampField(r.reverb_time_ms, 0.001f, 3000.0f, kDefaults.reverb_time_ms);
    c.high_freq_rt_ratio = clampField(r.high_freq_rt_ratio, 0.001f, 0.999f, kDefaults.high_freq_rt_ratio);
    return c;
}

void ReverbEffect::configure(uint32_t rateHz, uint32_t) {
    for (uint32_t i = 0; i < kLines; ++i) {
        lineLagFrames_[i] = primeFramesFromMs(kLineMs[i], rateHz);
        lines_[i].allocate(lineLagFrames_[i]);
        losses_[i].state = 0.0f;
    }
    for (uint32_t side = 0; side < 2; ++side)
        for (uint32_t k = 0; k < kDiffusersPerSide; ++k) {
            Diffuser &d = diffusers_[side][k];
            d.lagFrames = primeFramesFromMs(kDiffuserMs[side][k], rateHz);
            d.line.allocate(d.lagFrames);
        }
    const double t = std::tan(std::numbers::pi * std::min(kCrossoverHz, 0.45f * static_cast<float>(rateHz)) / rateHz);
    crossoverAllpass_ = static_cast<float>((t - 1.0) / (t + 1.0));
}

void ReverbEffect::applyParameters(const aul_fx_reverb &r, bool immediate) {
    const uint32_t ramp = rampFrames(immediate);
    inGain_.setTarget(dbToGain(r.in_gain_db), ramp);
    mixGain_.setTarget(dbToGain(r.reverb_mix_db), ramp);
    reverbTimeMs_.setTarget(r.reverb_time_ms, ramp);
    highRatio_.setTarget(r.high_freq_rt_ratio, ramp);
    // Gliding values are designed block by block; a value that jumped is designed here.
    if (!(reverbTimeMs_.ramping() || highRatio_.ramping())) designLosses();
}

void ReverbEffect::designLosses() {
    const float rtMs = reverbTimeMs_.value();
    const float highRtMs = rtMs * highRatio_.value();
    for (uint32_t i = 0; i < kLines; ++i) {
        const float low = lossForFrames(lineLagFrames_[i], rtMs, rateHz());
        const float high = lossForFrames(lineLagFrames_[i], highRtMs, rateHz());
        // (1 + A) / 2 is the low band and (1 - A) / 2 the high band of the allpass A: weighting them
        // by low and high gives |H| <= low < 1 everywhere, so the loop can never grow.
        losses_[i].c0 = 0.5f * (low + high);
        losses_[i].c1 = 0.5f * (low - high);
    }
}

void ReverbEffect::processBlock(int16_t *samples, uint32_t frames, uint32_t stride, uint32_t chans) {
    uint32_t done = 0;
    while (done < frames) {
        const bool gliding = reverbTimeMs_.ramping() || highRatio_.ramping();
        const uint32_t run = gliding ? std::min(kCoefficientStepFrames, frames - done) : frames - done;
        if (gliding) {
            reverbTimeMs_.advance(run);
            highRatio_.advance(run);
            designLosses();
        }
        for (uint32_t n = 0; n < run; ++n, samples += stride) {
            const float inGain = inGain_.next();
            const float mixGain = mixGain_.next();
            const float xl = toFloat(samples[0]);
            const float xr = chans > 1 ? toFloat(samples[1]) : xl;

            float dl = xl * inGain;
            float dr = xr * inGain;
            for (uint32_t k = 0; k < kDiffusersPerSide; ++k) {
                dl = diffusers_[0][k].process(dl);
                if (chans > 1) dr = diffusers_[1][k].process(dr);
            }
            if (chans == 1) dr = dl;

            float v[kLines];
            float wetL = 0.0f;
            float wetR = 0.0f;
            for (uint32_t i = 0; i < kLines; ++i) {
                v[i] = losses_[i].process(lines_[i].read(lineLagFrames_[i]), crossoverAllpass_);
                wetL += kLeftSigns[i] * v[i];
                wetR += kRightSigns[i] * v[i];
            }
            hadamard8(v);
            for (uint32_t i = 0; i < kLines; ++i)
                lines_[i].write(v[i] + kInjectGain * ((i & 1) ? dr : dl));

            samples[0] = toInt16(xl + wetL * kOutputGain * mixGain);
            if (chans > 1) samples[1] = toInt16(xr + wetR * kOutputGain * mixGain);
        }
        done += run;
    }
}

} // namespace aul::fx
