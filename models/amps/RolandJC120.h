#pragma once

#include "models/dsp/FilterSection.h"
#include "models/dsp/ToneControls.h"
#include "models/framework/AmpSkeleton.h"

// The clean model: no waveshaper, no oversampler and no presence network. "Presence" is a bright switch that
// routes the tone stack's output through a section shaped by the master value.
class RolandJC120 final : public AmpSkeleton<RolandJC120, 5>
{
public:
    static constexpr int NUM_PARAMS = 5;
    static const char* const PARAM_NAMES[NUM_PARAMS];

    static constexpr int TONE_ORDER = 3;

    // The tone stack's analog prototype for smoothed bass, middle and treble values (coefficients from s^0
    // upward, mapped with K = fs); treble is the smoothed value of 1 - the raw treble value.
    static void toneStackPrototype (double bass, double middle, double treble, double fs, double* num, double* den);

    void calcEqFilterCoeff();

    // The bright switch starts off.
    float getDefaultParameter (int index) override { return index == 0 ? 0.0f : 0.5f; }

private:
    friend class AmpSkeleton<RolandJC120, 5>;

    void deriveTargets (const float* raw);
    void computeCoefficients();
    void calcBrightFilterCoeff();
    void processRun (const float* in, float* out, int n);

    float brightSwitch = 0.0f; // the raw "Presence" value, copied at each block start
    SmoothedValue master;
    ToneControls tone;
    FilterSection<double, 3> toneStack;
    FilterSection<float, 1> bright;
};
