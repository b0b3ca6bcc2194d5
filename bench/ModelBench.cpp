// Real-time factor of every amplifier model and the equaliser: one model, mono, as a pair wrapper drives it.

#include "BenchSupport.h"
#include "core/stages/EffectFactory.h"

namespace
{
void runModel (benchmark::State& state, int id)
{
    auto model = createEffectInstance (id);
    if (model == nullptr)
    {
        state.SkipWithError ("no model for this id");
        return;
    }
    BenchSupport::initialise (*model, 1);
    BenchSupport::run (state, *model, BenchSupport::Drive::monoModel);
}

const bool registered = [] {
    auto ids = ampIdsWithOwnModel();
    ids.push_back (-1);
    for (int id : ids)
        benchmark::RegisterBenchmark (("model/" + std::to_string (id)).c_str(), runModel, id);
    return true;
}();
} // namespace
