// DiezelVH4: a large input gain, a high-pass, a treble shelf and a low-pass in front of a waveshaper that levels
// off and then falls for very large inputs, the three-knob tone stack and the shared presence network after it.

#include "models/amps/DiezelVH4.h"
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

// The tone stack's table, a row for each knob product it uses.
const std::vector<ModelTest::ToneTerm> TONE_TERMS = {
    { 0, 0, 0, 0.0, 0.0, 0.0, 22.16312057, 0.0815248227, 1.874212766e-05, 0.0 },
    { 1, 0, 0, 1.0, 0.0003254751773, 0.0, 0.0, 1.0, 0.001998879433, 4.123268085e-07 },
    { 0, 1, 0, 0.04345390071, 1.244669504e-05, 0.0, 0.0, 0.04345390071, 1.244669504e-05, 0.0 },
    { 0, 0, 1, 0.005460992908, 1.874212766e-05, 0.0, 0.0, 0.0, 0.0, 0.0 },
    { 1, 1, 0, 0.0, 0.000968, 2.738272908e-07, 0.0, 0.0, 0.000968, 2.738272908e-07 },
    { 1, 0, 1, 0.0, 0.0, 4.123268085e-07, 0.0, 0.0, 0.0, 0.0 },
};

float shaper (float v)
{
    const float a = std::fabs (v);
    return (v < 0.0f ? -1.0f : 1.0f) * 124700.0f * a / (v * v + 171600.0f * a + 8536.0f);
}

struct Targets
{
    double presence, master, preamp, bass, middle, treble;
};

Targets targetsOf (const float* knobs)
{
    return { rtaper7 (knobs[PRESENCE], 0.1, 0.9), taper7 (knobs[MASTER], 0.5, 0.5), taper7 (knobs[PREAMP], 0.5, 0.5),
             taper7 (knobs[BASS], 0.1, 0.9),      taper7 (knobs[MIDDLE], 0.5, 0.5), taper7 (knobs[TREBLE], 0.5, 0.5) };
}

// Input gain and the sections in front of the oversampler.
Complex beforeShaper (const float* knobs, double freq, double fs)
{
    const Prototype highPass { { 0.0, 0.0, 0.0, 1.901333333e-8 },
                               { 0.3333333333, 0.006533333333, 0.00002973333333, 1.901333333e-8 } };
    const Prototype shelf { { 335.5704698, 3.214765101 }, { 335.5704698, 1.0 } };
    const Prototype lowPass { { 0.3333333333 }, { 0.3333333333, 0.000088, 3.16e-9, 2.693333333e-14 } };
    return 200.0 * targetsOf (knobs).preamp * prototypeResponse (highPass, freq, fs)
           * prototypeResponse (shelf, freq, fs) * prototypeResponse (lowPass, freq, fs);
}

// The sections after the oversampler and the output gain.
Complex afterShaper (const float* knobs, double freq, double fs)
{
    const Targets k = targetsOf (knobs);
    return prototypeResponse (ModelTest::toneStackFromTerms (TONE_TERMS, k.bass, k.middle, k.treble), freq, fs)
           * prototypeResponse (ModelTest::presenceNetwork (k.presence, ModelTest::SHARED_PRESENCE), freq, fs)
           * (0.9 * k.master);
}

// The small-signal gain: the sections in front, the shaper's slope at 0, the oversampler and the sections behind.
const ModelTest::ExpectedGain smallSignalGain = ModelTest::smallSignalGainOf (shaper, beforeShaper, afterShaper);

TEST (DiezelVH4, ToneStackMatchesItsTermTableOverTheKnobGrid)
{
    const std::vector<double> grid { 0.0, 0.1, 0.5, 0.9, 1.0 };
    ModelTest::expectToneStackMatchesTerms (DiezelVH4::toneStackPrototype, TONE_TERMS, grid, grid);
}

// Knobs are set after initialisation at 0.5, so glides and the presence recompute at a block start are part of
// what is measured.
TEST (DiezelVH4, SmallSignalGainFollowsTheChain)
{
    // Up to several hundred times the input reaches the shaper, whose curve starts near 0.05.
    const float amplitude = 1.0e-9f;
    ModelTest::expectGainFollowsChain (ModelTest::make<DiezelVH4>,
                                       {
                                           { 44100.0, { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f } },
                                           { 44100.0, { 1.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f } },
                                           { 48000.0, { 0.0f, 0.8f, 0.2f, 1.0f, 0.0f, 0.0f } },
                                           { 96000.0, { 0.7f, 0.3f, 0.9f, 0.6f, 0.4f, 0.3f } },
                                       },
                                       { 100.0, 1000.0, 5000.0 }, amplitude, smallSignalGain, 0.005,
                                       ModelTest::KnobStart::AFTER_INIT_AT_HALF);
}

// From the shaper's curve over its plateau to far beyond its peak at 92.4, where it falls toward 0 again: the
// fundamental that comes out is what the shaper makes of the sine the sections in front deliver, carried on by the
// oversampler and the sections behind.
TEST (DiezelVH4, DrivenHardTheFundamentalFollowsTheShaper)
{
    const auto measured = ModelTest::expectDrivenFundamentalFollowsShaper (
        ModelTest::make<DiezelVH4>, shaper, beforeShaper, afterShaper, { { 0.6f, 0.7f, 0.8f, 0.4f, 0.6f, 0.5f } },
        { 0.05, 1.0, 92.4, 1.0e6 });
    ASSERT_EQ (measured.size(), 4u);
    EXPECT_GT (measured[2], 2.0 * measured[3]); // a far louder input comes out quieter
}
} // namespace
