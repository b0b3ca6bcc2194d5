#include "editor/ImpulseResponseFile.h"

#include <cmath>
#include <filesystem>
#include <system_error>

namespace
{
// Only a plain file, or a link to one: opening a named pipe waits for a writer for good, and a device or a folder
// holds no response.
bool isRegularFile (const juce::File& file)
{
    std::error_code error;
    return std::filesystem::is_regular_file (file.getFullPathName().toStdString(), error);
}

// The file's stream, noting whether a read made while `watching` came back with less than it asked for.
class WatchedFileStream final : public juce::InputStream
{
public:
    explicit WatchedFileStream (std::unique_ptr<juce::FileInputStream> file) : source (std::move (file)) {}

    juce::int64 getTotalLength() override { return source->getTotalLength(); }
    bool isExhausted() override { return source->isExhausted(); }
    juce::int64 getPosition() override { return source->getPosition(); }
    bool setPosition (juce::int64 position) override { return source->setPosition (position); }

    int read (void* destination, int bytes) override
    {
        const int got = source->read (destination, bytes);
        if (watching && got < bytes)
            cameShort = true;
        return got;
    }

    bool watching = false;
    bool cameShort = false;

private:
    std::unique_ptr<juce::FileInputStream> source;
};

// WAV and AIFF readers read the samples straight from their place in the file, exactly as many bytes as they
// need: a read that comes back short means the file ends before the samples its header claims, which the reader
// would hand on as silence. (The compressed formats' decoders read ahead in blocks of their own.)
bool readsSamplesInPlace (juce::AudioFormat& format)
{
    return dynamic_cast<juce::WavAudioFormat*> (&format) != nullptr
           || dynamic_cast<juce::AiffAudioFormat*> (&format) != nullptr;
}
} // namespace

bool ImpulseResponseFile::isTooLarge (const juce::File& file) { return file.getSize() > MAX_FILE_BYTES; }

std::unique_ptr<ImpulseResponseFile> ImpulseResponseFile::read (const juce::File& file,
                                                                juce::AudioFormatManager& formats)
{
    if (! isRegularFile (file))
        return nullptr;

    // The first format that takes the file by its extension and gives a reader for it.
    WatchedFileStream* stream = nullptr;
    std::unique_ptr<juce::AudioFormatReader> reader;
    bool watch = false;
    for (int i = 0; i < formats.getNumKnownFormats() && reader == nullptr; ++i)
    {
        auto* format = formats.getKnownFormat (i);
        if (! format->canHandleFile (file))
            continue;
        auto in = std::make_unique<juce::FileInputStream> (file);
        if (in->failedToOpen())
            continue;
        stream = new WatchedFileStream (std::move (in));
        reader.reset (format->createReaderFor (stream, true)); // the reader owns the stream; a refusal deletes it
        watch = readsSamplesInPlace (*format);
    }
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
    stream->watching = watch;
    if (! reader->read (&response->samples, 0, (int) length, 0, true, true) || stream->cameShort)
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
