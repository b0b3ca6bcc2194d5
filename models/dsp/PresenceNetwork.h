#pragma once

#include "models/dsp/FilterSection.h"

// The second-order presence network most models share:
//   N(s) = s + (c1 - c2 P) s^2,   D(s) = -27.77777778 + (c4 P - c5) s + (c2 P - c3) s^2,
// mapped with K = fs. P fs and fs fs are formed in single precision, the rest in double.
struct PresenceConstants
{
    double c1, c2, c3, c4, c5;
};

constexpr PresenceConstants SHARED_PRESENCE { 0.00576, 0.00558, 0.00564, 0.155, 1.16 };

inline void computeSharedPresence (FilterSection<float, 2>& section, float presence, float fs,
                                   const PresenceConstants& c) noexcept
{
    const double p = presence;
    const double k = fs;
    const double pk = static_cast<float> (presence * fs);
    const double k2 = static_cast<float> (fs * fs);
    const double alpha0 = -27.77777778;

    const double b[3] = { k + c.c1 * k2 - c.c2 * p * k2, -2.0 * c.c1 * k2 + 2.0 * c.c2 * p * k2,
                          -k + c.c1 * k2 - c.c2 * p * k2 };
    const double a[3] = { alpha0 - c.c5 * k + c.c4 * pk - c.c3 * k2 + c.c2 * p * k2,
                          2.0 * alpha0 + 2.0 * c.c3 * k2 - 2.0 * c.c2 * p * k2,
                          alpha0 + c.c5 * k - c.c4 * pk - c.c3 * k2 + c.c2 * p * k2 };
    section.setCoefficients (b, a);
}
