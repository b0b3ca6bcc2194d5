/*
 * Runs the signal in blocks through four filter sections, an oversampled soft clipper, the tone
 * stack and the presence filter. The smoothed preamp value sets the shape of the first two
 * sections, so their coefficients are rebuilt while it glides, as the tone stack's are while a
 * tone control moves. deriveTargets supplies the targets that the smoothers in processRun
 * approach, and computeCoefficients rebuilds the filters from the current values for the sample
 * rate.
 */
#include "models/amps/Bassman.h"

#include "models/dsp/Stages.h"
#include "models/dsp/Waveshapers.h"

#include "models/dsp/Tapers.h"

#include <cmath>

const char* const Bassman::PARAM_NAMES[NUM_PARAMS] = { "Presence", "Master Volume", "Preamp Volume",
                                                       "Bass",     "Middle",        "Treble" };

namespace
{
// Tone stack parts: treble, bass and middle pots, slope resistor and the three capacitors.
constexpr double R1 = 250.0e3, R2 = 1.0e6, R3 = 25.0e3, R4 = 56.0e3;
constexpr double C1 = 250.0e-12, C2 = 22.0e-9, C3 = 22.0e-9;

void computeBassmanPresence (FilterSection<float, 2>& section, float presence, float fs)
{
    const double p = presence;
    // The zero constant term blocks DC, and the minus signs invert the signal, which cancels the
    // inversion in section2. The gain at the highest frequencies is num[2] / den[2]: size 6 at p =
    // 0, but about 1.11 at p = 1. A smaller p is therefore brighter, which is why deriveTargets
    // reverses the control.
    const double num[3] = { 0.0, -1.0, -(0.000144 + 0.00108 * p) };
    const double den[3] = { 172.4137931, 1.024827586 + 0.1862068966 * p, 0.000024 + 0.00108 * p };
    section.setFromPrototype (num, den, static_cast<double> (fs));
}
} // namespace

void Bassman::deriveTargets (const float* raw)
{
    // Falls from 1 at 0 to 0 at 1.
    const float d = raw[0] - 1.0f;
    // The base is zero or negative over the control's range 0 to 1, so the exponent must stay a
    // whole number or pow returns NaN. An odd one keeps the sign: raw 0.5 gives d = -0.5 and d7 =
    // -0.0078125, hence a target of about 0.254.
    const float d7 = std::pow (d, 7.0f);
    presenceTarget = static_cast<float> (-0.5 * d7 - 0.5 * d);
    master.target = Taper::raw (raw[1]);
    preamp.target = Taper::taper7 (raw[2], 0.5, 0.5);
    tone.bass.target = Taper::taper7 (raw[3], 0.5, 0.5);
    tone.middle.target = Taper::taper7 (raw[4], 0.5, 0.5);
    tone.treble.target = Taper::taper7 (raw[5], 0.5, 0.5);
}

// The unnamed argument is the sample rate. It keeps the signature that mapToneStack is given, but
// this network is computed from the part values alone.
void Bassman::toneStackPrototype (double l, double m, double t, double, double* num, double* den)
{
    const double m2 = m * m;
    const double b1 = t * (C1 * R1) + m * (C3 * R3) + l * ((C1 + C2) * R2) + (C1 + C2) * R3;
    const double b2 = t * (C1 * C2 * R1 * R4 + C1 * C3 * R1 * R4) - m2 * (C1 * C3 * R3 * R3 + C2 * C3 * R3 * R3)
                      + m * (C1 * C3 * R1 * R3 + C1 * C3 * R3 * R3 + C2 * C3 * R3 * R3)
                      + l * (C1 * C2 * R1 * R2 + C1 * C2 * R2 * R4 + C1 * C3 * R2 * R4)
                      + l * m * (C1 * C3 * R2 * R3 + C2 * C3 * R2 * R3)
                      + (C1 * C2 * R1 * R3 + C1 * C2 * R3 * R4 + C1 * C3 * R3 * R4);
    const double b3 = l * m * (C1 * C2 * C3 * R1 * R2 * R3 + C1 * C2 * C3 * R2 * R3 * R4)
                      - m2 * (C1 * C2 * C3 * R1 * R3 * R3 + C1 * C2 * C3 * R3 * R3 * R4)
                      + m * (C1 * C2 * C3 * R1 * R3 * R3 + C1 * C2 * C3 * R3 * R3 * R4)
                      + t * (C1 * C2 * C3 * R1 * R3 * R4) - t * m * (C1 * C2 * C3 * R1 * R3 * R4)
                      + t * l * (C1 * C2 * C3 * R1 * R2 * R4);
    const double a1 = (C1 * R1 + C1 * R3 + C2 * R3 + C2 * R4 + C3 * R4) + m * (C3 * R3) + l * (C1 * R2 + C2 * R2);
    const double a2 = m * (C1 * C3 * R1 * R3 - C2 * C3 * R3 * R4 + C1 * C3 * R3 * R3 + C2 * C3 * R3 * R3)
                      + l * m * (C1 * C3 * R2 * R3 + C2 * C3 * R2 * R3) - m2 * (C1 * C3 * R3 * R3 + C2 * C3 * R3 * R3)
                      + l * (C1 * C2 * R2 * R4 + C1 * C2 * R1 * R2 + C1 * C3 * R2 * R4 + C2 * C3 * R2 * R4)
                      + (C1 * C2 * R1 * R4 + C1 * C3 * R1 * R4 + C1 * C2 * R3 * R4 + C1 * C2 * R1 * R3
                         + C1 * C3 * R3 * R4 + C2 * C3 * R3 * R4);
    // The treble control is absent from a1, a2 and a3. At t = 1 the terms of b3 add up to exactly
    // a3, so full treble passes the highest frequencies at gain 1 wherever a3 is not zero. A
    // change to a part's term has to be made in both sums to keep this.
    const double a3 = l * m * (C1 * C2 * C3 * R1 * R2 * R3 + C1 * C2 * C3 * R2 * R3 * R4)
                      - m2 * (C1 * C2 * C3 * R1 * R3 * R3 + C1 * C2 * C3 * R3 * R3 * R4)
                      + m * (C1 * C2 * C3 * R3 * R3 * R4 + C1 * C2 * C3 * R1 * R3 * R3 - C1 * C2 * C3 * R1 * R3 * R4)
                      + l * (C1 * C2 * C3 * R1 * R2 * R4) + C1 * C2 * C3 * R1 * R3 * R4;

    // The network's variable is 2 s, which makes this the usual bilinear map with 2 fs.
    num[0] = 0.0;
    // Each power of s brings its own factor of 2, hence 2, 4 and 8 for the first, second and
    // third.
    num[1] = 2.0 * b1;
    num[2] = 4.0 * b2;
    num[3] = 8.0 * b3;
    den[0] = 1.0;
    den[1] = 2.0 * a1;
    den[2] = 4.0 * a2;
    den[3] = 8.0 * a3;
}

