/*
 * Maps numeric ids to newly built amplifier and effect models. One switch decides which amplifier
 * ids have a model of their own; the id list is found by probing that switch, and effectModelIdOf
 * answers from the list what createEffectInstance would build. Both public lookups must therefore
 * keep the same order of tests and the same default.
 */
#include "core/stages/EffectFactory.h"

#include "models/amps/Bassman.h"
#include "models/amps/BogerShiva.h"
#include "models/amps/DR103.h"
#include "models/amps/DiezelVH4.h"
#include "models/amps/FenderBlackface.h"
#include "models/amps/Friedman100HBE.h"
#include "models/amps/JCM900.h"
#include "models/amps/JTM45.h"
#include "models/amps/MarshallSLP.h"
#include "models/amps/Marshell800.h"
#include "models/amps/MatchlessCheiftainReverb.h"
#include "models/amps/OrangeAD30.h"
#include "models/amps/Rectifier.h"
#include "models/amps/RolandJC120.h"
#include "models/amps/Soldano.h"
#include "models/amps/SuperbDual.h"
#include "models/amps/Tweed5E3.h"
#include "models/amps/VoxAC30.h"
#include "models/amps/VoxyBass.h"
#include "models/amps/Zubra51.h"
#include "models/amps/bass/AmpageFlip.h"
#include "models/amps/bass/AmpegSVT.h"
#include "models/amps/carvin/CarvinLegacy.h"
#include "models/amps/engl/EnglPowerball.h"
#include "models/amps/engl/EnglSavage120.h"
#include "models/amps/mesa/MesaF100.h"
#include "models/effects/EQ.h"
#include "models/effects/ISP_Decimator.h"

#include <algorithm>

namespace
{
constexpr int FIRST_AMP_ID = 901;
// The end of the probed range. A case added to the switch above this id would be built by
// createEffectInstance, yet effectModelIdOf would still report 901 for it unless this is raised.
constexpr int LAST_AMP_ID = 935;
constexpr int EQ_ID = -1;
constexpr int NOISE_GATE_ID = -2;

// Null means that the id has no model of its own, as with 909 or 915; the callers rely on that to
// choose the default or to leave the id out of the list.
std::unique_ptr<IAudioProcessor> createOwnAmpModel (int id)
{
    switch (id)
    {
        case 901: return std::make_unique<Marshell800>();
        case 902: return std::make_unique<VoxAC30>();
        case 903: return std::make_unique<Tweed5E3>();
        case 904: return std::make_unique<JTM45>();
        case 905: return std::make_unique<Bassman>();
        case 906: return std::make_unique<MatchlessCheiftainReverb>();
        case 907: return std::make_unique<Soldano>();
        case 908: return std::make_unique<FenderBlackface>();
        case 910: return std::make_unique<OrangeAD30>();
        case 911: return std::make_unique<DR103>();
        case 912: return std::make_unique<MarshallSLP>();
        case 913: return std::make_unique<Zubra51>();
        case 914: return std::make_unique<CarvinLegacy>(); // builds its channels and makes channel 0 current
        case 916: return std::make_unique<Friedman100HBE>();
        case 917: return std::make_unique<SuperbDual>();
        case 918: return std::make_unique<JCM900>();
        case 919: return std::make_unique<MesaF100>(); // likewise
        case 920: return std::make_unique<EnglSavage120>();
        case 922: return EnglPowerball::create();
        case 923: return std::make_unique<RolandJC120>();
        case 924: return std::make_unique<BogerShiva>();
        case 925: return std::make_unique<DiezelVH4>();
        case 926: return std::make_unique<AmpegSVT>();
        case 931: return std::make_unique<Rectifier>();
        case 932: return std::make_unique<AmpageFlip>();
        case 935: return std::make_unique<VoxyBass>();
        default: return nullptr;
    }
}
} // namespace

const std::vector<int>& ampIdsWithOwnModel()
{
    // Built on the first call, thread-safely, and kept for the program's life. That call
    // constructs and discards every model in the switch, so it allocates and is best made away
    // from the audio thread.
    static const std::vector<int> ids = [] {
        std::vector<int> found;
        // Counting upward leaves the list in ascending order without duplicates.
        for (int id = FIRST_AMP_ID; id <= LAST_AMP_ID; ++id)
            if (createOwnAmpModel (id) != nullptr)
                found.push_back (id);
        return found;
    }();
    return ids;
}

// Lets a caller compare ids by the model behind them: 926 gives 926, 909 and 999 both give 901,
// 500 gives 0 and -1 gives -1.
int effectModelIdOf (int id)
{
    // Tested first, because both negative ids would otherwise fall under the check for ids below
    // 901.
    if (id == EQ_ID || id == NOISE_GATE_ID)
        return id;
    if (id < FIRST_AMP_ID)
        return 0;
    const auto& own = ampIdsWithOwnModel();
    return std::find (own.begin(), own.end(), id) != own.end() ? id : FIRST_AMP_ID;
}

// The caller owns the result, a separate instance with each call.
std::unique_ptr<IAudioProcessor> createEffectInstance (int id)
{
    if (id == EQ_ID)
        return std::make_unique<EQ>();
    if (id == NOISE_GATE_ID)
        return std::make_unique<ISP_Decimator>();
    if (id < FIRST_AMP_ID)
        return nullptr;
    // An id above LAST_AMP_ID also reaches the switch, finds no case and goes on to the default
    // below.
    if (auto model = createOwnAmpModel (id))
        return model;
    // The same type as id 901, which is why effectModelIdOf reports FIRST_AMP_ID for these ids.
    return std::make_unique<Marshell800>();
}
