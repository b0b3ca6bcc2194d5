/*
 * Derives the drive, tone and level targets, builds the filters from their smoothed values, and
 * runs blocks through the clipper. runChain first filters the input while recording a blend weight
 * for each sample, then shapes the oversampled signal with those weights, and last applies tone,
 * dip and level. The drive therefore acts twice, through the input stage's coefficients and
 * through the weight between the two curves.
 */
#include "models/pedals/Green9.h"

#include "models/dsp/ModelTables.h"
#include "models/dsp/Stages.h"

#include <cmath>

const char* const Green9::PARAM_NAMES[NUM_PARAMS] = { "DRIVE", "TONE", "LEVEL" };

void Green9::deriveTargets (const float* raw)
{
    drive.target = ModelTables::lookup (ModelTables::gainTab(), raw[0]) + 0.1f;
    tone.target = 1.0f - ModelTables::lookup (ModelTables::toneTab(), raw[1]);
    level.target = raw[2] * 0.6f;
}

void Green9::computeInputStage()
{
    // Zero frequency passes at gain 1, and the top gain is the ratio of the two s terms: about
    // 22.5 at drive 0.1 and 118 at drive 1.
    setFirstOrder (inputStage, 1.0f, 0.0052358f + 0.047f * drive.value, 1.0f, 4.418e-4f, samplerate);
}

void Green9::computeToneSection()
{
    // The gain at zero frequency is 1 / 1.1 for every t. For t from 0 to 1 all denominator terms
    // stay negative, which keeps the poles stable; at the very top, t = 1 passes about 8.3 times
    // as much as t = 0.
    const float t = tone.value, t2 = t * t;
    const float num[3] = { -1.0f, 0.0088f * t2 - 0.009504f * t - 9.68e-5f, 0.0f };
    const float den[3] = { -1.1f, 0.00968f * t2 - 0.00924f * t - 9.8648e-4f,
                           -4.2592e-8f + 3.872e-6f * t2 - 3.872e-6f * t };
    setSecondOrder (toneSection, num, den, samplerate);
}

void Green9::computeCoefficients()
{
    computeInputStage();
    computeToneSection();
    // Equal outer terms give gain 1 at both ends of the spectrum; at the centre only the middle
    // terms remain, 2421.5 / 3422 or about 0.71. No control enters, so only a new rate calls for a
    // rebuild.
    static constexpr float DIP_NUM[3] = { 1.66875e8f, 2421.5f, 1.0f };
    static constexpr float DIP_DEN[3] = { 1.66875e8f, 3422.0f, 1.0f };
    setSecondOrder (dipSection, DIP_NUM, DIP_DEN, samplerate);
    oversampler.computeTaps (samplerate);
}

float Green9::blendWeight (float d)
{
    // The fit runs from 1 at d = 0, where only f1 sounds, through about 0.71 at d = 0.1 to nearly
    // 0 at d = 1, where f0 takes over.
    const float q = 1.0f / (10.0f * d + 1.0f);
    return -0.30626f * q * q + 0.90423f * q + 0.19275f * d * d - 0.67445f * d + 0.40203f;
}

