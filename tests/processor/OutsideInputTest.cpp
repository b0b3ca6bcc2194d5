// What comes from outside the program: samples from the audio interface or an upstream JACK client (NaN, infinity,
// absurd magnitudes), and gains and knob values from a stored state or preset beyond what the knobs can set. None
// of it may reach the output as a non-number or leave a stage silent for good.

#include "ProcessorHarness.h"

#include "SignalHelpers.h"
#include "core/stages/AudioProcessorDuplicator.h"
#include "core/stages/EffectFactory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>

namespace
{
constexpr int BLOCK = 128;
constexpr double RATE = 48000.0;

// Sets this amplifier at its default knobs in the state.
void setAmplifier (PluginState& state, int ampId)
{
    state.ampEffectID = ampId;
    const auto model = createEffectInstance (ampId);
    for (int i = 0; i < model->getParamNum(); ++i)
        state.ampKnobValues.set (i, model->getDefaultParameter (i) > 0.0f ? model->getDefaultParameter (i) : 0.5f);
}

// A processor playing a state with this amplifier at its default knobs and every other stage as a new state has it.
juce::MemoryBlock stateWithAmplifier (int ampId)
{
    PluginState state;
    setAmplifier (state, ampId);
    return stateBlockOf (*state.createXML (false));
}

// A guitar-like signal that never rests: plucks over a quiet 110 Hz tone.
std::vector<float> busySignal (int blocks)
{
    auto signal = makePluck (RATE, BLOCK * blocks, 17);
    const auto tone = makeSine (110.0, RATE, BLOCK * blocks, 0.05f);
    for (std::size_t i = 0; i < signal.size(); ++i)
        signal[i] = 0.5f * signal[i] + tone[i];
    return signal;
}

juce::AudioBuffer<float> blockAt (const std::vector<float>& signal, int block)
{
    juce::AudioBuffer<float> buffer (2, BLOCK);
    buffer.clear();
    buffer.copyFrom (0, 0, signal.data() + block * BLOCK, BLOCK);
    return buffer;
}

PluginState read (const char* text) { return PluginState (*juce::parseXML (juce::String (text))); }

bool finiteLevels (BrivonAmpPluginAudioProcessor& p)
{
    return std::isfinite (p.getInputLevel().load()) && std::isfinite (p.getOutputLevel().load());
}

// Plays the signal through `hit` and `twin` alike but for what `disturb` does to hit (its state, or its input block)
// before each block. Every block and meter of hit must be finite. Gives the summed levels of hit and twin from block
// `from` on, and the blocks hit put out as silence.
struct Played
{
    double hitLevel = 0.0, twinLevel = 0.0;
    std::vector<int> silentBlocks;
};

Played playTwins (PreparedProcessor& hit, PreparedProcessor& twin, const std::vector<float>& signal, int from,
                  const std::function<void (int, juce::AudioBuffer<float>&)>& disturb)
{
    Played played;
    const int blocks = static_cast<int> (signal.size()) / BLOCK;
    for (int k = 0; k < blocks; ++k)
    {
        auto x = blockAt (signal, k);
        auto y = blockAt (signal, k);
        disturb (k, x);
        hit.player.process (x);
        twin.player.process (y);
        for (int c = 0; c < 2; ++c)
            EXPECT_TRUE (allFiniteNormal (x.getReadPointer (c), BLOCK)) << "block " << k << ", channel " << c;
        EXPECT_TRUE (finiteLevels (hit.processor)) << "block " << k;
        if (x.getMagnitude (0, BLOCK) == 0.0f)
            played.silentBlocks.push_back (k);
        if (k >= from)
        {
            played.hitLevel += rms (x.getReadPointer (0), BLOCK);
            played.twinLevel += rms (y.getReadPointer (0), BLOCK);
        }
    }
    return played;
}

// An amplifier with an unstable filter: its memory grows by 1e30 a sample, so it is infinite within the first few
// samples it plays, and stays so.
class RunawayAmp final : public IAudioProcessor
{
public:
    void audioInit (float, float*, char, int, char) override {}
    void audioProcess (const float* in1, const float*, float* out1, float* out2, int count) noexcept override
    {
        for (int i = 0; i < count; ++i)
        {
            memory = 1e30f * memory + in1[i];
            out1[i] = out2[i] = memory;
        }
    }
    void setSamplerate (float) override {}
    float getSamplerate() override { return static_cast<float> (RATE); }
    void setChannelState (char) override {}
    char getChannelState() override { return 1; }
    void setSwitchFootState (int) override {}
    int getSwitchFootState() override { return 0; }
    void setTrailState (char) override {}
    char getTrailState() override { return 0; }
    void setParameter (int, float) override {}
    float getParameter (int) override { return 0.0f; }
    int getParamNum() override { return 0; }
    void getParamName (int, char*) override {}
    void getParamDisplay (int, char*) override {}

private:
    float memory = 0.0f;
};

// A state with the first amplifier at its default knobs, the delay and the reverb on, and the cabinet or, in its
// place, a short room response of our own.
juce::MemoryBlock stateWithEffectsOn (bool userResponse)
{
    PluginState state;
    setAmplifier (state, state.ampEffectID);
    state.delayBypass = state.reverbBypass = false;
    if (userResponse)
    {
        state.cabEffectID = -1;
        state.irFileName = "Room.wav";
        state.irSampleRate = static_cast<float> (RATE);
        state.irBitWidth = 24;
        state.irBuffer.setSize (1, 600);
        for (int i = 0; i < 600; ++i)
            state.irBuffer.setSample (0, i, std::exp (-0.01f * static_cast<float> (i)) * (i % 7 == 0 ? 1.0f : -0.2f));
    }
    return stateBlockOf (*state.createXML (false));
}
} // namespace

