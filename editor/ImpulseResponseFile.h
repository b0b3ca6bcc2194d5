#pragma once

#include "core/text/AudioBufferXml.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

// A user's impulse-response file, read whole for the impulse-response stage. The file is outside input: besides
// its size, what its header claims (length, channels, rate) is checked before anything is allocated for it, and
// the samples it decodes to after.
class ImpulseResponseFile
{
public:
    static constexpr juce::int64 MAX_FILE_BYTES = 2097152;             // 2 MiB
    static constexpr int MAX_SAMPLES = AudioBufferXml::MAX_IR_SAMPLES; // a channel; no PCM file of 2 MiB holds more
    static constexpr int MAX_CHANNELS = 8;
    static constexpr double MIN_SAMPLE_RATE = 8000.0;
    static constexpr double MAX_SAMPLE_RATE = 384000.0;

    // Whether the file is larger than the stage takes. A size that cannot be read (a file that vanished) is not:
    // reading it then fails.
    static bool isTooLarge (const juce::File& file);

    // The file through the first of the formats that takes it by its extension and gives a reader. Null when none
    // does, or when it is no response to install: no samples or more than MAX_SAMPLES a channel, no channels or
    // more than MAX_CHANNELS, a rate outside MIN_SAMPLE_RATE to MAX_SAMPLE_RATE, a WAV or AIFF file that ends
    // before the samples its header claims, a sample that is not a finite number. Anything but a regular file (a
    // named pipe, a device, a folder) is refused before it is opened. The samples are used as the reader delivers
    // them.
    static std::unique_ptr<ImpulseResponseFile> read (const juce::File& file, juce::AudioFormatManager& formats);

    juce::AudioBuffer<float> samples; // at the file's own rate
    double sampleRate = 0.0;
    int bitsPerSample = 0;
};
