/*
 * Runs each sample through the preamp gain, three fixed filters, a waveshaper, the tone stack,
 * presence and the master volume. Knob positions only set targets: stepSmoothing moves the volumes
 * and tone controls, while presence is taken up in blockStart. computeCoefficients prepares the
 * filters for the current samplerate, so it has to run before audio and again after a rate change.
 */
#include "DiezelVH4.h"

#include "PresenceNetwork.h"
#include "Tapers.h"

// The order matches the raw indices read in deriveTargets.
const char* const DiezelVH4::PARAM_NAMES[NUM_PARAMS] = { "Presence", "Master Volume", "Preamp Volume",
                                                         "Bass",     "Middle",        "Treble" };

void DiezelVH4::deriveTargets (const float* raw)
{
    presenceTarget = Taper::rtaper7 (raw[0], 0.1, 0.9);
    master.target = Taper::taper7 (raw[1], 0.5, 0.5);
    preamp.target = Taper::taper7 (raw[2], 0.5, 0.5);
    bass.target = Taper::taper7 (raw[3], 0.1, 0.9);
    middle.target = Taper::taper7 (raw[4], 0.5, 0.5);
    treble.target = Taper::taper7 (raw[5], 0.5, 0.5);
}

// Coefficients stand in rising powers of s. num[0] is zero, so DC is blocked. Towards high
// frequencies the gain tends to num[3] / den[3], where b cancels: m = t = 0.5 gives about 0.62.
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

void DiezelVH4::calcEqFilterCoeff()
{
    const double fs = samplerate;
    double num[TONE_ORDER + 1], den[TONE_ORDER + 1];
    toneStackPrototype (bass.value, middle.value, treble.value, fs, num, den);
    toneStack.setFromPrototype (num, den, fs);
}

void DiezelVH4::computeCoefficients()
{
    const double fs = samplerate;
    // A high-pass, a treble shelf and a low-pass in front of the waveshaper.
    static constexpr double S1_NUM[4] = { 0.0, 0.0, 0.0, 1.901333333e-8 };
    static constexpr double S1_DEN[4] = { 0.3333333333, 0.006533333333, 0.00002973333333, 1.901333333e-8 };
    // Unity gain at DC, rising to about 3.2 at the top.
    static constexpr double S2_NUM[2] = { 335.5704698, 3.214765101 };
    static constexpr double S2_DEN[2] = { 335.5704698, 1.0 };
    static constexpr double S3_NUM[4] = { 0.3333333333, 0.0, 0.0, 0.0 };
    static constexpr double S3_DEN[4] = { 0.3333333333, 0.000088, 3.16e-9, 2.693333333e-14 };
    section1.setFromPrototype (S1_NUM, S1_DEN, fs);
    section2.setFromPrototype (S2_NUM, S2_DEN, fs);
    section3.setFromPrototype (S3_NUM, S3_DEN, fs);
    calcEqFilterCoeff();
    computePresence (presence, presenceTarget, samplerate, SHARED_PRESENCE);
    // Keeps the next blockStart from repeating this work.
    presenceInUse = presenceTarget;
    oversampler.computeTaps (samplerate);
}

void DiezelVH4::blockStart()
{
    if (presenceTarget != presenceInUse)
    {
        computePresence (presence, presenceTarget, samplerate, SHARED_PRESENCE);
        presenceInUse = presenceTarget;
    }
}

void DiezelVH4::stepSmoothing()
{
    master.step();
    preamp.step();
    // Stepped before the test, since || would stop at a moving bass and leave middle and treble
    // unstepped.
    const bool b = bass.step();
    const bool m = middle.step();
    const bool t = treble.step();
    if (b || m || t)
        calcEqFilterCoeff();
}

float DiezelVH4::processSample (float u)
{
    const double g = preamp.value;
    double x = g * (static_cast<double> (u) * 200.0);
    x = section1.process (x);
    const float shelved = section2.process (static_cast<float> (x));
    x = section3.process (static_cast<double> (shelved));
    // The slope at zero is 124700 / 8536, about 14.6, and v = 0.05 gives about 0.36. The curve
    // peaks near 0.73 around |v| = 92, then falls slowly.
    const float shaped = oversampler.process (static_cast<float> (x), [] (float v) {
        const float a = v < 0.0f ? -v : v;
        return signOf (v) * (124700.0f * a) / (v * v + 171600.0f * a + 8536.0f);
    });
    const double toned = toneStack.process (static_cast<double> (shaped));
    const float y = presence.process (static_cast<float> (toned));
    return y * master.value * 0.9f;
}
