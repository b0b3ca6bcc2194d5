#include "IRConvolver.h"

#include <cmath>

IRConvolver::IRConvolver() = default;

void IRConvolver::reset()
{
    convolution.reset();
    loaded = false;
    maxBlock = 0;
    responseLength = 0;
}

void IRConvolver::init (int blockSize, const float* response, int length, double sampleRate)
{
    reset();
    if (blockSize <= 0 || ! (sampleRate > 0.0) || response == nullptr)
        return;

    // A long silent tail only costs partitions.
    int kept = length;
    while (kept > 0 && std::abs (response[kept - 1]) < 0.000001f)
        --kept;
    if (kept <= 0)
        return;

    juce::AudioBuffer<float> samples (1, kept);
    samples.copyFrom (0, 0, response, kept);
    convolution.loadImpulseResponse (std::move (samples), sampleRate, juce::dsp::Convolution::Stereo::no,
                                     juce::dsp::Convolution::Trim::no, juce::dsp::Convolution::Normalise::no);
    // The pending load runs inside prepare, which installs the new engine directly (no crossfade from the one
    // before), so the response is heard at full level from the next sample processed.
    convolution.prepare ({ sampleRate, (juce::uint32) blockSize, 1 });

    loaded = true;
    maxBlock = blockSize;
    responseLength = kept;
}

void IRConvolver::process (float* samples, int n) noexcept
{
    if (n <= 0)
        return;
    if (! loaded)
    {
        juce::FloatVectorOperations::clear (samples, n);
        return;
    }

    for (int start = 0; start < n; start += maxBlock)
    {
        float* channels[] = { samples + start };
        juce::dsp::AudioBlock<float> block (channels, 1, (size_t) juce::jmin (maxBlock, n - start));
        convolution.process (juce::dsp::ProcessContextReplacing<float> (block));
    }
}
