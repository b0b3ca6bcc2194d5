// The tape delay: echo time and its wobble, feedback limit, mix law, glides, foot-switch fades, routing by
// channel state, sample-rate changes, stored values outside 0..1, long runs and allocations, and the delay factory.

#include "StereoEffectTestUtils.h"
#include "core/catalogue/EffectsManager.h"
#include "models/effects/TapeDelay.h"
#include "models/effects/TapeDelayLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <typeinfo>

namespace
{
using namespace StereoEffectTest;

constexpr int OFF = IAudioProcessor::FOOT_SWITCH_OFF;
constexpr double TWO_PI = 6.283185307179586;

// A delay whose glides have arrived at the given settings, with empty lines and freshly started modulators.
std::unique_ptr<TapeDelay> settledDelay (float rate, float time, float feedback, float mix, char channelState = 3)
{
    auto delay = std::make_unique<TapeDelay>();
    delay->audioInit (rate, nullptr, channelState, 0, 0);
    delay->setParameter (0, time);
    delay->setParameter (1, feedback);
    delay->setParameter (2, mix);
    // One block of 0.1 s or more takes every glide onto its target; audioInit then empties the lines again.
    const int n = static_cast<int> (rate * 0.2f);
    processStereo (*delay, silence (n), n);
    delay->audioInit (rate, nullptr, channelState, 0, 0);
    return delay;
}

// Samples from an input written on tick k (counted from the line's reset, the first tick being 1) to the centre
// of its echo: a - 1 with a = d - o1 - o2 at the tick that reads it, the modulators being sines of 1 Hz and
// 10 Hz with depths 0.0912 % and 0.0034 % of the rate.
double expectedEchoDelay (double rate, double d, int k)
{
    const double depth1 = rate * 0.011401361 * 0.08;
    const double depth2 = rate * 0.00113379 * 0.03;
    double j = d - 1.0;
    for (int iteration = 0; iteration < 50; ++iteration)
    {
        const double tick = k + j;
        j = d - 1.0 - depth1 * std::sin (TWO_PI * tick / rate) - depth2 * std::sin (TWO_PI * 10.0 * tick / rate);
    }
    return j;
}

struct Echo
{
    double centre, sum;
};

Echo echoIn (const std::vector<float>& y, int from, int to)
{
    double sum = 0.0, moment = 0.0;
    for (int i = from; i < to; ++i)
    {
        sum += y[static_cast<size_t> (i)];
        moment += static_cast<double> (i) * y[static_cast<size_t> (i)];
    }
    return { sum != 0.0 ? moment / sum : -1.0, sum };
}

TEST (TapeDelay, EchoComesBackAfterTheTimeLessTheModulation)
{
    struct Case
    {
        float rate, time;
        double delaySamples;
    };
    const Case cases[] = {
        { 44100.0f, 0.0f, 2205.0 }, { 44100.0f, 1.0f, 44100.0 }, { 48000.0f, 0.5f, 25200.0 },
        { 96000.0f, 0.0f, 4800.0 }, { 96000.0f, 1.0f, 96000.0 }, { 44100.0f, 0.25f, 12678.75 },
    };
    for (const auto& c : cases)
    {
        auto delay = settledDelay (c.rate, c.time, 0.0f, 1.0f);
        const int n = static_cast<int> (c.delaySamples) + 200;
        const auto out = processStereo (*delay, impulse (n, 1.0f, -0.5f));
        const double expected = expectedEchoDelay (c.rate, c.delaySamples, 1);
        const auto left = echoIn (out.left, 1, n);
        const auto right = echoIn (out.right, 1, n);
        // Within 0.75 samples: the modulators' phases add up in single precision and drift a little from the
        // ideal sines, while a depth factor of 0.1 instead of 0.08 would move the echo by 3 to 10 samples.
        EXPECT_NEAR (left.centre, expected, 0.75) << c.rate << " Hz, Time " << c.time;
        EXPECT_NEAR (right.centre, expected, 0.75) << c.rate << " Hz, Time " << c.time;
        EXPECT_NEAR (left.sum, 1.0, 0.02) << c.rate << " Hz, Time " << c.time;
        EXPECT_NEAR (right.sum, -0.5, 0.01) << c.rate << " Hz, Time " << c.time;
        // Only the wet signal with Mix at 1: nothing before the echo.
        EXPECT_EQ (out.left[0], 0.0f);
        EXPECT_EQ (peakAbs (out.left.data(), static_cast<int> (expected) - 2), 0.0f);
    }
}

TEST (TapeDelay, FeedbackIsTheSquareOfTheKnobAndStopsAtNineTenths)
{
    const std::pair<float, double> cases[] = { { 1.0f, 0.9 }, { 0.8f, 0.64 }, { 0.5f, 0.25 }, { 0.0f, 0.0 } };
    for (const auto& [knob, applied] : cases)
    {
        auto delay = settledDelay (44100.0f, 0.0f, knob, 1.0f);
        EXPECT_FLOAT_EQ (delay->getSmoothedFeedback(), knob * knob);
        const auto out = processStereo (*delay, impulse (6 * 2205, 1.0f, 1.0f));
        double previous = echoIn (out.left, 1102, 2205 + 1102).sum;
        EXPECT_NEAR (previous, 1.0, 0.01);
        for (int repeat = 2; repeat <= 5; ++repeat)
        {
            const double sum = echoIn (out.left, repeat * 2205 - 1102, repeat * 2205 + 1102).sum;
            EXPECT_NEAR (sum, previous * applied, 0.01 * previous) << "Feedback " << knob << ", repeat " << repeat;
            previous = sum;
        }
    }
}

TEST (TapeDelay, MixSquaredIsTheWetShare)
{
    const int n = 2205 * 2;
    Stereo input = silence (n);
    std::fill (input.left.begin(), input.left.begin() + 1000, 1.0f);
    std::fill (input.right.begin(), input.right.begin() + 1000, -1.0f);

    for (float knob : { 0.0f, 0.5f, 1.0f })
    {
        const float wet = knob * knob;
        auto delay = settledDelay (44100.0f, 0.0f, 0.0f, knob);
        const auto out = processStereo (*delay, input);
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ (out.left[static_cast<size_t> (i)], 1.0f - wet) << "Mix " << knob << " at " << i;
        const auto echo = echoIn (out.left, 1000, n);
        EXPECT_NEAR (echo.sum, 1000.0 * wet, 10.0 * wet) << "Mix " << knob;
        if (knob == 0.0f)
        {
            EXPECT_TRUE (out.left == input.left && out.right == input.right) << "Mix 0 passes the dry signal";
        }
    }
}

TEST (TapeDelay, ValuesGlideOverATenthOfASecond)
{
    // One block at least 0.1 s long: a straight line that lands on the target after 4410 samples.
    for (int n : { 4409, 4411, 8192 })
    {
        auto delay = settledDelay (44100.0f, 0.0f, 0.5f, 0.5f);
        ASSERT_EQ (delay->getSmoothedTime(), 0.0f);
        delay->setParameter (0, 1.0f);
        processStereo (*delay, silence (n), n);
        if (n < 4410)
        {
            EXPECT_NEAR (delay->getSmoothedTime(), n / 4410.0, 1.0e-4);
            EXPECT_LT (delay->getSmoothedTime(), 1.0f);
        }
        else
        {
            EXPECT_EQ (delay->getSmoothedTime(), 1.0f) << n;
        }
    }

    // In 128-sample blocks every block covers 128 / 4410 of what is left: about 63 % after 0.1 s.
    auto delay = settledDelay (44100.0f, 0.0f, 0.5f, 0.5f);
    delay->setParameter (0, 1.0f);
    processStereo (*delay, silence (34 * 128));
    EXPECT_NEAR (1.0 - delay->getSmoothedTime(), std::pow (1.0 - 128.0 / 4410.0, 34), 1.0e-4);
    EXPECT_NEAR (delay->getSmoothedTime(), 0.63, 0.01);

    // A new delay starts at 0.5 for feedback and mix, not at the squares of its knobs.
    TapeDelay fresh;
    fresh.audioInit (44100.0f, nullptr, 3, 0, 0);
    EXPECT_EQ (fresh.getSmoothedFeedback(), 0.5f);
    EXPECT_EQ (fresh.getSmoothedMix(), 0.5f);
    processStereo (fresh, silence (2205), 2205);
    EXPECT_NEAR (fresh.getSmoothedFeedback(), 0.375f, 1.0e-4f);
    processStereo (fresh, silence (4410), 4410);
    EXPECT_NEAR (fresh.getSmoothedFeedback(), 0.25f, 1.0e-4f);
    EXPECT_NEAR (fresh.getSmoothedMix(), 0.25f, 1.0e-4f);
}

// The same delay at channel state 3 gives the processed pair; the lines run whatever the channel state.
TEST (TapeDelay, ChannelStateRoutesBothOneOrNoChannel)
{
    const Stereo input = plucks (44100.0, 44100, 3);
    const Stereo more = plucks (44100.0, 22050, 7);
    for (char state : { 3, 2, 1, 0, 4, -1 })
    {
        auto reference = settledDelay (44100.0f, 0.1f, 0.7f, 0.6f, 3);
        auto delay = settledDelay (44100.0f, 0.1f, 0.7f, 0.6f, state);
        const auto processed = processStereo (*reference, input);
        const auto expected = routed (state, processed, input);
        const auto out = processStereo (*delay, input);
        EXPECT_TRUE (out.left == expected.left) << "channel state " << int (state);
        EXPECT_TRUE (out.right == expected.right) << "channel state " << int (state);

        delay->setChannelState (3);
        EXPECT_TRUE (processStereo (*delay, more).left == processStereo (*reference, more).left)
            << "the lines kept running at channel state " << int (state);
    }
}

// Switching fades the whole output: a twin that is never switched shows the processed signal.
TEST (TapeDelay, FootSwitchFadesTheWholeOutputOver256Samples)
{
    const Stereo input = plucks (44100.0, 4096, 5);
    auto twin = settledDelay (44100.0f, 0.02f, 0.6f, 0.6f);
    auto delay = settledDelay (44100.0f, 0.02f, 0.6f, 0.6f);
    const auto processed = processStereo (*twin, input, 4096);

    delay->setSwitchFootState (OFF);
    auto out = processStereo (*delay, input, 4096);
    for (int i = 0; i < 4096; ++i)
    {
        const auto k = static_cast<size_t> (i);
        const float gain = i < 256 ? static_cast<float> (255 - i) / 256.0f : 0.0f;
        const float expected = i < 256 ? processed.left[k] * gain : input.left[k];
        ASSERT_EQ (out.left[k], expected) << "fade-out, sample " << i;
    }
    EXPECT_EQ (delay->getSwitchFootState(), OFF);

    // Another bypassing word with the same top bits changes nothing and is not stored.
    delay->setSwitchFootState (OFF | 0x123);
    EXPECT_EQ (delay->getSwitchFootState(), OFF);
    const Stereo next = plucks (44100.0, 4096, 6);
    processStereo (*twin, next, 4096);
    EXPECT_TRUE (processStereo (*delay, next, 4096).left == next.left) << "bypassed: the input passes";

    // Switched on again: the lines kept running, so the echoes are there from the first sample of the fade-in.
    delay->setSwitchFootState (0);
    const Stereo last = plucks (44100.0, 1024, 8);
    const auto twinLast = processStereo (*twin, last, 1024);
    out = processStereo (*delay, last, 1024);
    for (int i = 0; i < 1024; ++i)
    {
        const auto k = static_cast<size_t> (i);
        const float gain = i < 256 ? static_cast<float> (i + 1) / 256.0f : 1.0f;
        ASSERT_EQ (out.left[k], twinLast.left[k] * gain) << "fade-in, sample " << i;
    }

    delay->setSwitchFootState (-1);
    EXPECT_EQ (delay->getSwitchFootState(), -1);
    processStereo (*delay, silence (300));
    EXPECT_EQ (delay->getFadeGain(), 0.0f) << "a negative word bypasses";
}

// The processor follows audioInit with the words 0x10000000, 0 and the stored bypass word.
TEST (TapeDelay, NewDelayFadesInWhenOnAndOutWhenOff)
{
    for (bool on : { true, false })
    {
        TapeDelay twin, delay;
        for (auto* d : { &twin, &delay })
        {
            d->audioInit (48000.0f, nullptr, 3, 0, 0);
            for (int i = 0; i < 3; ++i)
                d->setParameter (i, 0.4f);
        }
        delay.setSwitchFootState (OFF);
        delay.setSwitchFootState (0);
        delay.setSwitchFootState (on ? 0 : OFF);
        const Stereo input = plucks (48000.0, 512, 1);
        const auto processed = processStereo (twin, input);
        const auto out = processStereo (delay, input);
        for (int i = 0; i < 256; ++i)
        {
            const auto k = static_cast<size_t> (i);
            const float gain = on ? static_cast<float> (i + 1) / 256.0f : static_cast<float> (255 - i) / 256.0f;
            ASSERT_EQ (out.right[k], processed.right[k] * gain) << (on ? "on" : "off") << ", sample " << i;
        }
        EXPECT_EQ (out.right[300], on ? processed.right[300] : input.right[300]);
    }
}

TEST (TapeDelay, NewSampleRateEmptiesTheLinesAndAppliesAtTheEndOfTheFadeOut)
{
    auto delay = settledDelay (44100.0f, 0.0f, 0.0f, 1.0f);
    processStereo (*delay, impulse (100, 1.0f, 1.0f));
    delay->setSamplerate (48000.0f);
    EXPECT_EQ (delay->getSamplerate(), 44100.0f);

    long allocations = 0;
    auto run = [&] (Stereo s) {
        const int n = static_cast<int> (s.left.size());
        AllocationCounter counter;
        auto out = processStereo (*delay, std::move (s), n);
        allocations += counter.count();
        return out;
    };
    auto out = run (silence (256));
    EXPECT_EQ (delay->getSamplerate(), 44100.0f);
    EXPECT_EQ (delay->getLeftLine().bufferLength(), 132300);
    out = run (silence (1));
    EXPECT_EQ (delay->getSamplerate(), 48000.0f);
    EXPECT_EQ (delay->getLeftLine().bufferLength(), 144000);
    EXPECT_EQ (delay->getRightLine().getSamplerate(), 48000.0f);
    if (allocationCountingAvailable())
    {
        EXPECT_EQ (allocations, 0);
    }

    // The impulse fed before the change never comes back; a new one comes back 0.05 s later at 48 kHz.
    out = run (silence (3000));
    EXPECT_EQ (peakAbs (out.left.data(), 3000), 0.0f);
    out = run (impulse (3000, 1.0f, 1.0f));
    EXPECT_NEAR (echoIn (out.left, 1, 3000).centre, expectedEchoDelay (48000.0, 2400.0, 3001), 0.75);
}

// The editor only gives 0..1, but a stored value from elsewhere must not reach outside a line: out of range it
// acts as the nearest end, NaN as 0.
TEST (TapeDelay, StoredValuesOutsideTheRangeActAsItsEnds)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        int index;
        float stored, actsAs;
    };
    const Case cases[] = {
        { 0, -5.0f, 0.0f },   { 0, 7.0f, 1.0f }, { 0, nan, 0.0f },  { 0, inf, 1.0f }, { 0, -inf, 0.0f },
        { 0, 1.0e30f, 1.0f }, { 1, nan, 0.0f },  { 1, 3.0f, 1.0f }, { 2, nan, 0.0f }, { 2, -2.0f, 0.0f },
    };
    const Stereo start = plucks (44100.0, 22050, 2);
    const Stereo rest = plucks (44100.0, 66150, 4);
    for (const auto& c : cases)
    {
        auto odd = settledDelay (44100.0f, 0.3f, 0.6f, 0.7f);
        auto plain = settledDelay (44100.0f, 0.3f, 0.6f, 0.7f);
        processStereo (*odd, start);
        processStereo (*plain, start);
        odd->setParameter (c.index, c.stored);
        plain->setParameter (c.index, c.actsAs);
        const auto out = processStereo (*odd, rest);
        const auto expected = processStereo (*plain, rest);
        const int n = static_cast<int> (rest.left.size());
        EXPECT_TRUE (allFiniteNormal (out.left.data(), n) && allFiniteNormal (out.right.data(), n))
            << "parameter " << c.index << " stored as " << c.stored;
        EXPECT_TRUE (out.left == expected.left && out.right == expected.right)
            << "parameter " << c.index << " stored as " << c.stored;
        EXPECT_TRUE (std::isnan (c.stored) ? std::isnan (odd->getParameter (c.index))
                                           : odd->getParameter (c.index) == c.stored)
            << "the stored value is reported as given";
    }
}

