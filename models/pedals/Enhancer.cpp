/*
 * Turns knob positions into smoothed targets and filter coefficients, and runs a block through the
 * pedal. The gain stage feeds the oversampled clipper, whose local buffer then passes through the
 * two switch filters to the output. Coefficients depend on the sample rate as well as the
 * controls, so computeCoefficients must follow a rate change, while runChain rebuilds a section as
 * its own control moves.
 */
#include "models/pedals/Enhancer.h"

#include "models/dsp/Stages.h"

#include <type_traits>

const char* const Enhancer::PARAM_NAMES[NUM_PARAMS] = { "GAIN", "+3dB", "BRIGHT" };

void Enhancer::deriveTargets (const float* raw)
{
    // Runs backwards, from 1 with the knob at 0 to 0.115 with it at 1, because a smaller value
    // gives more treble gain.
    gain.target = (1.0f - raw[0]) * 0.885f + 0.115f;
    boost.target = raw[1];
    bright.target = raw[2];
}

void Enhancer::computeGainStage()
{
    const float g = gain.value, fs = samplerate;
    // Bilinear form with K = fs: the gain at zero frequency stays at 1 / 1.347368, about 0.74,
    // while at the top it goes from 1.48 at g = 1 to 7.2 at g = 0.115.
    gainStage.b[0] = 0.112f * fs + 0.112f * g * fs + 1.0f;
    gainStage.b[1] = 1.0f - 0.112f * g * fs - 0.112f * fs;
    gainStage.a[0] = 0.1509053f * g * fs + 1.347368f;
    gainStage.a[1] = 1.347368f - 0.1509053f * g * fs;
}

void Enhancer::computeBright()
{
    const float corner = bright.value >= 0.5f ? 151500.0f : 9470.0f;
    setFirstOrder (brightFilter, corner, 0.0f, corner, 1.0f, samplerate);
}

void Enhancer::computeBoost()
{
    const bool on = boost.value >= 0.5f;
    const double gainFactor = on ? 0.9979 : 0.7242;
    const double corner = on ? 1.0605 : 0.7695;
    const double fs = samplerate;
    // Opposite numerator terms cancel a constant input, so the offset left by the asymmetric
    // clipper does not reach the output.
    boostFilter.b[0] = static_cast<float> (gainFactor * fs);
    boostFilter.b[1] = static_cast<float> (-gainFactor * fs);
    boostFilter.a[0] = static_cast<float> (fs + corner);
    boostFilter.a[1] = static_cast<float> (corner - fs);
}

void Enhancer::computeCoefficients()
{
    computeGainStage();
    computeBright();
    computeBoost();
    oversampler.computeTaps (samplerate);
}

// Slope about 1.07 on the positive side and 1.09 on the negative one, tending to 5.321 and -4.373.
void Enhancer::stepControls()
{
    gain.step();
    boost.step();
    bright.step();
}

template <bool STEP>
void Enhancer::runChain (const float* in, float* out, int n)
{
    float shaped[MAX_RUN];
    const auto driven = [this, in] (int k) {
        // With STEP false the test stops before step(), so the smoothed value stays put.
        if (STEP && gain.step())
            computeGainStage();
        return processCut (gainStage, in[k]);
    };
    oversampler.processFrom (driven, shaped, n, [] (auto w) {
        if constexpr (std::is_same_v<decltype (w), float>)
            return softClip (w);
        else
            return softClipLanes (w);
    });

    Stages::run (
        n, shaped, out,
        [this] (double v) {
            if (STEP && bright.step())
                computeBright();
            return static_cast<double> (processCut (brightFilter, -static_cast<float> (v)));
        },
        [this] (double v) {
            if (STEP && boost.step())
                computeBoost();
            return static_cast<double> (processCut (boostFilter, static_cast<float> (v)) * 1.25f);
        });
}

// The skeleton runs the chain with the controls stepping and, on a sample that applies a new rate, held.
template void Enhancer::runChain<true> (const float*, float*, int);
template void Enhancer::runChain<false> (const float*, float*, int);
