/*
 * Filters a bass signal through two fixed float sections and a double-precision tone stack, then
 * applies the volume. The chain exists twice: processRun handles a block and steps the controls
 * itself, while fxProcess handles one sample and leaves the stepping to stepControls. Both advance
 * the same filter states, so a sample should pass through only one of them, and a change to one
 * path belongs in the other too.
 */
#include "models/amps/VoxyBass.h"

#include "models/amps/VoxAC30.h"
#include "models/dsp/ModelTables.h"
#include "models/dsp/SectionStages.h"
#include "models/dsp/Stages.h"

const char* const VoxyBass::PARAM_NAMES[NUM_PARAMS] = { "Volume", "Bass", "Treble" };

void VoxyBass::deriveTargets (const float* raw)
{
    volume.target = ModelTables::lookup (ModelTables::B25(), raw[0]);
    tone.bass.target = ModelTables::lookup (ModelTables::A25v3(), raw[1]);
    tone.treble.target = ModelTables::lookup (ModelTables::B25(), raw[2]);
}

// The same network as VoxAC30's tone stack, whose prototype is this one with every coefficient negated: the
// response, and every sample the section puts out, are the same.
void VoxyBass::toneStackPrototype (double bass, double middle, double treble, double fs, double* num, double* den)
{
    // Any edit to VoxAC30's prototype changes this amplifier as well.
    VoxAC30::toneStackPrototype (bass, middle, treble, fs, num, den);
}

void VoxyBass::calcEQFilterCoeff() { mapToneStack (toneStack, toneStackPrototype, tone, samplerate); }

void VoxyBass::computeCoefficients()
{
    const double fs = samplerate;
    // The ratio of the first entries is the gain at DC, that of the last entries the gain at the
    // top of the band: 274750 / 444000 = 0.62 and 0.7287 here.
    static constexpr double S1_NUM[3] = { 274750.0, 3068.5, 0.7287 };
    static constexpr double S1_DEN[3] = { 444000.0, 4052.5, 1.0 };
    static constexpr double S2_NUM[3] = { 3.86e9, 138200.0, 1.305 };
    static constexpr double S2_DEN[3] = { 2.8825e9, 102850.0, 1.0 };
    section1.setFromPrototype (S1_NUM, S1_DEN, fs);
    section2.setFromPrototype (S2_NUM, S2_DEN, fs);
    calcEQFilterCoeff();
    updatePresence();
}

void VoxyBass::stepControls()
{
    volume.step();
    if (tone.step())
        calcEQFilterCoeff();
}

float VoxyBass::fxProcess (float x)
{
    const float s = section2.process (section1.process (x));
    const double t = toneStack.process (static_cast<double> (s));
    // The gain is formed in float before the double product. processRun uses the same expression,
    // which keeps the rounding of both paths alike.
    return static_cast<float> (static_cast<double> (volume.value * 40.0f) * t);
}

void VoxyBass::processRun (const float* in, float* out, int n)
{
    Stages::run (
        n, in, out, [this] (double u) { return floatStage (section1, u); },
        [this] (double x) { return floatStage (section2, x); },
        [this] (double x) {
            volume.step();
            if (tone.step())
                calcEQFilterCoeff();
            const double t = toneStack.process (x);
            return static_cast<double> (static_cast<float> (static_cast<double> (volume.value * 40.0f) * t));
        });
}
