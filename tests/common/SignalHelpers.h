#pragma once

// Test signals and measurements shared by the model tests and the benchmarks. Plain C++, no JUCE.

#include <vector>

// amp * sin (2 pi freq i / rate), computed in double precision.
std::vector<float> makeSine (double freq, double rate, int n, float amp);

// A guitar-like test signal: a plucked note (fundamental between 110 and 330 Hz, a few harmonics
// that die away faster than the fundamental, a short noise burst at the pick attack and a faint
// noise floor), struck again every second with another note. Each note peaks at about 0.5.
// The same seed gives the same samples on every run and machine.
std::vector<float> makePluck (double rate, int n, unsigned seed);

// Amplitude of the sinusoid at freq in x: a sine of amplitude A over whole periods gives A.
double goertzelMagnitude (const float* x, int n, double freq, double rate);

double rms (const float* x, int n);
float peakAbs (const float* x, int n);

// False if any value is NaN, infinite or subnormal; zero is fine. Reads the bits, so the answer
// holds while denormals-are-zero is set on the calling thread.
bool allFiniteNormal (const float* x, int n);
