// Offline sample-rate conversion of impulse responses.

#include "SignalHelpers.h"
#include "StageTestUtils.h"
#include "core/stages/AudioTools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Compares magnitudes, so a negative impulse is found as well as a positive one. The strict
// comparison keeps the earlier of two equal peaks, and an n of 0 gives 0 without reading x.
int peakIndex (const float* x, int n)
{
    int best = 0;
    for (int i = 1; i < n; ++i)
        if (std::abs (x[i]) > std::abs (x[best]))
            best = i;
    return best;
}

// The shape is asserted before the loops because their bounds come from expected; a smaller actual
// would otherwise be read past its end. A failed ASSERT leaves this helper but not the test that
// called it.
void expectSameSamples (const juce::AudioBuffer<float>& expected, const juce::AudioBuffer<float>& actual)
{
    ASSERT_EQ (actual.getNumChannels(), expected.getNumChannels());
    ASSERT_EQ (actual.getNumSamples(), expected.getNumSamples());
    for (int c = 0; c < expected.getNumChannels(); ++c)
        for (int i = 0; i < expected.getNumSamples(); ++i)
            ASSERT_EQ (actual.getSample (c, i), expected.getSample (c, i)) << "channel " << c << " sample " << i;
}
} // namespace

TEST (ConvertSampleRate, EqualRatesAndUnusableRatesGiveAnOwnedCopy)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        float from, to;
    } cases[] = { { 44100.0f, 44100.0f }, { 48000.0f, 48000.0f }, { 0.0f, 48000.0f }, { 44100.0f, 0.0f },
                  { -1.0f, 48000.0f },    { 44100.0f, -2.0f },    { nan, 48000.0f },  { 44100.0f, nan },
                  { inf, 48000.0f },      { 44100.0f, inf }, // not finite
                  { 1.0f, 1.0e6f } };                        // a million times as long: refused
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.from << " -> " << c.to);
        auto left = makeTestResponse (300, 0);
        auto right = makeTestResponse (300, 1);
        float* channels[] = { left.data(), right.data() };
        const juce::AudioBuffer<float> referring (channels, 2, 300); // refers to our vectors

        const auto copy = AudioTools::convertSampleRate (referring, c.from, c.to);
        ASSERT_NE (copy, nullptr);
        // bufferOf copies the samples, so expected keeps the original value of left[5] when the
        // vector is overwritten below.
        const auto expected = bufferOf ({ left, right });
        expectSameSamples (expected, *copy);

        left[5] = 123.0f; // the copy must not follow the source's memory
        EXPECT_EQ (copy->getSample (0, 5), expected.getSample (0, 5));
    }
}

TEST (ConvertSampleRate, BufferWithoutChannelsGivesAnEmptyBuffer)
{
    const juce::AudioBuffer<float> none;
    // The three targets stand for a real conversion, equal rates and an unusable rate; all of them
    // must give a buffer object rather than null.
    for (float to : { 48000.0f, 44100.0f, 0.0f })
    {
        const auto result = AudioTools::convertSampleRate (none, 44100.0f, to);
        ASSERT_NE (result, nullptr);
        EXPECT_EQ (result->getNumChannels(), 0);
        EXPECT_EQ (result->getNumSamples(), 0);
    }
}