// One block of each kind of burst, then the plain signal again: every block that comes out is finite, and from the
// second block after the burst on each amplifier sounds again at the level of a twin that never heard it.
TEST (ProcessorOutsideInput, BurstsOfNonNumbersAndHugeSamplesNeverReachTheOutputAndTheSoundComesBack)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        const char* name;
        std::vector<std::pair<int, float>> samples; // offset and value within the burst block
    } bursts[] = {
        { "NaN", { { 3, nan }, { 64, nan } } },
        { "infinity", { { 7, inf }, { 8, -inf } } },
        { "1e15", { { 0, 1e15f }, { 1, -1e15f }, { 2, 1e15f }, { 90, -1e15f } } },
        { "largest float", { { 5, std::numeric_limits<float>::max() } } },
    };
    constexpr int burstAt = 30;
    const auto signal = busySignal (60);

    for (const int ampId : ampIdsWithOwnModel())
        for (const auto& burst : bursts)
        {
            SCOPED_TRACE (std::to_string (ampId) + ", " + burst.name);
            PreparedProcessor hit (RATE, BLOCK, 1, 2), twin (RATE, BLOCK, 1, 2);
            const auto state = stateWithAmplifier (ampId);
            for (auto* run : { &hit, &twin })
            {
                run->processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
                run->player.prepare (RATE, BLOCK, 1, 2);
            }

            const auto played = playTwins (hit, twin, signal, burstAt + 2, [&] (int k, auto& x) {
                if (k == burstAt)
                    for (const auto& [offset, value] : burst.samples)
                        x.setSample (0, offset, value);
            });
            ASSERT_GT (played.twinLevel, 0.0);
            EXPECT_GT (played.hitLevel, 0.5 * played.twinLevel);
            EXPECT_LT (played.hitLevel, 2.0 * played.twinLevel);
        }
}

// Each input channel is conditioned sample by sample: a NaN or an infinity becomes a zero, a magnitude beyond 16
// (24 dB above full scale) becomes 16 with its sign, and nothing else changes. The output and the input meter are,
// to the bit, those of a twin given those samples in their place, the burst's block included.
TEST (ProcessorOutsideInput, EveryInputChannelIsConditionedSampleBySample)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        const char* name;
        float value, conditioned;
    } bursts[] = {
        { "NaN", nan, 0.0f },        { "infinity", inf, 0.0f },
        { "-infinity", -inf, 0.0f }, { "1e15", 1e15f, 16.0f },
        { "-1e15", -1e15f, -16.0f }, { "largest float", std::numeric_limits<float>::max(), 16.0f },
        { "16.5", 16.5f, 16.0f },
    };
    const struct
    {
        int inputs, channel;
    } placings[] = { { 1, 0 }, { 2, 0 }, { 2, 1 } };
    constexpr int blocks = 24, burstAt = 10;
    const auto left = busySignal (blocks);
    const auto right = makePluck (RATE, BLOCK * blocks, 29);

    for (const auto& placing : placings)
        for (const auto& burst : bursts)
        {
            SCOPED_TRACE (std::to_string (placing.inputs) + " inputs, channel " + std::to_string (placing.channel)
                          + ", " + burst.name);
            PreparedProcessor hit (RATE, BLOCK, placing.inputs, 2), twin (RATE, BLOCK, placing.inputs, 2);
            for (int k = 0; k < blocks; ++k)
            {
                juce::AudioBuffer<float> x (2, BLOCK);
                x.copyFrom (0, 0, left.data() + k * BLOCK, BLOCK);
                x.copyFrom (1, 0, right.data() + k * BLOCK, BLOCK);
                juce::AudioBuffer<float> y (x);
                if (k == burstAt)
                    for (const int offset : { 0, 41, 42, 127 })
                    {
                        x.setSample (placing.channel, offset, burst.value);
                        y.setSample (placing.channel, offset, burst.conditioned);
                    }
                hit.player.process (x);
                twin.player.process (y);
                for (int c = 0; c < 2; ++c)
                    ASSERT_EQ (std::memcmp (x.getReadPointer (c), y.getReadPointer (c), sizeof (float) * BLOCK), 0)
                        << "block " << k << ", channel " << c;
                ASSERT_EQ (hit.processor.getInputLevel().load(), twin.processor.getInputLevel().load())
                    << "block " << k;
            }
        }
}

