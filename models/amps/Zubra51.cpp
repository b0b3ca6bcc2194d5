/*
 * Drives a rational waveshaper through two fixed sections, then shapes the result with a
 * three-control tone stack, another fixed section and the presence network. The preamp value acts
 * ahead of the waveshaper and so sets how hard it is driven; the master value acts last and only
 * scales the level. Both are stepped in the stage that uses them, as is the tone, whose moves
 * rebuild the tone stack. Presence is taken directly from presenceTarget, without a glide.
 * Everything that depends on the sample rate is set in computeCoefficients, which must come before
 * the first run.
 */
#include "models/amps/Zubra51.h"

#include "models/dsp/PresenceNetwork.h"
#include "models/dsp/Stages.h"
#include "models/dsp/Tapers.h"
#include "models/dsp/Waveshapers.h"

// The order here is the order of raw in deriveTargets: entry 4 is the middle and entry 5 the
// treble. Reorder both together or a control moves the wrong value.
const char* const Zubra51::PARAM_NAMES[NUM_PARAMS] = { "Presence", "Master Volume", "Preamp Volume",
                                                       "Bass",     "Middle",        "Treble" };

void Zubra51::deriveTargets (const float* raw)
{
    presenceTarget = Taper::rtaper7 (raw[0], 0.1, 0.9);
    master.target = Taper::taper7 (raw[1], 0.5, 0.5);
    preamp.target = Taper::taper7 (raw[2], 0.5, 0.5);
    tone.bass.target = Taper::taper7 (raw[3], 0.5, 0.5);
    tone.middle.target = Taper::raw (raw[4]);
    tone.treble.target = Taper::raw (raw[5]);
}

void Zubra51::toneStackPrototype (double b, double m, double t, double, double* num, double* den)
{
    // This is evaluated on each sample where the tone moves, so products that several coefficients
    // share are formed once.
    const double m2 = m * m, t2 = t * t;
    const double bm = b * m, bt = b * t, mt = m * t, bm2 = b * m2, m2t = m2 * t;
    // With no constant term in the numerator the stack blocks DC at every setting of the controls.
    num[0] = 0.0;
    num[1] = 0.02422680412 + b + 0.02361496193 * m + 0.00631369074 * t;
    num[2] = 9.26084347e-06 + 0.0003822560922 * b + 6.002923322e-05 * m + 2.61134249e-05 * t + 0.0022 * bm
             + 7.159855478e-06 * mt - 5.329896907e-05 * m2 - 0.001134020619 * bm2 - 7.159855478e-06 * m2t;
    num[3] = 1.759021838e-08 * m + 1.391818626e-08 * t + 7.260643332e-07 * bm + 5.744953478e-07 * bt
             + 8.883948677e-10 * mt - 1.759021838e-08 * m2 - 3.742599656e-07 * bm2 - 1.480658113e-08 * m2t;
    // Stays positive for controls from 0 to 1: 22.69 with bass and treble at 0, about 36.54 with
    // both at 0.5 and 50.38 with both at 1. The middle has no part in it.
    den[0] = 22.69000452 + 22.15330084 * b + 5.53832521 * t;
    den[1] = 0.1245393141 + 1.097939743 * b + 0.04991800995 * m + 0.03023571569 * t + 0.04873726185 * bm
             + 0.2373726185 * bt + 0.01218431546 * mt - 0.02630304802 * m2 - 0.001578422685 * t2 - 0.02512229992 * bm2
             - 0.006280574981 * m2t;
    den[2] = 8.484265447e-05 + 0.002424142667 * b + 7.308456395e-05 * m + 1.978721275e-05 * t + 0.002314678777 * bm
             + 0.0005472804608 * bt + 1.69035395e-05 * mt - 0.0001151900411 * m2 - 8.210922262e-06 * t2
             + 0.0005222197607 * bm * t - 0.00119313339 * bm2 - 6.945059814e-05 * b * t2 - 3.472529907e-06 * m * t2
             - 2.742990878e-05 * m2t - 0.0002691854437 * bm2 * t + 1.78996387e-06 * m2 * t2;
    den[3] = 1.391818626e-08 + 5.744953478e-07 * b + 1.917452256e-08 * m + 3.479546565e-09 * t + 7.547891006e-07 * bm
             + 1.43623837e-07 * bt + 3.227834686e-09 * mt - 3.309270882e-08 * m2 - 3.479546565e-09 * t2
             + 1.240665485e-07 * bm * t - 3.890665467e-07 * bm2 - 1.43623837e-07 * b * t2 - 3.923743999e-09 * m * t2
             - 6.707381251e-09 * m2t - 1.527913159e-07 * bm * t2 - 6.395182913e-08 * bm2 * t + 7.403290565e-09 * m2 * t2
             + 7.875841026e-08 * bm2 * t2;
}

