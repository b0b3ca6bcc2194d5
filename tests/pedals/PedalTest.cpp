// The drive pedals: the mono protocol and its on and off timing (which differ between the pedals), their small-
// signal gains against the analog prototypes, Enhancer's switches, Green9's curve regions, AffinityBoost's limits,
// the pedal factory, and the properties every pedal must have, as the noise gate before them must.

#include "../effects/EffectTestUtils.h"
#include "AllocationCounter.h"
#include "SignalHelpers.h"
#include "core/catalogue/EffectsManager.h"
#include "core/stages/EffectFactory.h"
#include "models/dsp/ModelTables.h"
#include "models/effects/ISP_Decimator.h"
#include "models/pedals/AffinityBoost.h"
#include "models/pedals/Enhancer.h"
#include "models/pedals/Green9.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <typeinfo>
#include <vector>

namespace
{
using EffectTest::Path;
using ModelTest::Complex;
using ModelTest::Prototype;

// A double for the signal helpers and the prototype arithmetic; it is cast to float wherever a
// model takes its rate. 44100 is exact in both, so the equality checks on getSamplerate hold.
constexpr double FS = 44100.0;
// Green9, AffinityBoost and Enhancer in that order, as the factory test below confirms.
const int PEDAL_IDS[] = { 3, 29, 1002 };

// Builds the pedal through the factory and sets its knobs to one common value. The result is
// dereferenced without a check, so the id must be one the factory knows.
std::unique_ptr<IAudioProcessor> makePedal (int id, float rate, float knob)
{
    auto pedal = EffectsManager::getPedalEffect (id);
    // The vector is sized from the model itself because the pedals differ: three parameters for
    // Green9 and Enhancer, four for AffinityBoost.
    EffectTest::initStage (*pedal, rate, std::vector<float> (static_cast<size_t> (pedal->getParamNum()), knob), 2);
    return pedal;
}

// The pedal keeps its filter and glide state between calls, so consecutive calls act on one
// continuous signal. Tests use this to settle a pedal first and to measure it afterwards.
std::vector<float> processPedal (IAudioProcessor& pedal, const std::vector<float>& signal, int block = 128)
{
    return EffectTest::process (pedal, Path::pedal, signal, block);
}

// GoogleTest accepts only letters, digits and underscores in these suffixes and needs them to be
// unique, which the ids provide, as in Pedal1002.
std::string pedalName (const ::testing::TestParamInfo<int>& info) { return "Pedal" + std::to_string (info.param); }

// ---- the protocol ----------------------------------------------------------------------------------------

class PedalProtocol : public ::testing::TestWithParam<int>
{
protected:
    bool fades() const { return GetParam() == 29; } // only AffinityBoost fades its output

    // Two pedals in the same settled state: one to switch, one to compare with.
    void makeTwins (const std::vector<float>& settle)
    {
        // Both twins get the same knobs and the same settling signal, so a later difference
        // between their outputs can come only from what a test does to one of them.
        switched = makePedal (GetParam(), static_cast<float> (FS), 0.6f);
        reference = makePedal (GetParam(), static_cast<float> (FS), 0.6f);
        processPedal (*switched, settle);
        processPedal (*reference, settle);
    }

