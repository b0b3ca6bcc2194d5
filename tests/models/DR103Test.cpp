// DR103: a fifth-order tone stack in front of a cubic rational waveshaper, middle and treble kept inside
// 0.0005 .. 0.9998, and the shared presence network after the shaper.

#include "models/amps/DR103.h"
#include "ModelTestUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using ModelTest::Complex;
using ModelTest::Prototype;
using ModelTest::prototypeResponse;
using ModelTest::rtaper7;
using ModelTest::taper7;

enum Knob
{
    PRESENCE,
    MASTER,
    PREAMP,
    BASS,
    MIDDLE,
    TREBLE,
    KNOBS
};

// One row of the fifth-order table: the knob product B^b M^m T^t and its share of N1..N5, D0..D5.
struct FifthOrderTerm
{
    int b, m, t;
    double n1, n2, n3, n4, n5, d0, d1, d2, d3, d4, d5;
};

const std::vector<FifthOrderTerm> TONE_TERMS = {
    { 0, 0, 0, 0.000975177305, 1.946609929e-05, 2.1296e-08, 0.0, 0.0, 22.16312057, 0.4316843972, 0.0002834660993,
      2.1296e-08, 0.0, 0.0 },
    { 1, 0, 0, 1, 0.001059183333, 5.308556e-07, 4.7042864e-10, 0.0, 0.0, 1, 0.01026335, 6.3626156e-06, 4.7042864e-10,
      0.0 },
    { 0, 1, 0, 0.004432624113, 8.438652482e-05, 2.002655319e-08, 4.2592e-12, 0.0, 0.0, 0.008865248227, 0.0001705283688,
      7.282655319e-08, 4.2592e-12, 0.0 },
    { 0, 0, 1, 0.0, -9.439716312e-07, -1.774666667e-08, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0 },
    { 1, 1, 0, 0.0, 0.0003958333333, 2.090583333e-06, 4.625564533e-10, 9.4085728e-14, 0.0, 0.0, 0.0003958333333,
      3.931416667e-06, 1.628908453e-09, 9.4085728e-14 },
    { 1, 0, 1, 0.0, 0.0, 0.0, -3.920238667e-10, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0 },
    { 0, 1, 1, 0.0, 0.0, -1.887943262e-10, -3.549333333e-12, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0 },
    { 1, 1, 1, 0.0, 0.0, 0.0, 0.0, -7.840477333e-14, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0 },
};

Prototype toneStackFromTerms (double bass, double middle, double treble)
{
    Prototype p { std::vector<double> (6, 0.0), std::vector<double> (6, 0.0) };
    for (const auto& term : TONE_TERMS)
    {
        const double k = std::pow (bass, term.b) * std::pow (middle, term.m) * std::pow (treble, term.t);
        const double n[5] = { term.n1, term.n2, term.n3, term.n4, term.n5 };
        const double d[6] = { term.d0, term.d1, term.d2, term.d3, term.d4, term.d5 };
        for (int i = 0; i < 5; ++i)
            p.num[static_cast<size_t> (i + 1)] += n[i] * k;
        for (int i = 0; i < 6; ++i)
            p.den[static_cast<size_t> (i)] += d[i] * k;
    }
    return p;
}

float shaper (float v)
{
    const float a = std::fabs (v);
    return (v < 0.0f ? -1.0f : 1.0f) * (0.1033f * a - 0.05526f * a * a + 0.7036f * a * a * a)
           / (a * a * a + 0.002166f * a * a + 0.3286f * a + 0.162f);
}

struct Targets
{
    double presence, master, preamp, bass, middle, treble;
};

Targets targetsOf (const float* knobs)
{
    return { rtaper7 (knobs[PRESENCE], 0.1, 0.9),
             knobs[MASTER],
             knobs[PREAMP],
             taper7 (knobs[BASS], 0.2, 0.8),
             0.9993 * knobs[MIDDLE] + 0.0005,
             0.9993 * (1.0 - knobs[TREBLE]) + 0.0005 };
}