// Whatever delay a line is asked for, it reads inside its buffer: at least one sample behind the write
// position (an echo delay of 0) and at most the whole buffer back.
TEST (TapeDelayLine, DelayOutsideTheBufferIsLimitedToIt)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    TapeDelayLine line (8000.0f);
    const int n = line.bufferLength();
    ASSERT_EQ (n, 24000);
    const std::pair<float, int> cases[] = { { 1.0e9f, n - 2 }, { 3.0e4f, n - 2 }, { inf, n - 2 }, { -1.0e9f, 0 },
                                            { nan, 0 },        { -inf, 0 },       { 0.0f, 0 } };
    for (const auto& [delay, echoAt] : cases)
    {
        line.reset();
        line.delay = delay;
        int peakAt = -1;
        for (int i = 0; i < n + 10; ++i)
        {
            const float y = line.tick (i == 0 ? 1.0f : 0.0f);
            if (y != 0.0f)
            {
                EXPECT_EQ (y, 1.0f) << "delay " << delay;
                EXPECT_EQ (peakAt, -1) << "delay " << delay << ": one echo only";
                peakAt = i;
            }
        }
        EXPECT_EQ (peakAt, echoAt) << "delay " << delay;
    }
}

TEST (TapeDelay, LongRunsStayFiniteAndNormal)
{
    const float settings[][3] = { { 0.0f, 1.0f, 1.0f }, { 1.0f, 1.0f, 0.5f } };
    for (float rate : { 44100.0f, 48000.0f, 96000.0f })
        for (const auto& s : settings)
        {
            auto delay = settledDelay (rate, s[0], s[1], s[2]);
            expectFiniteAndNormalThroughLoudAndSilence (*delay, rate, "Time " + std::to_string (s[0]));
        }
}

