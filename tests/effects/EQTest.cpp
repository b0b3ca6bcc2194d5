/*
 * Checks the EQ stage against an analog reference: the settled gain for constant input, the
 * response at four frequencies, and an output that does not depend on the knobs. SECTIONS feeds
 * only the response test. The zero-frequency test writes the s^0 coefficients out again, so a
 * change to the table must be repeated there.
 */
#include "models/effects/EQ.h"
#include "../models/ModelTestUtils.h"
#include "SignalHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using ModelTest::Prototype;

// The five sections as analog prototypes, from s^0 upward.
const Prototype SECTIONS[] = {
    { { 10822.5, 61.4, 0.7341 }, { 30800.0, 112.3, 1.0 } },
    { { 324500.0, 438.45, 0.8079 }, { 2747500.0, 4485.5, 1.0 } },
    { { 3.0675e7, 11430.0, 1.003 }, { 1.85725e8, 11180.0, 1.0 } },
    { { 5.35e8, 41525.0, 1.367 }, { 2.3855e7, 33150.0, 1.0 } },
    { { 2.0295e8, 59950.0, 1.302 }, { 2.8175e7, 38555.0, 1.0 } },
};

// In single precision the sections' coefficients are large numbers (fs squared) whose sum at zero frequency is
// small, so coefficient and processing rounding move the settled gain by up to about one per cent.
TEST (EQ, ConstantInputSettlesAtTheProductOfTheSectionGainsAtZeroFrequency)
{
    // At s = 0 only the s^0 terms remain, so each section's gain is the ratio of its first
    // coefficients: 0.3514 * 0.1181 * 0.1652 * 22.43 * 7.203, about 1.107.
    const double prototypeGain = (10822.5 / 30800.0) * (324500.0 / 2747500.0) * (3.0675e7 / 1.85725e8)
                                 * (5.35e8 / 2.3855e7) * (2.0295e8 / 2.8175e7);
    ASSERT_NEAR (prototypeGain, 1.107, 0.001);
    for (float rate : { 44100.0f, 48000.0f, 96000.0f })
    {
        EQ eq;
        eq.audioInit (rate, nullptr, 3, 0, 0);
        // One second of samples at each rate; only the last is read, once the start-up transient
        // has died away.
        std::vector<float> in (static_cast<size_t> (rate), 0.25f), out1 (in.size()), out2 (in.size());
        eq.audioProcess (in.data(), in.data(), out1.data(), out2.data(), static_cast<int> (in.size()));
        EXPECT_NEAR (out1.back() / 0.25, prototypeGain, 0.015) << rate;
        EXPECT_EQ (out2.back(), out1.back()) << rate;
    }
}

TEST (EQ, ResponseIsTheCascadeOfItsSections)
{
    ModelTest::expectGainFollowsChain (
        ModelTest::make<EQ>, { { 44100.0, std::vector<float> (6, 0.5f) }, { 96000.0, std::vector<float> (6, 0.1f) } },
        { 50.0, 400.0, 2000.0, 9000.0 }, 0.1f,
        [] (const std::vector<float>&, double freq, double fs) {
            ModelTest::Complex h = 1.0;
            // Sections in series multiply as complex numbers, so the magnitude is taken once,
            // after the product.
            for (const auto& section : SECTIONS)
                h *= ModelTest::prototypeResponse (section, freq, fs);
            return std::abs (h);
        },
        0.01, ModelTest::KnobStart::AT_INIT);
}

TEST (EQ, ParametersAreStoredButChangeNothing)
{
    const auto signal = makePluck (44100.0, 44100, 4);
    std::vector<float> reference;
    for (float knob : { 0.0f, 0.5f, 1.0f })
    {
        EQ eq;
        ModelTest::initModel (eq, 44100.0f, std::vector<float> (6, knob));
        EXPECT_EQ (eq.getParameter (3), knob);
        const auto out = ModelTest::processInBlocks (eq, signal);
        // Knob 0.0 supplies the reference; the runs at 0.5 and 1.0 must then match it sample for
        // sample.
        if (reference.empty())
            reference = out;
        EXPECT_EQ (out, reference) << knob;
    }
    ModelTest::expectParameterNames (*ModelTest::make<EQ>(),
                                     { "Presence", "Master Volume", "Preamp Volume", "Bass", "Middle", "Treble" });
}
} // namespace
