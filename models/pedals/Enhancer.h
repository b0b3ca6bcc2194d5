#pragma once

#include "models/dsp/FilterSection.h"
#include "models/dsp/Lanes.h"
#include "models/dsp/Oversampler.h"
#include "models/framework/PedalSkeleton.h"

#include <cmath>
#include <cstring>

// The booster pedal and the default pedal: a first-order gain stage set by "GAIN", an asymmetric soft clipper
// at the eightfold rate, a phase inversion, a low-pass whose corner "BRIGHT" raises and a high-pass whose gain
// "+3dB" raises. The two switches act once their smoothed value has reached 0.5. The output is not faded.
class Enhancer final : public PedalSkeleton<Enhancer, 3>
{
public:
    static constexpr int NUM_PARAMS = 3;
    static const char* const PARAM_NAMES[NUM_PARAMS];
    static constexpr bool FADES_OUTPUT = false;

    // The two switches start off.
    float getDefaultParameter (int index) override { return index == 1 || index == 2 ? 0.0f : 0.5f; }

    // Slope about 1.07 on the positive side and 1.09 on the negative one, tending to 5.321 and -4.373. The
    // half is picked by its coefficients, so one division serves and no branch is taken.
    static float softClip (float w)
    {
        const bool positive = w >= 0.0f;
        const float a = std::fabs (w);
        const float a2 = a * a, a3 = a2 * a;
        const float num =
            (positive ? 55.15f : 28.9f) * a - (positive ? 17.02f : 10.7f) * a2 + (positive ? 5.321f : 4.373f) * a3;
        const float den =
            a3 + (positive ? 0.2738f : 0.09519f) * a2 - (positive ? 9.044f : 4.979f) * a + (positive ? 51.41f : 26.63f);
        return (positive ? num : -num) / den; // -(n / d) and (-n) / d are the same float
    }

    // The same, four at a time: the same operations on each lane, so the same floats.
    static Lanes::Float4 softClipLanes (Lanes::Float4 w)
    {
        using Lanes::broadcast;
        using Bits = int __attribute__ ((vector_size (16)));
        const Bits positive = w >= broadcast (0.0f);
        const auto pick = [&positive] (float ifPositive, float otherwise) {
            return positive ? broadcast (ifPositive) : broadcast (otherwise);
        };
        Bits bits;
        std::memcpy (&bits, &w, sizeof bits);
        bits &= Bits { 0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff }; // fabs: the sign bit cleared
        Lanes::Float4 a;
        std::memcpy (&a, &bits, sizeof a);
        const Lanes::Float4 a2 = a * a, a3 = a2 * a;
        const Lanes::Float4 num = pick (55.15f, 28.9f) * a - pick (17.02f, 10.7f) * a2 + pick (5.321f, 4.373f) * a3;
        const Lanes::Float4 den =
            a3 + pick (0.2738f, 0.09519f) * a2 - pick (9.044f, 4.979f) * a + pick (51.41f, 26.63f);
        return (positive ? num : -num) / den;
    }

private:
    friend class PedalSkeleton<Enhancer, 3>;

    void deriveTargets (const float* raw);
    void computeCoefficients();
    void computeGainStage();
    void computeBright();
    void computeBoost();
    template <bool STEP>
    void runChain (const float* in, float* out, int n);
    void stepControls();

    SmoothedValue gain, boost, bright;
    Oversampler oversampler;
    FilterSection<float, 1> gainStage, brightFilter, boostFilter;
};
