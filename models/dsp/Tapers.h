#pragma once

#include <cmath>

// Knob tapers: raw values become targets in double precision, the seventh power taken in single precision,
// the result stored as a float.
namespace Taper
{
inline float raw (float x) noexcept { return x; }

inline float inverse (float x) noexcept { return static_cast<float> (1.0 - static_cast<double> (x)); }

// a x + b x^7
inline float taper7 (float x, double a, double b) noexcept
{
    const float x7 = std::pow (x, 7.0f);
    return static_cast<float> (a * x + b * x7);
}

// a (x - 1) + b (x - 1)^7 + 1
inline float rtaper7 (float x, double a, double b) noexcept
{
    const float d = x - 1.0f;
    const float d7 = std::pow (d, 7.0f);
    return static_cast<float> (a * d + b * d7 + 1.0);
}
} // namespace Taper
