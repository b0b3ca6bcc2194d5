// Marshell800: the small-signal response of the whole chain against its analog prototypes, the 3 kHz
// presence shelf, the preamp that takes effect without a glide and the master that glides from four times
// its raw value.

#include "models/amps/Marshell800.h"
#include "ModelTestUtils.h"
#include "SignalHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using ModelTest::Complex;
using ModelTest::Prototype;

constexpr double PI = 3.14159265358979323846;

// Small enough that the waveshaper stays linear behind section A's gain of about 60 at 1 kHz.
constexpr float AMPLITUDE = 1.0e-6f;

struct Knobs
{
    float presence, master, preamp, bass, middle, treble;
};

std::vector<float> valuesOf (const Knobs& k) { return { k.presence, k.master, k.preamp, k.bass, k.middle, k.treble }; }
Knobs knobsOf (const std::vector<float>& v) { return { v[0], v[1], v[2], v[3], v[4], v[5] }; }

float shaper (float u) { return 0.9403f * u / (std::fabs (u) + 0.1677f); }

Prototype toneStack (double l, double m, double t)
{
    return { { 0.0, -0.1081575434 - l + 0.0489541611 * m + 0.009203382287 * t,
               -5.001117935e-5 - 0.001363216733 * l - 4.487627948e-5 * m + 2.672662216e-5 * t + 0.0011 * l * m
                   + 5.5e-5 * m * m,
               -5.501229729e-7 * l - 2.750614864e-8 * m + 2.561301291e-7 * l * m + 2.939928438e-7 * l * t
                   + 1.469964219e-8 * m * t + 1.280650645e-8 * m * m },
             { -44.50378282, -0.2373965287 - l + 0.0489541611 * m,
               -5.001117935e-5 - 0.002784845572 * l - 1.159577214e-4 * m + 0.0011 * l * m + 5.5e-5 * m * m,
               -5.501229729e-7 * l - 2.750614864e-8 * m + 2.561301291e-7 * l * m + 1.280650645e-8 * m * m } };
}

// Second-order high shelf at 3 kHz with Q = 1/sqrt 2, written in the prewarped bilinear variable; +-12 dB at
// the ends of the knob, and a cut is the exact inverse of the boost of the same size.
Complex presenceShelf (double presence, double freq, double fs)
{
    const double gainDb = 24.0 * presence - 12.0;
    const double v = std::pow (10.0, std::fabs (gainDb) / 20.0);
    const double k = std::tan (PI * 3000.0 / fs);
    const Complex s (0.0, std::tan (PI * freq / fs));
    const Complex boost = (v * s * s + std::sqrt (2.0 * v) * k * s + k * k) / (s * s + std::sqrt (2.0) * k * s + k * k);
    return gainDb >= 0.0 ? boost : 1.0 / boost;
}

// Band-pass, two shelving first-order sections, preamp, shaper slope, oversampler, tone stack, presence and
// the output gain M / 4 with M = 4 x.
Complex expectedResponse (const Knobs& k, double freq, double fs)
{
    const Prototype sectionA { { 0.0, 1.0 }, { 9.59692940117811, 0.017024950768499, 2.460652323852358e-7 } };
    const Prototype sectionB { { 2266.667, 1.002 }, { 3333.333, 1.0 } };
    const Prototype sectionC { { 2318.182, 1.024545 }, { 4545.455, 1.0 } };
    const double l = k.bass, m = 1.0 - k.middle, t = 1.0 - k.treble;
    return ModelTest::prototypeResponse (sectionA, freq, fs) * ModelTest::prototypeResponse (sectionB, freq, fs)
           * ModelTest::prototypeResponse (sectionC, freq, fs) * static_cast<double> (k.preamp)
           * ModelTest::slopeAtZero (shaper) * ModelTest::oversamplerResponse (freq, fs)
           * ModelTest::prototypeResponse (toneStack (l, m, t), freq, fs) * presenceShelf (k.presence, freq, fs)
           * (4.0 * k.master * 0.25);
}

