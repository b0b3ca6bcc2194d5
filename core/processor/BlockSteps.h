#pragma once

#include "core/processor/StageSetup.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

// The sample steps of the processor's block function: the gain steps, the input's conditioning, the check for a
// block that came out NaN or infinite, and the meters' peak. None allocates.
namespace BlockSteps
{
// A gain step: a constant factor when the gain has not moved, else a linear ramp
// from the last factor to the new one across the block.
inline void applyGainStep (juce::AudioBuffer<float>& buffer, int numSamples, float lastDb, float targetDb) noexcept
{
    const float from = StageSetup::decibelsToGain (lastDb);
    const float to = targetDb == lastDb ? from : StageSetup::decibelsToGain (targetDb);

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        if (from != to)
        {
            buffer.applyGainRamp (channel, 0, numSamples, from, to);
        }
        else if (from == 0.0f)
        {
            buffer.clear (channel, 0, numSamples);
        }
        else if (from != 1.0f)
        {
            juce::FloatVectorOperations::multiply (buffer.getWritePointer (channel), from, numSamples);
        }
    }
}

// Input samples beyond this are limited to it: 24 dB above full scale, which no interface delivers and the highest
// input gain does not reach from full scale, while the models' filters are not made for far more.
inline constexpr float INPUT_LIMIT = 16.0f;

// The magnitude of a float as its bits: increasing with the magnitude for finite numbers, above every finite number
// for infinities and NaN. Comparing these cannot be fooled by a NaN, and compilers vectorise it.
inline std::uint32_t magnitudeBits (float x) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits & 0x7fffffffu;
}

// True when no sample's magnitude lies above that of `limit` (NaN and infinities always do).
inline bool allWithin (const float* samples, int n, float limit) noexcept
{
    const std::uint32_t highest = magnitudeBits (limit);
    int beyond = 0;
    for (int i = 0; i < n; ++i)
        beyond |= magnitudeBits (samples[i]) > highest ? 1 : 0;
    return beyond == 0;
}

inline bool allFinite (const juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        if (! allWithin (buffer.getReadPointer (channel), numSamples, std::numeric_limits<float>::max()))
            return false;
    return true;
}

// NaN and infinite samples become silence and samples beyond INPUT_LIMIT are limited to it; the rest stay as they
// are.
inline void conditionInput (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        if (allWithin (buffer.getReadPointer (channel), numSamples, INPUT_LIMIT))
            continue;
        float* samples = buffer.getWritePointer (channel);
        for (int i = 0; i < numSamples; ++i)
            samples[i] = std::isfinite (samples[i]) ? juce::jlimit (-INPUT_LIMIT, INPUT_LIMIT, samples[i]) : 0.0f;
    }
}

template <typename Sample>
float peakOf (const juce::AudioBuffer<Sample>& buffer) noexcept
{
    if (buffer.hasBeenCleared() || buffer.getNumChannels() == 0)
        return 0.0f;
    return static_cast<float> (buffer.getMagnitude (0, buffer.getNumSamples()));
}
} // namespace BlockSteps
