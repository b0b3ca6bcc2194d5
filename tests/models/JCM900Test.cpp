// JCM900: the small-signal response of the whole chain against its analog prototypes, with the treble
// control reaching the tone stack's denominator.

#include "models/amps/JCM900.h"
#include "ModelTestUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using ModelTest::Complex;
using ModelTest::presenceNetwork;
using ModelTest::Prototype;
using ModelTest::rtaper7;
using ModelTest::taper7;

// Input gain 12.9 g^2 and section A's peak of about 18.5 reach some 240 before the shaper.
constexpr float AMPLITUDE = 1.0e-7f;

// The field order is the model's parameter order, which knobsOf relies on.
struct Knobs
{
    float presence, master, preamp, bass, middle, treble;
};

// Maps by position and needs six elements; element 0 is presence and element 5 is treble.
Knobs knobsOf (const std::vector<float>& v) { return { v[0], v[1], v[2], v[3], v[4], v[5] }; }

// The slope at zero is 0.9403 / 0.1677, about 5.61, and the output stays within 0.9403 either way.
// At AMPLITUDE at most some 2.4e-5 arrives here, which lowers the gain by about 0.014 percent, so
// the slope alone can stand for the shaper.
float shaper (float u) { return 0.9403f * u / (std::fabs (u) + 0.1677f); }

// Takes the tapered bass and the inverted middle and treble, not the raw knobs. Coefficients run
// from s^0 upwards.
Prototype toneStack (double l, double m, double t)
{
    Prototype p;
    // The constant term is 0, so the stack passes no DC. Every s^3 term here and in the
    // denominator contains l or m, so both cubic coefficients vanish when both are 0. The 48000
    // case reaches that point: bass 0 gives l = 0 and middle 1 gives m = 0.
    p.num = { 0.0, -0.0481415220293725 - l + 0.021539830885625277 * m + 0.004601691143747219 * t,
              -2.360851624388073e-5 - 0.001231216733422341 * l - 1.684156297285269e-5 * m + 1.3363311081441923e-5 * t
                  + 0.000968 * l * m + 2.1296e-5 * m * m,
              -5.193873573653761e-7 * l - 1.1426521862038273e-8 * m + 2.2539451357365375e-7 * l * m
                  + 2.9399284379172227e-7 * l * t + 6.46784256341789e-9 * m * t + 4.958679298620383e-9 * m * m };
    // Unlike the numerator, this also holds squares of t, so treble moves the poles and not just
    // the zeros.
    p.den = { -80.8470584893333 - 68.39852664072191 * l + 15.04767586095882 * t,
              -0.2838672076054124 - 3.1955347744983857 * l + 0.04007657854917668 * m + 0.04723739908530523 * t
                  + 0.056127299756649526 * l * m + 0.5471741991686314 * l * t - 0.007911717372572414 * m * t
                  + 0.0012348005946462895 * m * m + 0.0031017356475300404 * t * t,
              -4.721703248776146e-5 - 0.006589285064871365 * l - 0.00012447386110229242 * m - 1.1050794837561194e-5 * t
                  + 0.002448570999971593 * l * m + 0.0009586638123644765 * l * t + 2.5886231820394094e-5 * m * t
                  + 5.386856199937505e-5 * m * m + 1.0425278148642635e-5 * t * t - 0.0004341513317993731 * l * m * t
                  + 0.0001156258121940365 * l * t * t - 1.6263433911882511e-6 * m * t * t
                  - 9.55132929958621e-6 * m * m * t,
              -1.0387747147307521e-6 * l - 2.2853043724076546e-8 * m + 4.507890271473075e-7 * l * m
                  - 2.4311748642634626e-7 * l * t - 5.348584701379617e-9 * m * t + 9.917358597240766e-9 * m * m
                  + 1.0550381486426347e-7 * l * m * t + 2.2935611927013796e-7 * l * t * t
                  + 5.045834623943035e-9 * m * t * t + 2.321083927013796e-9 * m * m * t
                  - 9.174244770805518e-8 * l * m * t * t - 2.018333849577214e-9 * m * m * t * t };
    return p;
}

// Input gain, section A, shaper slope, oversampler, section B, tone stack, presence and the output gain 2.5 M.
Complex expectedResponse (const Knobs& k, double freq, double fs)
{
    // Numerator and denominator differ only in the s term, so the gain is 1 at both ends of the
    // spectrum and peaks between them at the ratio of those terms, 0.004968 / 0.000268.
    const Prototype sectionA { { 0.49999999995866007, 0.004967899999589254, 2.0764599998283183e-8 },
                               { 0.49999999995866007, 0.00026789999997785003, 2.0764599998283183e-8 } };
    // Blocks DC through its zero constant term and levels off near 0.74 at high frequencies.
    const Prototype sectionB { { 0.0, 0.007640766065201021, 1.6526133828813595e-5, 4.6079439648857414e-9 },
                               { 0.33333329422509117, 0.010119171301514835, 3.437252416597944e-5,
                                 6.263882329212116e-9 } };
    // The taper acts before the squaring: preamp 0.5 gives g = 0.2539, hence an input gain of
    // about 0.83 against 12.9 at full.
    const double g = taper7 (k.preamp, 0.5, 0.5);
    // Middle and treble run backwards: turning the knob up lowers m and t. Only bass is tapered.
    const double l = taper7 (k.bass, 0.5, 0.5), m = 1.0 - k.middle, t = 1.0 - k.treble;
    // With the shaper reduced to its slope the whole chain is linear, so its stages simply
    // multiply. The master enters untapered.
    return 12.91293504 * g * g * ModelTest::prototypeResponse (sectionA, freq, fs) * ModelTest::slopeAtZero (shaper)
           * ModelTest::oversamplerResponse (freq, fs) * ModelTest::prototypeResponse (sectionB, freq, fs)
           * ModelTest::prototypeResponse (toneStack (l, m, t), freq, fs)
           * ModelTest::prototypeResponse (presenceNetwork (rtaper7 (k.presence, 0.1, 0.9), ModelTest::SHARED_PRESENCE),
                                           freq, fs)
           * (2.5 * k.master);
}

TEST (JCM900, SmallSignalGainFollowsTheChain)
{
    // The knobs are in place from initialisation on, so this checks the settled response and not
    // the way to it.
    ModelTest::expectGainFollowsChain (
        ModelTest::make<JCM900>,
        {
            { 44100.0, { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f } },
            { 44100.0, { 0.2f, 1.0f, 0.8f, 0.9f, 0.1f, 0.7f } },
            { 48000.0, { 1.0f, 0.4f, 1.0f, 0.0f, 1.0f, 0.0f } },
            { 96000.0, { 0.6f, 0.7f, 0.3f, 0.4f, 0.6f, 0.2f } },
        },
        { 100.0, 1000.0, 5000.0 }, AMPLITUDE,
        [] (const std::vector<float>& knobs, double freq, double fs) {
            // Only the magnitude is compared; the phase of the complex product is dropped.
            return std::abs (expectedResponse (knobsOf (knobs), freq, fs));
        },
        0.005, ModelTest::KnobStart::AT_INIT);
}
} // namespace
