#pragma once

#include "models/dsp/FilterSection.h"

// The sections AmpegSVT and AmpageFlip have in common: two fixed input sections, the fourth-order bass-and-treble
// stack and the third-order treble section. Prototypes are coefficients from s^0 upward, mapped with K = fs.
namespace BassAmpSections
{
constexpr int BASS_TREBLE_ORDER = 4;

// The fixed sections in front: float sections from coefficients computed in double.
struct InputSections
{
    FilterSection<float, 2> first, second;

    void compute (float fs)
    {
        static constexpr double FIRST_NUM[3] = { 548750.0, 7090.0, 0.6459 };
        static constexpr double FIRST_DEN[3] = { 468750.0, 4485.5, 1.0 };
        static constexpr double SECOND_NUM[3] = { 1.76925e8, 38670.0, 1.226 };
        static constexpr double SECOND_DEN[3] = { 2.795e8, 34970.0, 1.0 };
        first.setFromPrototype (FIRST_NUM, FIRST_DEN, static_cast<double> (fs));
        second.setFromPrototype (SECOND_NUM, SECOND_DEN, static_cast<double> (fs));
    }
};

// The bass-and-treble stack for smoothed bass b and treble t.
inline void bassTreblePrototype (double b, double t, double* num, double* den)
{
    const double b2 = b * b, t2 = t * t, bt = b * t;
    const double b2t = b2 * t, bt2 = b * t2, b2t2 = b2 * t2;
    num[0] = 0.022 + b;
    num[1] = 6.260072e-05 + 0.002602612 * b + 1.8612e-05 * t - 0.002094 * b2 + 0.000846 * bt;
    num[2] = 1.050544e-08 + 1.49342896e-06 * b + 5.47086768e-08 * t - 1.39888e-06 * b2 + 2.22123128e-06 * bt
             - 1.94392e-09 * t2 - 1.78036e-06 * b2t - 8.836e-08 * bt2;
    num[3] = 2.101088e-10 * b + 9.8751136e-12 * t - 2.101088e-10 * b2 + 1.321103222e-09 * bt - 3.88784e-12 * t2
             - 1.2322272e-09 * b2t - 2.1171056e-10 * bt2 + 1.7672e-10 * b2t2;
    num[4] = 1.97502272e-13 * bt - 1.97502272e-13 * b2t - 7.77568e-14 * bt2 + 7.77568e-14 * b2t2;
    den[0] = 1.242;
    den[1] = 0.00078260792 + 0.027594732 * b + 0.001050732 * t - 0.023034 * b2;
    den[2] = 1.311005968e-07 + 1.653357384e-05 * b + 5.1920712e-07 * t - 1.547604e-05 * b2 + 2.2297176e-05 * bt
             - 1.0974312e-07 * t2 - 1.8612e-05 * b2t;
    den[3] = 5.9872736e-12 + 2.676109462e-09 * b + 4.276624e-11 * t - 2.622224e-09 * b2 + 1.051809616e-08 * bt
             - 4.276624e-11 * t2 - 1.01332e-08 * b2t - 2.32881616e-09 * bt2 + 1.94392e-09 * b2t2;
    den[4] = 1.19745472e-13 * b - 1.19745472e-13 * b2 + 8.553248e-13 * bt - 8.553248e-13 * b2t - 8.553248e-13 * bt2
             + 8.553248e-13 * b2t2;
}

// The third-order shape of the treble section and of AmpegSVT's presence filters: DC blocked (N0 = 0, N1 = 1),
// unity gain at high frequencies (N3 = D3).
inline void setDcBlockingThirdOrder (FilterSection<double, 3>& section, double n2, double n3, double d1, double d2,
                                     float fs)
{
    const double num[4] = { 0.0, 1.0, n2, n3 };
    const double den[4] = { 58.82352941, d1, d2, n3 };
    section.setFromPrototype (num, den, static_cast<double> (fs));
}

// The treble section for its smoothed value u (0.6 to 1 from its taper).
inline void computeTrebleSection (FilterSection<double, 3>& section, double u, float fs)
{
    const double u2 = u * u;
    setDcBlockingThirdOrder (section, 9e-06 + 0.00018 * u - 0.0001 * u2, 4e-09,
                             1.012294118 - 0.005882352941 * u - 0.005882352941 * u2,
                             0.0002092352941 - 0.0001 * u - 0.0001 * u2, fs);
}
} // namespace BassAmpSections
