#pragma once

#include <cstddef>
#include <tuple>
#include <utility>

// Runs a chain of per-sample stages over a run of samples, skewed: in step t, stage s works on sample t - s.
// Every stage keeps its own recursion and stages of neighbouring samples do not depend on each other, so the
// processor overlaps them instead of waiting for one filter's chain after another. Each stage still sees its
// samples in order, so the results are exactly those of running the chain sample by sample.
//
// Values travel between stages as doubles; a stage that works in single precision rounds its input itself and
// its float result comes through unchanged.
namespace Stages
{
template <std::size_t K, typename Tuple, std::size_t... S>
inline void step (int t, int n, const float* in, float* out, double* v, Tuple& stages,
                  std::index_sequence<S...>) noexcept
{
    // Last stage first, so each stage takes its predecessor's value before that is overwritten.
    (
        [&] {
            constexpr std::size_t s = K - 1 - S;
            const int sample = t - static_cast<int> (s);
            if (sample >= 0 && sample < n)
            {
                double input;
                if constexpr (s == 0)
                    input = static_cast<double> (in[sample]);
                else
                    input = v[s - 1];
                v[s] = std::get<s> (stages) (input);
                if constexpr (s == K - 1)
                    out[sample] = static_cast<float> (v[s]);
            }
        }(),
        ...);
}

template <typename... F>
inline void run (int n, const float* in, float* out, F&&... f) noexcept
{
    constexpr std::size_t K = sizeof...(F);
    auto stages = std::forward_as_tuple (f...);
    double v[K] {};
    for (int t = 0; t < n + static_cast<int> (K) - 1; ++t)
        step<K> (t, n, in, out, v, stages, std::make_index_sequence<K> {});
}
} // namespace Stages
