// SuperbDual: two preamp chains on one input, each with its volume, two first-order stages, a waveshaper and a
// tone stack. Both waveshapers push into one shared oversampling filter line, so each chain's filter sums over the
// other chain's sub-samples too; the mix is scaled by 0.7 unless both volumes are low.

#include "models/amps/SuperbDual.h"
#include "ModelTestUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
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
    TONE1,
    VOLUME1,
    VOLUME2,
    TONE2,
    KNOBS
};

float shaper (float v) { return 100500.0f * v / (129200.0f * std::fabs (v) + v * v + 92490.0f); }

// Both tone stacks' table; the knob product is a power of the chain's tone value T, written as the bass exponent.
const std::vector<ModelTest::ToneTerm> TONE_TERMS = {
    { 0, 0, 0, 1.0, 0.01455699, 3.965337e-06, 35.01597, 1.48322, 0.01470182, 3.965337e-06 },
    { 1, 0, 0, 0.8228752, 0.02108, 9.551277e-05, 0.0, 1.698274, 0.03678116, 9.913342e-05 },
    { 2, 0, 0, 0.0, 0.0, -9.051628e-05, 0.0, 0.0, 0.0, 0.0 },
};

// Linear response of the shared line at freq for the two chains' shaper inputs p1 and p2 (relative to the input):
// what each chain's kernel sum makes of them. After chain 1's push the line holds, newest first, eight sub-samples
// each of chain 1 now, chain 2 one sample back, chain 1 one back, chain 2 two back and chain 1 two back; after
// chain 2's, of chain 2 now, chain 1 now, chain 2 one back, chain 1 one back and chain 2 two back. Sub-sample k
// (1 to 8) of a sample lies k/8 of the way from the sample before to it.
std::pair<Complex, Complex> sharedLineResponse (double freq, double fs, Complex p1, Complex p2)
{
    struct Group
    {
        int chain, lag;
    };
    const Group afterChain1[5] = { { 1, 0 }, { 2, 1 }, { 1, 1 }, { 2, 2 }, { 1, 2 } };
    const Group afterChain2[5] = { { 2, 0 }, { 1, 0 }, { 2, 1 }, { 1, 1 }, { 2, 2 } };
    const double w = 2.0 * PI * freq / fs;
    const double b = 30000.0 / (8.0 * fs);
    Complex y1 = 0.0, y2 = 0.0;
    for (int j = 0; j < 40; ++j)
    {
        const double x = (j - 19.5) * PI * b;
        const double g = std::sin (x) * b / x * (0.54 - 0.46 * std::cos (2.0 * PI * j / 39.0));
        const double k = 8 - j % 8;
        const Complex sub = k / 8.0 + (1.0 - k / 8.0) * std::polar (1.0, -w);
        auto entry = [&] (const Group& group) {
            return (group.chain == 1 ? p1 : p2) * std::polar (1.0, -w * group.lag) * sub;
        };
        y1 += g * entry (afterChain1[j / 8]);
        y2 += g * entry (afterChain2[j / 8]);
    }
    return { y1, y2 };
}

// The small-signal gain: each chain's volume and stages, the shaper's slope, the shared line, each tone stack,
// the mix with its 0.7 unless both volumes are at most 0.0591, and the output gain 4.
double smallSignalGain (const std::vector<float>& knobs, double freq, double fs)
{
    const double t1 = 1.0 - taper7 (knobs[TONE1], 0.5, 0.5);
    const double v1 = taper7 (knobs[VOLUME1], 0.5, 0.5);
    const double v2 = taper7 (knobs[VOLUME2], 0.5, 0.5);
    const double t2 = 1.0 - knobs[TONE2];
    const Prototype stageA { { 0.0, 1.0 }, { 340.1360544, 1.0 } };
    const Prototype stageB { { -892.8571429, -6.0 }, { 892.8571429, 1.0 } };
    const Complex stages =
        prototypeResponse (stageA, freq, fs) * prototypeResponse (stageB, freq, fs) * ModelTest::slopeAtZero (shaper);
    const auto [y1, y2] = sharedLineResponse (freq, fs, v1 * stages, v2 * stages);
    const double scale = v1 <= 0.0591 && v2 <= 0.0591 ? 1.0 : 0.7;
    return std::abs (prototypeResponse (ModelTest::toneStackFromTerms (TONE_TERMS, t1, 0.0, 0.0), freq, fs) * y1
                     + prototypeResponse (ModelTest::toneStackFromTerms (TONE_TERMS, t2, 0.0, 0.0), freq, fs) * y2)
           * scale * 4.0;
}

TEST (SuperbDual, ToneStackMatchesItsTermTable)
{
    // The tone value goes in as the first argument; the other two play no part.
    ModelTest::expectToneStackMatchesTerms (SuperbDual::toneStackPrototype, TONE_TERMS,
                                            { 0.0, 0.1, 0.25, 0.5, 0.74609375, 1.0 }, { 0.0 });
}

// Knobs are set after the model has run at 0.5 everywhere, so the glides are part of what is measured.
// A chain whose volume is 0 pushes zeros, so the other chain's sum runs over its own entries alone: half the
// kernel. Both volume knobs at 0.1 or below leave the mix unscaled; one of them at 0.13 brings the 0.7 in.
TEST (SuperbDual, SmallSignalGainFollowsBothChainsThroughTheSharedLine)
{
    // Stage B's gain reaches 6 and the shaper's knee lies near 0.7.
    const float amplitude = 1.0e-6f;
    const std::vector<ModelTest::GainCase> cases = {
        { 44100.0, { 0.5f, 0.5f, 0.5f, 0.5f } },  { 44100.0, { 0.3f, 0.7f, 0.0f, 0.8f } },
        { 48000.0, { 1.0f, 0.0f, 0.6f, 0.0f } },  { 48000.0, { 0.0f, 0.1f, 0.05f, 1.0f } },
        { 96000.0, { 0.6f, 0.1f, 0.13f, 0.2f } }, { 96000.0, { 0.8f, 1.0f, 0.3f, 0.4f } },
    };
    const std::vector<double> freqs = { 100.0, 1000.0, 5000.0, 12000.0 };
    ModelTest::expectGainFollowsChain (ModelTest::make<SuperbDual>, cases, freqs, amplitude, smallSignalGain, 0.005,
                                       ModelTest::KnobStart::AFTER_INIT_AT_HALF);
}
} // namespace
