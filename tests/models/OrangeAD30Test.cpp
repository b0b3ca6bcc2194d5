// OrangeAD30: one fixed section, a drive linear in the preamp value, an odd cubic rational waveshaper whose cube
// is the single-precision power function's, the tone stack and twice its output times the master.

#include "models/amps/OrangeAD30.h"
#include "ModelTestUtils.h"
#include "models/dsp/Waveshapers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
using ModelTest::Complex;
using ModelTest::Prototype;
using ModelTest::prototypeResponse;
using ModelTest::taper7;

enum Knob
{
    MASTER,
    PREAMP,
    BASS,
    MIDDLE,
    TREBLE,
    KNOBS
};

float shaper (float u)
{
    const float m = std::fabs (u);
    const float m3 = std::pow (m, 3.0f);
    const float sign = u < 0.0f ? -1.0f : 1.0f;
    const float u2 = u * u;
    return sign * (0.1145f * m - 0.1091f * u2 + 0.8126f * m3) / (0.1417f + 0.2648f * m - 0.02084f * u2 + m3);
}

Prototype toneStack (double l, double m, double t)
{
    Prototype p;
    p.num = { 0.0, l + 0.1988764045 * m + 0.01123595506 * t,
              1.908314607e-4 * l + 3.144269663e-5 * m + 6.723595506e-5 * t + 0.0011 * l * m,
              1.729348315e-7 * l * m + 3.697977528e-7 * l * t };
    p.den = { 89.88764045, 0.5491235955 + l + 0.1988764045 * m,
              6.723595506e-5 + 0.003149213483 * l + 3.144269663e-5 * m + 0.0011 * l * m,
              3.697977528e-7 * l + 1.729348315e-7 * l * m };
    return p;
}

Complex beforeShaper (const float* knobs, double freq, double fs)
{
    const Prototype sectionA { { 0.0, 0.020800000001331198 },
                               { 0.500000000032, 0.020500000001312, 2.7200000001740796e-7 } };
    return taper7 (knobs[PREAMP], 0.5, 0.5) * 400.0 * prototypeResponse (sectionA, freq, fs);
}

Complex afterShaper (const float* knobs, double freq, double fs)
{
    const double l = taper7 (knobs[BASS], 0.25, 0.75), m = taper7 (knobs[MIDDLE], 0.5, 0.5),
                 t = taper7 (knobs[TREBLE], 0.5, 0.5);
    return prototypeResponse (toneStack (l, m, t), freq, fs) * 2.0 * static_cast<double> (knobs[MASTER]);
}

const ModelTest::ExpectedGain smallSignalGain = ModelTest::smallSignalGainOf (shaper, beforeShaper, afterShaper);

// The fast cube stands in for std::pow (x, 3.0f) bit for bit: a stride through every float bit pattern, and the
// values near a rounding midpoint where it has to ask the power function.
TEST (OrangeAD30, CubeIsThePowerFunctionsBitForBit)
{
    int asked = 0;
    for (std::uint64_t bits = 0; bits <= 0xffffffffu; bits += 997)
    {
        const auto pattern = static_cast<std::uint32_t> (bits);
        float x;
        std::memcpy (&x, &pattern, sizeof x);
        const float want = std::pow (x, 3.0f);
        const float got = Waveshaper::powfCube (x);
        if (std::isnan (want))
        {
            ASSERT_TRUE (std::isnan (got)) << std::hex << pattern;
            continue;
        }
        ASSERT_EQ (std::memcmp (&want, &got, sizeof want), 0) << std::hex << pattern << ": " << want << " " << got;
        const double c = static_cast<double> (x) * x * x;
        asked += static_cast<float> (c * (1.0 + 0x1p-29)) != static_cast<float> (c * (1.0 - 0x1p-29));
    }
    EXPECT_GT (asked, 1000); // the slow path was part of the check
}

// Knobs are set after the model has run at 0.5 everywhere, so the glides are part of what is measured. Bass 0
// leaves the middle and treble terms as the tone stack's only path.
TEST (OrangeAD30, SmallSignalGainFollowsTheChain)
{
    // Section A peaks near 1 and the drive reaches 400; the shaper's knee is near 0.15.
    const float amplitude = 1.0e-7f;
    const std::vector<ModelTest::GainCase> cases = {
        { 44100.0, { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f } },
        { 44100.0, { 1.0f, 1.0f, 0.0f, 1.0f, 0.3f } },
        { 48000.0, { 0.4f, 0.3f, 1.0f, 0.0f, 1.0f } },
        { 96000.0, { 0.7f, 0.8f, 0.2f, 0.6f, 0.0f } },
    };
    const std::vector<double> freqs = { 100.0, 1000.0, 5000.0 };
    ModelTest::expectGainFollowsChain (ModelTest::make<OrangeAD30>, cases, freqs, amplitude, smallSignalGain, 0.005,
                                       ModelTest::KnobStart::AFTER_INIT_AT_HALF);
}

TEST (OrangeAD30, DrivenHardTheFundamentalFollowsTheShaper)
{
    ModelTest::expectDrivenFundamentalFollowsShaper (ModelTest::make<OrangeAD30>, shaper, beforeShaper, afterShaper,
                                                     { { 0.6f, 0.7f, 0.4f, 0.5f, 0.6f } }, { 0.1, 1.0, 30.0, 300.0 });
}
} // namespace
