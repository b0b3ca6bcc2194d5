#pragma once

#include "ModelTables.h"

#include <algorithm>
#include <cmath>

// 8x oversampled waveshaper: the stage input is interpolated linearly to eight sub-samples, each is shaped
// and pushed into a 40-tap windowed-sinc low-pass (15 kHz at the eightfold rate), and the filter output after
// the eighth push goes on. The other seven outputs are never needed, so they are not computed.
class Oversampler
{
public:
    static constexpr int TAPS = ModelTables::WINDOW_SIZE;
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

    template <typename Shaper>
    inline float process (float c, Shaper&& shape)
    {
        if (head < SUB_SAMPLES)
        {
            // The line runs downward through the buffer; move the live part back to the top when it runs out.
            std::copy (ring + head, ring + head + TAPS, ring + RING_SIZE - TAPS);
            head = RING_SIZE - TAPS;
        }

        const float d = (c - lastSample) * 0.125f;
        for (int k = 1; k <= SUB_SAMPLES; ++k)
            ring[--head] = shape (lastSample + static_cast<float> (k) * d);
        lastSample = c;

        const float* line = ring + head; // newest first
        float acc = 0.0f;
        for (int n = 0; n < TAPS; ++n)
            acc += line[n] * taps[n] * window[n];
        return acc;
    }

    float lastSample = 0.0f;
    float taps[TAPS] {};

private:
    static constexpr int SUB_SAMPLES = 8;
    static constexpr int RING_SIZE = TAPS + SUB_SAMPLES * 64;

    const float* window;
    float ring[RING_SIZE];
    int head = RING_SIZE - TAPS;
};

// sign(v) is -1 below zero and +1 otherwise.
inline float signOf (float v) { return v < 0.0f ? -1.0f : 1.0f; }
