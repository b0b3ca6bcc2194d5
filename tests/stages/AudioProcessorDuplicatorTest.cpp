// The stereo and mono pair wrappers, driven with a recording stand-in model and with a real one.

#include "core/stages/AudioProcessorDuplicator.h"
#include "SignalHelpers.h"
#include "core/stages/EffectFactory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Doubles its input, keeps a running sample counter as its "state" and writes the channel-state routing the
// models use: with channel state 1 the result goes to out2 and a copy times copyGain to out1.
class RecordingModel : public IAudioProcessor
{
public:
    // Lets a test give index 1 a default other than 0.5. Without an argument every index answers
    // 0.5, which a pair without models also gives, so such a value could not show where it came
    // from.
    explicit RecordingModel (float defaultForIndexOne = 0.5f) : indexOneDefault (defaultForIndexOne) {}

    // Only records what arrives. `values` is kept as a pointer and not read into params, so a test
    // can check that both instances were handed the very same array.
    void audioInit (float rate, float* values, char state, int word, char trail) override
    {
        sampleRate = rate;
        initValues = values;
        channelState = state;
        footWord = word;
        trailState = trail;
    }
    // The order of the two writes matters when out1 and out2 are one buffer: the faded copy lands
    // last and wins. With channel state 1, an input of 1.0 gives 2.0 in out2, then 2.0 * 0.5 = 1.0
    // in out1, so a shared buffer ends up holding 1.0.
    void audioProcess (const float* in1, const float* in2, float* out1, float* out2, int n) noexcept override
    {
        ++blocks;
        for (int i = 0; i < n; ++i)
        {
            ++samplesSeen;
            if (channelState == 1)
            {
                out2[i] = 2.0f * in2[i];
                out1[i] = out2[i] * copyGain;
            }
            else
            {
                out1[i] = 2.0f * in1[i];
                out2[i] = out1[i] * copyGain;
            }
        }
    }
    // Uses a factor of 3 instead of 2 and leaves samplesSeen alone, so both the output and the
    // counters tell which of the two operations a pair called.
    void audioProcessMono (const float* in, float* out, int n) noexcept override
    {
        ++blocks;
        for (int i = 0; i < n; ++i)
            out[i] = 3.0f * in[i];
    }
    void setSamplerate (float rate) override { sampleRate = rate; }
    float getSamplerate() override { return sampleRate; }
    void setChannelState (char state) override { channelState = state; }
    char getChannelState() override { return channelState; }
    void setSwitchFootState (int word) override { footWord = word; }
    int getSwitchFootState() override { return footWord; }
    void setTrailState (char trail) override { trailState = trail; }
    char getTrailState() override { return trailState; }
    void setParameter (int index, float value) override
    {
        if (index >= 0 && index < 4)
            params[index] = value;
    }
    float getParameter (int index) override { return index >= 0 && index < 4 ? params[index] : 0.0f; }
    int getParamNum() override { return 4; }
    // An index outside 0 to 3 leaves the caller's text as it was; the setters-and-getters test
    // relies on this to see that the pair adds no text of its own.
    void getParamName (int index, char* text) override
    {
        if (index >= 0 && index < 4)
            std::strcpy (text, index == 0 ? "Drive" : "Other");
    }
    void getParamDisplay (int index, char* text) override { getParamName (index, text); }
    bool hasMultiProcessor() override { return multiChannel; }
    int getNumProcessors() override { return multiChannel ? 2 : 1; }
    void switchToProcessor (int index) override
    {
        if (multiChannel)
            channel = index;
    }
    float getDefaultParameter (int index) override { return index == 1 ? indexOneDefault : 0.5f; }

    float sampleRate = 44100.0f;
    float* initValues = nullptr;
    // Starts at 3, a value neither pair gives its instances, so finding 1 or 2 after audioInit
    // shows that the pair set it.
    char channelState = 3, trailState = 0;
    // `blocks` counts calls of both operations, while samplesSeen below advances only in the
    // stereo one.
    int footWord = 0, blocks = 0, channel = 0;
    long samplesSeen = 0;
    float params[4] {};
    float copyGain = 0.5f, indexOneDefault;
    bool multiChannel = false;
};

