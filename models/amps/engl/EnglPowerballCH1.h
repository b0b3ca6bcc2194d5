#pragma once

#include "models/amps/engl/EnglChannel.h"

// Channel 0 of EnglPowerball: a low input gain, three sections in front of the waveshaper, a fourth between the
// tone stack and the presence network, 60 times the master value at the end.
class EnglPowerballCH1 final : public EnglChannel<EnglPowerballCH1, 3, 1, 0>
{
public:
    static constexpr double INPUT_GAIN = 0.02;
    static constexpr Waveshaper::SoftClip SHAPER { 0.5785f, 0.02499f };

    // A1 to A4.
    static constexpr EnglSection SECTIONS[NUM_SECTIONS] = {
        { { 290250.0, 2953.0, 0.4616 }, { 1388250.0, 5475.0, 1.0 } },
        { { 5.81e8, 40105.0, 0.8038 }, { 4.335e8, 38120.0, 1.0 } },
        { { 3.6375e9, 95500.0, 0.8038 }, { 2.6175e9, 96000.0, 1.0 } },
        { { 706.25, -17515.0, -2.448 }, { 487250.0, 17630.0, 1.0 } },
    };

    static float masterTarget (float x) { return Taper::raw (x); }
    static float output (float presence, float master) { return presence * 60.0f * master; }
};

extern template class EnglChannel<EnglPowerballCH1, 3, 1, 0>;
