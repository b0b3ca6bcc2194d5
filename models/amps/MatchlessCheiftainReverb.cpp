/*
 * Uses three separate second-order tone sections instead of one combined stack. Bass and middle
 * sit before the soft clip and so change what gets distorted, while treble, presence and master
 * follow it. Each tone section has its own control and is remapped by its own method when that
 * control's step reports a change. computeCoefficients builds them all from the current values and
 * must run before processRun.
 */
#include "models/amps/MatchlessCheiftainReverb.h"

#include "models/dsp/Stages.h"
#include "models/dsp/Waveshapers.h"

#include "models/dsp/InvertedTapers.h"
#include "models/dsp/PresenceNetwork.h"
#include "models/dsp/Tapers.h"

const char* const MatchlessCheiftainReverb::PARAM_NAMES[NUM_PARAMS] = { "Presence", "Master Volume", "Preamp Volume",
                                                                        "Bass",     "Middle",        "Treble" };

namespace
{
// A second-order prototype whose coefficients are affine in one control c: N_k = num[k] + numSlope[k] c, and
// likewise D_k. As in the presence network, c fs and fs fs are formed in single precision, the rest in double.
struct AffinePrototype
{
    double num[3], numSlope[3], den[3], denSlope[3];
};

// Substitutes s = fs (1 - z^-1) / (1 + z^-1) and clears the denominators by multiplying through by
// (1 + z^-1)^2. This yields t0 + t1 + t2, 2 t0 - 2 t2 and t0 - t1 + t2, the same way for both
// sides.
void mapAffine (FilterSection<float, 2>& section, const AffinePrototype& p, float control, float fs)
{
    const double c = control;
    const double k = fs;
    const double ck = static_cast<float> (control * fs);
    // The rounding shows at some rates: 44100 * 44100 = 1944810000 becomes 1944809984 in float,
    // while the square of 48000 is exact. Forming it in double would shift the coefficients
    // slightly.
    const double k2 = static_cast<float> (fs * fs);
    auto map = [&] (const double* q, const double* slope, double* out) {
        const double t0 = q[0] + slope[0] * c;
        const double t1 = q[1] * k + slope[1] * ck;
        const double t2 = q[2] * k2 + slope[2] * c * k2;
        out[0] = t0 + t1 + t2;
        out[1] = 2.0 * t0 - 2.0 * t2;
        out[2] = t0 - t1 + t2;
    };
    double b[3], a[3];
    map (p.num, p.numSlope, b);
    map (p.den, p.denSlope, a);
    section.setCoefficients (b, a);
}

// The s^2 terms match for every c, so the top of the band stays at 1. The ratio of the s terms
// falls from 1 / 1.06 = 0.94 at c = 0 to 1 / 17.56 = 0.057 at c = 1, so a larger c means less
// bass.
constexpr AffinePrototype BASS {
    { 0.0, 1.0, 4.4e-5 }, { 0.0, 0.0, 0.00484 }, { 340.9090909, 1.06, 4.4e-5 }, { 0.0, 16.5, 0.00484 }
};
// Unity at DC and at the top, with a dip between them. At its centre the gain is 0.10 for c = 0
// and 0.64 for c = 1, so raising the control fills the dip.
constexpr AffinePrototype MIDDLE {
    { 1.0, 3.36e-4, 5.04e-7 }, { 0.0, 0.005, 1.68e-6 }, { 1.0, 0.003336, 5.04e-7 }, { 0.0, 0.005, 1.68e-6 }
};
// DC is blocked. At c = 0 the s^2 term above is 0 and the highs fall away; at c = 1 they pass at
// 0.022 / 0.02321, about 0.95.
constexpr AffinePrototype TREBLE {
    { 0.0, 1.0, 0.0 }, { 0.0, 0.0, 0.022 }, { 90.90909091, 1.066, 2.42e-4 }, { 0.0, 2.0, 0.022968 }
};

} // namespace

void MatchlessCheiftainReverb::deriveTargets (const float* raw)
{
    presenceTarget = Taper::rtaper7 (raw[0], 0.1, 0.9);
    master.target = Taper::raw (raw[1]);
    preamp.target = Taper::taper7 (raw[2], 0.2, 0.181568);
    bass.target = Taper::invertedRtaper7 (raw[3], 0.5, 0.5); // the bass control is inverted
    middle.target = Taper::taper7 (raw[4], 0.5, 0.5);
    treble.target = Taper::taper7 (raw[5], 0.05, 0.95);
}

void MatchlessCheiftainReverb::computeBassSection() { mapAffine (bassSection, BASS, bass.value, samplerate); }

void MatchlessCheiftainReverb::computeMiddleSection() { mapAffine (middleSection, MIDDLE, middle.value, samplerate); }

void MatchlessCheiftainReverb::computeTrebleSection() { mapAffine (trebleSection, TREBLE, treble.value, samplerate); }

void MatchlessCheiftainReverb::computeCoefficients()
{
    const double fs = samplerate;
    // A low shelf: 4772.7 / 2500 gives 1.91 at DC, and the highs stay at 1.
    static constexpr double A_NUM[2] = { 4772.727273, 1.0 };
    static constexpr double A_DEN[2] = { 2500.0, 1.0 };
    sectionA.setFromPrototype (A_NUM, A_DEN, fs);
    computeBassSection();
    computeMiddleSection();
    computeTrebleSection();
    updatePresence();
    oversampler.computeTaps (samplerate);
}

void MatchlessCheiftainReverb::computePresence()
{
    computeSharedPresence (presence, presenceTarget, samplerate, SHARED_PRESENCE);
}

void MatchlessCheiftainReverb::processRun (const float* in, float* out, int n)
{
    float drive[MAX_RUN] {}, shaped[MAX_RUN]; // zeroed only to quiet a false warning of the compiler
    Stages::run (
        n, in, drive,
        [this] (double u) {
            preamp.step();
            const double g = preamp.value;
            return static_cast<double> (sectionA.process (static_cast<float> (u * 70.7946 * g * g)));
        },
        [this] (double x) {
            // Each section is remapped on its own, so moving the bass costs no work for middle or
            // treble.
            if (bass.step())
                computeBassSection();
            return static_cast<double> (bassSection.process (static_cast<float> (x)));
        },
        [this] (double x) {
            if (middle.step())
                computeMiddleSection();
            return static_cast<double> (middleSection.process (static_cast<float> (x)));
        });

    oversampler.process (drive, shaped, n, Waveshaper::SoftClip { 0.1677f, 0.08215f });

    Stages::run (
        n, shaped, out,
        [this] (double x) {
            if (treble.step())
                computeTrebleSection();
            return static_cast<double> (trebleSection.process (static_cast<float> (x)));
        },
        [this] (double x) {
            master.step();
            return static_cast<double> (presence.process (static_cast<float> (x)) * 16.0f * master.value);
        });
}
