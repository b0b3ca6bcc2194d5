/*
 * Applies a squared preamp gain, a high-pass and a low-pass, clips the result in an oversampled
 * shaper, and finishes with tone stack, presence and a squared master gain. Control values enter
 * through deriveTargets, where middle and treble are turned upside down to suit the prototype.
 * computeCoefficients must run first for the current sample rate; after that processRun remaps the
 * tone stack as its controls move.
 */
#include "models/amps/JTM45.h"

#include "models/dsp/Stages.h"
#include "models/dsp/Waveshapers.h"

#include "models/dsp/PresenceNetwork.h"
#include "models/dsp/Tapers.h"

#include <cmath>

const char* const JTM45::PARAM_NAMES[NUM_PARAMS] = { "Presence", "Master Volume", "Preamp Volume",
                                                     "Bass",     "Middle",        "Treble" };

namespace
{
// 1 - (a x + b x^7), the whole sum in double and rounded once.
float invertedTaper7 (float x, double a, double b)
{
    const float x7 = std::pow (x, 7.0f);
    return static_cast<float> (1.0 - (a * x + b * x7));
}
} // namespace

void JTM45::deriveTargets (const float* raw)
{
    presenceTarget = Taper::rtaper7 (raw[0], 0.1, 0.9);
    master.target = Taper::raw (raw[1]);
    preamp.target = Taper::taper7 (raw[2], 0.2, 0.002049);
    tone.bass.target = Taper::taper7 (raw[3], 0.1, 0.9);
    tone.middle.target = invertedTaper7 (raw[4], 0.5, 0.5);
    tone.treble.target = invertedTaper7 (raw[5], 0.5, 0.5);
}

// Larger m and t mean less middle and treble. At t = 0 num[3] equals den[3] and the highs pass at
// 1; with m = 0 and t = 1 they drop to about 0.26. The negated signs cancel in the ratio.
void JTM45::toneStackPrototype (double l, double m, double t, double /*fs*/, double* num, double* den)
{
    num[0] = 0.0;
    num[1] = -0.03110972569 - l + 0.005486284289 * m + 0.0006234413965 * t;
    num[2] =
        -2.05361596e-5 - 0.00128553616 * l - 2.681421446e-5 * m + 1.521197007e-5 * t + 0.0011 * l * m + 2.75e-5 * m * m;
    num[3] = -7.406483791e-7 * l - 1.851620948e-8 * m + 1.920199501e-7 * l * m + 5.486284289e-7 * l * t
             + 1.371571072e-8 * m * t + 4.800498753e-9 * m * m;
    den[0] = -4.987531172;
    den[1] = -0.1528054863 - l + 0.005486284289 * m;
    den[2] = -2.05361596e-5 - 0.005674563591 * l - 1.365399002e-4 * m + 0.0011 * l * m + 2.75e-5 * m * m;
    den[3] = -7.406483791e-7 * l - 1.851620948e-8 * m + 1.920199501e-7 * l * m + 4.800498753e-9 * m * m;
}

void JTM45::calcEqFilterCoeff() { mapToneStack (toneStack, toneStackPrototype, tone, samplerate); }

void JTM45::computeCoefficients()
{
    const double fs = samplerate;
    // A first-order high-pass: zero gain at DC, and 1 at the top because both s terms are equal.
    static constexpr double A_NUM[2] = { 0.0, 0.000408080401 };
    static constexpr double A_DEN[2] = { 1.0, 0.000408080401 };
    sectionA.setFromPrototype (A_NUM, A_DEN, fs);

    // 1 / (1 + 1.4996e-4 s) with both sides negated, the time constant kept as its two terms.
    const double bNum[2] = { -1.0, -1.0 };
    // At 48 kHz these come to about -8.198 and 6.198. Their sum is -2, like that of the numerator,
    // so gain at DC is 1; changing the sign on one side alone would invert the signal.
    const double bDen[2] = { 4.10120803005e-8 * fs - 0.00015 * fs - 1.0, 0.00015 * fs - 4.10120803005e-8 * fs - 1.0 };
    sectionB.setCoefficients (bNum, bDen);

    updatePresence();
    calcEqFilterCoeff();
    oversampler.computeTaps (samplerate);
}

void JTM45::computePresence() { computeSharedPresence (presence, presenceTarget, samplerate, SHARED_PRESENCE); }

void JTM45::processRun (const float* in, float* out, int n)
{
    float drive[MAX_RUN] {}, shaped[MAX_RUN]; // zeroed only to quiet a false warning of the compiler
    Stages::run (
        n, in, drive,
        [this] (double u) {
            preamp.step();
            const double g = preamp.value;
            return static_cast<double> (sectionA.process (static_cast<float> (u * 100.0 * g * g)));
        },
        [this] (double x) { return static_cast<double> (sectionB.process (static_cast<float> (x))); });

    oversampler.process (drive, shaped, n, Waveshaper::SoftClip { 0.4267f, 0.02243f });

    Stages::run (
        n, shaped, out,
        [this] (double x) {
            if (tone.step())
                calcEqFilterCoeff();
            return toneStack.process (x);
        },
        [this] (double x) {
            master.step();
            const float y = presence.process (static_cast<float> (x));
            // Multiplying by the master twice makes the control quadratic: 0.5 gives a factor of 8
            // * 0.25 = 2.
            return static_cast<double> (y * 8.0f * master.value * master.value);
        });
}
