#pragma once

#include "models/amps/mesa/MesaF100Channel.h"
#include "models/dsp/FilterSection.h"

// Channel 1 of MesaF100: four sections with the tone stack among them, a hard clip at the eightfold rate
// (asymmetric, -0.77 to 0.5) and three sections after it.
class MesaF100CH1 final : public MesaF100Channel<MesaF100CH1>
{
private:
    friend class AmpSkeleton<MesaF100CH1, 5>;
    friend class MesaF100Channel<MesaF100CH1>;

    static float masterTarget (float x) { return Taper::raw (x); }
    static float preampTarget (float x) { return Taper::taper7 (x, 0.5, 0.5); }

    void computeCoefficients();
    void processRun (const float* in, float* out, int n);

    FilterSection<float, 2> section2;
    FilterSection<float, 2> section3;
    FilterSection<float, 2> section5;
    FilterSection<float, 2> section6;
    FilterSection<float, 2> section8;
    FilterSection<float, 2> section9;
    FilterSection<float, 2> section10;
};
