/*
 * Passes the signal through five second-order filters whose coefficients depend only on fixed
 * tables and the sample rate, so they must be recomputed when the rate changes.
 */
#include "models/effects/EQ.h"

#include "models/dsp/Stages.h"

const char* const EQ::PARAM_NAMES[6] = { "Presence", "Master Volume", "Preamp Volume", "Bass", "Middle", "Treble" };

// Row i pairs with row i of SECTION_DEN: the first prototype's gain at s = 0 is 10822.5 / 30800,
// about 0.35.
const double EQ::SECTION_NUM[NUM_SECTIONS][3] = {
    { 10822.5, 61.4, 0.7341 },  { 324500.0, 438.45, 0.8079 }, { 3.0675e7, 11430.0, 1.003 },
    { 5.35e8, 41525.0, 1.367 }, { 2.0295e8, 59950.0, 1.302 },
};

const double EQ::SECTION_DEN[NUM_SECTIONS][3] = {
    { 30800.0, 112.3, 1.0 },    { 2747500.0, 4485.5, 1.0 }, { 1.85725e8, 11180.0, 1.0 },
    { 2.3855e7, 33150.0, 1.0 }, { 2.8175e7, 38555.0, 1.0 },
};

void EQ::computeCoefficients()
{
    // fs squared is formed in single precision, everything else in double.
    const double powers[3] = { 1.0, samplerate, static_cast<float> (samplerate * samplerate) };
    for (int i = 0; i < NUM_SECTIONS; ++i)
        sections[i].setFromPrototype (SECTION_NUM[i], SECTION_DEN[i], powers);
}

void EQ::processRun (const float* in, float* out, int n)
{
    // i is captured by value because the returned callable outlives this call.
    auto section = [this] (int i) {
        return [this, i] (double x) { return static_cast<double> (sections[i].process (static_cast<float> (x))); };
    };
    // Written out one by one, so a change of NUM_SECTIONS must be matched here.
    Stages::run (n, in, out, section (0), section (1), section (2), section (3), section (4));
}
