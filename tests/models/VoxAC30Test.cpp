// VoxAC30: squared preamp into the input, squared negative master at the output, a bass/treble tone stack after
// the waveshaper and a first-order presence low-pass.

#include "models/amps/VoxAC30.h"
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
    { 0, 0, 0, -0.01997732426, -2.195011338e-06, 0.0, -22.90249433, -0.2238095238, -2.234920635e-05, 0.0 },
    { 1, 0, 0, -0.9900226757, -0.0005587301587, -4.829024943e-08, 22.67573696, -0.7882086168, -0.004972698413,
      -4.916825397e-07 },
    { 0, 0, 1, -0.002290249433, -2.015419501e-05, 0.0, 0.0, 0.0, 0.0, 0.0 },
    { 1, 0, 1, 0.002267573696, 1.995464853e-05, -4.433922902e-07, 0.0, 0.0, 0.0, 0.0 },
    { 2, 0, 0, 1.0, 0.0005597278912, 4.829024943e-08, 0.0, 1.0, 0.004949750567, 4.87292517e-07 },
    { 2, 0, 1, 0.0, 0.0, 4.390022676e-07, 0.0, 0.0, 0.0, 0.0 },
};

float shaper (float v) { return 0.8745f * v / (std::fabs (v) + 0.2931f); }

struct Targets
{
    double presence, master, preamp, bass, treble;
};

Targets targetsOf (const float* knobs)
{
    return { taper7 (knobs[PRESENCE], 0.5, 0.5), rtaper7 (knobs[MASTER], 0.5, 0.5), taper7 (knobs[PREAMP], 0.6, 0.4),
             taper7 (knobs[BASS], 0.6, 0.3) + 0.05, taper7 (knobs[TREBLE], 0.7, 0.25) };
}

// Input gain and the sections in front of the oversampler.
Complex beforeShaper (const float* knobs, double freq, double fs)
{
    const Targets k = targetsOf (knobs);
    const Prototype section1 { { 0.0, 0.844121, 0.0000131580737359 }, { 2000.0, 1.0311758, 0.0000131580737359 } };
    const Prototype section2 { { 0.0, 1.0 }, { 22.625, 1.0 } };
    return 25.0 * k.preamp * k.preamp * prototypeResponse (section1, freq, fs) * prototypeResponse (section2, freq, fs);
}

// The sections after the oversampler and the output gain.
Complex afterShaper (const float* knobs, double freq, double fs)
{
    const Targets k = targetsOf (knobs);
    const Prototype presenceSection { { -1.0 }, { 1.0, 0.00001632 + 0.00043248 * k.presence } };
    return prototypeResponse (ModelTest::toneStackFromTerms (TONE_TERMS, k.bass, 1.0, k.treble), freq, fs)
           * prototypeResponse (presenceSection, freq, fs) * (-10.0 * k.master * k.master);
}

TEST (VoxAC30, ToneStackMatchesItsTermTableOverTheKnobGrid)
{
    // The middle is passed at 0.7 and plays no part.
    ModelTest::expectToneStackMatchesTerms (VoxAC30::toneStackPrototype, TONE_TERMS, { 0.0, 0.05, 0.3, 0.5, 0.95, 1.0 },
                                            { 0.7 });
}

// The small-signal gain: the sections in front, the shaper's slope at 0, the oversampler and the sections behind.
const ModelTest::ExpectedGain smallSignalGain = ModelTest::smallSignalGainOf (shaper, beforeShaper, afterShaper);

// Knobs are set after the model has run at 0.5 everywhere, so glides and the presence recompute at a block start
// are part of what is measured.
TEST (VoxAC30, SmallSignalGainFollowsTheChain)
{
    // Small enough that the shaper (knee 0.29) stays linear even at the full input gain of 25.
    const float amplitude = 1.0e-6f;
    ModelTest::expectGainFollowsChain (ModelTest::make<VoxAC30>,
                                       {
                                           { 44100.0, { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f } },
                                           { 44100.0, { 1.0f, 1.0f, 1.0f, 0.0f, 1.0f } },
                                           { 48000.0, { 0.0f, 0.8f, 0.2f, 1.0f, 0.0f } },
                                           { 96000.0, { 0.7f, 0.3f, 0.9f, 0.3f, 0.6f } },
                                       },
                                       { 100.0, 1000.0, 5000.0 }, amplitude, smallSignalGain, 0.005,
                                       ModelTest::KnobStart::AFTER_INIT_AT_HALF);
}

// Driven into the shaper's curve and far past it, the fundamental that comes out is what the shaper makes of the
// sine the sections in front deliver, carried on by the oversampler and the sections behind.
TEST (VoxAC30, DrivenHardTheFundamentalFollowsTheShaper)
{
    ModelTest::expectDrivenFundamentalFollowsShaper (ModelTest::make<VoxAC30>, shaper, beforeShaper, afterShaper,
                                                     { { 0.6f, 0.7f, 0.8f, 0.4f, 0.6f } }, { 0.3, 3.0, 300.0 });
}
} // namespace
