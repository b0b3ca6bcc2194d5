#pragma once

#include "models/dsp/Oversampler.h"

#include <cmath>

// The waveshaper families of the amplifier models, in single precision. Each model names its coefficients.
namespace Waveshaper
{
// a v / (|v| + b): symmetric soft clipping towards +-a.
struct SoftClip
{
    float a, b;

    inline float operator() (float v) const noexcept
    {
        const float m = v < 0.0f ? -v : v;
        return a * v / (m + b);
    }
};

// sign(v) (n1 |v| + n2 v^2) / (v^2 + d1 |v| + d0).
struct Rational
{
    float n1, n2, d1, d0;

    inline float operator() (float v) const noexcept
    {
        const float m = v < 0.0f ? -v : v;
        return signOf (v) * (n1 * m + n2 * v * v) / (v * v + d1 * m + d0);
    }
};

// sign(v) (n1 |v| + n2 |v|^2 + n3 |v|^3) / (d0 + d1 |v| + d2 |v|^2 + |v|^3).
struct CubicRational
{
    float n1, n2, n3, d0, d1, d2;

    inline float operator() (float v) const noexcept
    {
        const float m = v < 0.0f ? -v : v;
        const float m2 = m * m;
        const float m3 = m2 * m;
        return signOf (v) * (n1 * m + n2 * m2 + n3 * m3) / (d0 + d1 * m + d2 * m2 + m3);
    }
};

// Hard clipping to [low, high].
struct HardClip
{
    float low, high;

    inline float operator() (float v) const noexcept { return v > high ? high : (v < low ? low : v); }
};

// One rational curve for each sign of the input, the positive one scaled: v >= 0 gives scale * positive(v),
// v < 0 gives negative(v); with sign(v) inside each curve, the negative side comes out negative.
struct AsymmetricRational
{
    float scale;
    Rational positive, negative;

    inline float operator() (float v) const noexcept { return v >= 0.0f ? scale * positive (v) : negative (v); }
};

// x^3 exactly as std::pow (x, 3.0f) gives it, at a fraction of the cost. The cube formed in double is within one
// rounding of the exact value and the library's power function within about 1.3 * 2^-30 of it, so both round to
// the same float unless the value lies that close to the midpoint between two floats; only then is the power
// function asked. Checked against std::pow over every float on this platform.
inline float powfCube (float x) noexcept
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

    inline float operator() (float v) const noexcept
    {
        const float m = v < 0.0f ? -v : v;
        const float m2 = m * m;
        const float m3 = powfCube (m);
        return signOf (v) * (n1 * m + n2 * m2 + n3 * m3) / (d0 + d1 * m + d2 * m2 + m3);
    }
};
} // namespace Waveshaper