// A master of 1 is a target of 4, which the glide reaches after 40000 samples: the cases are measured after as
// much silence.
TEST (Marshell800, SmallSignalGainFollowsTheChain)
{
    ModelTest::expectGainFollowsChain (
        ModelTest::make<Marshell800>,
        {
            { 44100.0, { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f } },
            { 44100.0, { 1.0f, 1.0f, 0.2f, 0.1f, 0.8f, 0.3f } },
            { 48000.0, { 0.0f, 0.3f, 1.0f, 1.0f, 0.0f, 1.0f } },
            { 96000.0, { 0.75f, 0.6f, 0.4f, 0.3f, 0.2f, 0.7f } },
        },
        { 100.0, 1000.0, 5000.0 }, AMPLITUDE,
        [] (const std::vector<float>& knobs, double freq, double fs) {
            return std::abs (expectedResponse (knobsOf (knobs), freq, fs));
        },
        0.005, ModelTest::KnobStart::AT_INIT, 40000);
}

// Gains relative to the same model at presence 0.5, where the shelf is flat: everything but the shelf cancels.
TEST (Marshell800, PresenceIsAHighShelfAt3kHz)
{
    const double fs = 44100.0;
    const Knobs neutral { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f };
    const double freqs[] = { 100.0, 3000.0, 12000.0 };
    double reference[3];
    {
        Marshell800 model;
        ModelTest::initModel (model, static_cast<float> (fs), valuesOf (neutral));
        for (int i = 0; i < 3; ++i)
            reference[i] = ModelTest::measureGain (model, freqs[i], fs, AMPLITUDE);
    }
    for (float presence : { 0.0f, 0.25f, 0.75f, 1.0f })
    {
        Knobs knobs = neutral;
        knobs.presence = presence;
        Marshell800 model;
        ModelTest::initModel (model, static_cast<float> (fs), valuesOf (knobs));
        for (int i = 0; i < 3; ++i)
        {
            const double expected = std::abs (presenceShelf (presence, freqs[i], fs));
            const double measured = ModelTest::measureGain (model, freqs[i], fs, AMPLITUDE) / reference[i];
            EXPECT_NEAR (measured / expected, 1.0, 0.002) << "presence " << presence << " at " << freqs[i] << " Hz";
        }
    }
}

// Two models that differ in one raw value, brought to the same value at a block boundary once every glide has
// settled on silence (so their states are equal): whatever still differs afterwards is a glide.
struct DivergedPair
{
    Marshell800 reference, changed;
    std::vector<float> referenceOut, changedOut;

    DivergedPair (int index, float startValue)
    {
        const std::vector<float> values { 0.5f, 0.25f, 0.25f, 0.5f, 0.5f, 0.5f };
        std::vector<float> start = values;
        start[static_cast<size_t> (index)] = startValue;
        ModelTest::initModel (reference, 44100.0f, values);
        ModelTest::initModel (changed, 44100.0f, start);
        const std::vector<float> silence (30000, 0.0f); // long enough for a master target of 2 to arrive
        ModelTest::processInBlocks (reference, silence);
        ModelTest::processInBlocks (changed, silence);

        changed.setParameter (index, values[static_cast<size_t> (index)]);
        auto pluck = makePluck (44100.0, 20000, 3);
        referenceOut = ModelTest::processInBlocks (reference, pluck);
        changedOut = ModelTest::processInBlocks (changed, pluck);
    }

    int lastDifferingSample() const
    {
        int last = -1;
        for (size_t i = 0; i < referenceOut.size(); ++i)
            if (referenceOut[i] != changedOut[i])
                last = static_cast<int> (i);
        return last;
    }
};

TEST (Marshell800, PreampTakesEffectInFullAtTheNextBlock)
{
    DivergedPair pair (2, 0.5f);
    EXPECT_GT (peakAbs (pair.referenceOut.data(), 20000), 0.01f);
    EXPECT_EQ (pair.lastDifferingSample(), -1);
}

// Master 0.5 -> 0.25 is a target of 2 -> 1: the output ratio follows the glide from 2 down by 0.0001 per
// sample and arrives after about 10000 samples.
TEST (Marshell800, MasterGlidesFromFourTimesItsRawValue)
{
    DivergedPair pair (1, 0.5f);
    for (size_t i = 0; i < 9900; ++i)
    {
        if (std::fabs (pair.referenceOut[i]) > 1.0e-4f)
        {
            ASSERT_NEAR (pair.changedOut[i] / pair.referenceOut[i], 2.0 - 0.0001 * static_cast<double> (i + 1), 1.0e-3)
                << i;
        }
    }
    const int last = pair.lastDifferingSample();
    EXPECT_GT (last, 9900);
    EXPECT_LT (last, 10100);
}
} // namespace
