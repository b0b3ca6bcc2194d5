#include "editor/ImpulseResponseFile.h"

#include <cmath>

bool ImpulseResponseFile::isTooLarge (const juce::File& file) { return file.getSize() > MAX_FILE_BYTES; }

std::unique_ptr<ImpulseResponseFile> ImpulseResponseFile::read (const juce::File& file,
                                                                juce::AudioFormatManager& formats)
{
    const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr)
        return nullptr;

    // A compressed file or a lying header can claim far more than the file holds: nothing is allocated for that.
    const auto length = reader->lengthInSamples;
    const auto channels = (int) reader->numChannels;
    const double rate = reader->sampleRate;
    if (length <= 0 || length > MAX_SAMPLES || channels <= 0 || channels > MAX_CHANNELS
        || ! (rate >= MIN_SAMPLE_RATE && rate <= MAX_SAMPLE_RATE))
        return nullptr;

    auto response = std::make_unique<ImpulseResponseFile>();
    response->samples.setSize (channels, (int) length);
    if (! reader->read (&response->samples, 0, (int) length, 0, true, true))
        return nullptr;

    // A broken float file would poison the whole chain.
    for (int channel = 0; channel < channels; ++channel)
    {
        const float* data = response->samples.getReadPointer (channel);
        for (int i = 0; i < (int) length; ++i)
            if (! std::isfinite (data[i]))
                return nullptr;
    }

    response->sampleRate = rate;
    response->bitsPerSample = (int) reader->bitsPerSample;
    return response;
}
