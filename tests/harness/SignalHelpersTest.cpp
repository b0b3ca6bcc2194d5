/*
 * Checks the measuring helpers against signals with known answers, then uses them to examine the
 * plucked test signal. Sines of known amplitude test goertzelMagnitude, rms and peakAbs, and
 * chosen float values test allFiniteNormal. makePluck is checked for repeatability first, then for
 * level, decay and pitch through those same helpers.
 */
#include "SignalHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
struct ToneCase
{
    double freq;
    double rate;
    float amp;
};

// Whole periods at each rate, so the magnitude is the amplitude itself.
const ToneCase TONES[] = {
    { 1000.0, 48000.0, 1.0f },
    { 100.0, 44100.0, 0.25f },
    { 3000.0, 96000.0, 0.5f },
    { 441.0, 44100.0, 0.01f },
};

TEST (SignalHelpers, GoertzelReadsTheAmplitudeOfASine)
{
    for (const auto& t : TONES)
    {
        const int n = static_cast<int> (t.rate); // one second: whole periods for every case
        const auto sine = makeSine (t.freq, t.rate, n, t.amp);
        SCOPED_TRACE (testing::Message() << t.freq << " Hz at " << t.rate);

        // The tolerance scales with the amplitude: for the 0.01 tone it is 1e-6, where a fixed
        // 1e-4 would allow an error of one percent.
        EXPECT_NEAR (goertzelMagnitude (sine.data(), n, t.freq, t.rate), t.amp, 1e-4 * t.amp);
        // Another whole-period frequency sees next to nothing.
        EXPECT_LT (goertzelMagnitude (sine.data(), n, t.freq * 2.0, t.rate), 1e-4 * t.amp);
        EXPECT_NEAR (rms (sine.data(), n), t.amp / std::sqrt (2.0), 1e-4 * t.amp);
        // Looser than the others because samples can miss the crest: 100 Hz at 44100 Hz has 441
        // samples a period, which puts a quarter period at 110.25 samples.
        EXPECT_NEAR (peakAbs (sine.data(), n), t.amp, 1e-3 * t.amp);
    }
}

TEST (SignalHelpers, GoertzelSeparatesTwoTones)
{
    const double rate = 48000.0;
    // A tenth of a second holds 20 periods of 200 Hz and 100 of 1000 Hz. Both are whole, so
    // neither tone leaks into the other's reading.
    const int n = 4800;
    auto mix = makeSine (200.0, rate, n, 0.3f);
    const auto other = makeSine (1000.0, rate, n, 0.1f);
    for (int i = 0; i < n; ++i)
        mix[static_cast<size_t> (i)] += other[static_cast<size_t> (i)];

    EXPECT_NEAR (goertzelMagnitude (mix.data(), n, 200.0, rate), 0.3, 1e-4);
    EXPECT_NEAR (goertzelMagnitude (mix.data(), n, 1000.0, rate), 0.1, 1e-4);
}

float fromBits (uint32_t bits)
{
    float f;
    // Copies the bit pattern itself; a cast would convert the number, turning 1u into 1.0f.
    std::memcpy (&f, &bits, sizeof f);
    return f;
}

TEST (SignalHelpers, AllFiniteNormalRejectsNanInfinityAndSubnormals)
{
    struct Case
    {
        const char* name;
        float value;
        bool accepted;
    };
    // Subnormals have a zero exponent field and a non-zero fraction: 0x007fffff is one step below
    // the smallest normal, 0x00800000. Both zeros share that exponent field but must be accepted.
    const Case cases[] = {
        { "zero", 0.0f, true },
        { "negative zero", -0.0f, true },
        { "smallest normal", std::numeric_limits<float>::min(), true },
        { "largest", std::numeric_limits<float>::max(), true },
        { "ordinary", -0.75f, true },
        { "quiet NaN", std::numeric_limits<float>::quiet_NaN(), false },
        { "infinity", std::numeric_limits<float>::infinity(), false },
        { "minus infinity", -std::numeric_limits<float>::infinity(), false },
        { "smallest subnormal", fromBits (0x00000001u), false },
        { "largest subnormal", fromBits (0x007fffffu), false },
        { "negative subnormal", fromBits (0x80000100u), false },
    };

    for (const auto& c : cases)
    {
        // The odd value last, among ordinary samples, so the whole buffer is scanned.
        std::vector<float> buffer (64, 0.25f);
        buffer.back() = c.value;
        EXPECT_EQ (allFiniteNormal (buffer.data(), static_cast<int> (buffer.size())), c.accepted) << c.name;
    }

    // An empty buffer passes, and its pointer may be null.
    EXPECT_TRUE (allFiniteNormal (nullptr, 0));
}

TEST (SignalHelpers, PluckIsDeterministicAndDependsOnTheSeed)
{
    const double rate = 44100.0;
    // Three seconds and 1234 samples, so that the length is not a whole number of seconds.
    const int n = 3 * 44100 + 1234;
    const auto a = makePluck (rate, n, 1);
    const auto b = makePluck (rate, n, 1);
    const auto c = makePluck (rate, n, 2);

    ASSERT_EQ (a.size(), static_cast<size_t> (n));
    EXPECT_EQ (a, b);
    EXPECT_NE (a, c);

    // A shorter request is the start of the longer one.
    const auto shorter = makePluck (rate, 1000, 1);
    // Holds only if the samples do not depend on the requested length.
    EXPECT_TRUE (std::equal (shorter.begin(), shorter.end(), a.begin()));
}

TEST (SignalHelpers, PluckIsAGuitarLikeNoteEverySecond)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        const int second = static_cast<int> (rate);
        const int n = 4 * second;
        const auto x = makePluck (rate, n, 7);
        ASSERT_TRUE (allFiniteNormal (x.data(), n));

        for (int s = 0; s < 4; ++s)
        {
            // Each second is measured alone: at 48000 Hz the third note starts at sample 96000.
            const float* note = x.data() + s * second;
            EXPECT_NEAR (peakAbs (note, second), 0.5f, 0.01f);

            // Struck at the start of each second and dying away towards its end.
            const int tenth = second / 10;
            // Compares the first tenth with the last: at 48000 Hz, samples 0 to 4799 against 43200
            // to 47999.
            EXPECT_GT (rms (note, tenth), 4.0 * rms (note + 9 * tenth, tenth));

            // Its strongest component is a fundamental in the guitar range: scan 100..340 Hz.
            double bestFreq = 0.0, bestMagnitude = 0.0;
            // Half a second resolves about 2 Hz, so steps of 1 Hz do not jump over a peak.
            for (double f = 100.0; f <= 340.0; f += 1.0)
            {
                const double m = goertzelMagnitude (note, second / 2, f, rate);
                if (m > bestMagnitude)
                {
                    bestMagnitude = m;
                    bestFreq = f;
                }
            }
            // These bounds lie inside the scanned range, so a maximum at either edge of the scan
            // fails, as does a silent note, which leaves bestFreq at 0.
            EXPECT_GE (bestFreq, 108.0);
            EXPECT_LE (bestFreq, 332.0);

            // More than a pure tone: the second harmonic is there too.
            EXPECT_GT (goertzelMagnitude (note, second / 2, 2.0 * bestFreq, rate), 0.05 * bestMagnitude);
        }
    }
}
} // namespace
