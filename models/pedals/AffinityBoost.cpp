#include "models/pedals/AffinityBoost.h"

#include "models/dsp/Waveshapers.h"

#include "models/dsp/ModelTables.h"
#include "models/dsp/Stages.h"

#include <cmath>

const char* const AffinityBoost::PARAM_NAMES[NUM_PARAMS] = { "Gain", "Treble", "Volume", "Bass" };

void AffinityBoost::deriveTargets (const float* raw)
{
    gain.target = ModelTables::lookup (ModelTables::B25(), raw[0]);
    treble.target = ModelTables::lookup (ModelTables::B25(), raw[1]);
    volume.target = ModelTables::lookup (ModelTables::volumelineAB(), raw[2]);
    bass.target = ModelTables::lookup (ModelTables::A25(), raw[3]);
}

void AffinityBoost::toneFilterPrototype (double l, double t, double* num, double* den)
{
    const double l2 = l * l, t2 = t * t;
    num[0] = -0.094 - l;
    num[1] = -0.00078890252 - 0.004428 * l + 0.00377 * l2;
    num[2] = -4.14417236e-7 - 2.166843444e-7 * t + 2.07646e-8 * t2 - 5.578148e-6 * l - 4.418e-7 * l * t
             + 2.209e-7 * l * t2 + 5.533968e-6 * l2 + 2.209e-7 * l2 * t;
    num[3] = -1.3704636e-11 - 1.6541495652e-10 * t + 6.852318e-11 * t2 - 1.4996662428e-9 * l - 1.82825676e-9 * l * t
             + 7.2897e-10 * l * t2 + 1.4996662428e-9 * l2 + 1.82825676e-9 * l2 * t - 7.2897e-10 * l2 * t2;
    num[4] = -4.52252988e-14 * l - 5.4586935652e-13 * l * t + 2.26126494e-13 * l * t2 + 4.52252988e-14 * l2
             + 5.4586935652e-13 * l2 * t - 2.26126494e-13 * l2 * t2;
    num[5] = 0.0;
    den[0] = 1.114 - l;
    den[1] = 0.00176843772 + 0.002912 * l - 0.00377 * l2;
    den[2] = 1.0432865281e-6 + 5.45808556e-8 * t - 2.460826e-7 * t2 + 6.621764e-6 * l - 4.50636e-7 * l * t
             + 2.209e-7 * l * t2 - 6.793126e-6 * l2 + 2.209e-7 * l2 * t;
    den[3] = 2.5789457717e-10 - 4.6402254e-12 * t - 1.314355e-10 * t2 + 4.081167826e-9 * l - 4.5867676e-10 * l * t
             - 6.8479e-10 * l * t2 - 4.090003826e-9 * l2 + 4.1449676e-10 * l2 * t + 7.2897e-10 * l2 * t2;
    den[4] = 2.2119282504e-14 - 5.673719304e-15 * t - 1.3704636e-14 * t2 + 9.3886149816e-13 * l
             - 1.1956770052e-13 * l * t - 4.20032514e-13 * l * t2 - 9.3886149816e-13 * l2 + 1.1956770052e-13 * l2 * t
             + 4.20032514e-13 * l2 * t2;
    den[5] = 7.2993632263e-17 * l - 1.8723273703e-17 * l * t - 4.52252988e-17 * l * t2 - 7.2993632263e-17 * l2
             + 1.8723273703e-17 * l2 * t + 4.52252988e-17 * l2 * t2;
}

void AffinityBoost::calcEqFilterCoeff()
{
    double num[TONE_ORDER + 1], den[TONE_ORDER + 1];
    toneFilterPrototype (0.9998f * bass.value, 0.9998f * treble.value, num, den);
    if (den[TONE_ORDER] != 0.0)
    {
        toneFilter.setFromPrototype (num, den, static_cast<double> (samplerate));
        return;
    }
    // At bass 0 the prototype is of fourth order above and below. Mapped as a fifth-order one, it would put a
    // pole on the unit circle at z = -1, cancelled by a zero only up to rounding, and a tail after loud input
    // would ring there for ever. The fourth-order map is the same response without that pair; the histories of
    // direct form I are the section's own input and output, so the switch between the two forms is seamless.
    FilterSection<double, TONE_ORDER - 1> reduced;
    reduced.setFromPrototype (num, den, static_cast<double> (samplerate));
    for (int k = 0; k < TONE_ORDER; ++k)
    {
        toneFilter.b[k] = reduced.b[k];
        toneFilter.a[k] = reduced.a[k];
    }
    toneFilter.b[TONE_ORDER] = 0.0;
    toneFilter.a[TONE_ORDER] = 0.0;
}

void AffinityBoost::computeGainSection()
{
    const double g = gain.value;
    const double num[3] = { 0.0, -(0.094 + g), 0.0 };
    const double den[3] = { 10.0, 0.020141 + 0.0015 * g, 2.82e-7 + 3.0e-6 * g };
    gainSection.setFromPrototype (num, den, static_cast<double> (samplerate));
}

// The tone filter is built here too, so that no block can ever run it with all-zero coefficients.
void AffinityBoost::computeCoefficients()
{
    computeGainSection();
    calcEqFilterCoeff();
    clipper.computeTaps (samplerate);
    shaper.computeTaps (samplerate);
}

void AffinityBoost::setSamplerate (float rate)
{
    PedalSkeleton::setSamplerate (rate);
    computeCoefficients();
}

template <bool STEP>
void AffinityBoost::runChain (const float* in, float* out, int n)
{
    static_assert (STEP, "the fade step follows the chain, so the controls are never held");
    float clipped[MAX_RUN], driven[MAX_RUN], gains[MAX_RUN], shaped[MAX_RUN];

    clipper.process (in, clipped, n, Waveshaper::HardClip { -3.0f, 6.0f });

    for (int k = 0; k < n; ++k)
    {
        if (gain.step())
            computeGainSection();
        gains[k] = gain.value;
        driven[k] = static_cast<float> (processCut (gainSection, static_cast<double> (clipped[k])));
    }

    // The oversampler shapes the eight sub-samples of one sample after another.
    int sub = 0;
    shaper.process (driven, shaped, n, [&] (float w) { return softClip (w, gains[sub++ >> 3]); });

    Stages::run (
        n, shaped, out,
        [this] (double v) {
            const bool b = bass.step();
            const bool t = treble.step();
            if (b || t)
                calcEqFilterCoeff();
            return processCut (toneFilter, v);
        },
        [this] (double v) {
            volume.step();
            const float y = static_cast<float> (volume.value * v * 0.5);
            return static_cast<double> (y > 0.95f ? 0.95f : (y < -0.95f ? -0.95f : y));
        });
}

template void AffinityBoost::runChain<true> (const float*, float*, int);