void Zubra51::calcEqFilterCoeff() { mapToneStack (toneStack, toneStackPrototype, tone, samplerate); }

void Zubra51::computeCoefficients()
{
    const double fs = samplerate;
    // This section lets little through, 0.004337 at the top of the band, and the factor of 2000 in
    // processRun makes up for it. With a preamp value of 1 the gain there, after section2, is 2000
    // * 0.004337 * 5.003, about 43.4; at DC it is only about 1.03.
    static constexpr double S1_NUM[3] = { 7.38, 12.495, 0.004337 };
    static constexpr double S1_DEN[3] = { 2108750.0, 2970.0, 1.0 };
    static constexpr double S2_NUM[3] = { 1.53925e10, 544500.0, 5.003 };
    static constexpr double S2_DEN[3] = { 1.04375e8, 16070.0, 1.0 };
    // A third-degree prototype in a fourth-order section: the extra pole and zero at z = -1 cancel.
    static constexpr double S3_NUM[5] = { 0.0, 0.0, -0.001641891657, -0.000001543378157, 0.0 };
    // The non-zero coefficients are negative in numerator and denominator alike, so the signs
    // cancel and the section does not invert.
    static constexpr double S3_DEN[5] = { -8.445944736, -0.4999999284, -0.007466215147, -0.00001695945703, 0.0 };
    section1.setFromPrototype (S1_NUM, S1_DEN, fs);
    section2.setFromPrototype (S2_NUM, S2_DEN, fs);
    section3.setFromPrototype (S3_NUM, S3_DEN, fs);
    // processRun rebuilds the stack only when the tone moves. Without this call, resting controls
    // would leave it mapped for the previous sample rate.
    calcEqFilterCoeff();
    updatePresence();
    oversampler.computeTaps (samplerate);
}

void Zubra51::computePresence() { computeSharedPresence (presence, presenceTarget, samplerate, SHARED_PRESENCE); }

void Zubra51::processRun (const float* in, float* out, int n)
{
    // Runs are never empty; saying so lets the compiler see that drive is written before it is read.
    if (n <= 0)
        return;
    // Both buffers hold MAX_RUN samples, so n must not exceed that.
    float drive[MAX_RUN] {}, shaped[MAX_RUN]; // zeroed only to quiet a false warning of the compiler
    Stages::run (
        n, in, drive,
        [this] (double u) {
            preamp.step();
            return static_cast<double> (section1.process (static_cast<float> (u) * 2000.0f * preamp.value));
        },
        [this] (double x) { return static_cast<double> (section2.process (static_cast<float> (x))); });

    oversampler.process (drive, shaped, n,
                         Waveshaper::CubicRational { 0.06875f, -0.08552f, 0.4816f, 0.00661f, 0.1537f, -0.1302f });

    Stages::run (
        n, shaped, out,
        [this] (double x) {
            // The rebuild comes before the sample is filtered, so the sample already hears the new
            // tone values.
            if (tone.step())
                calcEqFilterCoeff();
            return toneStack.process (x);
        },
        [this] (double x) { return static_cast<double> (static_cast<float> (section3.process (x))); },
        [this] (double x) {
            master.step();
            return static_cast<double> (presence.process (static_cast<float> (x)) * 7.0f * master.value);
        });
}
