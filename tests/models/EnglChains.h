#pragma once

// The Engl chains as their tests restate them: the shared tone stack, the fixed sections, the shapers and the
// gains of EnglSavage120 and the three EnglPowerball channels.

#include "ModelTestUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace EnglTest
{
using ModelTest::Complex;
using ModelTest::Prototype;
using ModelTest::prototypeResponse;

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

inline const std::vector<ModelTest::ToneTerm> TONE_TERMS = {
    { 0, 0, 0, 0.02, 8.677014e-06, 0.0, 10.79734, 0.09375666, 7.359949e-05, 1.406275e-08 },
    { 1, 0, 0, 1, 0.0004338507, 0.0, 15.64833, 1.106894, 0.002506946, 7.031373e-07 },
    { 0, 1, 0, 0.009226253, 2.078306e-05, 7.109167e-09, 0.0, 0.009501663, -1.866675e-05, -6.533796e-09 },
    { 0, 0, 1, 0.003617111, 2.346058e-05, 1.406275e-08, 3.912081, 0.03397017, 2.580055e-05, 5.247294e-09 },
    { 1, 1, 0, 0.0, 0.00088, 3.554584e-07, 0.0, 0.01377053, 0.000945589, 3.764475e-07 },
    { 1, 0, 1, 0.0, 0.0, 7.031373e-07, 0.0, 0.362337, 0.0008523303, 2.623647e-07 },
    { 0, 2, 0, 0.0, -1.76e-05, -7.109167e-09, 0.0, -0.0002754105, -1.891178e-05, -7.528951e-09 },
    { 0, 1, 1, 0.0, 0.0, -1.406275e-08, 0.0, 0.003442632, -7.644708e-06, -3.434186e-09 },
    { 0, 0, 2, 0.0, 0.0, 0.0, 0.0, -0.001349668, -1.129132e-05, -5.247294e-09 },
    { 1, 1, 1, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0003188565, 9.065537e-08 },
    { 1, 0, 2, 0.0, 0.0, 0.0, 0.0, 0.0, -0.0001268688, -2.623647e-07 },
    { 0, 2, 1, 0.0, 0.0, 0.0, 0.0, 0.0, -6.377131e-06, -1.813107e-09 },
    { 0, 1, 2, 0.0, 0.0, 0.0, 0.0, 0.0, -1.187708e-06, 3.014403e-09 },
    { 1, 1, 2, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, -1.116445e-07 },
    { 0, 2, 2, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 2.232891e-09 },
};

// c0 + c1 s + c2 s^2 over d0 + d1 s + s^2.
inline Prototype section (double c2, double c1, double c0, double d1, double d0)
{
    return { { c0, c1, c2 }, { d0, d1, 1.0 } };
}

inline const Prototype S1 = section (0.4828, 27.01, 1898, 1189.5, 320750);
inline const Prototype S2 = section (0.909, 25590, 5.7e7, 18020, 3.4425e7);
inline const Prototype S3 = section (0.9642, 174450, 8.21e9, 161100, 5.9025e9);
inline const Prototype S4 = section (0.2353, 1574.5, 1148, 2964, 2.47075e7);
inline const Prototype S5 = section (0.9656, 5640, 1.83525e7, 1328.5, 3.96e6);
inline const Prototype S6 = section (1.494, 44595, 2.37225e8, 50150, 8.4025e8);
inline const Prototype S7 = section (1.542, 50800, 2.19275e8, 39635, 4.11e8);
inline const Prototype S8 = section (1.661, 111100, 2.2275e9, 62950, 7.49e8);
inline const Prototype S9 = section (1.661, 89650, 3.9275e8, 44065, 2.408e6);
inline const Prototype S10 = section (0.505, -0.19915, 146.6, 222.9, 18617.5);
inline const Prototype S11 = section (1.01, 46835, 9.3e7, 40755, 4.84e7);
inline const Prototype S12 = section (1.01, 48760, 4.265e8, 51900, 3.91e8);
inline const Prototype A1 = section (0.4616, 2953, 290250, 5475, 1388250);
inline const Prototype A2 = section (0.8038, 40105, 5.81e8, 38120, 4.335e8);
inline const Prototype A3 = section (0.8038, 95500, 3.6375e9, 96000, 2.6175e9);
inline const Prototype A4 = section (-2.448, -17515, 706.25, 17630, 487250);
inline const Prototype C1 = section (0.4688, 29.625, 1568, 340.7, 31400);
inline const Prototype C2 = section (0.8671, 33625, 1.5895e8, 44940, 2.05975e8);
inline const Prototype C3 = section (0.9362, 87650, 2.28925e9, 67350, 8.195e8);
inline const Prototype C4 = section (-1.616, -5855, 0, 5910, 162950);

inline float softClip (float v, float a, float b) { return a * v / (std::fabs (v) + b); }
inline float savageShaper (float v) { return softClip (v, 0.8417f, 0.09062f); }
inline float ch1Shaper (float v) { return softClip (v, 0.5785f, 0.02499f); }
inline float ch2Shaper (float v) { return softClip (v, 0.8869f, 0.1247f); }

// input gain, front sections, shaper, tone stack, mid sections, presence, output gain times master, tail sections.
struct Chain
{
    double inputGain;
    std::vector<Prototype> front, mid, tail;
    ModelTest::Shaper shaper;
    double outputGain;
    bool taperedMaster; // 0.5 x + 0.5 x^7, else raw
    float amplitude;    // small enough to stay on the shaper's slope
};

inline const Chain SAVAGE {
    400.0, { S1, S2, S3, S4, S5, S6, S7, S8, S9 }, {}, { S10, S11, S12 }, savageShaper, 1.0, true, 1.0e-9f
};
inline const Chain CH1 { 0.02, { A1, A2, A3 }, { A4 }, {}, ch1Shaper, 60.0, false, 1.0e-5f };
inline const Chain CH2 { 7.0, { C1, C2, C3 }, { C4 }, {}, ch2Shaper, 1.0, false, 1.0e-7f };
inline const Chain CH3 { 280.0, { S1, S2, S3 }, {}, { S10, S11, S12 }, savageShaper, 0.9, false, 1.0e-9f };

inline Complex product (const std::vector<Prototype>& sections, double freq, double fs)
{
    Complex h = 1.0;
    for (const auto& s : sections)
        h *= prototypeResponse (s, freq, fs);
    return h;
}

inline Complex beforeShaper (const Chain& chain, const float* knobs, double freq, double fs)
{
    return chain.inputGain * knobs[PREAMP] * product (chain.front, freq, fs);
}

inline Complex afterShaper (const Chain& chain, const float* knobs, double freq, double fs)
{
    const double master = chain.taperedMaster ? ModelTest::taper7 (knobs[MASTER], 0.5, 0.5) : knobs[MASTER];
    const Prototype tone = ModelTest::toneStackFromTerms (TONE_TERMS, ModelTest::taper7 (knobs[BASS], 0.08, 0.92),
                                                          ModelTest::taper7 (knobs[MIDDLE], 0.5, 0.5), knobs[TREBLE]);
    const Prototype presence =
        ModelTest::presenceNetwork (ModelTest::rtaper7 (knobs[PRESENCE], 0.1, 0.9), ModelTest::SHARED_PRESENCE);
    return prototypeResponse (tone, freq, fs) * product (chain.mid, freq, fs) * prototypeResponse (presence, freq, fs)
           * (chain.outputGain * master) * product (chain.tail, freq, fs);
}

// The chain's two parts around its shaper.
inline ModelTest::ChainPart before (const Chain& chain)
{
    return [&chain] (const float* knobs, double freq, double fs) { return beforeShaper (chain, knobs, freq, fs); };
}
inline ModelTest::ChainPart after (const Chain& chain)
{
    return [&chain] (const float* knobs, double freq, double fs) { return afterShaper (chain, knobs, freq, fs); };
}

inline ModelTest::ExpectedGain smallSignalGain (const Chain& chain)
{
    return ModelTest::smallSignalGainOf (chain.shaper, before (chain), after (chain));
}

// Knob settings for the small-signal check, knobs set after initialisation at 0.5 so that the glides and the
// presence recompute are part of what is measured.
inline const std::vector<ModelTest::GainCase> GAIN_CASES {
    { 44100.0, { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f } },
    { 44100.0, { 1.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f } },
    { 48000.0, { 0.0f, 0.8f, 0.2f, 1.0f, 0.0f, 0.0f } },
    { 96000.0, { 0.7f, 0.3f, 0.9f, 0.6f, 0.4f, 0.3f } },
};

// Into the shaper's curve and far past it: the fundamental that comes out is what the shaper makes of the sine the
// sections in front deliver, carried on by the oversampler and the sections behind.
inline void expectDrivenFundamentalFollowsTheShaper (const ModelTest::ModelFactory& makeModel, const Chain& chain)
{
    ModelTest::expectDrivenFundamentalFollowsShaper (makeModel, chain.shaper, before (chain), after (chain),
                                                     { { 0.6f, 0.7f, 0.8f, 0.4f, 0.6f, 0.5f } }, { 0.05, 1.0, 100.0 });
}
} // namespace EnglTest
