#pragma once

#include "models/amps/bass/BassAmpSections.h"
#include "models/dsp/FilterSection.h"
#include "models/dsp/ToneControls.h"
#include "models/framework/AmpSkeleton.h"

// A linear bass amplifier: no waveshaper and no oversampler. "Presence" moves no filter; it picks one of five
// third-order filters, each shaped by the "Mid" value.
class AmpegSVT final : public AmpSkeleton<AmpegSVT, 6>
{
public:
    static constexpr int NUM_PARAMS = 6;
    static const char* const PARAM_NAMES[NUM_PARAMS];

    static constexpr int TONE_ORDER = BassAmpSections::BASS_TREBLE_ORDER;
    static constexpr int PRESENCE_FILTERS = 5;

    // The bass-and-treble section's analog prototype for smoothed bass and treble values (coefficients from s^0
    // upward, mapped with K = fs). The middle argument is ignored: "Mid" shapes the presence filters instead.
    static void toneStackPrototype (double bass, double middle, double treble, double fs, double* num, double* den);

    // The presence filter (0 to 4) that the presence value selects, compared in double precision.
    static int presenceFilterIndex (float presence);

    void calcEqFilter1Coeff();

private:
    friend class AmpSkeleton<AmpegSVT, 6>;

    void deriveTargets (const float* raw);
    void computeCoefficients();
    void calcSecondTrebleCoeff();
    void processRun (const float* in, float* out, int n);

    // The five filters follow every move of "Mid" whether they run or not. Only the selected one can be heard,
    // so the others are brought up to date when they are next selected, from the value of the last recompute.
    void midMoved();
    FilterSection<double, 3>& presenceFilter (int index);

    SmoothedValue master, preamp, mid, secondTreble;
    ToneControls tone; // bass and treble; "Mid" has its own value
    BassAmpSections::InputSections input;
    FilterSection<double, 4> bassTreble;
    FilterSection<double, 3> secondTrebleSection;
    FilterSection<double, 3> presenceFilters[PRESENCE_FILTERS];
    unsigned presenceComputedFor[PRESENCE_FILTERS] {};
    unsigned midGeneration = 1;
    float midComputed = 0.0f;
};