// A stage that runs away (an amplifier whose filter keeps an infinite memory for good) costs the block it does it
// in: that block is silence and every stage starts afresh from the current state, the amplifier included, so the
// sound comes back at the level of a twin that never had it, with the cabinet or the user response in its place
// and the delay and reverb on.
TEST (ProcessorOutsideInput, AStageThatRunsAwayCostsOneSilentBlockAndEveryStageStartsAfresh)
{
    for (const bool userResponse : { false, true })
    {
        SCOPED_TRACE (userResponse ? "user response" : "cabinet");
        PreparedProcessor hit (RATE, BLOCK, 1, 2), twin (RATE, BLOCK, 1, 2);
        const auto state = stateWithEffectsOn (userResponse);
        for (auto* run : { &hit, &twin })
            run->processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));

        constexpr int runaway = 20;
        // The new amplifier's values glide up from 0 as a new model's do, so the level is compared from later on.
        const auto played = playTwins (hit, twin, busySignal (120), runaway + 40, [&] (int k, auto&) {
            if (k == runaway)
                hit.processor.installAmpProcessor (std::make_unique<AudioProcessorDuplicator> (
                    std::make_unique<RunawayAmp>(), std::make_unique<RunawayAmp>()));
        });
        EXPECT_EQ (played.silentBlocks, std::vector<int> { runaway });
        ASSERT_GT (played.twinLevel, 0.0);
        EXPECT_GT (played.hitLevel, 0.5 * played.twinLevel);
        EXPECT_LT (played.hitLevel, 2.0 * played.twinLevel);
    }
}

// A gain written past the knobs (no stored state can hold one, but the block function must not depend on that):
// finite sound or silence while it lasts, and the sound of a twin that never had it once the gain is back.
TEST (ProcessorOutsideInput, AnAbsurdGainSilencesAtWorstAndTheSoundReturnsWithTheGain)
{
    PreparedProcessor hit (RATE, BLOCK, 1, 2), twin (RATE, BLOCK, 1, 2);
    const auto signal = busySignal (80);
    const auto played = playTwins (hit, twin, signal, 42, [&] (int k, auto&) {
        if (k == 20 || k == 40)
            hit.processor.editState ([k] (PluginState& state) { state.inputGain = k == 20 ? 400.0f : 0.0f; });
    });
    ASSERT_GT (played.twinLevel, 0.0);
    EXPECT_GT (played.hitLevel, 0.5 * played.twinLevel);
    EXPECT_LT (played.hitLevel, 2.0 * played.twinLevel);
}

