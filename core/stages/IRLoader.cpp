#include "core/stages/IRLoader.h"

#include "core/stages/AudioTools.h"

#include <cmath>
#include <limits>

namespace
{
const float butterworthQ = (float) (1.0 / juce::MathConstants<double>::sqrt2);

// Truncation toward zero without the undefined cast of a NaN or out-of-range value: a broken file header
// must not crash the load.
int truncatedRate (float rate)
{
    if (! std::isfinite (rate))
        return 0;
    return (int) juce::jlimit ((float) std::numeric_limits<int>::min(), 2147483520.0f, rate);
}

float absoluteSum (const float* samples, int n)
{
    float sum = 0.0f;
    for (int i = 0; i < n; ++i)
        sum += std::abs (samples[i]);
    return sum;
}
} // namespace

IRLoader::IRLoader()
    : hiCutFilter (juce::dsp::IIR::Coefficients<float>::makeLowPass (44100.0, 20000.0f, butterworthQ)),
      lowCutFilter (juce::dsp::IIR::Coefficients<float>::makeHighPass (44100.0, 20.0f, butterworthQ))
{
    levelGain.setGainLinear (0.0f);
}

IRLoader::~IRLoader() = default;

void IRLoader::loadAudioSampleBuffer (juce::AudioBuffer<float>* buffer, float rate, int bits)
{
    if (buffer == nullptr)
        return;

    sampleRate = truncatedRate (rate);
    bitWidth = bits;

    loadedBuffer = std::make_unique<juce::AudioBuffer<float>>();
    loadedBuffer->makeCopyOf (*buffer); // owns its samples even when the caller's buffer only refers to memory

    if (! (hostSampleRate > 1.0f))
        return;

    // Equal rates give a plain copy; the rate as given, not the truncated one.
    convertedBuffer = AudioTools::convertSampleRate (*loadedBuffer, rate, hostSampleRate);
    resetConvolver();
}

void IRLoader::resetConvolver()
{
    convolverL.reset();
    convolverR.reset();
    if (convertedBuffer == nullptr || convertedBuffer->getNumChannels() == 0)
        return;

    auto& response = *convertedBuffer;
    const int n = response.getNumSamples();
    const bool stereo = response.getNumChannels() == 2;
    float* left = response.getWritePointer (0); // also marks the buffer as not clear
    float* right = stereo ? response.getWritePointer (1) : left;

    if (n > 0)
    {
        const float sum = stereo ? juce::jmax (absoluteSum (left, n), absoluteSum (right, n)) : absoluteSum (left, n);
        const float scale = sum > 0.0f ? 20.0f / sum : 1.0f;
        // NaN or infinite samples (a broken float file), or a response too faint to scale in single precision,
        // would poison the whole chain: such a response is dropped and the stage stays silent.
        if (! std::isfinite (sum) || ! std::isfinite (scale))
            return;
        // Every preparation runs this again on the normalised response: a scale that only differs from 1 by
        // the rounding of the sum (below 0.001 dB) is not applied, so the samples stay as they are.
        if (std::abs (scale - 1.0f) > 0.0001f)
        {
            juce::FloatVectorOperations::multiply (left, scale, n);
            if (stereo)
                juce::FloatVectorOperations::multiply (right, scale, n);
        }
    }

    const double rate = hostSampleRate;
    convolverL.init (blockSize, left, n, rate);
    convolverR.init (blockSize, right, n, rate);
}
