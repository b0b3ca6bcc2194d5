#pragma once

#include "IAudioProcessor.h"

#include <memory>

enum DELAY_EFFECT_TYPE
{
    DELAY_EFFECT_TAPE
};

// The effect catalogue's factories: they need no catalogue and only construct; the caller initialises the stage
// and owns it.
class EffectsManager
{
public:
    // 3 Green9, 29 AffinityBoost, 1002 Enhancer; null for any other id.
    static std::unique_ptr<IAudioProcessor> getPedalEffect (int id);

    // A new tape delay whatever the type.
    static std::unique_ptr<IAudioProcessor> getDelayEffect (DELAY_EFFECT_TYPE type);
};
