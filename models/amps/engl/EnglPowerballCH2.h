#pragma once

#include "models/amps/engl/EnglChannel.h"

// Channel 1 of EnglPowerball: the chain of channel 0 with its own sections, more input gain and a softer
// waveshaper, scaled by the master value alone.
class EnglPowerballCH2 final : public EnglChannel<EnglPowerballCH2, 3, 1, 0>
{
public:
    static constexpr double INPUT_GAIN = 7.0;
    static constexpr Waveshaper::SoftClip SHAPER { 0.8869f, 0.1247f };

    // C1 to C4.
    static constexpr EnglSection SECTIONS[NUM_SECTIONS] = {
        { { 1568.0, 29.625, 0.4688 }, { 31400.0, 340.7, 1.0 } },
        { { 1.5895e8, 33625.0, 0.8671 }, { 2.05975e8, 44940.0, 1.0 } },
        { { 2.28925e9, 87650.0, 0.9362 }, { 8.195e8, 67350.0, 1.0 } },
        { { 0.0, -5855.0, -1.616 }, { 162950.0, 5910.0, 1.0 } },
    };

    static float masterTarget (float x) { return Taper::raw (x); }
    static float output (float presence, float master) { return presence * master; }
};

extern template class EnglChannel<EnglPowerballCH2, 3, 1, 0>;