// The length is n * to / from with the fraction cut off, not rounded: 1112.6 gives 1112. In the
// 44100.7 case, a rate first cut to 44100 would equal the target and give 1211 instead of 1210.
// One sample converted down comes to 0.92, so the result has two channels and no samples.
TEST (ConvertSampleRate, LengthIsTheTruncatedSinglePrecisionProduct)
{
    const struct
    {
        int n;
        float from, to;
        int expected;
    } cases[] = {
        { 1211, 44100.0f, 48000.0f, 1318 }, // 1318.09
        { 1211, 48000.0f, 44100.0f, 1112 }, // 1112.6
        { 1440, 48000.0f, 96000.0f, 2880 }, { 1440, 48000.0f, 44100.0f, 1323 },
        { 1211, 44100.7f, 44100.0f, 1210 }, // 1210.98: the fractional rate counts
        { 1, 48000.0f, 44100.0f, 0 },       { 0, 44100.0f, 48000.0f, 0 },
        { 5, 44100.0f, 192000.0f, 21 }, // 21.77: longer than the input, padded by the resampler's own ringing
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.n << " samples " << c.from << " -> " << c.to);
        juce::AudioBuffer<float> buffer (2, c.n);
        // A newly sized AudioBuffer holds undefined samples, so it is cleared before the impulse
        // goes in.
        buffer.clear();
        if (c.n > 0)
            buffer.setSample (0, 0, 1.0f);
        const auto result = AudioTools::convertSampleRate (buffer, c.from, c.to);
        EXPECT_EQ (result->getNumChannels(), 2);
        EXPECT_EQ (result->getNumSamples(), c.expected);
        // Channel 0 carries the impulse and has to be finite. Channel 1 is silent and must stay
        // exactly 0, which would fail if the channels leaked into one another or the padded end
        // held stray values.
        for (int i = 0; i < result->getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (result->getSample (0, i)) && result->getSample (1, i) == 0.0f) << i;
    }
}

TEST (ConvertSampleRate, SineKeepsItsAmplitudeAndFrequency)
{
    // A quarter of a second: 11025 samples, which become exactly 12000 at 48000 Hz.
    const int n = 44100 / 4;
    const auto sine = makeSine (1000.0, 44100.0, n, 0.5f);
    const auto result = AudioTools::convertSampleRate (bufferOf ({ sine }), 44100.0f, 48000.0f);
    ASSERT_EQ (result->getNumSamples(), 12000);

    // Away from both ends, where the resampler sees the cut-off edges of the input; 166 whole periods.
    const int start = 2000, length = 166 * 48;
    const float* middle = result->getReadPointer (0) + start;
    const double atTone = goertzelMagnitude (middle, length, 1000.0, 48000.0);
    EXPECT_NEAR (20.0 * std::log10 (atTone / 0.5), 0.0, 0.1);
    // The RMS of a sine times the square root of 2 is its amplitude. It takes in all content of
    // the window, so energy added away from the tone shows here where the tone measurement misses
    // it.
    EXPECT_NEAR (20.0 * std::log10 (rms (middle, length) * std::sqrt (2.0) / 0.5), 0.0, 0.1);
    // A conversion that got the ratio wrong would move the tone to 918.75 Hz (or 1088 Hz); what is left there
    // is the window's leakage from 1000 Hz.
    EXPECT_LT (goertzelMagnitude (middle, length, 918.75, 48000.0), 0.05 * atTone);
    EXPECT_LT (goertzelMagnitude (middle, length, 1088.4, 48000.0), 0.05 * atTone);
}

TEST (ConvertSampleRate, FirstOutputSampleLinesUpWithTheFirstInputSample)
{
    // An impulse at 100 of 44100 Hz lies at 108.84 of 48000 Hz; channels are converted on their own.
    juce::AudioBuffer<float> buffer (2, 1000);
    buffer.clear();
    buffer.setSample (0, 100, 1.0f);
    buffer.setSample (1, 400, -1.0f);
    const auto up = AudioTools::convertSampleRate (buffer, 44100.0f, 48000.0f);
    const int upLeft = peakIndex (up->getReadPointer (0), up->getNumSamples());
    // The ideal position falls between two samples, so either neighbour may hold the peak.
    EXPECT_TRUE (upLeft == 108 || upLeft == 109) << upLeft;
    const int upRight = peakIndex (up->getReadPointer (1), up->getNumSamples()); // 435.37
    EXPECT_TRUE (upRight == 435 || upRight == 436) << upRight;
    // peakIndex ignores the sign, so the polarity of the negative impulse needs its own check.
    EXPECT_LT (up->getSample (1, upRight), 0.0f);

    const auto down = AudioTools::convertSampleRate (buffer, 48000.0f, 44100.0f); // 91.875
    const int downLeft = peakIndex (down->getReadPointer (0), down->getNumSamples());
    EXPECT_TRUE (downLeft == 91 || downLeft == 92) << downLeft;
}
