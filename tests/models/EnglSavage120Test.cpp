// EnglSavage120: nine fixed sections in front of the soft clipper, the Engl tone stack and the presence network
// behind it, then the tapered master and three more sections.

#include "models/amps/engl/EnglSavage120.h"
#include "EnglChains.h"
#include "ModelTestUtils.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The one tone stack of the Engl models.
TEST (EnglSavage120, ToneStackMatchesItsTermTableOverTheKnobGrid)
{
    const std::vector<double> grid { 0.0, 0.1, 0.5, 0.9, 1.0 };
    ModelTest::expectToneStackMatchesTerms (EnglSavage120::toneStackPrototype, EnglTest::TONE_TERMS, grid, grid);
}

TEST (EnglSavage120, SmallSignalGainFollowsTheChain)
{
    ModelTest::expectGainFollowsChain (ModelTest::make<EnglSavage120>, EnglTest::GAIN_CASES, { 100.0, 1000.0, 5000.0 },
                                       EnglTest::SAVAGE.amplitude, EnglTest::smallSignalGain (EnglTest::SAVAGE), 0.005,
                                       ModelTest::KnobStart::AFTER_INIT_AT_HALF);
}

TEST (EnglSavage120, DrivenHardTheFundamentalFollowsTheShaper)
{
    EnglTest::expectDrivenFundamentalFollowsTheShaper (ModelTest::make<EnglSavage120>, EnglTest::SAVAGE);
}
} // namespace
