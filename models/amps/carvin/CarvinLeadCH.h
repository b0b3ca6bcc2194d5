#pragma once

#include "models/amps/carvin/CarvinToneStack.h"
#include "models/dsp/FilterSection.h"
#include "models/dsp/Oversampler.h"
#include "models/framework/ToneStackChannel.h"

// The lead channel of CarvinLegacy: six fixed sections, a hard clip at the eightfold rate, the fourth-order tone
// stack it shares with the clean channel and the shared presence network.
class CarvinLeadCH final : public ToneStackChannel<CarvinLeadCH, 6, CarvinToneStack>
{
public:
    static constexpr int NUM_PARAMS = 6;
    static const char* const PARAM_NAMES[NUM_PARAMS];

private:
    friend class AmpSkeleton<CarvinLeadCH, 6>;

    void deriveTargets (const float* raw);
    void computeCoefficients();
    void computePresence();
    void processRun (const float* in, float* out, int n);

    SmoothedValue master, preamp;
    Oversampler oversampler;
    FilterSection<float, 1> section2;
    FilterSection<float, 2> section3;
    FilterSection<float, 1> section4;
    FilterSection<float, 1> section5;
    FilterSection<float, 2> section6;
    FilterSection<float, 1> section7;
    FilterSection<float, 2> presence;
};
