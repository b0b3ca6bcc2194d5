// The plate reverb: its lengths at known rates, the dry path and the wet gain law, the early reflections and the
// first answers of the tank, the fade with the reset at its end, routing by channel state, sample-rate changes,
// long runs and allocations.

#include "StereoEffectTestUtils.h"
#include "models/effects/SilverLinings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace
{
using namespace StereoEffectTest;

constexpr int OFF = IAudioProcessor::FOOT_SWITCH_OFF;

// A reverb whose glides have arrived (decay 0.55, low cut 0, mix "Mix"^2) on an empty network.
std::unique_ptr<SilverLinings> settledReverb (float rate, float mixKnob, char channelState = 3)
{
    auto reverb = std::make_unique<SilverLinings>();
    reverb->audioInit (rate, nullptr, channelState, 0, 0);
    reverb->setParameter (0, mixKnob);
    // One block of 0.1 s or more lands every glide; silence leaves the network empty.
    const int n = static_cast<int> (rate * 0.2f);
    processStereo (*reverb, silence (n), n);
    return reverb;
}

void expectGeometry (const SilverLinings::Geometry& g, const SilverLinings::Geometry& expected, float rate)
{
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (g.diffusers[i], expected.diffusers[i]) << "diffuser " << i + 1 << " at " << rate;
        if (expected.tankAllpasses[i] != 0)
        {
            EXPECT_EQ (g.tankAllpasses[i], expected.tankAllpasses[i]) << "tank allpass " << i << " at " << rate;
        }
        if (expected.tankDelays[i] != 0)
        {
            EXPECT_EQ (g.tankDelays[i], expected.tankDelays[i]) << "tank delay " << i << " at " << rate;
        }
    }
    EXPECT_EQ (g.predelay, expected.predelay) << rate;
    EXPECT_EQ (g.earlyLines[0], expected.earlyLines[0]) << rate;
    EXPECT_EQ (g.earlyLines[1], expected.earlyLines[1]) << rate;
}

// Main taps: an allpass delays by its tap, a tank delay by its tap less one sample.
const SilverLinings::Geometry AT_44100 = {
    { 211, 158, 560, 410 }, 2646, { 617, 1852, 926, 2747 }, { 4630, 3704, 4321, 3395 }, { 3924, 3042 }
};
const SilverLinings::Geometry AT_48000 = { { 230, 172, 609, 446 }, 2880, {}, {}, { 4272, 3312 } };

TEST (SilverLinings, LengthsAndTapsFollowTheRate)
{
    SilverLinings reverb;
    expectGeometry (reverb.getGeometry(), AT_44100, 44100.0f);

    // audioInit at another rate builds the network for it.
    reverb.audioInit (48000.0f, nullptr, 3, 0, 0);
    expectGeometry (reverb.getGeometry(), AT_48000, 48000.0f);
    reverb.audioInit (44100.0f, nullptr, 3, 0, 0);
    expectGeometry (reverb.getGeometry(), AT_44100, 44100.0f);
}

TEST (SilverLinings, WetSignalIsSevenTenthsOfMixSquaredOnTopOfTheDry)
{
    for (float knob : { 0.0f, 0.5f, 1.0f })
    {
        const double wet = 0.7 * knob * knob;
        auto reverb = settledReverb (44100.0f, knob);
        EXPECT_EQ (reverb->getSmoothedMix(), knob * knob);
        const auto out = processStereo (*reverb, impulse (16, 1.0f, 0.0f));
        // The direct part of the early sums: 0.2 of the left input on the left, 0.1 on the right, at early 0.2.
        EXPECT_NEAR (out.left[0], 1.0 + wet * 0.2 * 0.2, 1.0e-6) << "Mix " << knob;
        EXPECT_NEAR (out.right[0], wet * 0.2 * 0.1, 1.0e-6) << "Mix " << knob;
    }

    // Mix 0: the outputs are the inputs, bit for bit, while the network keeps running.
    auto reverb = settledReverb (44100.0f, 0.0f);
    const Stereo input = plucks (44100.0, 88200, 3);
    const auto out = processStereo (*reverb, input);
    EXPECT_TRUE (out.left == input.left && out.right == input.right);
}

