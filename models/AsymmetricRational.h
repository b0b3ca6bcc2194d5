#pragma once

#include "Waveshapers.h"

// One rational curve for each sign of the input, the positive one scaled: a waveshaper family next to those of
// Waveshapers.h. v >= 0 gives scale * positive(v), v < 0 gives negative(v); with sign(v) inside each curve,
// the negative side comes out negative.
namespace Waveshaper
{
struct AsymmetricRational
{
    float scale;
    Rational positive, negative;

    inline float operator() (float v) const { return v >= 0.0f ? scale * positive (v) : negative (v); }
};
} // namespace Waveshaper
