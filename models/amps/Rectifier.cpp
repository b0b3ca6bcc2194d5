/*
 * Amplifies and filters the input into a rational waveshaper, then applies the tone stack, the
 * post filter, the presence network and the master gain. Two routes lead through this chain:
 * processRun takes a whole run in passes, while stepControls followed by fxProcess takes one
 * sample. They share the filter histories and the smoothed values, so a sample must take just one
 * of them, and a change to the chain has to be made in both. computeCoefficients must come before
 * either.
 */
#include "models/amps/Rectifier.h"

#include "models/dsp/PresenceNetwork.h"
#include "models/dsp/SectionStages.h"
#include "models/dsp/Stages.h"
#include "models/dsp/Waveshapers.h"
#include "models/framework/EffectCommon.h"

#include <cmath>

const char* const Rectifier::PARAM_NAMES[NUM_PARAMS] = { "Gain", "Bass", "Middle", "Treble", "Presence", "Master" };

namespace
{
// sign(u) 53530 |u| / (u^2 + 134300 |u| + 8731)
constexpr Waveshaper::Rational SHAPER { 53530.0f, 0.0f, 134300.0f, 8731.0f };

// A raw value outside 0..1 (or not a number) is taken as the nearest end, as the table tapers of the other bass
// models take theirs: a fractional power of a negative value is not a number, a presence above 1.0108 turns the
// presence network unstable, and a huge gain overflows the third-order section in front of the shaper.
double knob (float x) { return EffectCommon::unitRange (x); }
} // namespace

// The powers bend the knob travel: at half travel bass gives 0.125, middle 0.25 and treble about
// 0.354. The exponent 0.1 does the opposite for presence, where a knob at 0.01 already gives about
// 0.63 and one at 0 still gives 0.
void Rectifier::deriveTargets (const float* raw)
{
    gain.target = static_cast<float> (knob (raw[0]));
    const double b = knob (raw[1]), m = knob (raw[2]);
    tone.bass.target = static_cast<float> (b * b * b);
    tone.middle.target = static_cast<float> (m * m);
    tone.treble.target = static_cast<float> (std::pow (knob (raw[3]), 1.5));
    presenceValue.target = static_cast<float> (std::pow (knob (raw[4]), 0.1));
    master.target = static_cast<float> (knob (raw[5]));
}

// At t = 1, num[3] equals den[3] for all b and m, so the highest frequencies pass at unity; the m
// terms, for instance, give 8.779497e-9 - 1.36e-8 = -4.820503e-9. Treble enters num alone, so it
// cannot move the poles. The constants in num[1] and num[2] keep some signal with the three knobs
// at zero.
void Rectifier::toneStackPrototype (double b, double m, double t, double, double* num, double* den)
{
    const double m2 = m * m;
    num[0] = 0.0;
    num[1] = 0.025 + b + 0.02417795 * m + 0.007234043 * t;
    num[2] = 1.032495e-5 + 0.0004129981 * b + 3.223404e-5 * m + 2.72e-5 * t + 0.001 * b * m - 2.5e-5 * m2;
    num[3] = 8.779497e-9 * m + 1.36e-8 * t + 3.511799e-7 * b * m + 5.44e-7 * b * t - 1.36e-8 * m * t - 8.779497e-9 * m2;
    den[0] = 24.17795;
    den[1] = 0.1231431 + b + 0.02417795 * m;
    den[2] = 8.29795e-5 + 0.00223118 * b - 1.32205e-5 * m + 0.001 * b * m - 2.5e-5 * m2;
    den[3] = 1.36e-8 + 5.44e-7 * b - 4.820503e-9 * m + 3.511799e-7 * b * m - 8.779497e-9 * m2;
}

void Rectifier::calcEQFilterCoeff() { mapToneStack (toneStack, toneStackPrototype, tone, samplerate); }

