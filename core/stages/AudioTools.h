#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <memory>

namespace AudioTools
{
// The whole buffer converted from fromRate to toRate, channel by channel (very high quality, linear phase), with
// truncate(n * toRate / fromRate) samples (computed in single precision) whose first sample lines up with the
// input's first. Equal rates copy. A buffer without channels gives an empty buffer; rates that are not above 0
// (or not finite) give a copy, and so does a result that would be 8 * AudioBufferXml::MAX_IR_SAMPLES samples or
// longer. Copies own their samples even when the source refers to memory of the caller's. Any thread; allocates.
std::unique_ptr<juce::AudioBuffer<float>> convertSampleRate (const juce::AudioBuffer<float>& buffer, float fromRate,
                                                             float toRate);
} // namespace AudioTools
