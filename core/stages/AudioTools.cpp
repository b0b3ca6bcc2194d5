#include "core/stages/AudioTools.h"

#include "core/text/AudioBufferXml.h"

#include <soxr.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Far beyond any response worth convolving (about 6 minutes at 48000 Hz), but a bound, so that a file with an
// absurd rate in its header cannot make the conversion ask for gigabytes.
constexpr int MAX_CONVERTED_SAMPLES = 8 * AudioBufferXml::MAX_IR_SAMPLES;

// A deep copy: makeCopyOf gives the new buffer memory of its own even when the source refers to the caller's.
std::unique_ptr<juce::AudioBuffer<float>> copyOf (const juce::AudioBuffer<float>& buffer)
{
    auto copy = std::make_unique<juce::AudioBuffer<float>>();
    copy->makeCopyOf (buffer);
    return copy;
}
} // namespace

std::unique_ptr<juce::AudioBuffer<float>> AudioTools::convertSampleRate (const juce::AudioBuffer<float>& buffer,
                                                                         float fromRate, float toRate)
{
    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();
    if (numChannels == 0)
        return std::make_unique<juce::AudioBuffer<float>>();

    if (std::abs ((double) fromRate - (double) toRate) < std::numeric_limits<double>::epsilon())
        return copyOf (buffer);
    if (! (fromRate > 0.0f) || ! (toRate > 0.0f) || ! std::isfinite (fromRate) || ! std::isfinite (toRate))
        return copyOf (buffer);

    // Single precision, in this order: the length every caller of this conversion has always got.
    const float length = (float) numSamples * toRate / fromRate;
    if (! (length < (float) MAX_CONVERTED_SAMPLES))
        return copyOf (buffer);
    const int outLength = (int) length;

    auto result = std::make_unique<juce::AudioBuffer<float>> (numChannels, outLength);
    result->clear();
    if (outLength == 0)
        return result;

    // soxr_oneshot ends its output near n * toRate / fromRate, which the single-precision length may pass by a
    // sample or more for long buffers: trailing zeros let the resampler ring out past the end, so every output
    // sample is a real resampled value rather than padding. Its output buffer needs room for all it makes (with
    // less it writes nothing), so it is sized for the padded input and only the first outLength are kept.
    const double ratio = (double) toRate / (double) fromRate;
    const auto inputLength =
        juce::jmax ((size_t) numSamples, (size_t) std::ceil ((double) (outLength + 2) / ratio) + 2);
    const auto outputRoom = (size_t) std::ceil ((double) inputLength * ratio) + 16;

    const auto io = soxr_io_spec (SOXR_FLOAT64_I, SOXR_FLOAT64_I);
    const auto quality = soxr_quality_spec (SOXR_VHQ | SOXR_LINEAR_PHASE, 0);
    std::vector<double> in (inputLength, 0.0);
    std::vector<double> out (outputRoom, 0.0);
    const bool silent = buffer.hasBeenCleared();

    for (int channel = 0; channel < numChannels; ++channel)
    {
        const float* source = buffer.getReadPointer (channel);
        for (int i = 0; i < numSamples; ++i)
            in[(size_t) i] = silent ? 0.0 : (double) source[i];

        size_t used = 0, written = 0;
        const soxr_error_t error = soxr_oneshot ((double) fromRate, (double) toRate, 1, in.data(), inputLength, &used,
                                                 out.data(), out.size(), &written, &io, &quality, nullptr);
        if (error != nullptr)
            written = 0; // only on out-of-memory; the channel stays silent rather than half-written

        float* dest = result->getWritePointer (channel);
        for (size_t i = 0; i < (size_t) outLength; ++i)
            dest[i] = i < written ? (float) out[i] : 0.0f;
    }
    return result;
}
