/*
 * Calls are handled in three ways: settings are passed to every channel in the vector, processing
 * and the setting getters go to the channel behind the atomic pointer, and parameter calls go to
 * the channel that owns the index, current or not. switchToProcessor moves that pointer and hands
 * over no settings, which is why the setters must keep idle channels up to date too. While the
 * pointer is null, audioProcess leaves the output buffers untouched and the getters return fixed
 * values.
 */
#include "models/framework/MultiChannelProcessor.h"

void MultiChannelProcessor::addChannel (std::unique_ptr<IAudioProcessor> channel)
{
    // Growing the vector moves only the owning pointers, so a channel's address, and with it the
    // current pointer, stays valid. Nothing here guards the vector against a loop running on
    // another thread.
    channels.push_back (std::move (channel));
}

IAudioProcessor* MultiChannelProcessor::getChannel (int index) const
{
    return index >= 0 && index < static_cast<int> (channels.size()) ? channels[static_cast<size_t> (index)].get()
                                                                    : nullptr;
}

// Split layout: channel 0 gets the values from the start, channel 1 the values after channel 0's.
void MultiChannelProcessor::audioInit (float sampleRate, float* initialValues, char channelState, int footSwitchWord,
                                       char trailState)
{
    float* values = initialValues;
    for (auto& channel : channels)
    {
        channel->audioInit (sampleRate, values, channelState, footSwitchWord, trailState);
        // A null array reaches every channel as null; otherwise the array must hold getParamNum()
        // values in total.
        if (values != nullptr)
            values += channel->getParamNum();
    }
}

void MultiChannelProcessor::audioProcess (const float* in1, const float* in2, float* out1, float* out2,
                                          int count) noexcept
{
    // The pointer is loaded once, so a switch during the block takes effect at the next one.
    if (auto* channel = getCurrentChannel())
        channel->audioProcess (in1, in2, out1, out2, count);
}

void MultiChannelProcessor::setSamplerate (float sampleRate)
{
    for (auto& channel : channels)
        channel->setSamplerate (sampleRate);
}

void MultiChannelProcessor::setChannelState (char channelState)
{
    for (auto& channel : channels)
        channel->setChannelState (channelState);
}

void MultiChannelProcessor::setSwitchFootState (int footSwitchWord)
{
    for (auto& channel : channels)
        channel->setSwitchFootState (footSwitchWord);
}

void MultiChannelProcessor::setTrailState (char trailState)
{
    for (auto& channel : channels)
        channel->setTrailState (trailState);
}

float MultiChannelProcessor::getSamplerate()
{
    auto* channel = getCurrentChannel();
    return channel != nullptr ? channel->getSamplerate() : 44100.0f;
}

char MultiChannelProcessor::getChannelState()
{
    auto* channel = getCurrentChannel();
    return channel != nullptr ? channel->getChannelState() : 3;
}

int MultiChannelProcessor::getSwitchFootState()
{
    auto* channel = getCurrentChannel();
    return channel != nullptr ? channel->getSwitchFootState() : 0;
}

char MultiChannelProcessor::getTrailState()
{
    auto* channel = getCurrentChannel();
    return channel != nullptr ? channel->getTrailState() : 0;
}

// Subtracts each channel's count until the rest fits. With counts 5 and 4, index 6 leaves 1 in
// channel 1, while index 9 runs past both and gives null.
IAudioProcessor* MultiChannelProcessor::route (int index, int& channelIndex) const
{
    if (index < 0)
        return nullptr;
    channelIndex = index;
    for (const auto& channel : channels)
    {
        const int count = channel->getParamNum();
        if (channelIndex < count)
            return channel.get();
        channelIndex -= count;
    }
    return nullptr;
}

void MultiChannelProcessor::setParameter (int index, float value)
{
    int local = 0;
    if (auto* channel = route (index, local))
        channel->setParameter (local, value);
}

float MultiChannelProcessor::getParameter (int index)
{
    int local = 0;
    auto* channel = route (index, local);
    return channel != nullptr ? channel->getParameter (local) : 0.0f;
}

int MultiChannelProcessor::getParamNum()
{
    int count = 0;
    for (const auto& channel : channels)
        count += channel->getParamNum();
    return count;
}

void MultiChannelProcessor::getParamName (int index, char* text)
{
    int local = 0;
    if (auto* channel = route (index, local))
        channel->getParamName (local, text);
}

void MultiChannelProcessor::getParamDisplay (int index, char* text)
{
    int local = 0;
    if (auto* channel = route (index, local))
        channel->getParamDisplay (local, text);
}

// An index outside the vector keeps the present selection.
void MultiChannelProcessor::switchToProcessor (int channelIndex)
{
    auto* channel = getChannel (channelIndex);
    if (channel == nullptr)
        return;
    // The index is stored before the release store, so a thread that acquires the new pointer also
    // sees this index or a later one.
    currentIndex.store (channelIndex, std::memory_order_relaxed);
    current.store (channel, std::memory_order_release);
}
