// Real-time factor of every model: one model, mono, 48000 Hz, 128-sample blocks of a plucked test signal.
// x_realtime is seconds of audio processed per second of CPU time.

#include "EffectFactory.h"
#include "SignalHelpers.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
constexpr double RATE = 48000.0;
constexpr int BLOCK = 128;

void runModel (benchmark::State& state, int id)
{
    auto model = createEffectInstance (id);
    if (model == nullptr)
    {
        state.SkipWithError ("no model for this id");
        return;
    }
    std::vector<float> values (static_cast<size_t> (model->getParamNum()), 0.5f);
    model->audioInit (static_cast<float> (RATE), values.data(), 1, 0, 0);
    for (int i = 0; i < model->getParamNum(); ++i)
        model->setParameter (i, 0.5f);

    const auto signal = makePluck (RATE, static_cast<int> (RATE) * 4, 1);
    std::vector<float> out (BLOCK);
    const int blocks = static_cast<int> (signal.size()) / BLOCK;
    int block = 0;
    long samples = 0;
    for (auto _ : state)
    {
        const float* in = signal.data() + block * BLOCK;
        model->audioProcess (in, in, out.data(), out.data(), BLOCK);
        benchmark::DoNotOptimize (out.data());
        benchmark::ClobberMemory();
        samples += BLOCK;
        block = (block + 1) % blocks;
    }
    state.counters["x_realtime"] =
        benchmark::Counter (static_cast<double> (samples) / RATE, benchmark::Counter::kIsRate);
}

const int MODEL_IDS[] = { 901, 902, 904, 905, 907, 912, 918, 924, 925, -1 };

const bool registered = [] {
    for (int id : MODEL_IDS)
        benchmark::RegisterBenchmark (("model/" + std::to_string (id)).c_str(), runModel, id);
    return true;
}();
} // namespace
