// Properties every model built by the factory must have: silence in gives silence out, loud input for a minute
// never gives NaN, Inf or a denormal, nor does the silence after it as the processor runs the models, processing
// allocates nothing, and every tone stack is stable. Then what each
// amplifier id answers by its own table row: its parameter names in order and the silence of its level control.

#include "AllocationCounter.h"
#include "ModelTestUtils.h"
#include "SignalHelpers.h"
#include "core/stages/EffectFactory.h"
#include "models/amps/Bassman.h"
#include "models/amps/BogerShiva.h"
#include "models/amps/DR103.h"
#include "models/amps/DiezelVH4.h"
#include "models/amps/FenderBlackface.h"
#include "models/amps/Friedman100HBE.h"
#include "models/amps/JCM900.h"
#include "models/amps/JTM45.h"
#include "models/amps/MarshallSLP.h"
#include "models/amps/Marshell800.h"
#include "models/amps/OrangeAD30.h"
#include "models/amps/Rectifier.h"
#include "models/amps/RolandJC120.h"
#include "models/amps/Soldano.h"
#include "models/amps/SuperbDual.h"
#include "models/amps/VoxAC30.h"
#include "models/amps/VoxyBass.h"
#include "models/amps/Zubra51.h"
#include "models/amps/bass/AmpageFlip.h"
#include "models/amps/bass/AmpegSVT.h"
#include "models/amps/carvin/CarvinLeadCH.h"
#include "models/amps/engl/EnglSavage120.h"
#include "models/amps/mesa/MesaF100CH1.h"
#include "models/dsp/FilterSection.h"

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>
#include <string>
#include <vector>

