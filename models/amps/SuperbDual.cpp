#include "models/amps/SuperbDual.h"

#include "models/dsp/Stages.h"
#include "models/dsp/Waveshapers.h"

#include "models/dsp/InvertedTapers.h"
#include "models/dsp/Tapers.h"

const char* const SuperbDual::PARAM_NAMES[NUM_PARAMS] = { "Tone1", "PreAmp Volume1", "PreAmp Volume2", "Tone2" };

namespace
{
// At or below this on both chains the mix is not scaled by 0.7: the step is not ramped.
constexpr double QUIET_VOLUME = 0.0591;

// The third-order bilinear map with K = fs, except that 3 D0 enters a1 and a2 as 105.0479, rounded to seven
// digits, as the circuit's coefficients have always had it.
void mapDualToneStack (FilterSection<double, 3>& section, double tone, float fs)
{
    double n[4], d[4];
    SuperbDual::toneStackPrototype (tone, 0.0, 0.0, fs, n, d);
    const double k = fs;
    const double k2 = k * k;
    const double k3 = k2 * k;
    const double b[4] = { n[1] * k + n[2] * k2 + n[3] * k3, n[1] * k - n[2] * k2 - 3.0 * n[3] * k3,
                          -n[1] * k - n[2] * k2 + 3.0 * n[3] * k3, -n[1] * k + n[2] * k2 - n[3] * k3 };
    const double a[4] = { d[0] + d[1] * k + d[2] * k2 + d[3] * k3, 105.0479 + d[1] * k - d[2] * k2 - 3.0 * d[3] * k3,
                          105.0479 - d[1] * k - d[2] * k2 + 3.0 * d[3] * k3, d[0] - d[1] * k + d[2] * k2 - d[3] * k3 };
    section.setCoefficients (b, a);
}
} // namespace

void SuperbDual::deriveTargets (const float* raw)
{
    // The two tone knobs have different tapers; the second is formed in single precision.
    tone1.target = Taper::invertedTaper7 (raw[0], 0.5, 0.5);
    volume1.target = Taper::taper7 (raw[1], 0.5, 0.5);
    volume2.target = Taper::taper7 (raw[2], 0.5, 0.5);
    tone2.target = 1.0f - raw[3];
}

void SuperbDual::toneStackPrototype (double t, double, double, double, double* num, double* den)
{
    num[0] = 0.0;
    num[1] = 1.0 + 0.8228752 * t;
    num[2] = 0.01455699 + 0.02108 * t;
    num[3] = 3.965337e-06 + 9.551277e-05 * t - 9.051628e-05 * t * t;
    den[0] = 35.01597;
    den[1] = 1.48322 + 1.698274 * t;
    den[2] = 0.01470182 + 0.03678116 * t;
    den[3] = 3.965337e-06 + 9.913342e-05 * t;
}

void SuperbDual::calcEqFilter1Coeff() { mapDualToneStack (toneStack1, tone1.value, samplerate); }

void SuperbDual::calcEqFilter2Coeff() { mapDualToneStack (toneStack2, tone2.value, samplerate); }

void SuperbDual::computeCoefficients()
{
    const double fs = samplerate;
    static constexpr double A_NUM[2] = { 0.0, 1.0 };
    static constexpr double A_DEN[2] = { 340.1360544, 1.0 };
    static constexpr double B_NUM[2] = { -892.8571429, -6.0 };
    static constexpr double B_DEN[2] = { 892.8571429, 1.0 };
    stageA1.setFromPrototype (A_NUM, A_DEN, fs);
    stageA2.setFromPrototype (A_NUM, A_DEN, fs);
    stageB1.setFromPrototype (B_NUM, B_DEN, fs);
    stageB2.setFromPrototype (B_NUM, B_DEN, fs);
    calcEqFilter1Coeff();
    calcEqFilter2Coeff();
    oversampler.computeTaps (samplerate);
}

void SuperbDual::processRun (const float* in, float* out, int n)
{
    // Whether each chain's volume was at most QUIET_VOLUME on each sample, for the mix.
    bool quiet1[MAX_RUN], quiet2[MAX_RUN];
    // pre1 and pre2 are zeroed only because the compiler cannot see that the stages fill them.
    float pre1[MAX_RUN] {}, pre2[MAX_RUN] {}, shaped1[MAX_RUN], shaped2[MAX_RUN];

    // Each stage sees its samples in order, so a counter of its own gives the sample index.
    auto preamp = [n, in] (SmoothedValue& volume, FilterSection<float, 1>& a, FilterSection<float, 1>& b, bool* quiet,
                           float* pre) {
        int i = 0;
        Stages::run (
            n, in, pre,
            [&] (double x) {
                volume.step();
                quiet[i++] = static_cast<double> (volume.value) <= QUIET_VOLUME;
                return static_cast<double> (a.process (volume.value * static_cast<float> (x)));
            },
            [&] (double x) { return static_cast<double> (b.process (static_cast<float> (x))); });
    };
    preamp (volume1, stageA1, stageB1, quiet1, pre1);
    preamp (volume2, stageA2, stageB2, quiet2, pre2);

    // 100500 v / (129200 |v| + v^2 + 92490), chain 1's pushes first on every sample.
    oversampler.process (pre1, pre2, shaped1, shaped2, n,
                         Waveshaper::Rational { 100500.0f, 0.0f, 129200.0f, 92490.0f });

    int j = 0;
    Stages::run (
        n, shaped1, out,
        [this] (double x) {
            if (tone1.step())
                calcEqFilter1Coeff();
            return toneStack1.process (x);
        },
        [&] (double y1) {
            if (tone2.step())
                calcEqFilter2Coeff();
            double y = toneStack2.process (static_cast<double> (shaped2[j])) + y1;
            if (! (quiet1[j] && quiet2[j]))
                y *= 0.7;
            ++j;
            return static_cast<double> (static_cast<float> (y) * 4.0f);
        });
}
