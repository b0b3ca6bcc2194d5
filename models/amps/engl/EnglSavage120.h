#pragma once

#include "models/amps/engl/EnglChannel.h"

// The high-gain model with the longest fixed chain: nine sections in front of the waveshaper, the tone stack and
// the presence network behind it, then the master volume and three more sections.
class EnglSavage120 final : public EnglChannel<EnglSavage120, 9, 0, 3>
{
public:
    static constexpr double INPUT_GAIN = 400.0;
    static constexpr Waveshaper::SoftClip SHAPER { 0.8417f, 0.09062f };

    // S1 to S12; EnglPowerballCH3 uses S1 to S3 and S10 to S12 too.
    static constexpr EnglSection SECTIONS[NUM_SECTIONS] = {
        { { 1898.0, 27.01, 0.4828 }, { 320750.0, 1189.5, 1.0 } },
        { { 5.7e7, 25590.0, 0.909 }, { 3.4425e7, 18020.0, 1.0 } },
        { { 8.21e9, 174450.0, 0.9642 }, { 5.9025e9, 161100.0, 1.0 } },
        { { 1148.0, 1574.5, 0.2353 }, { 2.47075e7, 2964.0, 1.0 } },
        { { 1.83525e7, 5640.0, 0.9656 }, { 3.96e6, 1328.5, 1.0 } },
        { { 2.37225e8, 44595.0, 1.494 }, { 8.4025e8, 50150.0, 1.0 } },
        { { 2.19275e8, 50800.0, 1.542 }, { 4.11e8, 39635.0, 1.0 } },
        { { 2.2275e9, 111100.0, 1.661 }, { 7.49e8, 62950.0, 1.0 } },
        { { 3.9275e8, 89650.0, 1.661 }, { 2.408e6, 44065.0, 1.0 } },
        { { 146.6, -0.19915, 0.505 }, { 18617.5, 222.9, 1.0 } },
        { { 9.3e7, 46835.0, 1.01 }, { 4.84e7, 40755.0, 1.0 } },
        { { 4.265e8, 48760.0, 1.01 }, { 3.91e8, 51900.0, 1.0 } },
    };

    static float masterTarget (float x) { return Taper::taper7 (x, 0.5, 0.5); }
    static float output (float presence, float master) { return presence * master; }
};

extern template class EnglChannel<EnglSavage120, 9, 0, 3>;