// A left impulse on an empty network at Mix 1: the early lines answer at their taps with their weights, and the
// tank only once the predelay (2645 samples), the diffusers and the first tank taps have passed: 894 samples of
// left delay 1 for the right output, 1264 of right delay 1 for the left.
TEST (SilverLinings, EarlyReflectionsAndFirstTankAnswers)
{
    struct Tap
    {
        int at;
        double weight;
    };
    const Tap leftTaps[] = { { 2958, 0.6 }, { 2362, 0.4 }, { 2208, 0.3 }, { 2098, 0.3 },
                             { 872, 0.1 },  { 3923, 0.1 }, { 3924, 1.0 } };
    const Tap rightTaps[] = { { 2556, 0.6 }, { 2239, 0.4 }, { 2208, 0.3 }, { 2102, 0.3 },
                              { 1141, 0.1 }, { 3041, 0.1 }, { 3042, 1.0 } };
    const int n = 5000;
    std::vector<double> earlyL (n, 0.0), earlyR (n, 0.0);
    earlyL[0] = 0.2;
    earlyR[0] = 0.1;
    for (const auto& t : leftTaps)
        earlyL[static_cast<size_t> (t.at)] += 0.5 * t.weight; // the left line is fed 0.5 L + 0.3 R
    for (const auto& t : rightTaps)
        earlyR[static_cast<size_t> (t.at)] += 0.3 * t.weight; // the right line 0.3 L + 0.5 R

    auto reverb = settledReverb (44100.0f, 1.0f);
    const auto out = processStereo (*reverb, impulse (n, 1.0f, 0.0f));
    auto lateOf = [] (const std::vector<float>& y, const std::vector<double>& early, double dry, int i) {
        const double direct = (i == 0 ? dry : 0.0) + 0.7 * 0.2 * early[static_cast<size_t> (i)];
        return y[static_cast<size_t> (i)] - direct;
    };
    const int firstLateLeft = 2645 + 1264, firstLateRight = 2645 + 894;
    for (int i = 0; i < firstLateLeft; ++i)
        ASSERT_NEAR (lateOf (out.left, earlyL, 1.0, i), 0.0, 1.0e-7) << "left output at " << i;
    for (int i = 0; i < firstLateRight; ++i)
        ASSERT_NEAR (lateOf (out.right, earlyR, 0.0, i), 0.0, 1.0e-7) << "right output at " << i;
    EXPECT_GT (std::abs (lateOf (out.left, earlyL, 1.0, firstLateLeft)), 1.0e-4);
    EXPECT_GT (std::abs (lateOf (out.right, earlyR, 0.0, firstLateRight)), 1.0e-4);
    EXPECT_GT (out.left[872], 0.0f);
    EXPECT_GT (out.right[1141], 0.0f);
}

// Switching off fades the whole output over 256 samples; on the 257th the network is emptied, so nothing of
// what came before is heard when it is switched on again. A twin that stays on shows the processed signal.
TEST (SilverLinings, FadeOutEndsWithAnEmptyNetwork)
{
    auto reverb = settledReverb (44100.0f, 0.8f);
    auto twin = settledReverb (44100.0f, 0.8f);
    const Stereo loud = plucks (44100.0, 44100, 1);
    processStereo (*reverb, loud);
    processStereo (*twin, loud);

    reverb->setSwitchFootState (OFF);
    Stereo input = plucks (44100.0, 1024, 9);
    std::fill (input.left.begin() + 257, input.left.end(), 0.0f);
    std::fill (input.right.begin() + 257, input.right.end(), 0.0f);
    const auto processed = processStereo (*twin, input);
    const auto out = processStereo (*reverb, input);
    for (int i = 0; i < 1024; ++i)
    {
        const auto k = static_cast<size_t> (i);
        const float gain = static_cast<float> (255 - i) / 256.0f;
        ASSERT_EQ (out.left[k], i < 256 ? processed.left[k] * gain : input.left[k]) << "sample " << i;
        ASSERT_EQ (out.right[k], i < 256 ? processed.right[k] * gain : input.right[k]) << "sample " << i;
    }

    processStereo (*reverb, silence (22050));
    const auto tail = processStereo (*twin, silence (22050));
    reverb->setSwitchFootState (0);
    const auto after = processStereo (*reverb, silence (22050));
    EXPECT_GT (peakAbs (tail.left.data(), 22050), 1.0e-3f) << "the twin still rings";
    EXPECT_EQ (peakAbs (after.left.data(), 22050), 0.0f);
    EXPECT_EQ (peakAbs (after.right.data(), 22050), 0.0f);
}

