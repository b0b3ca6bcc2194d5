#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Told by whoever installs an impulse response, after the loader has taken it.
class IRDataLoadListener
{
public:
    virtual ~IRDataLoadListener() = default;
    virtual void irDataLoaded (const juce::AudioBuffer<float>* buffer, juce::String fileName, float sampleRate,
                               int bitWidth) = 0;
};
