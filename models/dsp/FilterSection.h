#pragma once

#include <array>
#include <cstddef>
#include <utility>

// A recursive section of order N in direct form I. The coefficients stay unnormalised: a0 is divided by on
// every sample, so a section recomputed while a knob glides needs nothing but its new coefficient sets.
// T is the precision of both the coefficients and the histories.
template <typename T, int N>
struct FilterSection
{
    static_assert (N >= 1 && N <= 5, "sections are first to fifth order");

    T b[N + 1] {};
    T a[N + 1] {};
    T x[N] {};
    T y[N] {};

    inline T process (T in) noexcept
    {
        T acc = b[0] * in;
        for (int k = 1; k <= N; ++k)
            acc += b[k] * x[k - 1];
        for (int k = 1; k <= N; ++k)
            acc -= a[k] * y[k - 1];
        const T out = acc / a[0];
        push (x, in, std::make_index_sequence<N - 1> {});
        push (y, out, std::make_index_sequence<N - 1> {});
        return out;
    }

    // Digital coefficients computed elsewhere in double precision, rounded to the section's precision.
    void setCoefficients (const double* bd, const double* ad) noexcept
    {
        for (int k = 0; k <= N; ++k)
        {
            b[k] = static_cast<T> (bd[k]);
            a[k] = static_cast<T> (ad[k]);
        }
    }

    // Analog prototype num(s) / den(s), coefficients from s^0 upward, mapped by s = K (1 - 1/z) / (1 + 1/z).
    // powers[k] is K^k; a prototype of lower degree than the section has zero leading coefficients.
    void setFromPrototype (const double* num, const double* den, const double* powers) noexcept;
    void setFromPrototype (const double* num, const double* den, double k) noexcept;

private:
    // Written out element by element: a loop here is turned into a memmove call, which costs more than the
    // filter itself.
    template <std::size_t... I>
    static inline void push (T* h, T v, std::index_sequence<I...>) noexcept
    {
        ((h[N - 1 - I] = h[N - 2 - I]), ...);
        h[0] = v;
    }
};

namespace Bilinear
{
// c[j][k]: coefficient of z^-j in (1 - z^-1)^k (1 + z^-1)^(n - k).
template <int N>
constexpr std::array<std::array<double, N + 1>, N + 1> expansion()
{
    std::array<std::array<double, N + 1>, N + 1> c {};
    for (int k = 0; k <= N; ++k)
    {
        double poly[N + 1] {};
        poly[0] = 1.0;
        int degree = 0;
        for (int f = 0; f < N; ++f)
        {
            const double sign = f < k ? -1.0 : 1.0; // k factors of (1 - z^-1), the rest (1 + z^-1)
            for (int j = degree + 1; j > 0; --j)
                poly[j] += sign * poly[j - 1];
            ++degree;
        }
        for (int j = 0; j <= N; ++j)
            c[j][k] = poly[j];
    }
    return c;
}

template <int N>
inline void map (const double* proto, const double* powers, double* out) noexcept
{
    static constexpr auto c = expansion<N>();
    for (int j = 0; j <= N; ++j)
    {
        double sum = 0.0;
        for (int k = 0; k <= N; ++k)
            sum += proto[k] * powers[k] * c[j][k];
        out[j] = sum;
    }
}

template <int N>
inline std::array<double, N + 1> powersOf (double k) noexcept
{
    std::array<double, N + 1> p {};
    p[0] = 1.0;
    for (int i = 1; i <= N; ++i)
        p[i] = p[i - 1] * k;
    return p;
}
} // namespace Bilinear

template <typename T, int N>
void FilterSection<T, N>::setFromPrototype (const double* num, const double* den, const double* powers) noexcept
{
    double bd[N + 1], ad[N + 1];
    Bilinear::map<N> (num, powers, bd);
    Bilinear::map<N> (den, powers, ad);
    setCoefficients (bd, ad);
}

template <typename T, int N>
void FilterSection<T, N>::setFromPrototype (const double* num, const double* den, double k) noexcept
{
    const auto powers = Bilinear::powersOf<N> (k);
    setFromPrototype (num, den, powers.data());
}
