// Tweed5E3: a single-precision chain of first- and second-order sections around a soft clip, the preamp scaling
// after the first high-pass and the "Tone" control moving one first-order section in front of the shaper.

#include "models/amps/Tweed5E3.h"
#include "ModelTestUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using ModelTest::Complex;
using ModelTest::Prototype;
using ModelTest::prototypeResponse;
using ModelTest::rtaper7;
using ModelTest::taper7;

enum Knob
{
    PREAMP,
    MASTER,
    TONE,
    KNOBS
};

float shaper (float v) { return 0.8745f * v / (std::fabs (v) + 0.2931f); }

// The preamp reaches 0.8 at full turn.
double preampOf (double x) { return taper7 (x, 0.15, 0.85) * 0.8; }

Complex beforeShaper (const float* knobs, double freq, double fs)
{
    const double t = rtaper7 (knobs[TONE], 0.3, 0.7);
    const Prototype sectionA { { 0.0, 1.0 }, { 227.25, 1.0 } };
    const Prototype toneSection { { 1.0, 1e-6 }, { 1.0, 0.002001 - 0.00199 * t } };
    const Prototype sectionC { { 1.48725e8, 16280.0, 0.8913 }, { 1.48725e8, 17245.0, 1.0 } };
    const Prototype sectionD { { 0.0, 1.0 }, { 22.625, 1.0 } };
    return 6.29105 * prototypeResponse (sectionA, freq, fs) * preampOf (knobs[PREAMP])
           * prototypeResponse (toneSection, freq, fs) * prototypeResponse (sectionC, freq, fs)
           * prototypeResponse (sectionD, freq, fs);
}

Complex afterShaper (const float* knobs, double freq, double fs)
{
    const Prototype sectionE { { 0.0, 101.0 }, { 5000.0, 1.0 } };
    return prototypeResponse (sectionE, freq, fs) * 0.2 * rtaper7 (knobs[MASTER], 0.35, 0.65);
}

const ModelTest::ExpectedGain smallSignalGain = ModelTest::smallSignalGainOf (shaper, beforeShaper, afterShaper);

// Knobs are set after the model has run at 0.5 everywhere, so the glides and the tone section's rebuilds are part
// of what is measured. "Tone" 0 and 1 are the ends of the tone section's corner (time constants 0.002001 and
// 0.000011); preamp 1 gives the gain 0.8.
TEST (Tweed5E3, SmallSignalGainFollowsTheChain)
{
    const float amplitude = 1.0e-6f;
    const std::vector<ModelTest::GainCase> cases = {
        { 44100.0, { 0.5f, 0.5f, 0.5f } },
        { 44100.0, { 1.0f, 1.0f, 0.0f } },
        { 48000.0, { 0.2f, 0.7f, 1.0f } },
        { 96000.0, { 0.8f, 0.3f, 0.4f } },
    };
    const std::vector<double> freqs = { 100.0, 1000.0, 5000.0 };
    ModelTest::expectGainFollowsChain (ModelTest::make<Tweed5E3>, cases, freqs, amplitude, smallSignalGain, 0.005,
                                       ModelTest::KnobStart::AFTER_INIT_AT_HALF);
}

TEST (Tweed5E3, DrivenHardTheFundamentalFollowsTheShaper)
{
    ModelTest::expectDrivenFundamentalFollowsShaper (ModelTest::make<Tweed5E3>, shaper, beforeShaper, afterShaper,
                                                     { { 0.9f, 0.6f, 0.3f } }, { 0.3, 3.0, 300.0 });
}
} // namespace
