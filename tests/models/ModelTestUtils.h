#pragma once

#include "IAudioProcessor.h"

#include <complex>
#include <memory>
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
} // namespace ModelTest
