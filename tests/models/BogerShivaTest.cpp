// BogerShiva: the preamp scales the input, a fixed fourth-order section and the bass/treble tone stack come before
// the waveshaper, the shared presence network after it.

#include "BogerShiva.h"
#include "ModelTestUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using ModelTest::Complex;
using ModelTest::Prototype;
using ModelTest::prototypeResponse;

constexpr double PI = 3.14159265358979323846;

enum Knob
{
    PRESENCE,
    MASTER,
    PREAMP,
    BASS,
    TREBLE,
    KNOBS
};

double p7 (double x) { return std::pow (x, 7.0); }

// One row of the tone stack's table: the knob product B^b T^t and its share of N1..N3, D0..D3.
struct Term
{
    int b, t;
    double n1, n2, n3, d0, d1, d2, d3;
};

const Term TONE_TERMS[] = {
    { 0, 0, 0.03643041, 5.6019e-06, 0.0, 82.97667, 0.6386577, 7.054005e-05, 0.0 },
    { 1, 0, 1.0, 0.0007570965, 8.955418e-08, 20.61635, 2.158737, 0.01036568, 1.127681e-06 },
    { 0, 1, 0.002195171, 6.453802e-05, 0.0, 20.61635, 0.1587095, 1.673471e-05, 0.0 },
    { 1, 1, 0.0, 0.0, 1.03173e-06, 0.0, 0.4978048, 0.002539622, 2.675276e-07 },
    { 0, 2, 0.0, 0.0, 0.0, 0.0, -0.002265229, -1.713484e-05, 0.0 },
    { 1, 2, 0.0, 0.0, 0.0, 0.0, 0.0, -5.487927e-05, -2.739244e-07 },
};

Prototype toneStackFromTable (double bass, double treble)
{
    Prototype p { { 0.0, 0.0, 0.0, 0.0 }, { 0.0, 0.0, 0.0, 0.0 } };
    for (const auto& term : TONE_TERMS)
    {
        const double k = std::pow (bass, term.b) * std::pow (treble, term.t);
        p.num[1] += term.n1 * k;
        p.num[2] += term.n2 * k;
        p.num[3] += term.n3 * k;
        p.den[0] += term.d0 * k;
        p.den[1] += term.d1 * k;
        p.den[2] += term.d2 * k;
        p.den[3] += term.d3 * k;
    }
    return p;
}

float shaper (float v) { return 0.5785f * v / (std::fabs (v) + 0.2499f); }

struct Targets
{
    double presence, master, preamp, bass, treble;
};

Targets targetsOf (const float* knobs)
{
    const double p = knobs[PRESENCE] - 1.0;
    auto taper = [] (double x) { return 0.5 * x + 0.5 * p7 (x); };
    return { 0.1 * p + 0.9 * p7 (p) + 1.0, taper (knobs[MASTER]), taper (knobs[PREAMP]),
             0.1 * knobs[BASS] + 0.9 * p7 (knobs[BASS]), taper (knobs[TREBLE]) };
}

// Input gain and the sections in front of the oversampler, the tone stack among them.
Complex beforeShaper (const float* knobs, double freq, double fs)
{
    const Targets k = targetsOf (knobs);
    const Prototype section1 { { 0.1666666667, 0.0004566666667, 0.0000000476, 1.373333333e-13 },
                               { 0.1666666667, 0.000225, 2.693333334e-8, 3.84e-13, 1.376e-18 } };
    return k.preamp * prototypeResponse (section1, freq, fs)
           * prototypeResponse (toneStackFromTable (k.bass, k.treble), freq, fs);
}

// The presence network after the oversampler and the output gain.
Complex afterShaper (const float* knobs, double freq, double fs)
{
    const double p = targetsOf (knobs).presence;
    const Prototype presenceSection { { 0.0, 1.0, 0.00576 - 0.00558 * p },
                                      { -27.77777778, 0.155 * p - 1.16, 0.00558 * p - 0.00564 } };
    return prototypeResponse (presenceSection, freq, fs) * (40.0 * targetsOf (knobs).master);
}

// Amplitude of the fundamental the shaper makes of a sine of amplitude v.
double shapedFundamental (double v)
{
    const int steps = 20000;
    double sum = 0.0;
    for (int i = 0; i < steps; ++i)
    {
        const double theta = PI * (i + 0.5) / steps;
        sum += shaper (static_cast<float> (v * std::sin (theta))) * std::sin (theta);
    }
    return 2.0 * sum / steps;
}

