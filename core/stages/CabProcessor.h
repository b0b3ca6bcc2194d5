#pragma once

#include "core/stages/SampleProcessorDuplicator.h"
#include "dsp/PartitionedConvolver.h"
#include "models/framework/IAudioProcessor.h"

#include <juce_dsp/juce_dsp.h>

// The cabinet convolution, zero latency: a response of one or two channels (a mono one feeds both outputs),
// converted to the prepared rate and scaled to an energy of 1/64 (0.125 / sqrt of the larger channel energy;
// unscaled when that energy is below 1e-8). Passes the audio through while it has no response or is not prepared.
class CabConvolution
{
public:
    // Keeps a copy of the response (its first two channels, at its own rate) and, when prepared, builds the
    // convolvers from it: heard from the next block, starting from silence. Allocates.
    void loadImpulseResponse (const juce::AudioBuffer<float>& response, double responseRate);

    // Builds the convolvers for this rate and block size from the response kept. Allocates.
    void prepare (const juce::dsp::ProcessSpec& spec);

    // Forgets the input heard so far. No allocation.
    void reset() noexcept;

    // Channels 0 and 1 through their own convolvers, any further channel a copy of channel 0. No allocation.
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept;

    // Samples per channel of the response in use, at the prepared rate; 0 for none.
    int getCurrentResponseLength() const noexcept { return convolvers[0].getResponseLength(); }

private:
    void build();

    juce::AudioBuffer<float> response;
    double responseRate = 0.0;
    juce::dsp::ProcessSpec spec { 0.0, 0, 0 };
    PartitionedConvolver convolvers[2];
};

// The speaker-cabinet stage: convolution with one of the 21 built-in cabinet responses, make-up gain, presence
// shelf, high cut and low cut. The block function runs it through process(); its audioProcess does nothing, since
// the cabinet's bypass is the sound state's and not this stage's foot-switch word.
class CabProcessor : public IAudioProcessor
{
public:
    CabProcessor();

    // Prepares the filters (two channels each, their histories cleared) and the convolution for the device, sets
    // the make-up gain and designs the filters for the values reached so far at the new rate. Allocates.
    void prepare (double deviceRate, int samplesPerBlock);

    // One block in place, one or two channels: unless bypassed, the convolution and the make-up gain over the
    // whole block, then sample by sample the presence, high-cut and low-cut glides toward their targets and the
    // filters. No allocation.
    void process (juce::dsp::AudioBlock<float>& block, bool bypassed) noexcept;

    // Forgets the audio heard so far (convolution and filter histories); the response, the targets and the
    // values reached by the glides stay. No allocation.
    void clearHistory() noexcept;

    void audioInit (float sampleRate, float* values, char channelState, int footWord, char trailState) override;
    void audioProcess (const float*, const float*, float*, float*, int) noexcept override {}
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
    // cabConvolution. When prepareConvolution has been called the response is heard from the next block, otherwise
    // from the first block after it. Allocates: never on the audio thread in steady state.
    void setCabinet (int cabinetId);

    // Prepares cabConvolution, so later setCabinet calls install at once.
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
    CabConvolution cabConvolution;
    IIRDuplicator highCutFilter;
    IIRDuplicator lowCutFilter;
    IIRDuplicator presenceFilter;
    juce::dsp::Gain<float> makeupGain;
    float currentPresence = 0.0f;
    float currentHighCut = 20000.0f;
    float currentLowCut = 20.0f;
    int loadedCabinet = 0; // id of the response last loaded, 0 for none
};
