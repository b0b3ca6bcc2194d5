// The behaviour every amplifier-style model shares: tables, tapers, ramps, the foot switch and its fades, the
// pending sample rate and the routing by channel state. Run on real models built by the factory.

#include "ModelTestUtils.h"
#include "SignalHelpers.h"
#include "core/stages/EffectFactory.h"
#include "models/dsp/ModelTables.h"
#include "models/dsp/Tapers.h"
#include "models/framework/AmpSkeleton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
using ModelTables::TAPER_TABLE_SIZE;

// One spot check on a lookup table: values points at the table's first element, and the table
// string serves as its label in the failure message.
struct TableEntry
{
    const char* table;
    const float* values;
    int index;
    float expected;
};

// The spots sit where a rule changes: the flat ends, the first sloping entry and the middle. B25,
// for one, is 0 up to index 2 and 1 from 253, so index 3 gives 1/251 = 0.003984 and index 127
// gives 125/251 = 0.498008. The window has 40 entries and is symmetric, which is why 19 and 20
// share a value.
TEST (ModelTables, EntriesMatchTheirRules)
{
    const TableEntry entries[] = {
        { "A25", ModelTables::A25(), 0, 0.0f },
        { "A25", ModelTables::A25(), 2, 0.0f },
        { "A25", ModelTables::A25(), 3, 0.001992f },
        { "A25", ModelTables::A25(), 127, 0.252803f },
        { "A25", ModelTables::A25(), 253, 1.0f },
        { "A25", ModelTables::A25(), 255, 1.0f },
        { "B25", ModelTables::B25(), 2, 0.0f },
        { "B25", ModelTables::B25(), 3, 0.003984f },
        { "B25", ModelTables::B25(), 127, 0.498008f },
        { "B25", ModelTables::B25(), 253, 1.0f },
        { "B25v2", ModelTables::B25v2(), 0, 0.6f },
        { "B25v2", ModelTables::B25v2(), 255, 1.0f },
        { "A25v3", ModelTables::A25v3(), 0, 0.01f },
        { "A25v3", ModelTables::A25v3(), 1, 0.01f },
        { "A25v3", ModelTables::A25v3(), 2, 0.001f },
        { "A25v3", ModelTables::A25v3(), 215, 0.282584f },
        { "A25v3", ModelTables::A25v3(), 253, 0.723504f },
        { "A25v3", ModelTables::A25v3(), 255, 0.95f },
        { "volumelineAB", ModelTables::volumelineAB(), 3, 0.003187f },
        { "volumelineAB", ModelTables::volumelineAB(), 127, 0.399926f },
        { "gainTab", ModelTables::gainTab(), 1, 0.0f },
        { "gainTab", ModelTables::gainTab(), 2, 0.001976f },
        { "gainTab", ModelTables::gainTab(), 254, 1.0f },
        { "toneTab", ModelTables::toneTab(), 0, 1.0f },
        { "toneTab", ModelTables::toneTab(), 1, 1.0f },
        { "toneTab", ModelTables::toneTab(), 128, 0.5f },
        { "toneTab", ModelTables::toneTab(), 255, 0.0f },
        { "hanmmingWin", ModelTables::hanmmingWin(), 0, 0.08f },
        { "hanmmingWin", ModelTables::hanmmingWin(), 19, 0.99850833f },
        { "hanmmingWin", ModelTables::hanmmingWin(), 20, 0.99850833f },
        { "hanmmingWin", ModelTables::hanmmingWin(), 39, 0.08f },
    };
    for (const auto& e : entries)
        EXPECT_NEAR (e.values[e.index], e.expected, 1.0e-6f) << e.table << "[" << e.index << "]";
}

