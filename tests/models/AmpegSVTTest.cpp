// AmpegSVT: a linear chain (two fixed sections, the bass-and-treble section, the second-treble section and one of
// five presence filters picked by "Presence" and shaped by "Mid"), checked against its analog prototypes.

#include "models/amps/bass/AmpegSVT.h"
#include "ModelTestUtils.h"
#include "SignalHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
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
    MID,
    TREBLE,
    KNOBS
};

// One row of the bass-and-treble table: the product B^b T^t and its share of N0..N4 and D0..D4.
struct BassTrebleTerm
{
    int b, t;
    double n[5], d[5];
};

const BassTrebleTerm BASS_TREBLE_TERMS[] = {
    { 0, 0, { 0.022, 6.260072e-05, 1.050544e-08, 0.0, 0.0 }, { 1.242, 0.00078260792, 1.311005968e-07, 5.9872736e-12 } },
    { 1,
      0,
      { 1.0, 0.002602612, 1.49342896e-06, 2.101088e-10, 0.0 },
      { 0.0, 0.027594732, 1.653357384e-05, 2.676109462e-09, 1.19745472e-13 } },
    { 0,
      1,
      { 0.0, 1.8612e-05, 5.47086768e-08, 9.8751136e-12, 0.0 },
      { 0.0, 0.001050732, 5.1920712e-07, 4.276624e-11 } },
    { 2,
      0,
      { 0.0, -0.002094, -1.39888e-06, -2.101088e-10, 0.0 },
      { 0.0, -0.023034, -1.547604e-05, -2.622224e-09, -1.19745472e-13 } },
    { 1,
      1,
      { 0.0, 0.000846, 2.22123128e-06, 1.321103222e-09, 1.97502272e-13 },
      { 0.0, 0.0, 2.2297176e-05, 1.051809616e-08, 8.553248e-13 } },
    { 0, 2, { 0.0, 0.0, -1.94392e-09, -3.88784e-12, 0.0 }, { 0.0, 0.0, -1.0974312e-07, -4.276624e-11, 0.0 } },
    { 2,
      1,
      { 0.0, 0.0, -1.78036e-06, -1.2322272e-09, -1.97502272e-13 },
      { 0.0, 0.0, -1.8612e-05, -1.01332e-08, -8.553248e-13 } },
    { 1, 2, { 0.0, 0.0, -8.836e-08, -2.1171056e-10, -7.77568e-14 }, { 0.0, 0.0, 0.0, -2.32881616e-09, -8.553248e-13 } },
    { 2, 2, { 0.0, 0.0, 0.0, 1.7672e-10, 7.77568e-14 }, { 0.0, 0.0, 0.0, 1.94392e-09, 8.553248e-13 } },
};

Prototype bassTreble (double b, double t)
{
    Prototype p { std::vector<double> (5, 0.0), std::vector<double> (5, 0.0) };
    for (const auto& term : BASS_TREBLE_TERMS)
    {
        const double k = std::pow (b, term.b) * std::pow (t, term.t);
        for (size_t j = 0; j < 5; ++j)
        {
            p.num[j] += term.n[j] * k;
            p.den[j] += term.d[j] * k;
        }
    }
    return p;
}

// The second-treble section and the presence filters: N = s + N2 s^2 + N3 s^3, D = 58.82352941 + D1 s + D2 s^2
// + N3 s^3, with N2, D1 and D2 quadratics in their value.
struct ThirdOrderTerms
{
    double n2[3], n3, d1[3], d2[3];
};

Prototype thirdOrder (const ThirdOrderTerms& c, double v)
{
    auto q = [v] (const double* k) { return k[0] + k[1] * v + k[2] * v * v; };
    return { { 0.0, 1.0, q (c.n2), c.n3 }, { 58.82352941, q (c.d1), q (c.d2), c.n3 } };
}

const ThirdOrderTerms SECOND_TREBLE { { 9e-06, 0.00018, -0.0001 },
                                      4e-09,
                                      { 1.012294118, -0.005882352941, -0.005882352941 },
                                      { 0.0002092352941, -0.0001, -0.0001 } };

const ThirdOrderTerms PRESENCE_FILTERS[5] = {
    { { 0.0006768, 0.022608, -0.0144 },
      2.448e-06,
      { 1.437929412, 0.4489411765, -0.8470588235 },
      { 0.0075888, 0.007632, -0.0144 } },
    { { 0.0001562, 0.0045156, -0.00284 },
      4.828e-07,
      { 1.094388235, 0.08185882353, -0.1670588235 },
      { 0.001633, 0.0013916, -0.00284 } },
    { { 4.73e-05, 0.0013674, -0.00086 },
      1.462e-07,
      { 1.028582353, 0.02478823529, -0.05058823529 },
      { 0.0004945, 0.0004214, -0.00086 } },
    { { 2.88e-05, 0.000576, -0.00032 },
      3.84e-08,
      { 1.020517647, 0.0, -0.01882352941 },
      { 0.0003510588235, 0.0, -0.00032 } },
    { { 2.7e-05, 0.00054, -0.0003 },
      1.2e-08,
      { 1.036882353, -0.01764705882, -0.01764705882 },
      { 0.0006277058824, -0.0003, -0.0003 } },
};

