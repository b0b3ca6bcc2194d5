// The noise gate: its threshold taper and gain law on a quiet tone, the times its envelope takes to open and
// close the gate, the output limit, its routing as the stereo pair uses it, and its parameters.

#include "EffectTestUtils.h"
#include "SignalHelpers.h"
#include "core/stages/EffectFactory.h"
#include "models/dsp/ModelTables.h"
#include "models/effects/ISP_Decimator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
using EffectTest::Path;

constexpr double FS = 44100.0;
constexpr int SETTLE = 20000; // the threshold glides from 0 to at most 1.6 by 0.0001 a sample

// The gain law in closed form: L moves 4.7 times as fast as the envelope e; fully open while L - M >= 0.6.
double expectedGain (double e, double m)
{
    const double l = (4.5 - e) * -100.0 / 27.0 + e;
    return std::min (1.0, std::pow (10.0, (2.0 * (l - m) - 1.2) / 0.122));
}

// The envelope at which the gate opens fully for a smoothed threshold m.
double openingEnvelope (double m) { return (m + 0.6 + 450.0 / 27.0) * 27.0 / 127.0; }

std::unique_ptr<IAudioProcessor> makeGate (float threshold)
{
    auto gate = createEffectInstance (-2);
    EffectTest::initStage (*gate, static_cast<float> (FS), { threshold, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f }, 1);
    return gate;
}

std::vector<float> constant (int n, float v) { return std::vector<float> (static_cast<size_t> (n), v); }

// With the envelope resting near 3.8 (a tone far below the level that moves it), the threshold sets how far the
// gate is closed: "Threshold" 0.5 reads A25[127].
TEST (NoiseGate, ThresholdTaperSetsTheGainOnAQuietTone)
{
    struct Case
    {
        float threshold;
        double target;
    };
    const Case cases[] = { { 0.0f, 0.6 }, { 0.25f, 0.6 + ModelTables::A25()[63] }, { 0.5f, 0.852803 }, { 1.0f, 1.6 } };
    for (const auto& c : cases)
    {
        auto gate = makeGate (c.threshold);
        const double gain = EffectTest::measureGain (*gate, Path::gate, 1000.0, FS, 1.0e-5f, SETTLE);
        const double expected = expectedGain (3.8, c.target);
        EXPECT_NEAR (20.0 * std::log10 (gain), 20.0 * std::log10 (expected), 0.5) << "threshold " << c.threshold;
    }
}

TEST (NoiseGate, OpenGatePassesTheInputSampleUnchanged)
{
    auto gate = makeGate (0.0f);
    EffectTest::process (*gate, Path::gate, constant (SETTLE, 0.0f));
    const auto in = makePluck (FS, 44100, 4);
    const auto out = EffectTest::process (*gate, Path::gate, in);
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_EQ (out[i], in[i]) << i; // not the oversampled detector signal
}

TEST (NoiseGate, ClosedGateAtFullThresholdSilencesAQuietTone)
{
    auto gate = makeGate (1.0f);
    EXPECT_LT (EffectTest::measureGain (*gate, Path::gate, 440.0, FS, 1.0e-3f, SETTLE), 1.0e-14);
}

// A step to a steady 0.5 lifts the level to 3.8 plus the detector's settled output; the envelope rises toward 5
// with a time constant of 49392 samples and opens the gate where it passes the opening value. When the input
// drops to a faint probe the envelope falls toward 0 with a time constant of 366166 samples from where it stood.
TEST (NoiseGate, EnvelopeOpensAndClosesAtItsTimeConstants)
{
    auto gate = makeGate (1.0f);
    EffectTest::process (*gate, Path::gate, constant (SETTLE, 0.0f));

    // The detector's settled output for 0.5: the waveshaper on -2156.85 times the kernel's gain at 0 Hz.
    const double w = 0.5f * -4313.7f;
    const double shaped = w * 8.342e-5 / (std::fabs (w * 0.0001) + 0.2756);
    const double level = 3.8 + std::fabs (shaped * ModelTest::oversamplerResponse (0.0, FS).real());
    const double opening = openingEnvelope (1.6);
    ASSERT_GT (level, opening + 0.05);

    const int expectedOpen = static_cast<int> (std::ceil (-std::log (1.0 - (opening - 3.8) / 1.2) / 2.0246249e-5));
    const auto held = EffectTest::process (*gate, Path::gate, constant (44100, 0.5f));
    int opened = -1;
    for (int i = 0; i < 44100 && opened < 0; ++i)
        if (held[static_cast<size_t> (i)] == 0.5f)
            opened = i;
    EXPECT_NEAR (opened, expectedOpen, 20);
    for (int i = opened; i < 44100; ++i)
        ASSERT_EQ (held[static_cast<size_t> (i)], 0.5f) << i; // and it stays open

    const int expectedClose = static_cast<int> (std::ceil (std::log (level / opening) / 2.73100375e-6));
    const auto probe = makeSine (1000.0, FS, 30000, 1.0e-4f);
    const auto out = EffectTest::process (*gate, Path::gate, probe);
    int closing = -1;
    for (int i = 0; i < 30000 && closing < 0; ++i)
        if (out[static_cast<size_t> (i)] != probe[static_cast<size_t> (i)])
            closing = i;
    EXPECT_NEAR (closing, expectedClose, 20);
    EXPECT_LT (rms (out.data() + 29000, 1000), 0.1 * rms (probe.data() + 29000, 1000)); // closing down
}