TEST (SilverLinings, ChannelStateRoutesBothOneOrNoChannel)
{
    const Stereo input = plucks (44100.0, 44100, 5);
    for (char state : { 3, 2, 1, 0, 9, -3 })
    {
        auto reference = settledReverb (44100.0f, 0.9f, 3);
        auto reverb = settledReverb (44100.0f, 0.9f, state);
        const auto expected = routed (state, processStereo (*reference, input), input);
        const auto out = processStereo (*reverb, input);
        EXPECT_TRUE (out.left == expected.left) << "channel state " << int (state);
        EXPECT_TRUE (out.right == expected.right) << "channel state " << int (state);
    }
}

TEST (SilverLinings, NewSampleRateAppliesAtTheEndOfTheFadeOut)
{
    auto reverb = settledReverb (44100.0f, 1.0f);
    processStereo (*reverb, plucks (44100.0, 4410, 2));
    reverb->setSamplerate (48000.0f);
    EXPECT_EQ (reverb->getSamplerate(), 44100.0f);
    expectGeometry (reverb->getGeometry(), AT_44100, 44100.0f);

    long allocations = 0;
    auto run = [&] (int n) {
        Stereo s = silence (n);
        AllocationCounter counter;
        s = processStereo (*reverb, std::move (s), n);
        allocations += counter.count();
        return s;
    };
    // setSamplerate emptied the network at once: silence in, silence out.
    const auto out = run (256);
    EXPECT_EQ (peakAbs (out.left.data(), 256), 0.0f);
    EXPECT_EQ (reverb->getSamplerate(), 44100.0f);
    run (1);
    EXPECT_EQ (reverb->getSamplerate(), 48000.0f);
    expectGeometry (reverb->getGeometry(), AT_48000, 48000.0f);
    if (allocationCountingAvailable())
    {
        EXPECT_EQ (allocations, 0);
    }
}

// The processor's protocol: audioInit, setSamplerate at the same rate, "Mix", then the words 0x10000000, 0 and
// the bypass word: a new reverb that is on fades in from silence.
TEST (SilverLinings, NewReverbGlidesToItsSettingsAndFadesIn)
{
    SilverLinings reverb;
    EXPECT_EQ (reverb.getParameter (0), 0.0f);
    EXPECT_EQ (reverb.getSmoothedDecay(), 0.8f);
    EXPECT_EQ (reverb.getSmoothedMix(), 0.5f);
    float mixValue = 0.6f;
    reverb.audioInit (48000.0f, &mixValue, 3, 0, 0);
    reverb.setSamplerate (48000.0f);
    reverb.setParameter (0, mixValue);
    reverb.setSwitchFootState (OFF);
    reverb.setSwitchFootState (0);
    reverb.setSwitchFootState (0);

    const Stereo input = plucks (48000.0, 9600, 4);
    const auto out = processStereo (reverb, input, 9600);
    EXPECT_NEAR (out.left[0], input.left[0] * (1.0f / 256.0f), 1.0e-3f) << "the fade-in starts from silence";
    EXPECT_EQ (reverb.getFadeGain(), 1.0f);
    EXPECT_EQ (reverb.getSmoothedDecay(), 0.55f);
    EXPECT_NEAR (reverb.getSmoothedMix(), 0.36f, 1.0e-6f);
}

