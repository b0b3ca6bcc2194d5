// MesaF100: the container of two drive channels (routing by the split layout, switching, the values and settings
// it hands out), the tone stack both channels share, and each channel's chain with its own waveshaper.

#include "models/amps/mesa/MesaF100.h"
#include "ContainerTestUtils.h"
#include "ModelTestUtils.h"
#include "SignalHelpers.h"
#include "models/amps/mesa/MesaF100CH1.h"
#include "models/amps/mesa/MesaF100CH2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
using ModelTest::Complex;
using ModelTest::Prototype;
using ModelTest::prototypeResponse;
using ModelTest::taper7;

// Each channel: "Master Volume", "Preamp Volume", "Bass", "Middle", "Treble"; channel 2's indices follow.
enum Knob
{
    MASTER,
    PREAMP,
    BASS,
    MIDDLE,
    TREBLE,
    CHANNEL_KNOBS,
    KNOBS = 2 * CHANNEL_KNOBS
};

const std::vector<int> CHANNEL_COUNTS = { 5, 5 };

const std::vector<ModelTest::ToneTerm> TONE_TERMS = {
    { 0, 0, 0, 0.0, 0.0, 0.0, 49.87531, 2.205736, 0.0002749377, 0.0 },
    { 0, 0, 1, 0.006234414, 0.0002749377, 0.0, 12.46883, 0.5514339, 6.873441e-05, 0.0 },
    { 0, 1, 0, 0.367207, 7.331671e-05, 0.0, 1.246883, 0.4223504, 8.019015e-05, 0.0 },
    { 1, 0, 0, 1.0, 0.0002346633, 0.0, 4.987531, 1.220574, 0.014327, 1.758105e-06 },
    { 0, 0, 2, 0.0, 0.0, 0.0, 0.0, -0.001558603, -6.873441e-05, 0.0 },
    { 0, 1, 1, 0.0, 0.0, 0.0, 0.0, 0.09149002, 4.582294e-06, 0.0 },
    { 1, 0, 1, 0.0, 0.0, 1.758105e-06, 0.0, 0.2487531, 0.003519888, 4.395262e-07 },
    { 1, 1, 0, 0.0, 0.00235, 4.688279e-07, 0.0, 0.0117207, 0.002703086, 5.127805e-07 },
    { 0, 1, 2, 0.0, 0.0, 0.0, 0.0, 0.0, -1.145574e-05, 0.0 },
    { 1, 0, 2, 0.0, 0.0, 0.0, 0.0, 0.0, -3.117207e-05, -4.395262e-07 },
    { 1, 1, 1, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0005845698, 2.930175e-08 },
    { 1, 1, 2, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, -7.325436e-08 },
};

Complex toneStack (const float* k, double freq, double fs)
{
    const auto p = ModelTest::toneStackFromTerms (TONE_TERMS, taper7 (k[BASS], 0.5, 0.5), taper7 (k[MIDDLE], 0.5, 0.5),
                                                  taper7 (k[TREBLE], 0.5, 0.5));
    return prototypeResponse (p, freq, fs);
}

Complex cascade (const std::vector<Prototype>& sections, double freq, double fs)
{
    Complex h = 1.0;
    for (const auto& section : sections)
        h *= prototypeResponse (section, freq, fs);
    return h;
}

// A channel's response up to its waveshaper and after it, for its own five knobs.
struct Channel
{
    Complex (*before) (const float* k, double freq, double fs);
    Complex (*after) (const float* k, double freq, double fs);
};

