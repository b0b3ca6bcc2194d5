// RolandJC120: the clean model. The tone stack alone, then either the master value as a plain level (bright
// switch off) or the bright section it shapes (switch on); no waveshaper and no oversampler.

#include "models/amps/RolandJC120.h"
#include "ModelTestUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using ModelTest::Complex;
using ModelTest::Prototype;
using ModelTest::prototypeResponse;
using ModelTest::taper7;

enum Knob
{
    PRESENCE,
    MASTER,
    BASS,
    MIDDLE,
    TREBLE,
    KNOBS
};

// T is 1 - the treble knob.
const std::vector<ModelTest::ToneTerm> TONE_TERMS = {
    { 0, 0, 0, 0.005461276181, 3.809137847e-05, 2.252703361e-09, 24.35460302, 0.6338100341, 7.563643449e-05,
      2.252703361e-09 },
    { 1, 0, 0, 1, 9.76132489e-05, 5.631758402e-07, 0.0, 1, 0.009483877253, 5.631758402e-07 },
    { 0, 1, 0, 0.06289332684, 9.038129566e-06, 3.153784705e-10, 0.0, 0.06289332684, 9.038129566e-06, 3.153784705e-10 },
    { 0, 0, 1, -0.001461276181, -3.770092547e-05, -2.252703361e-09, 0.0, 0.0, 0.0, 0.0 },
    { 1, 1, 0, 0.0, 0.00094, 7.884461763e-08, 0.0, 0.0, 0.00094, 7.884461763e-08 },
    { 1, 0, 1, 0.0, 0.0, -5.631758402e-07, 0.0, 0.0, 0.0, 0.0 },
};

// The bright section for the master value m: m at low frequencies, rising to 1 above its corner.
Prototype brightSection (double m)
{
    const double c = 0.00044 * (m * m - m);
    return { { -m, c }, { -1.0, c } };
}

// Small-signal response: the tone stack, then 6 m (switch below 0.5) or 9.6 times the bright section, and 2.6.
Complex response (const std::vector<float>& knobs, double freq, double fs)
{
    const double m = taper7 (knobs[MASTER], 0.5, 0.5);
    const Complex tone = prototypeResponse (
        ModelTest::toneStackFromTerms (TONE_TERMS, taper7 (knobs[BASS], 0.5, 0.5), knobs[MIDDLE], 1.0 - knobs[TREBLE]),
        freq, fs);
    const Complex level =
        knobs[PRESENCE] < 0.5f ? Complex (6.0 * m) : 9.6 * prototypeResponse (brightSection (m), freq, fs);
    return tone * level * 2.6;
}

double gain (const std::vector<float>& knobs, double freq, double fs) { return std::abs (response (knobs, freq, fs)); }

const std::vector<double> FREQS { 100.0, 1000.0, 5000.0 };

TEST (RolandJC120, BrightSwitchDefaultsToOffTheOthersToHalf)
{
    RolandJC120 model;
    const float defaults[KNOBS] = { 0.0f, 0.5f, 0.5f, 0.5f, 0.5f };
    for (int i = 0; i < KNOBS; ++i)
        EXPECT_EQ (model.getDefaultParameter (i), defaults[i]) << i;
    for (int i = 0; i < KNOBS; ++i)
        model.setParameter (i, 0.9f);
    model.setDefaultParameters();
    for (int i = 0; i < KNOBS; ++i)
        EXPECT_EQ (model.getParameter (i), defaults[i]) << i;
}

TEST (RolandJC120, ToneStackMatchesItsTermTableOverTheKnobGrid)
{
    const std::vector<double> grid { 0.0, 0.1, 0.5, 0.9, 1.0 };
    ModelTest::expectToneStackMatchesTerms (RolandJC120::toneStackPrototype, TONE_TERMS, grid, grid);
}

// Knobs are set after initialisation at 0.5, so glides are part of what is measured. The switch takes the bright
// path from exactly 0.5 up.
TEST (RolandJC120, GainFollowsTheToneStackAndEitherPath)
{
    ModelTest::expectGainFollowsChain (ModelTest::make<RolandJC120>,
                                       {
                                           { 44100.0, { 0.0f, 0.5f, 0.5f, 0.5f, 0.5f } },
                                           { 44100.0, { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f } },
                                           { 44100.0, { 0.49f, 1.0f, 0.0f, 1.0f, 0.0f } },
                                           { 48000.0, { 1.0f, 1.0f, 1.0f, 0.0f, 1.0f } },
                                           { 48000.0, { 1.0f, 0.3f, 0.2f, 0.7f, 0.6f } },
                                           { 96000.0, { 0.8f, 0.7f, 0.6f, 0.4f, 0.3f } },
                                       },
                                       FREQS, 0.1f, gain, 0.005, ModelTest::KnobStart::AFTER_INIT_AT_HALF);
}

// The master glides while the switch is off; switched on afterwards, the bright section already has the master
// value it glided to.
TEST (RolandJC120, BrightSectionFollowsTheMasterWhileSwitchedOff)
{
    for (double fs : { 44100.0, 96000.0 })
    {
        RolandJC120 model;
        ModelTest::initModel (model, static_cast<float> (fs), { 0.0f, 0.8f, 0.5f, 0.5f, 0.5f });
        ModelTest::processInBlocks (model, std::vector<float> (20000, 0.0f));
        const std::vector<float> bright { 1.0f, 0.8f, 0.5f, 0.5f, 0.5f };
        model.setParameter (PRESENCE, bright[PRESENCE]);
        for (double freq : FREQS)
            EXPECT_NEAR (ModelTest::measureGain (model, freq, fs, 0.1f) / gain (bright, freq, fs), 1.0, 0.005)
                << freq << " Hz at " << fs << " Hz";
    }
}
} // namespace
