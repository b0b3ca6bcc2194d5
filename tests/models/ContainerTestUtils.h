#pragma once

#include "models/framework/MultiChannelProcessor.h"

#include <functional>
#include <memory>
#include <vector>

// Checks of a split-layout container (channel 0's parameters, then channel 1's) through its real channels.
namespace ContainerTest
{
// Forwards every call to the channel it wraps and keeps what audioInit handed it.
class ChannelSpy final : public IAudioProcessor
{
public:
    explicit ChannelSpy (std::unique_ptr<IAudioProcessor> wrapped) : channel (std::move (wrapped)) {}

    void audioInit (float rate, float* values, char channelState, int footWord, char trailState) override
    {
        ++inits;
        initValues.clear();
        initWithValues = values != nullptr;
        if (values != nullptr)
            initValues.assign (values, values + channel->getParamNum());
        channel->audioInit (rate, values, channelState, footWord, trailState);
    }
    void audioProcess (const float* in1, const float* in2, float* out1, float* out2, int count) noexcept override
    {
        channel->audioProcess (in1, in2, out1, out2, count);
    }
    void setSamplerate (float rate) override { channel->setSamplerate (rate); }
    float getSamplerate() override { return channel->getSamplerate(); }
    void setChannelState (char state) override { channel->setChannelState (state); }
    char getChannelState() override { return channel->getChannelState(); }
    void setSwitchFootState (int word) override { channel->setSwitchFootState (word); }
    int getSwitchFootState() override { return channel->getSwitchFootState(); }
    void setTrailState (char state) override { channel->setTrailState (state); }
    char getTrailState() override { return channel->getTrailState(); }
    void setParameter (int index, float value) override { channel->setParameter (index, value); }
    float getParameter (int index) override { return channel->getParameter (index); }
    int getParamNum() override { return channel->getParamNum(); }
    void getParamName (int index, char* text) override { channel->getParamName (index, text); }
    void getParamDisplay (int index, char* text) override { channel->getParamDisplay (index, text); }

    int inits = 0;
    bool initWithValues = false;
    std::vector<float> initValues;

private:
    std::unique_ptr<IAudioProcessor> channel;
};

// A container as built, with each of its channels wrapped in a spy and channel 0 current again.
template <class Container>
class Spied final : public Container
{
public:
    Spied()
    {
        for (auto& channel : this->channels)
            channel = std::make_unique<ChannelSpy> (std::move (channel));
        this->switchToProcessor (0);
    }

    ChannelSpy& spy (int index) { return static_cast<ChannelSpy&> (*this->getChannel (index)); }
};

using ContainerFactory = std::function<std::unique_ptr<MultiChannelProcessor>()>;

// counts: each channel's parameter count, in channel order.

// A new container has channel 0 current; switchToProcessor selects a channel and ignores an index outside the
// channel range; the parameter count stays the sum of the channels' whichever channel is current.
void expectSwitching (const ContainerFactory& make, const std::vector<int>& counts);

// Every container index reaches its channel's storage (channel 0 first, then channel 1 with the index minus
// channel 0's count), with either channel current; indices outside the range reach none and answer 0, and leave
// a name buffer as it was.
void expectSplitRouting (const ContainerFactory& make, const std::vector<int>& counts);

// audioInit hands each channel of a Spied container its own stretch of the values (the whole-model settings
// unchanged), or null when there are none.
void expectInitialValuesSplit (MultiChannelProcessor& spied, const std::vector<int>& counts);

// Rate, channel state, foot switch and trail state reach every channel, while the getters answer from the
// current one; a pending rate is applied by a channel only while it runs.
void expectWholeModelSettingsReachEveryChannel (const ContainerFactory& make);

// A channel that is not current stands still: a value stored into it is not heard on the current channel, and
// after the switch it is reached from the channel's earlier smoothed value at 0.0001 per sample. masterIndex is
// the container index of the second channel's output level, whose target is 0.25390625 at the knob 0.5.
void expectIdleChannelStandsStill (const ContainerFactory& make, int masterIndex);

// The foot switch is set to bypass while channel 0 runs and fades it out; the first time channel 1 runs after a
// switch it fades out over 257 samples and then passes its input.
void expectBypassedChannelFadesOutAfterASwitch (const ContainerFactory& make);

// A container of the given class, as a ContainerFactory.
template <class Container>
std::unique_ptr<MultiChannelProcessor> make()
{
    return std::make_unique<Container>();
}
} // namespace ContainerTest
