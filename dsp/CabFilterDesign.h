#pragma once

#include <array>
#include <cmath>

// Second-order designs of the cabinet and impulse-response filters, in single precision as the glides rebuild
// them sample by sample. Each returns {b0, b1, b2, 1, a1, a2}, already divided by a0. Nothing here allocates.

namespace CabFilterDesignDetail
{
constexpr float pi = 3.14159265358979323846f;
constexpr float sqrt2 = 1.41421356237309504880f;

// Keeps a design inside [0.0001 fs, 0.45 fs]. From half the rate up the bilinear designs turn unstable; below
// about 0.00006 fs single-precision rounding can put a pole on or outside the unit circle (20 Hz is already
// there at 384 kHz); and a stored or glided value at or below 0 Hz, or NaN, would give NaN coefficients that no
// later sample recovers from.
inline float limitFrequency (float frequency, float sampleRate)
{
    const float lowest = 0.0001f * sampleRate;
    const float highest = 0.45f * sampleRate;
    if (! (frequency > lowest))
        frequency = lowest;
    if (frequency > highest)
        frequency = highest;
    return frequency;
}

inline bool usableRate (float sampleRate) { return sampleRate > 0.0f && std::isfinite (sampleRate); }

inline std::array<float, 6> unity() { return { 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f }; }

// The low-pass as designed, without the frequency limit: only for a frequency already known to be below fs/2.
inline std::array<float, 6> butterworthLowPass (float frequency, float sampleRate)
{
    const float q = 0.70710677f;
    const float n = 1.0f / std::tan (pi * frequency / sampleRate);
    const float c1 = 1.0f / (1.0f + n / q + n * n);
    return { c1, 2.0f * c1, c1, 1.0f, 2.0f * c1 * (1.0f - n * n), c1 * (1.0f - n / q + n * n) };
}
} // namespace CabFilterDesignDetail

// Butterworth low-pass, Q 0.70710677.
inline std::array<float, 6> designHighCut (float frequency, float sampleRate)
{
    using namespace CabFilterDesignDetail;
    if (! usableRate (sampleRate))
        return unity();
    return butterworthLowPass (limitFrequency (frequency, sampleRate), sampleRate);
}

// Butterworth high-pass, 1/Q 1.4142135.
inline std::array<float, 6> designLowCut (float frequency, float sampleRate)
{
    using namespace CabFilterDesignDetail;
    if (! usableRate (sampleRate))
        return unity();
    const float invQ = 1.4142135f;
    const float k = std::tan (pi * limitFrequency (frequency, sampleRate) / sampleRate);
    const float c1 = 1.0f / (1.0f + invQ * k + k * k);
    return { c1, -2.0f * c1, c1, 1.0f, 2.0f * c1 * (k * k - 1.0f), c1 * (1.0f - invQ * k + k * k) };
}

// Zölzer's second-order high shelf at 5 kHz; 0 dB is exactly unity (numerator equal to denominator).
inline std::array<float, 6> designPresenceShelf (float gainDb, float sampleRate)
{
    using namespace CabFilterDesignDetail;
    if (! usableRate (sampleRate))
        return unity();
    // Far past the knob's +-12 dB; keeps a broken stored value from overflowing V.
    if (! std::isfinite (gainDb))
        gainDb = 0.0f;
    gainDb = gainDb < -100.0f ? -100.0f : (gainDb > 100.0f ? 100.0f : gainDb);

    const float k = std::tan (pi * limitFrequency (5000.0f, sampleRate) / sampleRate);
    const float v = std::pow (10.0f, gainDb / 20.0f);
    const float k2 = k * k;
    if (gainDb >= 0.0f)
    {
        const float d = 1.0f + sqrt2 * k + k2;
        const float root = std::sqrt (2.0f * v);
        return { (v + root * k + k2) / d, 2.0f * (k2 - v) / d,        (v - root * k + k2) / d, 1.0f,
                 2.0f * (k2 - 1.0f) / d,  (1.0f - sqrt2 * k + k2) / d };
    }
    const float root = std::sqrt (2.0f * v);
    const float d = 1.0f + root * k + v * k2;
    return { v * (1.0f + sqrt2 * k + k2) / d, 2.0f * v * (k2 - 1.0f) / d,    v * (1.0f - sqrt2 * k + k2) / d, 1.0f,
             2.0f * (v * k2 - 1.0f) / d,      (1.0f - root * k + v * k2) / d };
}
