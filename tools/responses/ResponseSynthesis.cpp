// Cabinet responses are designed as a magnitude over frequency from a few physical traits (low resonance, rear
// wave, cone break-up, high roll-off, microphone reflection), made minimum phase through the real cepstrum and
// cut to length with a faded tail. Everything is plain double arithmetic in a fixed order, so every run gives the
// same samples.

#include "ResponseSynthesis.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <utility>

namespace ResponseSynthesis
{
namespace
{
using CabinetTable::Cabinet;
using CabinetTable::Enclosure;
using Complex = std::complex<double>;

constexpr double PI = 3.14159265358979323846;

// 16384 points at 48 kHz: 2.9 Hz apart, and a cepstrum long enough that the folding does not alias.
constexpr std::size_t FFT_SIZE = 16384;

// Magnitudes below -100 dB are held there, so the logarithm stays finite at DC.
constexpr double MAGNITUDE_FLOOR = 1.0e-5;

// In place, radix 2; the inverse leaves out the division by the size.
void fft (std::vector<Complex>& data, bool inverse)
{
    const std::size_t n = data.size();
    for (std::size_t i = 1, j = 0; i < n; ++i)
    {
        std::size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (data[i], data[j]);
    }

    std::vector<Complex> twiddles (n / 2);
    for (std::size_t k = 0; k < n / 2; ++k)
    {
        const double angle = (inverse ? 2.0 : -2.0) * PI * (double) k / (double) n;
        twiddles[k] = Complex (std::cos (angle), std::sin (angle));
    }

    for (std::size_t length = 2; length <= n; length <<= 1)
    {
        const std::size_t half = length / 2;
        const std::size_t stride = n / length;
        for (std::size_t start = 0; start < n; start += length)
            for (std::size_t k = 0; k < half; ++k)
            {
                const Complex odd = twiddles[k * stride] * data[start + k + half];
                data[start + k + half] = data[start + k] - odd;
                data[start + k] += odd;
            }
    }
}

double squared (double x) { return x * x; }

// Second-order high-pass: the speaker's low resonance in its box.
double highPass (double hz, double cornerHz, double q)
{
    const double w = hz / cornerHz;
    return w * w / std::sqrt (squared (1.0 - w * w) + squared (w / q));
}

// Butterworth low-pass of the given order.
double lowPass (double hz, double cornerHz, int order)
{
    return 1.0 / std::sqrt (1.0 + std::pow (hz / cornerHz, 2.0 * order));
}

// Peaking section (analog prototype) with its gain in dB at the centre.
double peak (double hz, double centreHz, double gainDb, double q)
{
    const double a = std::pow (10.0, gainDb / 40.0);
    const double w = hz / centreHz;
    const double d = squared (1.0 - w * w);
    return std::sqrt ((d + squared (a * w / q)) / (d + squared (w / (a * q))));
}

// A delayed copy added to the direct sound: |1 + g e^(-j 2 pi f t)|.
double reflection (double hz, double delaySeconds, double gain)
{
    const double phase = 2.0 * PI * hz * delaySeconds;
    return std::sqrt (squared (1.0 + gain * std::cos (phase)) + squared (gain * std::sin (phase)));
}

struct SizeVoice
{
    double breakUpHz; // main cone break-up peak
    double rollOffHz; // where the cone stops radiating on axis
};

// Smaller cones break up and roll off higher.
SizeVoice sizeVoice (int inches)
{
    if (inches <= 10)
        return { 3300.0, 6800.0 };
    if (inches <= 12)
        return { 2600.0, 5600.0 };
    return { 1650.0, 3900.0 };
}

// The magnitude the response is built from, at a frequency in Hz (linear, before normalisation).
double cabinetMagnitude (const Cabinet& cabinet, double hz)
{
    const SizeVoice voice = sizeVoice (cabinet.inches);
    double magnitude = highPass (hz, cabinet.lowHz, cabinet.lowQ);

    if (cabinet.enclosure == Enclosure::openBack)
    {
        // The wave from the open back arrives inverted and late (the path round the baffle grows with the
        // cabinet's width); it cancels the low end, cuts a notch where it arrives a full period late and stops
        // mattering higher up, where the cone beams forward.
        const double rearDelay = (1.2 + 0.35 * cabinet.speakers) * 0.001;
        const double rearGain = 0.5 / (1.0 + squared (hz / 700.0));
        magnitude *= reflection (hz, rearDelay, -rearGain);
    }

    // Many large cones in a big sealed box move a lot of air just above the resonance.
    if (cabinet.enclosure == Enclosure::bass)
        magnitude *= peak (hz, 2.2 * cabinet.lowHz, 3.0, 0.7);

    magnitude *= peak (hz, 650.0, cabinet.midDb, 0.7);

    // Cone break-up: the main peak, a dip above it and a smaller second peak.
    const double breakUpHz = voice.breakUpHz * cabinet.breakUp;
    magnitude *= peak (hz, breakUpHz, cabinet.breakUpDb, 2.2);
    magnitude *= peak (hz, 1.3 * breakUpHz, -0.5 * cabinet.breakUpDb, 4.0);
    magnitude *= peak (hz, 1.75 * breakUpHz, 0.6 * cabinet.breakUpDb, 3.0);

    // Bass cones are heavier and stop earlier than guitar cones of the same size.
    const double rollOffHz = voice.rollOffHz * cabinet.rollOff * (cabinet.enclosure == Enclosure::bass ? 0.7 : 1.0);
    magnitude *= lowPass (hz, rollOffHz, 4) * lowPass (hz, 1.8 * rollOffHz, 2);

    magnitude *= reflection (hz, cabinet.micMs * 0.001, cabinet.micGain);
    return magnitude;
}
} // namespace

std::vector<std::int16_t> synthesiseCabinet (const Cabinet& cabinet)
{
    const std::size_t n = FFT_SIZE;

    // Real cepstrum of the log magnitude, folded onto positive times: the minimum-phase spectrum.
    std::vector<Complex> spectrum (n);
    for (std::size_t k = 0; k <= n / 2; ++k)
    {
        const double hz = (double) k * CabinetTable::SAMPLE_RATE / (double) n;
        const double logMagnitude = std::log (std::max (cabinetMagnitude (cabinet, hz), MAGNITUDE_FLOOR));
        spectrum[k] = logMagnitude;
        if (k > 0 && k < n / 2)
            spectrum[n - k] = logMagnitude;
    }
    fft (spectrum, true);
    for (std::size_t i = 0; i < n; ++i)
    {
        const double weight = (i == 0 || i == n / 2) ? 1.0 : (i < n / 2 ? 2.0 : 0.0);
        spectrum[i] = weight * spectrum[i].real() / (double) n;
    }
    fft (spectrum, false);
    for (auto& bin : spectrum)
        bin = std::exp (bin);
    fft (spectrum, true);

    // Keep the cabinet's length; the last 45 % fade out on a half cosine, so the response ends near zero.
    const auto length = (std::size_t) cabinet.length;
    const auto fadeStart = (std::size_t) std::lround (0.55 * (double) length);
    std::vector<double> response (length);
    double peakMagnitude = 0.0;
    for (std::size_t i = 0; i < length; ++i)
    {
        double window = 1.0;
        if (i >= fadeStart)
            window = 0.5 * (1.0 + std::cos (PI * (double) (i - fadeStart) / (double) (length - fadeStart)));
        response[i] = spectrum[i].real() / (double) n * window;
        peakMagnitude = std::max (peakMagnitude, std::fabs (response[i]));
    }

    // Peak at -1 dBFS, rounded to the nearest step, no dither.
    const double scale = std::pow (10.0, -1.0 / 20.0) * 32768.0 / peakMagnitude;
    std::vector<std::int16_t> samples (length);
    for (std::size_t i = 0; i < length; ++i)
        samples[i] = (std::int16_t) std::clamp (std::lround (response[i] * scale), -32768L, 32767L);
    return samples;
}

// A short 44.1 kHz cabinet-like response built in the time domain from the peak onwards (t samples after it):
// the cone's one big swing back, its break-up ringing, one smeared echo and a faint box tail. The constants
// place 90 % of the energy in the first 17 samples and 99 % in the first 139, keep the tail below 0.05 after the
// first 40 samples and below 0.001 after sample 900, and make the absolute values add up to 12.8.
std::vector<double> defaultResponse()
{
    constexpr int length = 1211;
    constexpr double rate = 44100.0;
    constexpr int peakAt = 2;

    std::vector<double> x ((std::size_t) length, 0.0);
    x[0] = 0.3297;
    x[1] = 0.9221;
    x[2] = 0.99999988;
    for (int n = peakAt + 1; n < length; ++n)
    {
        const double t = n - peakAt;
        const double swing = std::exp (-0.00298 * t * t) * std::cos (0.5975 * t);
        const double ringing = 1.483 * squared (1.0 - std::exp (-t / 3.0)) * std::exp (-t / 9.94)
                               * std::sin (2.0 * PI * 3298.0 / rate * t);
        const double r = n - 165.0;
        const double echo = 0.047 * std::exp (-0.5 * squared (r / 30.0)) * std::sin (2.0 * PI * 1000.0 / rate * r);
        const double boxTail =
            0.0039 * (1.0 - std::exp (-t / 40.0)) * std::exp (-t / 660.0) * std::sin (2.0 * PI * 700.0 / rate * t);
        x[(std::size_t) n] = swing + ringing + echo + boxTail;
    }

    // The last 150 samples fade out on a half cosine, down to exactly 0.
    constexpr int fade = 150;
    for (int n = length - fade; n < length; ++n)
        x[(std::size_t) n] *= 0.5 - 0.5 * std::cos (PI * (double) (length - 1 - n) / (fade - 1));
    x[(std::size_t) length - 1] = 0.0;
    return x;
}
} // namespace ResponseSynthesis