// Neighbours may be equal, because the tables have flat stretches at their ends. A25v3 is left
// out: it drops from 0.01 at index 1 to 0.001 at index 2.
TEST (ModelTables, TaperTablesRiseMonotonically)
{
    const std::pair<const char*, const float*> rising[] = {
        { "A25", ModelTables::A25() },         { "B25", ModelTables::B25() },
        { "B25v2", ModelTables::B25v2() },     { "volumelineAB", ModelTables::volumelineAB() },
        { "gainTab", ModelTables::gainTab() },
    };
    for (const auto& [name, table] : rising)
        for (int i = 1; i < TAPER_TABLE_SIZE; ++i)
            ASSERT_GE (table[i], table[i - 1]) << name << " at " << i;
    // toneTab runs the other way, from 1 at index 0 down to 0 at index 255, so the comparison is
    // reversed.
    for (int i = 1; i < TAPER_TABLE_SIZE; ++i)
        ASSERT_LE (ModelTables::toneTab()[i], ModelTables::toneTab()[i - 1]) << "toneTab at " << i;
}

// The expected indices fit value * 255 with the fraction cut off: 0.5 gives 127.5 and so 127,
// 0.999 gives 254.7 and so 254. The huge values and NaN matter because converting them straight to
// int is undefined in C++; they have to end up at 255 or 0 first.
TEST (ModelTables, IndexTruncatesAndStaysInRange)
{
    const std::pair<float, int> cases[] = {
        { 1.0f, 255 }, { 0.999f, 254 }, { 0.5f, 127 },    { 1.0f / 256.0f, 0 }, { 0.0f, 0 },
        { -0.5f, 0 },  { 2.0f, 255 },   { 1.0e30f, 255 }, { -1.0e30f, 0 },      { std::nanf (""), 0 },
    };
    for (const auto& [value, index] : cases)
        EXPECT_EQ (ModelTables::tableIndex (value), index) << value;
}

// The expected values fit taper7 (x, a, b) = a * x + b * x^7 and rtaper7 (x, a, b) = a * x + b *
// (1 - (1 - x)^7). At x = 0.5 the seventh power is 1/128, so taper7 with 0.5 and 0.5 gives 0.25 +
// 0.00390625, and rtaper7 with 0.1 and 0.9 gives 0.05 + 0.9 * 127/128 = 0.9430.
TEST (Tapers, ShapesAtTheirAnchorPoints)
{
    EXPECT_FLOAT_EQ (Taper::taper7 (0.0f, 0.5, 0.5), 0.0f);
    EXPECT_FLOAT_EQ (Taper::taper7 (0.5f, 0.5, 0.5), 0.25390625f);
    EXPECT_FLOAT_EQ (Taper::taper7 (1.0f, 0.5, 0.5), 1.0f);
    EXPECT_FLOAT_EQ (Taper::rtaper7 (0.0f, 0.1, 0.9), 0.0f);
    EXPECT_NEAR (Taper::rtaper7 (0.5f, 0.1, 0.9), 0.9430, 1.0e-4);
    EXPECT_FLOAT_EQ (Taper::rtaper7 (1.0f, 0.1, 0.9), 1.0f);
    EXPECT_NEAR (Taper::taper7 (0.5f, 0.1, 0.092008), 0.0507188, 1.0e-7);
    EXPECT_FLOAT_EQ (Taper::inverse (0.25f), 0.75f);
}

// Counts the calls to step() until the value equals its target exactly. The last step is a shorter
// one that lands on the target: 0.0507188 is 507.2 steps of 0.0001, so it takes 508. A glide that
// starts on its target takes none.
TEST (SmoothedValue, GlidesByOneTenThousandthAndSnapsToTarget)
{
    struct Case
    {
        float from, to;
        int steps;
    };
    const Case cases[] = {
        { 0.0f, 1.0f, 10000 },       { 0.0f, 0.0507188f, 508 }, { 0.0f, 0.0570313f, 571 },
        { 0.0f, 0.25390625f, 2540 }, { 1.0f, 0.0f, 10000 },     { 0.5f, 0.5f, 0 },
    };
    for (const auto& c : cases)
    {
        SmoothedValue v;
        v.value = c.from;
        v.target = c.to;
        int steps = 0;
        // The exact comparison relies on the snap to the target; the limit of 20000 ends the loop
        // if that never happens, at twice the longest expected glide.
        while (v.value != v.target && steps < 20000)
        {
            const float before = v.value;
            const bool moving = v.step();
            ++steps;
            // The small margin covers float rounding in the stored value and in the difference.
            ASSERT_LE (std::fabs (v.value - before), SmoothedValue::STEP * 1.001f);
            // step() reports whether there is still some way to go, so the step that arrives
            // already returns false.
            EXPECT_EQ (moving, v.value != v.target);
        }
        EXPECT_EQ (steps, c.steps) << c.from << " -> " << c.to;
        EXPECT_FALSE (v.step()); // arrived: stays
        EXPECT_EQ (v.value, c.to);
    }
}

