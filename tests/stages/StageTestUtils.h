#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <vector>

// A short cabinet-like response: a fast rise, one negative swing and a decaying ringing tail.
inline std::vector<float> makeTestResponse (int n, unsigned variant = 0)
{
    std::vector<float> response ((size_t) n, 0.0f);
    for (int i = 0; i < n; ++i)
    {
        const double t = i;
        const double ring = std::sin (0.37 * t + 0.3 * variant) * std::exp (-t / (35.0 + 5.0 * variant));
        const double body = (i < 3 ? 0.33 * (i + 1) : 0.0) - 0.6 * std::exp (-std::pow ((t - 8.0) / 3.0, 2.0));
        response[(size_t) i] = (float) (body + 0.4 * ring);
    }
    response[(size_t) n - 1] = 0.0f;
    return response;
}

// y = h * x over the length of x, in double precision; silent input samples are skipped.
inline std::vector<float> directConvolution (const std::vector<float>& x, const std::vector<float>& h)
{
    std::vector<double> y (x.size(), 0.0);
    for (size_t j = 0; j < x.size(); ++j)
    {
        if (x[j] == 0.0f)
            continue;
        const size_t end = std::min (h.size(), x.size() - j);
        for (size_t k = 0; k < end; ++k)
            y[j + k] += (double) h[k] * x[j];
    }
    return std::vector<float> (y.begin(), y.end());
}

// The largest |a[i] - b[i]| over a.
inline float maxDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    float worst = 0.0f;
    for (size_t i = 0; i < a.size(); ++i)
        worst = std::max (worst, std::abs (a[i] - b[i]));
    return worst;
}

inline juce::AudioBuffer<float> bufferOf (const std::vector<std::vector<float>>& channels)
{
    juce::AudioBuffer<float> buffer ((int) channels.size(), channels.empty() ? 0 : (int) channels[0].size());
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        buffer.copyFrom (c, 0, channels[(size_t) c].data(), buffer.getNumSamples());
    return buffer;
}

inline float absoluteSum (const float* x, int n)
{
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += std::abs (x[i]);
    return (float) sum;
}

// A unit impulse at sample 0 followed by silence, processed in blocks of blockSize by process(float*, int).
template <typename Process>
std::vector<float> impulseResponseOf (Process&& process, int length, int blockSize)
{
    std::vector<float> signal ((size_t) length, 0.0f);
    signal[0] = 1.0f;
    for (int start = 0; start < length; start += blockSize)
        process (signal.data() + start, std::min (blockSize, length - start));
    return signal;
}
