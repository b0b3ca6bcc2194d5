// CarvinLegacy: the container of the clean and the lead channel (routing by the split layout, switching, the
// values and settings it hands out), the fourth-order tone stack both channels share, and each channel's chain.

#include "models/amps/carvin/CarvinLegacy.h"
#include "ContainerTestUtils.h"
#include "ModelTestUtils.h"
#include "models/amps/carvin/CarvinLeadCH.h"
#include "models/amps/carvin/CarvinLegacyCLN.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
using ModelTest::Complex;
using ModelTest::Prototype;
using ModelTest::prototypeResponse;
using ModelTest::rtaper7;
using ModelTest::taper7;

// Container indices: the clean channel's five, then the lead channel's six.
enum Knob
{
    CLEAN_PRESENCE,
    CLEAN_MASTER,
    CLEAN_BASS,
    CLEAN_MIDDLE,
    CLEAN_TREBLE,
    LEAD_PRESENCE,
    LEAD_MASTER,
    LEAD_PREAMP,
    LEAD_BASS,
    LEAD_MIDDLE,
    LEAD_TREBLE,
    KNOBS
};

const std::vector<int> CHANNEL_COUNTS = { 5, 6 };

// One row of the fourth-order tone stack: the product B^b M^m T^t and its share of N0..N4 and D0..D4.
struct Term
{
    int b, m, t;
    double n[5], d[5];
};

const std::vector<Term> TONE_TERMS = {
    { 0, 0, 0, { 0.0, 5.5e-05, 1e-07, 0.0, 0.0 }, { 1.1, 0.003089, 2.222e-06, 4.4e-10, 0.0 } },
    { 0, 0, 1, { 0.0, 0.0, 2.42e-07, 4.4e-10, 0.0 }, { 0.0, 0.00429, 1.022e-05, 4.4e-09, 0.0 } },
    { 0, 1, 0, { 0.025, 0.0005275, 3e-07, 0.0, 0.0 }, { 0.025, 0.0006595, 8.06e-07, 2.2e-10, 0.0 } },
    { 1,
      0,
      0,
      { 1.0, 0.02105, 1.31232e-05, 2.224e-09, 0.0 },
      { 0.0, 0.047854, 9.873936e-05, 5.777728e-08, 9.7856e-12 } },
    { 0, 0, 2, { 0.0, 0.0, 0.0, 0.0, 0.0 }, { 0.0, 0.0, -2.42e-06, -4.4e-09, 0.0 } },
    { 0, 1, 1, { 0.0, 9.75e-05, 2.071e-06, 1.32e-09, 0.0 }, { 0.0, 9.75e-05, 2.005e-06, 1.1e-09, 0.0 } },
    { 1,
      0,
      1,
      { 0.0, 0.0039, 8.262e-05, 5.774208e-08, 9.7856e-12 },
      { 0.0, 0.0, 0.0001656096, 2.668928e-07, 9.7856e-11 } },
    { 1,
      1,
      0,
      { 0.0, 4.35e-05, 1.14316e-05, 6.672e-09, 0.0 },
      { 0.0, -6.65e-05, 1.387228e-05, 1.770544e-08, 4.8928e-12 } },
    { 2,
      0,
      0,
      { 0.0, -0.0205, -1.3112e-05, -2.224e-09, 0.0 },
      { 0.0, -0.04714, -9.82976e-05, -5.7728e-08, -9.7856e-12 } },
    { 0, 1, 2, { 0.0, 0.0, -5.5e-08, -1.1e-09, 0.0 }, { 0.0, 0.0, -5.5e-08, -1.1e-09, 0.0 } },
    { 1, 0, 2, { 0.0, 0.0, -2.2e-06, -4.4e-08, 0.0 }, { 0.0, 0.0, 0.0, -9.34208e-08, -9.7856e-11 } },
    { 1, 1, 1, { 0.0, 0.0, 1.634e-07, 4.473904e-08, 2.93568e-11 }, { 0.0, 0.0, 2.184e-07, 4.34912e-08, 2.4464e-11 } },
    { 2,
      0,
      1,
      { 0.0, 0.0, -8.02e-05, -5.76928e-08, -9.7856e-12 },
      { 0.0, 0.0, -0.000164736, -2.664e-07, -9.7856e-11 } },
    { 2, 1, 0, { 0.0, 0.0, -1.1398e-05, -6.672e-09, 0.0 }, { 0.0, 0.0, -1.38444e-05, -1.76808e-08, -4.8928e-12 } },
    { 1, 1, 2, { 0.0, 0.0, 0.0, -1.232e-10, -2.4464e-11 }, { 0.0, 0.0, 0.0, -1.232e-10, -2.4464e-11 } },
    { 2, 0, 2, { 0.0, 0.0, 0.0, 4.4e-08, 0.0 }, { 0.0, 0.0, 0.0, 9.2928e-08, 9.7856e-11 } },
    { 2, 1, 1, { 0.0, 0.0, 0.0, -4.45912e-08, -2.93568e-11 }, { 0.0, 0.0, 0.0, -4.3368e-08, -2.4464e-11 } },
    { 2, 1, 2, { 0.0, 0.0, 0.0, 0.0, 2.4464e-11 }, { 0.0, 0.0, 0.0, 0.0, 2.4464e-11 } },
};

