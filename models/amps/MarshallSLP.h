#pragma once

#include "models/dsp/FilterSection.h"
#include "models/dsp/Oversampler.h"
#include "models/dsp/ToneControls.h"
#include "models/framework/AmpSkeleton.h"

class MarshallSLP final : public AmpSkeleton<MarshallSLP, 6>
{
public:
    static constexpr int NUM_PARAMS = 6;
    static const char* const PARAM_NAMES[NUM_PARAMS];

    static constexpr int TONE_ORDER = 3;

    // The tone stack's analog prototype for smoothed bass, middle and treble values (coefficients from s^0
    // upward, mapped with K = fs).
    static void toneStackPrototype (double bass, double middle, double treble, double fs, double* num, double* den);

    void calcEqFilterCoeff();

private:
    friend class AmpSkeleton<MarshallSLP, 6>;

    void deriveTargets (const float* raw);
    void computeCoefficients();
    void computePresence();
    void processRun (const float* in, float* out, int n);

    SmoothedValue master, preamp;
    ToneControls tone;
    Oversampler oversampler;
    FilterSection<double, 3> sectionA;
    FilterSection<double, 3> toneStack;
    FilterSection<float, 2> presence;
};
