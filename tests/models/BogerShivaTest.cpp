// BogerShiva: the preamp scales the input, a fixed fourth-order section and the bass/treble tone stack come before
// the waveshaper, the shared presence network after it.

#include "models/amps/BogerShiva.h"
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
    TREBLE,
    KNOBS
};

// The tone stack's table: bass and treble only, the middle exponent is always 0.
const std::vector<ModelTest::ToneTerm> TONE_TERMS = {
    { 0, 0, 0, 0.03643041, 5.6019e-06, 0.0, 82.97667, 0.6386577, 7.054005e-05, 0.0 },
    { 1, 0, 0, 1.0, 0.0007570965, 8.955418e-08, 20.61635, 2.158737, 0.01036568, 1.127681e-06 },
    { 0, 0, 1, 0.002195171, 6.453802e-05, 0.0, 20.61635, 0.1587095, 1.673471e-05, 0.0 },
    { 1, 0, 1, 0.0, 0.0, 1.03173e-06, 0.0, 0.4978048, 0.002539622, 2.675276e-07 },
    { 0, 0, 2, 0.0, 0.0, 0.0, 0.0, -0.002265229, -1.713484e-05, 0.0 },
    { 1, 0, 2, 0.0, 0.0, 0.0, 0.0, 0.0, -5.487927e-05, -2.739244e-07 },
};

float shaper (float v) { return 0.5785f * v / (std::fabs (v) + 0.2499f); }

struct Targets
{
    double presence, master, preamp, bass, treble;
};

Targets targetsOf (const float* knobs)
{
    return { rtaper7 (knobs[PRESENCE], 0.1, 0.9), taper7 (knobs[MASTER], 0.5, 0.5), taper7 (knobs[PREAMP], 0.5, 0.5),
             taper7 (knobs[BASS], 0.1, 0.9), taper7 (knobs[TREBLE], 0.5, 0.5) };
}

// Input gain and the sections in front of the oversampler, the tone stack among them.
Complex beforeShaper (const float* knobs, double freq, double fs)
{
    const Targets k = targetsOf (knobs);
    const Prototype section1 { { 0.1666666667, 0.0004566666667, 0.0000000476, 1.373333333e-13 },
                               { 0.1666666667, 0.000225, 2.693333334e-8, 3.84e-13, 1.376e-18 } };
    return k.preamp * prototypeResponse (section1, freq, fs)
           * prototypeResponse (ModelTest::toneStackFromTerms (TONE_TERMS, k.bass, 1.0, k.treble), freq, fs);
}

// The presence network after the oversampler and the output gain.
Complex afterShaper (const float* knobs, double freq, double fs)
{
    return prototypeResponse (ModelTest::presenceNetwork (targetsOf (knobs).presence, ModelTest::SHARED_PRESENCE), freq,
                              fs)
           * (40.0 * targetsOf (knobs).master);
}

// The small-signal gain: the sections in front, the shaper's slope at 0, the oversampler and the sections behind.
const ModelTest::ExpectedGain smallSignalGain = ModelTest::smallSignalGainOf (shaper, beforeShaper, afterShaper);

TEST (BogerShiva, ToneStackMatchesItsTermTableOverTheKnobGrid)
{
    // The middle is passed at 0.7 and plays no part.
    ModelTest::expectToneStackMatchesTerms (BogerShiva::toneStackPrototype, TONE_TERMS,
                                            { 0.0, 0.1, 0.3, 0.5, 0.9, 1.0 }, { 0.7 });
}

// Knobs are set after initialisation at 0.5, so glides and the presence recompute at a block start are part of
// what is measured.
TEST (BogerShiva, SmallSignalGainFollowsTheChain)
{
    // The preamp gain is at most 1 and the knee is at 0.25.
    const float amplitude = 1.0e-6f;
    ModelTest::expectGainFollowsChain (ModelTest::make<BogerShiva>,
                                       {
                                           { 44100.0, { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f } },
                                           { 44100.0, { 1.0f, 1.0f, 1.0f, 0.0f, 1.0f } },
                                           { 48000.0, { 0.0f, 0.8f, 0.2f, 1.0f, 0.0f } },
                                           { 96000.0, { 0.7f, 0.3f, 0.9f, 0.6f, 0.3f } },
                                       },
                                       { 100.0, 1000.0, 5000.0 }, amplitude, smallSignalGain, 0.005,
                                       ModelTest::KnobStart::AFTER_INIT_AT_HALF);
}

// Driven into the shaper's curve and far past it, the fundamental that comes out is what the shaper makes of the
// sine the sections in front deliver (the tone stack among them), carried on by the oversampler and the presence
// network. Two tone settings, so a tone stack placed after the shaper would show.
TEST (BogerShiva, DrivenHardTheFundamentalFollowsTheShaper)
{
    ModelTest::expectDrivenFundamentalFollowsShaper (
        ModelTest::make<BogerShiva>, shaper, beforeShaper, afterShaper,
        { { 0.6f, 0.7f, 0.8f, 0.4f, 0.6f }, { 0.6f, 0.7f, 0.8f, 1.0f, 0.0f } }, { 0.3, 3.0, 300.0 });
}
} // namespace
