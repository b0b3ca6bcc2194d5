#pragma once

#include "models/dsp/FilterSection.h"
#include "models/dsp/SmoothedValue.h"

// Bass, middle and treble as a tone stack sees them; a model without a middle control leaves it at 0.
struct ToneControls
{
    SmoothedValue bass, middle, treble;

    // One step of each; true while any of them is still on its way, which is when the tone stack is rebuilt.
    bool step() noexcept
    {
        const bool b = bass.step();
        const bool m = middle.step();
        const bool t = treble.step();
        return b || m || t;
    }
};

// Maps a model's tone-stack prototype for the smoothed values into its section (K = fs).
template <int N, typename Prototype>
void mapToneStack (FilterSection<double, N>& section, Prototype prototype, const ToneControls& tone, float fs) noexcept
{
    double num[N + 1], den[N + 1];
    prototype (tone.bass.value, tone.middle.value, tone.treble.value, fs, num, den);
    section.setFromPrototype (num, den, static_cast<double> (fs));
}
