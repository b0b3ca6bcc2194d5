#pragma once

#include "models/amps/engl/EnglChannel.h"
#include "models/amps/engl/EnglSavage120.h"

// Channel 2 of EnglPowerball: EnglSavage120's chain without S4 to S9, with less input gain, a raw master value
// and 0.9 of it.
class EnglPowerballCH3 final : public EnglChannel<EnglPowerballCH3, 3, 0, 3>
{
public:
    static constexpr double INPUT_GAIN = 280.0;
    static constexpr Waveshaper::SoftClip SHAPER = EnglSavage120::SHAPER;

    // S1 to S3 and S10 to S12.
    static constexpr EnglSection SECTIONS[NUM_SECTIONS] = {
        EnglSavage120::SECTIONS[0], EnglSavage120::SECTIONS[1],  EnglSavage120::SECTIONS[2],
        EnglSavage120::SECTIONS[9], EnglSavage120::SECTIONS[10], EnglSavage120::SECTIONS[11],
    };

    static float masterTarget (float x) { return Taper::raw (x); }

    // Formed in double.
    static float output (float presence, float master)
    {
        return static_cast<float> (static_cast<double> (presence) * 0.9 * static_cast<double> (master));
    }
};

extern template class EnglChannel<EnglPowerballCH3, 3, 0, 3>;