// Input gain, the two fixed sections and the tone stack, all in front of the oversampler.
Complex beforeShaper (const float* knobs, double freq, double fs)
{
    const Targets k = targetsOf (knobs);
    const Prototype section1 { { 4.5925, 1.768, 0.0004071 }, { 197925.0, 4355.0, 1.0 } };
    const Prototype section2 { { 0.5, 0.00002268360022, 2.57426836e-10 },
                               { 0.000204472667, 9.370513528e-9, 1.104362231e-13 } };
    return 20.07946 * k.preamp * prototypeResponse (section1, freq, fs) * prototypeResponse (section2, freq, fs)
           * prototypeResponse (toneStackFromTerms (k.bass, k.middle, k.treble), freq, fs);
}

// The presence network after the oversampler and the output gain 4 m.
Complex afterShaper (const float* knobs, double freq, double fs)
{
    const Targets k = targetsOf (knobs);
    return prototypeResponse (ModelTest::presenceNetwork (k.presence, ModelTest::SHARED_PRESENCE), freq, fs)
           * (4.0 * k.master);
}

const ModelTest::ExpectedGain smallSignalGain = ModelTest::smallSignalGainOf (shaper, beforeShaper, afterShaper);

TEST (DR103, ToneStackMatchesItsTermTableOverTheKnobGrid)
{
    const double grid[] = { 0.0005, 0.1, 0.5, 0.9, 1.0 };
    for (double b : grid)
        for (double m : grid)
            for (double t : grid)
            {
                double num[6], den[6];
                DR103::toneStackPrototype (b, m, t, 44100.0, num, den);
                const Prototype expected = toneStackFromTerms (b, m, t);
                for (size_t k = 0; k < 6; ++k)
                {
                    EXPECT_NEAR (num[k], expected.num[k], 1.0e-12 * std::fabs (expected.num[k]))
                        << "N" << k << " at B " << b << ", M " << m << ", T " << t;
                    EXPECT_NEAR (den[k], expected.den[k], 1.0e-12 * std::fabs (expected.den[k]))
                        << "D" << k << " at B " << b << ", M " << m << ", T " << t;
                }
            }
}

// Knobs are set after initialisation at 0.5, so glides and the presence recompute at a block start are part of
// what is measured. Middle 0 with treble 1 puts both at their floor of 0.0005.
TEST (DR103, SmallSignalGainFollowsTheChain)
{
    // About 20 times the input reaches the shaper, whose curve bends from its first thousandth on.
    const float amplitude = 1.0e-6f;
    ModelTest::expectGainFollowsChain (ModelTest::make<DR103>,
                                       {
                                           { 44100.0, { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f } },
                                           { 44100.0, { 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f } },
                                           { 48000.0, { 0.0f, 0.8f, 0.2f, 0.0f, 1.0f, 0.0f } },
                                           { 96000.0, { 0.7f, 0.3f, 0.9f, 0.6f, 0.4f, 0.3f } },
                                       },
                                       { 100.0, 1000.0, 5000.0 }, amplitude, smallSignalGain, 0.005,
                                       ModelTest::KnobStart::AFTER_INIT_AT_HALF);
}

// Into the shaper's curve and far past it: the fundamental that comes out is what the shaper makes of the sine
// the sections in front deliver, carried on by the oversampler and the presence network. Two tone settings, so
// a tone stack placed after the shaper would show.
TEST (DR103, DrivenHardTheFundamentalFollowsTheShaper)
{
    ModelTest::expectDrivenFundamentalFollowsShaper (
        ModelTest::make<DR103>, shaper, beforeShaper, afterShaper,
        { { 0.6f, 0.7f, 0.8f, 0.4f, 0.6f, 0.5f }, { 0.6f, 0.7f, 0.8f, 1.0f, 0.0f, 1.0f } }, { 0.1, 1.0, 30.0 });
}
} // namespace
