/*
 * Runs a sample block through a preamp gain and two fixed float sections, a soft clip inside the
 * oversampler, then a bass and treble tone stack, a low-pass and the output gain. deriveTargets
 * turns raw controls into targets; processRun steps the smoothed values sample by sample and
 * rebuilds the tone stack while it glides. Presence is not stepped there, so its section is built
 * straight from presenceTarget. computeCoefficients has to run for the current sample rate before
 * processRun, which relies on the sections and taps it sets.
 */
#include "models/amps/VoxAC30.h"

#include "models/dsp/Stages.h"
#include "models/dsp/Waveshapers.h"

#include "models/dsp/Tapers.h"

#include <cmath>

const char* const VoxAC30::PARAM_NAMES[NUM_PARAMS] = { "Presence", "Master Volume", "Preamp Volume", "Bass", "Treble" };

namespace
{
// The presence is a first-order low-pass whose corner falls as P rises.
void computeVoxPresence (FilterSection<float, 1>& section, float presence, float fs)
{
    // The time constant in samples: at 48000 Hz it is about 0.78 for a presence of 0 and 21.5 for
    // 1, moving the pole (tau - 1) / (tau + 1) from about -0.12 to 0.91.
    const double tau = (0.00001632 + 0.00043248 * static_cast<double> (presence)) * static_cast<double> (fs);
    // The gain at DC is -1 for any tau, since the denominator sums to 2. The negative output
    // factor in processRun turns the sign back.
    const double b[2] = { -1.0, -1.0 };
    const double a[2] = { 1.0 + tau, 1.0 - tau };
    section.setCoefficients (b, a);
}
} // namespace

void VoxAC30::deriveTargets (const float* raw)
{
    presenceTarget = Taper::taper7 (raw[0], 0.5, 0.5);
    master.target = Taper::rtaper7 (raw[1], 0.5, 0.5);
    preamp.target = Taper::taper7 (raw[2], 0.6, 0.4);
    // The offset joins the sum in double so the target is rounded once.
    const float b7 = std::pow (raw[3], 7.0f);
    // Raw 0, 0.5 and 1 give 0.05, about 0.352 and 0.95, so the bass target stays off both ends of
    // the range.
    tone.bass.target = static_cast<float> (0.6 * raw[3] + 0.3 * b7 + 0.05);
    tone.treble.target = Taper::taper7 (raw[4], 0.7, 0.25);
}

void VoxAC30::toneStackPrototype (double b, double, double t, double, double* num, double* den)
{
    const double b2 = b * b;
    num[0] = 0.0;
    num[1] = -0.01997732426 - 0.9900226757 * b - 0.002290249433 * t + 0.002267573696 * b * t + b2;
    num[2] =
        -2.195011338e-06 - 0.0005587301587 * b - 2.015419501e-05 * t + 1.995464853e-05 * b * t + 0.0005597278912 * b2;
    num[3] = -4.829024943e-08 * b - 4.433922902e-07 * b * t + 4.829024943e-08 * b2 + 4.390022676e-07 * b2 * t;
    // This reaches zero at b = 1.01. With bass targets of 0.05 to 0.95 all four denominator
    // coefficients stay negative, so keep that range if the bass taper changes.
    den[0] = -22.90249433 + 22.67573696 * b;
    den[1] = -0.2238095238 - 0.7882086168 * b + b2;
    den[2] = -2.234920635e-05 - 0.004972698413 * b + 0.004949750567 * b2;
    den[3] = -4.916825397e-07 * b + 4.87292517e-07 * b2;
}

void VoxAC30::calcEqFilterCoeff() { mapToneStack (toneStack, toneStackPrototype, tone, samplerate); }

void VoxAC30::computeCoefficients()
{
    const double fs = samplerate;
    static constexpr double S1_NUM[3] = { 0.0, 0.844121, 0.0000131580737359 };
    static constexpr double S1_DEN[3] = { 2000.0, 1.0311758, 0.0000131580737359 };
    static constexpr double S2_NUM[2] = { 0.0, 1.0 };
    static constexpr double S2_DEN[2] = { 22.625, 1.0 };
    section1.setFromPrototype (S1_NUM, S1_DEN, fs);
    section2.setFromPrototype (S2_NUM, S2_DEN, fs);
    calcEqFilterCoeff();
    updatePresence();
    oversampler.computeTaps (samplerate);
}

void VoxAC30::computePresence() { computeVoxPresence (presence, presenceTarget, samplerate); }

void VoxAC30::processRun (const float* in, float* out, int n)
{
    float drive[MAX_RUN] {}, shaped[MAX_RUN]; // zeroed only to quiet a false warning of the compiler
    Stages::run (
        n, in, drive,
        [this] (double u) {
            preamp.step();
            // The preamp value counts squared: at 0.5 the gain is 25 * 0.25 = 6.25.
            const double g = preamp.value;
            return static_cast<double> (section1.process (static_cast<float> (u * 25.0 * g * g)));
        },
        [this] (double x) { return static_cast<double> (section2.process (static_cast<float> (x))); });

    oversampler.process (drive, shaped, n, Waveshaper::SoftClip { 0.8745f, 0.2931f });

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
            return static_cast<double> (y * -10.0f * master.value * master.value);
        });
}
