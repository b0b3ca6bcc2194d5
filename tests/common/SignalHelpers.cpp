#include "SignalHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
constexpr double TWO_PI = 6.283185307179586476925286766559;

// splitmix64: tiny, and its output is fixed by the algorithm rather than by a library version.
class Random
{
public:
    explicit Random (unsigned seed) : state (0x9e3779b97f4a7c15ull ^ seed) {}

    uint64_t next()
    {
        uint64_t z = (state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }

    // Uniform in [0, 1).
    double uniform() { return static_cast<double> (next() >> 11) * (1.0 / 9007199254740992.0); }

    // Uniform in [-1, 1).
    double bipolar() { return 2.0 * uniform() - 1.0; }

private:
    uint64_t state;
};

constexpr int NUM_HARMONICS = 6;
constexpr double NOTE_PEAK = 0.5;
constexpr double ATTACK_SECONDS = 0.002;
constexpr double PICK_NOISE_SECONDS = 0.004;
constexpr double PICK_NOISE_LEVEL = 0.15;
constexpr double NOISE_FLOOR = 0.0005;

// One note of `length` samples, peak scaled to NOTE_PEAK; the first `keep` of them go to out.
// Notes are always rendered whole, so a shorter signal is the start of a longer one.
void renderNote (float* out, int keep, int length, double rate, Random& random)
{
    const double fundamental = 110.0 * std::pow (3.0, random.uniform()); // 110 .. 330 Hz
    const double decaySeconds = 0.25 + 0.3 * random.uniform();

    // Each partial is a rotating phasor with an exponentially falling level: a few multiplies per
    // sample instead of sin and exp, which keeps long signals at high rates cheap to make.
    struct Partial
    {
        double re, im, cosStep, sinStep, level, fall;
    };
    Partial partials[NUM_HARMONICS];
    int numPartials = 0;
    for (int h = 0; h < NUM_HARMONICS; ++h)
    {
        const double k = h + 1;
        const double amplitude = (0.6 + 0.4 * random.uniform()) / k;
        const double phase = TWO_PI * random.uniform();
        const double decay = decaySeconds / std::sqrt (k); // upper harmonics die first, as on a string
        const double step = TWO_PI * fundamental * k / rate;
        if (fundamental * k < 0.45 * rate)
            partials[numPartials++] = { std::cos (phase), std::sin (phase), std::cos (step),
                                        std::sin (step),  amplitude,        std::exp (-1.0 / (decay * rate)) };
    }

    const double noiseFall = std::exp (-1.0 / (PICK_NOISE_SECONDS * rate));
    const double attackSamples = ATTACK_SECONDS * rate;
    double noiseLevel = PICK_NOISE_LEVEL;

    std::vector<double> note (static_cast<size_t> (length));
    double peak = 0.0;
    for (int i = 0; i < length; ++i)
    {
        double v = 0.0;
        for (int p = 0; p < numPartials; ++p)
        {
            auto& q = partials[p];
            v += q.level * q.im;
            const double re = q.re * q.cosStep - q.im * q.sinStep;
            q.im = q.re * q.sinStep + q.im * q.cosStep;
            q.re = re;
            q.level *= q.fall;
        }
        v += noiseLevel * random.bipolar();
        noiseLevel *= noiseFall;
        v *= std::min (1.0, i / attackSamples);

        note[static_cast<size_t> (i)] = v;
        peak = std::max (peak, std::abs (v));
    }

    const double scale = peak > 0.0 ? NOTE_PEAK / peak : 0.0;
    for (int i = 0; i < keep; ++i)
        out[i] = static_cast<float> (note[static_cast<size_t> (i)] * scale + NOISE_FLOOR * random.bipolar());
}
} // namespace

std::vector<float> makeSine (double freq, double rate, int n, float amp)
{
    std::vector<float> out (static_cast<size_t> (std::max (n, 0)));
    const double step = TWO_PI * freq / rate;
    for (int i = 0; i < n; ++i)
        out[static_cast<size_t> (i)] = static_cast<float> (amp * std::sin (step * i));
    return out;
}

std::vector<float> makePluck (double rate, int n, unsigned seed)
{
    std::vector<float> out (static_cast<size_t> (std::max (n, 0)));
    Random random (seed);
    const int period = std::max (1, static_cast<int> (std::lround (rate)));

    for (int start = 0; start < n; start += period)
        renderNote (out.data() + start, std::min (period, n - start), period, rate, random);

    return out;
}

double goertzelMagnitude (const float* x, int n, double freq, double rate)
{
    if (n <= 0)
        return 0.0;

    const double coefficient = 2.0 * std::cos (TWO_PI * freq / rate);
    double s1 = 0.0, s2 = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double s0 = x[i] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }

    const double power = std::max (0.0, s1 * s1 + s2 * s2 - coefficient * s1 * s2);
    return 2.0 * std::sqrt (power) / n;
}

double rms (const float* x, int n)
{
    if (n <= 0)
        return 0.0;

    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += static_cast<double> (x[i]) * x[i];
    return std::sqrt (sum / n);
}

float peakAbs (const float* x, int n)
{
    float peak = 0.0f;
    for (int i = 0; i < n; ++i)
        peak = std::max (peak, std::abs (x[i]));
    return peak;
}

bool allFiniteNormal (const float* x, int n)
{
    for (int i = 0; i < n; ++i)
    {
        uint32_t bits;
        std::memcpy (&bits, x + i, sizeof bits);
        const uint32_t exponent = (bits >> 23) & 0xffu;
        const uint32_t mantissa = bits & 0x7fffffu;

        if (exponent == 0xffu)
            return false; // infinity or NaN
        if (exponent == 0 && mantissa != 0)
            return false; // subnormal
    }
    return true;
}