// Six regions, each with its own fitted pair; the limits -4, 0 and 5 are compared in single precision, -0.6 and
// 0.45 in double, so the floats nearest to those two fall below them.
Green9::Curves Green9::curves (float w)
{
    const float a = std::fabs (w);
    const double wd = w;
    double f0, f1;
    if (w < -4.0f)
    {
        const double c = 0.01f * a, f = a / (a + 20.0f);
        f0 = -(0.6172 + 0.19427 * c - 0.062215 * c * c + 0.4787 * f - 0.31759 * f * f);
        f1 = -(0.92866 + 0.24912 * c - 0.066952 * c * c + 0.5088 * f - 0.35034 * f * f);
    }
    else if (wd < -0.6)
    {
        const double e = 0.0625f * a, f = (a + 1.0f) / (10.0f * a);
        f0 = -(0.7399 + 0.46524 * e - 0.50744 * e * e - 1.0627 * f - 0.07924 * f * f);
        f1 = -(0.72877 + 0.84431 * e - 1.0797 * e * e + 2.5778 * f - 12.0137 * f * f);
    }
    else if (w < 0.0f)
    {
        // Near zero the fit uses a / (2a + 1), since the neighbouring region's (a + 1) / (10a)
        // would divide by zero. Here and in the next region each term vanishes with the input, so
        // silence stays silence.
        const double ad = a, j = a / (2.0f * a + 1.0f);
        f0 = -(2.5806 * ad - 1.5563 * ad * ad - 1.6452 * j - 0.96583 * j * j);
        f1 = -(1.7583 * ad - 0.42555 * ad * ad - 0.73212 * j - 1.481 * j * j);
    }
    else if (wd < 0.45)
    {
        const double j = w / (2.0f * w + 1.0f);
        f0 = 7.2213 * wd - 4.4974 * wd * wd - 6.196 * j - 8.8326 * j * j;
        f1 = 1.9724 * wd - 0.59242 * wd * wd - 0.95371 * j - 1.6991 * j * j;
    }
    else if (w < 5.0f)
    {
        const double e = 0.0625f * w, f = (w + 1.0f) / (10.0f * w);
        f0 = 0.56035 + 0.28434 * e - 0.27776 * e * e - 0.52409 * f - 0.22476 * f * f;
        f1 = 0.56178 + 0.57267 * e - 0.69257 * e * e + 1.3763 * f - 5.5328 * f * f;
    }
    else
    {
        const double c = 0.01f * w, f = w / (w + 20.0f);
        f0 = 0.50426 + 0.10363 * c - 0.031526 * c * c + 0.2763 * f - 0.16398 * f * f;
        f1 = 0.70332 + 0.14893 * c - 0.032962 * c * c + 0.28615 * f - 0.17428 * f * f;
    }
    return { static_cast<float> (f0), static_cast<float> (f1) };
}

void Green9::stepControls()
{
    drive.step();
    tone.step();
    level.step();
}

template <bool STEP>
void Green9::runChain (const float* in, float* out, int n)
{
    if (n <= 0)
        return;
    float driven[MAX_RUN], weights[MAX_RUN], shaped[MAX_RUN];
    for (int k = 0; k < n; ++k)
    {
        if (STEP && drive.step())
            computeInputStage();
        if (drive.value != weightDrive) // the weight follows the smoothed drive, also on the sample it arrives
        {
            weightDrive = drive.value;
            weight = blendWeight (weightDrive);
        }
        // Kept for each sample because the clipper runs after this loop, when the member already
        // holds the block's last weight.
        weights[k] = weight;
        driven[k] = processCut (inputStage, in[k]);
    }

    // The oversampler shapes the eight sub-samples of one sample after another.
    int sub = 0;
    oversampler.process (driven, shaped, n, [&] (float w) {
        // Calls 0 to 7 read weights[0], calls 8 to 15 weights[1], so the index holds only while
        // the shaper is called exactly eight times a sample, in order.
        const float weight = weights[sub++ >> 3];
        const Curves c = curves (w);
        return weight * c.f1 + (1.0f - weight) * c.f0;
    });

    Stages::run (
        n, shaped, out,
        [this] (double v) {
            if (STEP && tone.step())
                computeToneSection();
            return static_cast<double> (processCut (toneSection, static_cast<float> (v)));
        },
        [this] (double v) {
            if (STEP)
                level.step();
            // The level may be tiny but not zero: cut what that would leave below -300 dB as well.
            return static_cast<double> (
                EffectCommon::flushTiny (processCut (dipSection, static_cast<float> (v)) * level.value));
        });
}

// The skeleton runs the chain with the controls stepping and, on a sample that applies a new rate, held.
template void Green9::runChain<true> (const float*, float*, int);
// Both forms are instantiated here because the template's body is in this source file, while the
// header only declares it.
template void Green9::runChain<false> (const float*, float*, int);