// The filter that "Presence" picks: P1 below 0.2, then one per step of 0.2, P5 from 0.8 on.
int presenceFilterFor (float p)
{
    const double v = p;
    return v < 0.2 ? 0 : v < 0.4 ? 1 : v < 0.6 ? 2 : v < 0.8 ? 3 : 4;
}

// Preamp gain, S1, S2, bass-and-treble, second treble, the given presence filter and the output gain 70 mv.
Complex chainResponse (const std::vector<float>& k, int presenceFilter, double freq, double fs)
{
    const Prototype s1 { { 548750.0, 7090.0, 0.6459 }, { 468750.0, 4485.5, 1.0 } };
    const Prototype s2 { { 1.76925e8, 38670.0, 1.226 }, { 2.795e8, 34970.0, 1.0 } };
    const double mid = 0.7 * k[MID] + 0.2, u = 0.4 * k[TREBLE] + 0.6;
    return static_cast<double> (k[PREAMP]) * prototypeResponse (s1, freq, fs) * prototypeResponse (s2, freq, fs)
           * prototypeResponse (bassTreble (k[BASS], k[TREBLE]), freq, fs)
           * prototypeResponse (thirdOrder (SECOND_TREBLE, u), freq, fs)
           * prototypeResponse (thirdOrder (PRESENCE_FILTERS[presenceFilter], mid), freq, fs) * (70.0 * k[MASTER]);
}

double chainGain (const std::vector<float>& k, double freq, double fs)
{
    return std::abs (chainResponse (k, presenceFilterFor (k[PRESENCE]), freq, fs));
}

constexpr float AMPLITUDE = 0.01f; // the chain is linear

// The tables above are what the model is measured against, so they are checked on their own: these gains of the
// whole chain, one setting for each presence filter, were worked out apart from this file and from the model, in
// 40-digit arithmetic, from the circuit's coefficients. A change of any one digit of any coefficient above moves
// one of them by more than 7e-13; the arithmetic here stays within 1e-15.
TEST (AmpegSVT, TheTablesGiveTheChainsKnownGains)
{
    const double freqs[] = { 40.0, 400.0, 4000.0, 16000.0 };
    const struct
    {
        std::vector<float> knobs;
        double gains[4]; // at freqs, 48 kHz
    } cases[] = {
        { { 0.125f, 0.5f, 0.5f, 0.25f, 0.75f, 0.625f },
          { 3.3052655482987334, 2.379477910952756, 4.0381947826942293, 4.0436574096080626 } },
        { { 0.25f, 0.5f, 0.5f, 0.75f, 0.375f, 0.25f },
          { 6.3443122186219423, 1.5598199745969277, 1.7643493434204209, 2.1946865458756197 } },
        { { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.875f },
          { 4.2615769164526025, 1.4916802567639127, 6.8001675755438074, 6.8403243625174808 } },
        { { 0.625f, 0.5f, 0.5f, 0.875f, 0.125f, 0.375f },
          { 7.772653588835845, 1.7637561152283516, 1.976640699455966, 2.7305197710357385 } },
        { { 0.875f, 0.5f, 0.5f, 0.375f, 0.875f, 0.75f },
          { 3.4119983932356099, 1.4412733235910884, 7.0970632105287681, 5.1833659584642131 } },
    };
    for (const auto& c : cases)
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR (chainGain (c.knobs, freqs[i], 48000.0) / c.gains[i], 1.0, 1e-13)
                << "presence " << c.knobs[PRESENCE] << " at " << freqs[i] << " Hz";
}

// Knobs are set after initialisation at 0.5, so the glides and the recomputes they call for are measured too.
TEST (AmpegSVT, GainFollowsTheChain)
{
    ModelTest::expectGainFollowsChain (ModelTest::make<AmpegSVT>,
                                       {
                                           { 44100.0, { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f } },
                                           { 44100.0, { 0.1f, 1.0f, 0.8f, 0.0f, 1.0f, 0.0f } },
                                           { 48000.0, { 0.3f, 0.6f, 1.0f, 1.0f, 0.0f, 1.0f } },
                                           { 48000.0, { 0.7f, 0.8f, 0.2f, 0.2f, 0.8f, 0.4f } },
                                           { 96000.0, { 0.9f, 0.3f, 0.4f, 0.7f, 0.3f, 0.6f } },
                                       },
                                       { 50.0, 200.0, 1000.0, 5000.0 }, AMPLITUDE, chainGain, 0.005,
                                       ModelTest::KnobStart::AFTER_INIT_AT_HALF);
}

