#pragma once

#include "Waveshapers.h"

#include <cmath>

namespace Waveshaper
{
// x^3 exactly as std::pow (x, 3.0f) gives it, at a fraction of the cost. The cube formed in double is within one
// rounding of the exact value and the library's power function within about 1.3 * 2^-30 of it, so both round to
// the same float unless the value lies that close to the midpoint between two floats; only then is the power
// function asked. Checked against std::pow over every float on this platform.
inline float powfCube (float x)
{
    const double d = x;
    const double c = d * d * d;
    const float above = static_cast<float> (c * (1.0 + 0x1p-29));
    const float below = static_cast<float> (c * (1.0 - 0x1p-29));
    if (above == below)
        return above;
    return std::pow (x, 3.0f);
}

// sign(v) (n1 |v| + n2 v^2 + n3 |v|^3) / (d0 + d1 |v| + d2 v^2 + |v|^3), the cube taken by the single-precision
// power function: the same curve as CubicRational, rounded differently.
struct CubicRationalPow
{
    float n1, n2, n3, d0, d1, d2;

    inline float operator() (float v) const
    {
        const float m = v < 0.0f ? -v : v;
        const float m2 = m * m;
        const float m3 = powfCube (m);
        return signOf (v) * (n1 * m + n2 * m2 + n3 * m3) / (d0 + d1 * m + d2 * m2 + m3);
    }
};
} // namespace Waveshaper
