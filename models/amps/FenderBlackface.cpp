/*
 * Shapes the signal with two fixed filters, a scaled soft clip, a three-control tone stack and two
 * closing filters. The volume and tone controls arrive as targets from deriveTargets and are
 * stepped sample by sample in processRun, which remaps the tone stack while its controls move. The
 * other filters depend on the sample rate alone and are set in computeCoefficients, which must
 * therefore run before audio is processed and again when the rate changes.
 */
#include "models/amps/FenderBlackface.h"

#include "models/dsp/Stages.h"
#include "models/dsp/Waveshapers.h"

#include "models/dsp/InvertedTapers.h"
#include "models/dsp/Tapers.h"

// There is no presence control, so raw[0] is the master volume and every index in deriveTargets
// follows this shorter list.
const char* const FenderBlackface::PARAM_NAMES[NUM_PARAMS] = { "Master Volume", "Preamp Volume", "Bass", "Middle",
                                                               "Treble" };

void FenderBlackface::deriveTargets (const float* raw)
{
    master.target = Taper::raw (raw[0]);
    // processRun squares this value, so full travel gives 40.7946 * 0.28 * 0.28, about 3.2, and
    // half travel a quarter of that, about 0.8.
    preamp.target = static_cast<float> (0.2800000011 * raw[1]);
    tone.bass.target = Taper::taper7 (raw[2], 0.05, 0.95);
    tone.middle.target = Taper::inverse (raw[3]);
    tone.treble.target = Taper::invertedTaper7 (raw[4], 0.5, 0.5);
}

// Numerator and denominator are both written with negated signs, which cancel in the ratio. Here t
// works downward: at t = 0 num[3] equals den[3] and the highs pass at gain 1, while with m = 0 and
// t = 1 they drop to about 0.12. That is why the treble target comes from an inverted taper.
void FenderBlackface::toneStackPrototype (double l, double m, double t, double /*fs*/, double* num, double* den)
{
    num[0] = 0.0;
    num[1] = -0.06124688279 - l + 0.01875311721 * m + 0.002493765586 * t;
    num[2] = -8.358104738e-5 - 0.001138004988 * l - 3.525586035e-5 * m + 7.331670823e-5 * t + 0.00094 * l * m
             + 3.76e-5 * m * m;
    num[3] = -1.336159601e-6 * l - 5.344638404e-8 * m + 1.640897756e-7 * l * m + 1.172069825e-6 * l * t
             + 4.688279302e-8 * m * t + 6.563591022e-9 * m * m;
    den[0] = -19.95012469;
    den[1] = -0.6477805486 - l + 0.01875311721 * m;
    den[2] = -8.358104738e-5 - 0.01051456359 * l - 4.103182045e-4 * m + 0.00094 * l * m + 3.76e-5 * m * m;
    den[3] = -1.336159601e-6 * l - 5.344638404e-8 * m + 1.640897756e-7 * l * m + 6.563591022e-9 * m * m;
}

void FenderBlackface::calcEqFilterCoeff() { mapToneStack (toneStack, toneStackPrototype, tone, samplerate); }

void FenderBlackface::computeCoefficients()
{
    const double fs = samplerate;
    // The negative s term puts a zero in the right half-plane, so this section turns the phase as
    // well as cutting highs; its sign must be kept.
    static constexpr double A_NUM[3] = { -0.5000000000434001, -4.2900000003723725e-5, 0.0 };
    static constexpr double A_DEN[3] = { 0.5000000000434001, 4.900000000425321e-5, 1.8876000001638438e-10 };
    static constexpr double B_NUM[3] = { 0.5000000001299999, 0.0, 0.0 };
    static constexpr double B_DEN[3] = { 0.5000000001299999, 6.300000001638e-6, 9.800000002548e-12 };
    static constexpr double C_NUM[2] = { 1.0, 0.0 };
    static constexpr double C_DEN[2] = { 1.0, 1.6e-5 };
    // With just an s term above, this is a band-pass that removes DC and peaks at 0.0044 /
    // 0.0046328, about 0.95.
    static constexpr double D_NUM[3] = { 0.0, 0.004400000001756481, 0.0 };
    static constexpr double D_DEN[3] = { 1.0000000003992002, 0.004632800001849415, 8.536000003407572e-8 };
    sectionA.setFromPrototype (A_NUM, A_DEN, fs);
    sectionB.setFromPrototype (B_NUM, B_DEN, fs);
    calcEqFilterCoeff();
    sectionC.setFromPrototype (C_NUM, C_DEN, fs);
    sectionD.setFromPrototype (D_NUM, D_DEN, fs);
    oversampler.computeTaps (samplerate);
}

void FenderBlackface::processRun (const float* in, float* out, int n)
{
    float drive[MAX_RUN] {}, shaped[MAX_RUN]; // zeroed only to quiet a false warning of the compiler
    Stages::run (
        n, in, drive,
        [this] (double u) {
            preamp.step();
            const double g = preamp.value;
            return sectionA.process (u * 40.7946 * g * g);
        },
        [this] (double x) { return static_cast<double> (static_cast<float> (sectionB.process (x))); });

    // The soft clip's result is scaled after the division, not folded into its coefficient.
    const Waveshaper::SoftClip clip { 0.2375f, 0.4189f };
    oversampler.process (drive, shaped, n, [clip] (float v) { return clip (v) * 7.0f; });

    Stages::run (
        n, shaped, out,
        [this] (double x) {
            if (tone.step())
                calcEqFilterCoeff();
            return toneStack.process (x);
        },
        [this] (double y) {
            master.step();
            const double m = master.value;
            // The master also acts squared: m = 0.5 gives a factor of 17 * 0.25 = 4.25, not 8.5.
            return static_cast<double> (sectionC.process (static_cast<float> (y * 17.0 * m * m)));
        },
        [this] (double x) { return static_cast<double> (sectionD.process (static_cast<float> (x))); });
}
