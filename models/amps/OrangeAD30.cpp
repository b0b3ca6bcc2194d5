/*
 * Runs the input through three passes: the band-pass section and preamp gain fill a drive buffer,
 * the oversampled waveshaper turns it into a second buffer, and the tone stack and master gain
 * write the output. deriveTargets sets where the knobs should go, and processRun moves the
 * smoothed values there one step per sample. computeCoefficients has to run before the first
 * processRun and again when samplerate changes.
 */
#include "models/amps/OrangeAD30.h"

#include "models/dsp/Stages.h"
#include "models/dsp/Waveshapers.h"

#include "models/dsp/Tapers.h"

const char* const OrangeAD30::PARAM_NAMES[NUM_PARAMS] = { "Master Volume", "Preamp Volume", "Bass", "Middle",
                                                          "Treble" };

void OrangeAD30::deriveTargets (const float* raw)
{
    master.target = Taper::raw (raw[0]);
    preamp.target = Taper::taper7 (raw[1], 0.5, 0.5);
    tone.bass.target = Taper::taper7 (raw[2], 0.25, 0.75);
    tone.middle.target = Taper::taper7 (raw[3], 0.5, 0.5);
    tone.treble.target = Taper::taper7 (raw[4], 0.5, 0.5);
}

// num[0] = 0 blocks DC, and the other numerator terms all carry a knob value, so l = m = t = 0
// gives silence. t is absent from den: treble moves the zeros and leaves the poles alone.
void OrangeAD30::toneStackPrototype (double l, double m, double t, double /*fs*/, double* num, double* den)
{
    num[0] = 0.0;
    num[1] = l + 0.1988764045 * m + 0.01123595506 * t;
    num[2] = 1.908314607e-4 * l + 3.144269663e-5 * m + 6.723595506e-5 * t + 0.0011 * l * m;
    num[3] = 1.729348315e-7 * l * m + 3.697977528e-7 * l * t;
    den[0] = 89.88764045;
    den[1] = 0.5491235955 + l + 0.1988764045 * m;
    den[2] = 6.723595506e-5 + 0.003149213483 * l + 3.144269663e-5 * m + 0.0011 * l * m;
    den[3] = 3.697977528e-7 * l + 1.729348315e-7 * l * m;
}

void OrangeAD30::calcEqFilterCoeff() { mapToneStack (toneStack, toneStackPrototype, tone, samplerate); }

void OrangeAD30::computeCoefficients()
{
    const double fs = samplerate;
    static constexpr double A_NUM[3] = { 0.0, 0.020800000001331198, 0.0 };
    static constexpr double A_DEN[3] = { 0.500000000032, 0.020500000001312, 2.7200000001740796e-7 };
    // The mid-band gain is about 0.0208 / 0.0205 = 1.015, so processRun drives the shaper with
    // roughly 406 times the preamp value.
    sectionA.setFromPrototype (A_NUM, A_DEN, fs);
    // Built here because processRun rebuilds the stack only while a tone control glides.
    calcEqFilterCoeff();
    oversampler.computeTaps (samplerate);
}

void OrangeAD30::processRun (const float* in, float* out, int n)
{
    // Zeroed only because the compiler cannot see that the stages fill it.
    float drive[MAX_RUN] {}, shaped[MAX_RUN];
    Stages::run (n, in, drive, [this] (double u) {
        preamp.step();
        const double g = preamp.value;
        return static_cast<double> (static_cast<float> (g * (sectionA.process (u) * 400.0)));
    });

    oversampler.process (drive, shaped, n,
                         Waveshaper::CubicRationalPow { 0.1145f, -0.1091f, 0.8126f, 0.1417f, 0.2648f, -0.02084f });

    Stages::run (
        n, shaped, out,
        [this] (double x) {
            if (tone.step())
                calcEqFilterCoeff();
            return toneStack.process (x);
        },
        [this] (double y) {
            master.step();
            return static_cast<double> (static_cast<float> (master.value * (2.0 * y)));
        });
}
