// EnglPowerball: three channels behind one set of six knobs. The channels' chains by the numbers, then the
// container: only the current channel runs and hears the knobs, and a channel being entered takes over the
// values of the one being left.

#include "models/amps/engl/EnglPowerball.h"
#include "EnglChains.h"
#include "ModelTestUtils.h"
#include "SignalHelpers.h"
#include "models/amps/engl/EnglPowerballCH1.h"
#include "models/amps/engl/EnglPowerballCH2.h"
#include "models/amps/engl/EnglPowerballCH3.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
using EnglTest::KNOBS;

// One row per channel. The chain is a reference, and the lambdas built from it by before() and
// after() capture it by reference too, so it must name an object that outlives the tests, as the
// namespace-scope CH1, CH2 and CH3 do.
struct Channel
{
    const char* name;
    ModelTest::ModelFactory make;
    const EnglTest::Chain& chain;
};

// Both tests below walk this table, so a row must pair a channel with its own chain; a new channel
// added here is covered by both.
const Channel CHANNELS[] = {
    { "EnglPowerballCH1", ModelTest::make<EnglPowerballCH1>, EnglTest::CH1 },
    { "EnglPowerballCH2", ModelTest::make<EnglPowerballCH2>, EnglTest::CH2 },
    { "EnglPowerballCH3", ModelTest::make<EnglPowerballCH3>, EnglTest::CH3 },
};

TEST (EnglPowerballChannels, SmallSignalGainFollowsEachChain)
{
    for (const auto& channel : CHANNELS)
    {
        // Failures inside the helper carry the channel's name, without which the loop's passes
        // could not be told apart.
        SCOPED_TRACE (channel.name);
        // Each chain brings its own amplitude because the input gains lie far apart: with the
        // preamp at 1, CH3 turns 1e-9 into 2.8e-7 and CH1 turns 1e-5 into 2e-7 ahead of their
        // front sections, both far below the shapers' knees.
        ModelTest::expectGainFollowsChain (channel.make, EnglTest::GAIN_CASES, { 100.0, 1000.0, 5000.0 },
                                           channel.chain.amplitude, EnglTest::smallSignalGain (channel.chain), 0.005,
                                           ModelTest::KnobStart::AFTER_INIT_AT_HALF);
    }
}

TEST (EnglPowerballChannels, DrivenHardTheFundamentalFollowsEachShaper)
{
    for (const auto& channel : CHANNELS)
    {
        SCOPED_TRACE (channel.name);
        EnglTest::expectDrivenFundamentalFollowsTheShaper (channel.make, channel.chain);
    }
}

// ---- the container ---------------------------------------------------------------------------------

std::vector<float> values (float first)
{
    // values (0.1f) gives 0.1, 0.2 up to 0.6. Every knob gets a different value, so a swapped
    // index shows, and first must stay at or below 0.5 to keep the last knob within 1.
    std::vector<float> v;
    for (int i = 0; i < KNOBS; ++i)
        v.push_back (first + 0.1f * static_cast<float> (i));
    return v;
}

// Works through the interface, so the same call reads the container or a single channel.
std::vector<float> parametersOf (IAudioProcessor& model)
{
    std::vector<float> v;
    for (int i = 0; i < KNOBS; ++i)
        v.push_back (model.getParameter (i));
    return v;
}

// v needs at least KNOBS elements, since the indexing is unchecked.
void setParameters (IAudioProcessor& model, const std::vector<float>& v)
{
    for (int i = 0; i < KNOBS; ++i)
        model.setParameter (i, v[static_cast<size_t> (i)]);
}

TEST (EnglPowerball, IsBuiltWithItsThreeChannelsInOrderAndTheFirstCurrent)
{
    const auto model = EnglPowerball::create();
    EXPECT_TRUE (model->hasMultiProcessor());
    EXPECT_EQ (model->getNumProcessors(), 3);
    EXPECT_EQ (model->getParamNum(), 6);
    // The cast yields null for a channel of another type, so these three lines pin the order that
    // the indices of switchToProcessor refer to.
    EXPECT_NE (dynamic_cast<EnglPowerballCH1*> (model->getChannel (0)), nullptr);
    EXPECT_NE (dynamic_cast<EnglPowerballCH2*> (model->getChannel (1)), nullptr);
    EXPECT_NE (dynamic_cast<EnglPowerballCH3*> (model->getChannel (2)), nullptr);
    EXPECT_EQ (model->getCurrentIndex(), 0);
    EXPECT_EQ (model->getCurrentChannel(), model->getChannel (0));
}

TEST (EnglPowerball, ParametersReachOnlyTheCurrentChannel)
{
    const auto model = EnglPowerball::create();
    // Every knob still stands at 0 here, so the takeover on switching carries only zeros and the
    // zero checks on the other channels stay meaningful.
    model->switchToProcessor (1);
    model->setParameter (3, 0.7f);
    EXPECT_EQ (model->getParameter (3), 0.7f);
    EXPECT_EQ (model->getChannel (1)->getParameter (3), 0.7f);
    EXPECT_EQ (model->getChannel (0)->getParameter (3), 0.0f);
    EXPECT_EQ (model->getChannel (2)->getParameter (3), 0.0f);

    // Indices outside the six reach no channel.
    model->setParameter (6, 0.9f);
    // Valid indices run from 0 to 5; 6 and -1 are the nearest ones outside on either side.
    model->setParameter (-1, 0.9f);
    EXPECT_EQ (model->getParameter (6), 0.0f);
    EXPECT_EQ (model->getParameter (-1), 0.0f);
    // Comparing all six values of all three channels catches a stray 0.9 in any slot, not just in
    // the knob set above.
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ (parametersOf (*model->getChannel (c)),
                   c == 1 ? std::vector<float> ({ 0, 0, 0, 0.7f, 0, 0 }) : std::vector<float> (KNOBS, 0.0f))
            << "channel " << c;
    // The buffer is filled beforehand so that any write for an invalid index would show.
    char name[IAudioProcessor::NAME_BUFFER_SIZE] = "untouched";
    model->getParamName (6, name);
    model->getParamDisplay (-1, name);
    EXPECT_STREQ (name, "untouched");

    // The defaults land on the current channel alone.
    model->setDefaultParameters();
    // The 0.7 on knob 3 must give way to 0.5 as well.
    EXPECT_EQ (parametersOf (*model->getChannel (1)), std::vector<float> (KNOBS, 0.5f));
    EXPECT_EQ (parametersOf (*model->getChannel (0)), std::vector<float> (KNOBS, 0.0f));
}

