#pragma once

#include "models/dsp/FilterSection.h"
#include "models/dsp/Oversampler.h"
#include "models/framework/PedalSkeleton.h"

#include <cmath>

// The boost pedal: a hard clipper at the eightfold rate, a band-pass gain stage set by "Gain", a soft clipper
// that blends two fitted curves by the gain, a fifth-order tone filter set by bass and treble, and the volume.
// Its whole output fades in and out over 256 samples.
class AffinityBoost final : public PedalSkeleton<AffinityBoost, 4>
{
public:
    static constexpr int NUM_PARAMS = 4;
    static const char* const PARAM_NAMES[NUM_PARAMS];
    static constexpr bool FADES_OUTPUT = true;
    static constexpr int TONE_ORDER = 5;

    // The tone filter's analog prototype (coefficients from s^0 upward, mapped with K = fs) for l and t, the
    // smoothed bass and treble already scaled by 0.9998.
    static void toneFilterPrototype (double l, double t, double* num, double* den);

    // The soft clipper at gain g: two fitted odd curves, blended by g.
    static float softClip (float w, float g)
    {
        const float a = std::fabs (w);
        const float sigma = signOf (w);
        const float a2 = a * a, a3 = a2 * a;
        return sigma * (1.249f * a - 1.359f * a2 + 1.539f * a3) / (a3 - 0.1165f * a2 - 0.5174f * a + 1.124f) * g
               + sigma * (0.9153f * a - 0.7125f * a2 + 1.316f * a3) / (a3 + 0.2912f * a2 - 0.4223f * a + 0.9001f)
                     * (1.0f - g);
    }

    // Recomputes at once, at the current rate, every section and the kernel, besides the pending rate and fade-out.
    void setSamplerate (float rate) override;

    void calcEqFilterCoeff();

private:
    friend class PedalSkeleton<AffinityBoost, 4>;

    void deriveTargets (const float* raw);
    void computeCoefficients();
    void computeGainSection();
    template <bool STEP>
    void runChain (const float* in, float* out, int n);

    SmoothedValue volume, gain, bass, treble;
    Oversampler clipper, shaper;
    FilterSection<double, 2> gainSection;
    FilterSection<double, TONE_ORDER> toneFilter;
};
