#pragma once

#include "models/amps/bass/BassAmpSections.h"
#include "models/dsp/FilterSection.h"
#include "models/dsp/ToneControls.h"
#include "models/framework/PerSampleAmp.h"

// A linear bass amplifier: AmpegSVT's input sections and bass-and-treble stack, then a treble section, no
// waveshaper.
class AmpageFlip final : public PerSampleAmp<AmpageFlip, 3>
{
public:
    static constexpr int NUM_PARAMS = 3;
    static const char* const PARAM_NAMES[NUM_PARAMS];

    static constexpr int TONE_ORDER = BassAmpSections::BASS_TREBLE_ORDER;

    // The tone stack's analog prototype for smoothed bass and treble values (coefficients from s^0 upward,
    // mapped with K = fs). There is no middle control: that argument is ignored.
    static void toneStackPrototype (double bass, double middle, double treble, double fs, double* num, double* den);

    void calcEQFilterCoeff();
    void calcTrebleFilterCoeff();

    // One sample through the chain with the current smoothed values, unfaded; stepControls moves every smoothed
    // value one step first, with the rebuilds its glide calls for.
    float fxProcess (float x);
    void stepControls();

private:
    friend class AmpSkeleton<AmpageFlip, 3>;
    friend class PerSampleAmp<AmpageFlip, 3>;

    void deriveTargets (const float* raw);
    void computeCoefficients();
    void processRun (const float* in, float* out, int n);

    SmoothedValue volume;
    ToneControls tone;                // no middle control
    SmoothedValue trebleSectionValue; // "Treble" once more, on its own taper
    BassAmpSections::InputSections input;
    FilterSection<double, 4> toneStack;
    FilterSection<double, 3> trebleSection;
};