void Bassman::calcEqFilterCoeff() { mapToneStack (toneStack, toneStackPrototype, tone, samplerate); }

// The two sections in front follow the smoothed preamp value: it shapes the response instead of scaling the input.
void Bassman::calcPreampFilterCoeff()
{
    const double fs = samplerate;
    const double g = preamp.value;
    // The gain at DC is g, while the equal last coefficients hold the highest frequencies at 1 for
    // g between 0 and 1. At g = 0.5 the lows are halved and the top is untouched. At g = 1
    // numerator and denominator coincide and the section is flat; at g = 0 the numerator vanishes
    // and the section gives silence.
    const double num1[3] = { -g, 0.0002 * g * g - 0.0004068 * g, 0.00000004136 * (g * g - g) };
    const double den1[3] = { -1.0, 0.0002 * g * g - 0.0002 * g - 0.0002068, 0.00000004136 * (g * g - g) };
    section1.setFromPrototype (num1, den1, fs);

    const double gfs = preamp.value * samplerate;
    const double n1 = 0.000072 * fs + 0.0001224 * gfs;
    const double d1 = 0.000144 * fs + 0.0001224 * gfs;
    // These are already digital coefficients with the sample rate worked in, so they go to
    // setCoefficients and not through setFromPrototype. The gain is -1 at DC and -n1 / d1 at the
    // top, which is -0.5 for g = 0 and about -0.73 for g = 1.
    const double b[2] = { -1.0 - n1, -1.0 + n1 };
    const double a[2] = { 1.0 + d1, 1.0 - d1 };
    section2.setCoefficients (b, a);
}

void Bassman::computeCoefficients()
{
    const double fs = samplerate;
    static constexpr double S3_NUM[2] = { 60600.0, 0.8728 };
    static constexpr double S3_DEN[2] = { 68100.0, 1.0 };
    // The zero first term removes DC ahead of the clipper, which would otherwise work off centre.
    static constexpr double S4_NUM[2] = { 0.0, 1.014 };
    static constexpr double S4_DEN[2] = { 628.5, 1.0 };
    calcPreampFilterCoeff();
    section3.setFromPrototype (S3_NUM, S3_DEN, fs);
    section4.setFromPrototype (S4_NUM, S4_DEN, fs);
    calcEqFilterCoeff();
    updatePresence();
    oversampler.computeTaps (samplerate);
}

void Bassman::computePresence() { computeBassmanPresence (presence, presenceTarget, samplerate); }

void Bassman::processRun (const float* in, float* out, int n)
{
    // n must not exceed MAX_RUN, the size of both buffers.
    float drive[MAX_RUN] {}, shaped[MAX_RUN]; // zeroed only to quiet a false warning of the compiler
    // Both preamp sections follow the glide of one value, so they share a stage.
    Stages::run (
        n, in, drive,
        [this] (double u) {
            // The coefficients are renewed before the sample is filtered, so both sections use the
            // same preamp value for it.
            if (preamp.step())
                calcPreampFilterCoeff();
            const double x = section1.process (static_cast<double> (static_cast<float> (u) * 6.0f));
            return static_cast<double> (section2.process (static_cast<float> (x)));
        },
        [this] (double x) { return static_cast<double> (section3.process (static_cast<float> (x))); },
        [this] (double x) { return static_cast<double> (section4.process (static_cast<float> (x))); });

    // The output stays within +-0.8745 and reaches half of that at an input of 0.2931. Small
    // signals are amplified by about 2.98.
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
            return static_cast<double> (presence.process (static_cast<float> (x)) * 6.0f * master.value);
        });
}
