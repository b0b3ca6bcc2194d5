/*
 * Drives one effect stage through either of its entry points and measures the result: gain at a
 * frequency, finite and normal samples, or allocations. The choice of entry point sits in
 * processBlock; process cuts a signal into blocks on top of it, and the gain and long-run helpers
 * build on process. The stage keeps its state between calls, so successive runs continue one
 * another.
 */
#include "EffectTestUtils.h"

#include "AllocationCounter.h"
#include "SignalHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

// The response helpers of the model tests (prototype and oversampler responses) serve here unchanged.
#include "../models/ModelTestUtils.cpp"

namespace EffectTest
{
namespace
{
void processBlock (IAudioProcessor& stage, Path path, float* p, int n)
{
    if (path == Path::gate)
        stage.audioProcess (p, p, p, p, n);
    else
        stage.audioProcessMono (p, p, n);
}
} // namespace

void initStage (IAudioProcessor& stage, float rate, const std::vector<float>& values, char channelState)
{
    std::vector<float> v = values;
    stage.audioInit (rate, v.data(), channelState, 0, 0);
    for (int i = 0; i < static_cast<int> (values.size()); ++i)
        stage.setParameter (i, values[static_cast<size_t> (i)]);
    stage.setSwitchFootState (0);
}

// The signal is taken by value, so the caller's samples survive the in-place processing. blockSize
// is the loop step and must be positive; the last block may be short: 1000 samples at 128 give
// seven full blocks and one of 104.
std::vector<float> process (IAudioProcessor& stage, Path path, std::vector<float> signal, int blockSize)
{
    for (size_t start = 0; start < signal.size(); start += static_cast<size_t> (blockSize))
    {
        const int n = static_cast<int> (std::min (signal.size() - start, static_cast<size_t> (blockSize)));
        processBlock (stage, path, signal.data() + start, n);
    }
    return signal;
}

double measureGain (IAudioProcessor& stage, Path path, double freq, double fs, float amplitude, int settleSamples)
{
    process (stage, path, std::vector<float> (static_cast<size_t> (settleSamples), 0.0f));
    const int lead = static_cast<int> (fs / 4.0);
    const int measured = static_cast<int> (fs / 2.0);
    // The first quarter second of the tone is left out of the measurement, so its onset does not
    // count. At 44100 Hz that skips 11025 samples and measures 22050, which is 500 whole cycles of
    // a 1000 Hz tone.
    const auto out = process (stage, path, makeSine (freq, fs, lead + measured, amplitude));
    return goertzelMagnitude (out.data() + lead, measured, freq, fs) / amplitude;
}

void expectFiniteAndNormalThroughLoudAndSilence (IAudioProcessor& stage, Path path, float rate, int seconds,
                                                 const std::string& what)
{
    const int second = static_cast<int> (rate);
    const auto sine = makeSine (82.4, rate, second, 1.0f);
    for (int s = 0; s < 2 * seconds; ++s)
    {
        const bool loud = s < seconds;
        std::vector<float> block (static_cast<size_t> (second), 0.0f);
        if (loud)
        {
            block = makePluck (rate, second, static_cast<unsigned> (s));
            for (size_t i = 0; i < block.size(); ++i)
                block[i] = 2.0f * block[i] + sine[i];
        }
        const auto out = process (stage, path, block, 256);
        // ASSERT_TRUE leaves only this helper, at the first bad second; the calling test carries
        // on.
        ASSERT_TRUE (allFiniteNormal (out.data(), second))
            << what << " at " << rate << " Hz, second " << s << (loud ? " (loud)" : " (silence)");
    }
}

long allocationsWhileKnobsMove (IAudioProcessor& stage, const std::function<void (int)>& processBlock)
{
    std::mt19937 random (9);
    // A third of this range lies outside 0..1.
    std::uniform_real_distribution<float> knob (-0.25f, 1.25f);
    long allocations = 0;
    for (int block = 0; block < KNOB_BLOCKS; ++block)
    {
        for (int i = 0; i < stage.getParamNum(); ++i)
            stage.setParameter (i, knob (random));
        // Off at blocks 100, 900, 1700 and 2500, on again at 500, 1300, 2100 and 2900. The rate
        // change at block 1500 therefore meets a stage that is switched on.
        if (block % 400 == 100)
            stage.setSwitchFootState (block % 800 == 100 ? IAudioProcessor::FOOT_SWITCH_OFF : 0);
        if (block == KNOB_BLOCKS / 2)
            stage.setSamplerate (96000.0f); // set while no block runs; applied inside one
        // Created after the setters have run, so only the callback's allocations are counted.
        AllocationCounter counter;
        processBlock (block);
        allocations += counter.count();
    }
    return allocations;
}

long allocationsWhileProcessing (IAudioProcessor& stage, Path path)
{
    // Built before counting starts and long enough for each block to process its own 128 samples
    // once.
    auto signal = makePluck (48000.0, KNOB_BLOCK_SIZE * KNOB_BLOCKS, 21);
    return allocationsWhileKnobsMove (stage, [&] (int block) {
        processBlock (stage, path, signal.data() + block * KNOB_BLOCK_SIZE, KNOB_BLOCK_SIZE);
    });
}
} // namespace EffectTest
