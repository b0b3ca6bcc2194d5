/*
 * Filters a bass signal through two fixed input sections, a bass and treble stack and a separate
 * treble section, and scales it by the volume. The treble control feeds two smoothed values, one
 * for the stack and one for the treble section, and each rebuilds only its own filter. Blocks go
 * through processRun, which steps the controls as it goes; single samples go through stepControls
 * and then fxProcess, on the same filter states.
 */
#include "models/amps/bass/AmpageFlip.h"

#include "models/dsp/ModelTables.h"
#include "models/dsp/SectionStages.h"
#include "models/dsp/Stages.h"

const char* const AmpageFlip::PARAM_NAMES[NUM_PARAMS] = { "Volume", "Bass", "Treble" };

void AmpageFlip::deriveTargets (const float* raw)
{
    volume.target = ModelTables::lookup (ModelTables::B25(), raw[0]);
    tone.bass.target = ModelTables::lookup (ModelTables::B25(), raw[1]);
    tone.treble.target = ModelTables::lookup (ModelTables::B25(), raw[2]);
    trebleSectionValue.target = ModelTables::lookup (ModelTables::B25v2(), raw[2]);
}

void AmpageFlip::toneStackPrototype (double bass, double, double treble, double, double* num, double* den)
{
    // AmpegSVT uses this prototype too, so a change there alters both amplifiers.
    BassAmpSections::bassTreblePrototype (bass, treble, num, den);
}

void AmpageFlip::calcEQFilterCoeff() { mapToneStack (toneStack, toneStackPrototype, tone, samplerate); }

void AmpageFlip::calcTrebleFilterCoeff()
{
    BassAmpSections::computeTrebleSection (trebleSection, trebleSectionValue.value, samplerate);
}

void AmpageFlip::computeCoefficients()
{
    input.compute (samplerate);
    calcEQFilterCoeff();
    calcTrebleFilterCoeff();
    updatePresence();
}

void AmpageFlip::stepControls()
{
    volume.step();
    if (tone.step())
        calcEQFilterCoeff();
    if (trebleSectionValue.step())
        calcTrebleFilterCoeff();
}

float AmpageFlip::fxProcess (float x)
{
    const float s = input.second.process (input.first.process (x * 35.0f));
    // The stack passes DC with a gain of (0.022 + bass) / 1.242, about 0.42 at a bass value of
    // 0.5. The treble section after it blocks DC.
    const double t = trebleSection.process (toneStack.process (static_cast<double> (s)));
    // Together with the factor of 35 at the input, a volume of 0.5 gives a fixed gain of 35 * 0.5
    // * 1.5 = 26.25 around the filters.
    return static_cast<float> (static_cast<double> (volume.value) * t * 1.5);
}

void AmpageFlip::processRun (const float* in, float* out, int n)
{
    Stages::run (
        n, in, out,
        [this] (double u) { return static_cast<double> (input.first.process (static_cast<float> (u) * 35.0f)); },
        [this] (double x) { return floatStage (input.second, x); },
        [this] (double x) {
            if (tone.step())
                calcEQFilterCoeff();
            return toneStack.process (x);
        },
        [this] (double x) {
            if (trebleSectionValue.step())
                calcTrebleFilterCoeff();
            volume.step();
            const double t = trebleSection.process (x);
            return static_cast<double> (static_cast<float> (static_cast<double> (volume.value) * t * 1.5));
        });
}
