// Real-time factor of every amplifier model and the equaliser: one model, mono, as a pair wrapper drives it.

#include "BenchSupport.h"
#include "EffectFactory.h"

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

const int MODEL_IDS[] = { 901, 902, 904, 905, 907, 912, 918, 924, 925, -1 };

const bool registered = [] {
    for (int id : MODEL_IDS)
        benchmark::RegisterBenchmark (("model/" + std::to_string (id)).c_str(), runModel, id);
    return true;
}();
} // namespace
