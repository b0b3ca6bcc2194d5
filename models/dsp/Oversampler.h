#pragma once

#include "models/dsp/Lanes.h"
#include "models/dsp/ModelTables.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <type_traits>

// The pieces of the 8x oversampled waveshaper that every oversampling model shares: the sub-samples between
// two inputs, and the 40-tap windowed-sinc low-pass (15 kHz at the eightfold rate) summed at a line position.
namespace OversamplerKernel
{
constexpr int TAPS = ModelTables::WINDOW_SIZE;
constexpr int SUB_SAMPLES = 8;
constexpr double PI = 3.14159265358979323846;

// The kernel is not normalised; it is centred between taps 19 and 20, so no tap divides by zero.
inline void computeTaps (float* taps, float sampleRate, double pi = PI) noexcept
{
    const double b = 30000.0 / (8.0 * static_cast<double> (sampleRate));
    for (int n = 0; n < TAPS; ++n)
    {
        const double x = (n - 19.5) * pi * b;
        taps[n] = static_cast<float> (std::sin (x) * b / x);
    }
}

// Shapes the eight sub-samples from last to c and pushes them below head; returns the new head.
template <typename Shaper>
inline int push (float* ring, int head, float& last, float c, Shaper& shape) noexcept
{
    const float d = (c - last) * 0.125f;
    // Shaped into a local array first, so the eight evaluations run side by side.
    float sub[SUB_SAMPLES];
    for (int k = 0; k < SUB_SAMPLES; ++k)
        sub[k] = shape (last + static_cast<float> (k + 1) * d);
    for (int k = 0; k < SUB_SAMPLES; ++k)
        ring[head - 1 - k] = sub[k];
    last = c;
    return head - SUB_SAMPLES;
}

// push for a shaper that also works four sub-samples at a time (an overload taking Lanes::Float4), with the same
// operations on each lane: the same ring, head and last sample as push.
template <typename Shaper>
inline int pushLanes (float* ring, int head, float& last, float c, Shaper& shape) noexcept
{
    using Lanes::broadcast;
    using Lanes::Float4;
    const float d = (c - last) * 0.125f;
    const Float4 early = shape (broadcast (last) + Float4 { 1.0f, 2.0f, 3.0f, 4.0f } * broadcast (d));
    const Float4 late = shape (broadcast (last) + Float4 { 5.0f, 6.0f, 7.0f, 8.0f } * broadcast (d));
    using Order = int __attribute__ ((vector_size (16)));
    Lanes::store (ring + head - 8, __builtin_shuffle (late, Order { 3, 2, 1, 0 }));
    Lanes::store (ring + head - 4, __builtin_shuffle (early, Order { 3, 2, 1, 0 }));
    last = c;
    return head - SUB_SAMPLES;
}

// The most lines one call of sums takes: two chains' runs of 256 samples.
constexpr int MAX_LINES = 512;

// The kernel sums over count lines that start at firstHead, firstHead - 8, firstHead - 16, .. (each push moves the
// head down by eight), into out[0 .. count - 1]. Each sum keeps its own order (tap 0 to 39), so working several side
// by side changes no result. Tap 8 m + r of line i is the value at firstHead - 8 (i - m) + r: laid out by r, the
// taps of neighbouring lines lie next to one another, and four lines are summed with each load.
inline void sums (const float* ring, int firstHead, int count, const float* taps, const float* window,
                  float* out) noexcept
{
    using Lanes::broadcast;
    using Lanes::Float4;
    using Lanes::load;
    using Lanes::store;
    constexpr int BACK = TAPS / SUB_SAMPLES - 1; // lines before the first that its taps reach into
    static_assert (TAPS % SUB_SAMPLES == 0, "a line is a whole number of pushes");

    count = count < MAX_LINES ? count : MAX_LINES;
    float columns[SUB_SAMPLES][MAX_LINES + BACK];
    for (int q = -BACK; q < count; ++q)
        for (int r = 0; r < SUB_SAMPLES; ++r)
            columns[r][q + BACK] = ring[firstHead - SUB_SAMPLES * q + r];

    int i = 0;
    for (; i + 16 <= count; i += 16)
    {
        Float4 a0 {}, a1 {}, a2 {}, a3 {};
        for (int m = 0; m <= BACK; ++m)
            for (int r = 0; r < SUB_SAMPLES; ++r)
            {
                const int t = SUB_SAMPLES * m + r;
                const Float4 tap = broadcast (taps[t]), win = broadcast (window[t]);
                const float* c = columns[r] + i - m + BACK;
                a0 = a0 + load (c, tap) * tap * win;
                a1 = a1 + load (c + 4, tap) * tap * win;
                a2 = a2 + load (c + 8, tap) * tap * win;
                a3 = a3 + load (c + 12, tap) * tap * win;
            }
        store (out + i, a0);
        store (out + i + 4, a1);
        store (out + i + 8, a2);
        store (out + i + 12, a3);
    }
    for (; i + 4 <= count; i += 4)
    {
        Float4 a {};
        for (int m = 0; m <= BACK; ++m)
            for (int r = 0; r < SUB_SAMPLES; ++r)
            {
                const int t = SUB_SAMPLES * m + r;
                const Float4 tap = broadcast (taps[t]);
                a = a + load (columns[r] + i - m + BACK, tap) * tap * broadcast (window[t]);
            }
        store (out + i, a);
    }
    for (; i < count; ++i)
    {
        const float* line = ring + firstHead - SUB_SAMPLES * i;
        float acc = 0.0f;
        for (int t = 0; t < TAPS; ++t)
            acc += line[t] * taps[t] * window[t];
        out[i] = acc;
    }
}

// The line runs downward through ring; when fewer than needed places are left below head, the live part moves
// back to the top. Returns the head to push from.
inline int makeRoom (float* ring, int ringSize, int head, int needed) noexcept
{
    if (head >= needed)
        return head;
    std::copy (ring + head, ring + head + TAPS, ring + ringSize - TAPS);
    return ringSize - TAPS;
}
} // namespace OversamplerKernel

