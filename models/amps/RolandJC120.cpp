/*
 * Sends the input through the tone stack and then through one of two output paths, chosen once per
 * run by the bright switch: a filter shaped by the master value, or a plain master gain. With no
 * waveshaper between them, both stages fit in a single pass from in to out. computeCoefficients
 * builds both filters first, since processRun rebuilds them only while their controls glide.
 */
#include "models/amps/RolandJC120.h"

#include "models/dsp/Stages.h"
#include "models/dsp/Tapers.h"

const char* const RolandJC120::PARAM_NAMES[NUM_PARAMS] = { "Presence", "Master Volume", "Bass", "Middle", "Treble" };

void RolandJC120::deriveTargets (const float* raw)
{
    brightSwitch = raw[0];
    master.target = Taper::taper7 (raw[1], 0.5, 0.5);
    tone.bass.target = Taper::taper7 (raw[2], 0.5, 0.5);
    tone.middle.target = Taper::raw (raw[3]);
    tone.treble.target = Taper::inverse (raw[4]);
}

// t runs against the knob: a raw treble of 1 gives t = 0, where num[3] equals den[3] and the
// highest frequencies pass at unity. Raising t only takes away from num and leaves the poles in
// place.
void RolandJC120::toneStackPrototype (double b, double m, double t, double, double* num, double* den)
{
    num[0] = 0.0;
    num[1] = 0.005461276181 + b + 0.06289332684 * m - 0.001461276181 * t;
    num[2] = 3.809137847e-05 + 9.76132489e-05 * b + 9.038129566e-06 * m - 3.770092547e-05 * t + 0.00094 * b * m;
    num[3] = 2.252703361e-09 + 5.631758402e-07 * b + 3.153784705e-10 * m - 2.252703361e-09 * t + 7.884461763e-08 * b * m
             - 5.631758402e-07 * b * t;
    den[0] = 24.35460302;
    den[1] = 0.6338100341 + b + 0.06289332684 * m;
    den[2] = 7.563643449e-05 + 0.009483877253 * b + 9.038129566e-06 * m + 0.00094 * b * m;
    den[3] = 2.252703361e-09 + 5.631758402e-07 * b + 3.153784705e-10 * m + 7.884461763e-08 * b * m;
}

void RolandJC120::calcEqFilterCoeff() { mapToneStack (toneStack, toneStackPrototype, tone, samplerate); }

// The master value sets the level of the lows; highs above the corner pass at unity (m = 1: unity throughout,
// m = 0: silence).
void RolandJC120::calcBrightFilterCoeff()
{
    const double m = master.value;
    // c is zero or negative for m in 0..1, which keeps the pole at s = 1 / c stable; an m outside
    // that range would make it unstable. At m = 0.5, c = -0.00011: the lows pass at 0.5 and the
    // pole lies near s = -9091.
    const double c = 0.00044 * (m * m - m);
    const double num[2] = { -m, c };
    const double den[2] = { -1.0, c };
    bright.setFromPrototype (num, den, static_cast<double> (samplerate));
}

void RolandJC120::computeCoefficients()
{
    calcEqFilterCoeff();
    calcBrightFilterCoeff();
}

void RolandJC120::processRun (const float* in, float* out, int n)
{
    // 0.5 counts as on, and so does a value that is not a number, because the comparison is
    // negated.
    const bool brightOn = ! (brightSwitch < 0.5f);
    Stages::run (
        n, in, out,
        [this] (double x) {
            if (tone.step())
                calcEqFilterCoeff();
            return toneStack.process (x);
        },
        [this, brightOn] (double v) {
            // The bright section follows the master value even while the switch is off, and keeps its histories.
            if (master.step())
                calcBrightFilterCoeff();
            // At a master value of 1 the bright path is 9.6 / 6.0 = 1.6 times as loud as the plain
            // one.
            const float y = brightOn ? bright.process (static_cast<float> (v * 9.6))
                                     : static_cast<float> (v * static_cast<double> (master.value) * 6.0);
            return static_cast<double> (y * 2.6f);
        });
}
