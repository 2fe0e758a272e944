// make_hihat: writes the metronome's default click, resources/sounds/hihat.wav.
//
// The click is synthesised here, not recorded: a closed hi-hat in the manner of analogue drum machines,
// 50 ms of mono 16-bit PCM at 44100 Hz. Six square-wave oscillators at inharmonic pitches give the
// metallic body and white noise the sizzle; the mix goes through a band-pass around 10 kHz and a
// high-pass at 7 kHz, under an envelope with a 0.3 ms attack and a 9 ms exponential decay that is
// tapered to exact silence over the last 3 ms. The peak is normalised to -3 dBFS. The noise comes from a
// fixed-seed xorshift generator, so every run writes the same file.
//
// Standalone (standard library only); build and run from the repository's root:
//   c++ -std=c++20 -O2 -o /tmp/make_hihat tools/make_hihat.cpp && /tmp/make_hihat resources/sounds/hihat.wav
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRateHz = 44100;
constexpr int kLengthSamples = kRateHz * 50 / 1000;
constexpr double kPi = 3.14159265358979323846;

// Direct form I biquad with the audio-EQ-cookbook coefficients.
class Biquad {
public:
    static Biquad bandPass(double centreHz, double q)
    {
        const double w = 2 * kPi * centreHz / kRateHz;
        const double alpha = std::sin(w) / (2 * q);
        return Biquad(alpha, 0, -alpha, 1 + alpha, -2 * std::cos(w), 1 - alpha);
    }
    static Biquad highPass(double cornerHz, double q)
    {
        const double w = 2 * kPi * cornerHz / kRateHz;
        const double alpha = std::sin(w) / (2 * q);
        const double c = std::cos(w);
        return Biquad((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
    }

    double process(double x)
    {
        const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    Biquad(double b0, double b1, double b2, double a0, double a1, double a2)
        : b0_(b0 / a0), b1_(b1 / a0), b2_(b2 / a0), a1_(a1 / a0), a2_(a2 / a0)
    {
    }

    double b0_, b1_, b2_, a1_, a2_;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

class XorShift32 {
public:
    // Uniform in [-1, 1).
    double next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }

private:
    uint32_t state_ = 0x2545F491u;
};

double envelope(int n)
{
    const double tMs = n * 1000.0 / kRateHz;
    const double attack = std::min(1.0, tMs / 0.3);
    const double decay = std::exp(-tMs / 9.0);
    const double taperMs = 3.0;
    const double remainingMs = (kLengthSamples - 1 - n) * 1000.0 / kRateHz;
    const double taper = std::min(1.0, remainingMs / taperMs);
    return attack * decay * taper;
}

std::vector<double> synthesise()
{
    const double oscillatorHz[] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
    XorShift32 noise;
    Biquad band = Biquad::bandPass(10000, 1.2);
    Biquad high = Biquad::highPass(7000, 0.707);
    std::vector<double> out(kLengthSamples);
    for (int n = 0; n < kLengthSamples; ++n) {
        double metal = 0;
        for (const double hz : oscillatorHz)
            metal += std::fmod(n * hz / kRateHz, 1.0) < 0.5 ? 1.0 : -1.0;
        const double source = metal / 6 * 0.6 + noise.next() * 0.4;
        out[static_cast<size_t>(n)] = high.process(band.process(source)) * envelope(n);
    }
    double peak = 0;
    for (const double v : out)
        peak = std::max(peak, std::fabs(v));
    const double scale = peak > 0 ? std::pow(10.0, -3.0 / 20) / peak : 0;
    for (double &v : out)
        v *= scale;
    return out;
}

void put16(std::FILE *f, uint16_t v)
{
    const unsigned char b[2] = {static_cast<unsigned char>(v & 0xFF), static_cast<unsigned char>(v >> 8)};
    std::fwrite(b, 1, 2, f);
}

void put32(std::FILE *f, uint32_t v)
{
    put16(f, static_cast<uint16_t>(v & 0xFFFF));
    put16(f, static_cast<uint16_t>(v >> 16));
}

bool writeWav(const char *path, const std::vector<double> &samples)
{
    std::FILE *f = std::fopen(path, "wb");
    if (!f)
        return false;
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    put32(f, 36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    put32(f, 16);
    put16(f, 1); // PCM
    put16(f, 1); // mono
    put32(f, kRateHz);
    put32(f, kRateHz * 2); // bytes per second
    put16(f, 2);           // bytes per frame
    put16(f, 16);          // bits per sample
    std::fwrite("data", 1, 4, f);
    put32(f, dataBytes);
    for (const double v : samples) {
        const long s = std::lround(std::clamp(v, -1.0, 1.0) * 32767);
        put16(f, static_cast<uint16_t>(static_cast<int16_t>(s)));
    }
    return std::fclose(f) == 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.wav>\n", argv[0]);
        return 2;
    }
    if (!writeWav(argv[1], synthesise())) {
        std::fprintf(stderr, "make_hihat: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
