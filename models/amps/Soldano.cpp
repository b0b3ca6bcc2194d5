/*
 * Drives the input hard through two filter sections into the oversampled waveshaper, then applies
 * the tone stack, the presence network and the master gain. Preamp, master and tone values are
 * smoothed and move once per sample inside processRun. Presence is not: computePresence reads
 * presenceTarget directly, and processRun never rebuilds that network. computeCoefficients has to
 * run before the first run and after a change of samplerate.
 */
#include "models/amps/Soldano.h"

#include "models/dsp/PresenceNetwork.h"
#include "models/dsp/Stages.h"
#include "models/dsp/Tapers.h"
#include "models/dsp/Waveshapers.h"

const char* const Soldano::PARAM_NAMES[NUM_PARAMS] = { "Presence", "Master Volume", "Preamp Volume",
                                                       "Bass",     "Middle",        "Treble" };

// Middle and treble are inverted, so a raw value of 0.75 becomes a target of 0.25;
// toneStackPrototype expects m and t in that sense.
void Soldano::deriveTargets (const float* raw)
{
    presenceTarget = Taper::rtaper7 (raw[0], 0.1, 0.9);
    master.target = Taper::taper7 (raw[1], 0.6, 0.05);
    preamp.target = Taper::taper7 (raw[2], 0.1, 0.092008);
    tone.bass.target = Taper::taper7 (raw[3], 0.1, 0.9);
    tone.middle.target = Taper::inverse (raw[4]);
    tone.treble.target = Taper::inverse (raw[5]);
}

// With the treble knob full up, t = 0 and num[3] equals den[3], so the highest frequencies pass at
// unity. t appears in num alone, so treble leaves the poles where they are, and num[0] = 0 keeps
// DC out.
void Soldano::toneStackPrototype (double l, double m, double t, double fs, double* num, double* den)
{
    num[0] = 0.0;
    num[1] = 0.05516609673 + l - 0.02442598925 * m - 0.005740107474 * t;
    num[2] =
        3.522129946e-5 + 0.001315935515 * l + 1.925989253e-5 * m - 2.15828041e-5 * t - 0.001 * l * m - 2.5e-5 * m * m;
    num[3] = 7.044259893e-7 * l + 1.761064973e-8 * m - 2.727699072e-7 * l * m - 4.316560821e-7 * l * t
             - 1.079140205e-8 * m * t - 6.81924768e-9 * m * m / fs;
    den[0] = 24.42598925;
    den[1] = 0.1470078163 + l - 0.02442598925 * m;
    den[2] = 3.522129946e-5 + 0.003152769907 * l + 6.518075232e-5 * m - 0.001 * l * m - 2.5e-5 * m * m;
    den[3] = 7.044259893e-7 * l + 1.761064973e-8 * m - 2.727699072e-7 * l * m - 6.81924768e-9 * m * m / fs;
}

void Soldano::calcEqFilterCoeff() { mapToneStack (toneStack, toneStackPrototype, tone, samplerate); }

void Soldano::computeCoefficients()
{
    const double fs = samplerate;
    static constexpr double A_NUM[4] = { 0.0, 6.38168644e-4, 2.47527982028363e-6, 2.397982806779625e-9 };
    static constexpr double A_DEN[4] = { 25.0, 0.5676062602118, 1.0358154134423876e-3, 2.397982806779625e-9 };
    static constexpr double B_NUM[5] = { 1.0000000001495002, 4.654700000695878e-3, 5.287500000790481e-9, 0.0, 0.0 };
    static constexpr double B_DEN[5] = { 0.5000000000747501, 7.572000001132015e-4, 2.2982350003435864e-7,
                                         1.2218850001826721e-11, 9.517500001422866e-17 };
    // Blocks DC, and its equal s^3 coefficients give unity gain at the top.
    sectionA.setFromPrototype (A_NUM, A_DEN, fs);
    // Doubles the lowest frequencies (1.0 / 0.5) and rolls off the highest, as its s^3 and s^4
    // numerator terms are zero.
    sectionB.setFromPrototype (B_NUM, B_DEN, fs);
    calcEqFilterCoeff();
    updatePresence();
    oversampler.computeTaps (samplerate);
}

// A new presenceTarget is heard only after this has run again.
void Soldano::computePresence() { computeSharedPresence (presence, presenceTarget, samplerate, SHARED_PRESENCE); }

void Soldano::processRun (const float* in, float* out, int n)
{
    float drive[MAX_RUN] {}, shaped[MAX_RUN]; // zeroed only to quiet a false warning of the compiler
    Stages::run (
        n, in, drive,
        [this] (double u) {
            preamp.step();
            const double g = preamp.value;
            // The preamp value counts twice: 0.1 gives a gain of 2000, and half of that, 0.05,
            // gives 500.
            return sectionA.process (u * 200000.0 * g * g);
        },
        [this] (double x) { return static_cast<double> (static_cast<float> (sectionB.process (x))); });

    // Needs the complete drive buffer, so the filters before and after the shaper run in separate
    // passes.
    oversampler.process (drive, shaped, n, Waveshaper::Rational { 0.4951f, 0.409f, 1.918f, 0.03848f });

    Stages::run (
        n, shaped, out,
        [this] (double v) {
            if (tone.step())
                calcEqFilterCoeff();
            return toneStack.process (v);
        },
        [this] (double t) {
            master.step();
            // master is applied after the presence network, so its glide does not enter the
            // filter's history.
            return static_cast<double> (presence.process (static_cast<float> (t)) * 2.8f * master.value);
        });
}
