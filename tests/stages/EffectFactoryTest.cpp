/*
 * Checks that an id given to createEffectInstance yields a new model of exactly the right class,
 * with the right parameter count and starting state. A table of ids, types and counts drives the
 * first test, which then walks from 901 to 1000 to see that ids missing from it fall back to
 * Marshell800. The other tests tie effectModelIdOf to what the factory builds, look at models with
 * several channels, and try ids that build nothing. No state is shared between the tests: each
 * builds its own models.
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
#include "models/framework/MultiChannelProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <typeinfo>

namespace
{
struct Expected
{
    int id;
    // A pointer is held because type_info cannot be copied. The object it points to lives until
    // the program ends.
    const std::type_info* type;
    int parameters;
};

template <class T>
Expected modelOf (int id, int parameters)
{
    return { id, &typeid (T), parameters };
}

TEST (EffectFactory, BuildsTheModelOfEachId)
{
    const Expected cases[] = {
        modelOf<Marshell800> (901, 6),   modelOf<VoxAC30> (902, 5),         modelOf<Tweed5E3> (903, 3),
        modelOf<JTM45> (904, 6),         modelOf<Bassman> (905, 6),         modelOf<MatchlessCheiftainReverb> (906, 6),
        modelOf<Soldano> (907, 6),       modelOf<FenderBlackface> (908, 5), modelOf<OrangeAD30> (910, 5),
        modelOf<DR103> (911, 6),         modelOf<MarshallSLP> (912, 6),     modelOf<Zubra51> (913, 6),
        modelOf<CarvinLegacy> (914, 11), modelOf<Friedman100HBE> (916, 6),  modelOf<SuperbDual> (917, 4),
        modelOf<JCM900> (918, 6),        modelOf<MesaF100> (919, 10),       modelOf<EnglSavage120> (920, 6),
        modelOf<EnglPowerball> (922, 6), modelOf<RolandJC120> (923, 5),     modelOf<BogerShiva> (924, 5),
        modelOf<DiezelVH4> (925, 6),     modelOf<AmpegSVT> (926, 6),        modelOf<Rectifier> (931, 6),
        modelOf<AmpageFlip> (932, 3),    modelOf<VoxyBass> (935, 3),        modelOf<EQ> (-1, 6),
        modelOf<ISP_Decimator> (-2, 6),
    };
    for (const auto& c : cases)
    {
        auto model = createEffectInstance (c.id);
        ASSERT_NE (model, nullptr) << c.id;
        // typeid on the dereferenced pointer gives the class that was really built, so a class
        // derived from the expected one fails. The null check has to come first.
        EXPECT_EQ (typeid (*model), *c.type) << c.id;
        EXPECT_EQ (model->getParamNum(), c.parameters) << c.id;
    }

    // Every id from 901 up without a model of its own gets the default amplifier.
    for (int id = 901; id <= 1000; ++id)
    {
        // 909 is such a gap, between 908 and 910, and must build the default.
        const bool own =
            std::any_of (std::begin (cases), std::end (cases), [id] (const Expected& c) { return c.id == id; });
        if (own)
            continue;
        auto model = createEffectInstance (id);
        ASSERT_NE (model, nullptr) << id;
        EXPECT_EQ (typeid (*model), typeid (Marshell800)) << id;
    }
    // The table has 28 rows, and two of them are effects with negative ids.
    EXPECT_EQ (ampIdsWithOwnModel().size(), 26u);
}

TEST (EffectFactory, TheModelIdOfAnIdNamesTheModelThatIdBuilds)
{
    // The range reaches past the effects below and past the amplifiers above, so it includes ids
    // that build nothing and ids that fall back.
    for (int id = -4; id <= 1010; ++id)
    {
        const auto model = createEffectInstance (id);
        const int modelId = effectModelIdOf (id);
        if (model == nullptr)
        {
            // 0 stands for no model, and it builds none itself.
            EXPECT_EQ (modelId, 0) << id;
            continue;
        }
        // Either answer passes here. The type comparison below then rejects a wrong 901, such as
        // one given for 902, which builds VoxAC30.
        EXPECT_TRUE (modelId == id || modelId == 901) << id;
        const auto same = createEffectInstance (modelId);
        ASSERT_NE (same, nullptr) << id;
        EXPECT_EQ (typeid (*model), typeid (*same)) << id;
    }
}

TEST (EffectFactory, MultiChannelModelsStartOnTheirFirstChannel)
{
    // Pairs of an id and the number of channels its model must hold.
    const std::pair<int, int> cases[] = { { 914, 2 }, { 919, 2 }, { 922, 3 } };
    for (const auto& [id, channels] : cases)
    {
        auto model = createEffectInstance (id);
        auto* container = dynamic_cast<MultiChannelProcessor*> (model.get());
        ASSERT_NE (container, nullptr) << id;
        EXPECT_TRUE (model->hasMultiProcessor()) << id;
        EXPECT_EQ (model->getNumProcessors(), channels) << id;
        EXPECT_EQ (container->getCurrentIndex(), 0) << id;
        // The index and the current channel could disagree, so the channel object itself is
        // compared too.
        EXPECT_EQ (container->getCurrentChannel(), container->getChannel (0)) << id;
    }
}

TEST (EffectFactory, IdsBelowTheAmplifiersGiveNothing)
{
    // 900 lies just below the amplifiers and -3 just beyond the two effects.
    for (int id : { 900, 1, 0, -3, -1000 })
        EXPECT_EQ (createEffectInstance (id), nullptr) << id;
}

TEST (EffectFactory, EveryCallBuildsAFreshIndependentModel)
{
    for (int id : { 901, 905, 907, -1, -2 })
    {
        auto a = createEffectInstance (id);
        auto b = createEffectInstance (id);
        ASSERT_NE (a.get(), b.get());
        EXPECT_EQ (a->getChannelState(), 3) << id;
        EXPECT_EQ (a->getSwitchFootState(), 0) << id;
        EXPECT_EQ (a->getSamplerate(), 44100.0f) << id;
        EXPECT_EQ (a->getTrailState(), 0) << id;
        EXPECT_FALSE (a->hasMultiProcessor()) << id;
        for (int i = 0; i < a->getParamNum(); ++i)
            EXPECT_EQ (a->getParameter (i), 0.0f) << id;
        a->setParameter (0, 0.9f);
        // Writing to one model must not reach the other, as it would if parameters were kept in
        // static storage.
        EXPECT_EQ (b->getParameter (0), 0.0f) << id;
    }
}
} // namespace