TEST (SilverLinings, StoredMixOutsideTheRangeActsAsItsEnds)
{
    const float inf = std::numeric_limits<float>::infinity();
    const std::pair<float, float> cases[] = { { std::numeric_limits<float>::quiet_NaN(), 0.0f },
                                              { 5.0f, 1.0f },
                                              { -1.0f, 0.0f },
                                              { inf, 1.0f },
                                              { -inf, 0.0f } };
    const Stereo input = plucks (44100.0, 44100, 6);
    for (const auto& [stored, actsAs] : cases)
    {
        auto odd = settledReverb (44100.0f, 0.5f);
        auto plain = settledReverb (44100.0f, 0.5f);
        odd->setParameter (0, stored);
        plain->setParameter (0, actsAs);
        const auto out = processStereo (*odd, input);
        const auto expected = processStereo (*plain, input);
        EXPECT_TRUE (allFiniteNormal (out.left.data(), 44100) && allFiniteNormal (out.right.data(), 44100)) << stored;
        EXPECT_TRUE (out.left == expected.left && out.right == expected.right) << stored;
    }
}

TEST (SilverLinings, LongRunsStayFiniteAndNormal)
{
    for (float rate : { 44100.0f, 48000.0f, 96000.0f })
    {
        auto reverb = settledReverb (rate, 1.0f);
        expectFiniteAndNormalThroughLoudAndSilence (*reverb, rate, "reverb");
    }
}

TEST (SilverLinings, ProcessingAllocatesNothingWhileMixMoves)
{
    if (! allocationCountingAvailable())
        GTEST_SKIP() << "allocations are not counted in a sanitizer build";
    SilverLinings reverb;
    reverb.audioInit (48000.0f, nullptr, 3, 0, 0);
    EXPECT_EQ (allocationsWhileProcessing (reverb), 0);
    EXPECT_EQ (reverb.getSamplerate(), 96000.0f);
}

TEST (SilverLinings, InterfaceAnswers)
{
    SilverLinings reverb;
    EXPECT_EQ (reverb.getSamplerate(), 44100.0f);
    EXPECT_EQ (reverb.getChannelState(), 3);
    EXPECT_EQ (reverb.getSwitchFootState(), 0);
    EXPECT_EQ (reverb.getFadeGain(), 1.0f);
    EXPECT_EQ (reverb.getParamNum(), 1);
    char name[IAudioProcessor::NAME_BUFFER_SIZE] = {};
    reverb.getParamName (0, name);
    EXPECT_STREQ (name, "Mix");
    reverb.getParamDisplay (0, name);
    EXPECT_STREQ (name, "Mix");
    char untouched[IAudioProcessor::NAME_BUFFER_SIZE] = "unchanged";
    reverb.getParamName (1, untouched);
    reverb.getParamDisplay (-1, untouched);
    EXPECT_STREQ (untouched, "unchanged");
    reverb.setParameter (1, 0.7f);
    EXPECT_EQ (reverb.getParameter (1), 0.0f);
    EXPECT_EQ (reverb.getParameter (0), 0.0f);

    reverb.audioInit (44100.0f, nullptr, 2, OFF, 4);
    EXPECT_EQ (reverb.getSwitchFootState(), OFF);
    EXPECT_EQ (reverb.getTrailState(), 4);
    EXPECT_EQ (reverb.getFadeGain(), 1.0f) << "audioInit stores the word without a fade";
    reverb.setSwitchFootState (OFF | 0x77);
    EXPECT_EQ (reverb.getSwitchFootState(), OFF);

    std::vector<float> in (32, 0.5f), out (32, 0.25f);
    reverb.audioProcessMono (in.data(), out.data(), 32);
    reverb.audioProcess (in.data(), in.data(), out.data(), out.data(), 0);
    EXPECT_EQ (out, std::vector<float> (32, 0.25f));
}
} // namespace
