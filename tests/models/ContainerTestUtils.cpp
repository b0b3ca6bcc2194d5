/*
 * Builds multi-channel containers through a factory, drives them by container index or audio
 * block, and compares the outcome with what each channel, fetched by its own index, holds or puts
 * out. The routing checks write through the container and read back from the channels. The audio
 * checks start from a container initialised with knobs at 0.5 and run sine blocks through it,
 * switching channels in between, so the order of switching, setting and processing is part of what
 * they test. The check of initial values is handed its container instead, and that one must have
 * spies as channels.
 */
#include "ContainerTestUtils.h"

#include "ModelTestUtils.h"
#include "SignalHelpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <numeric>

namespace ContainerTest
{
namespace
{
// The sum is also the first container index past the end; an empty list gives 0.
int total (const std::vector<int>& counts) { return std::accumulate (counts.begin(), counts.end(), 0); }

// Initialised as the processor does it: every knob at 0.5, channel state 1, foot switch on.
std::unique_ptr<MultiChannelProcessor> initialised (const ContainerFactory& make, float rate)
{
    auto container = make();
    ModelTest::initModel (*container, rate, std::vector<float> (static_cast<size_t> (container->getParamNum()), 0.5f));
    return container;
}

// A channel's place for a container index: channel and index within it.
struct Place
{
    int channel, local;
};

// Entry i says where container index i must land. Counts { 2, 3 } give (0,0), (0,1), (1,0), (1,1),
// (1,2), so index 3 is parameter 1 of channel 1. A channel with count 0 adds no entry.
std::vector<Place> places (const std::vector<int>& counts)
{
    std::vector<Place> result;
    for (int channel = 0; channel < static_cast<int> (counts.size()); ++channel)
        for (int local = 0; local < counts[static_cast<size_t> (channel)]; ++local)
            result.push_back ({ channel, local });
    return result;
}
} // namespace

void expectSwitching (const ContainerFactory& make, const std::vector<int>& counts)
{
    auto container = make();
    EXPECT_TRUE (container->hasMultiProcessor());
    EXPECT_EQ (container->getNumProcessors(), static_cast<int> (counts.size()));
    EXPECT_EQ (container->getCurrentChannel(), container->getChannel (0));
    EXPECT_EQ (container->getCurrentIndex(), 0);

    struct Step
    {
        int request, current;
    };
    // The steps share one container, so each starts from the channel the last one left, and the
    // table fits two channels. Asking for -1 while 1 is current, and for 100 while 0 is current,
    // tells an ignored request from a clamped one, which would move to the other end.
    const Step steps[] = { { 1, 1 }, { 2, 1 }, { -1, 1 }, { 1, 1 }, { 0, 0 }, { INT_MIN, 0 }, { 100, 0 }, { 1, 1 } };
    for (const auto& step : steps)
    {
        container->switchToProcessor (step.request);
        EXPECT_EQ (container->getCurrentIndex(), step.current) << "after switchToProcessor (" << step.request << ")";
        EXPECT_EQ (container->getCurrentChannel(), container->getChannel (step.current));
        EXPECT_EQ (container->getParamNum(), total (counts));
    }
}

void expectSplitRouting (const ContainerFactory& make, const std::vector<int>& counts)
{
    const auto layout = places (counts);
    // Each index gets its own value, 0.01, 0.02 and so on, so a write that lands in the wrong
    // place shows, and none equals the 0 answered outside the range.
    const auto valueOf = [] (int index) { return 0.01f * static_cast<float> (index + 1); };
    for (int current = 0; current < static_cast<int> (counts.size()); ++current)
    {
        auto container = make();
        container->switchToProcessor (current);
        for (int i = 0; i < static_cast<int> (layout.size()); ++i)
            container->setParameter (i, valueOf (i));

        // These writes come after the valid ones and before the read-back below, so one that
        // strayed into a channel would show there as 0.99. With counts { 2, 3 } the nearest
        // indices outside are -1 and 5.
        const int outside[] = { -1, total (counts), total (counts) + 1, -100, 1000, INT_MIN };
        for (int index : outside)
        {
            container->setParameter (index, 0.99f);
            EXPECT_EQ (container->getParameter (index), 0.0f) << index;
            char name[IAudioProcessor::NAME_BUFFER_SIZE] = "untouched";
            char display[IAudioProcessor::NAME_BUFFER_SIZE] = "untouched";
            container->getParamName (index, name);
            container->getParamDisplay (index, display);
            EXPECT_STREQ (name, "untouched") << index;
            EXPECT_STREQ (display, "untouched") << index;
        }

        for (int i = 0; i < static_cast<int> (layout.size()); ++i)
        {
            const auto place = layout[static_cast<size_t> (i)];
            auto* channel = container->getChannel (place.channel);
            EXPECT_EQ (channel->getParameter (place.local), valueOf (i))
                << "index " << i << " with channel " << current << " current";
            EXPECT_EQ (container->getParameter (i), valueOf (i)) << i;

            char expected[IAudioProcessor::NAME_BUFFER_SIZE] = {};
            char name[IAudioProcessor::NAME_BUFFER_SIZE] = {};
            char display[IAudioProcessor::NAME_BUFFER_SIZE] = {};
            channel->getParamName (place.local, expected);
            container->getParamName (i, name);
            container->getParamDisplay (i, display);
            // Without this, two empty buffers would compare equal and the name checks would prove
            // nothing.
            EXPECT_GT (std::strlen (expected), 0u) << i;
            EXPECT_STREQ (name, expected) << i;
            // The display text is held against the parameter's name as well: both calls are
            // expected to write the same string.
            EXPECT_STREQ (display, expected) << i;
        }
        EXPECT_EQ (container->getCurrentIndex(), current);
    }
}

void expectInitialValuesSplit (MultiChannelProcessor& spied, const std::vector<int>& counts)
{
    std::vector<float> values (static_cast<size_t> (total (counts)));
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = 0.1f + 0.01f * static_cast<float> (i);

    spied.audioInit (48000.0f, values.data(), 1, 0, 0);
    size_t first = 0;
    for (int k = 0; k < static_cast<int> (counts.size()); ++k)
    {
        // The cast gives null for a channel that is not a spy, and the assertion then leaves the
        // function before the pointer is used.
        auto* spy = dynamic_cast<ChannelSpy*> (spied.getChannel (k));
        ASSERT_NE (spy, nullptr);
        const auto count = static_cast<size_t> (counts[static_cast<size_t> (k)]);
        EXPECT_EQ (spy->inits, 1);
        EXPECT_TRUE (spy->initWithValues);
        // The running offset marks where this channel's stretch begins: with counts { 2, 3 }
        // channel 0 must get values 0 and 1, channel 1 values 2 to 4.
        EXPECT_EQ (spy->initValues, std::vector<float> (values.begin() + static_cast<long> (first),
                                                        values.begin() + static_cast<long> (first + count)))
            << "channel " << k;
        EXPECT_EQ (spy->getSamplerate(), 48000.0f);
        EXPECT_EQ (spy->getChannelState(), 1);
        first += count;
    }

    // With no values, each channel must see null itself. Adding channel 0's count to the null
    // pointer would hand channel 1 a non-null one, which the flag below would reveal.
    spied.audioInit (44100.0f, nullptr, 3, 0, 0);
    for (int k = 0; k < static_cast<int> (counts.size()); ++k)
    {
        auto* spy = dynamic_cast<ChannelSpy*> (spied.getChannel (k));
        ASSERT_NE (spy, nullptr);
        EXPECT_EQ (spy->inits, 2);
        EXPECT_FALSE (spy->initWithValues) << "channel " << k;
        EXPECT_EQ (spy->getSamplerate(), 44100.0f);
    }
}

void expectWholeModelSettingsReachEveryChannel (const ContainerFactory& make)
{
    // The flag is combined with 3 and later compared as a whole word, so passing on just the flag
    // would fail.
    const int bypass = IAudioProcessor::FOOT_SWITCH_OFF | 3;
    {
        auto container = initialised (make, 48000.0f);
        container->setChannelState (2);
        container->setTrailState (5);
        container->setSwitchFootState (bypass);
        for (int k = 0; k < container->getNumProcessors(); ++k)
        {
            auto* channel = container->getChannel (k);
            EXPECT_EQ (channel->getSamplerate(), 48000.0f) << k;
            EXPECT_EQ (channel->getChannelState(), 2) << k;
            EXPECT_EQ (channel->getTrailState(), 5) << k;
            EXPECT_EQ (channel->getSwitchFootState(), bypass) << k;
        }

        // The getters answer from the current channel alone.
        auto* second = container->getChannel (1);
        // Writing to channel 1 directly makes the two channels differ, so the getters' answers
        // reveal which one they read.
        second->setChannelState (1);
        second->setTrailState (7);
        second->setSwitchFootState (0);
        EXPECT_EQ (container->getChannelState(), 2);
        EXPECT_EQ (container->getTrailState(), 5);
        EXPECT_EQ (container->getSwitchFootState(), bypass);
        container->switchToProcessor (1);
        EXPECT_EQ (container->getChannelState(), 1);
        EXPECT_EQ (container->getTrailState(), 7);
        EXPECT_EQ (container->getSwitchFootState(), 0);
    }

    // A new rate waits for the end of a fade-out, which only a running channel gets to.
    auto container = initialised (make, 48000.0f);
    container->setSamplerate (96000.0f);
    EXPECT_EQ (container->getSamplerate(), 48000.0f);
    ModelTest::processInBlocks (*container, std::vector<float> (300, 0.0f));
    EXPECT_EQ (container->getSamplerate(), 96000.0f);
    // Channel 1 has not run yet, so its new rate is still pending, and the container's getter goes
    // back to 48000 once that channel is current.
    EXPECT_EQ (container->getChannel (1)->getSamplerate(), 48000.0f);
    container->switchToProcessor (1);
    EXPECT_EQ (container->getSamplerate(), 48000.0f);
    ModelTest::processInBlocks (*container, std::vector<float> (300, 0.0f));
    EXPECT_EQ (container->getSamplerate(), 96000.0f);
}

void expectIdleChannelStandsStill (const ContainerFactory& make, int masterIndex)
{
    const double fs = 44100.0;
    // Both channels have run and settled; channel 0 is current.
    const auto ready = [&] {
        auto container = initialised (make, static_cast<float> (fs));
        container->switchToProcessor (1);
        ModelTest::processInBlocks (*container, makeSine (440.0, fs, 30000, 0.01f));
        container->switchToProcessor (0);
        ModelTest::processInBlocks (*container, makeSine (440.0, fs, 30000, 0.01f));
        return container;
    };
    // Two containers with the same history differ in one stored value, so any difference in their
    // output comes from that value.
    auto changed = ready();
    auto unchanged = ready();
    changed->setParameter (masterIndex, 1.0f);

    const auto sine = makeSine (330.0, fs, 3000, 0.01f);
    // Exact equality is possible because both do the same arithmetic. The call also runs channel 0
    // for 3000 samples, during which the idle channel's level must not move.
    EXPECT_EQ (ModelTest::processInBlocks (*changed, sine), ModelTest::processInBlocks (*unchanged, sine))
        << "a value stored into the idle channel was heard on the current one";

    changed->switchToProcessor (1);
    unchanged->switchToProcessor (1);
    const auto a = ModelTest::processInBlocks (*changed, sine);
    const auto b = ModelTest::processInBlocks (*unchanged, sine);
    const float peak = peakAbs (b.data(), static_cast<int> (b.size()));
    // A silent reference would make the threshold below 0 and let the loop divide by zero.
    ASSERT_GT (peak, 0.0f);
    const float before = 0.25390625f;
    float master = before;
    int compared = 0;
    for (size_t i = 0; i < b.size(); ++i)
    {
        // The step comes before the skip, so the level stays in line with the sample index. The
        // first ratio expected is 0.25400625 / 0.25390625, about 1.0004; had the level glided
        // while idle, it would start near 2.18. After 3000 samples the level is about 0.554.
        master += 0.0001f; // the target 1 is far away: no snap in these samples
        // Near a zero crossing the quotient of two tiny samples is mostly rounding error.
        if (std::fabs (b[i]) < 0.01f * peak)
            continue;
        EXPECT_NEAR (a[i] / b[i], master / before, 1.0e-5 * master / before) << "sample " << i;
        ++compared;
    }
    // Guards against a loop that skipped nearly everything and so passed without comparing.
    EXPECT_GT (compared, 1000);
}

void expectBypassedChannelFadesOutAfterASwitch (const ContainerFactory& make)
{
    const double fs = 44100.0;
    auto container = initialised (make, static_cast<float> (fs));
    container->switchToProcessor (1);
    ModelTest::processInBlocks (*container, makeSine (440.0, fs, 20000, 0.01f));
    container->switchToProcessor (0);
    ModelTest::processInBlocks (*container, makeSine (440.0, fs, 20000, 0.01f));
    // Channel 0 is current here and uses up its own fade-out in the 600 samples below, while
    // channel 1 has the word but has not run since.
    container->setSwitchFootState (IAudioProcessor::FOOT_SWITCH_OFF);
    ModelTest::processInBlocks (*container, makeSine (440.0, fs, 600, 0.01f));

    container->switchToProcessor (1);
    const int n = 600;
    const auto in = makeSine (700.0, fs, n, 0.01f);
    std::vector<float> out1 (n), out2 (n);
    container->audioProcess (in.data(), in.data(), out1.data(), out2.data(), n);
    // Silence on both outputs would satisfy the ramp comparison below, so the signal must be shown
    // to be there first.
    EXPECT_GT (rms (out2.data(), 256), 1.0e-5) << "channel 1 was not processing while it faded out";
    // The second output carries the processed signal at full level and serves as reference for the
    // faded first one. The factor is 255/256 at sample 0 and reaches 0 at sample 255.
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ (out1[static_cast<size_t> (i)],
                   out2[static_cast<size_t> (i)] * (static_cast<float> (255 - i) / 256.0f))
            << "sample " << i;
    // One more zero sample follows the ramp, which makes the fade 257 samples long; from the next
    // on, both outputs equal the input exactly.
    EXPECT_EQ (out1[256], 0.0f);
    for (int i = 257; i < n; ++i)
    {
        ASSERT_EQ (out1[static_cast<size_t> (i)], in[static_cast<size_t> (i)]) << "sample " << i;
        ASSERT_EQ (out2[static_cast<size_t> (i)], in[static_cast<size_t> (i)]) << "sample " << i;
    }
}
} // namespace ContainerTest
