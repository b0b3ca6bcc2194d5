#pragma once

#include "models/dsp/FilterSection.h"
#include "models/dsp/Oversampler.h"
#include "models/dsp/ToneControls.h"
#include "models/framework/AmpSkeleton.h"

// No presence section; the drive is linear in the preamp value and the waveshaper is an odd cubic rational.
class OrangeAD30 final : public AmpSkeleton<OrangeAD30, 5>
{
public:
    static constexpr int NUM_PARAMS = 5;
    static const char* const PARAM_NAMES[NUM_PARAMS];

    static constexpr int TONE_ORDER = 3;

    // The tone stack's analog prototype for smoothed bass, middle and treble values (coefficients from s^0
    // upward, mapped with K = fs).
    static void toneStackPrototype (double bass, double middle, double treble, double fs, double* num, double* den);

    void calcEqFilterCoeff();

private:
    friend class AmpSkeleton<OrangeAD30, 5>;

    void deriveTargets (const float* raw);
    void computeCoefficients();
    void processRun (const float* in, float* out, int n);

    SmoothedValue master, preamp;
    ToneControls tone;
    Oversampler oversampler;
    FilterSection<double, 2> sectionA;
    FilterSection<double, 3> toneStack;
};