TEST (EnglPowerball, EnteredChannelTakesOverTheValuesOfTheOneLeft)
{
    const auto model = EnglPowerball::create();
    setParameters (*model, values (0.1f));
    // Written past the container, so the channel about to be entered holds 0.3 to 0.8 and the
    // takeover has something to overwrite.
    setParameters (*model->getChannel (2), values (0.3f));

    model->switchToProcessor (2);
    EXPECT_EQ (model->getCurrentIndex(), 2);
    EXPECT_EQ (parametersOf (*model), values (0.1f));
    EXPECT_EQ (parametersOf (*model->getChannel (2)), values (0.1f));

    // Changed while channel 2 is current, so the next switch must hand on 0.05, 0.2, 0.3 and so
    // on: the values come from the channel being left, not from the first one.
    model->setParameter (0, 0.05f);
    model->switchToProcessor (1);
    auto expected = values (0.1f);
    expected[0] = 0.05f;
    EXPECT_EQ (parametersOf (*model->getChannel (1)), expected);
    EXPECT_EQ (parametersOf (*model->getChannel (0)), values (0.1f)); // the channel left behind keeps its own
}

TEST (EnglPowerball, IndexOutsideTheChannelsIsIgnored)
{
    const auto model = EnglPowerball::create();
    model->switchToProcessor (1);
    // Nonzero values on channel 1 make a takeover visible: had a rejected index still copied them,
    // channel 0 or 2 would no longer read zeros.
    setParameters (*model, values (0.2f));
    for (int index : { -1, 3, 100 })
    {
        model->switchToProcessor (index);
        EXPECT_EQ (model->getCurrentIndex(), 1) << index;
        EXPECT_EQ (model->getCurrentChannel(), model->getChannel (1)) << index;
        for (int c : { 0, 2 })
            EXPECT_EQ (parametersOf (*model->getChannel (c)), std::vector<float> (KNOBS, 0.0f)) << index;
    }
}

TEST (EnglPowerball, SettingsOfTheWholeModelReachEveryChannel)
{
    const auto model = EnglPowerball::create();
    // With the middle channel current, the loop below checks channels on both sides of it that are
    // not running.
    model->switchToProcessor (1);
    std::vector<float> v = values (0.1f);
    model->audioInit (48000.0f, v.data(), 2, 0, 1);
    model->setSwitchFootState (IAudioProcessor::FOOT_SWITCH_OFF);
    model->setChannelState (1);
    model->setTrailState (0);
    for (int c = 0; c < 3; ++c)
    {
        auto* channel = model->getChannel (c);
        EXPECT_EQ (channel->getSamplerate(), 48000.0f) << c;
        EXPECT_EQ (channel->getSwitchFootState(), IAudioProcessor::FOOT_SWITCH_OFF) << c;
        EXPECT_EQ (channel->getChannelState(), 1) << c;
        EXPECT_EQ (channel->getTrailState(), 0) << c;
    }
    EXPECT_EQ (model->getSwitchFootState(), IAudioProcessor::FOOT_SWITCH_OFF);
}

// Only the current channel runs: a channel entered later starts from where it stood, as a model of its own would,
// and one left behind carries on from its own state when it is entered again.
TEST (EnglPowerball, OnlyTheCurrentChannelRunsAndEachKeepsItsState)
{
    // Three different inputs, so that a channel fed the wrong stretch ends up in a different
    // state.
    const auto first = makePluck (44100.0, 4096, 1), second = makePluck (44100.0, 4096, 2),
               third = makePluck (44100.0, 4096, 3);
    const std::vector<float> knobs = values (0.2f);

    const auto model = EnglPowerball::create();
    ModelTest::initModel (*model, 44100.0f, knobs);
    // Models of their own serve as the reference. Each is fed just the stretches during which its
    // counterpart in the container is current.
    EnglPowerballCH1 alone1;
    EnglPowerballCH2 alone2;
    ModelTest::initModel (alone1, 44100.0f, knobs);
    ModelTest::initModel (alone2, 44100.0f, knobs);

    // Outputs are compared for exact equality, with no tolerance: the container may add nothing to
    // what the channel computes.
    EXPECT_EQ (ModelTest::processInBlocks (*model, first), ModelTest::processInBlocks (alone1, first));
    model->switchToProcessor (1);
    // alone2 has not heard the first stretch. If the container had run channel 1 in the
    // background, its state would already differ here.
    EXPECT_EQ (ModelTest::processInBlocks (*model, second), ModelTest::processInBlocks (alone2, second));
    model->switchToProcessor (0);
    // alone1 goes straight from the first stretch to the third. A channel that was reset on entry,
    // or had heard the second stretch, would not match. The knobs are equal in both channels, so
    // the takeover changes no value.
    EXPECT_EQ (ModelTest::processInBlocks (*model, third), ModelTest::processInBlocks (alone1, third));
}
} // namespace
