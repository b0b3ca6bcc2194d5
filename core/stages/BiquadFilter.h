#pragma once

#include <juce_dsp/juce_dsp.h>

// A second-order filter on shared coefficients, computing exactly what juce::dsp::IIR::Filter<float> computes for
// them (the same products and sums in the same order, so the same floats), but inline: the cabinet and
// impulse-response stages run three of these per sample and channel, where the framework's out-of-line call with
// its order check and loop cost more than the filtering. Takes coefficient objects of order 2 only: every design
// of those stages gives five normalised values.
class BiquadFilter
{
public:
    using CoefficientsPtr = juce::dsp::IIR::Coefficients<float>::Ptr;

    explicit BiquadFilter (CoefficientsPtr c) : coefficients (std::move (c)) {}

    void prepare (const juce::dsp::ProcessSpec&) noexcept { reset(); }
    void reset() noexcept { state[0] = state[1] = 0.0f; }

    float processSample (float sample) noexcept
    {
        const float* c = coefficients->getRawCoefficients();
        const float output = (c[0] * sample) + state[0];
        state[0] = (c[1] * sample) - (c[3] * output) + state[1];
        state[1] = (c[2] * sample) - (c[4] * output);
        return output;
    }

    CoefficientsPtr coefficients;
    float state[2] = { 0.0f, 0.0f };
};
