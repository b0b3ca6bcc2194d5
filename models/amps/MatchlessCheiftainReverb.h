#pragma once

#include "models/dsp/FilterSection.h"
#include "models/dsp/Oversampler.h"
#include "models/framework/AmpSkeleton.h"

// A single-precision chain whose tone controls are three separate second-order sections, "Bass" and "Middle" in
// front of the waveshaper and "Treble" behind it, each rebuilt only while its own control glides.
class MatchlessCheiftainReverb final : public AmpSkeleton<MatchlessCheiftainReverb, 6>
{
public:
    static constexpr int NUM_PARAMS = 6;
    static const char* const PARAM_NAMES[NUM_PARAMS];

private:
    friend class AmpSkeleton<MatchlessCheiftainReverb, 6>;

    void deriveTargets (const float* raw);
    void computeCoefficients();
    void computePresence();
    void computeBassSection();
    void computeMiddleSection();
    void computeTrebleSection();
    void processRun (const float* in, float* out, int n);

    SmoothedValue master, preamp, bass, middle, treble;
    Oversampler oversampler;
    FilterSection<float, 1> sectionA;
    FilterSection<float, 2> bassSection;
    FilterSection<float, 2> middleSection;
    FilterSection<float, 2> trebleSection;
    FilterSection<float, 2> presence;
};
