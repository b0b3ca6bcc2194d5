// Zubra51: two single-precision sections behind a very high input gain, a cubic rational waveshaper, then the
// tone stack, a fixed fourth-order section and the shared presence network.

#include "models/amps/Zubra51.h"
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
    { 0, 0, 0, 0.02422680412, 9.26084347e-06, 0.0, 22.69000452, 0.1245393141, 8.484265447e-05, 1.391818626e-08 },
    { 1, 0, 0, 1, 0.0003822560922, 0.0, 22.15330084, 1.097939743, 0.002424142667, 5.744953478e-07 },
    { 0, 1, 0, 0.02361496193, 6.002923322e-05, 1.759021838e-08, 0.0, 0.04991800995, 7.308456395e-05, 1.917452256e-08 },
    { 0, 0, 1, 0.00631369074, 2.61134249e-05, 1.391818626e-08, 5.53832521, 0.03023571569, 1.978721275e-05,
      3.479546565e-09 },
    { 1, 1, 0, 0.0, 0.0022, 7.260643332e-07, 0.0, 0.04873726185, 0.002314678777, 7.547891006e-07 },
    { 1, 0, 1, 0.0, 0.0, 5.744953478e-07, 0.0, 0.2373726185, 0.0005472804608, 1.43623837e-07 },
    { 0, 1, 1, 0.0, 7.159855478e-06, 8.883948677e-10, 0.0, 0.01218431546, 1.69035395e-05, 3.227834686e-09 },
    { 0, 2, 0, 0.0, -5.329896907e-05, -1.759021838e-08, 0.0, -0.02630304802, -0.0001151900411, -3.309270882e-08 },
    { 0, 0, 2, 0.0, 0.0, 0.0, 0.0, -0.001578422685, -8.210922262e-06, -3.479546565e-09 },
    { 1, 1, 1, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0005222197607, 1.240665485e-07 },
    { 1, 2, 0, 0.0, -0.001134020619, -3.742599656e-07, 0.0, -0.02512229992, -0.00119313339, -3.890665467e-07 },
    { 1, 0, 2, 0.0, 0.0, 0.0, 0.0, 0.0, -6.945059814e-05, -1.43623837e-07 },
    { 0, 1, 2, 0.0, 0.0, 0.0, 0.0, 0.0, -3.472529907e-06, -3.923743999e-09 },
    { 0, 2, 1, 0.0, -7.159855478e-06, -1.480658113e-08, 0.0, -0.006280574981, -2.742990878e-05, -6.707381251e-09 },
    { 1, 1, 2, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, -1.527913159e-07 },
    { 1, 2, 1, 0.0, 0.0, 0.0, 0.0, 0.0, -0.0002691854437, -6.395182913e-08 },
    { 0, 2, 2, 0.0, 0.0, 0.0, 0.0, 0.0, 1.78996387e-06, 7.403290565e-09 },
    { 1, 2, 2, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 7.875841026e-08 },
};

float shaper (float v)
{
    const float a = std::fabs (v);
    return (v < 0.0f ? -1.0f : 1.0f) * (0.06875f * a - 0.08552f * a * a + 0.4816f * a * a * a)
           / (a * a * a - 0.1302f * a * a + 0.1537f * a + 0.00661f);
}

struct Targets
{
    double presence, master, preamp, bass, middle, treble;
};

Targets targetsOf (const float* knobs)
{
    return { rtaper7 (knobs[PRESENCE], 0.1, 0.9),
             taper7 (knobs[MASTER], 0.5, 0.5),
             taper7 (knobs[PREAMP], 0.5, 0.5),
             taper7 (knobs[BASS], 0.5, 0.5),
             knobs[MIDDLE],
             knobs[TREBLE] };
}

// Input gain and the two sections in front of the oversampler.
Complex beforeShaper (const float* knobs, double freq, double fs)
{
    const Prototype section1 { { 7.38, 12.495, 0.004337 }, { 2108750.0, 2970.0, 1.0 } };
    const Prototype section2 { { 1.53925e10, 544500.0, 5.003 }, { 1.04375e8, 16070.0, 1.0 } };
    return 2000.0 * targetsOf (knobs).preamp * prototypeResponse (section1, freq, fs)
           * prototypeResponse (section2, freq, fs);
}

// Tone stack, the fixed section behind it, the presence network and the output gain 7 m.
Complex afterShaper (const float* knobs, double freq, double fs)
{
    const Targets k = targetsOf (knobs);
    const Prototype section3 { { 0.0, 0.0, -0.001641891657, -0.000001543378157 },
                               { -8.445944736, -0.4999999284, -0.007466215147, -0.00001695945703 } };
    return prototypeResponse (ModelTest::toneStackFromTerms (TONE_TERMS, k.bass, k.middle, k.treble), freq, fs)
           * prototypeResponse (section3, freq, fs)
           * prototypeResponse (ModelTest::presenceNetwork (k.presence, ModelTest::SHARED_PRESENCE), freq, fs)
           * (7.0 * k.master);
}

const ModelTest::ExpectedGain smallSignalGain = ModelTest::smallSignalGainOf (shaper, beforeShaper, afterShaper);

TEST (Zubra51, ToneStackMatchesItsTermTableOverTheKnobGrid)
{
    const std::vector<double> grid { 0.0, 0.1, 0.5, 0.9, 1.0 };
    ModelTest::expectToneStackMatchesTerms (Zubra51::toneStackPrototype, TONE_TERMS, grid, grid);
}

// Knobs are set after initialisation at 0.5, so glides and the presence recompute at a block start are part of
// what is measured. Bass 0 with middle 1 is the setting whose prototype drops to second degree.
TEST (Zubra51, SmallSignalGainFollowsTheChain)
{
    // Up to some 1400 times the input reaches the shaper, which bends from its first ten-thousandth on.
    const float amplitude = 1.0e-9f;
    ModelTest::expectGainFollowsChain (ModelTest::make<Zubra51>,
                                       {
                                           { 44100.0, { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f } },
                                           { 44100.0, { 1.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f } },
                                           { 48000.0, { 0.0f, 0.8f, 0.2f, 1.0f, 0.0f, 0.0f } },
                                           { 96000.0, { 0.7f, 0.3f, 0.9f, 0.6f, 0.4f, 0.3f } },
                                       },
                                       { 100.0, 1000.0, 5000.0 }, amplitude, smallSignalGain, 0.005,
                                       ModelTest::KnobStart::AFTER_INIT_AT_HALF);
}

// Into the shaper's curve and far past it, with the tone stack behind the shaper: the fundamental that comes out is
// what the shaper makes of the sine the sections in front deliver, carried on by the oversampler and the sections
// behind. Two tone settings, so a tone stack placed in front of the shaper would show.
TEST (Zubra51, DrivenHardTheFundamentalFollowsTheShaper)
{
    ModelTest::expectDrivenFundamentalFollowsShaper (
        ModelTest::make<Zubra51>, shaper, beforeShaper, afterShaper,
        { { 0.6f, 0.7f, 0.8f, 0.4f, 0.6f, 0.5f }, { 0.6f, 0.7f, 0.8f, 0.0f, 1.0f, 0.2f } }, { 0.01, 0.3, 30.0 });
}
} // namespace
