// Bassman: a constant input gain, two sections shaped by the preamp value, the passive three-knob tone stack after
// the waveshaper and its own second-order presence network, whose taper falls as the knob rises.

#include "models/amps/Bassman.h"
#include "ModelTestUtils.h"
#include "SignalHelpers.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace
{
using ModelTest::Complex;
using ModelTest::Prototype;
using ModelTest::prototypeResponse;
using ModelTest::taper7;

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

// The passive tone stack solved node by node at one complex frequency. The source drives C1 (250 pF) into the top
// of the treble pot and the slope resistor R4 (56k) into the junction of C2 and C3 (22 nF each). The treble pot
// (250k) has t of its track between wiper and bottom; the wiper is the output, unloaded. C2 goes to the bottom of
// the treble pot, which the bass pot (1M, used as l R2) joins to the top of the middle pot (25k); C3 goes to the
// middle pot's wiper, m of its track lying between wiper and ground.
Complex passiveToneStack (double l, double m, double t, Complex s)
{
    const double r1 = 250.0e3, r2 = 1.0e6, r3 = 25.0e3, r4 = 56.0e3;
    const double c1 = 250.0e-12, c2 = 22.0e-9, c3 = 22.0e-9;

    enum Node
    {
        TOP,
        OUT,
        BOTTOM,
        JUNCTION,
        MIDTOP,
        MIDWIPER,
        NODES,
        SOURCE = -1,
        GROUND = -2
    };
    std::array<std::array<Complex, NODES>, NODES> y {};
    std::array<Complex, NODES> rhs {};
    auto connect = [&] (int p, int q, Complex admittance) {
        y[static_cast<size_t> (p)][static_cast<size_t> (p)] += admittance;
        if (q >= 0)
        {
            y[static_cast<size_t> (q)][static_cast<size_t> (q)] += admittance;
            y[static_cast<size_t> (p)][static_cast<size_t> (q)] -= admittance;
            y[static_cast<size_t> (q)][static_cast<size_t> (p)] -= admittance;
        }
        else if (q == SOURCE)
            rhs[static_cast<size_t> (p)] += admittance; // the source is 1 V
    };
    connect (TOP, SOURCE, s * c1);
    connect (TOP, OUT, 1.0 / ((1.0 - t) * r1));
    connect (OUT, BOTTOM, 1.0 / (t * r1));
    connect (JUNCTION, SOURCE, 1.0 / r4);
    connect (JUNCTION, BOTTOM, s * c2);
    connect (JUNCTION, MIDWIPER, s * c3);
    connect (BOTTOM, MIDTOP, 1.0 / (l * r2));
    connect (MIDTOP, MIDWIPER, 1.0 / ((1.0 - m) * r3));
    connect (MIDWIPER, GROUND, 1.0 / (m * r3));

    // Gaussian elimination with partial pivoting.
    for (int col = 0; col < NODES; ++col)
    {
        int pivot = col;
        for (int row = col + 1; row < NODES; ++row)
            if (std::abs (y[static_cast<size_t> (row)][static_cast<size_t> (col)])
                > std::abs (y[static_cast<size_t> (pivot)][static_cast<size_t> (col)]))
                pivot = row;
        std::swap (y[static_cast<size_t> (col)], y[static_cast<size_t> (pivot)]);
        std::swap (rhs[static_cast<size_t> (col)], rhs[static_cast<size_t> (pivot)]);
        for (int row = col + 1; row < NODES; ++row)
        {
            const Complex f = y[static_cast<size_t> (row)][static_cast<size_t> (col)]
                              / y[static_cast<size_t> (col)][static_cast<size_t> (col)];
            for (int k = col; k < NODES; ++k)
                y[static_cast<size_t> (row)][static_cast<size_t> (k)] -=
                    f * y[static_cast<size_t> (col)][static_cast<size_t> (k)];
            rhs[static_cast<size_t> (row)] -= f * rhs[static_cast<size_t> (col)];
        }
    }
    std::array<Complex, NODES> v {};
    for (int row = NODES - 1; row >= 0; --row)
    {
        Complex sum = rhs[static_cast<size_t> (row)];
        for (int k = row + 1; k < NODES; ++k)
            sum -= y[static_cast<size_t> (row)][static_cast<size_t> (k)] * v[static_cast<size_t> (k)];
        v[static_cast<size_t> (row)] = sum / y[static_cast<size_t> (row)][static_cast<size_t> (row)];
    }
    return v[OUT];
}

Prototype toneStackOf (double l, double m, double t, double fs)
{
    Prototype p { std::vector<double> (4), std::vector<double> (4) };
    Bassman::toneStackPrototype (l, m, t, fs, p.num.data(), p.den.data());
    return p;
}

float shaper (float v) { return 0.8745f * v / (std::fabs (v) + 0.2931f); }

struct Targets
{
    double presence, master, preamp, bass, middle, treble;
};

Targets targetsOf (const float* knobs)
{
    // The presence taper falls as the knob rises: -(p + p^7) / 2 with p = x - 1.
    return { -taper7 (knobs[PRESENCE] - 1.0, 0.5, 0.5), knobs[MASTER],
             taper7 (knobs[PREAMP], 0.5, 0.5),          taper7 (knobs[BASS], 0.5, 0.5),
             taper7 (knobs[MIDDLE], 0.5, 0.5),          taper7 (knobs[TREBLE], 0.5, 0.5) };
}

// Input gain and the sections in front of the oversampler.
Complex beforeShaper (const float* knobs, double freq, double fs)
{
    const double g = targetsOf (knobs).preamp;
    const Prototype section1 { { -g, 0.0002 * g * g - 0.0004068 * g, 0.00000004136 * (g * g - g) },
                               { -1.0, 0.0002 * g * g - 0.0002 * g - 0.0002068, 0.00000004136 * (g * g - g) } };
    const Prototype section2 { { -1.0, -(0.000072 + 0.0001224 * g) }, { 1.0, 0.000144 + 0.0001224 * g } };
    const Prototype section3 { { 60600.0, 0.8728 }, { 68100.0, 1.0 } };
    const Prototype section4 { { 0.0, 1.014 }, { 628.5, 1.0 } };
    return 6.0 * prototypeResponse (section1, freq, fs) * prototypeResponse (section2, freq, fs)
           * prototypeResponse (section3, freq, fs) * prototypeResponse (section4, freq, fs);
}

// The sections after the oversampler and the output gain.
Complex afterShaper (const float* knobs, double freq, double fs)
{
    const Targets k = targetsOf (knobs);
    const Prototype presenceSection { { 0.0, -1.0, -(0.000144 + 0.00108 * k.presence) },
                                      { 172.4137931, 1.024827586 + 0.1862068966 * k.presence,
                                        0.000024 + 0.00108 * k.presence } };
    return prototypeResponse (toneStackOf (k.bass, k.middle, k.treble, fs), freq, fs)
           * prototypeResponse (presenceSection, freq, fs) * (6.0 * k.master);
}

// The small-signal gain: the sections in front, the shaper's slope at 0, the oversampler and the sections behind.
const ModelTest::ExpectedGain smallSignalGain = ModelTest::smallSignalGainOf (shaper, beforeShaper, afterShaper);

// The section's s stands for half the network's Laplace variable: the prototype at s is the network at 2 s.
TEST (Bassman, ToneStackIsThePassiveNetworkAtTwiceTheVariable)
{
    struct Knobs
    {
        double l, m, t;
    };
    const Knobs settings[] = { { 0.5, 0.5, 0.5 }, { 0.1, 0.9, 0.3 }, { 0.8, 0.2, 0.7 }, { 0.25390625, 0.02, 0.97 } };
    for (const auto& k : settings)
        for (double fs : { 44100.0, 96000.0 })
            for (double freq : { 20.0, 100.0, 400.0, 1000.0, 3000.0, 8000.0, 16000.0 })
            {
                const Complex s (0.0, fs * std::tan (PI * freq / fs));
                const Complex network = passiveToneStack (k.l, k.m, k.t, 2.0 * s);
                const Complex model = prototypeResponse (toneStackOf (k.l, k.m, k.t, fs), freq, fs);
                EXPECT_LT (std::abs (model - network), 1.0e-9 * std::abs (network))
                    << freq << " Hz at " << fs << " Hz, l m t " << k.l << " " << k.m << " " << k.t << ": " << model
                    << " vs " << network;
            }
}

// Knobs are set after initialisation at 0.5, so the glides (the preamp sections' included) and the presence
// recompute at a block start are part of what is measured.
TEST (Bassman, SmallSignalGainFollowsTheChain)
{
    // The chain ahead of the shaper gains at most about 6; its knee is at 0.29.
    const float amplitude = 1.0e-6f;
    ModelTest::expectGainFollowsChain (ModelTest::make<Bassman>,
                                       {
                                           { 44100.0, { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f } },
                                           { 44100.0, { 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f } },
                                           { 48000.0, { 1.0f, 0.3f, 0.15f, 0.0f, 1.0f, 0.2f } },
                                           { 96000.0, { 0.7f, 0.8f, 0.8f, 0.3f, 0.6f, 0.9f } },
                                       },
                                       { 100.0, 1000.0, 5000.0 }, amplitude, smallSignalGain, 0.005,
                                       ModelTest::KnobStart::AFTER_INIT_AT_HALF);
}

// Driven into the shaper's curve and far past it, the fundamental that comes out is what the shaper makes of the
// sine the sections in front deliver, carried on by the oversampler and the sections behind.
TEST (Bassman, DrivenHardTheFundamentalFollowsTheShaper)
{
    ModelTest::expectDrivenFundamentalFollowsShaper (ModelTest::make<Bassman>, shaper, beforeShaper, afterShaper,
                                                     { { 0.4f, 0.7f, 0.8f, 0.6f, 0.3f, 0.7f } }, { 0.3, 3.0, 300.0 });
}

// Turning the preamp down glides the two sections toward g = 0: the output dies away instead of stopping dead or
// staying. The sections keep the last value before the target (below 0.0001), so a trace is left far down.
TEST (Bassman, PreampTurnedDownFadesTheOutputAway)
{
    Bassman model;
    ModelTest::initModel (model, 44100.0f, std::vector<float> (KNOBS, 0.5f));
    const auto sine = makeSine (220.0, 44100.0, 44100, 0.01f);
    const auto before = ModelTest::processInBlocks (model, sine);
    model.setParameter (PREAMP, 0.0f);
    const auto after = ModelTest::processInBlocks (model, sine);

    const double steady = rms (before.data() + 22050, 4410);
    ASSERT_GT (steady, 1.0e-4);
    EXPECT_GT (rms (after.data(), 441), 0.5 * steady); // g is still near its old value
    EXPECT_LT (rms (after.data() + 22050, 22050), 1.0e-3 * steady);
}
} // namespace
