#pragma once

#include "models/dsp/FilterSection.h"
#include "models/framework/AmpSkeleton.h"

// A fixed tone shape of five second-order sections. It takes an amplifier's six parameters so that it can
// stand in the amplifier stage, but they change nothing.
class EQ final : public AmpSkeleton<EQ, 6>
{
public:
    static constexpr int NUM_SECTIONS = 5;
    static const char* const PARAM_NAMES[6];

    // Analog prototypes of the sections, coefficients from s^0 upward.
    static const double SECTION_NUM[NUM_SECTIONS][3];
    static const double SECTION_DEN[NUM_SECTIONS][3];

private:
    friend class AmpSkeleton<EQ, 6>;

    void deriveTargets (const float*) {}
    void computeCoefficients();
    void processRun (const float* in, float* out, int n);

    FilterSection<float, 2> sections[NUM_SECTIONS];
};
