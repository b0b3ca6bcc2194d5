#pragma once

#include "models/dsp/FilterSection.h"
#include "models/dsp/Oversampler.h"
#include "models/framework/PedalSkeleton.h"

// The overdrive pedal: a first-order input stage whose treble gain rises with "DRIVE", a soft clipper at the
// eightfold rate that blends two fitted transfer curves by the drive, a second-order tone section, a fixed dip
// of about 3 dB and the level. The output is not faded.
class Green9 final : public PedalSkeleton<Green9, 3>
{
public:
    static constexpr int NUM_PARAMS = 3;
    static const char* const PARAM_NAMES[NUM_PARAMS];
    static constexpr bool FADES_OUTPUT = false;

    // The two clipper curves f0 and f1 at a sub-sample w, each rounded to single precision.
    struct Curves
    {
        float f0, f1;
    };
    static Curves curves (float w);

    // The weight of f1 in the clipper at smoothed drive d.
    static float blendWeight (float d);

private:
    friend class PedalSkeleton<Green9, 3>;

    void deriveTargets (const float* raw);
    void computeCoefficients();
    void computeInputStage();
    void computeToneSection();
    template <bool STEP>
    void runChain (const float* in, float* out, int n);
    void stepControls();

    SmoothedValue drive, tone, level;
    float weightDrive = 0.0f, weight = blendWeight (0.0f); // the blend weight and the drive it was formed at
    Oversampler oversampler;
    FilterSection<float, 1> inputStage;
    FilterSection<float, 2> toneSection, dipSection;
};