// Builds either kind of pair and keeps a view of the two models inside it, so a test can drive the
// pair and then read what each instance received.
struct RecordingPair
{
    explicit RecordingPair (bool mono = false)
    {
        auto l = std::make_unique<RecordingModel>();
        auto r = std::make_unique<RecordingModel>();
        // The raw pointers have to be taken before the moves below, which leave l and r null.
        left = l.get();
        right = r.get();
        if (mono)
            pair = std::make_unique<MonoAudioProcessorDuplicator> (std::move (l), std::move (r));
        else
            pair = std::make_unique<AudioProcessorDuplicator> (std::move (l), std::move (r));
    }

    // Owns both models; `left` and `right` are valid only as long as this pair holds them.
    std::unique_ptr<AudioProcessorDuplicator> pair;
    RecordingModel* left;
    RecordingModel* right;
};

TEST (StereoPair, TwoInputsRunThroughTheirOwnInstance)
{
    RecordingPair p;
    p.pair->audioInit (48000.0f, nullptr, 3, 0, 0);
    std::vector<float> inL (64, 1.0f), inR (64, 2.0f), outL (64), outR (64);
    p.pair->audioProcess (inL.data(), inR.data(), outL.data(), outR.data(), 64);

    // Each instance sees one channel as both its inputs and outputs, so the faded copy is what lands there.
    EXPECT_EQ (outL, std::vector<float> (64, 1.0f));
    // The right instance doubles 2.0 to 4.0, then overwrites it with 4.0 * 0.5 = 2.0. The outputs
    // therefore equal the inputs, and the sample counters confirm that each instance ran once over
    // the 64 samples.
    EXPECT_EQ (outR, std::vector<float> (64, 2.0f));
    EXPECT_EQ (p.left->samplesSeen, 64);
    EXPECT_EQ (p.right->samplesSeen, 64);
}

TEST (StereoPair, OneInputBufferRunsOnlyTheFirstInstanceIntoBothOutputs)
{
    RecordingPair p;
    p.pair->audioInit (48000.0f, nullptr, 3, 0, 0);
    std::vector<float> in (64, 1.0f), outL (64), outR (64);
    p.pair->audioProcess (in.data(), in.data(), outL.data(), outR.data(), 64);

    // The first instance runs with channel state 1, so out2 gets 2 * 1.0 = 2.0 and out1 gets that
    // times 0.5.
    EXPECT_EQ (outR, std::vector<float> (64, 2.0f)); // unfaded
    EXPECT_EQ (outL, std::vector<float> (64, 1.0f)); // the faded copy
    EXPECT_EQ (p.left->samplesSeen, 64);
    EXPECT_EQ (p.right->samplesSeen, 0);
}

TEST (StereoPair, RealModelsKeepSeparateStatesPerChannel)
{
    std::vector<float> values (6, 0.6f);
    auto init = [&] (IAudioProcessor& m) {
        m.audioInit (44100.0f, values.data(), 3, 0, 0);
        for (int i = 0; i < 6; ++i)
            m.setParameter (i, 0.6f);
    };
    AudioProcessorDuplicator pair (createEffectInstance (907), createEffectInstance (907));
    init (pair);
    auto alone = createEffectInstance (907);
    init (*alone);
    // init passed 3, but the pair runs its instances with channel state 1. The reference has to
    // match, or the exact comparison below would compare two different routings.
    alone->setChannelState (1);

    // A signal on the left only: the right channel stays silent, and the left comes out exactly as one
    // instance gives it on its own.
    const int n = 128 * 100;
    // `reference` is copied from `left` before anything runs, because both are then processed in
    // place, in 100 blocks of 128 samples.
    auto left = makePluck (44100.0, n, 1);
    std::vector<float> right (static_cast<size_t> (n), 0.0f), reference (left);
    for (int b = 0; b < n / 128; ++b)
    {
        float* l = left.data() + b * 128;
        float* r = right.data() + b * 128;
        float* ref = reference.data() + b * 128;
        pair.audioProcess (l, r, l, r, 128);
        // One buffer serves as both inputs and both outputs, just as an instance inside the pair
        // sees its channel.
        alone->audioProcess (ref, ref, ref, ref, 128);
    }
    EXPECT_EQ (left, reference);
    // Guards against an empty success: two silent signals would also compare equal.
    EXPECT_GT (rms (left.data(), n), 1.0e-3);
    EXPECT_EQ (peakAbs (right.data(), n), 0.0f);
}

