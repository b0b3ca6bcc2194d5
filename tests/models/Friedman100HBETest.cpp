// Friedman100HBE: one section behind the input gain, a waveshaper with different curves for the two signs, the
// tone stack and the shared presence network, and a master with a reverse taper.

#include "models/amps/Friedman100HBE.h"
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

const std::vector<ModelTest::ToneTerm> TONE_TERMS = {
    { 0, 0, 0, 0.025, 7.724444444e-06, 0.0, 27.66666667, 0.1177606667, 7.281168889e-05, 1.082546667e-08 },
    { 1, 0, 0, 1, 0.0003089777778, 0.0, 22.22222222, 1.290088889, 0.002125160889, 4.330186667e-07 },
    { 0, 1, 0, 0.02444444444, 3.361111111e-05, 7.609555556e-09, 0.0, 0.03043333333, -1.2562e-06, -1.319975556e-09 },
    { 0, 0, 1, 0.005555555556, 1.613333333e-05, 8.873333333e-09, 5.555555556, 0.02349444444, 1.403111111e-05,
      2.218333333e-09 },
    { 1, 1, 0, 0.0, 0.0011, 3.043822222e-07, 0.0, 0.02444444444, 0.001383604444, 3.802196444e-07 },
    { 1, 0, 1, 0.0, 0.0, 3.549333333e-07, 0.0, 0.2388888889, 0.0003999111111, 8.873333333e-08 },
    { 0, 1, 1, 0.0, 0.0, -8.873333333e-09, 0.0, 0.006111111111, -7.761111111e-07, -7.596111111e-10 },
    { 0, 2, 0, 0.0, -2.75e-05, -7.609555556e-09, 0.0, -0.0006111111111, -3.459011111e-05, -9.505491111e-09 },
    { 0, 0, 2, 0.0, 0.0, 0.0, 0.0, -0.001388888889, -5.561111111e-06, -2.218333333e-09 },
    { 1, 1, 1, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0002627777778, 5.834888889e-08 },
    { 1, 0, 2, 0.0, 0.0, 0.0, 0.0, 0.0, -6.111111111e-05, -8.873333333e-08 },
    { 0, 1, 2, 0.0, 0.0, 0.0, 0.0, 0.0, -1.527777778e-06, 5.377777778e-10 },
    { 0, 2, 1, 0.0, 0.0, 0.0, 0.0, 0.0, -6.569444444e-06, -1.458722222e-09 },
    { 1, 1, 2, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, -6.722222222e-08 },
    { 0, 2, 2, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.680555556e-09 },
};

float shaper (float v)
{
    const float a = std::fabs (v);
    if (v < 0.0f)
        return -(2.75f * a + 0.7938f * a * a) / (a * a + 6.908f * a + 1.425f);
    return (26.83f * a + 0.5629f * a * a) / (a * a + 68.48f * a + 7.818f);
}

// The odd part of the shaper: a sine comes out of it with the same fundamental as out of the shaper itself, the
// even part adding only even harmonics and an offset.
float oddPart (float v) { return 0.5f * (shaper (v) - shaper (-v)); }

struct Targets
{
    double presence, master, preamp, bass, middle, treble;
};

Targets targetsOf (const float* knobs)
{
    return { rtaper7 (knobs[PRESENCE], 0.1, 0.9), rtaper7 (knobs[MASTER], 0.5, 0.5), knobs[PREAMP],
             taper7 (knobs[BASS], 0.5, 0.5),      taper7 (knobs[MIDDLE], 0.5, 0.5),  taper7 (knobs[TREBLE], 0.5, 0.5) };
}

Complex beforeShaper (const float* knobs, double freq, double fs)
{
    const Prototype section1 { { 1143500.0, 12615.0, 0.2863 }, { 2.51e7, 11955.0, 1.0 } };
    return 500.0 * targetsOf (knobs).preamp * prototypeResponse (section1, freq, fs);
}

// Tone stack, presence network and the output gain 1.5 m.
Complex afterShaper (const float* knobs, double freq, double fs)
{
    const Targets k = targetsOf (knobs);
    return prototypeResponse (ModelTest::toneStackFromTerms (TONE_TERMS, k.bass, k.middle, k.treble), freq, fs)
           * prototypeResponse (ModelTest::presenceNetwork (k.presence, ModelTest::SHARED_PRESENCE), freq, fs)
           * (1.5 * k.master);
}

// A small sine meets the slope 26.83 / 7.818 on its positive half and 2.75 / 1.425 on its negative half; its
// fundamental sees the mean of the two, which is what the central difference gives.
const ModelTest::ExpectedGain smallSignalGain = ModelTest::smallSignalGainOf (shaper, beforeShaper, afterShaper);

TEST (Friedman100HBE, ToneStackMatchesItsTermTableOverTheKnobGrid)
{
    const std::vector<double> grid { 0.0, 0.1, 0.5, 0.9, 1.0 };
    ModelTest::expectToneStackMatchesTerms (Friedman100HBE::toneStackPrototype, TONE_TERMS, grid, grid);
}

TEST (Friedman100HBE, SmallSignalGainFollowsTheChain)
{
    // Up to some 530 times the input reaches the shaper.
    const float amplitude = 1.0e-9f;
    ModelTest::expectGainFollowsChain (ModelTest::make<Friedman100HBE>,
                                       {
                                           { 44100.0, { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f } },
                                           { 44100.0, { 1.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f } },
                                           { 48000.0, { 0.0f, 0.2f, 0.3f, 1.0f, 0.0f, 0.0f } },
                                           { 96000.0, { 0.7f, 0.6f, 0.9f, 0.6f, 0.4f, 0.3f } },
                                       },
                                       { 100.0, 1000.0, 5000.0 }, amplitude, smallSignalGain, 0.005,
                                       ModelTest::KnobStart::AFTER_INIT_AT_HALF);
}

// Driven into both curves and far past them: the fundamental follows the shaper's odd part. A symmetric shaper
// with either sign's curve would miss it.
TEST (Friedman100HBE, DrivenHardTheFundamentalFollowsBothHalvesOfTheShaper)
{
    ModelTest::expectDrivenFundamentalFollowsShaper (ModelTest::make<Friedman100HBE>, oddPart, beforeShaper,
                                                     afterShaper, { { 0.6f, 0.7f, 0.8f, 0.4f, 0.6f, 0.5f } },
                                                     { 0.2, 2.0, 200.0 });
}
} // namespace