// Channel 1: 50 g, sections 2 and 3, the tone stack, sections 5 and 6; then sections 8 to 10 and 6 m.
const Channel CHANNEL_1 { [] (const float* k, double freq, double fs) {
                             return 50.0 * taper7 (k[PREAMP], 0.5, 0.5)
                                    * cascade ({ { { 22675.0, 447.5, 0.1838 }, { 213000.0, 1504.0, 1.0 } },
                                                 { { 3.0625e9, 126200.0, 1.312 }, { 9.2475e8, 61700.0, 1.0 } } },
                                               freq, fs)
                                    * toneStack (k, freq, fs)
                                    * cascade ({ { { 1521000.0, 3966.5, 0.3021 }, { 7342500.0, 12490.0, 1.0 } },
                                                 { { 4.2425e9, 147750.0, 1.205 }, { 1.3425e9, 74000.0, 1.0 } } },
                                               freq, fs);
                         },
                          [] (const float* k, double freq, double fs) {
                              return cascade ({ { { 560500.0, 365.2, 0.2588 }, { 71850.0, 700.0, 1.0 } },
                                                { { 1467250.0, 20405.0, 1.412 }, { 3.7375e7, 17270.0, 1.0 } },
                                                { { 3.2625e9, 145650.0, 1.742 }, { 1.41125e9, 72150.0, 1.0 } } },
                                              freq, fs)
                                     * (6.0 * k[MASTER]);
                          } };

// Channel 2: 600 g, the fourth-order section, the tone stack, sections 4 and 5; then sections 7 to 9 and 0.4 m.
const Channel CHANNEL_2 { [] (const float* k, double freq, double fs) {
                             const Prototype fourth { { 0.0, 0.000369, 1.5078447e-6, 1.4466276e-11 },
                                                      { 0.25, 0.000655075, 4.398618e-7, 2.62743156e-11,
                                                        4.05055728e-16 } };
                             return 600.0 * taper7 (k[PREAMP], 0.035, 0.038) * prototypeResponse (fourth, freq, fs)
                                    * toneStack (k, freq, fs)
                                    * cascade ({ { { 1394750.0, 14930.0, 0.7828 }, { 3567500.0, 11770.0, 1.0 } },
                                                 { { 2.283e9, 75050.0, 0.5495 }, { 8.0575e8, 60150.0, 1.0 } } },
                                               freq, fs);
                         },
                          [] (const float* k, double freq, double fs) {
                              return cascade ({ { { 445000.0, 2289.5, 0.9947 }, { 152200.0, 748.5, 1.0 } },
                                                { { 3730000.0, 2539.0, 1.079 }, { 7552500.0, 3218.0, 1.0 } },
                                                { { 2.35675e7, 5825.0, 1.161 }, { 2.5675e7, 5970.0, 1.0 } } },
                                              freq, fs)
                                     * (0.4 * taper7 (k[MASTER], 0.5, 0.5));
                          } };

float channel1Clip (float v) { return std::min (0.5f, std::max (-0.77f, v)); }

float channel2Shaper (float u)
{
    const float a = std::fabs (u);
    if (u >= 0.0f)
        return 1.7f * (0.3867f * a + 0.491f * a * a) / (a * a + 2.395f * a + 0.009055f);
    return -(0.08613f * a + 0.8277f * a * a) / (a * a + 0.2683f * a + 0.001434f);
}

// A tiny sine sees the mean of the two slopes at 0 (the odd part of the curve).
const double CHANNEL_2_SLOPE = 0.5 * (1.7 * 0.3867 / 0.009055 + 0.08613 / 0.001434);

// What a shaper makes of a sine of amplitude v: the amplitude of its fundamental and its mean, taken over the
// whole period since neither curve is odd.
struct Shaped
{
    double fundamental, mean;
};

Shaped shapeSine (ModelTest::Shaper shaper, double v)
{
    const double pi = 3.14159265358979323846;
    const int steps = 40000;
    double sine = 0.0, sum = 0.0;
    for (int i = 0; i < steps; ++i)
    {
        const double theta = 2.0 * pi * (i + 0.5) / steps;
        const double y = shaper (static_cast<float> (v * std::sin (theta)));
        sine += y * std::sin (theta);
        sum += y;
    }
    return { 2.0 * sine / steps, sum / steps };
}

// The same two of a model's output for a sine of the given amplitude, once its start-up has died out.
Shaped measureSine (IAudioProcessor& model, double freq, double fs, double amplitude)
{
    ModelTest::processInBlocks (model, std::vector<float> (20000, 0.0f));
    const int measured = static_cast<int> (std::round (40 * fs / freq));
    const int lead = static_cast<int> (fs * 0.2);
    const auto out =
        ModelTest::processInBlocks (model, makeSine (freq, fs, lead + measured, static_cast<float> (amplitude)));
    double sum = 0.0;
    for (int i = lead; i < lead + measured; ++i)
        sum += out[static_cast<size_t> (i)];
    return { goertzelMagnitude (out.data() + lead, measured, freq, fs), sum / measured };
}

