#pragma once

#include "Oversampler.h"

// The waveshaper families of the amplifier models, in single precision. Each model names its coefficients.
namespace Waveshaper
{
// a v / (|v| + b): symmetric soft clipping towards +-a.
struct SoftClip
{
    float a, b;

    inline float operator() (float v) const
    {
        const float m = v < 0.0f ? -v : v;
        return a * v / (m + b);
    }
};

// sign(v) (n1 |v| + n2 v^2) / (v^2 + d1 |v| + d0).
struct Rational
{
    float n1, n2, d1, d0;

    inline float operator() (float v) const
    {
        const float m = v < 0.0f ? -v : v;
        return signOf (v) * (n1 * m + n2 * v * v) / (v * v + d1 * m + d0);
    }
};

// sign(v) (n1 |v| + n2 |v|^2 + n3 |v|^3) / (d0 + d1 |v| + d2 |v|^2 + |v|^3).
struct CubicRational
{
    float n1, n2, n3, d0, d1, d2;

    inline float operator() (float v) const
    {
        const float m = v < 0.0f ? -v : v;
        const float m2 = m * m;
        const float m3 = m2 * m;
        return signOf (v) * (n1 * m + n2 * m2 + n3 * m3) / (d0 + d1 * m + d2 * m2 + m3);
    }
};
} // namespace Waveshaper