namespace
{
// Every amplifier with a model of its own, the equaliser and the noise gate.
std::vector<int> modelIds()
{
    auto ids = ampIdsWithOwnModel();
    ids.push_back (-1);
    ids.push_back (-2);
    return ids;
}
const float RATES[] = { 44100.0f, 48000.0f, 96000.0f };

std::string modelName (const ::testing::TestParamInfo<int>& info)
{
    return info.param == -1 ? "EQ" : info.param == -2 ? "NoiseGate" : "Amp" + std::to_string (info.param);
}

std::unique_ptr<IAudioProcessor> makeModel (int id, float rate, float knob)
{
    auto model = createEffectInstance (id);
    ModelTest::initModel (*model, rate, std::vector<float> (static_cast<size_t> (model->getParamNum()), knob));
    return model;
}

class EveryModel : public ::testing::TestWithParam<int>
{
};

TEST_P (EveryModel, SilenceInGivesSilenceOut)
{
    for (float rate : RATES)
        for (float knob : { 0.0f, 0.5f, 1.0f })
        {
            auto model = makeModel (GetParam(), rate, knob);
            const auto out = ModelTest::processInBlocks (*model, std::vector<float> (static_cast<size_t> (rate), 0.0f));
            ASSERT_EQ (peakAbs (out.data(), static_cast<int> (out.size())), 0.0f) << rate << " Hz, knobs " << knob;
        }
}

// A minute of a loud plucked signal with a full-scale sine on top, at every rate and a few knob settings:
// nothing the model writes may be NaN, infinite or subnormal.
TEST_P (EveryModel, LoudInputForAMinuteStaysFiniteAndNormal)
{
    for (float rate : RATES)
        for (float knob : { 1.0f, 0.5f, 0.0f })
        {
            auto model = makeModel (GetParam(), rate, knob);
            const int seconds = knob == 1.0f ? 60 : 5;
            auto sine = makeSine (82.4, rate, static_cast<int> (rate), 1.0f);
            for (int s = 0; s < seconds; ++s)
            {
                auto signal = makePluck (rate, static_cast<int> (rate), static_cast<unsigned> (s));
                for (size_t i = 0; i < signal.size(); ++i)
                    signal[i] = 2.0f * signal[i] + sine[i];
                const auto out = ModelTest::processInBlocks (*model, signal, 256);
                ASSERT_TRUE (allFiniteNormal (out.data(), static_cast<int> (out.size())))
                    << rate << " Hz, knobs " << knob << ", second " << s;
            }
        }
}

// After loud input the models' filters decay toward zero, and without help they would pass through the subnormal
// numbers on the way, which cost many times a normal operation. The processor runs every model with denormals
// flushed to zero (IAudioProcessor.h); run so, half a minute of silence after loud input stays normal throughout.
TEST_P (EveryModel, ASilentTailAfterLoudInputStaysNormalAsTheProcessorRunsIt)
{
    const juce::ScopedNoDenormals flushed; // the mode the processor's block function sets
    for (float rate : { 44100.0f, 96000.0f })
    {
        auto model = makeModel (GetParam(), rate, 1.0f);
        auto loud = makePluck (rate, static_cast<int> (rate) * 2, 3);
        for (auto& x : loud)
            x *= 2.0f;
        ModelTest::processInBlocks (*model, loud, 256);
        for (int s = 0; s < 30; ++s)
        {
            const auto out =
                ModelTest::processInBlocks (*model, std::vector<float> (static_cast<size_t> (rate), 0.0f), 256);
            ASSERT_TRUE (allFiniteNormal (out.data(), static_cast<int> (out.size())))
                << rate << " Hz, second " << s << " of silence";
        }
    }
}

TEST_P (EveryModel, ProcessingAllocatesNothingWhileKnobsMoveAndChannelsSwitch)
{
    if (! allocationCountingAvailable())
        GTEST_SKIP() << "allocations are not counted in a sanitizer build";

    auto model = makeModel (GetParam(), 48000.0f, 0.5f);
    std::vector<float> left = makePluck (48000.0, 128 * 4000, 11), right = makePluck (48000.0, 128 * 4000, 12);
    std::mt19937 random (5);
    std::uniform_real_distribution<float> knob (0.0f, 1.0f);

    AllocationCounter counter;
    for (int block = 0; block < 4000; ++block)
    {
        for (int i = 0; i < model->getParamNum(); ++i)
            model->setParameter (i, knob (random));
        if (block % 500 == 100)
            model->setSwitchFootState (block % 1000 == 100 ? IAudioProcessor::FOOT_SWITCH_OFF : 0);
        if (block == 2000)
            model->setSamplerate (44100.0f); // applied inside a block, at the end of its fade-out
        if (block % 300 == 7)
            model->switchToProcessor ((block / 300) % 3); // a multi-channel model changes channel
        float* l = left.data() + block * 128;
        float* r = right.data() + block * 128;
        model->audioProcess (l, l, l, l, 128);
        model->audioProcess (r, r, r, r, 128);
    }
    EXPECT_EQ (counter.count(), 0);
    EXPECT_EQ (model->getSamplerate(), 44100.0f);
}

INSTANTIATE_TEST_SUITE_P (AllModels, EveryModel, ::testing::ValuesIn (modelIds()), modelName);

// ---- what each amplifier id answers ----------------------------------------------------------------------

// Each amplifier's parameter names in index order, and knob settings at which its level control (master, volume
// or preamp) turns even a loud pluck into exact silence. A model of several channels answers so on every one.
struct AmplifierFacts
{
    int id;
    std::vector<std::string> names;
    std::vector<std::vector<float>> silent;
    unsigned pluckSeed;
};

const std::vector<std::string> SIX_KNOBS { "Presence", "Master Volume", "Preamp Volume", "Bass", "Middle", "Treble" };
const std::vector<std::string> FIVE_KNOBS { "Master Volume", "Preamp Volume", "Bass", "Middle", "Treble" };
const std::vector<std::string> NO_MIDDLE { "Presence", "Master Volume", "Preamp Volume", "Bass", "Treble" };
const std::vector<std::string> BASS_HEAD { "Volume", "Bass", "Treble" };
const std::vector<float> MASTER_ZERO_AT_FULL_DRIVE { 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f };

std::vector<std::string> twice (const std::vector<std::string>& names)
{
    auto both = names;
    both.insert (both.end(), names.begin(), names.end());
    return both;
}

const AmplifierFacts AMPLIFIERS[] = {
    { 901, SIX_KNOBS, { MASTER_ZERO_AT_FULL_DRIVE }, 7 },                               // Marshell800
    { 902, NO_MIDDLE, { { 0.5f, 0.0f, 1.0f, 0.5f, 0.5f } }, 1 },                        // VoxAC30
    { 903, { "Preamp Volume", "Master Volume", "Tone" }, { { 1.0f, 0.0f, 0.5f } }, 5 }, // Tweed5E3
    { 904, SIX_KNOBS, { MASTER_ZERO_AT_FULL_DRIVE }, 7 },                               // JTM45
    // Bassman: with the preamp at 0 the first section's numerator vanishes, so nothing reaches the rest.
    { 905, SIX_KNOBS, { { 0.5f, 1.0f, 0.0f, 0.5f, 0.5f, 0.5f } }, 2 },
    { 906, SIX_KNOBS, { { 0.5f, 0.0f, 1.0f, 0.5f, 0.5f, 0.5f } }, 11 }, // MatchlessCheiftainReverb
    { 907, SIX_KNOBS, { MASTER_ZERO_AT_FULL_DRIVE }, 8 },               // Soldano
    // FenderBlackface: the master acts in front of the last two sections, whose input is then exactly 0.
    { 908, FIVE_KNOBS, { { 0.0f, 1.0f, 0.5f, 0.5f, 0.5f } }, 3 },
    { 910, FIVE_KNOBS, { { 0.0f, 1.0f, 0.5f, 0.5f, 0.5f } }, 9 },      // OrangeAD30
    { 911, SIX_KNOBS, { MASTER_ZERO_AT_FULL_DRIVE }, 3 },              // DR103
    { 912, SIX_KNOBS, { { 1.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f } }, 7 }, // MarshallSLP
    { 913, SIX_KNOBS, { MASTER_ZERO_AT_FULL_DRIVE }, 5 },              // Zubra51
    // CarvinLegacy: the clean channel's five values, then the lead's six; both masters at 0.
    { 914,
      { "Presence", "Master Volume", "Bass", "Middle", "Treble", "Presence", "Master Volume", "Preamp Volume", "Bass",
        "Middle", "Treble" },
      { { 1.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f } },
      10 },
    { 916, SIX_KNOBS, { MASTER_ZERO_AT_FULL_DRIVE }, 9 }, // Friedman100HBE
    { 917, { "Tone1", "PreAmp Volume1", "PreAmp Volume2", "Tone2" }, { { 0.5f, 0.0f, 0.0f, 0.5f } }, 13 }, // SuperbDual
    { 918, SIX_KNOBS, { MASTER_ZERO_AT_FULL_DRIVE }, 7 },                                                  // JCM900
    // MesaF100: five values for each channel; both masters at 0.
    { 919, twice (FIVE_KNOBS), { { 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f } }, 12 },
    // EnglSavage120: the master comes before S10 to S12, which are then fed nothing but zeros.
    { 920, SIX_KNOBS, { MASTER_ZERO_AT_FULL_DRIVE }, 4 },
    // EnglPowerball: channels 1 and 2 scale their last output by the master; channel 3 feeds S10 to S12 zeros.
    { 922, SIX_KNOBS, { MASTER_ZERO_AT_FULL_DRIVE }, 6 },
    // RolandJC120: silent with the bright switch (its "Presence") either way.
    { 923,
      { "Presence", "Master Volume", "Bass", "Middle", "Treble" },
      { { 0.0f, 0.0f, 1.0f, 1.0f, 1.0f }, { 1.0f, 0.0f, 1.0f, 1.0f, 1.0f } },
      2 },
    { 924, NO_MIDDLE, { { 1.0f, 0.0f, 1.0f, 1.0f, 0.0f } }, 14 }, // BogerShiva
    { 925, SIX_KNOBS, { MASTER_ZERO_AT_FULL_DRIVE }, 15 },        // DiezelVH4
    { 926,
      { "Presence", "Master Volume", "Preamp Volume", "Bass", "Mid", "Treble" },
      { { 0.5f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f } },
      3 }, // AmpegSVT
    { 931,
      { "Gain", "Bass", "Middle", "Treble", "Presence", "Master" },
      { { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f } },
      4 },                                           // Rectifier
    { 932, BASS_HEAD, { { 0.0f, 1.0f, 1.0f } }, 2 }, // AmpageFlip
    { 935, BASS_HEAD, { { 0.0f, 1.0f, 1.0f } }, 5 }, // VoxyBass
};

void PrintTo (const AmplifierFacts& facts, std::ostream* out) { *out << "amplifier " << facts.id; }

class EveryAmplifierId : public ::testing::TestWithParam<AmplifierFacts>
{
protected:
    // A fresh model of the id on each of its channels in turn.
    template <typename Check>
    void onEveryChannel (Check&& check)
    {
        const int channels = createEffectInstance (GetParam().id)->getNumProcessors();
        for (int channel = 0; channel < channels; ++channel)
        {
            SCOPED_TRACE ("channel " + std::to_string (channel));
            auto model = createEffectInstance (GetParam().id);
            model->switchToProcessor (channel);
            check (*model);
        }
    }
};

TEST_P (EveryAmplifierId, NamesItsParametersInOrder)
{
    onEveryChannel ([] (IAudioProcessor& model) { ModelTest::expectParameterNames (model, GetParam().names); });
}

TEST_P (EveryAmplifierId, LevelAtZeroIsSilentOnALoudPluck)
{
    for (const auto& knobs : GetParam().silent)
        onEveryChannel (
            [&] (IAudioProcessor& model) { ModelTest::expectSilentOnALoudPluck (model, knobs, GetParam().pluckSeed); });
}

INSTANTIATE_TEST_SUITE_P (AllAmplifiers, EveryAmplifierId, ::testing::ValuesIn (AMPLIFIERS),
                          [] (const ::testing::TestParamInfo<AmplifierFacts>& info) {
                              return "Amp" + std::to_string (info.param.id);
                          });

// A new amplifier id needs its row above.
TEST (EveryAmplifier, HasItsRowInTheTable)
{
    std::vector<int> ids;
    for (const auto& facts : AMPLIFIERS)
        ids.push_back (facts.id);
    EXPECT_EQ (ids, ampIdsWithOwnModel());
}

// At their default knobs no two amplifier ids sound alike: each gives its own gains at a handful of frequencies,
// so no id silently builds another id's model.
TEST (EveryAmplifier, DefaultSoundDiffersFromEveryOtherAmplifier)
{
    const double freqs[] = { 80.0, 250.0, 800.0, 2500.0, 7000.0 };
    std::vector<std::pair<int, std::vector<double>>> responses;
    for (int id : ampIdsWithOwnModel())
    {
        auto model = createEffectInstance (id);
        std::vector<float> defaults;
        for (int i = 0; i < model->getParamNum(); ++i)
            defaults.push_back (model->getDefaultParameter (i));
        ModelTest::initModel (*model, 44100.0f, defaults);
        std::vector<double> gains;
        for (double f : freqs)
            gains.push_back (ModelTest::measureGain (*model, f, 44100.0, 0.01f, 10000));
        responses.emplace_back (id, gains);
    }
    for (size_t a = 0; a < responses.size(); ++a)
        for (size_t b = a + 1; b < responses.size(); ++b)
        {
            double largest = 0.0;
            for (size_t k = 0; k < std::size (freqs); ++k)
            {
                const double x = responses[a].second[k], y = responses[b].second[k];
                largest = std::max (largest, std::fabs (x - y) / std::max ({ x, y, 1.0e-9 }));
            }
            EXPECT_GT (largest, 0.02) << responses[a].first << " and " << responses[b].first << " sound alike";
        }
}

// ---- tone stacks ---------------------------------------------------------------------------------------

using Complex = std::complex<double>;

// Roots of c[0] z^n + c[1] z^(n-1) + ... + c[n] (Durand-Kerner).
std::vector<Complex> roots (const std::vector<double>& c)
{
    const int n = static_cast<int> (c.size()) - 1;
    std::vector<Complex> z (static_cast<size_t> (n));
    for (int i = 0; i < n; ++i)
        z[static_cast<size_t> (i)] = std::pow (Complex (0.4, 0.9), i);
    auto eval = [&] (Complex x) {
        Complex sum = 0.0;
        for (double coefficient : c)
            sum = sum * x + coefficient / c[0];
        return sum;
    };
    for (int iteration = 0; iteration < 2000; ++iteration)
        for (int i = 0; i < n; ++i)
        {
            Complex denominator = 1.0;
            for (int j = 0; j < n; ++j)
                if (j != i)
                    denominator *= z[static_cast<size_t> (i)] - z[static_cast<size_t> (j)];
            z[static_cast<size_t> (i)] -= eval (z[static_cast<size_t> (i)]) / denominator;
        }
    return z;
}

struct ToneStack
{
    const char* model;
    int order;
    void (*prototype) (double, double, double, double, double*, double*);
    double lowestBass; // the smallest bass value the model's taper gives
};

template <class Model>
ToneStack toneStackOf (const char* name, double lowestBass = 0.0)
{
    return { name, Model::TONE_ORDER, &Model::toneStackPrototype, lowestBass };
}

// Every pole of the digital tone stack lies inside the unit circle, except a pole at z = -1 that a zero at
// z = -1 cancels, or that comes with a numerator of zero (a prototype whose leading coefficients vanish at
// the end of a knob's range: the glide never lands the coefficients there, it stops 0.0001 short).
TEST (ToneStacks, StableWithNonZeroLeadingDenominatorOverTheKnobGrid)
{
    const ToneStack stacks[] = {
        toneStackOf<Marshell800> ("Marshell800"),
        toneStackOf<VoxAC30> ("VoxAC30"),
        toneStackOf<JTM45> ("JTM45"),
        toneStackOf<Bassman> ("Bassman"),
        toneStackOf<Soldano> ("Soldano"),
        toneStackOf<MarshallSLP> ("MarshallSLP", 0.000598),
        toneStackOf<JCM900> ("JCM900"),
        toneStackOf<BogerShiva> ("BogerShiva"),
        toneStackOf<DiezelVH4> ("DiezelVH4"),
        toneStackOf<DR103> ("DR103"),
        toneStackOf<Zubra51> ("Zubra51"),
        toneStackOf<Friedman100HBE> ("Friedman100HBE"),
        toneStackOf<RolandJC120> ("RolandJC120"),
        toneStackOf<EnglSavage120> ("Engl channels"),
        toneStackOf<FenderBlackface> ("FenderBlackface"),
        toneStackOf<OrangeAD30> ("OrangeAD30"),
        toneStackOf<SuperbDual> ("SuperbDual"),
        toneStackOf<CarvinLeadCH> ("Carvin channels"),
        toneStackOf<MesaF100CH1> ("Mesa channels"),
        toneStackOf<AmpegSVT> ("AmpegSVT"),
        toneStackOf<AmpageFlip> ("AmpageFlip"),
        toneStackOf<VoxyBass> ("VoxyBass", 0.001),
        toneStackOf<Rectifier> ("Rectifier"),
    };
    const double grid[] = { 0.0, 0.1, 0.25, 0.5, 0.75, 0.9, 1.0 };

    for (const auto& stack : stacks)
        for (double fs : { 44100.0, 48000.0, 96000.0 })
            for (double bassKnob : grid)
                for (double m : grid)
                    for (double t : grid)
                    {
                        const double l = std::max (bassKnob, stack.lowestBass);
                        const int n = stack.order;
                        std::vector<double> num (6, 0.0), den (6, 0.0), b (6), a (6);
                        stack.prototype (l, m, t, fs, num.data(), den.data());
                        const auto powers = Bilinear::powersOf<5> (fs);
                        switch (n)
                        {
                            case 3:
                                Bilinear::map<3> (num.data(), powers.data(), b.data());
                                Bilinear::map<3> (den.data(), powers.data(), a.data());
                                break;
                            case 4:
                                Bilinear::map<4> (num.data(), powers.data(), b.data());
                                Bilinear::map<4> (den.data(), powers.data(), a.data());
                                break;
                            case 5:
                                Bilinear::map<5> (num.data(), powers.data(), b.data());
                                Bilinear::map<5> (den.data(), powers.data(), a.data());
                                break;
                            default: FAIL() << stack.model << " order " << n;
                        }
                        const std::string where = std::string (stack.model) + " at " + std::to_string (fs)
                                                  + " Hz, l m t = " + std::to_string (l) + " " + std::to_string (m)
                                                  + " " + std::to_string (t);
                        double scale = 0.0;
                        for (int k = 0; k <= n; ++k)
                            scale = std::max (scale, std::fabs (a[static_cast<size_t> (k)]));
                        ASSERT_GT (std::fabs (a[0]), 1.0e-9 * scale) << where;

                        a.resize (static_cast<size_t> (n + 1));
                        b.resize (static_cast<size_t> (n + 1));
                        Complex bAtMinusOne = 0.0;
                        double bScale = 0.0;
                        for (int k = 0; k <= n; ++k)
                        {
                            bAtMinusOne += b[static_cast<size_t> (k)] * std::pow (-1.0, k);
                            bScale = std::max (bScale, std::fabs (b[static_cast<size_t> (k)]));
                        }
                        for (const auto& pole : roots (a))
                        {
                            if (std::abs (pole) < 1.0 - 1.0e-9)
                                continue;
                            ASSERT_LT (std::abs (pole + 1.0), 1.0e-4) << where << ": pole " << pole;
                            ASSERT_TRUE (bScale == 0.0 || std::abs (bAtMinusOne) < 1.0e-6 * bScale)
                                << where << ": uncancelled pole at -1";
                        }
                    }
}
} // namespace
