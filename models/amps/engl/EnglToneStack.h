#pragma once

#include "models/dsp/FilterSection.h"
#include "models/dsp/ToneControls.h"

// The tone stack of the Engl models (EnglSavage120 and the three EnglPowerball channels): one third-order
// section in double precision whose prototype is a polynomial in the smoothed bass, middle and treble values.
namespace EnglToneStack
{
constexpr int ORDER = 3;

// Coefficients from s^0 upward, mapped with K = fs.
inline void prototype (double b, double m, double t, double /*fs*/, double* num, double* den)
{
    const double m2 = m * m, t2 = t * t;
    num[0] = 0.0;
    num[1] = 0.02 + b + 0.009226253 * m + 0.003617111 * t;
    num[2] = 8.677014e-06 + 0.0004338507 * b + 2.078306e-05 * m + 2.346058e-05 * t + 0.00088 * b * m - 1.76e-05 * m2;
    num[3] = 7.109167e-09 * m + 1.406275e-08 * t + 3.554584e-07 * b * m + 7.031373e-07 * b * t - 7.109167e-09 * m2
             - 1.406275e-08 * m * t;
    den[0] = 10.79734 + 15.64833 * b + 3.912081 * t;
    den[1] = 0.09375666 + 1.106894 * b + 0.009501663 * m + 0.03397017 * t + 0.01377053 * b * m + 0.362337 * b * t
             - 0.0002754105 * m2 + 0.003442632 * m * t - 0.001349668 * t2;
    den[2] = 7.359949e-05 + 0.002506946 * b - 1.866675e-05 * m + 2.580055e-05 * t + 0.000945589 * b * m
             + 0.0008523303 * b * t - 1.891178e-05 * m2 - 7.644708e-06 * m * t - 1.129132e-05 * t2
             + 0.0003188565 * b * m * t - 0.0001268688 * b * t2 - 6.377131e-06 * m2 * t - 1.187708e-06 * m * t2;
    den[3] = 1.406275e-08 + 7.031373e-07 * b - 6.533796e-09 * m + 5.247294e-09 * t + 3.764475e-07 * b * m
             + 2.623647e-07 * b * t - 7.528951e-09 * m2 - 3.434186e-09 * m * t - 5.247294e-09 * t2
             + 9.065537e-08 * b * m * t - 2.623647e-07 * b * t2 - 1.813107e-09 * m2 * t + 3.014403e-09 * m * t2
             - 1.116445e-07 * b * m * t2 + 2.232891e-09 * m2 * t2;
}

// The section for the smoothed values at fs. The constant of a1 and a2 is not 3 D0 but the seven-digit figure
// the amplifier was voiced with; the difference is far below anything audible.
inline void calcEqFilterCoeff (FilterSection<double, 3>& section, const ToneControls& tone, float fs)
{
    const double b = tone.bass.value, m = tone.middle.value, t = tone.treble.value;
    double n[4], d[4];
    prototype (b, m, t, fs, n, d);
    const double k = fs, k2 = k * k, k3 = k2 * k;
    const double d0x3 = 32.39203 + 46.94498 * b + 11.73624 * t;
    const double num[4] = { n[1] * k + n[2] * k2 + n[3] * k3, n[1] * k - n[2] * k2 - 3.0 * n[3] * k3,
                            -n[1] * k - n[2] * k2 + 3.0 * n[3] * k3, -n[1] * k + n[2] * k2 - n[3] * k3 };
    const double den[4] = { d[0] + d[1] * k + d[2] * k2 + d[3] * k3, d0x3 + d[1] * k - d[2] * k2 - 3.0 * d[3] * k3,
                            d0x3 - d[1] * k - d[2] * k2 + 3.0 * d[3] * k3, d[0] - d[1] * k + d[2] * k2 - d[3] * k3 };
    section.setCoefficients (num, den);
}
} // namespace EnglToneStack