// Every model built in this step, the equaliser included.
// Every amplifier with a model of its own and the equaliser (an open noise gate passes its input unchanged,
// which some of these checks tell apart from processing; its own tests cover it).
std::vector<int> modelIds()
{
    auto ids = ampIdsWithOwnModel();
    ids.push_back (-1);
    return ids;
}

// The test parameter is a factory id. GoogleTest builds a new fixture for each test and id, so
// switch words, rates and channel states set in one test don't reach the next.
class SkeletonTest : public ::testing::TestWithParam<int>
{
protected:
    // Leaves the model at 44.1 kHz in channel state 1, switched on, with its knobs at 0.7 and no
    // glide running. The tests rely on that state for their exact comparisons.
    void SetUp() override
    {
        model = createEffectInstance (GetParam());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to use
        // a null model.
        ASSERT_NE (model, nullptr);
        std::vector<float> values (static_cast<size_t> (model->getParamNum()), 0.7f);
        // After the rate and the knob values come the channel state (1), the foot switch word (0,
        // on) and the trail state (0).
        model->audioInit (44100.0f, values.data(), 1, 0, 0);
        for (int i = 0; i < model->getParamNum(); ++i)
            model->setParameter (i, 0.7f);
        // Settle the glides and fill the histories.
        run (20000);
    }

    // One block with separate buffers: in1 gets a sine, in2 another one, so the routing is visible.
    void run (int n)
    {
        in1 = makeSine (1000.0, 44100.0, n, 0.05f);
        in2 = makeSine (700.0, 44100.0, n, 0.05f);
        // Both outputs start afresh on each call, so index 0 is the first sample after whatever
        // the test has just changed. The fade checks count from there.
        out1.assign (static_cast<size_t> (n), 0.0f);
        out2.assign (static_cast<size_t> (n), 0.0f);
        model->audioProcess (in1.data(), in2.data(), out1.data(), out2.data(), n);
    }

    // Fades, glides and filter histories carry on from one run() to the next, while the buffers
    // below hold the latest run alone.
    std::unique_ptr<IAudioProcessor> model;
    std::vector<float> in1, in2, out1, out2;
};

// SetUp has already chosen channel state 1. Here out2 carries the processed signal and out1 its
// copy, equal to the bit because no fade is under way.
TEST_P (SkeletonTest, ChannelStateOneProcessesTheSecondChannelAndCopiesIt)
{
    run (4096);
    EXPECT_GT (rms (out2.data(), 4096), 1.0e-4);
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ (out1[static_cast<size_t> (i)], out2[static_cast<size_t> (i)]) << i;
    // What came out is the 700 Hz input, not the 1 kHz one.
    EXPECT_GT (goertzelMagnitude (out2.data(), 4096, 700.0, 44100.0),
               10.0 * goertzelMagnitude (out2.data(), 4096, 1000.0, 44100.0));
}

TEST_P (SkeletonTest, OtherChannelStatesProcessTheFirstChannel)
{
    for (char state : { 0, 2, 3 })
    {
        model->setChannelState (state);
        EXPECT_EQ (model->getChannelState(), state);
        run (20000);
        // Measures the last 4000 samples, once the filters have had 16000 samples to forget the
        // signal from before the change of state.
        EXPECT_GT (goertzelMagnitude (out1.data() + 16000, 4000, 1000.0, 44100.0),
                   10.0 * goertzelMagnitude (out1.data() + 16000, 4000, 700.0, 44100.0))
            << int (state);
        for (size_t i = 0; i < out1.size(); ++i)
            ASSERT_EQ (out2[i], out1[i]) << i;
    }
}

