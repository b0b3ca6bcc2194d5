// DiezelVH4: a large input gain, a high-pass, a treble shelf and a low-pass in front of a waveshaper that levels
// off and then falls for very large inputs, the three-knob tone stack and the shared presence network after it.

#include "DiezelVH4.h"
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
    MIDDLE,
    TREBLE,
    KNOBS
};

double p7 (double x) { return std::pow (x, 7.0); }

// One row of the tone stack's table: the knob product B^b M^m T^t and its share of N1..N3, D0..D3.
struct Term
{
    int b, m, t;
    double n1, n2, n3, d0, d1, d2, d3;
};

const Term TONE_TERMS[] = {
    { 0, 0, 0, 0.0, 0.0, 0.0, 22.16312057, 0.0815248227, 1.874212766e-05, 0.0 },
    { 1, 0, 0, 1.0, 0.0003254751773, 0.0, 0.0, 1.0, 0.001998879433, 4.123268085e-07 },
    { 0, 1, 0, 0.04345390071, 1.244669504e-05, 0.0, 0.0, 0.04345390071, 1.244669504e-05, 0.0 },
    { 0, 0, 1, 0.005460992908, 1.874212766e-05, 0.0, 0.0, 0.0, 0.0, 0.0 },
    { 1, 1, 0, 0.0, 0.000968, 2.738272908e-07, 0.0, 0.0, 0.000968, 2.738272908e-07 },
    { 1, 0, 1, 0.0, 0.0, 4.123268085e-07, 0.0, 0.0, 0.0, 0.0 },
};

Prototype toneStackFromTable (double bass, double middle, double treble)
{
    Prototype p { { 0.0, 0.0, 0.0, 0.0 }, { 0.0, 0.0, 0.0, 0.0 } };
    for (const auto& term : TONE_TERMS)
    {
        const double k = std::pow (bass, term.b) * std::pow (middle, term.m) * std::pow (treble, term.t);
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
    const double p = knobs[PRESENCE] - 1.0;
    auto taper = [] (double x) { return 0.5 * x + 0.5 * p7 (x); };
    return { 0.1 * p + 0.9 * p7 (p) + 1.0, taper (knobs[MASTER]),
             taper (knobs[PREAMP]),        0.1 * knobs[BASS] + 0.9 * p7 (knobs[BASS]),
             taper (knobs[MIDDLE]),        taper (knobs[TREBLE]) };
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
    const Prototype presenceSection { { 0.0, 1.0, 0.00576 - 0.00558 * k.presence },
                                      { -27.77777778, 0.155 * k.presence - 1.16, 0.00558 * k.presence - 0.00564 } };
    return prototypeResponse (toneStackFromTable (k.bass, k.middle, k.treble), freq, fs)
           * prototypeResponse (presenceSection, freq, fs) * (0.9 * k.master);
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

TEST (DiezelVH4, NamesItsSixParametersInOrder)
{
    DiezelVH4 model;
    EXPECT_EQ (model.getParamNum(), 6);
    const char* const names[] = { "Presence", "Master Volume", "Preamp Volume", "Bass", "Middle", "Treble" };
    for (int i = 0; i < 6; ++i)
    {
        char name[IAudioProcessor::NAME_BUFFER_SIZE] = {};
        model.getParamName (i, name);
        EXPECT_STREQ (name, names[i]) << i;
    }
}

TEST (DiezelVH4, ToneStackMatchesItsTermTableOverTheKnobGrid)
{
    const double grid[] = { 0.0, 0.1, 0.5, 0.9, 1.0 };
    for (double bass : grid)
        for (double middle : grid)
            for (double treble : grid)
            {
                double num[4], den[4];
                DiezelVH4::toneStackPrototype (bass, middle, treble, 44100.0, num, den);
                const Prototype expected = toneStackFromTable (bass, middle, treble);
                for (int k = 0; k < 4; ++k)
                {
                    EXPECT_NEAR (num[k], expected.num[static_cast<size_t> (k)], 1.0e-12 * (1.0 + std::fabs (num[k])))
                        << "N" << k << " at B " << bass << ", M " << middle << ", T " << treble;
                    EXPECT_NEAR (den[k], expected.den[static_cast<size_t> (k)], 1.0e-12 * (1.0 + std::fabs (den[k])))
                        << "D" << k << " at B " << bass << ", M " << middle << ", T " << treble;
                }
            }
}

// Knobs are set after initialisation at 0.5, so glides and the presence recompute at a block start are part of
// what is measured.
TEST (DiezelVH4, SmallSignalGainFollowsTheChain)
{
    struct Case
    {
        float rate;
        float knobs[KNOBS];
    };
    const Case cases[] = {
        { 44100.0f, { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f } },
        { 44100.0f, { 1.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f } },
        { 48000.0f, { 0.0f, 0.8f, 0.2f, 1.0f, 0.0f, 0.0f } },
        { 96000.0f, { 0.7f, 0.3f, 0.9f, 0.6f, 0.4f, 0.3f } },
    };
    // Up to several hundred times the input reaches the shaper, whose curve starts near 0.05.
    const float amplitude = 1.0e-9f;

    for (const auto& c : cases)
    {
        DiezelVH4 model;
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
                << " " << c.knobs[3] << " " << c.knobs[4] << " " << c.knobs[5];
        }
    }
}

// From the shaper's curve over its plateau to far beyond its peak at 92.4, where it falls toward 0 again: the
// fundamental that comes out is what the shaper makes of the sine the sections in front deliver, carried on by the
// oversampler and the sections behind.
TEST (DiezelVH4, DrivenHardTheFundamentalFollowsTheShaper)
{
    const float knobs[KNOBS] = { 0.6f, 0.7f, 0.8f, 0.4f, 0.6f, 0.5f };
    const double freq = 441.0, fs = 44100.0; // harmonics alias onto odd harmonics only
    const double drives[] = { 0.05, 1.0, 92.4, 1.0e6 };
    double measured[4] {};
    for (int i = 0; i < 4; ++i)
    {
        DiezelVH4 model;
        ModelTest::initModel (model, static_cast<float> (fs), std::vector<float> (knobs, knobs + KNOBS));
        const double amplitude = drives[i] / std::abs (beforeShaper (knobs, freq, fs));
        const double expected = shapedFundamental (drives[i])
                                * std::abs (ModelTest::oversamplerResponse (freq, fs) * afterShaper (knobs, freq, fs));
        measured[i] = amplitude * ModelTest::measureGain (model, freq, fs, static_cast<float> (amplitude));
        EXPECT_NEAR (measured[i] / expected, 1.0, 0.005) << "shaper input amplitude " << drives[i];
    }
    EXPECT_GT (measured[2], 2.0 * measured[3]); // a far louder input comes out quieter
}
} // namespace
