#pragma once

#include "models/dsp/FilterSection.h"
#include "models/dsp/Oversampler.h"
#include "models/dsp/ToneControls.h"
#include "models/framework/AmpSkeleton.h"

class Marshell800 final : public AmpSkeleton<Marshell800, 6>
{
public:
    static constexpr int NUM_PARAMS = 6;
    static const char* const PARAM_NAMES[NUM_PARAMS];

    static constexpr int TONE_ORDER = 3;

    // The tone stack's analog prototype for smoothed bass, middle and treble values (coefficients from s^0
    // upward, mapped with K = fs).
    static void toneStackPrototype (double bass, double middle, double treble, double fs, double* num, double* den);

    void calcEqFilterCoeff();

    // High shelf at 3 kHz, -12 dB at presence 0, flat at 0.5, +12 dB at 1.
    void calcPresenceFilterCoeff();

private:
    friend class AmpSkeleton<Marshell800, 6>;

    void deriveTargets (const float* raw);
    void computeCoefficients();
    void computePresence();
    void processRun (const float* in, float* out, int n);

    SmoothedValue master;
    float preamp = 0.0f; // used as derived at the block start, no glide
    ToneControls tone;
    Oversampler oversampler;
    FilterSection<float, 2> sectionA;
    FilterSection<float, 1> sectionB;
    FilterSection<float, 1> sectionC;
    FilterSection<double, 3> toneStack;
    FilterSection<float, 2> presence;
};
