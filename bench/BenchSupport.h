#pragma once

#include "SignalHelpers.h"
#include "models/framework/IAudioProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// Runs a stage the way the chain does, in 128-sample blocks at 48000 Hz on a plucked test signal, and reports
// x_realtime: seconds of audio processed per second of CPU time.
namespace BenchSupport
{
constexpr double RATE = 48000.0;
constexpr int BLOCK = 128;

enum class Drive
{
    monoModel,    // audioProcess on one channel, as a pair wrapper drives an amplifier instance
    monoPedal,    // audioProcessMono, as the mono pair drives a pedal instance
    stereoInPlace // audioProcess on two channels in place, as the delay and the reverb run
};

// The stage must already be initialised.
inline void run (benchmark::State& state, IAudioProcessor& stage, Drive drive)
{
    const auto left = makePluck (RATE, static_cast<int> (RATE) * 4, 1);
    const auto right = makePluck (RATE, static_cast<int> (RATE) * 4, 2);
    std::vector<float> outL (BLOCK), outR (BLOCK);
    const int blocks = static_cast<int> (left.size()) / BLOCK;
    int block = 0;
    long samples = 0;
    for (auto _ : state)
    {
        const float* inL = left.data() + block * BLOCK;
        const float* inR = right.data() + block * BLOCK;
        switch (drive)
        {
            case Drive::monoModel: stage.audioProcess (inL, inL, outL.data(), outL.data(), BLOCK); break;
            case Drive::monoPedal: stage.audioProcessMono (inL, outL.data(), BLOCK); break;
            case Drive::stereoInPlace:
                std::copy (inL, inL + BLOCK, outL.begin());
                std::copy (inR, inR + BLOCK, outR.begin());
                stage.audioProcess (outL.data(), outR.data(), outL.data(), outR.data(), BLOCK);
                break;
        }
        benchmark::DoNotOptimize (outL.data());
        benchmark::DoNotOptimize (outR.data());
        benchmark::ClobberMemory();
        samples += BLOCK;
        block = (block + 1) % blocks;
    }
    state.counters["x_realtime"] =
        benchmark::Counter (static_cast<double> (samples) / RATE, benchmark::Counter::kIsRate);
}

// Initialises a stage with every parameter at value, the way the processor sets one up.
inline void initialise (IAudioProcessor& stage, char channelState, float value = 0.5f)
{
    std::vector<float> values (static_cast<size_t> (stage.getParamNum()), value);
    stage.audioInit (static_cast<float> (RATE), values.data(), channelState, 0, 0);
    for (int i = 0; i < stage.getParamNum(); ++i)
        stage.setParameter (i, value);
}

// The processor reads and writes the user's folders: keep a benchmark's in a scratch home of its own.
inline void useScratchHome()
{
    static const juce::File home = [] {
        auto folder = juce::File::createTempFile ("-tonzik-bench");
        folder.createDirectory();
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", folder.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_DATA_HOME", folder.getChildFile (".local/share").getFullPathName().toRawUTF8(), 1);
        return folder;
    }();
    juce::ignoreUnused (home);
}
} // namespace BenchSupport
