#pragma once

// The fourth-order tone stack of both Carvin channels; each channel runs it on its own smoothed values.
struct CarvinToneStack
{
    static constexpr int ORDER = 4;

    // Analog prototype for the smoothed bass l, middle m and treble t, coefficients from s^0 upward (mapped with
    // K = fs). At l = 0 or 1 the s^4 terms vanish on both sides and the section keeps a cancelling pole and zero.
    static void prototype (double l, double m, double t, double* num, double* den)
    {
        const double l2 = l * l, t2 = t * t;
        num[0] = l + 0.025 * m;
        num[1] =
            5.5e-05 + 0.02105 * l + 0.0005275 * m + 4.35e-05 * l * m + 0.0039 * l * t - 0.0205 * l2 + 9.75e-05 * m * t;
        num[2] = 1e-07 + 1.31232e-05 * l + 3e-07 * m + 2.42e-07 * t + 1.14316e-05 * l * m + 8.262e-05 * l * t
                 - 1.3112e-05 * l2 + 2.071e-06 * m * t + 1.634e-07 * l * m * t - 2.2e-06 * l * t2 - 1.1398e-05 * l2 * m
                 - 8.02e-05 * l2 * t - 5.5e-08 * m * t2;
        num[3] = 2.224e-09 * l + 4.4e-10 * t + 6.672e-09 * l * m + 5.774208e-08 * l * t - 2.224e-09 * l2
                 + 1.32e-09 * m * t + 4.473904e-08 * l * m * t - 4.4e-08 * l * t2 - 6.672e-09 * l2 * m
                 - 5.76928e-08 * l2 * t - 1.1e-09 * m * t2 - 1.232e-10 * l * m * t2 - 4.45912e-08 * l2 * m * t
                 + 4.4e-08 * l2 * t2;
        num[4] = 9.7856e-12 * l * t + 2.93568e-11 * l * m * t - 9.7856e-12 * l2 * t - 2.4464e-11 * l * m * t2
                 - 2.93568e-11 * l2 * m * t + 2.4464e-11 * l2 * m * t2;
        den[0] = 1.1 + 0.025 * m;
        den[1] =
            0.003089 + 0.047854 * l + 0.0006595 * m + 0.00429 * t - 6.65e-05 * l * m - 0.04714 * l2 + 9.75e-05 * m * t;
        den[2] = 2.222e-06 + 9.873936e-05 * l + 8.06e-07 * m + 1.022e-05 * t + 1.387228e-05 * l * m
                 + 0.0001656096 * l * t - 9.82976e-05 * l2 + 2.005e-06 * m * t - 2.42e-06 * t2 + 2.184e-07 * l * m * t
                 - 1.38444e-05 * l2 * m - 0.000164736 * l2 * t - 5.5e-08 * m * t2;
        den[3] = 4.4e-10 + 5.777728e-08 * l + 2.2e-10 * m + 4.4e-09 * t + 1.770544e-08 * l * m + 2.668928e-07 * l * t
                 - 5.7728e-08 * l2 + 1.1e-09 * m * t - 4.4e-09 * t2 + 4.34912e-08 * l * m * t - 9.34208e-08 * l * t2
                 - 1.76808e-08 * l2 * m - 2.664e-07 * l2 * t - 1.1e-09 * m * t2 - 1.232e-10 * l * m * t2
                 - 4.3368e-08 * l2 * m * t + 9.2928e-08 * l2 * t2;
        den[4] = 9.7856e-12 * l + 4.8928e-12 * l * m + 9.7856e-11 * l * t - 9.7856e-12 * l2 + 2.4464e-11 * l * m * t
                 - 9.7856e-11 * l * t2 - 4.8928e-12 * l2 * m - 9.7856e-11 * l2 * t - 2.4464e-11 * l * m * t2
                 - 2.4464e-11 * l2 * m * t + 9.7856e-11 * l2 * t2 + 2.4464e-11 * l2 * m * t2;
    }
};
