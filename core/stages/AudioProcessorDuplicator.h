#pragma once

#include "models/framework/IAudioProcessor.h"

#include <memory>
#include <vector>

// Runs two instances of one model as a stereo pair: instance 0 on the left channel, instance 1 on the right.
// Each instance sees its channel as both inputs and both outputs, so it writes its faded result there.
class AudioProcessorDuplicator : public IAudioProcessor
{
public:
    AudioProcessorDuplicator() = default;
    AudioProcessorDuplicator (std::unique_ptr<IAudioProcessor> left, std::unique_ptr<IAudioProcessor> right);

    void addProcessor (std::unique_ptr<IAudioProcessor> processor);
    IAudioProcessor* getProcessor (int index) const noexcept;
    // Trades instances with another pair: this pair keeps its identity and runs the other's models.
    void swapProcessors (AudioProcessorDuplicator& other) noexcept { processors.swap (other.processors); }

    void audioInit (float sampleRate, float* initialValues, char channelState, int footSwitchWord,
                    char trailState) override;
    void audioProcess (const float* in1, const float* in2, float* out1, float* out2, int count) noexcept override;
    void setSamplerate (float sampleRate) override;
    float getSamplerate() override;
    void setChannelState (char) override {}
    char getChannelState() override { return 3; }
    void setSwitchFootState (int footSwitchWord) override;
    int getSwitchFootState() override;
    void setTrailState (char trailState) override;
    char getTrailState() override;
    void setParameter (int index, float value) override;
    float getParameter (int index) override;
    int getParamNum() override;
    void getParamName (int index, char* text) override;
    void getParamDisplay (int index, char* text) override;
    bool hasMultiProcessor() override;
    int getNumProcessors() override;
    void switchToProcessor (int channelIndex) override;
    float getDefaultParameter (int index) override;

protected:
    // The channel state every instance is initialised with.
    virtual char instanceChannelState() const { return 1; }
    IAudioProcessor* first() const { return processors.empty() ? nullptr : processors.front().get(); }

    std::vector<std::unique_ptr<IAudioProcessor>> processors;
};

// Runs two instances of a model that processes mono (the drive pedals) as the pair of channels.
class MonoAudioProcessorDuplicator : public AudioProcessorDuplicator
{
public:
    using AudioProcessorDuplicator::AudioProcessorDuplicator;

    void audioProcess (const float* in1, const float* in2, float* out1, float* out2, int count) noexcept override;

protected:
    char instanceChannelState() const override { return 2; }
};
