// Rectifier: input gain and two sections before the 8x oversampled waveshaper, then the three-knob tone stack, a
// post filter of four sections and the shared presence network on a smoothed value; tapers are powers.

#include "models/amps/Rectifier.h"
#include "ModelTestUtils.h"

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
    GAIN,
    BASS,
    MIDDLE,
    TREBLE,
    PRESENCE,
    MASTER,
    KNOBS
};

float shaper (float u)
{
    const float a = std::fabs (u);
    return (u < 0.0f ? -1.0f : 1.0f) * 53530.0f * a / (a * a + 134300.0f * a + 8731.0f);
}

Prototype toneStack (double b, double m, double t)
{
    return { { 0.0, 0.025 + b + 0.02417795 * m + 0.007234043 * t,
               1.032495e-5 + 0.0004129981 * b + 3.223404e-5 * m + 2.72e-5 * t + 0.001 * b * m - 2.5e-5 * m * m,
               8.779497e-9 * m + 1.36e-8 * t + 3.511799e-7 * b * m + 5.44e-7 * b * t - 1.36e-8 * m * t
                   - 8.779497e-9 * m * m },
             { 24.17795, 0.1231431 + b + 0.02417795 * m,
               8.29795e-5 + 0.00223118 * b - 1.32205e-5 * m + 0.001 * b * m - 2.5e-5 * m * m,
               1.36e-8 + 5.44e-7 * b - 4.820503e-9 * m + 3.511799e-7 * b * m - 8.779497e-9 * m * m } };
}

// Input gain 5 G and the two sections in front of the oversampler.
Complex beforeShaper (const float* k, double freq, double fs)
{
    const Prototype s1 { { 0.0, 1.0 }, { 277.7778, 1.0 } };
    const Prototype s2 { { -1.827485e11, -2.876462e9 }, { 1.827485e11, 1.458333e8, 26827.49, 1.0 } };
    return 5.0 * k[GAIN] * prototypeResponse (s1, freq, fs) * prototypeResponse (s2, freq, fs);
}

// The tone stack on the powers of its knobs, the post filter, the presence network and the output gain 1.8 m.
Complex afterShaper (const float* k, double freq, double fs)
{
    const Prototype post[] = {
        { { 682250.0, 577.0, 0.03257 }, { 1.13375e8, 25375.0, 1.0 } },
        { { 1089000.0, 2756.0, 1.477 }, { 309500.0, 680.0, 1.0 } },
        { { 2.05325e9, 1.156e5, 2.195 }, { 5.89e8, 31640.0, 1.0 } },
        { { 1.196e9, 103650.0, 1.913 }, { 1.17125e8, 27265.0, 1.0 } },
    };
    Complex h = prototypeResponse (
        toneStack (std::pow (k[BASS], 3.0), std::pow (k[MIDDLE], 2.0), std::pow (k[TREBLE], 1.5)), freq, fs);
    for (const auto& section : post)
        h *= prototypeResponse (section, freq, fs);
    return h
           * prototypeResponse (ModelTest::presenceNetwork (std::pow (k[PRESENCE], 0.1), ModelTest::SHARED_PRESENCE),
                                freq, fs)
           * (1.8 * k[MASTER]);
}

const ModelTest::ExpectedGain smallSignalGain = ModelTest::smallSignalGainOf (shaper, beforeShaper, afterShaper);

// Knobs are set after initialisation at 0.5, so the glides, the presence network among them, are measured too.
TEST (Rectifier, SmallSignalGainFollowsTheChain)
{
    // The shaper's knee lies at 0.065; the sections in front gain some 100 at the most.
    const float amplitude = 1.0e-7f;
    ModelTest::expectGainFollowsChain (ModelTest::make<Rectifier>,
                                       {
                                           { 44100.0, { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f } },
                                           { 44100.0, { 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f } },
                                           { 48000.0, { 0.3f, 1.0f, 0.0f, 1.0f, 0.0f, 0.6f } },
                                           { 96000.0, { 0.8f, 0.6f, 0.4f, 0.3f, 0.7f, 0.5f } },
                                       },
                                       { 100.0, 1000.0, 5000.0 }, amplitude, smallSignalGain, 0.005,
                                       ModelTest::KnobStart::AFTER_INIT_AT_HALF);
}

// Driven into the shaper's curve and far past it, the fundamental that comes out is what the shaper makes of the
// sine the sections in front deliver, carried on by the oversampler and everything behind it.
TEST (Rectifier, DrivenHardTheFundamentalFollowsTheShaper)
{
    ModelTest::expectDrivenFundamentalFollowsShaper (ModelTest::make<Rectifier>, shaper, beforeShaper, afterShaper,
                                                     { { 0.7f, 0.4f, 0.6f, 0.5f, 0.8f, 0.7f } }, { 0.03, 0.3, 30.0 });
}
} // namespace
