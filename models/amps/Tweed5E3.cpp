/*
 * Filters and amplifies the input, clips it in the oversampler and finishes with one more
 * high-pass section and the master gain. The tone control sits in front of the clipping, so it
 * changes what is distorted as well as how bright the result is. Preamp, tone and master move one
 * step per sample in processRun, and just the tone section is rebuilt during a glide.
 * computeCoefficients must have built all five sections before that.
 */
#include "models/amps/Tweed5E3.h"

#include "models/dsp/Stages.h"
#include "models/dsp/Waveshapers.h"

#include "models/dsp/Tapers.h"

#include <cmath>

const char* const Tweed5E3::PARAM_NAMES[NUM_PARAMS] = { "Preamp Volume", "Master Volume", "Tone" };

void Tweed5E3::deriveTargets (const float* raw)
{
    // The taper's sum is scaled in double before it is rounded, so it reaches 0.8 rather than 1.
    const float x7 = std::pow (raw[0], 7.0f);
    // Half travel gives (0.075 + 0.00664) * 0.8, about 0.065, so most of the gain lies near the
    // top of the knob.
    preamp.target = static_cast<float> ((0.15 * raw[0] + 0.85 * x7) * 0.8);
    master.target = Taper::rtaper7 (raw[1], 0.35, 0.65);
    tone.target = Taper::rtaper7 (raw[2], 0.3, 0.7);
}

// (1 + 1e-6 s) / (1 + (0.002001 - 0.00199 T) s), both sides negated.
void Tweed5E3::computeToneSection()
{
    const double fs = samplerate;
    const double t = tone.value;
    // The gain at DC is 1 for all t, as both pairs sum to -2. At fs = 48000, t = 0 gives a = {
    // -97.048, 95.048 }, a pole at z = 0.979 and dark sound; t = 1 gives { -1.528, -0.472 } and a
    // pole at -0.309. t must stay below about 1.0055, where the time constant would reach zero and
    // then turn negative.
    const double b[2] = { -1.0 - 1e-6 * fs, 1e-6 * fs - 1.0 };
    const double a[2] = { 0.00199 * t * fs - 0.002001 * fs - 1.0, 0.002001 * fs - 0.00199 * t * fs - 1.0 };
    sectionB.setCoefficients (b, a);
}

void Tweed5E3::computeCoefficients()
{
    const double fs = samplerate;
    static constexpr double A_NUM[2] = { 0.0, 1.0 };
    static constexpr double A_DEN[2] = { 227.25, 1.0 };
    static constexpr double C_NUM[3] = { 1.48725e8, 16280.0, 0.8913 };
    static constexpr double C_DEN[3] = { 1.48725e8, 17245.0, 1.0 };
    static constexpr double D_NUM[2] = { 0.0, 1.0 };
    static constexpr double D_DEN[2] = { 22.625, 1.0 };
    static constexpr double E_NUM[2] = { 0.0, 101.0 };
    static constexpr double E_DEN[2] = { 5000.0, 1.0 };
    sectionA.setFromPrototype (A_NUM, A_DEN, fs);
    computeToneSection();
    sectionC.setFromPrototype (C_NUM, C_DEN, fs);
    sectionD.setFromPrototype (D_NUM, D_DEN, fs);
    // Rises towards a gain of 101 above its corner; the factor 0.2 in processRun brings that down
    // to 20.2.
    sectionE.setFromPrototype (E_NUM, E_DEN, fs);
    oversampler.computeTaps (samplerate);
}

void Tweed5E3::processRun (const float* in, float* out, int n)
{
    // Zeroed only because the compiler cannot see that the stages fill it.
    float drive[MAX_RUN] {}, shaped[MAX_RUN];
    Stages::run (
        n, in, drive,
        [this] (double u) {
            preamp.step();
            const float x = static_cast<float> (u * 6.29105);
            // The gain follows the section, so a gliding preamp value does not enter sectionA's
            // history.
            return static_cast<double> (sectionA.process (x) * preamp.value);
        },
        [this] (double x) {
            if (tone.step())
                computeToneSection();
            return static_cast<double> (sectionB.process (static_cast<float> (x)));
        },
        [this] (double x) { return static_cast<double> (sectionC.process (static_cast<float> (x))); },
        [this] (double x) { return static_cast<double> (sectionD.process (static_cast<float> (x))); });

    // Reads n finished samples, so the four stages above must have filled drive first.
    oversampler.process (drive, shaped, n, Waveshaper::SoftClip { 0.8745f, 0.2931f });

    Stages::run (n, shaped, out, [this] (double x) {
        master.step();
        const double e = sectionE.process (static_cast<float> (x));
        return static_cast<double> (static_cast<float> (master.value * (e * 0.2)));
    });
}
