// Reads a recorded WAV file and says whether it holds finite, audible sound: exit 0 when every sample is finite
// and the peak is above -80 dBFS, 1 otherwise, 2 when the file cannot be read. Prints the figures it judged by.
//
//   tonzik_wavcheck FILE
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstdio>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: tonzik_wavcheck FILE\n");
        return 2;
    }
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (juce::File (argv[1])));
    if (reader == nullptr || reader->lengthInSamples <= 0 || reader->numChannels == 0)
    {
        std::fprintf (stderr, "wavcheck: %s is not a readable audio file\n", argv[1]);
        return 2;
    }
    const auto length = (int) reader->lengthInSamples;
    juce::AudioBuffer<float> samples ((int) reader->numChannels, length);
    reader->read (&samples, 0, length, 0, true, true);

    long nonFinite = 0;
    float peak = 0.0f;
    for (int ch = 0; ch < samples.getNumChannels(); ++ch)
        for (int i = 0; i < length; ++i)
        {
            const float x = samples.getSample (ch, i);
            if (! std::isfinite (x))
                ++nonFinite;
            else
                peak = std::max (peak, std::abs (x));
        }
    const float peakDb = peak > 0.0f ? 20.0f * std::log10 (peak) : -999.0f;
    std::printf ("wavcheck: %d channels, %d samples at %.0f Hz, peak %.1f dBFS, %ld non-finite samples\n",
                 samples.getNumChannels(), length, reader->sampleRate, (double) peakDb, nonFinite);
    return nonFinite == 0 && peakDb > -80.0f ? 0 : 1;
}
