/*
 * Runs blocks through two fixed filters and a fifth-order tone stack into an oversampled
 * waveshaper, then through the presence filter. Preamp and master are plain gains at the two ends
 * of the chain. The smoothers advance inside processRun, and the tone stack is recomputed while a
 * tone control glides. computeCoefficients sets up the filters for the current sample rate.
 */
#include "models/amps/DR103.h"

#include "models/dsp/PresenceNetwork.h"
#include "models/dsp/Stages.h"
#include "models/dsp/Tapers.h"
#include "models/dsp/Waveshapers.h"

const char* const DR103::PARAM_NAMES[NUM_PARAMS] = { "Presence", "Master Volume", "Preamp Volume",
                                                     "Bass",     "Middle",        "Treble" };

void DR103::deriveTargets (const float* raw)
{
    presenceTarget = Taper::rtaper7 (raw[0], 0.1, 0.9);
    master.target = Taper::raw (raw[1]);
    preamp.target = Taper::raw (raw[2]);
    tone.bass.target = Taper::taper7 (raw[3], 0.2, 0.8);
    // Middle and treble never reach 0 or 1 exactly.
    tone.middle.target = static_cast<float> (0.9993 * static_cast<double> (raw[4]) + 0.0005);
    // Treble runs backwards: raw 1 gives 0.0005 and raw 0 gives 0.9998, because a larger t in
    // toneStackPrototype takes away highs.
    tone.treble.target = static_cast<float> (0.9993 * (1.0 - static_cast<double> (raw[5])) + 0.0005);
}

void DR103::toneStackPrototype (double b, double m, double t, double, double* num, double* den)
{
    const double bm = b * m;
    num[0] = 0.0;
    num[1] = 0.000975177305 + b + 0.004432624113 * m;
    num[2] = 1.946609929e-05 + 0.001059183333 * b + 8.438652482e-05 * m - 9.439716312e-07 * t + 0.0003958333333 * bm;
    num[3] = 2.1296e-08 + 5.308556e-07 * b + 2.002655319e-08 * m - 1.774666667e-08 * t + 2.090583333e-06 * bm
             - 1.887943262e-10 * m * t;
    num[4] =
        4.7042864e-10 * b + 4.2592e-12 * m + 4.625564533e-10 * bm - 3.920238667e-10 * b * t - 3.549333333e-12 * m * t;
    // Set against den[5], the factor bm cancels and the gain at the highest frequencies is 1 -
    // 0.8333 t. That is nearly 1 with the control fully up and about 0.167 with it fully down.
    // Both fifth-order terms vanish if bass or middle is 0.
    num[5] = 9.4085728e-14 * bm - 7.840477333e-14 * bm * t;
    den[0] = 22.16312057;
    den[1] = 0.4316843972 + b + 0.008865248227 * m;
    den[2] = 0.0002834660993 + 0.01026335 * b + 0.0001705283688 * m + 0.0003958333333 * bm;
    den[3] = 2.1296e-08 + 6.3626156e-06 * b + 7.282655319e-08 * m + 3.931416667e-06 * bm;
    den[4] = 4.7042864e-10 * b + 4.2592e-12 * m + 1.628908453e-09 * bm;
    den[5] = 9.4085728e-14 * bm;
}

void DR103::calcEqFilterCoeff() { mapToneStack (toneStack, toneStackPrototype, tone, samplerate); }

void DR103::computeCoefficients()
{
    const double fs = samplerate;
    // This section cuts the level heavily and the next one restores it, so the two belong
    // together. At DC the gains are about 0.0000232 and 2445, or 0.057 combined; at the highest
    // frequencies about 0.000407 and 2331, or 0.95.
    static constexpr double S1_NUM[3] = { 4.5925, 1.768, 0.0004071 };
    static constexpr double S1_DEN[3] = { 197925.0, 4355.0, 1.0 };
    static constexpr double S2_NUM[3] = { 0.5, 0.00002268360022, 2.57426836e-10 };
    static constexpr double S2_DEN[3] = { 0.000204472667, 9.370513528e-9, 1.104362231e-13 };
    section1.setFromPrototype (S1_NUM, S1_DEN, fs);
    section2.setFromPrototype (S2_NUM, S2_DEN, fs);
    calcEqFilterCoeff();
    updatePresence();
    oversampler.computeTaps (samplerate);
}

void DR103::computePresence() { computeSharedPresence (presence, presenceTarget, samplerate, SHARED_PRESENCE); }

void DR103::processRun (const float* in, float* out, int n)
{
    // A run longer than MAX_RUN would overflow these buffers.
    float drive[MAX_RUN] {}, shaped[MAX_RUN]; // zeroed only to quiet a false warning of the compiler
    Stages::run (
        n, in, drive,
        [this] (double u) {
            preamp.step();
            const float x = static_cast<float> (static_cast<double> (preamp.value) * (u * 20.07946));
            return static_cast<double> (section1.process (x));
        },
        [this] (double x) { return section2.process (x); },
        [this] (double x) {
            // One step covers the three tone controls, and the filter is renewed before it handles
            // this sample.
            if (tone.step())
                calcEqFilterCoeff();
            return static_cast<double> (static_cast<float> (toneStack.process (x)));
        });

    // The values are positional: three for the numerator, then the denominator from its constant
    // term upward, unlike Rational, which puts the constant last. The output approaches +-0.7036;
    // an input of 1 gives 0.7516 / 1.4928, about 0.504.
    oversampler.process (drive, shaped, n,
                         Waveshaper::CubicRational { 0.1033f, -0.05526f, 0.7036f, 0.162f, 0.3286f, 0.002166f });

    Stages::run (n, shaped, out, [this] (double x) {
        master.step();
        return static_cast<double> (presence.process (static_cast<float> (x)) * 4.0f * master.value);
    });
}
