#pragma once

#include "models/amps/mesa/MesaToneStack.h"
#include "models/dsp/Oversampler.h"
#include "models/dsp/Tapers.h"
#include "models/framework/ToneStackChannel.h"

// What the two MesaF100 channels share: the five knobs with their tone tapers, the third-order tone stack (each
// channel on its own smoothed values) and the oversampler. Each channel keeps its sections, gains, waveshaper
// and master and preamp tapers.
//
// Derived supplies, besides computeCoefficients() and processRun():
//   static float masterTarget (float x);
//   static float preampTarget (float x);
template <class Derived>
class MesaF100Channel : public ToneStackChannel<Derived, 5, MesaToneStack>
{
public:
    static constexpr int NUM_PARAMS = 5;
    static constexpr const char* PARAM_NAMES[NUM_PARAMS] = { "Master Volume", "Preamp Volume", "Bass", "Middle",
                                                             "Treble" };

protected:
    SmoothedValue master, preamp;
    Oversampler oversampler;

private:
    friend class AmpSkeleton<Derived, 5>;

    void deriveTargets (const float* raw)
    {
        master.target = Derived::masterTarget (raw[0]);
        preamp.target = Derived::preampTarget (raw[1]);
        this->tone.bass.target = Taper::taper7 (raw[2], 0.5, 0.5);
        this->tone.middle.target = Taper::taper7 (raw[3], 0.5, 0.5);
        this->tone.treble.target = Taper::taper7 (raw[4], 0.5, 0.5);
    }
};