// 8x oversampled waveshaper: the stage input is interpolated linearly to eight sub-samples, each is shaped
// and pushed into the 40-tap line, and the filter output after the eighth push goes on. The other seven outputs
// are never needed, so they are not computed.
class Oversampler
{
public:
    static constexpr int TAPS = OversamplerKernel::TAPS;
    static constexpr int MAX_RUN = 256;
    static constexpr double PI = OversamplerKernel::PI;

    Oversampler() : window (ModelTables::hanmmingWin()) { std::fill (std::begin (ring), std::end (ring), 0.0f); }

    void computeTaps (float sampleRate, double pi = PI) noexcept
    {
        OversamplerKernel::computeTaps (taps, sampleRate, pi);
    }

    // Up to MAX_RUN samples: all sub-samples are shaped and pushed first, then the kernel sums are taken.
    template <typename Shaper>
    void process (const float* in, float* out, int n, Shaper&& shape) noexcept
    {
        processFrom ([in] (int i) noexcept { return in[i]; }, out, n, shape);
    }

    // process on the samples source (0) .. source (n - 1), each asked for once and in order just before it is
    // pushed: a stage with a recursion of its own that feeds the oversampler overlaps with the pushes.
    template <typename Source, typename Shaper>
    void processFrom (Source&& source, float* out, int n, Shaper&& shape) noexcept
    {
        head = OversamplerKernel::makeRoom (ring, RING_SIZE, head, n * SUB_SAMPLES);
        const int firstHead = head - SUB_SAMPLES;
        if constexpr (std::is_invocable_r_v<Lanes::Float4, Shaper&, Lanes::Float4>)
        {
            for (int i = 0; i < n; ++i)
                head = OversamplerKernel::pushLanes (ring, head, lastSample, source (i), shape);
        }
        else
        {
            for (int i = 0; i < n; ++i)
                head = OversamplerKernel::push (ring, head, lastSample, source (i), shape);
        }
        OversamplerKernel::sums (ring, firstHead, n, taps, window, out);
    }

    float lastSample = 0.0f;
    float taps[TAPS] {};

private:
    static constexpr int SUB_SAMPLES = OversamplerKernel::SUB_SAMPLES;
    static constexpr int RING_SIZE = TAPS + SUB_SAMPLES * MAX_RUN * 2;

    const float* window;
    float ring[RING_SIZE];
    int head = RING_SIZE - TAPS;
};

// sign(v) is -1 below zero and +1 otherwise.
inline float signOf (float v) noexcept { return v < 0.0f ? -1.0f : 1.0f; }
