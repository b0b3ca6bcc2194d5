// The filter designs of the cabinet and impulse-response stages: the construction table, the designed shapes at
// each rate, and frequencies and gains kept inside the stable range.

#include "dsp/CabFilterDesign.h"
#include "SignalHelpers.h"
#include "core/stages/SampleProcessorDuplicator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>

namespace
{
// The order is b0, b1, b2, a1, a2. The checks don't stop at a mismatch, so one run lists each
// coefficient that is off.
void expectCoefficients (const std::array<float, 5>& actual, const std::array<float, 5>& expected, float tolerance)
{
    for (size_t i = 0; i < 5; ++i)
        EXPECT_NEAR (actual[i], expected[i], tolerance) << "coefficient " << i;
}

// Drops slot 3, which holds a0. It must be exactly 1, because magnitudeAt and isStable read the
// other slots without dividing by it.
std::array<float, 5> withoutA0 (const std::array<float, 6>& c)
{
    EXPECT_EQ (c[3], 1.0f);
    return { c[0], c[1], c[2], c[4], c[5] };
}

double magnitudeAt (const std::array<float, 6>& c, double frequency, double rate)
{
    // z^-1 on the unit circle: 1 at 0 Hz and -1 at half the rate, so at both ends the response is
    // a plain ratio of coefficient sums.
    const auto z1 = std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * frequency / rate);
    const auto z2 = z1 * z1;
    const double b0 = c[0], b1 = c[1], b2 = c[2], a1 = c[4], a2 = c[5];
    return std::abs ((b0 + b1 * z1 + b2 * z2) / (1.0 + a1 * z1 + a2 * z2));
}

// Both poles of 1 + a1 z^-1 + a2 z^-2 strictly inside the unit circle.
bool isStable (const std::array<float, 6>& c)
{
    // The pole test below looks at a1 and a2 only; a NaN or infinite b coefficient is caught here.
    for (float x : c)
        if (! std::isfinite (x))
            return false;
    const double a1 = c[4], a2 = c[5];
    // The margin can be tiny: the 20 Hz low cut in the table has |a1| = 1.9959702 against 1 + a2 =
    // 1.9959783.
    return std::abs (a2) < 1.0 && std::abs (a1) < 1.0 + a2;
}
} // namespace

TEST (CabFilterDesign, MatchesTheConstructionTable)
{
    // Calls the inner design directly, because designHighCut would limit 20000 Hz first. The row
    // passes 0 Hz at unity: the b values sum to 3.2529761, as does 1 + a1 + a2 to within rounding.
    expectCoefficients (withoutA0 (CabFilterDesignDetail::butterworthLowPass (20000.0f, 44100.0f)),
                        { 0.8132440f, 1.6264881f, 0.8132440f, 1.5913007f, 0.6616755f }, 1e-6f);
    // 20000 Hz lies above 0.45 * 44100 = 19845 Hz: the block function's design is limited there.
    EXPECT_EQ (designHighCut (20000.0f, 44100.0f), designHighCut (19845.0f, 44100.0f));
    expectCoefficients (withoutA0 (designLowCut (20.0f, 44100.0f)),
                        { 0.9979871f, -1.9959743f, 0.9979871f, -1.9959702f, 0.9959783f }, 1e-6f);
    // With no gain the numerator equals the denominator and the shelf cancels out. The table's
    // tolerance would let a small difference through, hence the exact comparisons after it.
    const auto unityShelf = designPresenceShelf (0.0f, 44100.0f);
    expectCoefficients (withoutA0 (unityShelf), { 1.0f, -1.0351713f, 0.3678107f, -1.0351713f, 0.3678107f }, 1e-6f);
    EXPECT_EQ (unityShelf[1], unityShelf[4]); // exactly unity at 0 dB
    EXPECT_EQ (unityShelf[2], unityShelf[5]);
}