TEST (StereoPair, InitialisesInstancesWithChannelStateOneAndAnswersThree)
{
    RecordingPair p;
    float values[4] = { 0.1f, 0.2f, 0.3f, 0.4f };
    p.pair->audioInit (96000.0f, values, 3, 0, 7);
    for (auto* m : { p.left, p.right })
    {
        EXPECT_EQ (m->channelState, 1);
        // Compares addresses, not contents.
        EXPECT_EQ (m->initValues, values);
        EXPECT_EQ (m->sampleRate, 96000.0f);
        EXPECT_EQ (m->trailState, 7);
    }
    EXPECT_EQ (p.pair->getChannelState(), 3);
    // The pair's own channel state is fixed: the call changes neither its answer of 3 nor the 1
    // its instances run with.
    p.pair->setChannelState (2);
    EXPECT_EQ (p.pair->getChannelState(), 3);
    EXPECT_EQ (p.left->channelState, 1);
}

TEST (StereoPair, SettersReachBothInstancesAndGettersAnswerForTheFirst)
{
    RecordingPair p;
    p.pair->setSwitchFootState (IAudioProcessor::FOOT_SWITCH_OFF);
    p.pair->setParameter (2, 0.25f);
    p.pair->setSamplerate (88200.0f);
    p.pair->setTrailState (3);
    for (auto* m : { p.left, p.right })
    {
        EXPECT_EQ (m->footWord, IAudioProcessor::FOOT_SWITCH_OFF);
        EXPECT_EQ (m->params[2], 0.25f);
        EXPECT_EQ (m->sampleRate, 88200.0f);
        EXPECT_EQ (m->trailState, 3);
    }
    // Written past the pair, so that the instances differ (the right one still holds 0) and the
    // getter has to show which one it asks.
    p.left->params[1] = 0.9f;
    EXPECT_EQ (p.pair->getParameter (1), 0.9f);
    // The literal pins the numeric value of FOOT_SWITCH_OFF as well as the forwarding.
    EXPECT_EQ (p.pair->getSwitchFootState(), 0x10000000);
    EXPECT_EQ (p.pair->getParamNum(), 4);
    char name[IAudioProcessor::NAME_BUFFER_SIZE] = "untouched";
    p.pair->getParamName (9, name);
    EXPECT_STREQ (name, "untouched");
    p.pair->getParamDisplay (0, name);
    EXPECT_STREQ (name, "Drive");
}

TEST (StereoPair, ChannelSwitchReachesMultiChannelInstancesOnly)
{
    RecordingPair multi;
    multi.left->multiChannel = multi.right->multiChannel = true;
    multi.pair->switchToProcessor (1);
    EXPECT_EQ (multi.left->channel, 1);
    EXPECT_EQ (multi.right->channel, 1);
    EXPECT_TRUE (multi.pair->hasMultiProcessor());
    EXPECT_EQ (multi.pair->getNumProcessors(), 2);

    RecordingPair single;
    single.pair->switchToProcessor (1);
    EXPECT_EQ (single.left->channel, 0);
    EXPECT_FALSE (single.pair->hasMultiProcessor());
    EXPECT_EQ (single.pair->getNumProcessors(), 1);

    // A real single-channel model goes on sounding the same.
    AudioProcessorDuplicator amp (createEffectInstance (901), createEffectInstance (901));
    amp.switchToProcessor (1);
    EXPECT_FALSE (amp.hasMultiProcessor());
}

