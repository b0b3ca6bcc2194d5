#pragma once

#include "models/dsp/ModelTables.h"
#include "models/dsp/Oversampler.h"

#include <algorithm>
#include <cmath>

// Two 8x oversampled waveshaper chains that push into one 40-tap line: per sample, chain 1 pushes its eight
// shaped sub-samples and takes its kernel sum, then chain 2 does the same. Each sum therefore runs over a line
// that holds, newest first, the pushing chain's eight sub-samples, the other chain's latest eight, the pushing
// chain's eight before, and so on. Each chain interpolates from its own previous input. The kernel and its window
// are those of Oversampler.
class SharedLineOversampler
{
public:
    static constexpr int TAPS = OversamplerKernel::TAPS;
    static constexpr int MAX_RUN = 256;

    SharedLineOversampler() : window (ModelTables::hanmmingWin()) { std::fill (ring, ring + RING_SIZE, 0.0f); }

    // The windowed-sinc low-pass of Oversampler: 15 kHz at the eightfold rate, not normalised.
    void computeTaps (float sampleRate) noexcept { OversamplerKernel::computeTaps (taps, sampleRate); }

    // Up to MAX_RUN samples of both chains: every push first, in the order the chains make them, then the sums.
    template <typename Shaper>
    void process (const float* in1, const float* in2, float* out1, float* out2, int n, Shaper&& shape) noexcept
    {
        head = OversamplerKernel::makeRoom (ring, RING_SIZE, head, n * PUSHES_PER_SAMPLE);
        const int firstHead = head - SUB_SAMPLES;
        for (int i = 0; i < n; ++i)
        {
            head = OversamplerKernel::push (ring, head, lastSample1, in1[i], shape);
            head = OversamplerKernel::push (ring, head, lastSample2, in2[i], shape);
        }

        OversamplerKernel::sums (ring, firstHead, 2 * n, taps, window, sums);
        for (int i = 0; i < n; ++i)
        {
            out1[i] = sums[2 * i];
            out2[i] = sums[2 * i + 1];
        }
    }

    // Each chain's previous input, the start of its next interpolation.
    float lastSample1 = 0.0f;
    float lastSample2 = 0.0f;
    float taps[TAPS] {};

private:
    static constexpr int SUB_SAMPLES = OversamplerKernel::SUB_SAMPLES;
    static constexpr int PUSHES_PER_SAMPLE = 2 * SUB_SAMPLES;
    static constexpr int RING_SIZE = TAPS + PUSHES_PER_SAMPLE * MAX_RUN * 2;

    const float* window;
    float ring[RING_SIZE];
    int head = RING_SIZE - TAPS;
    float sums[2 * MAX_RUN] {};
};
