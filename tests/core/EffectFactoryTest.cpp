/*
 * Pins down what createEffectInstance returns: the concrete model class for an id, null for ids
 * outside the known ones, and a new object with default state on repeated calls. Expected classes
 * are kept as type_info pointers in a table and compared with the dynamic type of the built
 * object, so a wrong class shows even though the result is held through a common pointer.
 */
#include "EffectFactory.h"
#include "Bassman.h"
#include "BogerShiva.h"
#include "DiezelVH4.h"
#include "EQ.h"
#include "ISP_Decimator.h"
#include "JCM900.h"
#include "JTM45.h"
#include "MarshallSLP.h"
#include "Marshell800.h"
#include "Soldano.h"
#include "VoxAC30.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace
{
template <class T>
const std::type_info* typeOf()
{
    // A type_info cannot be copied, but typeid refers to an object that lives until the program
    // ends, so its address can sit in a table.
    return &typeid (T);
}

TEST (EffectFactory, BuildsTheModelOfEachId)
{
    const std::pair<int, const std::type_info*> cases[] = {
        { 901, typeOf<Marshell800>() },
        { 902, typeOf<VoxAC30>() },
        { 904, typeOf<JTM45>() },
        { 905, typeOf<Bassman>() },
        { 907, typeOf<Soldano>() },
        { 912, typeOf<MarshallSLP>() },
        { 918, typeOf<JCM900>() },
        { 924, typeOf<BogerShiva>() },
        { 925, typeOf<DiezelVH4>() },
        { -1, typeOf<EQ>() },
        { -2, typeOf<ISP_Decimator>() },
        // Ids without a model of their own get the default amplifier.
        { 909, typeOf<Marshell800>() },
        { 915, typeOf<Marshell800>() },
        { 921, typeOf<Marshell800>() },
        { 927, typeOf<Marshell800>() },
        { 928, typeOf<Marshell800>() },
        { 929, typeOf<Marshell800>() },
        { 930, typeOf<Marshell800>() },
        { 933, typeOf<Marshell800>() },
        { 934, typeOf<Marshell800>() },
        { 936, typeOf<Marshell800>() },
        { 1000, typeOf<Marshell800>() },
    };
    for (const auto& [id, type] : cases)
    {
        auto model = createEffectInstance (id);
        ASSERT_NE (model, nullptr) << id;
        // Dereferencing a null pointer inside typeid throws std::bad_typeid, hence the assertion
        // before it.
        EXPECT_EQ (typeid (*model), *type) << id;
    }
}

TEST (EffectFactory, IdsBelowTheAmplifiersGiveNothing)
{
    for (int id : { 900, 1, 0, -3, -1000 })
        EXPECT_EQ (createEffectInstance (id), nullptr) << id;
}

TEST (EffectFactory, EveryCallBuildsAFreshIndependentModel)
{
    for (int id : { 901, 905, 907, -1, -2 })
    {
        auto a = createEffectInstance (id);
        auto b = createEffectInstance (id);
        // Both models are alive here, so different addresses prove two objects rather than reused
        // memory.
        ASSERT_NE (a.get(), b.get());
        EXPECT_EQ (a->getChannelState(), 3) << id;
        EXPECT_EQ (a->getSwitchFootState(), 0) << id;
        EXPECT_EQ (a->getSamplerate(), 44100.0f) << id;
        EXPECT_EQ (a->getTrailState(), 0) << id;
        EXPECT_FALSE (a->hasMultiProcessor()) << id;
        for (int i = 0; i < a->getParamNum(); ++i)
            EXPECT_EQ (a->getParameter (i), 0.0f) << id;
        // Writing to one and reading the other would expose parameters shared between instances.
        a->setParameter (0, 0.9f);
        EXPECT_EQ (b->getParameter (0), 0.0f) << id;
    }
}
} // namespace
