/*
 * Drives a soft clip from a mid-boosting input filter, then passes the result through a fixed
 * coupling filter, the tone stack, presence and master. deriveTargets stores the control targets,
 * and processRun steps preamp, tone and master as the samples go by. computeCoefficients sets up
 * the fixed sections together with the control-dependent ones, and has to run before processing
 * because processRun refreshes nothing but the tone stack.
 */
#include "models/amps/JCM900.h"

#include "models/dsp/Stages.h"
#include "models/dsp/Waveshapers.h"

#include "models/dsp/PresenceNetwork.h"
#include "models/dsp/Tapers.h"

// deriveTargets indexes raw in this order, with presence first and the three tone controls last.
const char* const JCM900::PARAM_NAMES[NUM_PARAMS] = { "Presence", "Master Volume", "Preamp Volume",
                                                      "Bass",     "Middle",        "Treble" };

void JCM900::deriveTargets (const float* raw)
{
    presenceTarget = Taper::rtaper7 (raw[0], 0.1, 0.9);
    master.target = Taper::raw (raw[1]);
    preamp.target = Taper::taper7 (raw[2], 0.5, 0.5);
    tone.bass.target = Taper::taper7 (raw[3], 0.5, 0.5);
    tone.middle.target = Taper::inverse (raw[4]);
    tone.treble.target = Taper::inverse (raw[5]);
}

// The signs are negated on both sides and cancel. Treble runs downward: at t = 0 each remaining
// term of den[3] is twice its partner in num[3], so the highs pass at 0.5, the most this form
// gives at m = 0. With m = 0 and t = 1 the figure is about 0.21.
void JCM900::toneStackPrototype (double l, double m, double t, double /*fs*/, double* num, double* den)
{
    num[0] = 0.0;
    num[1] = -0.0481415220293725 - l + 0.021539830885625277 * m + 0.004601691143747219 * t;
    num[2] = -2.360851624388073e-5 - 0.001231216733422341 * l - 1.684156297285269e-5 * m + 1.3363311081441923e-5 * t
             + 0.0009679999999999999 * l * m + 2.1295999999999997e-5 * m * m;
    num[3] = -5.193873573653761e-7 * l - 1.1426521862038273e-8 * m + 2.2539451357365375e-7 * l * m
             + 2.9399284379172227e-7 * l * t + 6.46784256341789e-9 * m * t + 4.958679298620383e-9 * m * m;
    // Bass and treble both load the denominator, even at s^0, so they move the poles. A change to
    // one control therefore needs all the coefficients recomputed, not just the numerator.
    den[0] = -80.8470584893333 - 68.39852664072191 * l + 15.04767586095882 * t;
    den[1] = -0.2838672076054124 - 3.1955347744983857 * l + 0.04007657854917668 * m + 0.04723739908530523 * t
             + 0.056127299756649526 * l * m + 0.5471741991686314 * l * t - 0.007911717372572414 * m * t
             + 0.0012348005946462895 * m * m + 0.0031017356475300404 * t * t;
    den[2] = -4.721703248776146e-5 - 0.006589285064871365 * l - 0.00012447386110229242 * m - 1.1050794837561194e-5 * t
             + 0.002448570999971593 * l * m + 0.0009586638123644765 * l * t + 2.5886231820394094e-5 * m * t
             + 5.386856199937505e-5 * m * m + 1.0425278148642635e-5 * t * t - 0.0004341513317993731 * l * m * t
             + 0.0001156258121940365 * l * t * t - 1.6263433911882511e-6 * m * t * t - 9.55132929958621e-6 * m * m * t;
    den[3] = -1.0387747147307521e-6 * l - 2.2853043724076546e-8 * m + 4.507890271473075e-7 * l * m
             - 2.4311748642634626e-7 * l * t - 5.348584701379617e-9 * m * t + 9.917358597240766e-9 * m * m
             + 1.0550381486426347e-7 * l * m * t + 2.2935611927013796e-7 * l * t * t + 5.045834623943035e-9 * m * t * t
             + 2.321083927013796e-9 * m * m * t - 9.174244770805518e-8 * l * m * t * t
             - 2.018333849577214e-9 * m * m * t * t;
}

void JCM900::calcEqFilter2Coeff() { mapToneStack (toneStack, toneStackPrototype, tone, samplerate); }

void JCM900::computeCoefficients()
{
    const double fs = samplerate;
    // The outer coefficients match on both sides, so gain is 1 at DC and at the top of the band.
    // Where they cancel in the middle, the s terms alone give 0.0049679 / 0.0002679, a boost of
    // about 18.5 ahead of the clip.
    static constexpr double A_NUM[3] = { 0.49999999995866007, 0.004967899999589254, 2.0764599998283183e-8 };
    static constexpr double A_DEN[3] = { 0.49999999995866007, 0.00026789999997785003, 2.0764599998283183e-8 };
    // The zero constant term blocks DC, so an offset left by the shaper does not reach the tone
    // stack. The top of the band passes at about 0.74.
    static constexpr double B_NUM[4] = { 0.0, 0.007640766065201021, 1.6526133828813595e-5, 4.6079439648857414e-9 };
    static constexpr double B_DEN[4] = { 0.33333329422509117, 0.010119171301514835, 3.437252416597944e-5,
                                         6.263882329212116e-9 };
    sectionA.setFromPrototype (A_NUM, A_DEN, fs);
    sectionB.setFromPrototype (B_NUM, B_DEN, fs);
    calcEqFilter2Coeff();
    updatePresence();
    oversampler.computeTaps (samplerate);
}

void JCM900::computePresence() { computeSharedPresence (presence, presenceTarget, samplerate, SHARED_PRESENCE); }

void JCM900::processRun (const float* in, float* out, int n)
{
    float drive[MAX_RUN] {}, shaped[MAX_RUN]; // zeroed only to quiet a false warning of the compiler
    Stages::run (n, in, drive, [this] (double u) {
        preamp.step();
        const double g = preamp.value;
        // The gain grows with the square of the preamp value: 0.5 gives 12.91293504 * 0.25, about
        // 3.23. The product stays in double until the filter's result is rounded to float.
        return static_cast<double> (static_cast<float> (sectionA.process (u * 12.91293504 * g * g)));
    });

    oversampler.process (drive, shaped, n, Waveshaper::SoftClip { 0.9403f, 0.1677f });

    Stages::run (
        n, shaped, out, [this] (double x) { return sectionB.process (x); },
        [this] (double x) {
            // Stepping comes before filtering, so the sample that moves a control is already
            // processed with the new coefficients.
            if (tone.step())
                calcEqFilter2Coeff();
            return toneStack.process (x);
        },
        [this] (double x) {
            master.step();
            return static_cast<double> (presence.process (static_cast<float> (x)) * 2.5f * master.value);
        });
}
