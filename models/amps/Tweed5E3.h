#pragma once

#include "models/dsp/FilterSection.h"
#include "models/dsp/Oversampler.h"
#include "models/framework/AmpSkeleton.h"

// Single precision throughout; the one "Tone" control moves the coefficients of a first-order section in front
// of the waveshaper.
class Tweed5E3 final : public AmpSkeleton<Tweed5E3, 3>
{
public:
    static constexpr int NUM_PARAMS = 3;
    static const char* const PARAM_NAMES[NUM_PARAMS];

private:
    friend class AmpSkeleton<Tweed5E3, 3>;

    void deriveTargets (const float* raw);
    void computeCoefficients();
    void computeToneSection();
    void processRun (const float* in, float* out, int n);

    SmoothedValue preamp, master, tone;
    Oversampler oversampler;
    FilterSection<float, 1> sectionA;
    FilterSection<float, 1> sectionB; // "Tone"
    FilterSection<float, 2> sectionC;
    FilterSection<float, 1> sectionD;
    FilterSection<float, 1> sectionE;
};
