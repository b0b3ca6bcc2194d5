// FenderBlackface: squared preamp into two fixed sections, a soft clip scaled after its division, the tone stack,
// then the squared master in front of two single-precision sections; no presence control.

#include "models/amps/FenderBlackface.h"
#include "ModelTestUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using ModelTest::Complex;
using ModelTest::Prototype;
using ModelTest::prototypeResponse;
using ModelTest::taper7;

enum Knob
{
    MASTER,
    PREAMP,
    BASS,
    MIDDLE,
    TREBLE,
    KNOBS
};

float shaper (float v) { return 0.2375f * v / (std::fabs (v) + 0.4189f) * 7.0f; }

struct Targets
{
    double master, preamp, bass, middle, treble;
};

Targets targetsOf (const float* knobs)
{
    return { knobs[MASTER], 0.2800000011 * knobs[PREAMP], taper7 (knobs[BASS], 0.05, 0.95), 1.0 - knobs[MIDDLE],
             1.0 - taper7 (knobs[TREBLE], 0.5, 0.5) };
}

Prototype toneStack (double l, double m, double t)
{
    Prototype p;
    p.num = { 0.0, -0.06124688279 - l + 0.01875311721 * m + 0.002493765586 * t,
              -8.358104738e-5 - 0.001138004988 * l - 3.525586035e-5 * m + 7.331670823e-5 * t + 0.00094 * l * m
                  + 3.76e-5 * m * m,
              -1.336159601e-6 * l - 5.344638404e-8 * m + 1.640897756e-7 * l * m + 1.172069825e-6 * l * t
                  + 4.688279302e-8 * m * t + 6.563591022e-9 * m * m };
    p.den = { -19.95012469, -0.6477805486 - l + 0.01875311721 * m,
              -8.358104738e-5 - 0.01051456359 * l - 4.103182045e-4 * m + 0.00094 * l * m + 3.76e-5 * m * m,
              -1.336159601e-6 * l - 5.344638404e-8 * m + 1.640897756e-7 * l * m + 6.563591022e-9 * m * m };
    return p;
}

// Input gain and the two fixed sections in front of the oversampler.
Complex beforeShaper (const float* knobs, double freq, double fs)
{
    const double g = targetsOf (knobs).preamp;
    const Prototype sectionA { { -0.5000000000434001, -4.2900000003723725e-5 },
                               { 0.5000000000434001, 4.900000000425321e-5, 1.8876000001638438e-10 } };
    const Prototype sectionB { { 0.5000000001299999 }, { 0.5000000001299999, 6.300000001638e-6, 9.800000002548e-12 } };
    return 40.7946 * g * g * prototypeResponse (sectionA, freq, fs) * prototypeResponse (sectionB, freq, fs);
}

// The tone stack, the squared master and the two sections behind it; nothing scales the output afterwards.
Complex afterShaper (const float* knobs, double freq, double fs)
{
    const Targets k = targetsOf (knobs);
    const Prototype sectionC { { 1.0 }, { 1.0, 1.6e-5 } };
    const Prototype sectionD { { 0.0, 0.004400000001756481 },
                               { 1.0000000003992002, 0.004632800001849415, 8.536000003407572e-8 } };
    return prototypeResponse (toneStack (k.bass, k.middle, k.treble), freq, fs) * (17.0 * k.master * k.master)
           * prototypeResponse (sectionC, freq, fs) * prototypeResponse (sectionD, freq, fs);
}

const ModelTest::ExpectedGain smallSignalGain = ModelTest::smallSignalGainOf (shaper, beforeShaper, afterShaper);

// Knobs are set after the model has run at 0.5 everywhere, so the glides and tone-stack rebuilds are part of what
// is measured. Middle 1 and treble 1 put m and t at 0, the ends of the tone stack's range.
TEST (FenderBlackface, SmallSignalGainFollowsTheChain)
{
    // The preamp's input gain is at most 3.2 and the shaper's knee at 0.42.
    const float amplitude = 1.0e-6f;
    const std::vector<ModelTest::GainCase> cases = {
        { 44100.0, { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f } },
        { 44100.0, { 1.0f, 1.0f, 0.0f, 1.0f, 1.0f } },
        { 48000.0, { 0.3f, 0.2f, 1.0f, 0.0f, 0.0f } },
        { 96000.0, { 0.8f, 0.9f, 0.6f, 0.3f, 0.7f } },
    };
    const std::vector<double> freqs = { 100.0, 1000.0, 5000.0 };
    ModelTest::expectGainFollowsChain (ModelTest::make<FenderBlackface>, cases, freqs, amplitude, smallSignalGain,
                                       0.005, ModelTest::KnobStart::AFTER_INIT_AT_HALF);
}

// Driven into the shaper's curve and far past it, the fundamental that comes out is what the shaper (with its
// factor 7 after the division) makes of the sine in front, carried on by the oversampler and the sections behind.
TEST (FenderBlackface, DrivenHardTheFundamentalFollowsTheShaper)
{
    ModelTest::expectDrivenFundamentalFollowsShaper (ModelTest::make<FenderBlackface>, shaper, beforeShaper,
                                                     afterShaper, { { 0.7f, 0.8f, 0.4f, 0.6f, 0.5f } },
                                                     { 0.3, 3.0, 300.0 });
}
} // namespace