// During the fade out2 keeps the full processed signal and out1 is that signal times the falling
// gain, so their ratio shows the gain directly.
TEST_P (SkeletonTest, SwitchingOffFadesTheCopyOver257SamplesThenPassesTheInput)
{
    model->setSwitchFootState (IAudioProcessor::FOOT_SWITCH_OFF);
    EXPECT_EQ (model->getSwitchFootState(), IAudioProcessor::FOOT_SWITCH_OFF);
    run (400);
    for (int i = 0; i < 257; ++i)
    {
        // Sample 0 already has 255/256 and sample 255 reaches 0. Sample 256 is one more silent
        // sample, and the input comes through from 257.
        const float gain = i < 256 ? 1.0f - static_cast<float> (i + 1) / 256.0f : 0.0f;
        ASSERT_EQ (out1[static_cast<size_t> (i)], out2[static_cast<size_t> (i)] * gain) << i;
    }
    EXPECT_NE (out2[100], in2[100]); // still processed while fading
    for (size_t i = 257; i < 400; ++i)
    {
        // Once bypassed, each output passes its own input; the copying between channels has
        // stopped.
        ASSERT_EQ (out1[i], in1[i]) << i;
        ASSERT_EQ (out2[i], in2[i]) << i;
    }
}

// Mirrors the fade-out: sample 0 has 1/256, sample 254 has 255/256, and from sample 255 on the
// copy is at full level.
TEST_P (SkeletonTest, SwitchingOnFadesTheCopyInOver256Samples)
{
    model->setSwitchFootState (IAudioProcessor::FOOT_SWITCH_OFF);
    // More than the 257 samples of the fade-out, so the fade-in starts from a completed bypass.
    run (1000);
    model->setSwitchFootState (0);
    run (400);
    for (int i = 0; i < 400; ++i)
    {
        const float gain = i < 255 ? static_cast<float> (i + 1) / 256.0f : 1.0f;
        ASSERT_EQ (out1[static_cast<size_t> (i)], out2[static_cast<size_t> (i)] * gain) << i;
    }
}

// A word that differs from the stored one in its low bits alone is dropped: it starts no fade and
// isn't stored either. So 5 leaves the word at 0, and 0x10000005 leaves it at 0x10000000.
TEST_P (SkeletonTest, WordsWithUnchangedTopBitsAreIgnored)
{
    model->setSwitchFootState (5);
    EXPECT_EQ (model->getSwitchFootState(), 0);
    run (300);
    EXPECT_EQ (out1, out2); // no fade started

    model->setSwitchFootState (0x10000000);
    model->setSwitchFootState (0x10000005);
    EXPECT_EQ (model->getSwitchFootState(), 0x10000000);
}

// Both words differ from 0x10000000 in their top bits, which counts as a change although the model
// is bypassed before and after. The processed signal comes back at 255/256 and fades out again.
TEST_P (SkeletonTest, ChangeBetweenTwoBypassWordsRestartsTheFadeOut)
{
    for (int word : { 0x20000000, -1 })
    {
        model->setSwitchFootState (0x10000000);
        run (1000);
        // The first run takes in the fade; this second one lies wholly in the bypass, so the whole
        // buffer can be compared with the input.
        run (300);
        ASSERT_EQ (out1, in1); // faded out, passing the input
        model->setSwitchFootState (word);
        EXPECT_EQ (model->getSwitchFootState(), word);
        run (400);
        EXPECT_EQ (out1[0], out2[0] * (255.0f / 256.0f)) << std::hex << word;
        EXPECT_EQ (out1[256], 0.0f);
        EXPECT_EQ (out1[300], in1[300]);
        // Switches back on and lets the fade-in finish, so the next word starts from the same
        // state.
        model->setSwitchFootState (0);
        run (1000);
    }
}

// A new rate is held back until the copy is silent, then applied, and the copy fades in again.
// After 256 samples the old rate still holds; the 257th sample, itself silent, brings the new one.
TEST_P (SkeletonTest, NewSampleRateWaitsForTheEndOfTheFadeOut)
{
    model->setSamplerate (48000.0f);
    run (256);
    EXPECT_EQ (model->getSamplerate(), 44100.0f);
    run (1);
    EXPECT_EQ (model->getSamplerate(), 48000.0f);
    EXPECT_EQ (out1[0], 0.0f);
    run (300);
    for (int i = 0; i < 300; ++i)
    {
        const float gain = i < 255 ? static_cast<float> (i + 1) / 256.0f : 1.0f;
        ASSERT_EQ (out1[static_cast<size_t> (i)], out2[static_cast<size_t> (i)] * gain) << i;
    }
}

