#pragma once

// The third-order tone stack of both MesaF100 channels; each channel runs it on its own smoothed values.
struct MesaToneStack
{
    static constexpr int ORDER = 3;

    // Analog prototype for the smoothed bass l, middle m and treble t, coefficients from s^0 upward (mapped with
    // K = fs).
    static void prototype (double l, double m, double t, double* num, double* den)
    {
        const double t2 = t * t;
        num[0] = 0.0;
        num[1] = l + 0.367207 * m + 0.006234414 * t;
        num[2] = 0.0002346633 * l + 7.331671e-05 * m + 0.0002749377 * t + 0.00235 * l * m;
        num[3] = 4.688279e-07 * l * m + 1.758105e-06 * l * t;
        den[0] = 49.87531 + 4.987531 * l + 1.246883 * m + 12.46883 * t;
        den[1] = 2.205736 + 1.220574 * l + 0.4223504 * m + 0.5514339 * t + 0.0117207 * l * m + 0.2487531 * l * t
                 + 0.09149002 * m * t - 0.001558603 * t2;
        den[2] = 0.0002749377 + 0.014327 * l + 8.019015e-05 * m + 6.873441e-05 * t + 0.002703086 * l * m
                 + 0.003519888 * l * t + 4.582294e-06 * m * t - 6.873441e-05 * t2 + 0.0005845698 * l * m * t
                 - 3.117207e-05 * l * t2 - 1.145574e-05 * m * t2;
        den[3] = 1.758105e-06 * l + 5.127805e-07 * l * m + 4.395262e-07 * l * t + 2.930175e-08 * l * m * t
                 - 4.395262e-07 * l * t2 - 7.325436e-08 * l * m * t2;
    }
};
