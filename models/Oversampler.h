#pragma once

#include "ModelTables.h"

#include <algorithm>
#include <cmath>
#include <iterator>

// 8x oversampled waveshaper: the stage input is interpolated linearly to eight sub-samples, each is shaped
// and pushed into a 40-tap windowed-sinc low-pass (15 kHz at the eightfold rate), and the filter output after
// the eighth push goes on. The other seven outputs are never needed, so they are not computed.
class Oversampler
{
public:
    static constexpr int TAPS = ModelTables::WINDOW_SIZE;
    static constexpr int MAX_RUN = 256;
    static constexpr double PI = 3.14159265358979323846;

    Oversampler() : window (ModelTables::hanmmingWin()) { std::fill (std::begin (ring), std::end (ring), 0.0f); }

    // The kernel is not normalised; it is centred between taps 19 and 20, so no tap divides by zero.
    void computeTaps (float sampleRate, double pi = PI)
    {
        const double b = 30000.0 / (8.0 * static_cast<double> (sampleRate));
        for (int n = 0; n < TAPS; ++n)
        {
            const double x = (n - 19.5) * pi * b;
            taps[n] = static_cast<float> (std::sin (x) * b / x);
        }
    }

    // Up to MAX_RUN samples: all sub-samples are shaped and pushed first, then the kernel sums are taken four
    // at a time. Each sum keeps its own order (tap 0 to 39), so interleaving them changes no result.
    template <typename Shaper>
    void process (const float* in, float* out, int n, Shaper&& shape)
    {
        if (head < n * SUB_SAMPLES)
        {
            // The line runs downward through the buffer; move the live part back to the top when it runs out.
            std::copy (ring + head, ring + head + TAPS, ring + RING_SIZE - TAPS);
            head = RING_SIZE - TAPS;
        }

        int heads[MAX_RUN];
        for (int i = 0; i < n; ++i)
        {
            const float c = in[i];
            const float d = (c - lastSample) * 0.125f;
            // Shaped into a local array first, so the eight evaluations run side by side.
            float sub[SUB_SAMPLES];
            for (int k = 0; k < SUB_SAMPLES; ++k)
                sub[k] = shape (lastSample + static_cast<float> (k + 1) * d);
            for (int k = 0; k < SUB_SAMPLES; ++k)
                ring[head - 1 - k] = sub[k];
            head -= SUB_SAMPLES;
            lastSample = c;
            heads[i] = head;
        }

        int i = 0;
        for (; i + 4 <= n; i += 4)
        {
            const float* l0 = ring + heads[i];
            const float* l1 = ring + heads[i + 1];
            const float* l2 = ring + heads[i + 2];
            const float* l3 = ring + heads[i + 3];
            float a0 = 0.0f, a1 = 0.0f, a2 = 0.0f, a3 = 0.0f;
            for (int t = 0; t < TAPS; ++t)
            {
                a0 += l0[t] * taps[t] * window[t];
                a1 += l1[t] * taps[t] * window[t];
                a2 += l2[t] * taps[t] * window[t];
                a3 += l3[t] * taps[t] * window[t];
            }
            out[i] = a0;
            out[i + 1] = a1;
            out[i + 2] = a2;
            out[i + 3] = a3;
        }
        for (; i < n; ++i)
        {
            const float* line = ring + heads[i];
            float acc = 0.0f;
            for (int t = 0; t < TAPS; ++t)
                acc += line[t] * taps[t] * window[t];
            out[i] = acc;
        }
    }

    float lastSample = 0.0f;
    float taps[TAPS] {};

private:
    static constexpr int SUB_SAMPLES = 8;
    static constexpr int RING_SIZE = TAPS + SUB_SAMPLES * MAX_RUN * 2;

    const float* window;
    float ring[RING_SIZE];
    int head = RING_SIZE - TAPS;
};

// sign(v) is -1 below zero and +1 otherwise.
inline float signOf (float v) { return v < 0.0f ? -1.0f : 1.0f; }