TEST_P (SkeletonTest, SampleRateChangeWhileSwitchedOffIsHeardOnceFadingOut)
{
    model->setSwitchFootState (IAudioProcessor::FOOT_SWITCH_OFF);
    run (1000);
    // This is the rate the model already has: the call starts the fade all the same. As the foot
    // switch is still off, the end of the fade leads back to the bypass.
    model->setSamplerate (44100.0f);
    run (600);
    EXPECT_EQ (out1[0], out2[0] * (255.0f / 256.0f));
    EXPECT_NE (out2[0], in2[0]);
    for (size_t i = 257; i < 600; ++i)
        ASSERT_EQ (out1[i], in1[i]) << i; // off again, no fade-in
}

TEST_P (SkeletonTest, ReinitialisingABypassedModelWithItsWordFadesItOutOnceMore)
{
    model->setSwitchFootState (IAudioProcessor::FOOT_SWITCH_OFF);
    run (1000);
    std::vector<float> values (static_cast<size_t> (model->getParamNum()), 0.7f);

    // The word comes back through audioInit as 0 and then as the bypass word: the processed signal fades out.
    model->audioInit (44100.0f, values.data(), 1, 0, 0);
    model->setSwitchFootState (IAudioProcessor::FOOT_SWITCH_OFF);
    run (400);
    EXPECT_EQ (out1[0], out2[0] * (255.0f / 256.0f));
    EXPECT_EQ (out1[300], in1[300]);

    // Re-initialised and switched on with an unchanged word: stays silent on the copy, no fade-in.
    model->audioInit (44100.0f, values.data(), 1, 0, 0);
    // audioInit has just stored 0, so this word is no change and starts nothing; the copy keeps
    // the zero gain it was left with.
    model->setSwitchFootState (0);
    run (400);
    for (size_t i = 0; i < 400; ++i)
        ASSERT_EQ (out1[i], 0.0f) << i;
}

// Fades start from a change of word. A word given to audioInit is stored as the starting one, so
// the model goes on processing at full level although it reports the bypass word.
TEST_P (SkeletonTest, InitialisingWithABypassWordStartsNoFade)
{
    auto fresh = createEffectInstance (GetParam());
    std::vector<float> values (static_cast<size_t> (fresh->getParamNum()), 0.5f);
    fresh->audioInit (44100.0f, values.data(), 1, IAudioProcessor::FOOT_SWITCH_OFF, 0);
    for (int i = 0; i < fresh->getParamNum(); ++i)
        fresh->setParameter (i, 0.5f);
    // Replaces the model from SetUp, so that run() drives the new one.
    model = std::move (fresh);
    run (2000);
    EXPECT_EQ (model->getSwitchFootState(), IAudioProcessor::FOOT_SWITCH_OFF);
    EXPECT_EQ (out1, out2);
    EXPECT_NE (out2, in2);
}

// A zero or negative length has to return before any sample is touched. The 7.0 filling would show
// a stray write, including one to the buffer that serves as both inputs and the first output.
TEST_P (SkeletonTest, EmptyBlockWritesNothing)
{
    std::vector<float> a (8, 7.0f), b (8, 7.0f);
    model->audioProcess (a.data(), a.data(), a.data(), b.data(), 0);
    model->audioProcess (a.data(), a.data(), a.data(), b.data(), -5);
    EXPECT_EQ (a, std::vector<float> (8, 7.0f));
    EXPECT_EQ (b, std::vector<float> (8, 7.0f));
}

