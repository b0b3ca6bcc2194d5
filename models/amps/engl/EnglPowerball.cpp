/*
 * Routes parameter calls to whichever channel is current and initialises all the channels
 * together. The knobs appear shared because switchToProcessor hands their values on before the
 * base class changes the current channel.
 */
#include "models/amps/engl/EnglPowerball.h"

#include "models/amps/engl/EnglPowerballCH1.h"
#include "models/amps/engl/EnglPowerballCH2.h"
#include "models/amps/engl/EnglPowerballCH3.h"

std::unique_ptr<EnglPowerball> EnglPowerball::create()
{
    auto model = std::make_unique<EnglPowerball>();
    model->addChannel (std::make_unique<EnglPowerballCH1>());
    model->addChannel (std::make_unique<EnglPowerballCH2>());
    model->addChannel (std::make_unique<EnglPowerballCH3>());
    // The channels must be added first, since an index without a channel is ignored.
    model->switchToProcessor (0);
    return model;
}

void EnglPowerball::audioInit (float sampleRate, float* initialValues, char channelState, int footSwitchWord,
                               char trailState)
{
    // Channels not in use are prepared too, so one entered later has already been given this
    // sample rate.
    for (auto& channel : channels)
        channel->audioInit (sampleRate, initialValues, channelState, footSwitchWord, trailState);
}

// The channels ignore indices outside their six themselves.
void EnglPowerball::setParameter (int index, float value)
{
    if (auto* channel = getCurrentChannel())
        channel->setParameter (index, value);
}

float EnglPowerball::getParameter (int index)
{
    auto* channel = getCurrentChannel();
    // Reads 0 while there is no current channel; the setter and the text calls then do nothing.
    return channel != nullptr ? channel->getParameter (index) : 0.0f;
}

void EnglPowerball::getParamName (int index, char* text)
{
    if (auto* channel = getCurrentChannel())
        channel->getParamName (index, text);
}

void EnglPowerball::getParamDisplay (int index, char* text)
{
    if (auto* channel = getCurrentChannel())
        channel->getParamDisplay (index, text);
}

void EnglPowerball::switchToProcessor (int channelIndex)
{
    auto* entered = getChannel (channelIndex);
    if (entered == nullptr)
        return;
    // Only the raw values travel; the entered channel keeps its own glides, histories and fades.
    if (auto* left = getCurrentChannel())
        for (int i = 0; i < NUM_PARAMS; ++i)
            entered->setParameter (i, left->getParameter (i));
    // This comes last: once the current channel has changed, getCurrentChannel() would no longer
    // give the one being left.
    MultiChannelProcessor::switchToProcessor (channelIndex);
}