// Values of a stored state or preset beyond their knobs take the knobs' ends: gains, levels and the presence in
// decibels, the amplifier, pedal, delay, reverb and gate knobs from 0 to 1. An amplifier then sounds exactly as
// with its knobs at their ends.
TEST (ProcessorOutsideInput, ValuesOfAStateBeyondTheKnobsActAsTheKnobsEnds)
{
    const auto text = [] (const char* input, const char* output, const char* presence, const char* level) {
        return juce::String (R"(<PluginState Version="1"><InputGain Value=")") + input + R"("/><OutputGain Value=")"
               + output + R"("/><CabKnobValues><Knob Index="0" Value=")" + presence
               + R"("/></CabKnobValues><IRLoaderKnobValues><Knob Index="2" Value=")" + level
               + R"("/></IRLoaderKnobValues></PluginState>)";
    };
    const struct
    {
        juce::String document;
        float input, output, presence, level;
    } cases[] = {
        { text ("400", "1000", "400", "400"), 15.0f, 15.0f, 12.0f, 5.0f },
        { text ("-400", "-1000", "-400", "-400"), -15.0f, -100.0f, -12.0f, -20.0f },
        { text ("1e30", "-1e30", "1e30", "-1e30"), 15.0f, -100.0f, 12.0f, -20.0f },
        { text ("14.5", "-99", "-11.5", "4.5"), 14.5f, -99.0f, -11.5f, 4.5f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.document);
        BrivonAmpPluginAudioProcessor p;
        const auto block = stateBlockOf (*juce::parseXML (c.document));
        p.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
        const auto& state = p.getCurrentState();
        EXPECT_EQ (state.inputGain, c.input);
        EXPECT_EQ (state.outputGain.load(), c.output);
        EXPECT_EQ (state.cabKnobValues[0], c.presence);
        EXPECT_EQ (state.irLoaderKnobValues[2], c.level);
    }

    const auto units = read (R"(<Preset><PedalKnobValues><Knob Index="0" Value="9"/><Knob Index="1" Value="-1"/>)"
                             R"(</PedalKnobValues><DelayKnobValues><Knob Index="2" Value="1e9"/></DelayKnobValues>)"
                             R"(<ReverbMix Value="-0.5"/><NoiseGateReduction Value="3"/></Preset>)");
    EXPECT_EQ (units.pedalKnobValues[0], 1.0f);
    EXPECT_EQ (units.pedalKnobValues[1], 0.0f);
    EXPECT_EQ (units.delayKnobValues[2], 1.0f);
    EXPECT_EQ (units.delayKnobValues[0], 0.5f); // untouched default
    EXPECT_EQ (units.reverbMix, 0.0f);
    EXPECT_EQ (units.noiseGateReduction, 1.0f);

    // Soldano's presence, master, preamp, bass, middle and treble: 7.5 and -3 sound exactly as 1 and 0.
    const auto playWithKnobs = [] (std::vector<float> knobs) {
        PluginState preset;
        preset.ampEffectID = 907;
        for (int i = 0; i < 6; ++i)
            preset.ampKnobValues.set (i, knobs[static_cast<std::size_t> (i)]);
        PreparedProcessor run (RATE, BLOCK, 1, 2);
        const auto block = stateBlockOf (*preset.createXML (true));
        run.processor.setPreset (block.getData(), static_cast<int> (block.getSize()), 2);
        const auto signal = busySignal (20);
        std::vector<float> out;
        for (int k = 0; k < 20; ++k)
        {
            auto x = blockAt (signal, k);
            run.player.process (x);
            out.insert (out.end(), x.getReadPointer (0), x.getReadPointer (0) + BLOCK);
        }
        return out;
    };
    const auto beyond = playWithKnobs ({ 7.5f, 0.5f, 7.5f, -3.0f, 0.5f, 7.5f });
    const auto ends = playWithKnobs ({ 1.0f, 0.5f, 1.0f, 0.0f, 0.5f, 1.0f });
    EXPECT_GT (rms (ends.data(), static_cast<int> (ends.size())), 1e-4);
    EXPECT_EQ (beyond, ends);
}

// A stored amplifier id that names no amplifier model (a cabinet's, the booster's, an id of no model at all) plays
// the default amplifier, and the processor names the id it plays for any stored id, so the editor can show it.
TEST (ProcessorOutsideInput, AStoredAmplifierIdOfNoModelPlaysTheDefaultAmplifierAndTheProcessorSaysSo)
{
    const std::pair<int, int> cases[] = { { 810, 901 }, { 1002, 901 }, { 999, 901 }, { 5000, 901 }, { 850, 901 },
                                          { 0, 901 },   { 905, 905 },  { 914, 914 }, { 935, 935 },  { -1, -1 } };
    for (const auto& [stored, played] : cases)
    {
        SCOPED_TRACE (stored);
        EXPECT_EQ (BrivonAmpPluginAudioProcessor::ampIdPlayedFor (stored), played);
        PluginState state;
        state.ampEffectID = stored;
        BrivonAmpPluginAudioProcessor p;
        const auto block = stateBlockOf (*state.createXML (false));
        p.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
        ASSERT_NE (p.getAmplifier(), nullptr);
        const auto& model = *p.getAmplifier()->getProcessor (0);
        EXPECT_EQ (typeid (model), typeid (*createEffectInstance (played)));
    }
}