TEST_P (SkeletonTest, IndicesOutsideTheParameterRangeAreIgnored)
{
    const int count = model->getParamNum();
    model->setParameter (-1, 0.3f);
    model->setParameter (count, 0.3f);
    EXPECT_EQ (model->getParameter (count), 0.0f);
    EXPECT_EQ (model->getParameter (-1), 0.0f);
    // Shows that the two writes outside the range didn't land on the first knob.
    EXPECT_EQ (model->getParameter (0), 0.7f);

    char name[IAudioProcessor::NAME_BUFFER_SIZE];
    for (int index : { -1, count })
    {
        // The marker is written again for each index; if it survives both calls, neither wrote to
        // the buffer.
        std::strcpy (name, "untouched");
        model->getParamName (index, name);
        EXPECT_STREQ (name, "untouched");
        model->getParamDisplay (index, name);
        EXPECT_STREQ (name, "untouched");
    }
    for (int i = 0; i < count; ++i)
    {
        char display[IAudioProcessor::NAME_BUFFER_SIZE];
        model->getParamName (i, name);
        model->getParamDisplay (i, display);
        EXPECT_STREQ (name, display);
        // With its terminator, a name of 14 characters takes 15 bytes.
        EXPECT_LE (std::strlen (name), 14u);
        EXPECT_GT (std::strlen (name), 0u);
    }
}

// Two models of the same kind, fed the same signal and differing in trail state alone, have to
// agree to the bit.
TEST_P (SkeletonTest, TrailStateIsStoredAndChangesNothing)
{
    std::vector<float> values (static_cast<size_t> (model->getParamNum()), 0.7f);
    auto plain = createEffectInstance (GetParam());
    auto trailing = createEffectInstance (GetParam());
    plain->audioInit (44100.0f, values.data(), 1, 0, 0);
    trailing->audioInit (44100.0f, values.data(), 1, 0, 9);
    EXPECT_EQ (trailing->getTrailState(), 9);
    trailing->setTrailState (4);
    EXPECT_EQ (trailing->getTrailState(), 4);
    for (int i = 0; i < plain->getParamNum(); ++i)
    {
        plain->setParameter (i, 0.7f);
        trailing->setParameter (i, 0.7f);
    }
    const auto signal = makePluck (44100.0, 8192, 3);
    EXPECT_EQ (ModelTest::processInBlocks (*plain, signal), ModelTest::processInBlocks (*trailing, signal));
}

// A block is processed in runs between fade and rate events; how the host cuts the signal into blocks must not
// show in the output, glides, foot switch and rate change included.
TEST_P (SkeletonTest, BlockSizeDoesNotChangeTheOutput)
{
    // 17920 samples. Each block size below divides 896, so the events at samples 4480 and 8960
    // fall on a block start every time and happen at the same sample in each pass.
    const int total = 896 * 20;
    const auto signal = makePluck (44100.0, total, 9);
    std::vector<float> reference;
    for (int blockSize : { 896, 1, 7, 64, 448 })
    {
        auto m = createEffectInstance (GetParam());
        std::vector<float> values (static_cast<size_t> (m->getParamNum()), 0.6f);
        m->audioInit (44100.0f, values.data(), 1, 0, 0);
        for (int i = 0; i < m->getParamNum(); ++i)
            m->setParameter (i, 0.6f);

        // left is both inputs and the first output, so this also runs the models in place; right
        // takes the second output.
        std::vector<float> left (signal), right (signal);
        for (int start = 0; start < total; start += blockSize)
        {
            if (start == 896 * 5)
                m->setSwitchFootState (IAudioProcessor::FOOT_SWITCH_OFF);
            // The rate change and the switching on arrive together while the model is bypassed, so
            // the two events meet in one block.
            if (start == 896 * 10)
            {
                m->setSamplerate (48000.0f);
                m->setSwitchFootState (0);
            }
            m->audioProcess (left.data() + start, left.data() + start, left.data() + start, right.data() + start,
                             blockSize);
        }
        // Appends the second channel to the first, so that one comparison covers both.
        left.insert (left.end(), right.begin(), right.end());
        // The first pass, in blocks of 896, becomes the reference for the other sizes.
        if (reference.empty())
            reference = left;
        else
            ASSERT_EQ (left, reference) << "blocks of " << blockSize;
    }
}

// GoogleTest accepts letters, digits and underscores in these names, so a negative id can't be
// printed as it is and gets a word instead.
INSTANTIATE_TEST_SUITE_P (AllModels, SkeletonTest, ::testing::ValuesIn (modelIds()),
                          [] (const ::testing::TestParamInfo<int>& info) {
                              return info.param == -1   ? "EQ"
                                     : info.param == -2 ? "NoiseGate"
                                                        : "Amp" + std::to_string (info.param);
                          });
} // namespace
