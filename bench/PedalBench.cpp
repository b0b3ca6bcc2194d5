// Real-time factor of the noise gate (one instance, mono, as its pair drives it) and of the three drive pedals
// (one instance through audioProcessMono, as the mono pair drives it).

#include "BenchSupport.h"
#include "core/catalogue/EffectsManager.h"
#include "core/stages/EffectFactory.h"

namespace
{
void runStage (benchmark::State& state, std::unique_ptr<IAudioProcessor> stage, char channelState,
               BenchSupport::Drive drive)
{
    if (stage == nullptr)
    {
        state.SkipWithError ("no stage for this id");
        return;
    }
    BenchSupport::initialise (*stage, channelState);
    BenchSupport::run (state, *stage, drive);
}

void runGate (benchmark::State& state)
{
    runStage (state, createEffectInstance (-2), 1, BenchSupport::Drive::monoModel);
}

void runPedal (benchmark::State& state, int id)
{
    runStage (state, EffectsManager::getPedalEffect (id), 2, BenchSupport::Drive::monoPedal);
}

const bool registered = [] {
    benchmark::RegisterBenchmark ("model/-2", runGate);
    for (int id : { 3, 29, 1002 })
        benchmark::RegisterBenchmark (("pedal/" + std::to_string (id)).c_str(), runPedal, id);
    return true;
}();
} // namespace