TEST (TapeDelay, ProcessingAllocatesNothingWhileKnobsMove)
{
    if (! allocationCountingAvailable())
        GTEST_SKIP() << "allocations are not counted in a sanitizer build";
    TapeDelay delay;
    delay.audioInit (48000.0f, nullptr, 3, 0, 0);
    EXPECT_EQ (allocationsWhileProcessing (delay), 0);
    EXPECT_EQ (delay.getSamplerate(), 96000.0f);
    EXPECT_EQ (delay.getLeftLine().bufferLength(), 288000);
}

TEST (TapeDelay, InterfaceAnswers)
{
    TapeDelay delay;
    EXPECT_EQ (delay.getSamplerate(), 44100.0f);
    EXPECT_EQ (delay.getChannelState(), 3);
    EXPECT_EQ (delay.getSwitchFootState(), 0);
    EXPECT_EQ (delay.getTrailState(), 0);
    EXPECT_EQ (delay.getFadeGain(), 1.0f);
    EXPECT_EQ (delay.getLeftLine().bufferLength(), 132300);
    EXPECT_EQ (delay.getParamNum(), 3);

    const char* names[] = { "Time", "Feedback", "Mix" };
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (delay.getParameter (i), 0.5f);
        char name[IAudioProcessor::NAME_BUFFER_SIZE] = {}, display[IAudioProcessor::NAME_BUFFER_SIZE] = {};
        delay.getParamName (i, name);
        delay.getParamDisplay (i, display);
        EXPECT_STREQ (name, names[i]);
        EXPECT_STREQ (display, names[i]);
        EXPECT_EQ (delay.getDefaultParameter (i), 0.5f);
    }
    char untouched[IAudioProcessor::NAME_BUFFER_SIZE] = "unchanged";
    delay.getParamName (3, untouched);
    delay.getParamDisplay (-1, untouched);
    EXPECT_STREQ (untouched, "unchanged");
    delay.setParameter (3, 0.9f);
    delay.setParameter (-1, 0.9f);
    EXPECT_EQ (delay.getParameter (3), 0.0f);
    EXPECT_EQ (delay.getParameter (2), 0.5f);

    delay.audioInit (48000.0f, nullptr, 2, OFF, 5);
    EXPECT_EQ (delay.getSamplerate(), 48000.0f);
    EXPECT_EQ (delay.getChannelState(), 2);
    EXPECT_EQ (delay.getSwitchFootState(), OFF);
    EXPECT_EQ (delay.getTrailState(), 5);
    EXPECT_EQ (delay.getFadeGain(), 1.0f) << "audioInit stores the word without a fade";

    std::vector<float> in (64, 0.5f), out (64, 0.25f);
    delay.audioProcessMono (in.data(), out.data(), 64);
    EXPECT_EQ (out, std::vector<float> (64, 0.25f));
    delay.audioProcess (in.data(), in.data(), out.data(), out.data(), 0);
    EXPECT_EQ (out, std::vector<float> (64, 0.25f));

    // A rate that is not a number keeps the rate in use; nonsense rates are limited to 8 kHz .. 384 kHz.
    delay.audioInit (std::numeric_limits<float>::quiet_NaN(), nullptr, 3, 0, 0);
    EXPECT_EQ (delay.getSamplerate(), 48000.0f);
    delay.audioInit (0.0f, nullptr, 3, 0, 0);
    EXPECT_EQ (delay.getSamplerate(), 8000.0f);
    EXPECT_EQ (delay.getLeftLine().bufferLength(), 24000);
}

TEST (DelayFactory, BuildsATapeDelay)
{
    auto a = EffectsManager::getDelayEffect (DELAY_EFFECT_TAPE);
    auto b = EffectsManager::getDelayEffect (DELAY_EFFECT_TAPE);
    ASSERT_NE (a, nullptr);
    ASSERT_NE (a.get(), b.get());
    EXPECT_EQ (typeid (*a), typeid (TapeDelay));
}
} // namespace