TEST (CabFilterDesign, ResponsesHaveTheirDesignedShape)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        const float fs = (float) rate;
        const auto highCut = designHighCut (5000.0f, fs);
        EXPECT_NEAR (magnitudeAt (highCut, 0.0, rate), 1.0, 1e-5);
        // Half the power at the corner: 10 log10 (0.5) = -3.0103 dB. The low cut is held to the
        // same figure, but its passband is checked at half the rate instead of 0 Hz.
        EXPECT_NEAR (20.0 * std::log10 (magnitudeAt (highCut, 5000.0, rate)), -3.0103, 0.01);
        const auto lowCut = designLowCut (100.0f, fs);
        EXPECT_NEAR (magnitudeAt (lowCut, rate / 2.0, rate), 1.0, 1e-5);
        EXPECT_NEAR (20.0 * std::log10 (magnitudeAt (lowCut, 100.0, rate)), -3.0103, 0.01);
        for (float gain : { 6.0f, -6.0f, 12.0f, -12.0f })
        {
            const auto shelf = designPresenceShelf (gain, fs);
            EXPECT_NEAR (20.0 * std::log10 (magnitudeAt (shelf, 0.0, rate)), 0.0, 1e-4) << gain;
            EXPECT_NEAR (20.0 * std::log10 (magnitudeAt (shelf, rate / 2.0, rate)), gain, 1e-3) << gain;
            // At the corner the shelf gives sqrt ((1 + V^2) / 2) (boost), its inverse for 1/V (cut).
            const double v = std::pow (10.0, std::abs (gain) / 20.0);
            // For 6 dB, V^2 is 3.981, so the corner lies at 10 log10 (2.4905) = 3.96 dB; for -6 dB
            // the sign turns it into -3.96 dB.
            const double corner = 10.0 * std::log10 ((1.0 + v * v) / 2.0) * (gain > 0.0f ? 1.0 : -1.0);
            EXPECT_NEAR (20.0 * std::log10 (magnitudeAt (shelf, 5000.0, rate)), corner, 0.01) << gain;
        }
    }
}

TEST (CabFilterDesign, FrequenciesAreKeptInsideTheStableRange)
{
    // 20000 Hz is above half of 32000 Hz: the high cut is designed at 0.45 * 32000 = 14400 Hz instead.
    const auto clamped = designHighCut (20000.0f, 32000.0f);
    EXPECT_EQ (clamped, designHighCut (14400.0f, 32000.0f));
    EXPECT_TRUE (isStable (clamped));
    EXPECT_NEAR (magnitudeAt (clamped, 0.0, 32000.0), 1.0, 1e-5);
    EXPECT_NE (designHighCut (14000.0f, 32000.0f), clamped); // below the limit nothing changes

    // JUCE takes b0, b1, b2, a0, a1, a2, the order of the design's array, so the slots go in
    // unchanged.
    IIRDuplicator holder (new juce::dsp::IIR::Coefficients<float> (clamped[0], clamped[1], clamped[2], clamped[3],
                                                                   clamped[4], clamped[5]));
    holder.prepare ({ 32000.0, 512, 1 });
    auto noise = makePluck (32000.0, 32000, 7);
    for (auto& x : noise)
        x = holder.processChannelSample (0, x);
    EXPECT_TRUE (allFiniteNormal (noise.data(), (int) noise.size()));
    // The coefficient test says nothing about the running filter; a growing output would break
    // this bound.
    EXPECT_LT (peakAbs (noise.data(), (int) noise.size()), 2.0f);

    // NaN fails every ordered comparison, so a limit built on comparisons lets it through or stops
    // it depending on how it is written.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float rate : { 8000.0f, 32000.0f, 44100.0f, 192000.0f })
        for (float f : { -5.0f, 0.0f, 0.5f, 20.0f, 1000.0f, 20000.0f, 1.0e6f, nan })
        {
            SCOPED_TRACE (testing::Message() << f << " Hz at " << rate);
            EXPECT_TRUE (isStable (designHighCut (f, rate)));
            EXPECT_TRUE (isStable (designLowCut (f, rate)));
        }
    // At 8000 Hz the shelf's 5000 Hz corner is above half the rate, so it has to be moved as well.
    // A gain of 1000 dB would be a factor of 10^50, more than a float can hold.
    for (float gain : { -1000.0f, -12.0f, 12.0f, 1000.0f, nan })
        EXPECT_TRUE (isStable (designPresenceShelf (gain, 8000.0f))) << gain;
}
