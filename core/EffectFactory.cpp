/*
 * Maps an effect id to a newly built stage that the caller owns, or to null. The two negative ids
 * are settled first, then anything below the amplifier range is refused, and an amplifier id goes
 * through a switch of dedicated models with a shared default behind it.
 */
#include "EffectFactory.h"

#include "Bassman.h"
#include "BogerShiva.h"
#include "DiezelVH4.h"
#include "EQ.h"
#include "JCM900.h"
#include "JTM45.h"
#include "MarshallSLP.h"
#include "Marshell800.h"
#include "Soldano.h"
#include "VoxAC30.h"

namespace
{
constexpr int FIRST_AMP_ID = 901;
constexpr int EQ_ID = -1;
constexpr int NOISE_GATE_ID = -2;

std::unique_ptr<IAudioProcessor> createOwnAmpModel (int id)
{
    switch (id)
    {
        case 901: return std::make_unique<Marshell800>();
        case 902: return std::make_unique<VoxAC30>();
        case 904: return std::make_unique<JTM45>();
        case 905: return std::make_unique<Bassman>();
        case 907: return std::make_unique<Soldano>();
        case 912: return std::make_unique<MarshallSLP>();
        case 918: return std::make_unique<JCM900>();
        case 924: return std::make_unique<BogerShiva>();
        case 925: return std::make_unique<DiezelVH4>();
        default: return nullptr;
    }
}
} // namespace

std::unique_ptr<IAudioProcessor> createEffectInstance (int id)
{
    if (id == EQ_ID)
        return std::make_unique<EQ>();
    if (id == NOISE_GATE_ID)
        return nullptr; // the noise gate model is not there yet
    // The negative ids are below 901 too, so they must be tested before this line.
    if (id < FIRST_AMP_ID)
        return nullptr;
    if (auto model = createOwnAmpModel (id))
        return model;
    // An amplifier id without its own case, such as 903, gets the same model as 901.
    return std::make_unique<Marshell800>();
}