void Rectifier::calcPostFilterCoeff()
{
    // The sections are meant to be taken together: the first cuts the lows to about 0.006 and the
    // other three raise them again, for a combined gain near 0.75 at DC and 0.20 at the top. No
    // knob enters, so only a new samplerate calls for a rebuild.
    static constexpr double NUM[POST_SECTIONS][3] = {
        { 682250.0, 577.0, 0.03257 },
        { 1089000.0, 2756.0, 1.477 },
        { 2.05325e9, 1.156e5, 2.195 },
        { 1.196e9, 103650.0, 1.913 },
    };
    static constexpr double DEN[POST_SECTIONS][3] = {
        { 1.13375e8, 25375.0, 1.0 },
        { 309500.0, 680.0, 1.0 },
        { 5.89e8, 31640.0, 1.0 },
        { 1.17125e8, 27265.0, 1.0 },
    };
    for (int k = 0; k < POST_SECTIONS; ++k)
        post[k].setFromPrototype (NUM[k], DEN[k], static_cast<double> (samplerate));
}

// Reads the smoothed value rather than the target, so the network follows the glide.
void Rectifier::computePresence()
{
    computeSharedPresence (presence, presenceValue.value, samplerate, SHARED_PRESENCE);
}

void Rectifier::computeCoefficients()
{
    const double fs = samplerate;
    static constexpr double S1_NUM[2] = { 0.0, 1.0 };
    static constexpr double S1_DEN[2] = { 277.7778, 1.0 };
    // The gain is -1 at DC, so the lows are inverted, and the zero s^2 and s^3 terms make the
    // highs fall away ahead of the shaper.
    static constexpr double S2_NUM[4] = { -1.827485e11, -2.876462e9, 0.0, 0.0 };
    static constexpr double S2_DEN[4] = { 1.827485e11, 1.458333e8, 26827.49, 1.0 };
    section1.setFromPrototype (S1_NUM, S1_DEN, fs);
    section2.setFromPrototype (S2_NUM, S2_DEN, fs);
    calcEQFilterCoeff();
    calcPostFilterCoeff();
    updatePresence();
    oversampler.computeTaps (samplerate);
}

// Each step comes before its rebuild, which reads the value just reached.
void Rectifier::stepControls()
{
    gain.step();
    if (tone.step())
        calcEQFilterCoeff();
    if (presenceValue.step())
        computePresence();
    master.step();
}

float Rectifier::fxProcess (float x)
{
    // Uses the gain as it stands; without a stepControls call before it, the controls stay frozen.
    const float drive = section2.process (section1.process (x * 5.0f * gain.value));
    float shaped;
    oversampler.process (&drive, &shaped, 1, SHAPER);
    float y = static_cast<float> (toneStack.process (static_cast<double> (shaped)));
    for (auto& section : post)
        y = section.process (y);
    return static_cast<float> (static_cast<double> (presence.process (y) * master.value) * 1.8);
}

void Rectifier::processRun (const float* in, float* out, int n)
{
    // n must not exceed MAX_RUN, the size of both buffers.
    float drive[MAX_RUN], shaped[MAX_RUN];
    Stages::run (
        n, in, drive,
        [this] (double u) {
            gain.step();
            return static_cast<double> (section1.process (static_cast<float> (u) * 5.0f * gain.value));
        },
        [this] (double x) { return floatStage (section2, x); });

    // Takes the whole run at once, so drive has to be complete before this call; that is why the
    // stages are split into two passes.
    oversampler.process (drive, shaped, n, SHAPER);

    Stages::run (
        n, shaped, out,
        [this] (double x) {
            if (tone.step())
                calcEQFilterCoeff();
            return static_cast<double> (static_cast<float> (toneStack.process (x)));
        },
        [this] (double x) { return floatStage (post[0], x); }, [this] (double x) { return floatStage (post[1], x); },
        [this] (double x) { return floatStage (post[2], x); }, [this] (double x) { return floatStage (post[3], x); },
        [this] (double x) {
            // Presence and master move here, once per sample as in stepControls, just before they
            // are used.
            if (presenceValue.step())
                computePresence();
            master.step();
            const float y = presence.process (static_cast<float> (x));
            return static_cast<double> (static_cast<float> (static_cast<double> (y * master.value) * 1.8));
        });
}
