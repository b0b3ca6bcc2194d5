// The oversampler shapes four sub-samples at a time for a shaper that takes them so (the Enhancer's clipper) and
// sums several lines side by side: the output must be the very floats of the plain way, one sub-sample and one
// sum after another, over runs of every length and across the moves of its ring.

#include "models/dsp/Oversampler.h"
#include "SignalHelpers.h"
#include "models/pedals/Enhancer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <type_traits>
#include <vector>

namespace
{
// Each sample's output as written: its line's taps, tap 0 to 39, one product after another.
float plainSum (const float* line, const float* taps, const float* window)
{
    float acc = 0.0f;
    for (int t = 0; t < Oversampler::TAPS; ++t)
        acc += line[t] * taps[t] * window[t];
    return acc;
}

// The plain way: the kernel's pushes, then each sum on its own.
struct PlainOversampler
{
    static constexpr int RING = Oversampler::TAPS + 8 * Oversampler::MAX_RUN * 2;

    template <typename Shaper>
    void process (const float* in, float* out, int n, Shaper shape)
    {
        head = OversamplerKernel::makeRoom (ring.data(), RING, head, n * 8);
        for (int i = 0; i < n; ++i)
            heads[(size_t) i] = head = OversamplerKernel::push (ring.data(), head, last, in[i], shape);
        for (int i = 0; i < n; ++i)
            out[i] = plainSum (ring.data() + heads[(size_t) i], taps, window);
    }

    std::vector<float> ring = std::vector<float> (RING, 0.0f);
    std::vector<int> heads = std::vector<int> (Oversampler::MAX_RUN, 0);
    int head = RING - Oversampler::TAPS;
    float last = 0.0f;
    const float* taps = nullptr;
    const float* window = ModelTables::hanmmingWin();
};

bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof a) == 0; }
} // namespace

TEST (Oversampler, KernelSumsSideBySideGiveEachLinesOwnSumForEveryCount)
{
    // Lines eight apart over a ring of our own, sums of 1 to 512 lines: sixteen, four and one at a time all turn up.
    constexpr int LINES = OversamplerKernel::MAX_LINES;
    std::vector<float> ring (Oversampler::TAPS + 8 * LINES + 8);
    std::mt19937 random (11);
    std::uniform_real_distribution<float> spread (-3.0f, 3.0f);
    for (auto& v : ring)
        v = spread (random);
    ring[100] = 1e-40f;
    ring[101] = -0.0f;
    float taps[Oversampler::TAPS];
    OversamplerKernel::computeTaps (taps, 44100.0f);
    const float* window = ModelTables::hanmmingWin();

    const int firstHead = 8 * (LINES - 1);
    std::vector<float> out (LINES);
    for (int count = 1; count <= LINES; ++count)
    {
        std::fill (out.begin(), out.end(), 99.0f);
        OversamplerKernel::sums (ring.data(), firstHead, count, taps, window, out.data());
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE (sameBits (out[(size_t) i], plainSum (ring.data() + firstHead - 8 * i, taps, window)))
                << count << " lines, line " << i;
        if (count < LINES)
        {
            ASSERT_EQ (out[(size_t) count], 99.0f) << "wrote past " << count << " lines";
        }
    }
}

TEST (Oversampler, ShapingFourAtATimeGivesThePlainWaysFloatsForEveryRunLength)
{
    Oversampler fast;
    fast.computeTaps (48000.0f);
    PlainOversampler plain;
    plain.taps = fast.taps;

    const auto fourAtATime = [] (auto w) {
        if constexpr (std::is_same_v<decltype (w), float>)
            return Enhancer::softClip (w);
        else
            return Enhancer::softClipLanes (w);
    };
    const auto oneAtATime = [] (float w) { return Enhancer::softClip (w); };
    const auto input = makePluck (48000.0, 48000, 3);
    std::vector<float> a (Oversampler::MAX_RUN), b (Oversampler::MAX_RUN);
    std::size_t at = 0;
    for (int call = 0; call < 400; ++call)
    {
        const int n = 1 + (call * 37) % Oversampler::MAX_RUN; // every length from 1 to 256 turns up
        if (at + (size_t) n > input.size())
            at = 0;
        std::vector<float> x (input.begin() + (long) at, input.begin() + (long) at + n);
        for (auto& v : x)
            v *= 6.0f;
        at += (size_t) n;
        fast.process (x.data(), a.data(), n, fourAtATime);
        plain.process (x.data(), b.data(), n, oneAtATime);
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE (sameBits (a[(size_t) i], b[(size_t) i])) << "call " << call << ", sample " << i;
    }
}

TEST (Oversampler, TheEnhancersClipperFourAtATimeGivesItsFloats)
{
    std::vector<float> values { 0.0f, -0.0f, 1e-30f, -1e-30f, 1e-45f, 0.5f, -0.5f, 3.0f, -3.0f, 1e6f, -1e6f, 7e37f };
    const auto pluck = makePluck (48000.0, 4000, 8);
    for (float v : pluck)
        values.push_back (v * 40.0f);
    while (values.size() % 4 != 0)
        values.push_back (0.25f);
    for (std::size_t i = 0; i < values.size(); i += 4)
    {
        const Lanes::Float4 w { values[i], values[i + 1], values[i + 2], values[i + 3] };
        const auto four = Enhancer::softClipLanes (w);
        for (int k = 0; k < 4; ++k)
            ASSERT_TRUE (sameBits (four[k], Enhancer::softClip (values[i + (size_t) k]))) << values[i + (size_t) k];
    }
}
