/*
 * Turns five raw knob values into targets, designs the filters for the sample rate and runs
 * samples through a linear chain. The signal passes sectionA, the tone stack, one of the two
 * bright sections, and sectionD with the master gain. The coefficients must match the current rate
 * before processRun is used, while the master knob reaches it through its smoothed value.
 */
#include "models/amps/carvin/CarvinLegacyCLN.h"

#include "models/dsp/SectionStages.h"
#include "models/dsp/Stages.h"
#include "models/dsp/Tapers.h"

// The order must match the raw indices read in deriveTargets.
const char* const CarvinLegacyCLN::PARAM_NAMES[NUM_PARAMS] = { "Presence", "Master Volume", "Bass", "Middle",
                                                               "Treble" };

void CarvinLegacyCLN::deriveTargets (const float* raw)
{
    // "Presence" is a switch between the two bright sections: its target is the raw value, never smoothed.
    presenceTarget = Taper::raw (raw[0]);
    master.target = Taper::taper7 (raw[1], 0.5, 0.5);
    tone.bass.target = Taper::taper7 (raw[2], 0.15, 0.85);
    tone.middle.target = Taper::taper7 (raw[3], 0.5, 0.5);
    tone.treble.target = Taper::taper7 (raw[4], 0.5, 0.5);
}

void CarvinLegacyCLN::computeCoefficients()
{
    const double fs = samplerate;
    static constexpr double A_NUM[2] = { 40115.44012, 72.44848485 };
    static constexpr double A_DEN[2] = { 721.5007215, 1.0 };
    static constexpr double LOW_NUM[2] = { 0.0, 0.3188405797 };
    static constexpr double LOW_DEN[2] = { 72.46376812, 1.0 };
    // Both bright sections block DC. This one passes about 3221 / 10336 = 0.31 in its middle
    // range, close to lowBright's 0.32, then rises to about 1.0 at the top.
    static constexpr double HIGH_NUM[3] = { 0.0, 3221.47651, 0.9986577181 };
    static constexpr double HIGH_DEN[3] = { 838926.1745, 10335.57047, 1.0 };
    static constexpr double D_NUM[2] = { 0.0, 45.92592593 };
    static constexpr double D_DEN[2] = { 4.62962963, 1.0 };
    sectionA.setFromPrototype (A_NUM, A_DEN, fs);
    calcEqFilterCoeff();
    lowBright.setFromPrototype (LOW_NUM, LOW_DEN, fs);
    highBright.setFromPrototype (HIGH_NUM, HIGH_DEN, fs);
    sectionD.setFromPrototype (D_NUM, D_DEN, fs);
    updatePresence();
}

void CarvinLegacyCLN::processRun (const float* in, float* out, int n)
{
    // The switch is read per block, so one run uses one bright section; the other keeps its state for later.
    const bool high = presenceTarget >= 0.5f;
    Stages::run (
        n, in, out, [this] (double u) { return floatStage (sectionA, u); }, [this] (double x) { return toneStage (x); },
        [this, high] (double x) {
            const float v = static_cast<float> (x);
            return static_cast<double> (high ? highBright.process (v) : lowBright.process (v));
        },
        [this] (double x) {
            // The glide advances before its value is used. At high frequencies sectionD's 45.93
            // times 0.03 leaves a gain of about 1.38 for a master value of 1.
            master.step();
            return static_cast<double> (sectionD.process (static_cast<float> (x)) * 0.03f * master.value);
        });
}
