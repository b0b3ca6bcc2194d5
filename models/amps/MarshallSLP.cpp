/*
 * Amplifies and filters the input, shapes it in an oversampled waveshaper, then applies tone
 * stack, presence and master. The presence filter uses constants defined here in place of the
 * shared set. deriveTargets supplies targets, computeCoefficients prepares the filters and the
 * oversampler for the sample rate, and processRun depends on that setup while remapping the tone
 * stack itself when the tone controls move.
 */
#include "models/amps/MarshallSLP.h"

#include "models/dsp/Stages.h"
#include "models/dsp/Waveshapers.h"

#include "models/dsp/PresenceNetwork.h"
#include "models/dsp/Tapers.h"

#include <cmath>

const char* const MarshallSLP::PARAM_NAMES[NUM_PARAMS] = { "Presence", "Master Volume", "Preamp Volume",
                                                           "Bass",     "Middle",        "Treble" };

namespace
{
constexpr PresenceConstants SLP_PRESENCE { 0.001236, 0.00108, 0.001116, 0.03, 1.034333333 };

// The bass control never reaches 0: a x + b x^7 + offset, summed in double and rounded once.
float bassTaper (float x)
{
    const float x7 = std::pow (x, 7.0f);
    return static_cast<float> (0.2 * x + 0.799402 * x7 + 0.000598);
}
} // namespace

void MarshallSLP::deriveTargets (const float* raw)
{
    presenceTarget = Taper::rtaper7 (raw[0], 0.5, 0.5);
    master.target = Taper::raw (raw[1]);
    preamp.target = Taper::taper7 (raw[2], 0.5, 0.5);
    tone.bass.target = bassTaper (raw[3]);
    tone.middle.target = Taper::raw (raw[4]);
    tone.treble.target = Taper::raw (raw[5]);
}

// Controls act upward here, so no inverted tapers are needed. At t = 1 num[3] equals den[3] and
// the highs pass at 1. Both cubic terms scale with l, and would be 0 without the bass offset.
void MarshallSLP::toneStackPrototype (double l, double m, double t, double /*fs*/, double* num, double* den)
{
    num[0] = 0.0;
    num[1] = l + 0.04944444444 * m + 0.005555555556 * t;
    num[2] = 3.089777778e-4 * l + 1.383555556e-5 * m + 1.613333333e-5 * t + 0.0011 * l * m;
    num[3] = 3.043822222e-7 * l * m + 3.549333333e-7 * l * t;
    den[0] = 22.22222222;
    den[1] = 0.07008888889 + l + 0.04944444444 * m;
    den[2] = 1.613333333e-5 + 0.001728711111 * l + 1.383555556e-5 * m + 0.0011 * l * m;
    den[3] = 3.549333333e-7 * l + 3.043822222e-7 * l * m;
}

void MarshallSLP::calcEqFilterCoeff() { mapToneStack (toneStack, toneStackPrototype, tone, samplerate); }

void MarshallSLP::computeCoefficients()
{
    const double fs = samplerate;
    // DC passes at 1, while the zero s^3 term above a nonzero one below makes the response fall
    // off at the top.
    static constexpr double A_NUM[4] = { 0.33333333333297777, 4.0933333333289666e-4, 1.3106666666652688e-8, 0.0 };
    static constexpr double A_DEN[4] = { 0.33333333333297777, 2.9999999999968e-4, 3.7866666666626275e-8,
                                         1.2053333333320475e-12 };
    sectionA.setFromPrototype (A_NUM, A_DEN, fs);
    calcEqFilterCoeff();
    updatePresence();
    oversampler.computeTaps (samplerate);
}

void MarshallSLP::computePresence() { computeSharedPresence (presence, presenceTarget, samplerate, SLP_PRESENCE); }

// Both scratch buffers hold MAX_RUN samples, which bounds n.
void MarshallSLP::processRun (const float* in, float* out, int n)
{
    float drive[MAX_RUN] {}, shaped[MAX_RUN]; // zeroed only to quiet a false warning of the compiler
    Stages::run (n, in, drive, [this] (double u) {
        preamp.step();
        const float g = preamp.value;
        // Formed in float, then widened for the filter: g = 0.5 gives a gain of 37.5.
        const double x = static_cast<double> (static_cast<float> (u) * g * g * 150.0f);
        return static_cast<double> (static_cast<float> (sectionA.process (x)));
    });

    oversampler.process (drive, shaped, n,
                         Waveshaper::CubicRational { 0.1134f, 0.1404f, 0.6758f, 0.3234f, 0.6968f, 0.6963f });

    Stages::run (
        n, shaped, out,
        [this] (double x) {
            if (tone.step())
                calcEqFilterCoeff();
            return toneStack.process (x);
        },
        [this] (double x) {
            master.step();
            return static_cast<double> (presence.process (static_cast<float> (x)) * master.value * 2.5f);
        });
}
