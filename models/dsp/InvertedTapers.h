#pragma once

#include <cmath>

// Falling knob tapers, each rounded to a float once: the whole sum is formed in double, so they are not the
// rising tapers of Tapers.h subtracted from 1 afterwards.
namespace Taper
{
// 1 - (a x + b x^7)
inline float invertedTaper7 (float x, double a, double b) noexcept
{
    const float x7 = std::pow (x, 7.0f);
    return static_cast<float> (1.0 - (a * x + b * x7));
}

// -a (x - 1) - b (x - 1)^7: 1 at x = 0 and 0 at x = 1 when a + b = 1.
inline float invertedRtaper7 (float x, double a, double b) noexcept
{
    const float d = x - 1.0f;
    const float d7 = std::pow (d, 7.0f);
    return static_cast<float> (-a * d - b * d7);
}
} // namespace Taper
