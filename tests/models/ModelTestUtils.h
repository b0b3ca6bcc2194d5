#pragma once

#include "models/framework/IAudioProcessor.h"

#include <complex>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Helpers for testing models by their response: what a chain of analog prototypes implies for the digital
// model, and what the model actually does with a sine.
namespace ModelTest
{
using Complex = std::complex<double>;

// Prototype coefficients from s^0 upward.
struct Prototype
{
    std::vector<double> num, den;
};

// The digital response at freq of a prototype mapped with s = fs (1 - 1/z) / (1 + 1/z): the prototype at
// s = j fs tan(pi freq / fs).
Complex prototypeResponse (const Prototype& p, double freq, double fs);

// Linear response of the 8x oversampler with an identity waveshaper (interpolation, 40-tap kernel, decimation),
// computed from the kernel's defining formula rather than from the model's taps.
Complex oversamplerResponse (double freq, double fs);

// The knob tapers the models use, restated in double precision: a x + b x^7 and a (x - 1) + b (x - 1)^7 + 1.
double taper7 (double x, double a, double b);
double rtaper7 (double x, double a, double b);

// The second-order presence network several models share, in the form
//   N(s) = s + (c1 - c2 p) s^2,   D(s) = -27.77777778 + (c4 p - c5) s + (c2 p - c3) s^2;
// each model's test states its own constants.
struct PresenceCoefficients
{
    double c1, c2, c3, c4, c5;
};
Prototype presenceNetwork (double p, const PresenceCoefficients& c);

// The constants of the presence network most models share.
inline const PresenceCoefficients SHARED_PRESENCE { 0.00576, 0.00558, 0.00564, 0.155, 1.16 };

// One row of a tone stack's table: the knob product B^b M^m T^t and its share of N1..N3, D0..D3.
struct ToneTerm
{
    int b, m, t;
    double n1, n2, n3, d0, d1, d2, d3;
};

// The third-order tone-stack prototype a table of terms gives at the bass, middle and treble values.
Prototype toneStackFromTerms (const std::vector<ToneTerm>& terms, double bass, double middle, double treble);

// A model's tone-stack prototype at bass, middle, treble and fs, four coefficients each.
using ToneStackFunction = std::function<void (double, double, double, double, double*, double*)>;

// The model's tone stack against its table of terms (relative tolerance 1e-12) at every bass and treble of grid
// and every middle of middles, at 44.1 kHz.
void expectToneStackMatchesTerms (const ToneStackFunction& toneStack, const std::vector<ToneTerm>& terms,
                                  const std::vector<double>& grid, const std::vector<double>& middles);

// Small-signal slope at 0 of a waveshaper, by a central difference.
template <typename Shaper>
double slopeAtZero (Shaper s)
{
    const float h = 1.0e-6f;
    return (static_cast<double> (s (h)) - static_cast<double> (s (-h))) / (2.0 * h);
}

// A model initialised the way the processor does it (values, channel state 1 as the stereo pair gives, foot
// switch on), every parameter stored.
void initModel (IAudioProcessor& model, float fs, const std::vector<float>& values);

// Runs the model in place on one channel (the way the stereo pair drives it) for settle samples of silence,
// then measures the gain of a sine of the given amplitude by its Goertzel magnitude.
double measureGain (IAudioProcessor& model, double freq, double fs, float amplitude, int settleSamples = 20000);

// Processes a whole signal in blocks, in place on one channel, and returns it.
std::vector<float> processInBlocks (IAudioProcessor& model, std::vector<float> signal, int blockSize = 128);

// A fresh model of the given class, as a ModelFactory.
template <typename Model>
std::unique_ptr<IAudioProcessor> make()
{
    return std::make_unique<Model>();
}

using ModelFactory = std::function<std::unique_ptr<IAudioProcessor>()>;

// One setting of the small-signal check: the sample rate and the raw knob values in parameter order.
struct GainCase
{
    double fs;
    std::vector<float> knobs;
};

// How a case reaches the model: initialised with its knobs, or initialised at 0.5 everywhere and then given its
// knobs, so that the glides are part of what is measured.
enum class KnobStart
{
    AT_INIT,
    AFTER_INIT_AT_HALF
};

// The gain |H| the chain's prototypes give at the knobs, freq and fs.
using ExpectedGain = std::function<double (const std::vector<float>& knobs, double freq, double fs)>;

// For every case a fresh model, started as start says and run for settleSamples of silence; then, at every
// frequency, the gain measured with a sine of the given amplitude is within tolerance of the expected gain, as a
// ratio.
void expectGainFollowsChain (const ModelFactory& makeModel, const std::vector<GainCase>& cases,
                             const std::vector<double>& freqs, float amplitude, const ExpectedGain& expected,
                             double tolerance, KnobStart start, int settleSamples = 0);

// A waveshaper as the tests restate it.
using Shaper = float (*) (float);

// Amplitude of the fundamental the shaper makes of a sine of amplitude v.
double shapedFundamental (Shaper shaper, double v);

// The fundamental a model puts out when its shaper is driven by a sine of amplitude drive: what it measures
// (the input amplitude being drive over |beforeShaper|) and what the shaper makes of that sine, carried on by
// the oversampler and afterShaper. Both are responses at freq; the model is already initialised.
struct DrivenFundamental
{
    double measured, expected;
};
DrivenFundamental drivenFundamental (IAudioProcessor& model, Shaper shaper, double drive, double freq, double fs,
                                     Complex beforeShaper, Complex afterShaper);

// A chain's response in front of its waveshaper, or behind it, at the raw knobs, a frequency and a rate.
using ChainPart = std::function<Complex (const float* knobs, double freq, double fs)>;

// The small-signal gain of a chain split at its shaper: |before|, the shaper's slope at 0, and the response of the
// oversampler and of after.
ExpectedGain smallSignalGainOf (Shaper shaper, ChainPart before, ChainPart after);

// Into the shaper's curve and far past it: for every knob setting and every drive (the amplitude the shaper's
// input sees), a fresh model initialised at 44.1 kHz puts out, from a 441 Hz sine (whose harmonics alias onto
// harmonics only), the fundamental that the shaper makes of it, carried on by the oversampler and after, within
// 0.5 %. Returns the measured fundamentals, setting by setting and drive by drive.
std::vector<double> expectDrivenFundamentalFollowsShaper (const ModelFactory& makeModel, Shaper shaper,
                                                          const ChainPart& before, const ChainPart& after,
                                                          const std::vector<std::vector<float>>& settings,
                                                          const std::vector<double>& drives);

// The model answers with exactly these parameter names, in this order, and no others.
void expectParameterNames (IAudioProcessor& model, const std::vector<std::string>& names);

// Initialised at 44.1 kHz with the values, the model turns a pluck at twice its usual level into exact silence.
void expectSilentOnALoudPluck (IAudioProcessor& model, const std::vector<float>& values, unsigned pluckSeed);
} // namespace ModelTest