TEST (BogerShiva, NamesItsFiveParametersInOrder)
{
    BogerShiva model;
    EXPECT_EQ (model.getParamNum(), 5);
    const char* const names[] = { "Presence", "Master Volume", "Preamp Volume", "Bass", "Treble" };
    for (int i = 0; i < 5; ++i)
    {
        char name[IAudioProcessor::NAME_BUFFER_SIZE] = {};
        model.getParamName (i, name);
        EXPECT_STREQ (name, names[i]) << i;
    }
}

TEST (BogerShiva, ToneStackMatchesItsTermTableOverTheKnobGrid)
{
    const double grid[] = { 0.0, 0.1, 0.3, 0.5, 0.9, 1.0 };
    for (double bass : grid)
        for (double treble : grid)
        {
            double num[4], den[4];
            BogerShiva::toneStackPrototype (bass, 0.7, treble, 44100.0, num, den);
            const Prototype expected = toneStackFromTable (bass, treble);
            for (int k = 0; k < 4; ++k)
            {
                EXPECT_NEAR (num[k], expected.num[static_cast<size_t> (k)], 1.0e-12 * (1.0 + std::fabs (num[k])))
                    << "N" << k << " at B " << bass << ", T " << treble;
                EXPECT_NEAR (den[k], expected.den[static_cast<size_t> (k)], 1.0e-12 * (1.0 + std::fabs (den[k])))
                    << "D" << k << " at B " << bass << ", T " << treble;
            }
        }
}

// Knobs are set after initialisation at 0.5, so glides and the presence recompute at a block start are part of
// what is measured.
TEST (BogerShiva, SmallSignalGainFollowsTheChain)
{
    struct Case
    {
        float rate;
        float knobs[KNOBS];
    };
    const Case cases[] = {
        { 44100.0f, { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f } },
        { 44100.0f, { 1.0f, 1.0f, 1.0f, 0.0f, 1.0f } },
        { 48000.0f, { 0.0f, 0.8f, 0.2f, 1.0f, 0.0f } },
        { 96000.0f, { 0.7f, 0.3f, 0.9f, 0.6f, 0.3f } },
    };
    // The preamp gain is at most 1 and the knee is at 0.25.
    const float amplitude = 1.0e-6f;

    for (const auto& c : cases)
    {
        BogerShiva model;
        ModelTest::initModel (model, c.rate, std::vector<float> (KNOBS, 0.5f));
        for (int i = 0; i < KNOBS; ++i)
            model.setParameter (i, c.knobs[i]);

        for (double freq : { 100.0, 1000.0, 5000.0 })
        {
            const double expected =
                std::abs (beforeShaper (c.knobs, freq, c.rate)) * ModelTest::slopeAtZero (shaper)
                * std::abs (ModelTest::oversamplerResponse (freq, c.rate) * afterShaper (c.knobs, freq, c.rate));
            const double measured = ModelTest::measureGain (model, freq, c.rate, amplitude);
            EXPECT_NEAR (measured / expected, 1.0, 0.005)
                << freq << " Hz at " << c.rate << " Hz, knobs " << c.knobs[0] << " " << c.knobs[1] << " " << c.knobs[2]
                << " " << c.knobs[3] << " " << c.knobs[4];
        }
    }
}

// Driven into the shaper's curve and far past it, the fundamental that comes out is what the shaper makes of the
// sine the sections in front deliver (the tone stack among them), carried on by the oversampler and the presence
// network. Two tone settings, so a tone stack placed after the shaper would show.
TEST (BogerShiva, DrivenHardTheFundamentalFollowsTheShaper)
{
    const float settings[][KNOBS] = { { 0.6f, 0.7f, 0.8f, 0.4f, 0.6f }, { 0.6f, 0.7f, 0.8f, 1.0f, 0.0f } };
    const double freq = 441.0, fs = 44100.0; // harmonics alias onto odd harmonics only
    for (const auto& knobs : settings)
        for (double drive : { 0.3, 3.0, 300.0 })
        {
            BogerShiva model;
            ModelTest::initModel (model, static_cast<float> (fs), std::vector<float> (knobs, knobs + KNOBS));
            const double amplitude = drive / std::abs (beforeShaper (knobs, freq, fs));
            const double expected =
                shapedFundamental (drive)
                * std::abs (ModelTest::oversamplerResponse (freq, fs) * afterShaper (knobs, freq, fs));
            const double measured =
                amplitude * ModelTest::measureGain (model, freq, fs, static_cast<float> (amplitude));
            EXPECT_NEAR (measured / expected, 1.0, 0.005)
                << "shaper input amplitude " << drive << ", bass " << knobs[BASS] << ", treble " << knobs[TREBLE];
        }
}
} // namespace
