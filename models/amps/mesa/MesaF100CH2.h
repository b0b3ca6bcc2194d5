#pragma once

#include "models/amps/mesa/MesaF100Channel.h"
#include "models/dsp/FilterSection.h"

// Channel 2 of MesaF100: a fourth-order input section, the tone stack and two sections, an asymmetric
// rational waveshaper at the eightfold rate and three sections after it.
class MesaF100CH2 final : public MesaF100Channel<MesaF100CH2>
{
private:
    friend class AmpSkeleton<MesaF100CH2, 5>;
    friend class MesaF100Channel<MesaF100CH2>;

    static float masterTarget (float x) { return Taper::taper7 (x, 0.5, 0.5); }
    static float preampTarget (float x) { return Taper::taper7 (x, 0.035, 0.038); }

    void computeCoefficients();
    void processRun (const float* in, float* out, int n);

    FilterSection<double, 4> section2;
    FilterSection<float, 2> section4;
    FilterSection<float, 2> section5;
    FilterSection<float, 2> section7;
    FilterSection<float, 2> section8;
    FilterSection<float, 2> section9;
};