TEST (StereoPair, DefaultsComeFromTheModel)
{
    // The 0.0 at index 1 differs from the 0.5 a pair without models answers, so it can only come
    // from the model.
    AudioProcessorDuplicator pair (std::make_unique<RecordingModel> (0.0f), std::make_unique<RecordingModel> (0.0f));
    EXPECT_EQ (pair.getDefaultParameter (0), 0.5f);
    EXPECT_EQ (pair.getDefaultParameter (1), 0.0f);
    EXPECT_EQ (pair.getDefaultParameter (7), 0.5f);

    AudioProcessorDuplicator empty;
    EXPECT_EQ (empty.getDefaultParameter (1), 0.5f);
    EXPECT_EQ (empty.getParamNum(), 0);

    AudioProcessorDuplicator amp (createEffectInstance (905), createEffectInstance (905));
    // Runs from -1 to 7 to cover a negative index too.
    for (int i = -1; i < 8; ++i)
        EXPECT_EQ (amp.getDefaultParameter (i), 0.5f) << i;
}

TEST (StereoPair, SetDefaultParametersSetsBothInstances)
{
    auto l = std::make_unique<RecordingModel> (0.0f);
    auto r = std::make_unique<RecordingModel> (0.0f);
    auto* left = l.get();
    auto* right = r.get();
    MonoAudioProcessorDuplicator pair (std::move (l), std::move (r));
    pair.setDefaultParameters();
    for (auto* m : { left, right })
    {
        EXPECT_EQ (m->params[0], 0.5f);
        // Filling every parameter with a flat 0.5 would fail here.
        EXPECT_EQ (m->params[1], 0.0f);
        EXPECT_EQ (m->params[2], 0.5f);
        EXPECT_EQ (m->params[3], 0.5f);
    }
}

TEST (MonoPair, InitialisesInstancesWithChannelStateTwo)
{
    RecordingPair p (true);
    p.pair->audioInit (48000.0f, nullptr, 3, 0, 0);
    // The stereo pair gives its instances 1 instead; to the outside both kinds answer 3.
    EXPECT_EQ (p.left->channelState, 2);
    EXPECT_EQ (p.right->channelState, 2);
    EXPECT_EQ (p.pair->getChannelState(), 3);
}

TEST (MonoPair, RoutesThroughTheMonoOperation)
{
    struct Case
    {
        const char* name;
        bool sameInput, sameOutput;
        // What the buffer passed as out2 must hold; with sameOutput that buffer is outL.
        std::vector<float> expectedRight;
        int rightBlocks;
    };
    const Case cases[] = {
        { "two inputs", false, false, std::vector<float> (32, 6.0f), 1 },
        { "mono input, two outputs: copy", true, false, std::vector<float> (32, 3.0f), 0 },
        { "mono input, one output: nothing copied", true, true, std::vector<float> (32, 3.0f), 0 },
    };
    for (const auto& c : cases)
    {
        // A fresh pair for each case keeps the block counters from adding up across cases.
        RecordingPair p (true);
        // The outputs start at -1, which no case produces, so an untouched buffer can be told from
        // a written one.
        std::vector<float> inL (32, 1.0f), inR (32, 2.0f), outL (32, -1.0f), outR (32, -1.0f);
        const float* in2 = c.sameInput ? inL.data() : inR.data();
        float* out2 = c.sameOutput ? outL.data() : outR.data();
        p.pair->audioProcess (inL.data(), in2, outL.data(), out2, 32);
        EXPECT_EQ (outL, std::vector<float> (32, 3.0f)) << c.name;
        EXPECT_EQ (c.sameOutput ? outL : outR, c.expectedRight) << c.name;
        if (c.sameOutput)
        {
            // The right buffer was never passed in, so its fill must survive.
            EXPECT_EQ (outR, std::vector<float> (32, -1.0f)) << c.name;
        }
        // With two inputs the second instance turns 2.0 into 6.0; with a shared input it must stay
        // idle, and the first one's 3.0 is copied if there is a second output.
        EXPECT_EQ (p.right->blocks, c.rightBlocks) << c.name;
        EXPECT_EQ (p.left->samplesSeen + p.right->samplesSeen, 0) << "the stereo operation is not used";
    }
}
} // namespace