// A container as the factory hands it out, switched to the given channel.
ModelTest::ModelFactory onChannel (int channel)
{
    return [channel] {
        auto container = std::make_unique<MesaF100>();
        container->switchToProcessor (channel);
        return std::unique_ptr<IAudioProcessor> (std::move (container));
    };
}

// Small-signal gain of the container on channel (0 or 1) with the given shaper slope at 0.
ModelTest::ExpectedGain smallSignalGain (int channel, double slope)
{
    return [channel, slope] (const std::vector<float>& knobs, double freq, double fs) {
        const Channel& c = channel == 0 ? CHANNEL_1 : CHANNEL_2;
        const float* k = knobs.data() + channel * CHANNEL_KNOBS;
        return std::abs (c.before (k, freq, fs) * slope * ModelTest::oversamplerResponse (freq, fs)
                         * c.after (k, freq, fs));
    };
}

// Driven into the shaper's curve and far past it, the fundamental is what the shaper makes of the sine the
// sections in front deliver, carried on by the oversampler and the sections behind, and so is the offset the
// asymmetry leaves (which tells the two sides apart). Two tone settings, so a tone stack placed behind the shaper
// would show.
void expectDrivenOutputFollowsShaper (int channel, ModelTest::Shaper shaper, const std::vector<double>& drives)
{
    const Channel& c = channel == 0 ? CHANNEL_1 : CHANNEL_2;
    const float settings[][CHANNEL_KNOBS] = { { 0.7f, 0.8f, 0.4f, 0.6f, 0.5f }, { 0.7f, 0.8f, 1.0f, 0.0f, 0.0f } };
    const double freq = 441.0, fs = 44100.0; // harmonics alias onto harmonics only
    for (const auto& k : settings)
        for (double drive : drives)
        {
            std::vector<float> knobs (KNOBS, 0.5f);
            std::copy (k, k + CHANNEL_KNOBS, knobs.begin() + channel * CHANNEL_KNOBS);
            auto model = onChannel (channel)();
            ModelTest::initModel (*model, static_cast<float> (fs), knobs);
            const auto shaped = shapeSine (shaper, drive);
            const double fundamental =
                shaped.fundamental * std::abs (ModelTest::oversamplerResponse (freq, fs) * c.after (k, freq, fs));
            const double mean =
                shaped.mean * std::real (ModelTest::oversamplerResponse (0.0, fs) * c.after (k, 0.0, fs));
            const auto out = measureSine (*model, freq, fs, drive / std::abs (c.before (k, freq, fs)));
            EXPECT_NEAR (out.fundamental / fundamental, 1.0, 0.005)
                << "channel " << channel + 1 << ", shaper input amplitude " << drive << ", bass " << k[BASS];
            EXPECT_NEAR (out.mean, mean, 0.01 * fundamental)
                << "channel " << channel + 1 << ", shaper input amplitude " << drive << ", bass " << k[BASS];
        }
}

// Its parameter names, on either channel, are in the table of every amplifier (AllModelsTest.cpp).
TEST (MesaF100, HoldsItsTwoChannelsInOrder)
{
    MesaF100 model;
    EXPECT_NE (dynamic_cast<MesaF100CH1*> (model.getChannel (0)), nullptr);
    EXPECT_NE (dynamic_cast<MesaF100CH2*> (model.getChannel (1)), nullptr);
}

TEST (MesaF100, EveryParameterDefaultsToHalf)
{
    MesaF100 model;
    model.switchToProcessor (1);
    model.setDefaultParameters();
    for (int i = 0; i < KNOBS; ++i)
    {
        EXPECT_EQ (model.getDefaultParameter (i), 0.5f) << i;
        EXPECT_EQ (model.getParameter (i), 0.5f) << i;
    }
    EXPECT_EQ (model.getCurrentIndex(), 1);
}

TEST (MesaF100, SwitchesOnlyToChannelsItHas)
{
    ContainerTest::expectSwitching (ContainerTest::make<MesaF100>, CHANNEL_COUNTS);
}

