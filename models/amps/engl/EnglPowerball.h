#pragma once

#include "models/framework/MultiChannelProcessor.h"

#include <memory>

// Three channels with one shared set of six knobs: the parameters are those of the current channel, and a
// channel being entered takes over the values of the one being left.
class EnglPowerball final : public MultiChannelProcessor
{
public:
    static constexpr int NUM_PARAMS = 6;

    // The model as the factory hands it out: EnglPowerballCH1, CH2 and CH3 appended in this order, channel 0
    // current. A default-constructed EnglPowerball has no channel yet.
    static std::unique_ptr<EnglPowerball> create();

    // Every channel gets the same values.
    void audioInit (float sampleRate, float* initialValues, char channelState, int footSwitchWord,
                    char trailState) override;

    void setParameter (int index, float value) override;
    float getParameter (int index) override;
    int getParamNum() override { return NUM_PARAMS; }
    void getParamName (int index, char* text) override;
    void getParamDisplay (int index, char* text) override;

    // Copies the six values of the current channel into the one entered; an index outside the channels is
    // ignored.
    void switchToProcessor (int channelIndex) override;
};
