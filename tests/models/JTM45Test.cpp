// JTM45: the small-signal response of the whole chain against its analog prototypes, with an output gain
// that follows the square of the master.

#include "models/amps/JTM45.h"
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

// The shaper's knee sits at 0.022, so the signal before it has to stay far below that.
constexpr float AMPLITUDE = 1.0e-6f;

struct Knobs
{
    float presence, master, preamp, bass, middle, treble;
};

Knobs knobsOf (const std::vector<float>& v) { return { v[0], v[1], v[2], v[3], v[4], v[5] }; }

float shaper (float u) { return 0.4267f * u / (std::fabs (u) + 0.02243f); }

Prototype toneStack (double l, double m, double t)
{
    return { { 0.0, -0.03110972569 - l + 0.005486284289 * m + 0.0006234413965 * t,
               -2.05361596e-5 - 0.00128553616 * l - 2.681421446e-5 * m + 1.521197007e-5 * t + 0.0011 * l * m
                   + 2.75e-5 * m * m,
               -7.406483791e-7 * l - 1.851620948e-8 * m + 1.920199501e-7 * l * m + 5.486284289e-7 * l * t
                   + 1.371571072e-8 * m * t + 4.800498753e-9 * m * m },
             { -4.987531172, -0.1528054863 - l + 0.005486284289 * m,
               -2.05361596e-5 - 0.005674563591 * l - 1.365399002e-4 * m + 0.0011 * l * m + 2.75e-5 * m * m,
               -7.406483791e-7 * l - 1.851620948e-8 * m + 1.920199501e-7 * l * m + 4.800498753e-9 * m * m } };
}

// Input gain 100 g^2, high-pass, low-pass, shaper slope, oversampler, tone stack, presence and 8 M^2.
Complex expectedResponse (const Knobs& k, double freq, double fs)
{
    const Prototype sectionA { { 0.0, 0.000408080401 }, { 1.0, 0.000408080401 } };
    const Prototype sectionB { { 1.0 }, { 1.0, 1.499589879196995e-4 } };
    const double g = taper7 (k.preamp, 0.2, 0.002049);
    const double l = taper7 (k.bass, 0.1, 0.9);
    const double m = 1.0 - taper7 (k.middle, 0.5, 0.5), t = 1.0 - taper7 (k.treble, 0.5, 0.5);
    return 100.0 * g * g * ModelTest::prototypeResponse (sectionA, freq, fs)
           * ModelTest::prototypeResponse (sectionB, freq, fs) * ModelTest::slopeAtZero (shaper)
           * ModelTest::oversamplerResponse (freq, fs) * ModelTest::prototypeResponse (toneStack (l, m, t), freq, fs)
           * ModelTest::prototypeResponse (presenceNetwork (rtaper7 (k.presence, 0.1, 0.9), ModelTest::SHARED_PRESENCE),
                                           freq, fs)
           * (8.0 * k.master * k.master);
}

TEST (JTM45, SmallSignalGainFollowsTheChain)
{
    ModelTest::expectGainFollowsChain (
        ModelTest::make<JTM45>,
        {
            { 44100.0, { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f } },
            { 44100.0, { 0.5f, 0.25f, 0.5f, 0.5f, 0.5f, 0.5f } }, // a quarter of the gain above: the master is squared
            { 44100.0, { 0.3f, 1.0f, 0.9f, 0.8f, 0.2f, 0.9f } },
            { 48000.0, { 0.0f, 0.6f, 1.0f, 1.0f, 1.0f, 0.0f } },
            { 96000.0, { 1.0f, 0.8f, 0.2f, 0.2f, 0.7f, 0.4f } },
        },
        { 100.0, 1000.0, 5000.0 }, AMPLITUDE,
        [] (const std::vector<float>& knobs, double freq, double fs) {
            return std::abs (expectedResponse (knobsOf (knobs), freq, fs));
        },
        0.005, ModelTest::KnobStart::AT_INIT);
}
} // namespace
