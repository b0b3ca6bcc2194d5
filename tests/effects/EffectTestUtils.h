#pragma once

// Helpers for the noise-gate and pedal tests: both stages work on one channel of the chain, the gate through
// audioProcess in place (the way its stereo pair drives an instance), a pedal through audioProcessMono.

#include "../models/ModelTestUtils.h"
#include "models/framework/IAudioProcessor.h"

#include <functional>
#include <string>
#include <vector>

namespace EffectTest
{
enum class Path
{
    gate, // audioProcess (p, p, p, p, n): channel state 1 leaves the faded result in the buffer
    pedal // audioProcessMono (p, p, n)
};

// Initialised the way a test wants it: audioInit with the values, every value stored, foot switch on.
void initStage (IAudioProcessor& stage, float rate, const std::vector<float>& values, char channelState);

// Processes a whole signal in place in blocks and returns it.
std::vector<float> process (IAudioProcessor& stage, Path path, std::vector<float> signal, int blockSize = 128);

// Settles the stage on settleSamples of silence, then measures the gain of a sine of the given amplitude by its
// Goertzel magnitude.
double measureGain (IAudioProcessor& stage, Path path, double freq, double fs, float amplitude,
                    int settleSamples = 20000);

// A minute of a loud plucked signal with a full-scale sine on top, then a minute of silence (seconds each):
// nothing the stage writes may be NaN, infinite or subnormal.
void expectFiniteAndNormalThroughLoudAndSilence (IAudioProcessor& stage, Path path, float rate, int seconds,
                                                 const std::string& what);

// Allocations made inside processBlock (block), called for KNOB_BLOCKS blocks of KNOB_BLOCK_SIZE samples at
// 48 kHz, while every knob moves (also to values outside 0..1), the foot switch toggles and, once, a new sample
// rate waits for the end of a fade-out. Any stage, however it is driven.
constexpr int KNOB_BLOCKS = 3000;
constexpr int KNOB_BLOCK_SIZE = 128;
long allocationsWhileKnobsMove (IAudioProcessor& stage, const std::function<void (int block)>& processBlock);

// The same for a stage driven along path on a plucked signal.
long allocationsWhileProcessing (IAudioProcessor& stage, Path path);
} // namespace EffectTest
