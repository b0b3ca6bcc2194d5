/*
 * Whatever the processor replaces ends in retireErased, which either lets it die on the message
 * thread or parks it in a locked list and wakes that thread to delete it. The same wake-up asks
 * for a new spare delay or reverb when takeSpare, called on another thread, comes back
 * empty-handed. Spares change hands by exchanging their slots, so the mutex guards the parked list
 * alone.
 */
#include "core/processor/StageRetirement.h"

#include "core/catalogue/EffectsManager.h"
#include "models/effects/SilverLinings.h"

void StageRetirement::retireErased (std::shared_ptr<void> old)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
        return; // deleted here, as old goes out of scope

    {
        const std::lock_guard<std::mutex> guard (retiredLock);
        retired.push_back (std::move (old));
    }
    messageThreadUpdate.triggerAsyncUpdate();
}

void StageRetirement::deleteRetired()
{
    std::vector<std::shared_ptr<void>> doomed;
    {
        const std::lock_guard<std::mutex> guard (retiredLock);
        // The swap keeps the lock short: the destructors run when doomed goes out of scope, after
        // the guard has gone.
        doomed.swap (retired);
    }
}

void StageRetirement::makeSpareEffects (float rate, char channelState)
{
    // Written this way round to turn away NaN too, which rate <= 0 would let pass.
    if (! (rate > 0.0f))
        return;
    if (spareDelay.get() == nullptr)
    {
        auto delay = EffectsManager::getDelayEffect (DELAY_EFFECT_TAPE);
        delay->audioInit (rate, nullptr, channelState, 0, 0);
        retire (spareDelay.exchange (std::move (delay)));
    }
    if (spareReverb.get() == nullptr)
    {
        std::unique_ptr<IAudioProcessor> reverb = std::make_unique<SilverLinings>();
        reverb->audioInit (rate, nullptr, channelState, 0, 0);
        retire (spareReverb.exchange (std::move (reverb)));
    }
}

std::unique_ptr<IAudioProcessor> StageRetirement::takeSpare (AtomicOwner<IAudioProcessor>& slot, float rate)
{
    auto spare = slot.exchange (nullptr);
    if (spare != nullptr && spare->getSamplerate() != rate)
        retire (std::move (spare)); // made for another rate: built afresh by the caller
    if (spare != nullptr || juce::MessageManager::existsAndIsCurrentThread())
        return spare;
    messageThreadUpdate.triggerAsyncUpdate(); // a new one for the next state
    return spare;
}

void StageRetirement::dropSpareEffects()
{
    retire (spareDelay.exchange (nullptr));
    retire (spareReverb.exchange (nullptr));
}
