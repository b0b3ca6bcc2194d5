#pragma once

#include "core/common/AtomicOwner.h"
#include "models/framework/IAudioProcessor.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <mutex>
#include <vector>

// Where the processor's replaced stages and states go, and the ready-made delay and reverb that a state takes.
//
// An object replaced on the message thread is deleted there at once. One replaced on another thread (a preset
// recalled by MIDI on the audio thread) is kept until the message thread deletes it, since the editor may still
// hold it: the processor's update then calls deleteRetired.
class StageRetirement
{
public:
    // `update` is the processor's message-thread update: triggered when something waits to be deleted or a spare
    // effect to be made.
    explicit StageRetirement (juce::AsyncUpdater& update) : messageThreadUpdate (update) {}

    // Publishes `next` in `slot` and retires what was there.
    template <typename T, typename U>
    void install (AtomicOwner<T>& slot, std::unique_ptr<U> next)
    {
        retire (slot.exchange (std::move (next)));
    }
    template <typename T>
    void retire (std::unique_ptr<T> old)
    {
        if (old != nullptr)
            retireErased (std::shared_ptr<void> (std::move (old)));
    }

    // Deletes what was retired off the message thread. Message thread.
    void deleteRetired();

    // Builds a ready-made delay and reverb for this rate where none waits (message thread). A state applied on the
    // audio thread takes them instead of building its own: the reverb alone clears 5.8 MB when it is made.
    void makeSpareEffects (float rate, char channelState);
    bool hasSpareEffects() const noexcept { return spareDelay.get() != nullptr && spareReverb.get() != nullptr; }
    // The ready-made delay (reverb) when it was made for this rate, else null (and a stale one is retired). Off the
    // message thread, taking none asks for a new one for the next state.
    std::unique_ptr<IAudioProcessor> takeSpareDelay (float rate) { return takeSpare (spareDelay, rate); }
    std::unique_ptr<IAudioProcessor> takeSpareReverb (float rate) { return takeSpare (spareReverb, rate); }
    // Retires both: they were made for a device that is gone.
    void dropSpareEffects();

private:
    void retireErased (std::shared_ptr<void> old);
    std::unique_ptr<IAudioProcessor> takeSpare (AtomicOwner<IAudioProcessor>& slot, float rate);

    juce::AsyncUpdater& messageThreadUpdate;

    // A delay and a reverb made and brought to the device rate (audioInit once more at the same rate changes
    // nothing else in either), waiting to be taken by a state.
    AtomicOwner<IAudioProcessor> spareDelay;
    AtomicOwner<IAudioProcessor> spareReverb;

    std::mutex retiredLock;
    std::vector<std::shared_ptr<void>> retired;

    JUCE_DECLARE_NON_COPYABLE (StageRetirement)
};
