// MarshallSLP: the small-signal response of the whole chain against its analog prototypes, with middle and
// treble entering as they stand, and the bass control that never reaches 0.

#include "models/amps/MarshallSLP.h"
#include "ModelTestUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using ModelTest::Complex;
using ModelTest::presenceNetwork;
using ModelTest::Prototype;
using ModelTest::rtaper7;
using ModelTest::taper7;

// Input gain up to 150 and section A's lift of about 1.4 before a shaper that bends from 0.001 on.
constexpr float AMPLITUDE = 1.0e-6f;

struct Knobs
{
    float presence, master, preamp, bass, middle, treble;
};

std::vector<float> valuesOf (const Knobs& k) { return { k.presence, k.master, k.preamp, k.bass, k.middle, k.treble }; }
Knobs knobsOf (const std::vector<float>& v) { return { v[0], v[1], v[2], v[3], v[4], v[5] }; }

float shaper (float u)
{
    const float a = std::fabs (u);
    const float magnitude =
        (0.1134f * a + 0.1404f * a * a + 0.6758f * a * a * a) / (0.3234f + 0.6968f * a + 0.6963f * a * a + a * a * a);
    return u < 0.0f ? -magnitude : magnitude;
}

Prototype toneStack (double l, double m, double t)
{
    return { { 0.0, l + 0.04944444444 * m + 0.005555555556 * t,
               3.089777778e-4 * l + 1.383555556e-5 * m + 1.613333333e-5 * t + 0.0011 * l * m,
               3.043822222e-7 * l * m + 3.549333333e-7 * l * t },
             { 22.22222222, 0.07008888889 + l + 0.04944444444 * m,
               1.613333333e-5 + 0.001728711111 * l + 1.383555556e-5 * m + 0.0011 * l * m,
               3.549333333e-7 * l + 3.043822222e-7 * l * m } };
}

// The presence network with constants of its own.
const ModelTest::PresenceCoefficients PRESENCE_NETWORK { 0.001236, 0.00108, 0.001116, 0.03, 1.034333333 };

double bassTarget (double x) { return taper7 (x, 0.2, 0.799402) + 0.000598; }

// Input gain 150 g^2, section A, shaper slope, oversampler, tone stack, presence and the output gain 2.5 M.
Complex expectedResponse (const Knobs& k, double l, double freq, double fs)
{
    const Prototype sectionA { { 0.33333333333297777, 4.0933333333289666e-4, 1.3106666666652688e-8 },
                               { 0.33333333333297777, 2.9999999999968e-4, 3.7866666666626275e-8,
                                 1.2053333333320475e-12 } };
    const double g = taper7 (k.preamp, 0.5, 0.5);
    return 150.0 * g * g * ModelTest::prototypeResponse (sectionA, freq, fs) * ModelTest::slopeAtZero (shaper)
           * ModelTest::oversamplerResponse (freq, fs)
           * ModelTest::prototypeResponse (toneStack (l, k.middle, k.treble), freq, fs)
           * ModelTest::prototypeResponse (presenceNetwork (rtaper7 (k.presence, 0.5, 0.5), PRESENCE_NETWORK), freq, fs)
           * (2.5 * k.master);
}

Complex expectedResponse (const Knobs& k, double freq, double fs)
{
    return expectedResponse (k, bassTarget (k.bass), freq, fs);
}

TEST (MarshallSLP, SmallSignalGainFollowsTheChain)
{
    ModelTest::expectGainFollowsChain (
        ModelTest::make<MarshallSLP>,
        {
            { 44100.0, { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f } },
            { 44100.0, { 0.8f, 1.0f, 0.7f, 0.6f, 0.1f, 0.9f } },
            { 48000.0, { 0.0f, 0.3f, 1.0f, 1.0f, 1.0f, 0.0f } },
            { 96000.0, { 1.0f, 0.6f, 0.3f, 0.3f, 0.8f, 0.2f } },
        },
        { 100.0, 1000.0, 5000.0 }, AMPLITUDE,
        [] (const std::vector<float>& knobs, double freq, double fs) {
            return std::abs (expectedResponse (knobsOf (knobs), freq, fs));
        },
        0.005, ModelTest::KnobStart::AT_INIT);
}

// With middle and treble at 0 the whole tone stack scales with the bass value, so a raw bass of 0 still
// passes a signal, set by the target 0.000598. The glide's last step keeps the coefficients of the step
// before, so the model is initialised once more after the glide to build them from the target itself.
TEST (MarshallSLP, BassAtZeroKeepsItsOffset)
{
    const double fs = 44100.0;
    const Knobs knobs { 0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f };
    auto values = valuesOf (knobs);
    MarshallSLP model;
    ModelTest::initModel (model, static_cast<float> (fs), values);
    ModelTest::processInBlocks (model, std::vector<float> (2000, 0.0f));
    model.audioInit (static_cast<float> (fs), values.data(), 1, 0, 0);
    for (double freq : { 100.0, 1000.0 })
    {
        const double expected = std::abs (expectedResponse (knobs, 0.000598, freq, fs));
        EXPECT_NEAR (ModelTest::measureGain (model, freq, fs, AMPLITUDE) / expected, 1.0, 0.005) << freq << " Hz";
    }
}
} // namespace
