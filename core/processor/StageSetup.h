#pragma once

#include "core/stages/AudioProcessorDuplicator.h"
#include "models/effects/ISP_Decimator.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <memory>
#include <vector>

// Small steps that the processor and its state application share in setting stages up.
namespace StageSetup
{
constexpr int DEFAULT_AMP_ID = 901;
constexpr int DEFAULT_PEDAL_ID = 1002;
constexpr int DEFAULT_CABINET_ID = 810;
constexpr int BYPASS_SHIFT = 28;

inline float decibelsToGain (float decibels) noexcept
{
    return decibels > -100.0f ? std::pow (10.0f, 0.05f * decibels) : 0.0f;
}

// A stage's foot-switch word.
inline int footWord (bool bypassed) noexcept { return (bypassed ? 1 : 0) << BYPASS_SHIFT; }

// The channel state a stage's audioInit takes: 3 for a stereo output, 2 for mono.
inline char channelStateFor (int outputChannels) noexcept { return outputChannels == 2 ? 3 : 2; }

// The stage's defaults as a values array for its audioInit.
inline std::vector<float> defaultsOf (IAudioProcessor& stage)
{
    std::vector<float> values (static_cast<std::size_t> (juce::jmax (stage.getParamNum(), 1)), 0.0f);
    for (int i = 0; i < stage.getParamNum(); ++i)
        values[static_cast<std::size_t> (i)] = stage.getDefaultParameter (i);
    return values;
}

inline std::unique_ptr<AudioProcessorDuplicator> makeNoiseGatePair()
{
    return std::make_unique<AudioProcessorDuplicator> (std::make_unique<ISP_Decimator>(),
                                                       std::make_unique<ISP_Decimator>());
}
} // namespace StageSetup
