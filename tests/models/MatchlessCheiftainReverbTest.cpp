// MatchlessCheiftainReverb: a single-precision chain whose three tone controls are sections of their own, bass and
// middle in front of the waveshaper and treble behind it, with the shared presence network at the end.

#include "models/amps/MatchlessCheiftainReverb.h"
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
    PRESENCE,
    MASTER,
    PREAMP,
    BASS,
    MIDDLE,
    TREBLE,
    KNOBS
};

float shaper (float v) { return 0.1677f * v / (std::fabs (v) + 0.08215f); }

Complex beforeShaper (const float* knobs, double freq, double fs)
{
    const double g = taper7 (knobs[PREAMP], 0.2, 0.181568);
    const double l = 1.0 - rtaper7 (knobs[BASS], 0.5, 0.5); // inverted: 1 at 0, 0 at 1
    const double m = taper7 (knobs[MIDDLE], 0.5, 0.5);
    const Prototype sectionA { { 4772.727273, 1.0 }, { 2500.0, 1.0 } };
    const Prototype bass { { 0.0, 1.0, 4.4e-5 + 0.00484 * l }, { 340.9090909, 1.06 + 16.5 * l, 4.4e-5 + 0.00484 * l } };
    const Prototype middle { { 1.0, 3.36e-4 + 0.005 * m, 5.04e-7 + 1.68e-6 * m },
                             { 1.0, 0.003336 + 0.005 * m, 5.04e-7 + 1.68e-6 * m } };
    return 70.7946 * g * g * prototypeResponse (sectionA, freq, fs) * prototypeResponse (bass, freq, fs)
           * prototypeResponse (middle, freq, fs);
}

Complex afterShaper (const float* knobs, double freq, double fs)
{
    const double t = taper7 (knobs[TREBLE], 0.05, 0.95);
    const Prototype treble { { 0.0, 1.0, 0.022 * t }, { 90.90909091, 1.066 + 2.0 * t, 2.42e-4 + 0.022968 * t } };
    const Prototype presence =
        ModelTest::presenceNetwork (rtaper7 (knobs[PRESENCE], 0.1, 0.9), ModelTest::SHARED_PRESENCE);
    return prototypeResponse (treble, freq, fs) * prototypeResponse (presence, freq, fs)
           * (16.0 * static_cast<double> (knobs[MASTER]));
}

const ModelTest::ExpectedGain smallSignalGain = ModelTest::smallSignalGainOf (shaper, beforeShaper, afterShaper);

// Started at 0.5 everywhere and then given their knobs, the three tone sections are rebuilt along their own glides
// and the presence at the next block start.
TEST (MatchlessCheiftainReverb, SmallSignalGainFollowsTheChain)
{
    // The input gain reaches 10 and section A nearly doubles it; the shaper's knee is at 0.08.
    const float amplitude = 1.0e-7f;
    const std::vector<ModelTest::GainCase> cases = {
        { 44100.0, { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f } },
        { 44100.0, { 1.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f } },
        { 48000.0, { 0.0f, 0.4f, 0.3f, 1.0f, 0.0f, 1.0f } },
        { 96000.0, { 0.7f, 0.8f, 0.6f, 0.2f, 0.7f, 0.4f } },
    };
    const std::vector<double> freqs = { 100.0, 1000.0, 5000.0 };
    ModelTest::expectGainFollowsChain (ModelTest::make<MatchlessCheiftainReverb>, cases, freqs, amplitude,
                                       smallSignalGain, 0.005, ModelTest::KnobStart::AT_INIT);
    ModelTest::expectGainFollowsChain (ModelTest::make<MatchlessCheiftainReverb>, cases, freqs, amplitude,
                                       smallSignalGain, 0.005, ModelTest::KnobStart::AFTER_INIT_AT_HALF);
}

// Two tone settings, so a treble section in front of the shaper, or bass and middle behind it, would show.
TEST (MatchlessCheiftainReverb, DrivenHardTheFundamentalFollowsTheShaper)
{
    ModelTest::expectDrivenFundamentalFollowsShaper (
        ModelTest::make<MatchlessCheiftainReverb>, shaper, beforeShaper, afterShaper,
        { { 0.6f, 0.7f, 0.8f, 0.4f, 0.5f, 0.6f }, { 0.6f, 0.7f, 0.8f, 0.0f, 1.0f, 0.0f } }, { 0.1, 1.0, 100.0 });
}
} // namespace
