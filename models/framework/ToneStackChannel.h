#pragma once

#include "models/dsp/FilterSection.h"
#include "models/dsp/ToneControls.h"
#include "models/framework/AmpSkeleton.h"

// A model on the skeleton that shares its tone stack with other channels of its amplifier: Stack gives the
// order and the analog prototype (static ORDER and prototype (bass, middle, treble, num, den)), and each model
// runs it on its own smoothed values.
template <class Derived, int PARAM_COUNT, class Stack>
class ToneStackChannel : public AmpSkeleton<Derived, PARAM_COUNT>
{
public:
    static constexpr int TONE_ORDER = Stack::ORDER;

    // The tone stack's analog prototype for smoothed bass, middle and treble values (coefficients from s^0
    // upward, mapped with K = fs).
    static void toneStackPrototype (double bass, double middle, double treble, double, double* num,
                                    double* den) noexcept
    {
        Stack::prototype (bass, middle, treble, num, den);
    }

    void calcEqFilterCoeff() noexcept { mapToneStack (toneStack, toneStackPrototype, tone, this->samplerate); }

protected:
    // The tone stack as one stage of a run: it steps the values it follows and is rebuilt while they glide.
    double toneStage (double x) noexcept
    {
        if (tone.step())
            calcEqFilterCoeff();
        return toneStack.process (x);
    }

    ToneControls tone;
    FilterSection<double, Stack::ORDER> toneStack;
};
