#pragma once

#include "models/dsp/FilterSection.h"
#include "models/dsp/ToneControls.h"
#include "models/framework/PerSampleAmp.h"

// A linear bass amplifier: two fixed sections and a bass/treble tone stack, no waveshaper.
class VoxyBass final : public PerSampleAmp<VoxyBass, 3>
{
public:
    static constexpr int NUM_PARAMS = 3;
    static const char* const PARAM_NAMES[NUM_PARAMS];

    static constexpr int TONE_ORDER = 3;

    // The tone stack's analog prototype for smoothed bass and treble values (coefficients from s^0 upward,
    // mapped with K = fs). There is no middle control: that argument is ignored.
    static void toneStackPrototype (double bass, double middle, double treble, double fs, double* num, double* den);

    void calcEQFilterCoeff();

    // One sample through the chain with the current smoothed values, unfaded; stepControls moves every smoothed
    // value one step first, with the rebuilds its glide calls for.
    float fxProcess (float x);
    void stepControls();

private:
    friend class AmpSkeleton<VoxyBass, 3>;
    friend class PerSampleAmp<VoxyBass, 3>;

    void deriveTargets (const float* raw);
    void computeCoefficients();
    void processRun (const float* in, float* out, int n);

    SmoothedValue volume;
    ToneControls tone; // no middle control
    FilterSection<float, 2> section1, section2;
    FilterSection<double, 3> toneStack;
};
