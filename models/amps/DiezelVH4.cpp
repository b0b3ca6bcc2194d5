/*
 * Runs the signal through two linear filter chains with one oversampled waveshaper between them.
 * deriveTargets turns raw control values into targets, computeCoefficients builds the filters for
 * the current sample rate, and processRun moves the audio through preamp gain, three fixed
 * sections, the shaper, the tone stack, then presence and master. The filters keep their
 * coefficients between runs, so computeCoefficients has to come before the first processRun.
 */
#include "models/amps/DiezelVH4.h"

#include "models/dsp/Stages.h"
#include "models/dsp/Waveshapers.h"

#include "models/dsp/PresenceNetwork.h"
#include "models/dsp/Tapers.h"

// The order is a contract: deriveTargets reads raw[i] as the control named at index i, so both
// must change together.
const char* const DiezelVH4::PARAM_NAMES[NUM_PARAMS] = { "Presence", "Master Volume", "Preamp Volume",
                                                         "Bass",     "Middle",        "Treble" };

void DiezelVH4::deriveTargets (const float* raw)
{
    presenceTarget = Taper::rtaper7 (raw[0], 0.1, 0.9);
    master.target = Taper::taper7 (raw[1], 0.5, 0.5);
    preamp.target = Taper::taper7 (raw[2], 0.5, 0.5);
    tone.bass.target = Taper::taper7 (raw[3], 0.1, 0.9);
    tone.middle.target = Taper::taper7 (raw[4], 0.5, 0.5);
    tone.treble.target = Taper::taper7 (raw[5], 0.5, 0.5);
}

// With b, m and t all 0 the numerator vanishes and the stack is silent. At t = 1 num[3] equals
// den[3], so the gain at the top of the band reaches 1.
void DiezelVH4::toneStackPrototype (double b, double m, double t, double, double* num, double* den)
{
    num[0] = 0.0;
    num[1] = b + 0.04345390071 * m + 0.005460992908 * t;
    num[2] = 0.0003254751773 * b + 1.244669504e-05 * m + 1.874212766e-05 * t + 0.000968 * b * m;
    num[3] = 2.738272908e-07 * b * m + 4.123268085e-07 * b * t;
    den[0] = 22.16312057;
    den[1] = 0.0815248227 + b + 0.04345390071 * m;
    den[2] = 1.874212766e-05 + 0.001998879433 * b + 1.244669504e-05 * m + 0.000968 * b * m;
    den[3] = 4.123268085e-07 * b + 2.738272908e-07 * b * m;
}

void DiezelVH4::calcEqFilterCoeff() { mapToneStack (toneStack, toneStackPrototype, tone, samplerate); }

void DiezelVH4::computeCoefficients()
{
    const double fs = samplerate;
    // A high-pass, a treble shelf and a low-pass in front of the waveshaper.
    static constexpr double S1_NUM[4] = { 0.0, 0.0, 0.0, 1.901333333e-8 };
    static constexpr double S1_DEN[4] = { 0.3333333333, 0.006533333333, 0.00002973333333, 1.901333333e-8 };
    // Equal constant terms hold the gain at 1 for DC, while the s terms raise the highs by 3.21.
    static constexpr double S2_NUM[2] = { 335.5704698, 3.214765101 };
    static constexpr double S2_DEN[2] = { 335.5704698, 1.0 };
    static constexpr double S3_NUM[4] = { 0.3333333333, 0.0, 0.0, 0.0 };
    static constexpr double S3_DEN[4] = { 0.3333333333, 0.000088, 3.16e-9, 2.693333333e-14 };
    section1.setFromPrototype (S1_NUM, S1_DEN, fs);
    section2.setFromPrototype (S2_NUM, S2_DEN, fs);
    section3.setFromPrototype (S3_NUM, S3_DEN, fs);
    calcEqFilterCoeff();
    updatePresence();
    oversampler.computeTaps (samplerate);
}

void DiezelVH4::computePresence() { computeSharedPresence (presence, presenceTarget, samplerate, SHARED_PRESENCE); }

// n must not exceed MAX_RUN, the size of both scratch buffers.
void DiezelVH4::processRun (const float* in, float* out, int n)
{
    float drive[MAX_RUN] {}, shaped[MAX_RUN]; // zeroed only to quiet a false warning of the compiler
    Stages::run (
        n, in, drive,
        [this] (double u) {
            preamp.step();
            const double g = preamp.value;
            // The preamp gain is linear here: g = 0.5 multiplies the input by 100 before the
            // filters and the shaper.
            return section1.process (g * (u * 200.0));
        },
        [this] (double x) { return static_cast<double> (section2.process (static_cast<float> (x))); },
        [this] (double x) { return static_cast<double> (static_cast<float> (section3.process (x))); });

    oversampler.process (drive, shaped, n, Waveshaper::Rational { 124700.0f, 0.0f, 171600.0f, 8536.0f });

    Stages::run (
        n, shaped, out,
        [this] (double x) {
            // The stack is remapped before the sample is filtered, and just when step() returns
            // true; otherwise the last coefficients stay in use.
            if (tone.step())
                calcEqFilterCoeff();
            return toneStack.process (x);
        },
        [this] (double x) {
            master.step();
            return static_cast<double> (presence.process (static_cast<float> (x)) * master.value * 0.9f);
        });
}
