// AmpageFlip: a linear chain (input gain, two fixed sections, the fourth-order bass/treble tone stack and a
// treble section driven by "Treble" on a second taper), checked against its analog prototypes at the table
// targets.

#include "models/amps/bass/AmpageFlip.h"
#include "ModelTestUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using ModelTest::Prototype;
using ModelTest::prototypeResponse;

// The tone stack, power by power of s as the model's own table gives it.
Prototype toneStack (double b, double t)
{
    const double b2 = b * b, t2 = t * t, bt = b * t;
    return { { 0.022 + b, 6.260072e-5 + 0.002602612 * b + 1.8612e-5 * t + 0.000846 * bt - 0.002094 * b2,
               1.050544e-8 + 1.493429e-6 * b + 5.470868e-8 * t + 2.221231e-6 * bt - 1.39888e-6 * b2 - 1.94392e-9 * t2
                   - 8.836e-8 * b * t2 - 1.78036e-6 * b2 * t,
               2.101088e-10 * b + 9.875114e-12 * t + 1.321103e-9 * bt - 2.101088e-10 * b2 - 3.88784e-12 * t2
                   - 2.117106e-10 * b * t2 - 1.232227e-9 * b2 * t + 1.7672e-10 * b2 * t2,
               1.975023e-13 * bt - 7.77568e-14 * b * t2 - 1.975023e-13 * b2 * t + 7.77568e-14 * b2 * t2 },
             { 1.242, 0.0007826079 + 0.02759473 * b + 0.001050732 * t - 0.023034 * b2,
               1.311006e-7 + 1.653357e-5 * b + 5.192071e-7 * t + 2.229718e-5 * bt - 1.547604e-5 * b2 - 1.097431e-7 * t2
                   - 1.8612e-5 * b2 * t,
               5.987274e-12 + 2.676109e-9 * b + 4.276624e-11 * t + 1.05181e-8 * bt - 2.622224e-9 * b2
                   - 4.276624e-11 * t2 - 2.328816e-9 * b * t2 - 1.01332e-8 * b2 * t + 1.94392e-9 * b2 * t2,
               1.197455e-13 * b + 8.553248e-13 * bt - 1.197455e-13 * b2 - 8.553248e-13 * b * t2 - 8.553248e-13 * b2 * t
                   + 8.553248e-13 * b2 * t2 } };
}

Prototype trebleSection (double r)
{
    const double r2 = r * r;
    return { { 0.0, 1.0, 9e-6 + 0.00018 * r - 0.0001 * r2, 4e-9 },
             { 58.82353, 1.012294 - 0.005882353 * r - 0.005882353 * r2, 0.0002092353 - 0.0001 * r - 0.0001 * r2,
               4e-9 } };
}

struct Targets
{
    double volume, bass, treble, trebleSection;
};

// Input gain 35, S1, S2, tone stack, treble section and the output gain 1.5 V.
double chainGain (const Targets& k, double freq, double fs)
{
    const Prototype s1 { { 548750.0, 7090.0, 0.6459 }, { 468750.0, 4485.5, 1.0 } };
    const Prototype s2 { { 1.76925e8, 38670.0, 1.226 }, { 2.795e8, 34970.0, 1.0 } };
    return std::abs (prototypeResponse (s1, freq, fs) * prototypeResponse (s2, freq, fs)
                     * prototypeResponse (toneStack (k.bass, k.treble), freq, fs)
                     * prototypeResponse (trebleSection (k.trebleSection), freq, fs))
           * 35.0 * 1.5 * k.volume;
}

// Each case names the table entries its knobs read: B25 for volume, bass and treble, B25v2 (0.6 to 1) for the
// treble section.
TEST (AmpageFlip, GainFollowsTheChainAtTheTableTargets)
{
    struct Case
    {
        double fs;
        std::vector<float> knobs;
        Targets targets;
    };
    const Case cases[] = {
        { 44100.0, { 0.5f, 0.5f, 0.5f }, { 0.498008, 0.498008, 0.498008, 0.799216 } },
        { 44100.0, { 1.0f, 0.0f, 1.0f }, { 1.0, 0.0, 1.0, 1.0 } },
        { 48000.0, { 0.8f, 1.0f, 0.0f }, { 0.804781, 1.0, 0.0, 0.6 } },
        { 48000.0, { 0.6f, 0.2f, 0.7f }, { 0.601594, 0.195219, 0.701195, 0.879216 } },
        { 96000.0, { 0.3f, 0.7f, 0.2f }, { 0.294821, 0.701195, 0.195219, 0.68 } },
    };
    for (const auto& c : cases)
    {
        AmpageFlip model;
        ModelTest::initModel (model, static_cast<float> (c.fs), c.knobs);
        for (double freq : { 50.0, 200.0, 1000.0, 5000.0 })
            EXPECT_NEAR (ModelTest::measureGain (model, freq, c.fs, 0.001f) / chainGain (c.targets, freq, c.fs), 1.0,
                         0.005)
                << freq << " Hz at " << c.fs << " Hz, knobs " << c.knobs[0] << " " << c.knobs[1] << " " << c.knobs[2];
    }
}
} // namespace