TEST (MesaF100, RoutesParametersByTheSplitLayout)
{
    ContainerTest::expectSplitRouting (ContainerTest::make<MesaF100>, CHANNEL_COUNTS);
}

TEST (MesaF100, HandsEachChannelItsOwnFiveInitialValues)
{
    ContainerTest::Spied<MesaF100> model;
    ContainerTest::expectInitialValuesSplit (model, CHANNEL_COUNTS);
}

TEST (MesaF100, WholeModelSettingsReachBothChannels)
{
    ContainerTest::expectWholeModelSettingsReachEveryChannel (ContainerTest::make<MesaF100>);
}

TEST (MesaF100, IdleSecondChannelStandsStillUntilSwitchedTo)
{
    ContainerTest::expectIdleChannelStandsStill (ContainerTest::make<MesaF100>, CHANNEL_KNOBS + MASTER);
}

TEST (MesaF100, BypassedSecondChannelFadesOutOnceAfterTheSwitch)
{
    ContainerTest::expectBypassedChannelFadesOutAfterASwitch (ContainerTest::make<MesaF100>);
}

TEST (MesaF100, BothChannelsRunTheToneStackOfItsTable)
{
    const std::vector<double> grid = { 0.0, 0.1, 0.5, 0.9, 1.0 };
    ModelTest::expectToneStackMatchesTerms (MesaF100CH1::toneStackPrototype, TONE_TERMS, grid, grid);
    ModelTest::expectToneStackMatchesTerms (MesaF100CH2::toneStackPrototype, TONE_TERMS, grid, grid);
    static_assert (MesaF100CH1::TONE_ORDER == 3 && MesaF100CH2::TONE_ORDER == 3);
}

// Through the container, knobs set after initialisation at 0.5 so the glides are part of what is measured; the
// other channel's knobs must not matter.
TEST (MesaF100, FirstChannelSmallSignalGainFollowsItsChain)
{
    // 50 g and the sections in front stay below some 30, the clip starts at 0.5.
    ModelTest::expectGainFollowsChain (onChannel (0),
                                       {
                                           { 44100.0, { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 1, 1, 1, 1, 1 } },
                                           { 44100.0, { 1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0, 0, 0, 0, 0 } },
                                           { 48000.0, { 0.3f, 0.2f, 1.0f, 0.0f, 1.0f, 1, 0, 1, 0, 1 } },
                                           { 96000.0, { 0.8f, 0.7f, 0.3f, 0.6f, 0.9f, 0, 1, 0, 1, 0 } },
                                       },
                                       { 100.0, 1000.0, 5000.0 }, 1.0e-5f, smallSignalGain (0, 1.0), 0.005,
                                       ModelTest::KnobStart::AFTER_INIT_AT_HALF);
}

TEST (MesaF100, SecondChannelSmallSignalGainFollowsItsChain)
{
    // The curve leaves its slope within a few thousandths: keep the shaper's input near 1e-6.
    ModelTest::expectGainFollowsChain (onChannel (1),
                                       {
                                           { 44100.0, { 1, 1, 1, 1, 1, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f } },
                                           { 44100.0, { 0, 0, 0, 0, 0, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f } },
                                           { 48000.0, { 1, 0, 1, 0, 1, 0.3f, 0.2f, 1.0f, 0.0f, 1.0f } },
                                           { 96000.0, { 0, 1, 0, 1, 0, 0.8f, 0.7f, 0.3f, 0.6f, 0.9f } },
                                       },
                                       { 100.0, 1000.0, 5000.0 }, 1.0e-8f, smallSignalGain (1, CHANNEL_2_SLOPE), 0.005,
                                       ModelTest::KnobStart::AFTER_INIT_AT_HALF);
}

TEST (MesaF100, DrivenHardTheFirstChannelFollowsItsAsymmetricClip)
{
    expectDrivenOutputFollowsShaper (0, channel1Clip, { 0.3, 1.0, 5.0 });
}

TEST (MesaF100, DrivenHardTheSecondChannelFollowsItsAsymmetricCurve)
{
    expectDrivenOutputFollowsShaper (1, channel2Shaper, { 0.01, 0.1, 3.0 });
}
} // namespace
