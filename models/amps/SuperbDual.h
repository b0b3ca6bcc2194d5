#pragma once

#include "models/dsp/FilterSection.h"
#include "models/dsp/SharedLineOversampler.h"
#include "models/framework/AmpSkeleton.h"

// Two preamp chains fed by the same input, each with its own volume and tone, mixed at the output. Both run the
// same circuit, and their waveshapers push into one shared oversampling filter line, so each chain's filter sums
// over the other's sub-samples too: that cross-talk is part of the model's sound.
class SuperbDual final : public AmpSkeleton<SuperbDual, 4>
{
public:
    static constexpr int NUM_PARAMS = 4;
    static const char* const PARAM_NAMES[NUM_PARAMS];

    static constexpr int TONE_ORDER = 3;

    // Both chains' tone-stack prototype for a smoothed tone value, passed as the first argument; the other two
    // are not used (coefficients from s^0 upward, K = fs).
    static void toneStackPrototype (double tone, double unused1, double unused2, double fs, double* num, double* den);

    void calcEqFilter1Coeff();
    void calcEqFilter2Coeff();

private:
    friend class AmpSkeleton<SuperbDual, 4>;

    void deriveTargets (const float* raw);
    void computeCoefficients();
    void processRun (const float* in, float* out, int n);

    SmoothedValue tone1, volume1, volume2, tone2;
    // Stages A and B are the same circuit in each chain: equal coefficients, histories of their own.
    FilterSection<float, 1> stageA1, stageB1, stageA2, stageB2;
    SharedLineOversampler oversampler;
    FilterSection<double, 3> toneStack1, toneStack2;
};
