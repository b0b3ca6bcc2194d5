#pragma once

#include "core/stages/IRDataLoadListener.h"
#include "core/stages/SampleProcessorDuplicator.h"
#include "dsp/IRConvolver.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <memory>

// The user impulse-response stage: the response as installed and a copy converted to the device rate and
// normalised, one convolver per output channel, the high-cut and low-cut filters with their gliding
// frequencies and the smoothed level. The block function runs it; installs happen while no block runs.
class IRLoader
{
public:
    IRLoader();
    ~IRLoader();

    // Copies the buffer (the pointer is not kept); converts it to hostSampleRate and rebuilds the convolvers
    // unless hostSampleRate is 1 or less.
    void loadAudioSampleBuffer (juce::AudioBuffer<float>* buffer, float sampleRate, int bitWidth);

    // Normalises convertedBuffer (absolute sum of the louder channel 20) and rebuilds both convolvers from it.
    void resetConvolver();

    int bitWidth = 24;
    int sampleRate = 44100;
    std::unique_ptr<juce::AudioBuffer<float>> loadedBuffer;    // the response at its own rate
    std::unique_ptr<juce::AudioBuffer<float>> convertedBuffer; // at hostSampleRate, normalised
    IRDataLoadListener* listener = nullptr;
    bool enabled = false;
    float hostSampleRate = 44100.0f;
    int blockSize = 0;
    IRConvolver convolverL;
    IRConvolver convolverR;
    float hiCutTarget = 20000.0f;
    float lowCutTarget = 20.0f;
    IIRDuplicator hiCutFilter;
    IIRDuplicator lowCutFilter;
    float currentHiCut = 20000.0f;
    float currentLowCut = 20.0f;
    juce::dsp::Gain<float> levelGain;

    JUCE_DECLARE_NON_COPYABLE (IRLoader)
};
