#pragma once

#include "models/amps/carvin/CarvinToneStack.h"
#include "models/dsp/FilterSection.h"
#include "models/framework/ToneStackChannel.h"

// The clean channel of CarvinLegacy: a linear chain (no waveshaper, no oversampling) whose "Presence" picks one
// of two bright sections.
class CarvinLegacyCLN final : public ToneStackChannel<CarvinLegacyCLN, 5, CarvinToneStack>
{
public:
    static constexpr int NUM_PARAMS = 5;
    static const char* const PARAM_NAMES[NUM_PARAMS];

private:
    friend class AmpSkeleton<CarvinLegacyCLN, 5>;

    void deriveTargets (const float* raw);
    void computeCoefficients();
    void processRun (const float* in, float* out, int n);

    SmoothedValue master;
    FilterSection<float, 1> sectionA;
    FilterSection<float, 1> lowBright;
    FilterSection<float, 2> highBright;
    FilterSection<float, 1> sectionD;
};
