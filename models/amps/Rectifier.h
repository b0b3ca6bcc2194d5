#pragma once

#include "models/dsp/FilterSection.h"
#include "models/dsp/Oversampler.h"
#include "models/dsp/ToneControls.h"
#include "models/framework/PerSampleAmp.h"

// A driven bass amplifier: two sections, the 8x oversampled waveshaper, a three-knob tone stack, a fixed post
// filter of four sections and the shared presence network, which follows its own smoothed value.
class Rectifier final : public PerSampleAmp<Rectifier, 6>
{
public:
    static constexpr int NUM_PARAMS = 6;
    static const char* const PARAM_NAMES[NUM_PARAMS];

    static constexpr int TONE_ORDER = 3;
    static constexpr int POST_SECTIONS = 4;

    // The tone stack's analog prototype for smoothed bass, middle and treble values (coefficients from s^0
    // upward, mapped with K = fs).
    static void toneStackPrototype (double bass, double middle, double treble, double fs, double* num, double* den);

    void calcEQFilterCoeff();
    void calcPostFilterCoeff();

    // One sample through the chain with the current smoothed values, unfaded; stepControls moves every smoothed
    // value one step first, with the rebuilds its glide calls for.
    float fxProcess (float x);
    void stepControls();

private:
    friend class AmpSkeleton<Rectifier, 6>;
    friend class PerSampleAmp<Rectifier, 6>;

    void deriveTargets (const float* raw);
    void computeCoefficients();
    void computePresence();
    void processRun (const float* in, float* out, int n);

    SmoothedValue gain, presenceValue, master;
    ToneControls tone;
    FilterSection<float, 1> section1;
    FilterSection<float, 3> section2;
    Oversampler oversampler;
    FilterSection<double, 3> toneStack;
    FilterSection<float, 2> post[POST_SECTIONS];
    FilterSection<float, 2> presence;
};