TEST (NoiseGate, OutputIsLimitedToNineteenTwentieths)
{
    auto gate = makeGate (0.0f);
    std::vector<float> in (1000);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = i % 2 == 0 ? 2.0f : -2.0f;
    const auto out = EffectTest::process (*gate, Path::gate, in);
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_EQ (out[i], i % 2 == 0 ? 0.95f : -0.95f) << i;
}

// The pair gives each instance channel state 1 and one buffer for everything: the buffer ends up holding the
// gated sample times the fade gain. Other channel states gate the first input.
TEST (NoiseGate, RoutesAsTheStereoPairUsesIt)
{
    const auto signal = makePluck (FS, 8192, 6);
    auto inPlace = makeGate (0.5f);
    auto separate = makeGate (0.5f);
    std::vector<float> buffer (signal), other (signal.size(), 0.3f), out1 (signal.size()), out2 (signal.size());
    inPlace->setSwitchFootState (IAudioProcessor::FOOT_SWITCH_OFF);
    separate->setSwitchFootState (IAudioProcessor::FOOT_SWITCH_OFF);
    inPlace->audioProcess (buffer.data(), buffer.data(), buffer.data(), buffer.data(), 300);
    separate->audioProcess (other.data(), signal.data(), out1.data(), out2.data(), 300);
    for (size_t i = 0; i < 300; ++i)
    {
        // Faded out after 257 samples: both outputs carry their inputs from then on.
        const float fade = i < 256 ? 1.0f - static_cast<float> (i + 1) / 256.0f : 0.0f;
        ASSERT_EQ (out1[i], i < 257 ? out2[i] * fade : other[i]) << i;
        ASSERT_EQ (buffer[i], i < 257 ? out1[i] : signal[i]) << i;
    }

    auto first = makeGate (0.0f);
    first->setChannelState (3);
    std::vector<float> a (signal), b (signal.size(), 0.25f), o1 (signal.size()), o2 (signal.size());
    first->audioProcess (a.data(), b.data(), o1.data(), o2.data(), 4096);
    EXPECT_EQ (std::vector<float> (o1.begin(), o1.begin() + 4096), std::vector<float> (a.begin(), a.begin() + 4096));
    EXPECT_EQ (std::vector<float> (o2.begin(), o2.begin() + 4096), std::vector<float> (a.begin(), a.begin() + 4096));
}

TEST (NoiseGate, OnlyTheThresholdActs)
{
    const auto signal = makePluck (FS, 44100, 8);
    auto plain = makeGate (0.6f);
    auto nulls = createEffectInstance (-2);
    EffectTest::initStage (*nulls, static_cast<float> (FS), { 0.6f, 1.0f, 0.3f, 0.9f, 0.2f, 1.0f }, 1);
    EXPECT_EQ (EffectTest::process (*plain, Path::gate, signal), EffectTest::process (*nulls, Path::gate, signal));
}

TEST (NoiseGate, ParametersAreTheThresholdAndFiveNulls)
{
    auto gate = createEffectInstance (-2);
    ASSERT_EQ (gate->getParamNum(), 6);
    char name[IAudioProcessor::NAME_BUFFER_SIZE];
    for (int i = 0; i < 6; ++i)
    {
        gate->getParamName (i, name);
        EXPECT_STREQ (name, i == 0 ? "Threshold" : "Null") << i;
        gate->getParamDisplay (i, name);
        EXPECT_STREQ (name, i == 0 ? "Threshold" : "Null") << i;
    }
    for (int index : { -1, 6 })
    {
        std::strcpy (name, "untouched");
        gate->getParamName (index, name);
        EXPECT_STREQ (name, "untouched");
        gate->setParameter (index, 0.4f);
        EXPECT_EQ (gate->getParameter (index), 0.0f);
    }
    gate->setParameter (3, 0.4f);
    EXPECT_EQ (gate->getParameter (3), 0.4f);
}
} // namespace