Prototype toneStack (double bass, double middle, double treble)
{
    Prototype p { std::vector<double> (5, 0.0), std::vector<double> (5, 0.0) };
    for (const auto& term : TONE_TERMS)
    {
        const double k = std::pow (bass, term.b) * std::pow (middle, term.m) * std::pow (treble, term.t);
        for (size_t j = 0; j < 5; ++j)
        {
            p.num[j] += term.n[j] * k;
            p.den[j] += term.d[j] * k;
        }
    }
    return p;
}

// A container as the factory hands it out, switched to the given channel.
ModelTest::ModelFactory onChannel (int channel)
{
    return [channel] {
        auto container = std::make_unique<CarvinLegacy>();
        container->switchToProcessor (channel);
        return std::unique_ptr<IAudioProcessor> (std::move (container));
    };
}

// The clean channel: section A, tone stack, the bright section "Presence" picks, section D and 0.03 M.
double cleanGain (const std::vector<float>& k, double freq, double fs)
{
    const Prototype sectionA { { 40115.44012, 72.44848485 }, { 721.5007215, 1.0 } };
    const Prototype lowBright { { 0.0, 0.3188405797 }, { 72.46376812, 1.0 } };
    const Prototype highBright { { 0.0, 3221.47651, 0.9986577181 }, { 838926.1745, 10335.57047, 1.0 } };
    const Prototype sectionD { { 0.0, 45.92592593 }, { 4.62962963, 1.0 } };
    const auto tone = toneStack (taper7 (k[CLEAN_BASS], 0.15, 0.85), taper7 (k[CLEAN_MIDDLE], 0.5, 0.5),
                                 taper7 (k[CLEAN_TREBLE], 0.5, 0.5));
    const auto& bright = k[CLEAN_PRESENCE] < 0.5f ? lowBright : highBright;
    return std::abs (prototypeResponse (sectionA, freq, fs) * prototypeResponse (tone, freq, fs)
                     * prototypeResponse (bright, freq, fs) * prototypeResponse (sectionD, freq, fs))
           * 0.03 * taper7 (k[CLEAN_MASTER], 0.5, 0.5);
}

// The lead channel in front of the clip: input gain 600 g and sections 2 to 7.
Complex leadBeforeShaper (const float* k, double freq, double fs)
{
    const Prototype sections[] = {
        { { -31250.0 }, { 31250.0, 1.0 } },
        { { 150.175, 1068.0, 1.004 }, { 242975.0, 1296.0, 1.0 } },
        { { -2976.0 }, { 2976.0, 1.0 } },
        { { 45455.0 }, { 45455.0, 1.0 } },
        { { 205.6, 982.0, 0.758 }, { 696250.0, 2507.0, 1.0 } },
        { { 14285.0 }, { 14285.0, 1.0 } },
    };
    Complex h = 600.0 * k[LEAD_PREAMP];
    for (const auto& section : sections)
        h *= prototypeResponse (section, freq, fs);
    return h;
}

