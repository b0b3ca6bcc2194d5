/*
 * Filters a bass signal through the input sections, a bass and treble stack, a treble section and
 * one of five presence filters, with gains at both ends. The mid value shapes all the presence
 * filters, but only the selected one is rebuilt: midMoved records the value and raises a
 * generation number, and presenceFilter recomputes a filter whose own number differs.
 * computeCoefficients must run before processRun and again whenever the sample rate changes.
 */
#include "models/amps/bass/AmpegSVT.h"

#include "models/dsp/SectionStages.h"
#include "models/dsp/Stages.h"

const char* const AmpegSVT::PARAM_NAMES[NUM_PARAMS] = { "Presence", "Master Volume", "Preamp Volume",
                                                        "Bass",     "Mid",           "Treble" };

namespace
{
// One quadratic in M per prototype coefficient of a presence filter; N3 = D3 is fixed.
struct PresenceFilterTerms
{
    double n2[3];
    double n3;
    double d1[3];
    double d2[3];
};

// Rows are in the order of presenceFilterIndex: row 0 serves presence below 0.2, row 4 presence
// from 0.8 up.
constexpr PresenceFilterTerms PRESENCE_TERMS[AmpegSVT::PRESENCE_FILTERS] = {
    { { 0.0006768, 0.022608, -0.0144 },
      2.448e-06,
      { 1.437929412, 0.4489411765, -0.8470588235 },
      { 0.0075888, 0.007632, -0.0144 } },
    { { 0.0001562, 0.0045156, -0.00284 },
      4.828e-07,
      { 1.094388235, 0.08185882353, -0.1670588235 },
      { 0.001633, 0.0013916, -0.00284 } },
    { { 4.73e-05, 0.0013674, -0.00086 },
      1.462e-07,
      { 1.028582353, 0.02478823529, -0.05058823529 },
      { 0.0004945, 0.0004214, -0.00086 } },
    { { 2.88e-05, 0.000576, -0.00032 },
      3.84e-08,
      { 1.020517647, 0.0, -0.01882352941 },
      { 0.0003510588235, 0.0, -0.00032 } },
    { { 2.7e-05, 0.00054, -0.0003 },
      1.2e-08,
      { 1.036882353, -0.01764705882, -0.01764705882 },
      { 0.0006277058824, -0.0003, -0.0003 } },
};

// For n2 of the first row, m = 0.2 gives 0.0006768 + 0.0045216 - 0.000576 = 0.0046224.
double quadratic (const double* c, double m) { return c[0] + c[1] * m + c[2] * m * m; }
} // namespace

void AmpegSVT::deriveTargets (const float* raw)
{
    presenceTarget = raw[0];
    master.target = raw[1];
    preamp.target = raw[2];
    tone.bass.target = raw[3];
    // Maps raw 0 to 1 onto 0.2 to 0.9; 0.5 becomes 0.55.
    mid.target = static_cast<float> (0.7 * static_cast<double> (raw[4]) + 0.2);
    tone.treble.target = raw[5];
    // The treble control also drives this second value, from 0.6 to 1, so raw 0.5 gives 0.8.
    secondTreble.target = static_cast<float> (0.4 * static_cast<double> (raw[5]) + 0.6);
}

void AmpegSVT::toneStackPrototype (double bass, double, double treble, double, double* num, double* den)
{
    BassAmpSections::bassTreblePrototype (bass, treble, num, den);
}

int AmpegSVT::presenceFilterIndex (float presence)
{
    // A float 0.2 widens to about 0.200000003, which is not below 0.2, and so selects filter 1.
    // Values below 0 select 0, and a NaN fails every comparison and selects 4, so the index stays
    // inside the table.
    const double p = presence;
    if (p < 0.2)
        return 0;
    if (p < 0.4)
        return 1;
    if (p < 0.6)
        return 2;
    if (p < 0.8)
        return 3;
    return 4;
}

void AmpegSVT::calcEqFilter1Coeff() { mapToneStack (bassTreble, toneStackPrototype, tone, samplerate); }

void AmpegSVT::calcSecondTrebleCoeff()
{
    BassAmpSections::computeTrebleSection (secondTrebleSection, secondTreble.value, samplerate);
}

void AmpegSVT::midMoved()
{
    midComputed = mid.value;
    // One increment makes all five filters stale. The counter starts at 1 and the filters' numbers
    // at 0, so each is computed before its first use.
    ++midGeneration;
}

FilterSection<double, 3>& AmpegSVT::presenceFilter (int index)
{
    auto& filter = presenceFilters[index];
    if (presenceComputedFor[index] != midGeneration)
    {
        const auto& terms = PRESENCE_TERMS[index];
        const double m = midComputed;
        BassAmpSections::setDcBlockingThirdOrder (filter, quadratic (terms.n2, m), terms.n3, quadratic (terms.d1, m),
                                                  quadratic (terms.d2, m), samplerate);
        presenceComputedFor[index] = midGeneration;
    }
    return filter;
}

void AmpegSVT::computeCoefficients()
{
    input.compute (samplerate);
    calcEqFilter1Coeff();
    calcSecondTrebleCoeff();
    // Called even if the mid value rests, because the filters also depend on the sample rate and
    // would otherwise count as current.
    midMoved();
    updatePresence();
}

void AmpegSVT::processRun (const float* in, float* out, int n)
{
    // The presence value is fixed for the block, so is the filter it selects.
    const int selected = presenceFilterIndex (presenceTarget);
    Stages::run (
        n, in, out,
        [this] (double u) {
            preamp.step();
            return static_cast<double> (input.first.process (preamp.value * static_cast<float> (u)));
        },
        [this] (double x) { return floatStage (input.second, x); },
        [this] (double x) {
            if (tone.step())
                calcEqFilter1Coeff();
            return bassTreble.process (x);
        },
        [this] (double x) {
            if (secondTreble.step())
                calcSecondTrebleCoeff();
            return secondTrebleSection.process (x);
        },
        [this, selected] (double x) {
            // This has to precede presenceFilter, which then rebuilds the selected filter from the
            // mid value of this very sample.
            if (mid.step())
                midMoved();
            master.step();
            const double y = presenceFilter (selected).process (x);
            return static_cast<double> (static_cast<float> (y) * 70.0f * master.value);
        });
}
