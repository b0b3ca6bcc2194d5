#pragma once

// Helpers for the delay and reverb tests: both run in place on the two output channels of the chain.

#include "AllocationCounter.h"
#include "EffectTestUtils.h"
#include "SignalHelpers.h"
#include "models/framework/IAudioProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace StereoEffectTest
{
struct Stereo
{
    std::vector<float> left, right;
};

inline Stereo silence (int n)
{
    return { std::vector<float> (static_cast<size_t> (n)), std::vector<float> (static_cast<size_t> (n)) };
}

inline Stereo impulse (int n, float left, float right)
{
    Stereo s = silence (n);
    s.left[0] = left;
    s.right[0] = right;
    return s;
}

inline Stereo plucks (double rate, int n, unsigned seed)
{
    return { makePluck (rate, n, seed), makePluck (rate, n, seed + 1) };
}

// Runs the stage in place, the way the chain does, in blocks of the given size.
inline Stereo processStereo (IAudioProcessor& stage, Stereo s, int block = 128)
{
    const int n = static_cast<int> (s.left.size());
    for (int i = 0; i < n; i += block)
    {
        const int count = std::min (block, n - i);
        stage.audioProcess (s.left.data() + i, s.right.data() + i, s.left.data() + i, s.right.data() + i, count);
    }
    return s;
}

// A minute of a loud plucked signal with a full-scale sine on top, then a minute of silence: nothing the stage
// writes may be NaN, infinite or subnormal.
inline void expectFiniteAndNormalThroughLoudAndSilence (IAudioProcessor& stage, float rate, const std::string& what)
{
    const int second = static_cast<int> (rate);
    const auto sine = makeSine (82.4, rate, second, 1.0f);
    for (int s = 0; s < 120; ++s)
    {
        Stereo block = silence (second);
        if (s < 60)
        {
            block = plucks (rate, second, static_cast<unsigned> (2 * s));
            for (int i = 0; i < second; ++i)
            {
                block.left[static_cast<size_t> (i)] =
                    2.0f * block.left[static_cast<size_t> (i)] + sine[static_cast<size_t> (i)];
                block.right[static_cast<size_t> (i)] =
                    2.0f * block.right[static_cast<size_t> (i)] - sine[static_cast<size_t> (i)];
            }
        }
        const auto out = processStereo (stage, block, 256);
        ASSERT_TRUE (allFiniteNormal (out.left.data(), second) && allFiniteNormal (out.right.data(), second))
            << what << " at " << rate << " Hz, second " << s << (s < 60 ? " (loud)" : " (silence)");
    }
}

// Allocations made inside audioProcess while every knob moves, the foot switch toggles and a new sample rate
// waits for the end of a fade-out (see EffectTest::allocationsWhileKnobsMove), stereo in place on plucks.
inline long allocationsWhileProcessing (IAudioProcessor& stage)
{
    constexpr int block = EffectTest::KNOB_BLOCK_SIZE;
    Stereo signal = plucks (48000.0, block * EffectTest::KNOB_BLOCKS, 21);
    return EffectTest::allocationsWhileKnobsMove (stage, [&] (int b) {
        float* l = signal.left.data() + b * block;
        float* r = signal.right.data() + b * block;
        stage.audioProcess (l, r, l, r, block);
    });
}

// The outputs a channel state gives, from what the stage makes of both channels (processed) and its input.
inline Stereo routed (char channelState, const Stereo& processed, const Stereo& input)
{
    const auto n = processed.left.size();
    switch (channelState)
    {
        case 3: return processed;
        case 2: return { processed.left, input.right };
        case 1: return { input.left, processed.right };
        default: return silence (static_cast<int> (n));
    }
}
} // namespace StereoEffectTest