// Behind the clip: tone stack, the shared presence network and 2 M.
Complex leadAfterShaper (const float* k, double freq, double fs)
{
    const auto tone =
        toneStack (taper7 (k[LEAD_BASS], 0.25, 0.75), k[LEAD_MIDDLE], taper7 (k[LEAD_TREBLE], 0.25, 0.75));
    return prototypeResponse (tone, freq, fs)
           * prototypeResponse (
               ModelTest::presenceNetwork (rtaper7 (k[LEAD_PRESENCE], 0.1, 0.9), ModelTest::SHARED_PRESENCE), freq, fs)
           * (2.0 * taper7 (k[LEAD_MASTER], 0.5, 0.5));
}

float leadClip (float v) { return std::min (0.6f, std::max (-0.6f, v)); }

// Its parameter names, on either channel, are in the table of every amplifier (AllModelsTest.cpp).
TEST (CarvinLegacy, HoldsTheCleanThenTheLeadChannel)
{
    CarvinLegacy model;
    EXPECT_NE (dynamic_cast<CarvinLegacyCLN*> (model.getChannel (0)), nullptr);
    EXPECT_NE (dynamic_cast<CarvinLeadCH*> (model.getChannel (1)), nullptr);
}

TEST (CarvinLegacy, DefaultsAreHalfExceptTheCleanPresence)
{
    CarvinLegacy model;
    model.switchToProcessor (1);
    model.setDefaultParameters();
    for (int i = 0; i < KNOBS; ++i)
    {
        const float expected = i == CLEAN_PRESENCE ? 0.0f : 0.5f;
        EXPECT_EQ (model.getDefaultParameter (i), expected) << i;
        EXPECT_EQ (model.getParameter (i), expected) << i;
    }
    EXPECT_EQ (model.getCurrentIndex(), 1);
}

TEST (CarvinLegacy, SwitchesOnlyToChannelsItHas)
{
    ContainerTest::expectSwitching (ContainerTest::make<CarvinLegacy>, CHANNEL_COUNTS);
}

TEST (CarvinLegacy, RoutesParametersByTheSplitLayout)
{
    ContainerTest::expectSplitRouting (ContainerTest::make<CarvinLegacy>, CHANNEL_COUNTS);
}

TEST (CarvinLegacy, HandsTheCleanChannelValuesZeroToFourAndTheLeadTheRest)
{
    ContainerTest::Spied<CarvinLegacy> model;
    ContainerTest::expectInitialValuesSplit (model, CHANNEL_COUNTS);
}

TEST (CarvinLegacy, WholeModelSettingsReachBothChannels)
{
    ContainerTest::expectWholeModelSettingsReachEveryChannel (ContainerTest::make<CarvinLegacy>);
}

TEST (CarvinLegacy, IdleLeadChannelStandsStillUntilSwitchedTo)
{
    ContainerTest::expectIdleChannelStandsStill (ContainerTest::make<CarvinLegacy>, LEAD_MASTER);
}

TEST (CarvinLegacy, BypassedLeadChannelFadesOutOnceAfterTheSwitch)
{
    ContainerTest::expectBypassedChannelFadesOutAfterASwitch (ContainerTest::make<CarvinLegacy>);
}

