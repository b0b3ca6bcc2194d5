#include "models/effects/ISP_Decimator.h"

#include "models/dsp/ModelTables.h"

#include <cmath>

const char* const ISP_Decimator::PARAM_NAMES[NUM_PARAMS] = { "Threshold", "Null", "Null", "Null", "Null", "Null" };

namespace
{
constexpr int MAX_COUNT = 499999999;

// The gain at envelope e and smoothed threshold m, formed the long way round in single precision. It amounts to
// min(1, 10^((2 (L - m) - 1.2) / 0.122)), L moving 4.7 times as fast as e: fully open while L - m >= 0.6.
float gateGain (float e, float m)
{
    const float l = (4.5f - e) * -100.0f / 27.0f + e;
    const float lp = (l - m < 0.9f ? l - 0.9f : m) * 0.6666667f + 1.5f;
    const float exponent = ((lp - m) * 2.0f + lp + 0.6f - 4.5f) / 0.122f;
    if (exponent >= 0.0f)
        return 1.0f; // 10^x is at least 1 there: the open gate needs no power function
    const float g = std::pow (10.0f, exponent);
    return g < 1.0f ? g : 1.0f;
}
} // namespace

void ISP_Decimator::deriveTargets (const float* raw)
{
    threshold.target = ModelTables::lookup (ModelTables::A25(), raw[0]) + 0.6f;
}

void ISP_Decimator::computeCoefficients() { oversampler.computeTaps (samplerate); }

float ISP_Decimator::Envelope::follow (float h)
{
    if ((previousLevel > previous && value > h) || (previousLevel < previous && h > value))
    {
        segmentStarted = false;
        countRestarted = false;
    }
    if (h != value)
        previousLevel = h;

    const bool fall = value > h;
    if (fall || h > value)
    {
        if (! segmentStarted)
        {
            if (! countRestarted)
            {
                count = 0;
                countRestarted = true;
            }
            segmentStarted = true;
            start = last;
        }
        previous = value;
        const int k = count;
        count = k + 1;
        if (fall)
            value = static_cast<float> (start * std::exp (-static_cast<double> (k) * 2.73100375e-6));
        else
            value = start + (5.0f - start) * (1.0f - std::exp (-static_cast<float> (k) * 2.0246249e-5f));
        if (k >= MAX_COUNT - 1)
            count = MAX_COUNT;
        last = value;
    }
    else
        segmentStarted = true;
    return value;
}

void ISP_Decimator::processRun (const float* in, float* out, int n)
{
    float scaled[MAX_RUN], detected[MAX_RUN];
    for (int k = 0; k < n; ++k)
        scaled[k] = in[k] * -4313.7f;
    // About -1.306 times the input for small inputs, saturating at +-0.8342.
    oversampler.process (scaled, detected, n,
                         [] (float w) { return w * 8.342e-5f / (std::fabs (w * 0.0001f) + 0.2756f); });

    for (int k = 0; k < n; ++k)
    {
        threshold.step();
        const float u = in[k];
        // 3.8 + |detected|, the long way round in single precision.
        const float t = detected[k] + 4.5f;
        const float level = (t > 4.5f ? t - 0.8f : 9.0f - (t + 0.8f)) + 0.1f;
        const float o = gateGain (envelope.follow (level), threshold.value) * u;
        out[k] = o > 0.95f ? 0.95f : (o < -0.95f ? -0.95f : o);
    }
}
