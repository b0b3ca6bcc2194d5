// Reads a recording of the program playing and judges it. Prints the figures it judged by.
//
//   tonzik_wavcheck FILE              every sample finite and the peak above -80 dBFS
//   tonzik_wavcheck --processed FILE  channel 0 is the click track fed into the program's input, the others are
//                                     the program's outputs, recorded in the same cycles: each output must carry
//                                     the click track as the first start's sound shapes it, not a copy of it
//
// Exit 0 when the recording passes, 1 when it does not, 2 when the file cannot be read.
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
using Samples = std::vector<float>;

double decibels (double power) { return power > 0.0 ? 10.0 * std::log10 (power) : -999.0; }

// Mean power of x in the one-octave band around `centre`, by a band-pass biquad run over the whole signal.
double bandPower (const Samples& x, double rate, double centre)
{
    const double w = 2.0 * juce::MathConstants<double>::pi * centre / rate;
    const double q = std::sqrt (2.0); // one octave
    const double alpha = std::sin (w) / (2.0 * q);
    const double a0 = 1.0 + alpha;
    const double b0 = alpha / a0, b2 = -alpha / a0, a1 = -2.0 * std::cos (w) / a0, a2 = (1.0 - alpha) / a0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0, sum = 0;
    for (float s : x)
    {
        const double y = b0 * s + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = s;
        y2 = y1;
        y1 = y;
        sum += y * y;
    }
    return sum / (double) x.size();
}

// The largest share of y's energy that a delayed, scaled copy of x explains (0: unrelated, 1: a copy).
double copyShare (const Samples& x, const Samples& y, int maxLag)
{
    double yy = 0;
    for (float s : y)
        yy += (double) s * s;
    double best = 0;
    for (int lag = 0; lag <= maxLag; ++lag)
    {
        double xy = 0, xx = 0;
        for (std::size_t i = (std::size_t) lag; i < y.size(); ++i)
        {
            xy += (double) x[i - (std::size_t) lag] * y[i];
            xx += (double) x[i - (std::size_t) lag] * x[i - (std::size_t) lag];
        }
        if (xx > 0 && yy > 0)
            best = std::max (best, xy * xy / (xx * yy));
    }
    return best;
}
} // namespace

int main (int argc, char** argv)
{
    const bool processed = argc == 3 && std::strcmp (argv[1], "--processed") == 0;
    if (argc != 2 && ! processed)
    {
        std::fprintf (stderr, "usage: tonzik_wavcheck [--processed] FILE\n");
        return 2;
    }
    const char* path = argv[argc - 1];
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (juce::File (path)));
    if (reader == nullptr || reader->lengthInSamples <= 0 || reader->numChannels < (processed ? 2u : 1u))
    {
        std::fprintf (stderr, "wavcheck: %s is not a readable audio file of enough channels\n", path);
        return 2;
    }
    const auto length = (int) reader->lengthInSamples;
    const double rate = reader->sampleRate;
    juce::AudioBuffer<float> samples ((int) reader->numChannels, length);
    reader->read (&samples, 0, length, 0, true, true);
    std::vector<Samples> channels;
    for (int ch = 0; ch < samples.getNumChannels(); ++ch)
        channels.emplace_back (samples.getReadPointer (ch), samples.getReadPointer (ch) + length);

    bool passed = true;
    const int first = processed ? 1 : 0;
    std::printf ("wavcheck: %d channels, %d samples at %.0f Hz\n", samples.getNumChannels(), length, rate);
    for (int ch = first; ch < (int) channels.size(); ++ch)
    {
        long nonFinite = 0;
        float peak = 0.0f;
        for (float& x : channels[(size_t) ch])
            if (! std::isfinite (x))
            {
                ++nonFinite;
                x = 0.0f;
            }
            else
                peak = std::max (peak, std::abs (x));
        const double peakDb = 20.0 * std::log10 (std::max (peak, 1.0e-30f));
        std::printf ("wavcheck: channel %d: peak %.1f dBFS, %ld non-finite samples\n", ch, peakDb, nonFinite);
        passed = passed && nonFinite == 0 && peakDb > -80.0;
    }
    if (! processed)
        return passed ? 0 : 1;

    // The first start's sound (a clean amplifier with its pedal, a cabinet, a little reverb) turns the click track's
    // sine bursts into a sound of its own: much of it is no delayed copy of the input (tails, harmonics), and the
    // harmonics lift the upper octaves against the fundamental's. A copy of the input, however loud, has a share
    // near 1 and moves every band alike.
    constexpr double MOST_A_COPY_EXPLAINS = 0.9;
    constexpr double LEAST_SPECTRAL_SPREAD_DB = 6.0;
    const auto& in = channels[0];
    for (int ch = first; ch < (int) channels.size(); ++ch)
    {
        const auto& out = channels[(size_t) ch];
        const double share = copyShare (in, out, 2048);
        double lowest = 1.0e9, highest = -1.0e9;
        std::printf ("wavcheck: channel %d: share a copy of the input explains %.3f; octave bands against the input "
                     "(dB):",
                     ch, share);
        for (double centre = 250.0; centre < 9000.0; centre *= 2.0)
        {
            const double change = decibels (bandPower (out, rate, centre)) - decibels (bandPower (in, rate, centre));
            lowest = std::min (lowest, change);
            highest = std::max (highest, change);
            std::printf (" %.0f Hz %+.1f", centre, change);
        }
        std::printf ("\n");
        if (share > MOST_A_COPY_EXPLAINS)
        {
            std::printf ("wavcheck: channel %d is a copy of the input, not the processed sound\n", ch);
            passed = false;
        }
        if (highest - lowest < LEAST_SPECTRAL_SPREAD_DB)
        {
            std::printf ("wavcheck: channel %d has the input's spectrum (bands within %.1f dB of each other)\n", ch,
                         highest - lowest);
            passed = false;
        }
    }
    return passed ? 0 : 1;
}
