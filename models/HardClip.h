#pragma once

// Hard clipping to [low, high], in single precision: a waveshaper family next to those of Waveshapers.h.
namespace Waveshaper
{
struct HardClip
{
    float low, high;

    inline float operator() (float v) const { return v > high ? high : (v < low ? low : v); }
};
} // namespace Waveshaper
