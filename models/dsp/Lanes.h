#pragma once

#include <cstring>

// Four samples at a time for loops whose samples do not depend on one another: the same operations in the same
// order on each lane, so the results are exactly those of one sample at a time. A body is written once for both
// widths and called with a float or a Float4 telling which. Four lanes in double precision are two pairs, the
// width of the registers the build targets.
namespace Lanes
{
using Float4 = float __attribute__ ((vector_size (16)));
using Double2 = double __attribute__ ((vector_size (16)));

struct Double4
{
    Double2 lo, hi;
};
inline Double4 operator+ (Double4 a, Double4 b) noexcept { return { a.lo + b.lo, a.hi + b.hi }; }
inline Double4 operator- (Double4 a, Double4 b) noexcept { return { a.lo - b.lo, a.hi - b.hi }; }
inline Double4 operator* (double s, Double4 a) noexcept { return { s * a.lo, s * a.hi }; }
inline Double4 operator* (Double4 a, double s) noexcept { return { a.lo * s, a.hi * s }; }

inline float load (const float* p, float) noexcept { return *p; }
inline Float4 load (const float* p, Float4) noexcept
{
    Float4 v;
    std::memcpy (&v, p, sizeof v);
    return v;
}
inline void store (float* p, float v) noexcept { *p = v; }
inline void store (float* p, Float4 v) noexcept { std::memcpy (p, &v, sizeof v); }
inline double wide (float v) noexcept { return v; }
inline Double4 wide (Float4 v) noexcept
{
    return { Double2 { static_cast<double> (v[0]), static_cast<double> (v[1]) },
             Double2 { static_cast<double> (v[2]), static_cast<double> (v[3]) } };
}
inline float narrow (double v) noexcept { return static_cast<float> (v); }
inline Float4 narrow (Double4 v) noexcept
{
    return Float4 { static_cast<float> (v.lo[0]), static_cast<float> (v.lo[1]), static_cast<float> (v.hi[0]),
                    static_cast<float> (v.hi[1]) };
}
inline Float4 broadcast (float v) noexcept { return Float4 { v, v, v, v }; }
inline float splat (float v, float) noexcept { return v; }
inline Float4 splat (float v, Float4) noexcept { return broadcast (v); }

// body (lanes, j) for j = 0, 4, 8, .. while four samples remain (only when lanesOk), then one at a time.
template <typename Body>
inline void forLanes (int n, bool lanesOk, Body&& body) noexcept
{
    int j = 0;
    if (lanesOk)
        for (; j + 4 <= n; j += 4)
            body (Float4 {}, j);
    for (; j < n; ++j)
        body (0.0f, j);
}

// n copies of v: a plain loop of stores is not vectorised at -O2.
inline void fill (float* out, int n, float v) noexcept
{
    forLanes (n, true, [&] (auto lanes, int j) { store (out + j, splat (v, lanes)); });
}
} // namespace Lanes
