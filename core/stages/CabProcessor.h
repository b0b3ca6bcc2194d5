#pragma once

#include "core/stages/ChannelTwins.h"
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
    // A response made ready for one rate and block size: the convolver of each channel, built from the converted
    // and scaled response. The convolvers carry the history of whoever uses them.
    struct Prepared
    {
        PartitionedConvolver convolvers[2];
        bool alike = true; // both channels hold the same response
    };

    // The response converted to spec's rate, scaled and cut into convolvers for its block size; the convolvers
    // start from silence. Null for a response without samples. Allocates.
    static std::unique_ptr<Prepared> prepareResponse (const juce::AudioBuffer<float>& response, double responseRate,
                                                      const juce::dsp::ProcessSpec& spec);

    // Keeps a copy of the response (its first two channels, at its own rate) and, when prepared, builds the
    // convolvers from it: heard from the next block, starting from silence. Allocates.
    void loadImpulseResponse (const juce::AudioBuffer<float>& response, double responseRate);

    // Builds the convolvers for this rate and block size from the response kept. Allocates.
    void prepare (const juce::dsp::ProcessSpec& spec);

    // Plays a response prepared elsewhere for the prepared rate and block size, from silence, in place of the one
    // loaded; `prepared` must outlive its use here. No allocation, nothing deleted.
    void use (Prepared& prepared) noexcept;

    // Forgets the input heard so far. No allocation.
    void reset() noexcept;

    // Channels 0 and 1 through their own convolvers, any further channel a copy of channel 0. No allocation.
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept;

    // Whether both channels play the same response.
    bool channelsAlike() const noexcept { return active == nullptr || active->alike; }
    // The second channel's convolver takes over the first's history. No allocation.
    void copyHistoryToSecond() noexcept;

    // Samples per channel of the response in use, at the prepared rate; 0 for none.
    int getCurrentResponseLength() const noexcept
    {
        return active != nullptr ? active->convolvers[0].getResponseLength() : 0;
    }

private:
    juce::AudioBuffer<float> response; // the one loaded, for the next prepare
    double responseRate = 0.0;
    juce::dsp::ProcessSpec spec { 0.0, 0, 0 };
    std::unique_ptr<Prepared> own; // the loaded response, prepared
    Prepared* active = nullptr;    // what plays: own, or a response prepared elsewhere
};

// The speaker-cabinet stage: convolution with one of the 21 built-in cabinet responses, make-up gain, presence
// shelf, high cut and low cut. The block function runs it through process(); its audioProcess does nothing, since
// the cabinet's bypass is the sound state's and not this stage's foot-switch word.
//
// Every preparation makes all 21 responses ready for the device (decoded once per program, converted, scaled and
// cut into convolvers), so choosing a cabinet afterwards, also from a preset MIDI recalls on the audio thread,
// only switches to one of them and clears its history: no decoding, conversion, allocation or deletion there.
// From a mono input the two channels mostly carry the same samples: the stage then works the first and copies it
// (see ChannelTwins).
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
    // cabConvolution, starting from silence. After prepare (or prepareConvolution) the response is heard from the
    // next block and comes ready-made, without allocation; before, it is installed by the first preparation.
    void setCabinet (int cabinetId);

    // Prepares cabConvolution and the built-in responses for spec, so later setCabinet calls install at once.
    void prepareConvolution (const juce::dsp::ProcessSpec& spec);

    // The archive entry name a cabinet id selects.
    static const char* entryNameForCabinet (int cabinetId);

    // The decoded response (mono, at its file's rate) of a cabinet id; empty when the entry cannot be read.
    static juce::AudioBuffer<float> readCabinetResponse (int cabinetId, double& fileSampleRate);

    // Both channels worked, never one copied; for tests that compare the two ways.
    void setChannelSharing (bool shared) noexcept { twins.enabled = shared; }
    // True while the last block was worked on the first channel alone.
    bool sharesChannels() const noexcept { return twins.isSharing(); }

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

private:
    void useResponseOf (int cabinet);
    // The second channel's filters take over the first's histories.
    void followFirstChannelFilters() noexcept;

    static constexpr int CABINETS = 21;
    std::unique_ptr<CabConvolution::Prepared> prepared[CABINETS]; // for preparedFor, by cabinet id - 801
    juce::dsp::ProcessSpec preparedFor { 0.0, 0, 0 };
    ChannelTwins twins;
};
