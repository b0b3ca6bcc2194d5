/*
 * Models a six-control amplifier one sample at a time. deriveTargets turns the raw controls into
 * targets, stepSmoothing moves the smoothed values towards them, and processSample uses those
 * values while the signal passes two fixed filters, an oversampled waveshaper, the tone stack and
 * the presence filter. Presence is not smoothed: blockStart rebuilds its filter when the target
 * has moved. The filters depend on the sample rate, so computeCoefficients must run again when
 * that changes.
 */
#include "Soldano.h"

#include "PresenceNetwork.h"
#include "Tapers.h"

// deriveTargets reads raw[] by these positions, so the two must be reordered together.
const char* const Soldano::PARAM_NAMES[NUM_PARAMS] = { "Presence", "Master Volume", "Preamp Volume",
                                                       "Bass",     "Middle",        "Treble" };

void Soldano::deriveTargets (const float* raw)
{
    presenceTarget = Taper::rtaper7 (raw[0], 0.1, 0.9);
    master.target = Taper::taper7 (raw[1], 0.6, 0.05);
    preamp.target = Taper::taper7 (raw[2], 0.1, 0.092008);
    bass.target = Taper::taper7 (raw[3], 0.1, 0.9);
    middle.target = Taper::inverse (raw[4]);
    treble.target = Taper::inverse (raw[5]);
}

void Soldano::toneStackPrototype (double l, double m, double t, double fs, double* num, double* den)
{
    num[0] = 0.0;
    num[1] = 0.05516609673 + l - 0.02442598925 * m - 0.005740107474 * t;
    num[2] =
        3.522129946e-5 + 0.001315935515 * l + 1.925989253e-5 * m - 2.15828041e-5 * t - 0.001 * l * m - 2.5e-5 * m * m;
    num[3] = 7.044259893e-7 * l + 1.761064973e-8 * m - 2.727699072e-7 * l * m - 4.316560821e-7 * l * t
             - 1.079140205e-8 * m * t - 6.81924768e-9 * m * m / fs;
    // Treble appears in the numerator alone. With l = 1 and m = 0, num[3] / den[3] falls from 1 at
    // t = 0 to about 0.387 at t = 1, so a larger t lowers the highest frequencies.
    den[0] = 24.42598925;
    den[1] = 0.1470078163 + l - 0.02442598925 * m;
    den[2] = 3.522129946e-5 + 0.003152769907 * l + 6.518075232e-5 * m - 0.001 * l * m - 2.5e-5 * m * m;
    den[3] = 7.044259893e-7 * l + 1.761064973e-8 * m - 2.727699072e-7 * l * m - 6.81924768e-9 * m * m / fs;
}

void Soldano::calcEqFilterCoeff()
{
    const double fs = samplerate;
    double num[TONE_ORDER + 1], den[TONE_ORDER + 1];
    toneStackPrototype (bass.value, middle.value, treble.value, fs, num, den);
    toneStack.setFromPrototype (num, den, fs);
}

void Soldano::computeCoefficients()
{
    const double fs = samplerate;
    static constexpr double A_NUM[4] = { 0.0, 6.38168644e-4, 2.47527982028363e-6, 2.397982806779625e-9 };
    static constexpr double A_DEN[4] = { 25.0, 0.5676062602118, 1.0358154134423876e-3, 2.397982806779625e-9 };
    static constexpr double B_NUM[5] = { 1.0000000001495002, 4.654700000695878e-3, 5.287500000790481e-9, 0.0, 0.0 };
    static constexpr double B_DEN[5] = { 0.5000000000747501, 7.572000001132015e-4, 2.2982350003435864e-7,
                                         1.2218850001826721e-11, 9.517500001422866e-17 };
    sectionA.setFromPrototype (A_NUM, A_DEN, fs);
    sectionB.setFromPrototype (B_NUM, B_DEN, fs);
    calcEqFilterCoeff();
    computePresence (presence, presenceTarget, samplerate, SHARED_PRESENCE);
    // Remembered so that the next blockStart does not build the same filter again.
    presenceInUse = presenceTarget;
    oversampler.computeTaps (samplerate);
}

void Soldano::blockStart()
{
    if (presenceTarget != presenceInUse)
    {
        computePresence (presence, presenceTarget, samplerate, SHARED_PRESENCE);
        presenceInUse = presenceTarget;
    }
}

void Soldano::stepSmoothing()
{
    master.step();
    preamp.step();
    // The results are stored first because calling step() inside the || would skip the later
    // controls once one returned true, and their glide would stall.
    const bool b = bass.step();
    const bool m = middle.step();
    const bool t = treble.step();
    if (b || m || t)
        calcEqFilterCoeff();
}

float Soldano::processSample (float u)
{
    const double g = preamp.value;
    // The preamp value acts squared: 0.5 gives a factor of 50000, a quarter of the 200000 at 1.
    double x = static_cast<double> (u) * 200000.0 * g * g;
    x = sectionA.process (x);
    x = sectionB.process (x);
    // The curve is odd and levels off at +-0.409. Its denominator is at least 0.03848, so silence
    // cannot divide by zero.
    const float shaped = oversampler.process (static_cast<float> (x), [] (float v) {
        const float a = v < 0.0f ? -v : v;
        return signOf (v) * (0.4951f * a + 0.409f * v * v) / (v * v + 1.918f * a + 0.03848f);
    });
    const double toned = toneStack.process (static_cast<double> (shaped));
    const float y = presence.process (static_cast<float> (toned));
    return y * 2.8f * master.value;
}