TEST (CarvinLegacy, BothChannelsRunTheToneStackOfItsTable)
{
    const double grid[] = { 0.0, 0.1, 0.5, 0.9, 1.0 };
    for (auto* prototype : { &CarvinLegacyCLN::toneStackPrototype, &CarvinLeadCH::toneStackPrototype })
        for (double b : grid)
            for (double m : grid)
                for (double t : grid)
                {
                    double num[5], den[5];
                    prototype (b, m, t, 44100.0, num, den);
                    const auto expected = toneStack (b, m, t);
                    for (size_t j = 0; j < 5; ++j)
                    {
                        EXPECT_NEAR (num[j], expected.num[j], 1.0e-12 * (1.0 + std::fabs (num[j])))
                            << "N" << j << " at " << b << ", " << m << ", " << t;
                        EXPECT_NEAR (den[j], expected.den[j], 1.0e-12 * (1.0 + std::fabs (den[j])))
                            << "D" << j << " at " << b << ", " << m << ", " << t;
                    }
                }
    static_assert (CarvinLegacyCLN::TONE_ORDER == 4 && CarvinLeadCH::TONE_ORDER == 4);
}

// Through the container on channel 0, knobs set after initialisation at 0.5 so the tone stack's glides are part
// of what is measured. The lead's knobs are set too and must not matter. "Presence" 0.49 and 0.5 take the two
// bright sections.
TEST (CarvinLegacy, CleanChannelGainFollowsItsChain)
{
    ModelTest::expectGainFollowsChain (onChannel (0),
                                       {
                                           { 44100.0, { 0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 1, 1, 1, 1, 1, 1 } },
                                           { 44100.0, { 0.49f, 1.0f, 0.0f, 0.0f, 0.0f, 0, 0, 0, 0, 0, 0 } },
                                           { 44100.0, { 0.5f, 1.0f, 0.0f, 0.0f, 0.0f, 0, 0, 0, 0, 0, 0 } },
                                           { 48000.0, { 1.0f, 0.3f, 1.0f, 1.0f, 1.0f, 1, 1, 1, 1, 1, 1 } },
                                           { 96000.0, { 0.8f, 0.7f, 0.2f, 0.9f, 0.4f, 1, 0, 1, 0, 1, 0 } },
                                       },
                                       { 100.0, 1000.0, 5000.0 }, 0.01f, cleanGain, 0.005,
                                       ModelTest::KnobStart::AFTER_INIT_AT_HALF);
}

// Through the container on channel 1; the clean channel's knobs must not matter.
TEST (CarvinLegacy, LeadChannelSmallSignalGainFollowsItsChain)
{
    // 600 g and the sections reach some 700 in front of the clip at 0.6.
    const float amplitude = 1.0e-6f;
    ModelTest::expectGainFollowsChain (
        onChannel (1),
        {
            { 44100.0, { 1, 1, 1, 1, 1, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f } },
            { 44100.0, { 0, 0, 0, 0, 0, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f } },
            { 48000.0, { 1, 0, 1, 0, 1, 0.0f, 0.8f, 0.3f, 1.0f, 0.0f, 1.0f } },
            { 96000.0, { 0, 1, 0, 1, 0, 0.7f, 0.3f, 0.9f, 0.6f, 0.2f, 0.4f } },
        },
        { 100.0, 1000.0, 5000.0 }, amplitude,
        [] (const std::vector<float>& k, double freq, double fs) {
            return std::abs (leadBeforeShaper (k.data(), freq, fs) * ModelTest::oversamplerResponse (freq, fs)
                             * leadAfterShaper (k.data(), freq, fs));
        },
        0.005, ModelTest::KnobStart::AFTER_INIT_AT_HALF);
}

// Driven into the clip and far past it, the fundamental is what a clip at +-0.6 makes of the sine the sections in
// front deliver, carried on by the oversampler, the tone stack and the presence network. Two tone settings, so a
// tone stack in front of the clip would show.
TEST (CarvinLegacy, DrivenHardTheLeadFundamentalFollowsTheClip)
{
    ModelTest::expectDrivenFundamentalFollowsShaper (onChannel (1), leadClip, leadBeforeShaper, leadAfterShaper,
                                                     { { 0, 0, 0, 0, 0, 0.6f, 0.7f, 0.8f, 0.4f, 0.6f, 0.5f },
                                                       { 0, 0, 0, 0, 0, 0.6f, 0.7f, 0.8f, 1.0f, 0.0f, 0.0f } },
                                                     { 0.3, 3.0, 30.0 });
}
} // namespace