// At each side of each threshold the model sounds like the filter the threshold names and measurably unlike the
// filter on the other side.
TEST (AmpegSVT, PresenceSelectsOneOfFiveFiltersAtItsThresholds)
{
    struct Case
    {
        float presence;
        int filter, neighbour;
    };
    const Case cases[] = {
        { 0.0f, 0, 1 },    { 0.1999f, 0, 1 }, { 0.2f, 1, 0 },    { 0.3999f, 1, 2 }, { 0.4f, 2, 1 },
        { 0.5999f, 2, 3 }, { 0.6f, 3, 2 },    { 0.7999f, 3, 4 }, { 0.8f, 4, 3 },    { 1.0f, 4, 3 },
    };
    const double fs = 48000.0;
    const double freqs[] = { 60.0, 300.0, 2000.0 };
    for (const auto& c : cases)
    {
        EXPECT_EQ (AmpegSVT::presenceFilterIndex (c.presence), c.filter) << "presence " << c.presence;

        const std::vector<float> knobs { c.presence, 0.5f, 0.5f, 0.3f, 0.2f, 0.6f };
        AmpegSVT model;
        ModelTest::initModel (model, static_cast<float> (fs), knobs);
        double offNeighbour = 0.0;
        for (double freq : freqs)
        {
            const double measured = ModelTest::measureGain (model, freq, fs, AMPLITUDE);
            EXPECT_NEAR (measured / std::abs (chainResponse (knobs, c.filter, freq, fs)), 1.0, 0.002)
                << "presence " << c.presence << " at " << freq << " Hz";
            offNeighbour = std::max (
                offNeighbour, std::fabs (measured / std::abs (chainResponse (knobs, c.neighbour, freq, fs)) - 1.0));
        }
        EXPECT_GT (offNeighbour, 0.05) << "presence " << c.presence;
    }
}

// Each filter runs for a block while "Mid" has only begun its ramp, which then ends under P1; every other filter,
// selected again, sounds with the mid value the ramp has reached.
TEST (AmpegSVT, PresenceFiltersFollowMidWhileNotSelected)
{
    const double fs = 44100.0;
    std::vector<float> knobs { 0.1f, 0.5f, 0.5f, 0.5f, 1.0f, 0.5f };
    AmpegSVT model;
    ModelTest::initModel (model, static_cast<float> (fs), knobs); // mid ramps from 0 to 0.9
    for (float presence : { 0.3f, 0.5f, 0.7f, 0.9f, 0.1f })
    {
        model.setParameter (PRESENCE, presence);
        ModelTest::processInBlocks (model, std::vector<float> (128, 0.0f));
    }
    ModelTest::processInBlocks (model, std::vector<float> (12000, 0.0f));
    for (float presence : { 0.3f, 0.5f, 0.7f, 0.9f })
    {
        knobs[PRESENCE] = presence;
        model.setParameter (PRESENCE, presence);
        for (double freq : { 60.0, 300.0, 2000.0 })
            EXPECT_NEAR (ModelTest::measureGain (model, freq, fs, AMPLITUDE) / chainGain (knobs, freq, fs), 1.0, 0.002)
                << "presence " << presence << " at " << freq << " Hz";
    }
}

// A filter that is not selected keeps its histories. A sine of exactly 100 samples per period runs through P3,
// then through P2 for 32 periods, then through P3 again: P3 picks up where it stopped, which is where a model
// that never left P3 stands, while a P3 that never ran starts from silence.
TEST (AmpegSVT, APresenceFilterResumesFromItsOwnHistories)
{
    const double fs = 44100.0;
    const int settle = 44100, away = 3200, back = 256;
    const auto sine = makeSine (441.0, fs, settle + away + back, 0.1f);
    auto segment = [&] (int from, int n) { return std::vector<float> (sine.begin() + from, sine.begin() + from + n); };
    auto run = [&] (float first, float second) {
        AmpegSVT model;
        ModelTest::initModel (model, static_cast<float> (fs), { first, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f });
        ModelTest::processInBlocks (model, segment (0, settle));
        model.setParameter (PRESENCE, second);
        ModelTest::processInBlocks (model, segment (settle, away));
        model.setParameter (PRESENCE, 0.5f);
        return ModelTest::processInBlocks (model, segment (settle + away, back));
    };
    const auto stayed = run (0.5f, 0.5f);
    const auto resumed = run (0.5f, 0.3f);
    const auto fresh = run (0.3f, 0.3f);

    const float peak = peakAbs (stayed.data(), back);
    float resumedError = 0.0f, freshError = 0.0f;
    for (int i = 0; i < back; ++i)
    {
        resumedError =
            std::max (resumedError, std::fabs (resumed[static_cast<size_t> (i)] - stayed[static_cast<size_t> (i)]));
        freshError =
            std::max (freshError, std::fabs (fresh[static_cast<size_t> (i)] - stayed[static_cast<size_t> (i)]));
    }
    EXPECT_LT (resumedError, 1.0e-4f * peak);
    EXPECT_GT (freshError, 0.05f * peak);
}
} // namespace
