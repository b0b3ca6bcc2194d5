// VoxyBass: a linear chain of two fixed sections and a bass/treble tone stack with table tapers, checked against
// its analog prototypes. Also the mono entry and the table-index limits that VoxyBass shares with AmpageFlip and
// Rectifier, checked on all three.

#include "models/amps/VoxyBass.h"
#include "ModelTestUtils.h"
#include "SignalHelpers.h"
#include "models/amps/Rectifier.h"
#include "models/amps/bass/AmpageFlip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace
{
using ModelTest::Prototype;
using ModelTest::prototypeResponse;

enum Knob
{
    VOLUME,
    BASS,
    TREBLE
};

// The tone stack, row by row as the model's own table gives it (B the A25v3 value, T the B25 value).
Prototype toneStack (double b, double t)
{
    const double b2 = b * b;
    return { { 0.0, 0.01997732 + 0.9900227 * b + 0.002290249 * t - 0.002267574 * b * t - b2,
               2.195011e-6 + 0.0005587302 * b + 2.01542e-5 * t - 1.995465e-5 * b * t - 0.0005597279 * b2,
               4.829025e-8 * b + 4.433923e-7 * b * t - 4.829025e-8 * b2 - 4.390023e-7 * b2 * t },
             { 22.90249 - 22.67574 * b, 0.2238095 + 0.7882086 * b - b2,
               2.234921e-5 + 0.004972698 * b - 0.004949751 * b2, 4.916825e-7 * b - 4.872925e-7 * b2 } };
}

// S1, S2, the tone stack and the output gain 40 V, at the targets the knobs give.
double chainGain (double volume, double bass, double treble, double freq, double fs)
{
    const Prototype s1 { { 274750.0, 3068.5, 0.7287 }, { 444000.0, 4052.5, 1.0 } };
    const Prototype s2 { { 3.86e9, 138200.0, 1.305 }, { 2.8825e9, 102850.0, 1.0 } };
    return std::abs (prototypeResponse (s1, freq, fs) * prototypeResponse (s2, freq, fs)
                     * prototypeResponse (toneStack (bass, treble), freq, fs))
           * 40.0 * volume;
}

// Each case names the table entries its knobs read: volume and treble from B25, bass from A25v3, whose first
// two entries lie above the third.
TEST (VoxyBass, GainFollowsTheChainAtTheTableTargets)
{
    struct Case
    {
        double fs;
        std::vector<float> knobs;
        double volume, bass, treble;
    };
    const Case cases[] = {
        { 44100.0, { 0.5f, 0.5f, 0.5f }, 0.498008, 0.052954, 0.498008 },
        { 44100.0, { 1.0f, 0.0f, 1.0f }, 1.0, 0.01, 1.0 },
        { 48000.0, { 0.8f, 0.005f, 0.0f }, 0.804781, 0.01, 0.0 },
        { 48000.0, { 0.3f, 0.01f, 0.7f }, 0.294821, 0.001, 0.701195 },
        { 96000.0, { 0.6f, 1.0f, 0.2f }, 0.601594, 0.95, 0.195219 },
    };
    for (const auto& c : cases)
    {
        VoxyBass model;
        ModelTest::initModel (model, static_cast<float> (c.fs), c.knobs);
        for (double freq : { 50.0, 200.0, 1000.0, 5000.0 })
            EXPECT_NEAR (ModelTest::measureGain (model, freq, c.fs, 0.01f)
                             / chainGain (c.volume, c.bass, c.treble, freq, c.fs),
                         1.0, 0.005)
                << freq << " Hz at " << c.fs << " Hz, knobs " << c.knobs[VOLUME] << " " << c.knobs[BASS] << " "
                << c.knobs[TREBLE];
    }
}

// ---- what the three per-sample bass models share ----------------------------------------------------------

template <class Model>
class PerSampleBassModel : public ::testing::Test
{
protected:
    static constexpr float FS = 48000.0f;
    static constexpr int BLOCK = 128;

    static std::vector<float> half() { return std::vector<float> (Model::NUM_PARAMS, 0.5f); }

    // A fresh model with every knob at 0.5, on the given channel state.
    static std::unique_ptr<Model> make (char channelState, std::vector<float> knobs = half(), float fs = FS)
    {
        auto model = std::make_unique<Model>();
        model->audioInit (fs, knobs.data(), channelState, 0, 0);
        for (int i = 0; i < Model::NUM_PARAMS; ++i)
            model->setParameter (i, knobs[static_cast<size_t> (i)]);
        return model;
    }

    // The signal through the mono entry in blocks.
    static std::vector<float> mono (Model& model, const std::vector<float>& in)
    {
        std::vector<float> out (in.size());
        for (size_t i = 0; i < in.size(); i += BLOCK)
            model.audioProcessMono (in.data() + i, out.data() + i,
                                    static_cast<int> (std::min<size_t> (BLOCK, in.size() - i)));
        return out;
    }
};

using PerSampleBassModels = ::testing::Types<VoxyBass, AmpageFlip, Rectifier>;
TYPED_TEST_SUITE (PerSampleBassModel, PerSampleBassModels);

// With knobs moving every block and the model switched off and on again, the mono entry (channel state 2) gives
// the stereo entry's unfaded output, bit for bit.
TYPED_TEST (PerSampleBassModel, MonoEntryGivesTheStereoEntrysUnfadedOutput)
{
    auto stereo = TestFixture::make (1);
    auto mono = TestFixture::make (2);
    const auto in = makePluck (TestFixture::FS, 60 * TestFixture::BLOCK, 4);
    std::vector<float> faded (in.size()), unfaded (in.size()), out (in.size());
    std::mt19937 random (9);
    std::uniform_real_distribution<float> knob (0.0f, 1.0f);
    for (int block = 0; block < 60; ++block)
    {
        for (int i = 0; i < TypeParam::NUM_PARAMS; ++i)
        {
            const float v = knob (random);
            stereo->setParameter (i, v);
            mono->setParameter (i, v);
        }
        if (block == 20 || block == 35)
        {
            const int word = block == 20 ? IAudioProcessor::FOOT_SWITCH_OFF : 0;
            stereo->setSwitchFootState (word);
            mono->setSwitchFootState (word);
        }
        const size_t at = static_cast<size_t> (block * TestFixture::BLOCK);
        stereo->audioProcess (in.data() + at, in.data() + at, faded.data() + at, unfaded.data() + at,
                              TestFixture::BLOCK);
        mono->audioProcessMono (in.data() + at, out.data() + at, TestFixture::BLOCK);
    }
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_EQ (out[i], unfaded[i]) << "sample " << i;
}

// The entries work runs of samples through skewed stages. Against the chain taken one sample at a time (a block
// start that only derives the targets, then a step of the controls and fxProcess for each sample), with knobs
// moving every block so that every value glides and every section is rebuilt on the way: the same, bit for bit.
TYPED_TEST (PerSampleBassModel, RunsGiveExactlyTheChainSampleBySample)
{
    auto runs = TestFixture::make (1);
    auto single = TestFixture::make (1);
    const auto in = makePluck (TestFixture::FS, 60 * TestFixture::BLOCK, 3);
    std::vector<float> faded (in.size()), unfaded (in.size());
    std::mt19937 random (2);
    std::uniform_real_distribution<float> knob (0.0f, 1.0f);
    for (int block = 0; block < 60; ++block)
    {
        for (int i = 0; i < TypeParam::NUM_PARAMS; ++i)
        {
            const float v = knob (random);
            runs->setParameter (i, v);
            single->setParameter (i, v);
        }
        const size_t at = static_cast<size_t> (block * TestFixture::BLOCK);
        runs->audioProcess (in.data() + at, in.data() + at, faded.data() + at, unfaded.data() + at, TestFixture::BLOCK);
        single->audioProcess (nullptr, nullptr, nullptr, nullptr, 0);
        for (int k = 0; k < TestFixture::BLOCK; ++k)
        {
            single->stepControls();
            ASSERT_EQ (single->fxProcess (in[at + static_cast<size_t> (k)]), unfaded[at + static_cast<size_t> (k)])
                << "sample " << at + static_cast<size_t> (k);
        }
    }
}

// Switched off, the mono entry keeps processing, unfaded, for the 257 samples of the fade-out and then passes
// its input.
TYPED_TEST (PerSampleBassModel, MonoEntrySwitchesOffAfterTheFadeOutWithoutFading)
{
    auto model = TestFixture::make (2);
    auto twin = TestFixture::make (2);
    const auto in = makePluck (TestFixture::FS, 2048, 6);
    const std::vector<float> lead (in.begin(), in.begin() + 1024), tail (in.begin() + 1024, in.end());
    TestFixture::mono (*model, lead);
    TestFixture::mono (*twin, lead);
    model->setSwitchFootState (IAudioProcessor::FOOT_SWITCH_OFF);
    const auto off = TestFixture::mono (*model, tail);
    const auto on = TestFixture::mono (*twin, tail);
    for (size_t i = 0; i < tail.size(); ++i)
        ASSERT_EQ (off[i], i < 257 ? on[i] : tail[i]) << "sample " << i;
}

// With channel state 1 the mono entry scales what the output buffer holds by the fade gain; it never reads the
// input (not a number here) and never runs the chain: a twin that ran the chain on silence meanwhile, with the
// same glides and fades, goes on exactly like it once both are on channel state 2 again.
TYPED_TEST (PerSampleBassModel, MonoEntryOnChannelState1ScalesTheOutputOnly)
{
    auto model = TestFixture::make (1);
    auto twin = TestFixture::make (2);
    const int n = 512;
    const std::vector<float> notANumber (n, std::nanf (""));
    std::vector<float> out (n, 2.0f);
    model->setSwitchFootState (IAudioProcessor::FOOT_SWITCH_OFF);
    twin->setSwitchFootState (IAudioProcessor::FOOT_SWITCH_OFF);
    model->audioProcessMono (notANumber.data(), out.data(), 256);
    model->audioProcessMono (notANumber.data() + 256, out.data() + 256, 1);
    TestFixture::mono (*twin, std::vector<float> (257, 0.0f));
    for (int i = 0; i < 257; ++i)
        ASSERT_EQ (out[static_cast<size_t> (i)], 2.0f * static_cast<float> (std::max (0, 255 - i)) / 256.0f)
            << "sample " << i;

    model->setChannelState (2);
    model->setSwitchFootState (0);
    twin->setSwitchFootState (0);
    const auto in = makePluck (TestFixture::FS, 4096, 8);
    const auto a = TestFixture::mono (*model, in);
    const auto b = TestFixture::mono (*twin, in);
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_EQ (a[i], b[i]) << "sample " << i;
}

// A new rate waits for the end of the 257-sample fade-out, and the mono entry applies it before it produces the
// sample on which the fade-out ends: up to that sample it matches the stereo entry, which applies it after. From
// then on the model sounds like one set up at the new rate.
TYPED_TEST (PerSampleBassModel, MonoEntryAppliesANewRateAtTheEndOfTheFadeOut)
{
    auto model = TestFixture::make (2);
    auto stereo = TestFixture::make (1);
    const auto in = makePluck (TestFixture::FS, 2048 + 257, 12);
    TestFixture::mono (*model, std::vector<float> (in.begin(), in.begin() + 2048));
    ModelTest::processInBlocks (*stereo, std::vector<float> (in.begin(), in.begin() + 2048));
    model->setSamplerate (96000.0f);
    stereo->setSamplerate (96000.0f);
    for (int i = 0; i < 257; ++i)
    {
        EXPECT_EQ (model->getSamplerate(), TestFixture::FS) << "sample " << i;
        const float x = in[static_cast<size_t> (2048 + i)];
        float out = 0.0f, faded = 0.0f, unfaded = 0.0f;
        model->audioProcessMono (&x, &out, 1);
        stereo->audioProcess (&x, &x, &faded, &unfaded, 1);
        if (i < 256)
            ASSERT_EQ (out, unfaded) << "sample " << i;
        else
            EXPECT_NE (out, unfaded);
    }
    EXPECT_EQ (model->getSamplerate(), 96000.0f);

    auto reference = TestFixture::make (2, TestFixture::half(), 96000.0f);
    const auto sine = makeSine (1000.0, 96000.0, 96000, 1.0e-6f);
    const auto moved = TestFixture::mono (*model, sine);
    const auto direct = TestFixture::mono (*reference, sine);
    const int lead = 48000, measured = 48000;
    const double a = goertzelMagnitude (moved.data() + lead, measured, 1000.0, 96000.0);
    const double b = goertzelMagnitude (direct.data() + lead, measured, 1000.0, 96000.0);
    EXPECT_NEAR (a / b, 1.0, 1.0e-4);
}

// On every knob, a raw value outside 0..1 (or not a number) sounds exactly like the end of the range it lies
// beyond: the table index is limited to the table, and Rectifier limits its values the same way.
TYPED_TEST (PerSampleBassModel, RawValuesOutsideTheRangeActAsItsEnds)
{
    const auto in = makePluck (TestFixture::FS, 16384, 10);
    auto play = [&] (int knob, float value) {
        auto knobs = TestFixture::half();
        knobs[static_cast<size_t> (knob)] = value;
        auto model = TestFixture::make (1, knobs);
        return ModelTest::processInBlocks (*model, in);
    };
    struct Case
    {
        float outside, end;
    };
    const Case cases[] = { { -0.5f, 0.0f }, { 2.0f, 1.0f }, { 1.0e9f, 1.0f }, { std::nanf (""), 0.0f } };
    for (int knob = 0; knob < TypeParam::NUM_PARAMS; ++knob)
        for (const auto& c : cases)
            EXPECT_TRUE (play (knob, c.outside) == play (knob, c.end)) << "knob " << knob << " at " << c.outside;
}
} // namespace
