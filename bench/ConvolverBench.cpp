// Real-time factor of one PartitionedConvolver channel at 48000 Hz: a cabinet-length response and the
// one-second user response of chain/ir, in the chain's 128-sample blocks and in others.

#include "BenchSupport.h"
#include "dsp/PartitionedConvolver.h"

#include <cmath>
#include <random>

namespace
{
void runConvolver (benchmark::State& state)
{
    const int responseLength = static_cast<int> (state.range (0));
    const int block = static_cast<int> (state.range (1));

    std::vector<float> response (static_cast<size_t> (responseLength));
    std::mt19937 random (7);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    // The decay is tied to 48000 samples, not to the response's length: 1400 samples stop at about
    // 0.84 of full level, 48000 at about 0.0025.
    for (int i = 0; i < responseLength; ++i)
        response[static_cast<size_t> (i)] = noise (random) * std::exp (-6.0f * i / 48000.0f);

    PartitionedConvolver convolver;
    // Prepared outside the timed loop for the same block size that each process call passes, so
    // setup cost stays out of the figure.
    convolver.init (block, response.data(), responseLength);

    const auto input = makePluck (BenchSupport::RATE, static_cast<int> (BenchSupport::RATE) * 4, 1);
    std::vector<float> output (static_cast<size_t> (block));
    // Whole blocks only, so no read passes the end of the input: 192000 samples give 1500 blocks
    // of 128.
    const int blocks = static_cast<int> (input.size()) / block;
    int index = 0;
    long samples = 0;
    for (auto _ : state)
    {
        convolver.process (input.data() + index * block, output.data(), block);
        benchmark::DoNotOptimize (output.data());
        benchmark::ClobberMemory();
        samples += block;
        index = (index + 1) % blocks;
    }
    // kIsRate divides by the elapsed CPU time: 480000 samples in 0.1 s report 100.
    state.counters["x_realtime"] =
        benchmark::Counter (static_cast<double> (samples) / BenchSupport::RATE, benchmark::Counter::kIsRate);
}

// Each Args pair follows the order of range (0) and range (1).
BENCHMARK (runConvolver)
    ->Name ("convolver")
    ->ArgNames ({ "length", "block" })
    ->Args ({ 1400, 128 })
    ->Args ({ 48000, 128 })
    ->Args ({ 48000, 32 })
    ->Args ({ 48000, 512 })
    ->Args ({ 48000 * 4, 128 });
} // namespace
