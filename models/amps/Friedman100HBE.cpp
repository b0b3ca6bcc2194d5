/*
 * Feeds a strongly amplified signal through one fixed filter into an asymmetric waveshaper, then
 * through a tone stack, the presence filter and the master gain. deriveTargets sets where the
 * controls should go; processRun steps the gains and tone values toward use and remaps the stack
 * when they change. Presence is different: its filter is built by computePresence from the target
 * itself, and processRun leaves those coefficients alone for the whole run.
 */
#include "models/amps/Friedman100HBE.h"

#include "models/dsp/PresenceNetwork.h"
#include "models/dsp/Stages.h"
#include "models/dsp/Tapers.h"
#include "models/dsp/Waveshapers.h"

// Position i here names raw[i] in deriveTargets; reordering one without the other would swap
// controls.
const char* const Friedman100HBE::PARAM_NAMES[NUM_PARAMS] = { "Presence", "Master Volume", "Preamp Volume",
                                                              "Bass",     "Middle",        "Treble" };

void Friedman100HBE::deriveTargets (const float* raw)
{
    presenceTarget = Taper::rtaper7 (raw[0], 0.1, 0.9);
    master.target = Taper::rtaper7 (raw[1], 0.5, 0.5);
    preamp.target = Taper::raw (raw[2]);
    tone.bass.target = Taper::taper7 (raw[3], 0.5, 0.5);
    tone.middle.target = Taper::taper7 (raw[4], 0.5, 0.5);
    tone.treble.target = Taper::taper7 (raw[5], 0.5, 0.5);
}

// Unlike a plain product of the controls, the numerator keeps constants such as 0.025, so the
// stack still passes signal with b, m and t all 0. With m = t = 0, num[3] is 0 while den[3] stays
// positive, so the highs fall away.
void Friedman100HBE::toneStackPrototype (double b, double m, double t, double, double* num, double* den)
{
    const double m2 = m * m, t2 = t * t;
    num[0] = 0.0;
    num[1] = 0.025 + b + 0.02444444444 * m + 0.005555555556 * t;
    num[2] = 7.724444444e-06 + 0.0003089777778 * b + 3.361111111e-05 * m + 1.613333333e-05 * t + 0.0011 * b * m
             - 2.75e-05 * m2;
    num[3] = 7.609555556e-09 * m + 8.873333333e-09 * t + 3.043822222e-07 * b * m + 3.549333333e-07 * b * t
             - 8.873333333e-09 * m * t - 7.609555556e-09 * m2;
    // The treble value also appears in the denominator, so moving it shifts the poles as well as
    // the zeros. Numerator and denominator have to be evaluated from the same b, m and t.
    den[0] = 27.66666667 + 22.22222222 * b + 5.555555556 * t;
    den[1] = 0.1177606667 + 1.290088889 * b + 0.03043333333 * m + 0.02349444444 * t + 0.02444444444 * b * m
             + 0.2388888889 * b * t + 0.006111111111 * m * t - 0.0006111111111 * m2 - 0.001388888889 * t2;
    den[2] = 7.281168889e-05 + 0.002125160889 * b - 1.2562e-06 * m + 1.403111111e-05 * t + 0.001383604444 * b * m
             + 0.0003999111111 * b * t - 7.761111111e-07 * m * t - 3.459011111e-05 * m2 - 5.561111111e-06 * t2
             + 0.0002627777778 * b * m * t - 6.111111111e-05 * b * t2 - 1.527777778e-06 * m * t2
             - 6.569444444e-06 * m2 * t;
    // The constant term keeps the cubic coefficient above zero when b, m and t are 0, so the stack
    // stays third order there.
    den[3] = 1.082546667e-08 + 4.330186667e-07 * b - 1.319975556e-09 * m + 2.218333333e-09 * t + 3.802196444e-07 * b * m
             + 8.873333333e-08 * b * t - 7.596111111e-10 * m * t - 9.505491111e-09 * m2 - 2.218333333e-09 * t2
             + 5.834888889e-08 * b * m * t - 8.873333333e-08 * b * t2 + 5.377777778e-10 * m * t2
             - 1.458722222e-09 * m2 * t - 6.722222222e-08 * b * m * t2 + 1.680555556e-09 * m2 * t2;
}

void Friedman100HBE::calcEqFilterCoeff() { mapToneStack (toneStack, toneStackPrototype, tone, samplerate); }

void Friedman100HBE::computeCoefficients()
{
    const double fs = samplerate;
    // A broad band-pass with raised skirts: gain is about 0.046 at DC, near 12615 / 11955 = 1.06
    // in the middle, and 0.2863 at the top.
    static constexpr double S1_NUM[3] = { 1143500.0, 12615.0, 0.2863 };
    static constexpr double S1_DEN[3] = { 2.51e7, 11955.0, 1.0 };
    section1.setFromPrototype (S1_NUM, S1_DEN, fs);
    calcEqFilterCoeff();
    updatePresence();
    oversampler.computeTaps (samplerate);
}

void Friedman100HBE::computePresence()
{
    computeSharedPresence (presence, presenceTarget, samplerate, SHARED_PRESENCE);
}

// The first chain reads all n inputs into drive before the last one writes out, so in and out may
// be the same buffer. n is limited to MAX_RUN.
void Friedman100HBE::processRun (const float* in, float* out, int n)
{
    float drive[MAX_RUN] {}, shaped[MAX_RUN]; // zeroed only to quiet a false warning of the compiler
    Stages::run (n, in, drive, [this] (double u) {
        preamp.step();
        // The product is formed in single precision before filtering; a preamp value of 0.5 gives
        // a gain of 250.
        return static_cast<double> (section1.process (static_cast<float> (u) * 500.0f * preamp.value));
    });

    // Positive swings saturate toward 0.5629 from a steep start, negative ones toward -0.7938 from a gentle one.
    oversampler.process (drive, shaped, n,
                         Waveshaper::AsymmetricRational {
                             1.0f, { 26.83f, 0.5629f, 68.48f, 7.818f }, { 2.75f, 0.7938f, 6.908f, 1.425f } });

    Stages::run (
        n, shaped, out,
        [this] (double x) {
            if (tone.step())
                calcEqFilterCoeff();
            return toneStack.process (x);
        },
        [this] (double x) {
            master.step();
            return static_cast<double> (presence.process (static_cast<float> (x)) * 1.5f * master.value);
        });
}
