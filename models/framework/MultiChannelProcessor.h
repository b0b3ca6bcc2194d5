#pragma once

#include "models/framework/IAudioProcessor.h"

#include <atomic>
#include <memory>
#include <vector>

// A model made of complete channel models, of which only the current one runs. Settings that concern the whole
// model (rate, channel state, foot switch, trail state) reach every channel; processing and the getters go to the
// current one.
//
// Parameters follow the split layout here: channel 0's parameters, then channel 1's. A model whose channels share
// one set of parameters overrides the parameter operations and switchToProcessor.
class MultiChannelProcessor : public IAudioProcessor
{
public:
    void audioInit (float sampleRate, float* initialValues, char channelState, int footSwitchWord,
                    char trailState) override;
    void audioProcess (const float* in1, const float* in2, float* out1, float* out2, int count) noexcept override;
    void setSamplerate (float sampleRate) override;
    float getSamplerate() override;
    void setChannelState (char channelState) override;
    char getChannelState() override;
    void setSwitchFootState (int footSwitchWord) override;
    int getSwitchFootState() override;
    void setTrailState (char trailState) override;
    char getTrailState() override;
    void setParameter (int index, float value) override;
    float getParameter (int index) override;
    int getParamNum() override;
    void getParamName (int index, char* text) override;
    void getParamDisplay (int index, char* text) override;
    bool hasMultiProcessor() override { return true; }
    int getNumProcessors() override { return static_cast<int> (channels.size()); }
    void switchToProcessor (int channelIndex) override;

    // Channels are appended in index order when the model is built.
    void addChannel (std::unique_ptr<IAudioProcessor> channel);

    IAudioProcessor* getChannel (int index) const;
    IAudioProcessor* getCurrentChannel() const noexcept { return current.load (std::memory_order_acquire); }
    int getCurrentIndex() const { return currentIndex.load (std::memory_order_relaxed); }

protected:
    // Split layout: the channel an index belongs to and the index within it, or null for an index no channel has.
    IAudioProcessor* route (int index, int& channelIndex) const;

    std::vector<std::unique_ptr<IAudioProcessor>> channels;
    // One pointer store switches the channel; a block reads it once.
    std::atomic<IAudioProcessor*> current { nullptr };
    std::atomic<int> currentIndex { 0 };
};
