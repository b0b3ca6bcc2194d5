#include "EffectsManager.h"

#include "AffinityBoost.h"
#include "Enhancer.h"
#include "Green9.h"

#if __has_include("TapeDelay.h")
#include "TapeDelay.h"
#define TONZIK_HAS_TAPE_DELAY 1
#endif

namespace
{
constexpr int GREEN9_ID = 3;
constexpr int AFFINITY_BOOST_ID = 29;
constexpr int ENHANCER_ID = 1002;
} // namespace

std::unique_ptr<IAudioProcessor> EffectsManager::getPedalEffect (int id)
{
    switch (id)
    {
        case GREEN9_ID: return std::make_unique<Green9>();
        case AFFINITY_BOOST_ID: return std::make_unique<AffinityBoost>();
        case ENHANCER_ID: return std::make_unique<Enhancer>();
        default: return nullptr;
    }
}

std::unique_ptr<IAudioProcessor> EffectsManager::getDelayEffect (DELAY_EFFECT_TYPE)
{
#ifdef TONZIK_HAS_TAPE_DELAY
    // The delay builds and sets up its own two lines.
    return std::make_unique<TapeDelay>();
#else
    return nullptr; // the tape delay model is not there yet
#endif
}
