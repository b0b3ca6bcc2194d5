// VoxAC30: squared preamp into the input, squared negative master at the output, a bass/treble tone stack after
// the waveshaper and a first-order presence low-pass.

#include "VoxAC30.h"
#include "ModelTestUtils.h"
#include "SignalHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using ModelTest::Complex;
using ModelTest::Prototype;
using ModelTest::prototypeResponse;

enum Knob
{
    PRESENCE,
    MASTER,
    PREAMP,
    BASS,
    TREBLE,
    KNOBS
};

constexpr double PI = 3.14159265358979323846;

double p7 (double x) { return std::pow (x, 7.0); }

// One row of the tone stack's table: the knob product B^b T^t and its share of N1..N3, D0..D3.
struct Term
{
    int b, t;
    double n1, n2, n3, d0, d1, d2, d3;
};

const Term TONE_TERMS[] = {
    { 0, 0, -0.01997732426, -2.195011338e-06, 0.0, -22.90249433, -0.2238095238, -2.234920635e-05, 0.0 },
    { 1, 0, -0.9900226757, -0.0005587301587, -4.829024943e-08, 22.67573696, -0.7882086168, -0.004972698413,
      -4.916825397e-07 },
    { 0, 1, -0.002290249433, -2.015419501e-05, 0.0, 0.0, 0.0, 0.0, 0.0 },
    { 1, 1, 0.002267573696, 1.995464853e-05, -4.433922902e-07, 0.0, 0.0, 0.0, 0.0 },
    { 2, 0, 1.0, 0.0005597278912, 4.829024943e-08, 0.0, 1.0, 0.004949750567, 4.87292517e-07 },
    { 2, 1, 0.0, 0.0, 4.390022676e-07, 0.0, 0.0, 0.0, 0.0 },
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

float shaper (float v) { return 0.8745f * v / (std::fabs (v) + 0.2931f); }

struct Targets
{
    double presence, master, preamp, bass, treble;
};

Targets targetsOf (const float* knobs)
{
    const double x = knobs[PRESENCE], xm = knobs[MASTER] - 1.0, g = knobs[PREAMP], b = knobs[BASS];
    const double t = knobs[TREBLE];
    return { 0.5 * x + 0.5 * p7 (x), 0.5 * xm + 0.5 * p7 (xm) + 1.0, 0.6 * g + 0.4 * p7 (g),
             0.6 * b + 0.3 * p7 (b) + 0.05, 0.7 * t + 0.25 * p7 (t) };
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
    return prototypeResponse (toneStackFromTable (k.bass, k.treble), freq, fs)
           * prototypeResponse (presenceSection, freq, fs) * (-10.0 * k.master * k.master);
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

TEST (VoxAC30, NamesItsFiveParametersInOrder)
{
    VoxAC30 model;
    EXPECT_EQ (model.getParamNum(), 5);
    const char* const names[] = { "Presence", "Master Volume", "Preamp Volume", "Bass", "Treble" };
    for (int i = 0; i < 5; ++i)
    {
        char name[IAudioProcessor::NAME_BUFFER_SIZE] = {};
        model.getParamName (i, name);
        EXPECT_STREQ (name, names[i]) << i;
    }
}

TEST (VoxAC30, ToneStackMatchesItsTermTableOverTheKnobGrid)
{
    const double grid[] = { 0.0, 0.05, 0.3, 0.5, 0.95, 1.0 };
    for (double bass : grid)
        for (double treble : grid)
        {
            double num[4], den[4];
            VoxAC30::toneStackPrototype (bass, 0.7, treble, 44100.0, num, den);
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

// Knobs are set after the model has run at 0.5 everywhere, so glides and the presence recompute at a block start
// are part of what is measured.
TEST (VoxAC30, SmallSignalGainFollowsTheChain)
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
        { 96000.0f, { 0.7f, 0.3f, 0.9f, 0.3f, 0.6f } },
    };
    // Small enough that the shaper (knee 0.29) stays linear even at the full input gain of 25.
    const float amplitude = 1.0e-6f;

    for (const auto& c : cases)
    {
        VoxAC30 model;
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
// sine the sections in front deliver, carried on by the oversampler and the sections behind.
TEST (VoxAC30, DrivenHardTheFundamentalFollowsTheShaper)
{
    const float knobs[KNOBS] = { 0.6f, 0.7f, 0.8f, 0.4f, 0.6f };
    const double freq = 441.0, fs = 44100.0; // harmonics alias onto odd harmonics only
    for (double drive : { 0.3, 3.0, 300.0 })
    {
        VoxAC30 model;
        ModelTest::initModel (model, static_cast<float> (fs), std::vector<float> (knobs, knobs + KNOBS));
        const double amplitude = drive / std::abs (beforeShaper (knobs, freq, fs));
        const double expected = shapedFundamental (drive)
                                * std::abs (ModelTest::oversamplerResponse (freq, fs) * afterShaper (knobs, freq, fs));
        const double measured = amplitude * ModelTest::measureGain (model, freq, fs, static_cast<float> (amplitude));
        EXPECT_NEAR (measured / expected, 1.0, 0.005) << "shaper input amplitude " << drive;
    }
}

TEST (VoxAC30, MasterAtZeroIsSilent)
{
    VoxAC30 model;
    ModelTest::initModel (model, 44100.0f, { 0.5f, 0.0f, 1.0f, 0.5f, 0.5f });
    auto signal = makePluck (44100.0, 44100, 1);
    for (auto& v : signal)
        v *= 2.0f;
    const auto out = ModelTest::processInBlocks (model, signal);
    EXPECT_EQ (peakAbs (out.data(), static_cast<int> (out.size())), 0.0f);
}
} // namespace
