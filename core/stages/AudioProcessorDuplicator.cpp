/*
 * Fans one model interface out over a list of owned instances, so a stereo pair can stand wherever
 * a single model is expected. Setters and initialisation reach every non-null instance, while
 * getters ask only the first, which speaks for the pair. Audio uses slots 0 and 1 alone, and
 * whether both run depends on the two input pointers being different.
 */
#include "core/stages/AudioProcessorDuplicator.h"

#include <algorithm>

AudioProcessorDuplicator::AudioProcessorDuplicator (std::unique_ptr<IAudioProcessor> left,
                                                    std::unique_ptr<IAudioProcessor> right)
{
    addProcessor (std::move (left));
    addProcessor (std::move (right));
}

// Takes ownership. A null is stored too and keeps its slot, so later instances hold their index;
// the loops below skip it.
void AudioProcessorDuplicator::addProcessor (std::unique_ptr<IAudioProcessor> processor)
{
    processors.push_back (std::move (processor));
}

// Null for an index out of range as well as for an empty slot: with two instances, -1 and 2 both
// give null.
IAudioProcessor* AudioProcessorDuplicator::getProcessor (int index) const noexcept
{
    return index >= 0 && index < static_cast<int> (processors.size()) ? processors[static_cast<size_t> (index)].get()
                                                                      : nullptr;
}

void AudioProcessorDuplicator::audioInit (float sampleRate, float* initialValues, char, int footSwitchWord,
                                          char trailState)
{
    // The caller's channel state is ignored; instanceChannelState() supplies 1 here, or 2 in the
    // mono subclass.
    for (auto& p : processors)
        if (p != nullptr)
            p->audioInit (sampleRate, initialValues, instanceChannelState(), footSwitchWord, trailState);
}

void AudioProcessorDuplicator::audioProcess (const float* in1, const float* in2, float* out1, float* out2,
                                             int count) noexcept
{
    IAudioProcessor* left = getProcessor (0);
    IAudioProcessor* right = getProcessor (1);
    // Without both instances nothing is processed and the output buffers keep what they held.
    if (left == nullptr || right == nullptr)
        return;

    // Compares addresses, not samples: two separate buffers with equal content still run both
    // instances.
    if (in1 != in2)
    {
        left->audioProcess (in1, in1, out1, out1, count);
        right->audioProcess (in2, in2, out2, out2, count);
    }
    else
    {
        // A mono input: one instance feeds both outputs, the second stays where it was.
        left->audioProcess (in1, in1, out1, out2, count);
    }
}

void MonoAudioProcessorDuplicator::audioProcess (const float* in1, const float* in2, float* out1, float* out2,
                                                 int count) noexcept
{
    IAudioProcessor* left = getProcessor (0);
    IAudioProcessor* right = getProcessor (1);
    if (left == nullptr || right == nullptr)
        return;

    left->audioProcessMono (in1, out1, count);
    // A shared input needs one run, whose result is copied to the second output. When both outputs
    // are the same buffer the result is already there, and std::copy must not be given a
    // destination inside its source range.
    if (in1 != in2)
        right->audioProcessMono (in2, out2, count);
    else if (out1 != out2 && count > 0)
        std::copy (out1, out1 + count, out2);
}

void AudioProcessorDuplicator::setSamplerate (float sampleRate)
{
    for (auto& p : processors)
        if (p != nullptr)
            p->setSamplerate (sampleRate);
}

void AudioProcessorDuplicator::setSwitchFootState (int footSwitchWord)
{
    for (auto& p : processors)
        if (p != nullptr)
            p->setSwitchFootState (footSwitchWord);
}

void AudioProcessorDuplicator::setTrailState (char trailState)
{
    for (auto& p : processors)
        if (p != nullptr)
            p->setTrailState (trailState);
}

void AudioProcessorDuplicator::setParameter (int index, float value)
{
    // The right instance gets the value even while a shared input leaves it idle, so its settings
    // match when separate channels return.
    for (auto& p : processors)
        if (p != nullptr)
            p->setParameter (index, value);
}

// Single-channel models ignore a channel switch, so it can go to every instance.
void AudioProcessorDuplicator::switchToProcessor (int channelIndex)
{
    for (auto& p : processors)
        if (p != nullptr)
            p->switchToProcessor (channelIndex);
}

// first() looks at slot 0 only, so a null there gives the fallback even if slot 1 is filled.
float AudioProcessorDuplicator::getSamplerate() { return first() != nullptr ? first()->getSamplerate() : 0.0f; }
int AudioProcessorDuplicator::getSwitchFootState() { return first() != nullptr ? first()->getSwitchFootState() : 0; }
char AudioProcessorDuplicator::getTrailState() { return first() != nullptr ? first()->getTrailState() : 0; }
float AudioProcessorDuplicator::getParameter (int index)
{
    return first() != nullptr ? first()->getParameter (index) : 0.0f;
}
int AudioProcessorDuplicator::getParamNum() { return first() != nullptr ? first()->getParamNum() : 0; }
bool AudioProcessorDuplicator::hasMultiProcessor() { return first() != nullptr && first()->hasMultiProcessor(); }
int AudioProcessorDuplicator::getNumProcessors() { return first() != nullptr ? first()->getNumProcessors() : 1; }

void AudioProcessorDuplicator::getParamName (int index, char* text)
{
    // With no first instance the caller's text buffer is left unwritten.
    if (first() != nullptr)
        first()->getParamName (index, text);
}

void AudioProcessorDuplicator::getParamDisplay (int index, char* text)
{
    if (first() != nullptr)
        first()->getParamDisplay (index, text);
}

// The pair answers as its model does, so a pair of pedals with their own defaults answers like one pedal.
float AudioProcessorDuplicator::getDefaultParameter (int index)
{
    return first() != nullptr ? first()->getDefaultParameter (index) : 0.5f;
}
