#pragma once

#include "ModelTables.h"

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
    static constexpr int TAPS = ModelTables::WINDOW_SIZE;
    static constexpr int MAX_RUN = 256;

    SharedLineOversampler() : window (ModelTables::hanmmingWin()) { std::fill (ring, ring + RING_SIZE, 0.0f); }

    // The windowed-sinc low-pass of Oversampler: 15 kHz at the eightfold rate, not normalised.
    void computeTaps (float sampleRate)
    {
        const double b = 30000.0 / (8.0 * static_cast<double> (sampleRate));
        for (int n = 0; n < TAPS; ++n)
        {
            const double x = (n - 19.5) * 3.14159265358979323846 * b;
            taps[n] = static_cast<float> (std::sin (x) * b / x);
        }
    }

    // Up to MAX_RUN samples of both chains: every push first, in the order the chains make them, then the sums.
    template <typename Shaper>
    void process (const float* in1, const float* in2, float* out1, float* out2, int n, Shaper&& shape)
    {
        if (head < n * PUSHES_PER_SAMPLE)
        {
            // The line runs downward through the buffer; move the live part back to the top when it runs out.
            std::copy (ring + head, ring + head + TAPS, ring + RING_SIZE - TAPS);
            head = RING_SIZE - TAPS;
        }

        int heads[2 * MAX_RUN];
        for (int i = 0; i < n; ++i)
        {
            heads[2 * i] = push (lastSample1, in1[i], shape);
            heads[2 * i + 1] = push (lastSample2, in2[i], shape);
        }

        // Four independent sums at a time, each in its own order (tap 0 to 39).
        float sums[2 * MAX_RUN];
        const int count = 2 * n;
        int s = 0;
        for (; s + 4 <= count; s += 4)
        {
            const float* l0 = ring + heads[s];
            const float* l1 = ring + heads[s + 1];
            const float* l2 = ring + heads[s + 2];
            const float* l3 = ring + heads[s + 3];
            float a0 = 0.0f, a1 = 0.0f, a2 = 0.0f, a3 = 0.0f;
            for (int t = 0; t < TAPS; ++t)
            {
                a0 += l0[t] * taps[t] * window[t];
                a1 += l1[t] * taps[t] * window[t];
                a2 += l2[t] * taps[t] * window[t];
                a3 += l3[t] * taps[t] * window[t];
            }
            sums[s] = a0;
            sums[s + 1] = a1;
            sums[s + 2] = a2;
            sums[s + 3] = a3;
        }
        for (; s < count; ++s)
        {
            const float* line = ring + heads[s];
            float acc = 0.0f;
            for (int t = 0; t < TAPS; ++t)
                acc += line[t] * taps[t] * window[t];
            sums[s] = acc;
        }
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
    static constexpr int SUB_SAMPLES = 8;
    static constexpr int PUSHES_PER_SAMPLE = 2 * SUB_SAMPLES;
    static constexpr int RING_SIZE = TAPS + PUSHES_PER_SAMPLE * MAX_RUN * 2;

    // One chain's eight sub-samples between its previous input and c; the head of the line after them.
    template <typename Shaper>
    inline int push (float& last, float c, Shaper& shape)
    {
        const float d = (c - last) * 0.125f;
        for (int k = 1; k <= SUB_SAMPLES; ++k)
            ring[--head] = shape (last + static_cast<float> (k) * d);
        last = c;
        return head;
    }

    const float* window;
    float ring[RING_SIZE];
    int head = RING_SIZE - TAPS;
};
