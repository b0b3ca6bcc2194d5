#pragma once

#include "models/dsp/FilterSection.h"
#include "models/dsp/Oversampler.h"
#include "models/dsp/ToneControls.h"
#include "models/framework/AmpSkeleton.h"

class BogerShiva final : public AmpSkeleton<BogerShiva, 5>
{
public:
    static constexpr int NUM_PARAMS = 5;
    static const char* const PARAM_NAMES[NUM_PARAMS];

    static constexpr int TONE_ORDER = 3;

    // The tone stack's analog prototype for smoothed bass and treble values (coefficients from s^0 upward,
    // mapped with K = fs). There is no middle control: that argument is ignored.
    static void toneStackPrototype (double bass, double middle, double treble, double fs, double* num, double* den);

    void calcEqFilterCoeff();

private:
    friend class AmpSkeleton<BogerShiva, 5>;

    void deriveTargets (const float* raw);
    void computeCoefficients();
    void computePresence();
    void processRun (const float* in, float* out, int n);

    SmoothedValue master, preamp;
    ToneControls tone; // no middle control
    Oversampler oversampler;
    FilterSection<double, 4> section1;
    FilterSection<double, 3> toneStack;
    FilterSection<float, 2> presence;
};
