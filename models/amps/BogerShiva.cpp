/*
 * Runs blocks through a fixed filter, the tone stack, an oversampled soft clipper and the presence
 * filter. Because the tone stack comes before the clipper, bass and treble change how hard each
 * frequency range is driven, not just the final balance. The preamp value is a plain gain at the
 * input and the master value one at the output. processRun advances the smoothers itself and
 * rebuilds the tone stack while a tone control moves.
 */
#include "models/amps/BogerShiva.h"

#include "models/dsp/Stages.h"
#include "models/dsp/Waveshapers.h"

#include "models/dsp/PresenceNetwork.h"
#include "models/dsp/Tapers.h"

const char* const BogerShiva::PARAM_NAMES[NUM_PARAMS] = { "Presence", "Master Volume", "Preamp Volume", "Bass",
                                                          "Treble" };

void BogerShiva::deriveTargets (const float* raw)
{
    presenceTarget = Taper::rtaper7 (raw[0], 0.1, 0.9);
    master.target = Taper::taper7 (raw[1], 0.5, 0.5);
    preamp.target = Taper::taper7 (raw[2], 0.5, 0.5);
    tone.bass.target = Taper::taper7 (raw[3], 0.1, 0.9);
    tone.treble.target = Taper::taper7 (raw[4], 0.5, 0.5);
}

void BogerShiva::toneStackPrototype (double b, double, double t, double, double* num, double* den)
{
    const double t2 = t * t;
    num[0] = 0.0;
    num[1] = 0.03643041 + b + 0.002195171 * t;
    num[2] = 5.6019e-06 + 0.0007570965 * b + 6.453802e-05 * t;
    // Bass is a factor of both cubic terms, so it cancels in the gain at the highest frequencies,
    // and at b = 0 the network drops to second order. For b above 0 that gain rises from about
    // 0.079 at t = 0 to 1 at t = 1.
    num[3] = 8.955418e-08 * b + 1.03173e-06 * b * t;
    den[0] = 82.97667 + 20.61635 * b + 20.61635 * t;
    den[1] = 0.6386577 + 2.158737 * b + 0.1587095 * t + 0.4978048 * b * t - 0.002265229 * t2;
    den[2] = 7.054005e-05 + 0.01036568 * b + 1.673471e-05 * t + 0.002539622 * b * t - 1.713484e-05 * t2
             - 5.487927e-05 * b * t2;
    den[3] = 1.127681e-06 * b + 2.675276e-07 * b * t - 2.739244e-07 * b * t2;
}

void BogerShiva::calcEqFilterCoeff() { mapToneStack (toneStack, toneStackPrototype, tone, samplerate); }

void BogerShiva::computeCoefficients()
{
    const double fs = samplerate;
    // Equal first coefficients give a gain of 1 at DC, and the zero in the last place lets the
    // response fall to nothing at the highest frequencies.
    static constexpr double S1_NUM[5] = { 0.1666666667, 0.0004566666667, 0.0000000476, 1.373333333e-13, 0.0 };
    static constexpr double S1_DEN[5] = { 0.1666666667, 0.000225, 2.693333334e-8, 3.84e-13, 1.376e-18 };
    section1.setFromPrototype (S1_NUM, S1_DEN, fs);
    calcEqFilterCoeff();
    updatePresence();
    oversampler.computeTaps (samplerate);
}

void BogerShiva::computePresence() { computeSharedPresence (presence, presenceTarget, samplerate, SHARED_PRESENCE); }

// The tone stack sits in front of the waveshaper here.
void BogerShiva::processRun (const float* in, float* out, int n)
{
    // Both buffers hold MAX_RUN samples, so n may not be larger.
    float drive[MAX_RUN] {}, shaped[MAX_RUN]; // zeroed only to quiet a false warning of the compiler
    Stages::run (
        n, in, drive,
        [this] (double u) {
            preamp.step();
            return section1.process (static_cast<double> (preamp.value * static_cast<float> (u)));
        },
        [this] (double x) {
            if (tone.step())
                calcEqFilterCoeff();
            return static_cast<double> (static_cast<float> (toneStack.process (x)));
        });

    // Limits the signal to +-0.5785, with a gain of about 2.31 for small inputs.
    oversampler.process (drive, shaped, n, Waveshaper::SoftClip { 0.5785f, 0.2499f });

    Stages::run (n, shaped, out, [this] (double x) {
        master.step();
        return static_cast<double> (presence.process (static_cast<float> (x)) * 40.0f * master.value);
    });
}
