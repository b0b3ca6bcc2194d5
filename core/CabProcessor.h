#pragma once

#include "IAudioProcessor.h"
#include "SampleProcessorDuplicator.h"

#include <juce_dsp/juce_dsp.h>

// The speaker-cabinet stage: convolution with one of the 21 built-in cabinet responses, make-up gain, presence
// shelf, high cut and low cut. Its own audioProcess does nothing: the processor's block function runs the
// members, sample by sample where the filters glide.
class CabProcessor : public IAudioProcessor
{
public:
    CabProcessor();

    void audioInit (float sampleRate, float* values, char channelState, int footWord, char trailState) override;
    void audioProcess (const float*, const float*, float*, float*, int) override {}
    void setSamplerate (float rate) override { sampleRate = rate; }
    float getSamplerate() override { return sampleRate; }
    void setChannelState (char state) override { channelState = state; }
    char getChannelState() override { return channelState; }
    void setSwitchFootState (int word) override { switchFootState = word; }
    int getSwitchFootState() override { return switchFootState; }
    void setTrailState (char state) override { trailState = state; }
    char getTrailState() override { return trailState; }
    void setParameter (int index, float value) override;
    float getParameter (int index) override;
    int getParamNum() override { return 3; }
    void getParamName (int, char*) override {}
    void getParamDisplay (int, char*) override {}

    // Loads the built-in response of a cabinet id (801 to 821; any other id gives the response of 803) into
    // cabConvolution. When prepareConvolution has been called the response is heard from the next block.
    // Allocates: never on the audio thread in steady state.
    void setCabinet (int cabinetId);

    // Prepares cabConvolution and remembers the spec, so later setCabinet calls install at once.
    void prepareConvolution (const juce::dsp::ProcessSpec& spec);

    // The archive entry name a cabinet id selects.
    static const char* entryNameForCabinet (int cabinetId);

    // The decoded response (mono, at its file's rate) of a cabinet id; empty when the entry cannot be read.
    static juce::AudioBuffer<float> readCabinetResponse (int cabinetId, double& fileSampleRate);

    float sampleRate = 44100.0f;
    float paramValues[3] = { 0.0f, 20000.0f, 20.0f }; // presence dB, high cut Hz, low cut Hz
    char channelState = 3;
    char trailState = 0;
    int switchFootState = 0;
    juce::dsp::Convolution cabConvolution;
    IIRDuplicator highCutFilter;
    IIRDuplicator lowCutFilter;
    IIRDuplicator presenceFilter;
    juce::dsp::Gain<float> makeupGain;
    float currentPresence = 0.0f;
    float currentHighCut = 20000.0f;
    float currentLowCut = 20.0f;
    int loadedCabinet = 0; // id of the response last loaded, 0 for none

private:
    juce::dsp::ProcessSpec convolutionSpec { 0.0, 0, 0 };
};
