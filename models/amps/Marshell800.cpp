/*
 * Filters the input with a band-pass and two treble shelves, clips it, and then applies tone
 * stack, presence shelf and master. The preamp volume is a plain multiplier set at once by
 * deriveTargets, while master and the tone controls are stepped during processRun. Presence is a
 * digital shelf designed here from a decibel value instead of the network other models share.
 * computeCoefficients must have run before processRun.
 */
#include "models/amps/Marshell800.h"

#include "models/dsp/Stages.h"
#include "models/dsp/Waveshapers.h"

#include "models/dsp/Tapers.h"

#include <cmath>

const char* const Marshell800::PARAM_NAMES[NUM_PARAMS] = { "Presence", "Master Volume", "Preamp Volume",
                                                           "Bass",     "Middle",        "Treble" };

void Marshell800::deriveTargets (const float* raw)
{
    presenceTarget = Taper::raw (raw[0]);
    // The final stage multiplies by 0.25, so full travel ends at unity: 4 * 0.25 = 1.
    master.target = static_cast<float> (4.0 * raw[1]);
    preamp = Taper::raw (raw[2]);
    tone.bass.target = Taper::raw (raw[3]);
    tone.middle.target = Taper::inverse (raw[4]);
    tone.treble.target = Taper::inverse (raw[5]);
}

// Middle and treble count downward, matching their inverse tapers. At t = 0 the cubic terms agree
// and the highs pass at 1; with m = 0 and t = 1 they drop to about 0.47.
void Marshell800::toneStackPrototype (double l, double m, double t, double /*fs*/, double* num, double* den)
{
    num[0] = 0.0;
    num[1] = -0.1081575434 - l + 0.0489541611 * m + 0.009203382287 * t;
    num[2] = -5.001117935e-5 - 0.001363216733 * l - 4.487627948e-5 * m + 2.672662216e-5 * t + 0.0011 * l * m
             + 5.5e-5 * m * m;
    num[3] = -5.501229729e-7 * l - 2.750614864e-8 * m + 2.561301291e-7 * l * m + 2.939928438e-7 * l * t
             + 1.469964219e-8 * m * t + 1.280650645e-8 * m * m;
    den[0] = -44.50378282;
    den[1] = -0.2373965287 - l + 0.0489541611 * m;
    den[2] = -5.001117935e-5 - 0.002784845572 * l - 1.159577214e-4 * m + 0.0011 * l * m + 5.5e-5 * m * m;
    den[3] = -5.501229729e-7 * l - 2.750614864e-8 * m + 2.561301291e-7 * l * m + 1.280650645e-8 * m * m;
}

void Marshell800::calcEqFilterCoeff() { mapToneStack (toneStack, toneStackPrototype, tone, samplerate); }

// Builds the shelf directly in digital form. In both branches the gain is 1 at DC and v at the top
// of the band. A presence of 0.75 gives 6 dB, so v is about 1.995.
void Marshell800::calcPresenceFilterCoeff()
{
    const float gainDb = 24.0f * presenceTarget - 12.0f;
    const double v = std::pow (10.0, static_cast<double> (gainDb) / 20.0);
    // The constant is 3000 times pi rounded to single precision. At 48 kHz k is about 0.199. The
    // sample rate must be above 6 kHz, or the tangent leaves its valid range.
    const double k = std::tan (9424.77822303772 / static_cast<double> (samplerate)); // tan (pi 3000 / fs)
    const double k2 = k * k;
    const double root2 = std::sqrt (2.0);
    const double root2v = std::sqrt (2.0 * v);

    double b[3], a[3];
    a[0] = 1.0;
    // Boost puts v in the numerator and cut puts it in the denominator, so a cut of 6 dB exactly
    // mirrors a boost of 6 dB. At 0 dB v is 1 and b equals a, which makes the filter transparent.
    if (gainDb >= 0.0f)
    {
        const double h = 1.0 / (1.0 + root2 * k + k2);
        b[0] = (v + root2v * k + k2) * h;
        b[1] = 2.0 * (k2 - v) * h;
        b[2] = (v - root2v * k + k2) * h;
        a[1] = 2.0 * (k2 - 1.0) * h;
        a[2] = (1.0 - root2 * k + k2) * h;
    }
    else
    {
        const double h = 1.0 / (1.0 + root2v * k + v * k2);
        b[0] = v * (1.0 + root2 * k + k2) * h;
        b[1] = 2.0 * v * (k2 - 1.0) * h;
        b[2] = v * (1.0 - root2 * k + k2) * h;
        a[1] = 2.0 * (v * k2 - 1.0) * h;
        a[2] = (1.0 - root2v * k + v * k2) * h;
    }
    presence.setCoefficients (b, a);
}

void Marshell800::computeCoefficients()
{
    const double fs = samplerate;

    // The band-pass s / (9.597 + 0.01702 s + 2.461e-7 s^2) with both sides divided by fs.
    const double aNum[3] = { 1.0, 0.0, -1.0 };
    // At 48 kHz the three terms are about 0.02904, -0.02322 and -0.00501. The numerator sums to 0,
    // so DC is blocked.
    const double aDen[3] = { 2.460652323852358e-7 * fs + 0.017024950768499 + 9.59692940117811 / fs,
                             19.1938563417039 / fs - 4.921304647704715e-7 * fs,
                             2.460652323852358e-7 * fs - 0.017024950768499 + 9.59692940117811 / fs };
    sectionA.setCoefficients (aNum, aDen);

    // The two shelves pass lows at 0.68 and 0.51, together about 0.35, and highs at about 1.03, so
    // bass reaches the clip weaker than treble.
    static constexpr double B_NUM[2] = { 2266.667, 1.002 };
    static constexpr double B_DEN[2] = { 3333.333, 1.0 };
    static constexpr double C_NUM[2] = { 2318.182, 1.024545 };
    static constexpr double C_DEN[2] = { 4545.455, 1.0 };
    sectionB.setFromPrototype (B_NUM, B_DEN, fs);
    sectionC.setFromPrototype (C_NUM, C_DEN, fs);

    updatePresence();
    calcEqFilterCoeff();
    // This model's kernel is built with pi rounded to single precision.
    oversampler.computeTaps (samplerate, static_cast<double> (static_cast<float> (Oversampler::PI)));
}

void Marshell800::computePresence() { calcPresenceFilterCoeff(); }

void Marshell800::processRun (const float* in, float* out, int n)
{
    float drive[MAX_RUN] {}, shaped[MAX_RUN]; // zeroed only to quiet a false warning of the compiler
    Stages::run (
        n, in, drive, [this] (double u) { return static_cast<double> (sectionA.process (static_cast<float> (u))); },
        [this] (double x) { return static_cast<double> (sectionB.process (static_cast<float> (x))); },
        [this] (double x) { return static_cast<double> (sectionC.process (static_cast<float> (x)) * preamp); });

    oversampler.process (drive, shaped, n, Waveshaper::SoftClip { 0.9403f, 0.1677f });

    Stages::run (
        n, shaped, out,
        [this] (double x) {
            if (tone.step())
                calcEqFilterCoeff();
            return toneStack.process (x);
        },
        [this] (double x) {
            master.step();
            return static_cast<double> (presence.process (static_cast<float> (x)) * master.value * 0.25f);
        });
}