    std::unique_ptr<IAudioProcessor> switched, reference;
};

// The buffers are filled with 7 as a marker. If they still equal 7 after the stereo call, nothing
// was written, whereas a buffer of zeros could not tell silence from an untouched output.
TEST_P (PedalProtocol, StereoEntryWritesNothingAndMonoProcesses)
{
    auto pedal = makePedal (GetParam(), static_cast<float> (FS), 0.7f);
    const auto in = makePluck (FS, 4096, 2);
    std::vector<float> out1 (in.size(), 7.0f), out2 (in.size(), 7.0f);
    pedal->audioProcess (in.data(), in.data(), out1.data(), out2.data(), 4096);
    EXPECT_EQ (out1, std::vector<float> (in.size(), 7.0f));
    EXPECT_EQ (out2, std::vector<float> (in.size(), 7.0f));

    std::vector<float> out (in.size(), 7.0f);
    pedal->audioProcessMono (in.data(), out.data(), 4096);
    // The level is taken over the second half only, past the start of the run. The comparison with
    // the input then rules out a mono entry that merely copies.
    EXPECT_GT (rms (out.data() + 2048, 2048), 1.0e-3);
    EXPECT_NE (out, in);
    EXPECT_TRUE (allFiniteNormal (out.data(), 4096));
}

// Off: Enhancer and Green9 go on processing at full level for 257 samples; AffinityBoost fades its output to 0
// over 256 samples and is silent on the 257th. From then on the input passes.
TEST_P (PedalProtocol, SwitchingOffTiming)
{
    makeTwins (makePluck (FS, 20000, 3));
    const auto in = makePluck (FS, 600, 4);
    switched->setSwitchFootState (IAudioProcessor::FOOT_SWITCH_OFF);
    EXPECT_EQ (switched->getSwitchFootState(), IAudioProcessor::FOOT_SWITCH_OFF);
    const auto out = processPedal (*switched, in);
    const auto ref = processPedal (*reference, in);
    // The expected ramp falls in steps of 1/256: sample 0 has 255/256, sample 127 has 1/2 and
    // sample 255 has 0. Sample 256 is 0 as well, and sample 257 is already the plain input. These
    // factors are exact in float, which is why the comparison can be exact.
    for (size_t i = 0; i < 257; ++i)
    {
        const float fade = i < 256 ? 1.0f - static_cast<float> (i + 1) / 256.0f : 0.0f;
        ASSERT_EQ (out[i], fades() ? ref[i] * fade : ref[i]) << i;
    }
    // Shows that the pedal really alters this signal. Without that, the loop above would also pass
    // for a non-fading pedal that had gone to bypass too early.
    EXPECT_NE (ref[100], in[100]);
    for (size_t i = 257; i < in.size(); ++i)
        ASSERT_EQ (out[i], in[i]) << i;
}

// On: Enhancer and Green9 sound at once; AffinityBoost rises from silence over 256 samples.
TEST_P (PedalProtocol, SwitchingOnTiming)
{
    makeTwins (std::vector<float> (20000, 0.0f)); // silence keeps every filter state at 0, the glides settle
    // 1000 samples are well over the 257 the switch-off takes, so the pedal is fully bypassed
    // before it is switched on again. The reference gets the same number of silent samples.
    switched->setSwitchFootState (IAudioProcessor::FOOT_SWITCH_OFF);
    processPedal (*switched, std::vector<float> (1000, 0.0f));
    processPedal (*reference, std::vector<float> (1000, 0.0f));

    switched->setSwitchFootState (0);
    const auto in = makePluck (FS, 600, 5);
    const auto out = processPedal (*switched, in);
    const auto ref = processPedal (*reference, in);
    // The reference must differ from the input here, or a pedal still passing its input could go
    // unnoticed.
    EXPECT_NE (ref[50], in[50]);
    for (size_t i = 0; i < in.size(); ++i)
    {
        // The ramp rises from 1/256 on sample 0 through 1/2 on sample 127 to 255/256 on sample
        // 254, and is 1 from sample 255 on.
        const float fade = i < 255 ? static_cast<float> (i + 1) / 256.0f : 1.0f;
        ASSERT_EQ (out[i], fades() ? ref[i] * fade : ref[i]) << i;
    }
}

// The request is made before the first block. After 256 samples the old rate must still be
// reported, and the single sample that follows completes the 257 and brings the new one. Input and
// output are the same buffer, so in-place work is covered too.
TEST_P (PedalProtocol, NewSampleRateWaitsForTheEndOfTheFadeOut)
{
    auto pedal = makePedal (GetParam(), static_cast<float> (FS), 0.6f);
    pedal->setSamplerate (48000.0f);
    std::vector<float> block (256, 0.1f);
    pedal->audioProcessMono (block.data(), block.data(), 256);
    EXPECT_EQ (pedal->getSamplerate(), 44100.0f);
    pedal->audioProcessMono (block.data(), block.data(), 1);
    EXPECT_EQ (pedal->getSamplerate(), 48000.0f);
}

// Blocks are cut into runs between fade and rate events; how the host cuts the signal must not show in the
// output, glides, foot switch and rate change included.
TEST_P (PedalProtocol, BlockSizeDoesNotChangeTheOutput)
{
    // The events below sit at multiples of 896, and the block sizes 1, 7, 64 and 448 all divide
    // 896. Each event therefore meets a block boundary at the same sample in every run; a size
    // such as 100 would step over them.
    const int total = 896 * 20;
    const auto signal = makePluck (FS, total, 9);
    std::vector<float> reference;
    for (int blockSize : { 896, 1, 7, 64, 448 })
    {
        auto pedal = makePedal (GetParam(), static_cast<float> (FS), 0.6f);
        std::vector<float> buffer (signal);
        for (int start = 0; start < total; start += blockSize)
        {
            // Moves the knobs to 0.2, 0.5 and 0.8. AffinityBoost's fourth gets 1.1, which lies
            // above the range and acts as 1.
            if (start == 896 * 3)
                for (int i = 0; i < pedal->getParamNum(); ++i)
                    pedal->setParameter (i, 0.2f + 0.3f * static_cast<float> (i));
            if (start == 896 * 5)
                pedal->setSwitchFootState (IAudioProcessor::FOOT_SWITCH_OFF);
            // The pedal has been off for 5 * 896 = 4480 samples by now, so this rate request
            // arrives in bypass together with the switch back on. The one at 896 * 15 arrives
            // while the pedal is sounding, which covers both situations.
            if (start == 896 * 10)
            {
                pedal->setSamplerate (48000.0f);
                pedal->setSwitchFootState (0);
            }
            if (start == 896 * 15)
                pedal->setSamplerate (44100.0f);
            const int n = std::min (blockSize, total - start);
            pedal->audioProcessMono (buffer.data() + start, buffer.data() + start, n);
        }
        // The first run, in blocks of 896, becomes the reference, and the other four must equal it
        // bit for bit.
        if (reference.empty())
            reference = buffer;
        else
            ASSERT_EQ (buffer, reference) << "block size " << blockSize;
    }
}

// A stored value outside 0..1 acts as the nearer end, one that is not a number as 0.
TEST_P (PedalProtocol, StoredValuesOutsideTheRangeActAsItsEnds)
{
    const auto signal = makePluck (FS, 30000, 12);
    const std::pair<float, float> cases[] = { { 7.0f, 1.0f },
                                              { -3.0f, 0.0f },
                                              { std::numeric_limits<float>::quiet_NaN(), 0.0f },
                                              { std::numeric_limits<float>::infinity(), 1.0f } };
    for (const auto& [stored, actsAs] : cases)
    {
        // The stored value is in place from initialisation on, so the two pedals must agree from
        // the first sample, including the way their glides begin.
        auto odd = makePedal (GetParam(), static_cast<float> (FS), stored);
        auto plain = makePedal (GetParam(), static_cast<float> (FS), actsAs);
        const auto out = processPedal (*odd, signal);
        // Vector equality also fails if an output holds a value that is not a number, since such a
        // value is unequal even to itself.
        EXPECT_EQ (out, processPedal (*plain, signal)) << stored;
        EXPECT_TRUE (allFiniteNormal (out.data(), static_cast<int> (out.size()))) << stored;
    }
}

// A count of 0 and a negative count must both leave the output alone, so the marker value 7 has to
// survive both calls.
TEST_P (PedalProtocol, EmptyBlockWritesNothing)
{
    auto pedal = makePedal (GetParam(), static_cast<float> (FS), 0.5f);
    std::vector<float> in (8, 0.5f), out (8, 7.0f);
    pedal->audioProcessMono (in.data(), out.data(), 0);
    pedal->audioProcessMono (in.data(), out.data(), -4);
    EXPECT_EQ (out, std::vector<float> (8, 7.0f));
}

INSTANTIATE_TEST_SUITE_P (Pedals, PedalProtocol, ::testing::ValuesIn (PEDAL_IDS), pedalName);

// ---- small-signal gains against the prototypes ------------------------------------------------------------

// A sine small enough for every clipper to act as its slope at 0 (the mean of both sides for the asymmetric
// ones); the rest of each chain is linear.
struct GainCase
{
    double fs;
    std::vector<float> knobs;
};

// Expected is called with the knobs, the frequency and the rate, and returns the gain magnitude.
// That must not be 0, as the measured gain is divided by it, so the level and volume knobs in the
// cases stay above 0. Each knob list needs at least three entries because the message prints
// three.
template <typename Expected>
void expectSmallSignalGain (int id, const std::vector<GainCase>& cases, float amplitude, Expected expected)
{
    for (const auto& c : cases)
        for (double freq : { 100.0, 700.0, 3000.0, 9000.0 })
        {
            // A fresh pedal for each frequency, so no state from the previous sine enters the
            // measurement.
            auto pedal = EffectsManager::getPedalEffect (id);
            EffectTest::initStage (*pedal, static_cast<float> (c.fs), c.knobs, 2);
            const double measured = EffectTest::measureGain (*pedal, Path::pedal, freq, c.fs, amplitude);
            const double want = expected (c.knobs, freq, c.fs);
            EXPECT_NEAR (measured / want, 1.0, 0.01)
                << "pedal " << id << " at " << freq << " Hz, " << c.fs << " Hz, knobs " << c.knobs[0] << " "
                << c.knobs[1] << " " << c.knobs[2];
        }
}

// Prototype lists its coefficients from the constant term upwards. Only the magnitude is kept, so
// a stage that inverts the signal needs no special treatment.
double magnitude (const Prototype& p, double freq, double fs)
{
    return std::abs (ModelTest::prototypeResponse (p, freq, fs));
}

double oversampler (double freq, double fs) { return std::abs (ModelTest::oversamplerResponse (freq, fs)); }

TEST (EnhancerGain, FollowsTheChainOfItsSections)
{
    const std::vector<GainCase> cases = {
        { 44100.0, { 0.0f, 0.0f, 0.0f } }, { 44100.0, { 1.0f, 0.0f, 0.0f } }, { 44100.0, { 0.5f, 1.0f, 1.0f } },
        { 96000.0, { 1.0f, 1.0f, 0.0f } }, { 48000.0, { 0.0f, 0.0f, 1.0f } },
    };
    // The clipper is memoryless, so for a tiny signal it reduces to this one factor, whatever the
    // frequency and the knobs.
    const double slope = ModelTest::slopeAtZero (Enhancer::softClip);
    expectSmallSignalGain (1002, cases, 1.0e-4f, [&] (const std::vector<float>& k, double f, double fs) {
        // The smaller g is, the higher the gain. Far above the corner the stage tends to 0.112 *
        // (1 + g) / (0.1509053 * g), which is about 1.48 at g = 1 and about 7.2 at g = 0.115.
        const double g = (1.0 - k[0]) * 0.885 + 0.115; // 1 at "GAIN" 0, 0.115 at 1
        const Prototype gainStage { { 1.0, 0.112 * (1.0 + g) }, { 1.347368, 0.1509053 * g } };
        // A first-order lowpass with its corner at t radians per second: about 24100 Hz with
        // "BRIGHT" on and about 1507 Hz with it off. The test frequencies of 3000 and 9000 Hz tell
        // the two apart clearly.
        const double t = k[2] >= 0.5f ? 151500.0 : 9470.0;
        const Prototype brightFilter { { t, 0.0 }, { t, 1.0 } };
        // Both variants are highpasses with a corner far below 1 Hz, so at the test frequencies
        // they act as plain factors of 0.9979 and 0.7242, a ratio of about 2.8 dB.
        const Prototype boostFilter = k[1] >= 0.5f ? Prototype { { 0.0, 0.9979 }, { 1.0605, 1.0 } }
                                                   : Prototype { { 0.0, 0.7242 }, { 0.7695, 1.0 } };
        return magnitude (gainStage, f, fs) * oversampler (f, fs) * slope * magnitude (brightFilter, f, fs)
               * magnitude (boostFilter, f, fs) * 1.25;
    });
}

TEST (Green9Gain, FollowsTheChainOfItsSections)
{
    const std::vector<GainCase> cases = {
        { 44100.0, { 0.0f, 0.0f, 1.0f } }, { 44100.0, { 1.0f, 0.5f, 1.0f } }, { 44100.0, { 0.5f, 1.0f, 0.5f } },
        { 96000.0, { 0.0f, 0.5f, 1.0f } }, { 48000.0, { 1.0f, 0.0f, 0.8f } },
    };
    // Targets as the tables give them: "DRIVE" 0.5 reads gainTab[127], "TONE" 0.5 toneTab[127].
    auto driveOf = [] (float k) { return k == 0.0f ? 0.1 : (k == 1.0f ? 1.1 : ModelTables::gainTab()[127] + 0.1); };
    auto toneOf = [] (float k) { return k == 0.0f ? 0.0 : (k == 1.0f ? 1.0 : 0.493816); };
    expectSmallSignalGain (3, cases, 1.0e-5f, [&] (const std::vector<float>& k, double f, double fs) {
        const double d = driveOf (k[0]), t = toneOf (k[1]);
        // Drive acts twice: it raises the gain of the input section and it shifts the mix of the
        // two curves. The slope therefore has to be taken from the blend at this weight, not from
        // either curve alone.
        const float weight = Green9::blendWeight (static_cast<float> (d));
        const double slope = ModelTest::slopeAtZero ([weight] (float w) {
            const auto c = Green9::curves (w);
            return weight * c.f1 + (1.0f - weight) * c.f0;
        });
        // Far above its corner near 360 Hz this section tends to a gain of about 22.5 at drive 0.1
        // and about 129 at drive 1.1, which is why the test amplitude is as low as 1.0e-5.
        const Prototype input { { 1.0, 0.0052358 + 0.047 * d }, { 1.0, 4.418e-4 } };
        const Prototype tone { { -1.0, 0.0088 * t * t - 0.009504 * t - 9.68e-5, 0.0 },
                               { -1.1, 0.00968 * t * t - 0.00924 * t - 9.8648e-4,
                                 -4.2592e-8 + 3.872e-6 * t * t - 3.872e-6 * t } };
        // Numerator and denominator differ only in the middle term, so the gain is 1 far from the
        // centre. At the centre, near 2056 Hz, it is 2421.5 / 3422, or about -3 dB.
        const Prototype dip { { 1.66875e8, 2421.5, 1.0 }, { 1.66875e8, 3422.0, 1.0 } };
        return magnitude (input, f, fs) * oversampler (f, fs) * slope * magnitude (tone, f, fs) * magnitude (dip, f, fs)
               * k[2] * 0.6;
    });
}

TEST (AffinityBoostGain, FollowsTheChainOfItsSections)
{
    // Knobs "Gain", "Treble", "Volume", "Bass"; 0.5 reads B25[127], volumelineAB[127] and A25[127].
    const std::vector<GainCase> cases = {
        { 44100.0, { 0.5f, 0.5f, 0.5f, 0.5f } }, { 44100.0, { 1.0f, 0.0f, 1.0f, 1.0f } },
        { 44100.0, { 0.0f, 1.0f, 1.0f, 0.5f } }, { 96000.0, { 0.5f, 1.0f, 0.5f, 1.0f } },
        { 48000.0, { 1.0f, 0.5f, 1.0f, 0.0f } },
    };
    // This lambda and the two after it translate only 0.5 and pass other values through unchanged.
    // That is right for 0 and 1, the ends of the tables, so a case with another knob value would
    // need its own table entry here.
    auto b25 = [] (float k) { return k == 0.5f ? 0.498008 : k; };
    auto volumeOf = [] (float k) { return k == 0.5f ? 0.399926 : k; };
    auto bassOf = [] (float k) { return k == 0.5f ? 0.252803 : k; };
    expectSmallSignalGain (29, cases, 1.0e-5f, [&] (const std::vector<float>& k, double f, double fs) {
        const double g = b25 (k[0]);
        // A bandpass whose peak gain is (0.094 + g) / (0.020141 + 0.0015 * g): about 4.7 at g = 0
        // and about 50.6 at g = 1.
        const Prototype gainSection { { 0.0, -(0.094 + g), 0.0 },
                                      { 10.0, 0.020141 + 0.0015 * g, 2.82e-7 + 3.0e-6 * g } };
        const float gf = static_cast<float> (g);
        // The clipper takes the gain as a second argument, so its slope at 0 has to be worked out
        // anew for each case.
        const double slope = ModelTest::slopeAtZero ([gf] (float w) { return AffinityBoost::softClip (w, gf); });
        // A fifth-order filter has six coefficients on each side. toneFilterPrototype writes
        // through bare pointers, so both vectors must have their full size beforehand.
        Prototype tone { std::vector<double> (6), std::vector<double> (6) };
        AffinityBoost::toneFilterPrototype (0.9998f * static_cast<float> (bassOf (k[3])),
                                            0.9998f * static_cast<float> (b25 (k[1])), tone.num.data(),
                                            tone.den.data());
        // The oversampler's response is counted twice, once in front of the gain section and once
        // behind it.
        return oversampler (f, fs) * magnitude (gainSection, f, fs) * oversampler (f, fs) * slope
               * magnitude (tone, f, fs) * volumeOf (k[2]) * 0.5;
    });
}

// ---- Enhancer ----------------------------------------------------------------------------------------------

// "+3dB" and "BRIGHT" act through their glides: the filter changes on the sample where the smoothed value
// passes 0.5, not before.
TEST (Enhancer, SwitchedFiltersChangeWhenTheirSmoothedValuePassesOneHalf)
{
    struct Case
    {
        int param;
        float from, to;
    };
    const Case cases[] = { { 1, 0.0f, 1.0f }, { 1, 1.0f, 0.0f }, { 2, 0.0f, 1.0f }, { 2, 1.0f, 0.0f } };
    for (const auto& c : cases)
    {
        std::vector<float> knobs { 0.5f, 0.0f, 0.0f };
        knobs[static_cast<size_t> (c.param)] = c.from;
        Enhancer moved, steady;
        EffectTest::initStage (moved, static_cast<float> (FS), knobs, 2);
        EffectTest::initStage (steady, static_cast<float> (FS), knobs, 2);
        // Both pedals get the same past, so their states are equal until the parameter moves.
        processPedal (moved, makePluck (FS, 20000, 1));
        processPedal (steady, makePluck (FS, 20000, 1));

        // Runs the smoother on its own and counts the steps until the value changes sides. The
        // comparison treats 0.5 itself as on: a rising glide has to reach it, a falling one has to
        // drop below it.
        SmoothedValue glide;
        glide.value = c.from;
        glide.target = c.to;
        int expected = 0;
        while ((glide.value >= 0.5f) == (c.from >= 0.5f))
        {
            glide.step();
            ++expected;
        }

        moved.setParameter (c.param, c.to);
        const auto signal = makePluck (FS, 8000, 2);
        const auto out = processPedal (moved, signal);
        const auto ref = processPedal (steady, signal);
        // Remains -1 if the outputs never differ, which fails the comparison with the expected
        // index.
        int first = -1;
        for (int i = 0; i < 8000 && first < 0; ++i)
            if (out[static_cast<size_t> (i)] != ref[static_cast<size_t> (i)])
                first = i;
        EXPECT_NEAR (expected, 5000, 2);
        // The glide is stepped before the sample is processed, so the value after step number n
        // already governs the sample with index n - 1.
        EXPECT_EQ (first, expected - 1) << "parameter " << c.param << " from " << c.from;
    }
}

// The defaults are checked twice: as the model reports them, and as the stored values once
// setDefaultParameters has run.
TEST (Enhancer, SwitchesStartOff)
{
    Enhancer pedal;
    EXPECT_EQ (pedal.getDefaultParameter (0), 0.5f);
    EXPECT_EQ (pedal.getDefaultParameter (1), 0.0f);
    EXPECT_EQ (pedal.getDefaultParameter (2), 0.0f);
    pedal.setDefaultParameters();
    EXPECT_EQ (pedal.getParameter (0), 0.5f);
    EXPECT_EQ (pedal.getParameter (1), 0.0f);
    EXPECT_EQ (pedal.getParameter (2), 0.0f);
    for (int id : { 3, 29 })
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (EffectsManager::getPedalEffect (id)->getDefaultParameter (i), 0.5f) << id;
}

// With the knobs at 1 the gain is highest and both switches are on. A peak above 1 shows that no
// limit at full scale is applied, in contrast to AffinityBoost's 0.95.
TEST (Enhancer, OutputIsNotLimited)
{
    auto pedal = makePedal (1002, static_cast<float> (FS), 1.0f);
    const auto out = processPedal (*pedal, makeSine (200.0, FS, 20000, 1.0f));
    EXPECT_GT (peakAbs (out.data() + 10000, 10000), 1.0f);
}

// ---- Green9 ------------------------------------------------------------------------------------------------

// The rows of the curve table at their limits, as the table gives them; -4, 0 and 5 compared in single
// precision belong to the row above them, while the floats nearest to -0.6 and 0.45 lie below those limits.
TEST (Green9Curves, LimitsFallInTheirRows)
{
    // The comparison below is exact, so this repeats the precision of the arithmetic too: e and f
    // are formed in float and the polynomial in double. At w = -4, e is 0.25 and f is 0.125, which
    // gives about -0.690 for the first curve. The division by a rules out w = 0.
    auto row2 = [] (float w) {
        const float a = std::fabs (w);
        const double e = 0.0625f * a, f = (a + 1.0f) / (10.0f * a);
        return std::pair<float, float> (
            static_cast<float> (-(0.7399 + 0.46524 * e - 0.50744 * e * e - 1.0627 * f - 0.07924 * f * f)),
            static_cast<float> (-(0.72877 + 0.84431 * e - 1.0797 * e * e + 2.5778 * f - 12.0137 * f * f)));
    };
    // At 0 each term vanishes and both curves give exactly 0. At 0.45, j is about 0.237 and the
    // first curve about 0.376.
    auto row4 = [] (float w) {
        const double wd = w, j = w / (2.0f * w + 1.0f);
        return std::pair<float, float> (
            static_cast<float> (7.2213 * wd - 4.4974 * wd * wd - 6.196 * j - 8.8326 * j * j),
            static_cast<float> (1.9724 * wd - 0.59242 * wd * wd - 0.95371 * j - 1.6991 * j * j));
    };
    // At w = 5, c is 0.05 and f is 0.2, so the curves give about 0.558 and 0.761.
    auto row6 = [] (float w) {
        const double c = 0.01f * w, f = w / (w + 20.0f);
        return std::pair<float, float> (
            static_cast<float> (0.50426 + 0.10363 * c - 0.031526 * c * c + 0.2763 * f - 0.16398 * f * f),
            static_cast<float> (0.70332 + 0.14893 * c - 0.032962 * c * c + 0.28615 * f - 0.17428 * f * f));
    };
    const std::pair<float, std::pair<float, float>> cases[] = {
        { -4.0f, row2 (-4.0f) }, { -0.6f, row2 (-0.6f) }, { 0.0f, row4 (0.0f) },
        { 0.45f, row4 (0.45f) }, { 5.0f, row6 (5.0f) },
    };
    for (const auto& [w, expected] : cases)
    {
        const auto c = Green9::curves (w);
        EXPECT_EQ (c.f0, expected.first) << w;
        EXPECT_EQ (c.f1, expected.second) << w;
    }
}

// The points show that the negative side saturates at larger magnitudes than the positive one. The
// loop after them samples 0.001 to each side of a limit; near 0 both curves have a slope of about
// 1, so they move only some 0.002 across that gap, well inside the tolerance of 0.01.
TEST (Green9Curves, SaturateAsymmetricallyAndJoinWithoutSteps)
{
    struct Point
    {
        float w;
        double f0, f1;
    };
    const Point points[] = { { 0.0f, 0.0, 0.0 },
                             { 5.0f, 0.56, 0.76 },
                             { 100.0f, 0.69, 0.94 },
                             { -4.0f, -0.69, -1.01 },
                             { -10.0f, -0.76, -1.08 } };
    for (const auto& p : points)
    {
        const auto c = Green9::curves (p.w);
        EXPECT_NEAR (c.f0, p.f0, 0.01) << p.w;
        EXPECT_NEAR (c.f1, p.f1, 0.01) << p.w;
    }
    for (float limit : { -4.0f, -0.6f, 0.0f, 0.45f, 5.0f })
    {
        const auto below = Green9::curves (limit - 1.0e-3f), above = Green9::curves (limit + 1.0e-3f);
        EXPECT_NEAR (below.f0, above.f0, 0.01) << limit;
        EXPECT_NEAR (below.f1, above.f1, 0.01) << limit;
    }
}

// The weight belongs to f1 and the remainder to f0. At full drive it is slightly negative, so the
// blend there goes a little beyond f0: about 1.03 * f0 - 0.03 * f1.
TEST (Green9Curves, BlendWeightFallsWithTheDrive)
{
    EXPECT_NEAR (Green9::blendWeight (0.1f), 0.71, 0.01);
    EXPECT_NEAR (Green9::blendWeight (0.6f), 0.19, 0.01);
    EXPECT_NEAR (Green9::blendWeight (1.1f), -0.03, 0.01);
}

// ---- levels at zero and limits -----------------------------------------------------------------------------

// "LEVEL" of Green9 and "Volume" of AffinityBoost at 0: silence once their glide has arrived.
TEST (PedalLevel, ZeroLevelGivesSilenceOnceTheGlideHasArrived)
{
    // Enhancer is not in this list because it has no level knob. In the other two the level is
    // parameter 2.
    for (int id : { 3, 29 })
    {
        auto pedal = makePedal (id, static_cast<float> (FS), 0.8f);
        processPedal (*pedal, makePluck (FS, 20000, 3));
        pedal->setParameter (2, 0.0f);
        const auto out = processPedal (*pedal, makePluck (FS, 30000, 4));
        EXPECT_GT (peakAbs (out.data(), 2000), 1.0e-3f) << id; // still gliding down
        // Exact zero is asked for, so the glide must land on its target within 10000 samples; one
        // that only crept towards 0 would fail.
        EXPECT_EQ (peakAbs (out.data() + 10000, 20000), 0.0f) << id;
    }
}

TEST (AffinityBoost, SteadyLoudInputStaysWithinNineteenTwentieths)
{
    // A constant input of either sign checks both sides of the limit, including the transient at
    // the start.
    for (float input : { 10.0f, -10.0f })
    {
        auto pedal = makePedal (29, static_cast<float> (FS), 1.0f);
        const auto out = processPedal (*pedal, std::vector<float> (20000, input));
        EXPECT_TRUE (allFiniteNormal (out.data(), 20000));
        EXPECT_LE (peakAbs (out.data(), 20000), 0.95f) << input;
    }
    auto pedal = makePedal (29, static_cast<float> (FS), 1.0f);
    const auto out = processPedal (*pedal, makeSine (300.0, FS, 20000, 4.0f));
    // Equality, not just an upper bound: the loud sine must actually reach the limit, so a lower
    // ceiling would fail here as well.
    EXPECT_EQ (peakAbs (out.data() + 10000, 10000), 0.95f);
}

// At every corner of the tone knobs the tail after loud input dies away; at bass 0 the fifth-order map alone would
// leave a tone at half the sample rate ringing for ever.
TEST (AffinityBoost, TailDiesAwayAtEveryToneSetting)
{
    for (float fs : { 44100.0f, 96000.0f })
        for (float bass : { 0.0f, 1.0f })
            for (float treble : { 0.0f, 1.0f })
            {
                AffinityBoost pedal;
                // The order is "Gain", "Treble", "Volume", "Bass", so bass comes last although it
                // is the outer loop. Gain and volume stay at 1 to keep the tail as loud as
                // possible.
                EffectTest::initStage (pedal, fs, { 1.0f, treble, 1.0f, bass }, 2);
                auto loud = makePluck (fs, static_cast<int> (fs) * 2, 5);
                for (float& v : loud)
                    v *= 3.0f;
                processPedal (pedal, loud);
                // Nine seconds of silence are run and dropped, and only the tenth is measured.
                // Ringing that does not decay would still be there.
                processPedal (pedal, std::vector<float> (static_cast<size_t> (fs) * 9, 0.0f));
                const auto tail = processPedal (pedal, std::vector<float> (static_cast<size_t> (fs), 0.0f));
                EXPECT_LT (peakAbs (tail.data(), static_cast<int> (tail.size())), 1.0e-11f)
                    << fs << " Hz, bass " << bass << ", treble " << treble;
            }
}

// The tone filter is built by audioInit too: a block straight after it runs on valid coefficients, the same
// that setSamplerate with the same rate builds (the processor calls both).
TEST (AffinityBoost, ToneFilterIsReadyStraightAfterInit)
{
    const auto signal = makePluck (FS, 1000, 7);
    std::vector<float> values (4, 0.5f);
    AffinityBoost initOnly, withRate;
    for (AffinityBoost* pedal : { &initOnly, &withRate })
    {
        // audioInit is called directly, so that setSamplerate afterwards is the one difference
        // between the two pedals.
        pedal->audioInit (static_cast<float> (FS), values.data(), 2, 0, 0);
        for (int i = 0; i < 4; ++i)
            pedal->setParameter (i, 0.5f);
    }
    withRate.setSamplerate (static_cast<float> (FS));
    const auto a = processPedal (initOnly, signal);
    const auto b = processPedal (withRate, signal);
    ASSERT_TRUE (allFiniteNormal (a.data(), 1000));
    EXPECT_GT (peakAbs (a.data(), 1000), 1.0e-4f);
    // setSamplerate starts a fade-out even when the rate is unchanged, so the second pedal gives
    // the first one's output under the falling ramp. The comparison ends at 256 samples, where the
    // ramp has reached 0.
    for (size_t i = 0; i < 256; ++i)
        ASSERT_EQ (b[i], a[i] * (1.0f - static_cast<float> (i + 1) / 256.0f)) << i;
}

// ---- parameters and the factory ----------------------------------------------------------------------------

TEST (PedalParameters, NamesCountsAndIndicesOutsideTheRange)
{
    const std::pair<int, std::vector<std::string>> pedals[] = {
        { 3, { "DRIVE", "TONE", "LEVEL" } },
        { 29, { "Gain", "Treble", "Volume", "Bass" } },
        { 1002, { "GAIN", "+3dB", "BRIGHT" } },
    };
    for (const auto& [id, names] : pedals)
    {
        auto pedal = EffectsManager::getPedalEffect (id);
        ModelTest::expectParameterNames (*pedal, names);
        const int count = pedal->getParamNum();
        // Writes to the index before the first parameter and the one after the last must be
        // ignored, and reads there give 0. The write to index 0 then shows that valid access still
        // works.
        pedal->setParameter (-1, 0.3f);
        pedal->setParameter (count, 0.3f);
        EXPECT_EQ (pedal->getParameter (count), 0.0f) << id;
        EXPECT_EQ (pedal->getParameter (-1), 0.0f) << id;
        pedal->setParameter (0, 0.3f);
        EXPECT_EQ (pedal->getParameter (0), 0.3f) << id;
    }
}

TEST (PedalFactory, BuildsTheModelOfEachPedalId)
{
    const std::pair<int, const std::type_info*> cases[] = { { 3, &typeid (Green9) },
                                                            { 29, &typeid (AffinityBoost) },
                                                            { 1002, &typeid (Enhancer) } };
    for (const auto& [id, type] : cases)
    {
        // Two requests for one id must give two separate objects, since each caller owns its pedal
        // and the state in it.
        auto a = EffectsManager::getPedalEffect (id);
        auto b = EffectsManager::getPedalEffect (id);
        ASSERT_NE (a, nullptr) << id;
        ASSERT_NE (a.get(), b.get());
        // Applied to the dereferenced pointer of a polymorphic class, typeid yields the type of
        // the object itself rather than IAudioProcessor.
        EXPECT_EQ (typeid (*a), *type) << id;
        EXPECT_EQ (a->getChannelState(), 3) << id;
        EXPECT_EQ (a->getSwitchFootState(), 0) << id;
        EXPECT_EQ (a->getSamplerate(), 44100.0f) << id;
        EXPECT_EQ (a->getTrailState(), 0) << id;
        // Before initialisation the stored values read 0, even where getDefaultParameter reports
        // 0.5: the factory does not apply the defaults.
        for (int i = 0; i < a->getParamNum(); ++i)
            EXPECT_EQ (a->getParameter (i), 0.0f) << id;
    }
    // Ids that are not pedals give a null pointer, so code that takes an id from outside has to
    // check for it.
    for (int id : { 2, 0, -1, 1001, 907 })
        EXPECT_EQ (EffectsManager::getPedalEffect (id), nullptr) << id;
}

// ---- what every pedal and the noise gate must have ---------------------------------------------------------

// The noise gate (-2, run as its pair runs an instance) and the three pedals.
const int STAGE_IDS[] = { -2, 3, 29, 1002 };
const float RATES[] = { 44100.0f, 48000.0f, 96000.0f };

// Keeps the model together with the path it has to be driven through, so that the tests below need
// not tell the gate from a pedal.
struct Stage
{
    std::unique_ptr<IAudioProcessor> model;
    Path path;
};

Stage makeStage (int id, float rate, float knob)
{
    if (id == -2)
    {
        auto gate = createEffectInstance (-2);
        EffectTest::initStage (*gate, rate, std::vector<float> (6, knob), 1);
        return { std::move (gate), Path::gate };
    }
    return { makePedal (id, rate, knob), Path::pedal };
}

// A minus sign is not allowed in a test name, so the gate's id -2 is replaced by a word.
std::string stageName (const ::testing::TestParamInfo<int>& info)
{
    return info.param < 0 ? "NoiseGate" : "Pedal" + std::to_string (info.param);
}

class EveryStage : public ::testing::TestWithParam<int>
{
};

// One second of silence at each rate and knob setting must come out as exact zeros, so a stage may
// not add an offset, noise or a start-up click of its own.
TEST_P (EveryStage, SilenceInGivesSilenceOut)
{
    for (float rate : RATES)
        for (float knob : { 0.0f, 0.5f, 1.0f })
        {
            auto stage = makeStage (GetParam(), rate, knob);
            const auto out =
                EffectTest::process (*stage.model, stage.path, std::vector<float> (static_cast<size_t> (rate), 0.0f));
            ASSERT_EQ (peakAbs (out.data(), static_cast<int> (out.size())), 0.0f) << rate << " Hz, knobs " << knob;
        }
}

TEST_P (EveryStage, LoudInputThenSilenceStayFiniteAndNormal)
{
    for (float rate : RATES)
        for (float knob : { 1.0f, 0.5f, 0.0f })
        {
            // A new stage for each pair of rate and knob value, so that a failure points to that
            // setting and not to state left by the one before.
            auto stage = makeStage (GetParam(), rate, knob);
            EffectTest::expectFiniteAndNormalThroughLoudAndSilence (
                *stage.model, stage.path, rate, knob == 1.0f ? 60 : 5, "knobs " + std::to_string (knob));
        }
}

TEST_P (EveryStage, ProcessingAllocatesNothingWhileKnobsMove)
{
    // Skipped instead of passed, because a count of 0 means nothing where allocations are not
    // counted.
    if (! allocationCountingAvailable())
        GTEST_SKIP() << "allocations are not counted in a sanitizer build";
    auto stage = makeStage (GetParam(), 48000.0f, 0.5f);
    EXPECT_EQ (EffectTest::allocationsWhileProcessing (*stage.model, stage.path), 0);
    // The stage was set up at 48000 Hz, so this shows that a rate change took effect during the
    // run and that the count of 0 covers it too.
    EXPECT_EQ (stage.model->getSamplerate(), 96000.0f);
}

INSTANTIATE_TEST_SUITE_P (GateAndPedals, EveryStage, ::testing::ValuesIn (STAGE_IDS), stageName);
} // namespace
