// ReverbEffect: network layout, loss design and processing.
#include "fx/reverb_effect.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "fx/pcm16.h"

namespace aul::fx {

namespace {

constexpr aul_fx_reverb kReverbDefaults{0.0f, 0.0f, 1000.0f, 0.001f}; // DirectX 8 (Waves) defaults
constexpr uint32_t kReverbCoefficientStep = 32;
constexpr float kCrossoverHz = 3000.0f;
// Line lengths spread over about an octave so that their echoes do not pile up on common
// multiples; each is moved to the next prime number of frames at the running rate.
constexpr float kLineMs[ReverbEffect::kLines] = {29.7f, 33.1f, 37.3f, 41.9f, 45.3f, 49.9f, 53.7f, 59.3f};
constexpr float kDiffuserMs[2][ReverbEffect::kDiffusersPerSide] = {{4.7f, 1.9f}, {5.3f, 2.3f}};
constexpr float kDiffuserGain = 0.6f;
// Each side feeds half the lines; the network output is a +-1 sum over all eight.
constexpr float kInjectGain = 0.5f;
constexpr float kOutputGain = 0.35f;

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

} // namespace

namespace {

typedef int LaneIndex __attribute__((vector_size(16)));

// Rows a, b, c, d become columns: on return a holds the first element of each, and so on.
template <class V>
AUL_FX_INLINE void transpose4(V &a, V &b, V &c, V &d) {
    const V t0 = __builtin_shuffle(a, b, LaneIndex{0, 4, 1, 5});
    const V t1 = __builtin_shuffle(a, b, LaneIndex{2, 6, 3, 7});
    const V t2 = __builtin_shuffle(c, d, LaneIndex{0, 4, 1, 5});
    const V t3 = __builtin_shuffle(c, d, LaneIndex{2, 6, 3, 7});
    a = __builtin_shuffle(t0, t2, LaneIndex{0, 1, 4, 5});
    b = __builtin_shuffle(t0, t2, LaneIndex{2, 3, 6, 7});
    c = __builtin_shuffle(t1, t3, LaneIndex{0, 1, 4, 5});
    d = __builtin_shuffle(t1, t3, LaneIndex{2, 3, 6, 7});
}

template <class V>
AUL_FX_INLINE V loadLanes(const float *p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class V>
AUL_FX_INLINE void storeLanes(float *p, const V &v) {
    std::memcpy(p, &v, sizeof v);
}

} // namespace

// Four lines' runs (line[0..3][0..m)) as one vector per frame, four frames at a time through a
// transpose.
AUL_FX_INLINE void ReverbEffect::gatherLanes(const float *const *line, uint32_t m, Lanes *out) {
    uint32_t n = 0;
    for (; n + 4 <= m; n += 4) {
        Lanes a = loadLanes<Lanes>(line[0] + n), b = loadLanes<Lanes>(line[1] + n);
        Lanes c = loadLanes<Lanes>(line[2] + n), d = loadLanes<Lanes>(line[3] + n);
        transpose4(a, b, c, d);
        out[n] = a;
        out[n + 1] = b;
        out[n + 2] = c;
        out[n + 3] = d;
    }
    for (; n < m; ++n) out[n] = Lanes{line[0][n], line[1][n], line[2][n], line[3][n]};
}

namespace {

// The lines' outputs v[0..7] (one value each, or one frame to a lane): the wet sums, and what the lines
// take in. Left and right read the lines through orthogonal sign patterns (+ + + + - - - - and
// + - + - + - + -), so the tail is wide; summed in line order. The lines feed back through an orthogonal
// (Hadamard) matrix of eight, butterflies of span 1, 2 and 4 in turn, scaled to stay lossless so that
// all the loss is in the per-line losses and the decay time is what they make it; the input goes into
// the even lines from the left, the odd ones from the right.
template <class T>
AUL_FX_INLINE void mixLines(const T (&v)[8], T il, T ir, T &left, T &right, T (&feed)[8]) {
    const T zero{};
    left = zero + v[0] + v[1] + v[2] + v[3] - v[4] - v[5] - v[6] - v[7];
    right = zero + v[0] - v[1] + v[2] - v[3] + v[4] - v[5] + v[6] - v[7];
    constexpr float kScale = 0.35355339f; // 1 / sqrt(8)
    const T u0 = v[0] + v[1], u1 = v[0] - v[1], u2 = v[2] + v[3], u3 = v[2] - v[3];
    const T u4 = v[4] + v[5], u5 = v[4] - v[5], u6 = v[6] + v[7], u7 = v[6] - v[7];
    const T a0 = u0 + u2, a1 = u1 + u3, a2 = u0 - u2, a3 = u1 - u3;
    const T b0 = u4 + u6, b1 = u5 + u7, b2 = u4 - u6, b3 = u5 - u7;
    feed[0] = (a0 + b0) * kScale + il;
    feed[1] = (a1 + b1) * kScale + ir;
    feed[2] = (a2 + b2) * kScale + il;
    feed[3] = (a3 + b3) * kScale + ir;
    feed[4] = (a0 - b0) * kScale + il;
    feed[5] = (a1 - b1) * kScale + ir;
    feed[6] = (a2 - b2) * kScale + il;
    feed[7] = (a3 - b3) * kScale + ir;
}

} // namespace

// Four frames at a time, turned so that each vector is one line over four frames: its feed is then a
// plain run of that line.
AUL_FX_INLINE void ReverbEffect::mixAndFeed(const Lanes *lo, const Lanes *hi, const float *dl, const float *dr, uint32_t m,
                              float *left, float *right, float *const *line) {
    uint32_t n = 0;
    for (; n + 4 <= m; n += 4) {
        Lanes v[8] = {lo[n], lo[n + 1], lo[n + 2], lo[n + 3], hi[n], hi[n + 1], hi[n + 2], hi[n + 3]};
        transpose4(v[0], v[1], v[2], v[3]);
        transpose4(v[4], v[5], v[6], v[7]);
        Lanes wetL, wetR, feed[8];
        mixLines(v, loadLanes<Lanes>(dl + n) * kInjectGain, loadLanes<Lanes>(dr + n) * kInjectGain, wetL, wetR,
                 feed);
        storeLanes(left + n, wetL);
        storeLanes(right + n, wetR);
        for (uint32_t i = 0; i < kLines; ++i) storeLanes(line[i] + n, feed[i]);
    }
    for (; n < m; ++n) {
        const float v[8] = {lo[n][0], lo[n][1], lo[n][2], lo[n][3], hi[n][0], hi[n][1], hi[n][2], hi[n][3]};
        float feed[8];
        mixLines(v, dl[n] * kInjectGain, dr[n] * kInjectGain, left[n], right[n], feed);
        for (uint32_t i = 0; i < kLines; ++i) line[i][n] = feed[i];
    }
}

// Straight on the line, a stretch without a wrap of the read or the write at a time: no frame of the run
// reads what the run writes (count <= lag), so this is the same as reading the run, then writing it.
AUL_FX_INLINE void ReverbEffect::Diffuser::processRun(float *x, uint32_t count) {
    for (uint32_t done = 0; done < count;) {
        uint32_t readable = 0, writable = 0;
        const float *delayed = line.readPointer(lagFrames, &readable);
        float *in = line.writePointer(&writable);
        const uint32_t k = std::min({count - done, readable, writable});
        float *y = x + done;
        for (uint32_t n = 0; n < k; ++n) {
            const float d = delayed[n];
            const float i = y[n] + kDiffuserGain * d;
            y[n] = d - kDiffuserGain * i;
            in[n] = i;
        }
        line.advance(k);
        done += k;
    }
}

ReverbEffect::ReverbEffect() : RecordEffect(kReverbDefaults) {}

aul_fx_reverb ReverbEffect::clampRecord(const aul_fx_reverb &r) const {
    aul_fx_reverb c;
    c.in_gain_db = clampField(r.in_gain_db, -96.0f, 0.0f, kReverbDefaults.in_gain_db);
    c.reverb_mix_db = clampField(r.reverb_mix_db, -96.0f, 0.0f, kReverbDefaults.reverb_mix_db);
    c.reverb_time_ms = clampField(r.reverb_time_ms, 0.001f, 3000.0f, kReverbDefaults.reverb_time_ms);
    c.high_freq_rt_ratio = clampField(r.high_freq_rt_ratio, 0.001f, 0.999f, kReverbDefaults.high_freq_rt_ratio);
    return c;
}

void ReverbEffect::configure(uint32_t rateHz, uint32_t) {
    for (uint32_t i = 0; i < kLines; ++i) {
        lineLagFrames_[i] = primeFramesFromMs(kLineMs[i], rateHz);
        lines_[i].allocate(lineLagFrames_[i]);
    }
    lossState_[0] = lossState_[1] = Lanes{};
    for (uint32_t side = 0; side < 2; ++side)
        for (uint32_t k = 0; k < kDiffusersPerSide; ++k) {
            Diffuser &d = diffusers_[side][k];
            d.lagFrames = primeFramesFromMs(kDiffuserMs[side][k], rateHz);
            d.line.allocate(d.lagFrames);
        }
    // A run of the diffusers reads nothing it writes itself.
    chunkFrames_ = kChunkFrames;
    for (const auto &side : diffusers_)
        for (const Diffuser &d : side) chunkFrames_ = std::min(chunkFrames_, d.lagFrames);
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
        lossC0_[i / 4][i % 4] = 0.5f * (low + high);
        lossC1_[i / 4][i % 4] = 0.5f * (low - high);
    }
}

AUL_FX_INLINE void ReverbEffect::processFrames(int16_t *samples, uint32_t frames, uint32_t stride, uint32_t chans) {
    const float ap = crossoverAllpass_;
    const Lanes allpass = {ap, ap, ap, ap};
    uint32_t lag[kLines];
    for (uint32_t i = 0; i < kLines; ++i) lag[i] = lineLagFrames_[i];
    uint32_t done = 0;
    while (done < frames) {
        const bool gliding = reverbTimeMs_.ramping() || highRatio_.ramping();
        const uint32_t run = gliding ? std::min(kReverbCoefficientStep, frames - done) : frames - done;
        if (gliding) {
            reverbTimeMs_.advance(run);
            highRatio_.advance(run);
            designLosses();
        }
        const Lanes c0lo = lossC0_[0], c0hi = lossC0_[1];
        const Lanes c1lo = lossC1_[0], c1hi = lossC1_[1];
        Lanes stateLo = lossState_[0], stateHi = lossState_[1];
        for (uint32_t chunkDone = 0; chunkDone < run;) {
            // A run of frames in which no line's reads or writes wrap round its buffer, and no line
            // reads what the run writes (every line is longer than a run).
            uint32_t m = std::min(chunkFrames_, run - chunkDone);
            const float *read[kLines];
            float *write[kLines];
            for (uint32_t i = 0; i < kLines; ++i) {
                uint32_t contiguous = 0;
                read[i] = lines_[i].readPointer(lag[i], &contiguous);
                m = std::min(m, contiguous);
                write[i] = lines_[i].writePointer(&contiguous);
                m = std::min(m, contiguous);
            }
            float xl[kChunkFrames], xr[kChunkFrames], mixGain[kChunkFrames];
            float dl[kChunkFrames], dr[kChunkFrames], wetL[kChunkFrames], wetR[kChunkFrames];
            if (inGain_.ramping() || mixGain_.ramping()) {
                for (uint32_t n = 0; n < m; ++n) {
                    const float inGain = inGain_.next();
                    mixGain[n] = mixGain_.next();
                    xl[n] = toFloat(samples[static_cast<size_t>(n) * stride]);
                    xr[n] = chans > 1 ? toFloat(samples[static_cast<size_t>(n) * stride + 1]) : xl[n];
                    dl[n] = xl[n] * inGain;
                    dr[n] = xr[n] * inGain;
                }
            } else {
                // Steady gains: plain loops that vectorise.
                const float inGain = inGain_.value();
                for (uint32_t n = 0; n < m; ++n) mixGain[n] = mixGain_.value();
                if (stride == 2) {
                    for (size_t n = 0; n < m; ++n) {
                        xl[n] = toFloat(samples[2 * n]);
                        xr[n] = toFloat(samples[2 * n + 1]);
                    }
                } else {
                    for (uint32_t n = 0; n < m; ++n) xl[n] = toFloat(samples[static_cast<size_t>(n) * stride]);
                    for (uint32_t n = 0; n < m; ++n)
                        xr[n] = chans > 1 ? toFloat(samples[static_cast<size_t>(n) * stride + 1]) : xl[n];
                }
                for (uint32_t n = 0; n < m; ++n) dl[n] = xl[n] * inGain;
                for (uint32_t n = 0; n < m; ++n) dr[n] = xr[n] * inGain;
            }
            for (uint32_t k = 0; k < kDiffusersPerSide; ++k) {
                diffusers_[0][k].processRun(dl, m);
                if (chans > 1) diffusers_[1][k].processRun(dr, m);
            }
            if (chans == 1) std::memcpy(dr, dl, sizeof(float) * m);

            // The lines' outputs, four lines to a vector frame by frame (lines 0-3 in lo, 4-7 in hi).
            Lanes inLo[kChunkFrames], inHi[kChunkFrames];
            gatherLanes(read, m, inLo);
            gatherLanes(read + 4, m, inHi);
            Lanes outLo[kChunkFrames], outHi[kChunkFrames]; // each line through its loss
            for (uint32_t n = 0; n < m; ++n) {
                // Each line's output through its loss: a = A x + s; s = x - A a; v = c0 x + c1 a.
                const Lanes xlo = inLo[n];
                const Lanes xhi = inHi[n];
                const Lanes alo = allpass * xlo + stateLo;
                const Lanes ahi = allpass * xhi + stateHi;
                stateLo = xlo - allpass * alo;
                stateHi = xhi - allpass * ahi;
                outLo[n] = c0lo * xlo + c1lo * alo;
                outHi[n] = c0hi * xhi + c1hi * ahi;
            }
            mixAndFeed(outLo, outHi, dl, dr, m, wetL, wetR, write);
            for (DelayLine &line : lines_) line.advance(m);

            // Converted in plain runs (vectorised), then stored into the frames.
            int16_t yl[kChunkFrames], yr[kChunkFrames];
            for (uint32_t n = 0; n < m; ++n) yl[n] = toInt16(xl[n] + wetL[n] * kOutputGain * mixGain[n]);
            for (uint32_t n = 0; n < m; ++n) yr[n] = toInt16(xr[n] + wetR[n] * kOutputGain * mixGain[n]);
            for (uint32_t n = 0; n < m; ++n) samples[static_cast<size_t>(n) * stride] = yl[n];
            if (chans > 1)
                for (uint32_t n = 0; n < m; ++n) samples[static_cast<size_t>(n) * stride + 1] = yr[n];
            samples += static_cast<size_t>(m) * stride;
            chunkDone += m;
        }
        lossState_[0] = stateLo;
        lossState_[1] = stateHi;
        done += run;
    }
}

AUL_FX_DEFINE_LOOP_COPIES(ReverbEffect)

} // namespace aul::fx
