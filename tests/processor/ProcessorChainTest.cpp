// The processor through a stand-in for the framework's player: the first preparation, the block function's
// steps, state application and the setters.

#include "ProcessorHarness.h"

#include "AllocationCounter.h"
#include "BuiltInResponses.h"
#include "IRLoaderInside.h"
#include "SignalHelpers.h"
#include "core/presets/PresetsManager.h"
#include "core/settings/AppConfig.h"
#include "models/amps/Bassman.h"
#include "models/amps/Marshell800.h"
#include "models/framework/MultiChannelProcessor.h"
#include "models/pedals/Enhancer.h"
#include "models/pedals/Green9.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <thread>

namespace
{
// The initialiser runs before main, which is how the environment gets registered without a main of
// our own. GoogleTest takes ownership of the pointer, so nothing here deletes it. The variable
// exists only for its initialiser, hence maybe_unused.
[[maybe_unused]] auto* const juceEnvironment = ::testing::AddGlobalTestEnvironment (new JuceEnvironment);

// 128 samples are about 2.7 ms at 48 kHz. Some expectations depend on this very length, such as
// the peak at 127/128 of a ramp in the bypass test, so a change here has to be followed through
// there.
constexpr int BLOCK = 128;

float absoluteSum (const juce::AudioBuffer<float>& buffer, int channel)
{
    // Used to test that a converted response is scaled to an absolute sum of 20. Over a thousand
    // rounded floats are added up, so callers compare with a tolerance and not for equality.
    float sum = 0.0f;
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        sum += std::abs (buffer.getSample (channel, i));
    return sum;
}

// Every stage that colours the sound switched off, so what comes out is what went in (once the amplifier's
// fade-out is over): the gains, cabinet and impulse-response paths can then be seen on their own.
void makeNeutral (BrivonAmpPluginAudioProcessor& p)
{
    // Call this only after a preparation or a restored state, because the pedal, delay and reverb
    // pointers are null until then. For those three stages both the model's switch (1 << 28 means
    // off, 0 means on) and the flag in the state are set, so the two agree; setAmpOn does both for
    // the amplifier by itself. The fade-out still has to be played out by the caller, usually with
    // runSilence.
    auto& state = p.getCurrentState();
    state.noiseGateOn = false;
    p.setAmpOn (false);
    p.getPedal()->setSwitchFootState (1 << 28);
    p.getDelay()->setSwitchFootState (1 << 28);
    p.getReverb()->setSwitchFootState (1 << 28);
    state.pedalBypass = state.delayBypass = state.reverbBypass = true;
}

// Plays whole blocks, so the count is rounded up: 48000 samples are exactly 375 blocks, while 100
// samples would play 128. A count of 0 plays nothing.
void runSilence (PreparedProcessor& run, int samples)
{
    juce::AudioBuffer<float> buffer (2, BLOCK);
    for (int done = 0; done < samples; done += BLOCK)
    {
        // The player writes its output into the same buffer, so without clearing it each time the
        // stages would be fed their own tail.
        buffer.clear();
        run.player.process (buffer);
    }
}

// A block whose channels all carry the same signal.
juce::AudioBuffer<float> blockOf (const std::vector<float>& signal, int start, int channels, int length = BLOCK)
{
    // The index is not checked: start + length must not go beyond the end of the signal. Callers
    // that loop over a signal either size it as BLOCK times the number of blocks or wrap the start
    // position.
    juce::AudioBuffer<float> buffer (channels, length);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < length; ++i)
            buffer.setSample (c, i, signal[static_cast<std::size_t> (start + i)]);
    return buffer;
}

// Plays a pluck through the player, `blocks` blocks on both channels: a sample of the first channel that is not
// finite and normal fails the test. Gives the loudest sample heard there.
float playPluck (PlayerStandIn& player, int blocks)
{
    // EXPECT is used below and not ASSERT, since GoogleTest's ASSERT macros return without a value
    // and so do not compile in a function that returns one. A bad block is therefore reported and
    // the rest still plays. Only the first channel is looked at.
    juce::AudioBuffer<float> buffer (2, BLOCK);
    const auto pluck = makePluck (48000.0, BLOCK * blocks, 1);
    float loudest = 0.0f;
    for (int k = 0; k < blocks; ++k)
    {
        buffer = blockOf (pluck, k * BLOCK, 2);
        player.process (buffer);
        EXPECT_TRUE (allFiniteNormal (buffer.getReadPointer (0), BLOCK)) << "block " << k;
        loudest = std::max (loudest, buffer.getMagnitude (0, 0, BLOCK));
    }
    return loudest;
}

// An empty preset database in place of the user's for the lifetime of the object.
class EmptyPresetDatabase
{
public:
    EmptyPresetDatabase()
    {
        // The order matters: the new manager is opened and its rows are deleted before it is
        // exchanged in, so whoever reads the global pointer finds either the former database or a
        // finished, empty one.
        const auto file = juce::File::createTempFile (".db");
        own = std::make_unique<PresetsManager> (file);
        own->connection.executeCommands ("DELETE FROM presets");
        saved = PresetsManager::manager.exchange (own.get());
    }
    // The destructor's body runs before the members are destroyed, so the former manager is back
    // in the global pointer before `own` deletes the temporary one. Two of these objects must end
    // in the reverse order of their making, or the global pointer would be left on a deleted
    // manager.
    ~EmptyPresetDatabase() { PresetsManager::manager.exchange (saved); }

private:
    std::unique_ptr<PresetsManager> own;
    PresetsManager* saved = nullptr;
};
} // namespace

// ---- framework answers and layouts ---------------------------------------------------------------------------

TEST (ProcessorFramework, AnswersAndBusLayouts)
{
    BrivonAmpPluginAudioProcessor p;
    EXPECT_EQ (p.getName(), "Tonzik Amp");
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getProgramName (0), "");
    EXPECT_TRUE (p.getParameters().isEmpty());
    EXPECT_EQ (p.getTotalNumInputChannels(), 2);
    EXPECT_EQ (p.getTotalNumOutputChannels(), 2);

    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in, out;
        bool accepted;
    };
    // The accepted rows have one or two outputs and no more inputs than outputs. Stereo to mono is
    // the row that tells this rule from a mere limit on the outputs; the last two rows fail on
    // three and four outputs.
    const Case cases[] = {
        { Set::stereo(), Set::stereo(), true },          { Set::mono(), Set::stereo(), true },
        { Set::disabled(), Set::mono(), true },          { Set::mono(), Set::mono(), true },
        { Set::stereo(), Set::mono(), false },           { Set::stereo(), Set::createLCR(), false },
        { Set::disabled(), Set::quadraphonic(), false },
    };
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (p.isBusesLayoutSupported (layout), c.accepted)
            << c.in.getDescription() << " to " << c.out.getDescription();
    }

    // No stage beyond the state, the cabinet and the gate exists before the first preparation.
    EXPECT_EQ (p.getAmplifier(), nullptr);
    EXPECT_EQ (p.getPedal(), nullptr);
    EXPECT_EQ (p.getDelay(), nullptr);
    EXPECT_EQ (p.getReverb(), nullptr);
    EXPECT_TRUE (p.isFirstIRBrowse());

    // createEditor hands over a raw pointer that the caller owns. The editor is declared after the
    // processor, so it is destroyed first, as JUCE requires of an editor.
    std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditor());
    EXPECT_EQ (editor->getWidth(), 1200);
    EXPECT_EQ (editor->getHeight(), 620);
}

// ---- first preparation ---------------------------------------------------------------------------------------

TEST (ProcessorFirstPreparation, BuildsTheDefaultChainWhenThereIsNoPreset1)
{
    // Must be in place before the first preparation, which would otherwise find preset 1 and apply
    // it, as the next test shows. It stands outside the loop so that it covers both channel
    // counts.
    const EmptyPresetDatabase empty;
    for (const int outputs : { 2, 1 })
    {
        SCOPED_TRACE (outputs);
        PreparedProcessor run (48000.0, BLOCK, 1, outputs);
        auto& p = run.processor;
        auto& state = p.getCurrentState();

        EXPECT_NE (dynamic_cast<Marshell800*> (p.getAmplifier()->getProcessor (0)), nullptr);
        EXPECT_NE (dynamic_cast<Enhancer*> (p.getPedal()->getProcessor (0)), nullptr);
        EXPECT_EQ (p.getCabinet().loadedCabinet, 810);
        EXPECT_EQ (state.currentPresetIndex, 0);

        EXPECT_EQ (state.irFileName, "Default");
        EXPECT_EQ (state.irBuffer.getNumChannels(), 1);
        EXPECT_EQ (state.irBuffer.getNumSamples(), 1211);
        EXPECT_EQ (state.irSampleRate, 44100.0f);
        EXPECT_EQ (state.irBitWidth, 24);
        // The state keeps the built-in samples exactly as they are. The conversion to the device's
        // rate and the scaling to an absolute sum of 20 show only in the loader's converted
        // buffer, so saving the state does not store a response that has already been scaled.
        EXPECT_EQ (state.irBuffer.getSample (0, 2), static_cast<float> (IR_DATA_TEST[2]));
        ASSERT_NE (p.getIRLoader().getConvertedBuffer(), nullptr);
        EXPECT_EQ (p.getIRLoader().getLoadedBuffer()->getNumSamples(), 1211);
        EXPECT_EQ (p.getIRLoader().getConvertedBuffer()->getNumSamples(), 1318); // 1211 x 48000 / 44100
        EXPECT_NEAR (absoluteSum (*p.getIRLoader().getConvertedBuffer(), 0), 20.0f, 1e-3f);
        EXPECT_TRUE (p.getIRLoader().isEnabled());
        EXPECT_FALSE (IRLoaderInside::left (p.getIRLoader()).isEmpty());

        EXPECT_EQ (state.irLoaderKnobValues[0], 20000.0f);
        EXPECT_EQ (state.irLoaderKnobValues[1], 20.0f);
        EXPECT_EQ (state.irLoaderKnobValues[2], -10.0f);
        EXPECT_EQ (state.cabKnobValues[1], 20000.0f);
        EXPECT_EQ (state.cabKnobValues[2], 20.0f);
        EXPECT_EQ (state.pedalKnobValues.size(), 3);
        EXPECT_EQ (state.pedalKnobValues[0], 0.5f);
        EXPECT_EQ (state.pedalKnobValues[1], 0.0f);
        EXPECT_EQ (state.delayKnobValues.size(), 3);
        EXPECT_EQ (state.delayKnobValues[2], 0.5f);
        EXPECT_EQ (state.reverbMix, 0.5f);
        // The state must hold one entry for each parameter of the amplifier, neither fewer nor
        // more: code that walks the map by its size relies on the keys running from 0 to n - 1.
        EXPECT_EQ (state.ampKnobValues.size(), p.getAmplifier()->getParamNum());

        // Stages on a stereo output process both channels, on a mono one the first; the gate's pair hands its
        // models channel state 1 whatever it is given.
        const char expected = outputs == 2 ? 3 : 2;
        EXPECT_EQ (p.getCabinet().getChannelState(), expected);
        EXPECT_EQ (p.getDelay()->getChannelState(), expected);
        EXPECT_EQ (p.getReverb()->getChannelState(), expected);
        EXPECT_EQ (p.getNoiseGate().getProcessor (0)->getChannelState(), 1);
        EXPECT_EQ (p.getAmplifier()->getSamplerate(), 48000.0f);
    }
}

TEST (ProcessorFirstPreparation, AppliesPreset1)
{
    // Preset 1 of the template, "Country Clean": the Bassman (905) at 0.84, 0.60, 0.18, 0.44, 0.23, 0.73, cabinet
    // 810 with +7.08 dB presence, 4400 Hz high cut and 20 Hz low cut, the Enhancer on at 0.5, 0, 0, the delay off
    // and the reverb on at a mix of 0.2.
    PreparedProcessor run;
    auto& p = run.processor;
    const auto& state = p.getCurrentState();
    EXPECT_EQ (state.currentPresetIndex, 1);
    EXPECT_FALSE (state.presetEdited);
    EXPECT_EQ (state.ampEffectID, 905);
    EXPECT_NE (dynamic_cast<Bassman*> (p.getAmplifier()->getProcessor (0)), nullptr);
    // The amplifier is a pair of models, one per channel. Both are tested, because a pair with
    // only one model replaced would still pass a look at instance 0.
    EXPECT_NE (dynamic_cast<Bassman*> (p.getAmplifier()->getProcessor (1)), nullptr);
    const float ampKnobs[] = { 0.84f, 0.60f, 0.18f, 0.44f, 0.23f, 0.73f };
    for (int i = 0; i < 6; ++i)
    {
        // Compared for equality on purpose: a knob value has to come through the stored preset,
        // the state and the model's setter as the same float, with no rescaling on the way.
        EXPECT_EQ (state.ampKnobValues[i], ampKnobs[i]) << i;
        EXPECT_EQ (p.getAmplifier()->getParameter (i), ampKnobs[i]) << i;
    }

    EXPECT_EQ (state.cabEffectID, 810);
    EXPECT_EQ (p.getCabinet().loadedCabinet, 810);
    EXPECT_EQ (p.getCabinet().getParameter (0), 7.08f);
    EXPECT_EQ (p.getCabinet().getParameter (1), 4400.0f);
    EXPECT_EQ (p.getCabinet().getParameter (2), 20.0f);

    EXPECT_EQ (state.pedalEffectID, 1002);
    EXPECT_NE (dynamic_cast<Enhancer*> (p.getPedal()->getProcessor (0)), nullptr);
    EXPECT_FALSE (state.pedalBypass);
    EXPECT_EQ (p.getPedal()->getSwitchFootState(), 0);
    EXPECT_EQ (p.getPedal()->getParameter (0), 0.5f);
    EXPECT_EQ (p.getPedal()->getParameter (1), 0.0f);
    EXPECT_TRUE (state.delayBypass);
    // The switch reads the other way round from what its name suggests: 0x10000000 (1 << 28) is
    // off and 0 is on. That is why the pedal, which this preset has on, gives 0 above while the
    // delay gives this value.
    EXPECT_EQ (p.getDelay()->getSwitchFootState(), 0x10000000);
    EXPECT_FALSE (state.reverbBypass);
    EXPECT_EQ (state.reverbMix, 0.2f);
    EXPECT_EQ (p.getReverb()->getParameter (0), 0.2f);
}

// Edits made while no device is open live in the state alone; the first device played keeps them rather than
// starting on preset 1.
TEST (ProcessorFirstPreparation, KeepsWhatWasEditedBeforeAnyDevice)
{
    BrivonAmpPluginAudioProcessor p;
    PlayerStandIn player (p);
    p.setAmpParam (0, 0.91f);
    p.setAmpParam (3, 0.12f);
    p.setPedalParam (1, 0.7f);
    const int ampId = p.getCurrentState().ampEffectID;
    player.prepare (48000.0, BLOCK, 1, 2);

    const auto& state = p.getCurrentState();
    EXPECT_TRUE (state.presetEdited);
    EXPECT_EQ (state.currentPresetIndex, 0);
    EXPECT_EQ (state.ampEffectID, ampId);
    // The id in the state could survive while another amplifier plays in its place, as happens
    // with an id that names no model. This makes sure that the kept id is the one really played.
    EXPECT_EQ (BrivonAmpPluginAudioProcessor::ampIdPlayedFor (state.ampEffectID), ampId);
    EXPECT_EQ (state.ampKnobValues[0], 0.91f);
    EXPECT_EQ (p.getAmplifier()->getParameter (0), 0.91f);
    EXPECT_EQ (p.getAmplifier()->getParameter (3), 0.12f);
    EXPECT_EQ (state.pedalKnobValues[1], 0.7f);
    EXPECT_EQ (p.getPedal()->getParameter (1), 0.7f);
    // What was never touched starts where it does on every first start, not at 0.
    EXPECT_EQ (state.pedalKnobValues[0], 0.5f);
    EXPECT_EQ (p.getPedal()->getParameter (0), 0.5f);
    EXPECT_EQ (state.delayKnobValues[2], 0.5f);
    EXPECT_EQ (state.cabKnobValues[1], 20000.0f);
    EXPECT_EQ (state.irLoaderKnobValues[0], 20000.0f);
    EXPECT_EQ (state.ampKnobValues.size(), p.getAmplifier()->getParamNum());
    // The built-in response is there for the impulse-response slot, as on every first start.
    EXPECT_EQ (state.irFileName, "Default");
    EXPECT_EQ (state.irBuffer.getNumSamples(), 1211);
    ASSERT_NE (p.getIRLoader().getConvertedBuffer(), nullptr);
    EXPECT_EQ (p.getIRLoader().getConvertedBuffer()->getNumSamples(), 1318);

    EXPECT_GT (playPluck (player, 4), 1e-4f) << "the kept sound plays";
}

// The host prepares the processor before the player does: a preparation like the last, with nothing run or changed
// in between, leaves everything as it stands; anything between, or another device, and the chain is built again.
TEST (ProcessorPreparation, AgainForTheSameDeviceWithNothingBetweenChangesNothing)
{
    // The harness has already prepared the processor once, so the call below is the second one for
    // the same device. The addresses of the delay and the amplifier serve as witnesses: a chain
    // that is built again has new objects.
    PreparedProcessor run;
    auto& p = run.processor;
    const auto* delay = p.getDelay();
    const auto* amplifier = p.getAmplifier();
    run.player.prepare (48000.0, BLOCK, 1, 2);
    EXPECT_EQ (p.getDelay(), delay);
    EXPECT_EQ (p.getAmplifier(), amplifier);

    // Three kinds of change: a block was run, a knob was moved, a state was restored. The third
    // restores the processor's own state, so even a change that leaves all values equal counts as
    // something in between.
    const std::function<void()> between[] = {
        [&] {
            juce::AudioBuffer<float> buffer (2, BLOCK);
            buffer.clear();
            run.player.process (buffer);
        },
        [&] { p.setAmpParam (0, 0.3f); },
        [&] {
            juce::MemoryBlock block;
            p.getStateInformation (block);
            p.setStateInformation (block.getData(), (int) block.getSize());
        },
    };
    for (const auto& act : between)
    {
        act();
        // Read again after the action, since restoring a state already replaces the delay. Without
        // this the comparison would pass because of the action and say nothing about the
        // preparation.
        delay = p.getDelay();
        run.player.prepare (48000.0, BLOCK, 1, 2);
        EXPECT_NE (p.getDelay(), delay);
    }
    delay = p.getDelay();
    run.player.prepare (48000.0, BLOCK * 2, 1, 2); // another block size
    EXPECT_NE (p.getDelay(), delay);
    delay = p.getDelay();
    run.player.prepare (48000.0, BLOCK * 2, 1, 1); // another channel count
    EXPECT_NE (p.getDelay(), delay);
}

// ---- block function ------------------------------------------------------------------------------------------

TEST (ProcessorBlock, GainsRampAcrossOneBlockAndSilenceAtMinus100)
{
    // Two processors fed alike; the second one's output gain changes. Their outputs differ by exactly the
    // ramp, since the output gain is the chain's last step.
    PreparedProcessor a, b;
    // The two processors get identical blocks and only b's output gain is touched, so dividing b's
    // samples by a's cancels the whole chain and leaves the gain alone.
    const auto signal = makeSine (220.0, 48000.0, BLOCK * 8, 0.3f);
    int at = 0;
    // Plays the given number of blocks through both processors and gives the last pair of outputs;
    // the earlier ones only let the chains settle. Every block goes to both, which keeps their
    // inner states equal.
    const auto step = [&] (int blocks) {
        for (int k = 0; k < blocks; ++k, at += BLOCK)
        {
            auto x = blockOf (signal, at, 2);
            auto y = blockOf (signal, at, 2);
            a.player.process (x);
            b.player.process (y);
            if (k == blocks - 1)
                return std::make_pair (std::move (x), std::move (y));
        }
        // Reached only when `blocks` is 0 or less; otherwise the loop returns from its last turn.
        return std::make_pair (juce::AudioBuffer<float>(), juce::AudioBuffer<float>());
    };
    step (2);

    b.processor.getCurrentState().outputGain = -6.0f;
    const auto [rampA, rampB] = step (1);
    const auto [flatA, flatB] = step (1);
    // 10^(-6/20), the factor for -6 dB.
    const float target = 0.5011872f;
    int compared = 0;
    for (int i = 0; i < BLOCK; ++i)
    {
        // Near a zero crossing the quotient of two tiny samples is mostly rounding noise, so those
        // are left out. The count after the loop makes sure that more than half the block was
        // compared, so a silent output cannot pass unnoticed.
        if (std::abs (rampA.getSample (0, i)) < 1e-3f)
            continue;
        ++compared;
        // Sample 0 still has the old factor 1, sample 64 has 1 - 0.4988128 / 2 = 0.7505936 and
        // sample 127 has about 0.50508. The target itself is first reached on sample 0 of the next
        // block, which is why `flat` is compared with it.
        const float ramp = 1.0f + static_cast<float> (i) * (target - 1.0f) / BLOCK;
        EXPECT_NEAR (rampB.getSample (0, i) / rampA.getSample (0, i), ramp, 1e-4f) << i;
        EXPECT_NEAR (flatB.getSample (1, i) / flatA.getSample (1, i), target, 1e-4f) << i;
    }
    EXPECT_GT (compared, BLOCK / 2);

    // Input gain: the level after it starts the ramp at the old factor, then settles on the new one.
    juce::AudioBuffer<float> dc (2, BLOCK);
    dc.clear();
    for (int i = 0; i < BLOCK; ++i)
        dc.setSample (0, i, 0.5f);
    // A fresh copy is made before each call because the player overwrites the buffer with the
    // output; feeding that back in would change the input level that is being measured.
    auto block = dc;
    a.player.process (block);
    EXPECT_FLOAT_EQ (a.processor.getInputLevel().load(), 0.5f);
    a.processor.getCurrentState().inputGain = -6.0f;
    block = dc;
    a.player.process (block);
    // The meter shows the block's peak after the input gain. In a falling ramp over a constant
    // signal the peak is the first sample, which still has factor 1, so the change is visible only
    // one block later: 0.5 x 0.5011872 = 0.2505936.
    EXPECT_FLOAT_EQ (a.processor.getInputLevel().load(), 0.5f);
    block = dc;
    a.player.process (block);
    EXPECT_FLOAT_EQ (a.processor.getInputLevel().load(), 0.5f * target);

    // -100 dB has to act as a factor of 0 and not as 10^-5, which would leave a peak of 0.000005.
    // The first of the two blocks ramps down to it and the second is wholly at 0, so the meter can
    // be compared with 0 exactly.
    a.processor.getCurrentState().inputGain = -100.0f;
    for (int k = 0; k < 2; ++k)
    {
        block = dc;
        a.player.process (block);
    }
    EXPECT_EQ (a.processor.getInputLevel().load(), 0.0f);
    EXPECT_TRUE (allFiniteNormal (block.getReadPointer (0), BLOCK));

    // A value below -100 dB is silence as well. 10^-6 would leave a small remainder in the block,
    // and the equality with 0 below would fail.
    a.processor.getCurrentState().outputGain = -120.0f;
    for (int k = 0; k < 2; ++k)
    {
        block = dc;
        a.player.process (block);
    }
    EXPECT_EQ (a.processor.getOutputLevel().load(), 0.0f);
    EXPECT_EQ (block.getMagnitude (0, BLOCK), 0.0f);
}

TEST (ProcessorBlock, OneInputFeedsBothOutputsWhateverTheSecondChannelHeld)
{
    // With one input the buffer's second channel is there for the output only, and a host may hand
    // it over with anything in it. One processor gets zeros there, the other a loud sine; if any
    // of it were read before being overwritten, the outputs would differ.
    PreparedProcessor clean, dirty;
    const auto signal = makePluck (48000.0, BLOCK * 20, 3);
    for (int k = 0; k < 20; ++k)
    {
        auto x = blockOf (signal, k * BLOCK, 2);
        auto y = blockOf (signal, k * BLOCK, 2);
        x.clear (1, 0, BLOCK);
        for (int i = 0; i < BLOCK; ++i)
            y.setSample (1, i, 0.7f * std::sin (static_cast<float> (i)));
        clean.player.process (x);
        dirty.player.process (y);
        for (int i = 0; i < BLOCK; ++i)
        {
            ASSERT_EQ (x.getSample (1, i), y.getSample (1, i)) << k << " " << i;
            ASSERT_EQ (x.getSample (0, i), y.getSample (0, i)) << k << " " << i;
        }
    }
}

// With no input channel, whatever the buffer holds is left over and is not a signal. It is filled
// with 0.25 before each block so that a block function that processes the buffer, or simply leaves
// it, is caught by the output as well as by both meters.
TEST (ProcessorBlock, NoInputChannelGivesSilence)
{
    PreparedProcessor run (48000.0, BLOCK, 0, 2);
    juce::AudioBuffer<float> buffer (2, BLOCK);
    for (int k = 0; k < 4; ++k)
    {
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 0.25f, BLOCK);
        run.player.process (buffer);
        EXPECT_EQ (buffer.getMagnitude (0, BLOCK), 0.0f);
        EXPECT_EQ (run.processor.getInputLevel().load(), 0.0f);
        EXPECT_EQ (run.processor.getOutputLevel().load(), 0.0f);
    }
}

TEST (ProcessorBlock, BypassedBlockLeavesTheAudioAndReportsItsPeak)
{
    PreparedProcessor run;
    // A gain of 12 dB is set so that it would show if the bypass applied it or put it in the
    // meter: 0.625 would then be reported as about 2.49.
    run.processor.getCurrentState().inputGain = 12.0f;
    juce::MidiBuffer midi;

    juce::AudioBuffer<float> single (2, BLOCK);
    single.clear();
    // The peak is negative and on the second channel, so the meter must use magnitudes and look at
    // both channels to report 0.625.
    single.setSample (1, 7, -0.625f);
    const auto before = single;
    run.processor.processBlockBypassed (single, midi);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < BLOCK; ++i)
            ASSERT_EQ (single.getSample (c, i), before.getSample (c, i));
    EXPECT_EQ (run.processor.getInputLevel().load(), 0.625f);
    EXPECT_EQ (run.processor.getOutputLevel().load(), 0.625f);

    // JUCE has a separate bypass function for double samples, so it needs its own pass. 0.25 is
    // exact in both formats, which allows the comparison for equality.
    juce::AudioBuffer<double> dbl (2, BLOCK);
    dbl.clear();
    dbl.setSample (0, 3, 0.25);
    run.processor.processBlockBypassed (dbl, midi);
    EXPECT_EQ (run.processor.getOutputLevel().load(), 0.25f);
    EXPECT_EQ (dbl.getSample (0, 3), 0.25);

    // A silent block brings the level to 0 at once: the meters hold the last block's peak and do
    // not decay from earlier ones.
    dbl.clear();
    run.processor.processBlockBypassed (dbl, midi);
    EXPECT_EQ (run.processor.getInputLevel().load(), 0.0f);

    // The bypassed blocks applied no gain, so the next processed block ramps from 0 dB to +12 dB (a factor of
    // 3.9810717): its peak is on its last sample, 127/128 of the way.
    juce::AudioBuffer<float> dc (2, BLOCK);
    dc.clear();
    juce::FloatVectorOperations::fill (dc.getWritePointer (0), 0.5f, BLOCK);
    auto block = dc;
    run.player.process (block);
    EXPECT_NEAR (run.processor.getInputLevel().load(), 0.5f * (1.0f + 2.9810717f * 127.0f / 128.0f), 1e-4f);
    block = dc;
    run.player.process (block);
    EXPECT_NEAR (run.processor.getInputLevel().load(), 0.5f * 3.9810717f, 1e-4f);
}

TEST (ProcessorBlock, NoiseGateRunsOnlyWhileSwitchedOn)
{
    // Two processors whose gates differ only in their threshold sound alike while the gates are off, and apart
    // once they are on.
    PreparedProcessor open, shut;
    // The gates' models are set directly and the state is left alone. Nothing between here and the
    // end applies a state again, so the two thresholds stay at their opposite ends throughout.
    open.processor.getNoiseGate().setParameter (0, 0.0f);
    shut.processor.getNoiseGate().setParameter (0, 1.0f);
    auto signal = makePluck (48000.0, BLOCK * 400, 5);
    // Brings the pluck down by 40 dB, so that the two extreme thresholds treat it differently once
    // the gates run.
    for (auto& x : signal)
        x *= 0.01f;
    double differenceOn = 0.0;
    for (int k = 0; k < 400; ++k)
    {
        // The first 20 blocks are played with the gates off and must match to the sample; the
        // other 380 are played with them on. Only the flag in the state is switched, so it alone
        // has to decide whether the gate runs.
        const bool on = k >= 20;
        open.processor.getCurrentState().noiseGateOn = shut.processor.getCurrentState().noiseGateOn = on;
        auto x = blockOf (signal, k * BLOCK, 2);
        auto y = blockOf (signal, k * BLOCK, 2);
        open.player.process (x);
        shut.player.process (y);
        for (int i = 0; i < BLOCK; ++i)
        {
            if (! on)
            {
                ASSERT_EQ (x.getSample (0, i), y.getSample (0, i)) << k << " " << i;
            }
            // Blocks with the gates off add exactly 0 here, having just been found equal, so the
            // sum is the difference made by the blocks with the gates on.
            differenceOn += std::abs (x.getSample (0, i) - y.getSample (0, i));
        }
    }
    EXPECT_GT (differenceOn, 0.01);
}

TEST (ProcessorBlock, CabinetFiltersGlideAndPauseWhileBypassed)
{
    PreparedProcessor run;
    auto& p = run.processor;
    auto& cab = p.getCabinet();
    p.getCurrentState().cabEffectID = 810;
    p.getCurrentState().cabBypass = false;
    runSilence (run, BLOCK * 4);

    // Presence 0 dB to +6 dB at 0.0032 dB per sample: 1875 samples.
    cab.currentPresence = 0.0f;
    cab.setParameter (0, 0.0f);
    cab.setParameter (0, 6.0f);
    juce::AudioBuffer<float> buffer (2, 1875);
    buffer.clear();
    // 1874 samples reach 1874 x 0.0032 = 5.9968 dB, just short of the target, and the single
    // sample after them completes it. Playing the two apart pins the rate to one sample. The final
    // value is compared for equality, so the glide must land on the target itself and not on a sum
    // of rounded steps.
    juce::AudioBuffer<float> oneShort (2, 1874);
    oneShort.clear();
    run.player.process (oneShort);
    EXPECT_LT (cab.currentPresence, 6.0f);
    juce::AudioBuffer<float> last (2, 1);
    last.clear();
    run.player.process (last);
    EXPECT_EQ (cab.currentPresence, 6.0f);

    // Bypassed: the glides wait where they are.
    p.setCabOn (false);
    cab.setParameter (1, 5000.0f);
    // The value is read after the new target is set but before any block runs, so both comparisons
    // start from the same point: unchanged while bypassed, then lower once the cabinet is on,
    // since the glide is on its way down to 5000 Hz.
    const float highCut = cab.currentHighCut;
    runSilence (run, BLOCK * 4);
    EXPECT_EQ (cab.currentHighCut, highCut);
    // setCabOn also governs the impulse-response loader, because the cabinet and the user's
    // response share one switch.
    EXPECT_FALSE (p.getIRLoader().isEnabled());
    p.setCabOn (true);
    runSilence (run, BLOCK);
    EXPECT_LT (cab.currentHighCut, highCut);

    // Low cut down to 0 Hz: the value reaches 0 and the output stays finite.
    cab.setParameter (2, 0.0f);
    const auto noise = makePluck (48000.0, BLOCK * 40, 9);
    for (int k = 0; k < 40; ++k)
    {
        // Tested on every block and not just at the end, because the low-cut filter has to stay
        // stable at each frequency it passes on its way to 0 Hz.
        auto x = blockOf (noise, k * BLOCK, 2);
        run.player.process (x);
        ASSERT_TRUE (allFiniteNormal (x.getReadPointer (0), BLOCK));
    }
    EXPECT_EQ (cab.currentLowCut, 0.0f);
}

TEST (ProcessorBlock, HighCutAboveHalfTheRateStaysStable)
{
    // 20000 Hz is above half of 32000 Hz: the design keeps below 0.45 times the rate.
    PreparedProcessor run (32000.0, BLOCK, 1, 2);
    // 0.45 x 32000 = 14400 Hz is the highest frequency the filters may be designed for here, below
    // the 16000 Hz that a digital filter at this rate can represent. The cabinet and the
    // impulse-response loader each have a high cut of their own, so both are set to 20000 Hz.
    auto& p = run.processor;
    p.getCurrentState().cabEffectID = 810;
    p.getCabinet().setParameter (1, 20000.0f);
    p.getIRLoader().setHiCutTarget (20000.0f);
    const auto noise = makePluck (32000.0, 32000, 11);
    // Cabinet 810 takes the built-in path and -1 the user response's. Each plays a full second,
    // 250 blocks, long enough for the glide to run and for a slow build-up to show.
    for (const int cab : { 810, -1 })
    {
        p.getCurrentState().cabEffectID = cab;
        for (int k = 0; k + BLOCK <= 32000; k += BLOCK)
        {
            auto x = blockOf (noise, k, 2);
            run.player.process (x);
            ASSERT_TRUE (allFiniteNormal (x.getReadPointer (0), BLOCK));
            // A filter just past stability can grow for a long time while its values are still
            // finite, so the level is limited too.
            ASSERT_LT (x.getMagnitude (0, BLOCK), 50.0f);
        }
    }
}

TEST (ProcessorBlock, ImpulseResponsePathFiltersAndLevelsEvenWithoutConvolution)
{
    PreparedProcessor run;
    auto& p = run.processor;
    // Without this the amplifier and the effects would change the sine, and the result could not
    // be compared with a simple product.
    makeNeutral (p);
    p.getCurrentState().cabEffectID = -1;
    p.getCurrentState().cabBypass = false;
    p.getIRLoader().setEnabled (false);
    // 0.31622776 is 10^(-10/20), a level of -10 dB. The second of silence that follows lets the
    // amplifier's fade-out end and the level and filters settle before anything is measured.
    p.getIRLoader().setLevelGain (0.31622776f);
    runSilence (run, 48000);

    const auto sine = makeSine (1000.0, 48000.0, BLOCK * 40, 0.5f);
    juce::AudioBuffer<float> x;
    for (int k = 0; k < 40; ++k)
    {
        x = blockOf (sine, k * BLOCK, 2);
        run.player.process (x);
    }
    // A 1000 Hz sine has 48 samples to a period here, so one block holds more than two full
    // periods and its magnitude is the sine's amplitude: 0.5 x 0.31622776 = 0.158. The tolerance
    // leaves room for what the two cut filters take away at 1000 Hz.
    EXPECT_NEAR (x.getMagnitude (0, BLOCK), 0.5f * 0.31622776f, 0.005f);
}

namespace
{
// A state whose user impulse response is a decaying, bright click of our own, with every colouring stage off.
std::unique_ptr<juce::XmlElement> impulseResponseState (int channels, float sampleRate)
{
    // Only the amplifier's bypass is set here; the pedal, delay and reverb are as a new
    // PluginState has them.
    PluginState state;
    state.cabEffectID = -1;
    state.ampBypass = true;
    state.cabBypass = false;
    state.irLoaderKnobValues.set (0, 20000.0f);
    state.irLoaderKnobValues.set (1, 20.0f);
    state.irLoaderKnobValues.set (2, 0.0f);
    state.irSampleRate = sampleRate;
    state.irBitWidth = 16;
    state.irFileName = "Click.wav";
    state.irBuffer.setSize (channels, 400);
    // The second channel is inverted, half as loud and twice as high as the first, so a convolver
    // that was given the wrong channel, or the same one twice, gives a visibly different output.
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < 400; ++i)
            state.irBuffer.setSample (c, i,
                                      (c == 0 ? 1.0f : -0.5f) * std::exp (-0.02f * static_cast<float> (i))
                                          * std::cos (0.3f * static_cast<float> (i * (c + 1))));
    return state.createXML (false);
}
} // namespace

TEST (ProcessorBlock, StateWithUserResponsePlaysItWithZeroLatency)
{
    for (const int outputs : { 2, 1 })
    {
        SCOPED_TRACE (outputs);
        BrivonAmpPluginAudioProcessor p;
        const auto block = stateBlockOf (*impulseResponseState (2, 48000.0f));
        p.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
        PlayerStandIn player (p);
        player.prepare (48000.0, BLOCK, 1, outputs);
        // Let the amplifier's switch-off fade end, then look at the convolution alone.
        p.getCurrentState().cabBypass = true;
        // The bypass flag was written into the state directly because setCabOn (false) would also
        // switch the loader off. Setting the flag alone and enabling the loader here leaves the
        // convolution running without the cut filters and the level after it.
        p.getIRLoader().setEnabled (true);
        for (int k = 0; k < 40; ++k)
        {
            juce::AudioBuffer<float> silence (outputs, BLOCK);
            silence.clear();
            player.process (silence);
        }

        // 512 samples hold the whole 400-sample response in one block. The output at sample i must
        // be 0.5 times the response's sample i, starting with i = 0, so a delay of even one sample
        // fails.
        juce::AudioBuffer<float> click (outputs, 512);
        click.clear();
        click.setSample (0, 0, 0.5f);
        player.process (click);

        // The response normalised to an absolute sum of 20 over its louder channel (the left one here); a mono
        // output hears only the left convolver.
        const auto& response = *p.getIRLoader().getConvertedBuffer();
        EXPECT_NEAR (absoluteSum (response, 0), 20.0f, 1e-3f);
        for (int c = 0; c < outputs; ++c)
            for (int i = 0; i < 400; ++i)
                ASSERT_NEAR (click.getSample (c, i), 0.5f * response.getSample (c, i), 1e-4f) << c << " " << i;
    }
}

TEST (ProcessorState, APresetRecalledAgainBringsBackItsOwnResponse)
{
    // Two presets alike but for one sample of their responses, so their blocks differ in a few bytes only; each
    // recalled in turn, again and again, and once more after four others have come between.
    const auto first = impulseResponseState (2, 48000.0f);
    auto second = impulseResponseState (2, 48000.0f);
    {
        // The last sample of the second channel is at most about 0.00017 in size before this.
        // Changing only this one puts the difference at the far end of the response, where telling
        // two responses apart by their length, their name or their first samples would miss it.
        PluginState altered (*second);
        altered.irBuffer.setSample (1, 399, 0.25f);
        second = altered.createXML (false);
    }
    std::vector<std::unique_ptr<juce::XmlElement>> others;
    for (int k = 0; k < 4; ++k)
    {
        PluginState other (*first);
        other.irBuffer.setSample (0, k, -1.0f);
        others.push_back (other.createXML (false));
    }

    BrivonAmpPluginAudioProcessor p;
    PlayerStandIn player (p);
    player.prepare (48000.0, BLOCK, 1, 2);
    // `expected` is read back from the same document and not taken from the samples that went in,
    // so what the text form does to them is in both sides and the bytes can be compared. The
    // ASSERTs leave this lambda only; the calls after it still run.
    const auto recall = [&p] (const juce::XmlElement& document, int id) {
        const auto block = stateBlockOf (document);
        p.setPreset (block.getData(), static_cast<int> (block.getSize()), id);
        const PluginState expected (document);
        const auto& response = p.getCurrentState().irBuffer;
        ASSERT_EQ (response.getNumSamples(), expected.irBuffer.getNumSamples());
        for (int c = 0; c < expected.irBuffer.getNumChannels(); ++c)
            ASSERT_EQ (0, std::memcmp (response.getReadPointer (c), expected.irBuffer.getReadPointer (c),
                                       sizeof (float) * (size_t) response.getNumSamples()))
                << "preset " << id << ", channel " << c;
        EXPECT_EQ (p.getCurrentState().irFileName, "Click.wav");
        EXPECT_EQ (p.getCurrentState().currentPresetIndex, id);
    };
    for (int round = 0; round < 3; ++round)
    {
        recall (*first, 1);
        recall (*second, 2);
    }
    // Each of the four has a different sample set to -1, so they are distinct responses. Should
    // recalled responses be kept for reuse, four newcomers are meant to push the first two out,
    // and the recalls after this loop show that they are then rebuilt correctly.
    for (int k = 0; k < 4; ++k)
        recall (*others[(size_t) k], 10 + k);
    recall (*second, 2);
    recall (*first, 1);
    p.deleteRetired();
}

TEST (ProcessorBlock, UserResponseAtAnotherRateIsConvertedForTheDevice)
{
    BrivonAmpPluginAudioProcessor p;
    const auto block = stateBlockOf (*impulseResponseState (1, 44100.0f));
    p.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    PlayerStandIn player (p);
    player.prepare (48000.0, BLOCK, 1, 2);
    // The loader reports the rate at which the response was recorded, not the device's. It has to
    // remember this, since the next conversion needs it.
    EXPECT_EQ (p.getIRLoader().getSampleRate(), 44100);
    EXPECT_EQ (p.getIRLoader().getConvertedBuffer()->getNumSamples(), 435); // 400 x 48000 / 44100
    EXPECT_NEAR (absoluteSum (*p.getIRLoader().getConvertedBuffer(), 0), 20.0f, 1e-3f);

    // A new device rate converts again.
    player.prepare (96000.0, 256, 1, 2);
    // 400 x 96000 / 44100 = 870.75 gives 870, so the length is cut to whole samples and not
    // rounded to the nearest; the 435 above comes from 435.37 in the same way.
    EXPECT_EQ (p.getIRLoader().getConvertedBuffer()->getNumSamples(), 870);
}

TEST (ProcessorBlock, EveryBuiltInCabinetLoadsAndSoundsItsOwn)
{
    PreparedProcessor run;
    auto& p = run.processor;
    makeNeutral (p);
    runSilence (run, 48000);

    std::vector<std::vector<float>> responses;
    // The 21 built-in ids. Each response is compared with all those before it, 210 pairs in total,
    // so two ids that load the same data are found whichever they are.
    for (int id = 801; id <= 821; ++id)
    {
        p.setCurrentCab (id);
        p.getCurrentState().cabBypass = false;
        EXPECT_EQ (p.getCabinet().loadedCabinet, id);
        // 5120 samples of silence let the previous cabinet's tail and the change of filters die
        // away; otherwise the recorded response would contain part of the last one.
        runSilence (run, BLOCK * 40);
        juce::AudioBuffer<float> click (2, 2048);
        click.clear();
        click.setSample (0, 0, 0.25f);
        click.setSample (1, 0, 0.25f);
        run.player.process (click);
        std::vector<float> response (click.getReadPointer (0), click.getReadPointer (0) + 2048);
        EXPECT_GT (rms (response.data(), 2048), 1e-4f) << id;
        EXPECT_TRUE (allFiniteNormal (response.data(), 2048)) << id;
        for (std::size_t other = 0; other < responses.size(); ++other)
        {
            double difference = 0.0;
            for (int i = 0; i < 2048; ++i)
                difference +=
                    std::abs (response[static_cast<std::size_t> (i)] - responses[other][static_cast<std::size_t> (i)]);
            EXPECT_GT (difference, 0.01) << id << " sounds like " << 801 + static_cast<int> (other);
        }
        responses.push_back (std::move (response));
    }
}

// ---- state application ---------------------------------------------------------------------------------------

TEST (ProcessorState, HostStateRoundTripsExactly)
{
    // The inner scope destroys the first processor before the second is made, so what the second
    // one has can only have come from the saved block.
    juce::MemoryBlock saved;
    {
        PreparedProcessor run;
        auto& state = run.processor.getCurrentState();
        state.inputGain = 3.5f;
        state.outputGain = -4.25f;
        state.noiseGateOn = true;
        state.noiseGateReduction = 0.3f;
        state.currentPresetIndex = 5;
        run.processor.setAmpParam (1, 0.8f);
        ASSERT_TRUE (state.presetEdited);
        run.processor.getStateInformation (saved);
    }
    // These are the first four bytes of JUCE's binary form of an XML document. getXmlFromBinary
    // refuses a block without them, so the saved state has to be made in that form.
    ASSERT_EQ (std::memcmp (saved.getData(), "VC2!", 4), 0);

    BrivonAmpPluginAudioProcessor p;
    p.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    EXPECT_FALSE (p.isSuspended());
    // A host may restore a state before it prepares anything, and the stages have to exist from
    // then on. The preparation further down must keep these values and not load preset 1.
    ASSERT_NE (p.getAmplifier(), nullptr);
    ASSERT_NE (p.getDelay(), nullptr);
    PlayerStandIn player (p);
    player.prepare (48000.0, BLOCK, 1, 2);
    const auto& state = p.getCurrentState();
    EXPECT_EQ (state.inputGain, 3.5f);
    EXPECT_EQ (state.outputGain, -4.25f);
    EXPECT_TRUE (state.noiseGateOn);
    EXPECT_EQ (state.noiseGateReduction, 0.3f);
    EXPECT_EQ (state.currentPresetIndex, 5);
    EXPECT_TRUE (state.presetEdited);
    EXPECT_EQ (state.ampKnobValues[1], 0.8f);
    EXPECT_EQ (p.getAmplifier()->getParameter (1), 0.8f);
    EXPECT_EQ (p.getNoiseGate().getParameter (0), 0.3f);

    // A state restored before the first preparation: the preparation re-initialises, it does not start over.
    playPluck (player, 8);
    EXPECT_EQ (p.getCurrentState().currentPresetIndex, 5);
}

TEST (ProcessorState, PresetKeepsGainsAndGateAndRebuildsTheStages)
{
    PreparedWithEditor run;
    auto& p = run.processor;
    auto& recorder = run.recorder();
    // The harness's own set-up may have posted messages. They are delivered first and then
    // forgotten, because a message still waiting would arrive later and be taken for the preset's.
    deliverMessages (p);
    recorder.commands.clear();

    // setPreset puts a new state object in place of this one, so after the call only the address
    // of `before` is used, to show that the object was exchanged and not overwritten.
    auto& before = p.getCurrentState();
    before.inputGain = -3.0f;
    before.outputGain = 2.0f;
    before.noiseGateOn = true;
    before.noiseGateReduction = 0.45f;
    before.presetEdited = true;

    PluginState preset;
    preset.ampEffectID = 904;
    preset.pedalEffectID = 3;
    preset.pedalKnobValues.set (0, 0.9f);
    preset.pedalKnobValues.set (2, 0.8f);
    preset.midiReceivingChannel = 7;
    preset.delayKnobValues.set (0, 0.25f);
    const auto block = stateBlockOf (*preset.createXML (true));

    // Kept for their addresses alone. After setPreset the old stages are no longer in use, so
    // these pointers are compared but not followed.
    const auto* oldAmp = p.getAmplifier();
    const auto* oldDelay = p.getDelay();
    const auto* oldReverb = p.getReverb();
    const auto* oldPedal = p.getPedal();
    p.setPreset (block.getData(), static_cast<int> (block.getSize()), 12);

    const auto& after = p.getCurrentState();
    EXPECT_NE (&after, &before);
    EXPECT_EQ (after.inputGain, -3.0f);
    EXPECT_EQ (after.outputGain, 2.0f);
    EXPECT_TRUE (after.noiseGateOn);
    EXPECT_EQ (after.noiseGateReduction, 0.45f);
    EXPECT_EQ (after.currentPresetIndex, 12);
    EXPECT_FALSE (after.presetEdited);
    EXPECT_EQ (after.midiReceivingChannel, 7);
    EXPECT_NE (p.getAmplifier(), oldAmp);
    EXPECT_NE (p.getDelay(), oldDelay);
    EXPECT_NE (p.getReverb(), oldReverb);
    EXPECT_NE (p.getPedal(), oldPedal);
    EXPECT_NE (dynamic_cast<Green9*> (p.getPedal()->getProcessor (0)), nullptr);
    EXPECT_EQ (p.getDelay()->getParameter (0), 0.25f);
    EXPECT_EQ (p.getNoiseGate().getParameter (0), 0.45f);
    EXPECT_FALSE (p.isSuspended());

    // Pedal keys are taken as indices 0 to n - 1: key 2 of a two-entry map is not applied.
    EXPECT_EQ (p.getPedal()->getParameter (0), 0.9f);
    EXPECT_EQ (p.getPedal()->getParameter (1), 0.0f);
    // Never set, so the stored value is still the 0 of a new model (its target came from audioInit's 0.5).
    EXPECT_EQ (p.getPedal()->getParameter (2), 0.0f);

    deliverMessages (p);
    // A preset changes many things at once but must reach the editor as one command.
    EXPECT_EQ (recorder.commands, std::vector<int> { COMMAND_STATE_REPLACED });

    // A block that is no state changes nothing and posts nothing.
    recorder.commands.clear();
    const char junk[] = "not a state block";
    // The address shows that the state was not even exchanged for an equal one. The junk must be
    // recognised before anything is suspended or replaced, so no partly applied state and no
    // lasting suspension can come of it.
    const auto* state = &p.getCurrentState();
    p.setPreset (junk, sizeof (junk), 3);
    p.setStateInformation (junk, sizeof (junk));
    EXPECT_EQ (&p.getCurrentState(), state);
    EXPECT_FALSE (p.isSuspended());
    deliverMessages (p);
    EXPECT_TRUE (recorder.commands.empty());
    run.editor.reset();
}

TEST (ProcessorState, UnknownIdsGiveTheDefaultAmplifierAndPedal)
{
    PreparedProcessor run;
    for (const int ampId : { 42, 0, 899 })
    {
        PluginState preset;
        preset.ampEffectID = ampId;
        preset.pedalEffectID = 77;
        const auto block = stateBlockOf (*preset.createXML (true));
        run.processor.setPreset (block.getData(), static_cast<int> (block.getSize()), 2);
        EXPECT_NE (dynamic_cast<Marshell800*> (run.processor.getAmplifier()->getProcessor (0)), nullptr) << ampId;
        EXPECT_NE (dynamic_cast<Enhancer*> (run.processor.getPedal()->getProcessor (0)), nullptr);
        // The ids are looked up when the preset is applied; two blocks are then played so that the
        // substituted stages also run in the chain.
        runSilence (run, BLOCK * 2);
    }
}

// ---- setters -------------------------------------------------------------------------------------------------

TEST (ProcessorSetters, StoreMarkEditedAndPostToTheEditor)
{
    PreparedWithEditor run;
    auto& p = run.processor;
    auto& recorder = run.recorder();

    struct Case
    {
        const char* name;
        std::function<void()> act;
        std::function<bool()> holds;
    };
    // This reference stays valid for the whole table because setters change the state object in
    // place. A case that applied a preset or a host state would replace the object and could not
    // be added here as it is.
    auto& state = p.getCurrentState();
    // The cases run in this order and build on each other: setCurrentCab (-1) expects cabinet 801
    // to be still loaded from the case before, because choosing the user response leaves the last
    // built-in cabinet as it was.
    const Case cases[] = {
        { "setAmpParam", [&] { p.setAmpParam (2, 0.125f); },
          [&] { return state.ampKnobValues[2] == 0.125f && p.getAmplifier()->getParameter (2) == 0.125f; } },
        { "setPedalParam", [&] { p.setPedalParam (0, 0.75f); },
          [&] { return state.pedalKnobValues[0] == 0.75f && p.getPedal()->getParameter (0) == 0.75f; } },
        { "setAmpOn", [&] { p.setAmpOn (false); },
          [&] { return state.ampBypass && p.getAmplifier()->getSwitchFootState() == 0x10000000; } },
        { "setCabOn", [&] { p.setCabOn (false); },
          [&] {
              return state.cabBypass && ! p.getIRLoader().isEnabled()
                     && p.getCabinet().getSwitchFootState() == 0x10000000;
          } },
        { "setAmpChannel", [&] { p.setAmpChannel (1); }, [&] { return state.ampChannel == 1; } },
        { "setCurrentCab(801)", [&] { p.setCurrentCab (801); },
          [&] { return state.cabEffectID == 801 && p.getCabinet().loadedCabinet == 801; } },
        { "setCurrentCab(-1)", [&] { p.setCurrentCab (-1); },
          [&] { return state.cabEffectID == -1 && p.getCabinet().loadedCabinet == 801; } },
        { "setCurrentPedal", [&] { p.setCurrentPedal (29); },
          [&] {
              // A new pedal takes its knobs from its own defaults, exactly as many as it has
              // parameters, so no values of the pedal before remain in the state. Its switch
              // follows the bypass flag already in the state, so changing the pedal does not turn
              // it on or off.
              return state.pedalEffectID == 29 && state.pedalKnobValues.size() == p.getPedal()->getParamNum()
                     && state.pedalKnobValues[0] == p.getPedal()->getDefaultParameter (0)
                     && p.getPedal()->getSwitchFootState() == (state.pedalBypass ? 0x10000000 : 0);
          } },
    };
    for (const auto& c : cases)
    {
        deliverMessages (p);
        recorder.commands.clear();
        // Reset for each case, since the flag would otherwise stay set after the first one and
        // prove nothing for the rest.
        state.presetEdited = false;
        c.act();
        EXPECT_TRUE (c.holds()) << c.name;
        EXPECT_TRUE (state.presetEdited) << c.name;
        EXPECT_FALSE (p.isSuspended()) << c.name;
        deliverMessages (p);
        EXPECT_EQ (recorder.commands, std::vector<int> { COMMAND_STATE_EDITED }) << c.name;
    }

    // The impulse-response notice reaches only an open impulse-response panel.
    recorder.commands.clear();
    p.irDataLoaded (nullptr, "Closed.wav", 48000.0f, 24);
    recorder.panelOpen = true;
    p.irDataLoaded (nullptr, "Open.wav", 48000.0f, 24);
    deliverMessages (p);
    EXPECT_EQ (p.getIRName(), "Open.wav");
    EXPECT_EQ (recorder.commands, std::vector<int> { COMMAND_IR_LOADED });

    // Without an editor of this program's kind, nothing is posted and everything still applies.
    run.editor.reset();
    p.setAmpParam (0, 0.3f);
    EXPECT_EQ (p.getCurrentState().ampKnobValues[0], 0.3f);
}

// The editor hears of the commands in the order they were sent, each kind once while it waits; a preset recalled
// on the audio thread with a user response brings its file name to the impulse-response panel on the message
// thread.
TEST (ProcessorSetters, BeforeAnyDeviceOpensTheyOnlyStoreTheirValues)
{
    // Without a sound card the program never prepares the processor, and the editor's knobs and switches still
    // reach these setters.
    BrivonAmpPluginAudioProcessor p;
    // The amplifier and pedal pointers are null on a processor that was never prepared, so each
    // setter must write to the state without relying on a stage being there.
    p.setAmpParam (2, 0.75f);
    p.setPedalParam (1, 0.25f);
    p.setAmpOn (false);
    p.setAmpChannel (1);
    p.setCabOn (false);
    const auto& state = p.getCurrentState();
    EXPECT_FLOAT_EQ (state.ampKnobValues[2], 0.75f);
    EXPECT_FLOAT_EQ (state.pedalKnobValues[1], 0.25f);
    EXPECT_TRUE (state.ampBypass);
    EXPECT_EQ (state.ampChannel, 1);
    EXPECT_TRUE (state.cabBypass);
    EXPECT_TRUE (state.presetEdited);
    p.deleteRetired();
}

TEST (ProcessorCommands, ArriveInTheirOrderAndTheAudioThreadsResponseNameComesFromTheState)
{
    PreparedWithEditor run;
    auto& p = run.processor;
    auto& recorder = run.recorder();
    juce::MemoryBlock preset;
    p.getStateInformation (preset);
    const auto apply = [&] { p.setPreset (preset.getData(), static_cast<int> (preset.getSize()), 1); };
    // Delivers what is waiting and gives the commands since the last call. They are copied before
    // the list is cleared, so each expectation sees only its own commands.
    const auto heard = [&] {
        deliverMessages (p);
        auto commands = recorder.commands;
        recorder.commands.clear();
        return commands;
    };
    // Discards whatever the set-up posted.
    heard();

    apply();
    p.setAmpParam (0, 0.5f);
    EXPECT_EQ (heard(), (std::vector<int> { COMMAND_STATE_REPLACED, COMMAND_STATE_EDITED }));
    p.setAmpParam (0, 0.5f);
    apply();
    EXPECT_EQ (heard(), (std::vector<int> { COMMAND_STATE_EDITED, COMMAND_STATE_REPLACED }));
    // The kinds are sent as edited, replaced, edited, edited. The first edited is already waiting
    // when the third comes, and the result has it last: a kind sent again moves to the end and
    // does not keep its earlier place. The editor thus ends with the news that the freshly loaded
    // preset has been changed.
    p.setAmpParam (0, 0.5f);
    apply();
    p.setAmpOn (true);
    p.setAmpParam (1, 0.5f);
    EXPECT_EQ (heard(), (std::vector<int> { COMMAND_STATE_REPLACED, COMMAND_STATE_EDITED }));

    PluginState withResponse;
    withResponse.cabEffectID = -1;
    withResponse.irFileName = "Cellar.wav";
    withResponse.irSampleRate = 48000.0f;
    withResponse.irBitWidth = 24;
    withResponse.irBuffer.setSize (1, 64);
    withResponse.irBuffer.clear();
    withResponse.irBuffer.setSample (0, 0, 1.0f);
    const auto block = stateBlockOf (*withResponse.createXML (true));
    // Acts as the audio thread would: another thread than the message thread, holding the callback
    // lock, which JUCE's player holds while a block is processed. Joining at once keeps the order
    // fixed, and nothing is delivered until heard() runs on this thread.
    const auto applyOnAudioThread = [&p] (const juce::MemoryBlock& preset, int id) {
        std::thread audio ([&] {
            const juce::ScopedLock guard (p.getCallbackLock());
            p.setPreset (preset.getData(), static_cast<int> (preset.getSize()), id);
        });
        audio.join();
    };
    recorder.panelOpen = true;
    applyOnAudioThread (block, 7);
    EXPECT_EQ (heard(), (std::vector<int> { COMMAND_IR_LOADED, COMMAND_STATE_REPLACED }));
    EXPECT_EQ (p.getIRName(), "Cellar.wav");

    // The audio thread never asks the editor, which the message thread may be deleting meanwhile: the panel is
    // asked for where the command is handed over. Without a panel then, command 5 does not reach the editor.
    recorder.panelOpen = false;
    withResponse.irFileName = "Attic.wav";
    applyOnAudioThread (stateBlockOf (*withResponse.createXML (true)), 8);
    EXPECT_EQ (heard(), std::vector<int> { COMMAND_STATE_REPLACED });
    // The new state already names Attic.wav, but the displayed name is changed only where the
    // command is handed over to an open panel, so the former name remains.
    EXPECT_EQ (p.getIRName(), "Cellar.wav");
    EXPECT_EQ (recorder.askedOffMessageThread.load(), 0);
}

// The models of several channels: CarvinLegacy (914) and MesaF100 (919) with two, EnglPowerball (922) with three.
// Whichever way the channel arrives, both instances of the pair run it, and it sounds unlike channel 0.
TEST (ProcessorSetters, AMultiChannelAmplifierSwitchesFromAStateAPresetAndTheSetter)
{
    // Gives -1 for a model that has no channels, which matches none of the expected numbers, so a
    // wrong amplifier fails the test and does not pass as channel 0.
    const auto channelOf = [] (BrivonAmpPluginAudioProcessor& p, int instance) {
        auto* model = dynamic_cast<MultiChannelProcessor*> (p.getAmplifier()->getProcessor (instance));
        return model != nullptr ? model->getCurrentIndex() : -1;
    };
    const auto stateOf = [] (int ampId, int channel) {
        PluginState state;
        state.ampEffectID = ampId;
        state.ampChannel = channel;
        // All channels get the same knob values, so a difference in sound can only come from the
        // channel itself.
        for (int i = 0; i < 12; ++i)
            state.ampKnobValues.set (i, 0.6f);
        return state.createXML (false);
    };
    const auto play = [] (PreparedProcessor& run) {
        const auto pluck = makePluck (48000.0, BLOCK * 40, 8);
        std::vector<float> heard;
        for (int k = 0; k < 40; ++k)
        {
            auto x = blockOf (pluck, k * BLOCK, 2);
            run.player.process (x);
            heard.insert (heard.end(), x.getReadPointer (0), x.getReadPointer (0) + BLOCK);
        }
        return heard;
    };

    // Four pairs of amplifier and channel (channel 1 of the first two, channels 1 and 2 of the
    // third), each reached in three ways: twelve runs.
    for (const auto& [ampId, channels] : { std::pair { 914, 2 }, std::pair { 919, 2 }, std::pair { 922, 3 } })
        for (int channel = 1; channel < channels; ++channel)
            for (const char* way : { "state", "preset", "setter" })
            {
                SCOPED_TRACE (std::to_string (ampId) + " channel " + std::to_string (channel) + " by " + way);
                PreparedProcessor switched, first;
                const auto base = stateBlockOf (*stateOf (ampId, 0));
                first.processor.setStateInformation (base.getData(), static_cast<int> (base.getSize()));
                const auto target = stateBlockOf (*stateOf (ampId, channel));
                // Wrapped in a juce::String so that the text is compared; two plain character
                // pointers would compare their addresses.
                if (juce::String (way) == "state")
                    switched.processor.setStateInformation (target.getData(), static_cast<int> (target.getSize()));
                else if (juce::String (way) == "preset")
                    switched.processor.setPreset (target.getData(), static_cast<int> (target.getSize()), 5);
                else
                {
                    // Starts on channel 0 like the reference, so only the setter can have caused
                    // the change. The other two ways bring the channel along with the amplifier.
                    switched.processor.setStateInformation (base.getData(), static_cast<int> (base.getSize()));
                    switched.processor.setAmpChannel (channel);
                }

                EXPECT_EQ (switched.processor.getCurrentState().ampChannel, channel);
                EXPECT_EQ (channelOf (switched.processor, 0), channel);
                EXPECT_EQ (channelOf (switched.processor, 1), channel);
                EXPECT_EQ (channelOf (first.processor, 0), 0);

                const auto heard = play (switched);
                const auto reference = play (first);
                double difference = 0.0;
                for (std::size_t i = 0; i < heard.size(); ++i)
                    difference += std::abs (heard[i] - reference[i]);
                // The mean difference per sample over 5120 samples. It shows that the channel is
                // not merely reported by the model but changes what is heard.
                EXPECT_GT (difference / static_cast<double> (heard.size()), 1e-4);
            }
}

// ---- real-time behaviour -------------------------------------------------------------------------------------

TEST (ProcessorRealTime, ChainDoesNotAllocateWhileKnobsMove)
{
    if (! allocationCountingAvailable())
        GTEST_SKIP() << "allocation counting is off in sanitizer builds";

    PreparedProcessor run;
    auto& p = run.processor;
    auto& state = p.getCurrentState();
    state.noiseGateOn = true;
    // 0 is on. Each effect has to run, or its part of the block function would go uncounted.
    p.getPedal()->setSwitchFootState (0);
    p.getDelay()->setSwitchFootState (0);
    p.getReverb()->setSwitchFootState (0);
    const auto pluck = makePluck (48000.0, 48000, 4);

    long allocations = 0;
    int block = 0;
    for (const int cab : { 810, -1 })
    {
        state.cabEffectID = cab;
        for (int k = 0; k < 300; ++k, ++block)
        {
            // Climbs from 0 to 0.98 over 50 blocks and then drops back to 0. With it the presence
            // goes from -6 to 5.76 dB, the high cut from 20000 to 5300 Hz and the low cut from 20
            // to 216 Hz, so the glides and the filter designs they cause are busy in slow steps as
            // well as in jumps.
            const float t = static_cast<float> (k % 50) / 50.0f;
            p.getAmplifier()->setParameter (k % p.getAmplifier()->getParamNum(), t);
            p.getCabinet().setParameter (0, 12.0f * t - 6.0f);
            p.getCabinet().setParameter (1, 20000.0f - 15000.0f * t);
            p.getCabinet().setParameter (2, 20.0f + 200.0f * t);
            p.getIRLoader().setHiCutTarget (20000.0f - 15000.0f * t);
            p.getIRLoader().setLowCutTarget (200.0f * t);
            p.getIRLoader().setLevelGain (t);
            p.getDelay()->setParameter (0, t);
            p.getReverb()->setParameter (0, t);
            // -1, 0 and 1 dB for the input, 0 to -3 dB for the output: both change with every
            // block, so the ramps are part of what is counted.
            state.inputGain = (k % 3) - 1.0f;
            state.outputGain = -(k % 4) * 1.0f;
            // The remainder is at most 48000 - 128 - 1 = 47871, so the block taken from there ends
            // inside the signal. The 600 blocks need 76800 samples and wrap once.
            auto x = blockOf (pluck, (block * BLOCK) % (48000 - BLOCK), 2);
            juce::MidiBuffer midi;
            {
                // The counter lives only around the player's call. Building the input block and
                // the MIDI buffer allocates too, and so may the setters, which is why all of that
                // is done before this scope.
                const AllocationCounter counter;
                run.player.process (x, midi);
                allocations += counter.count();
            }
        }
    }
    EXPECT_EQ (allocations, 0);
}

// The models rely on denormals being flushed (IAudioProcessor.h): the block function sets the mode itself, before
// its first stage, on whatever thread calls it and whatever that thread had; the whole chain's silent tail after
// loud input stays normal.
// A state takes the ready-made delay and reverb when they wait, else it makes its own: they sound the same.
TEST (ProcessorRealTime, ReadyMadeEffectsSoundAsNewOnes)
{
    const auto play = [] (bool readyMade) {
        PreparedProcessor run;
        auto& p = run.processor;
        juce::MemoryBlock block;
        p.editState ([] (PluginState& state) {
            state.delayBypass = state.reverbBypass = false;
            state.reverbMix = 0.7f;
            state.delayKnobValues.set (0, 0.1f);
        });
        // The processor's own state is saved and applied again, so both runs go through the same
        // path in setStateInformation and differ only in where the delay and the reverb come from.
        p.getStateInformation (block);
        if (readyMade)
            p.makeSpareEffects();
        // Also shows that a preparation alone leaves no spares waiting; otherwise the second run
        // would be using them too.
        EXPECT_EQ (p.hasSpareEffects(), readyMade);
        p.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
        EXPECT_FALSE (p.hasSpareEffects()); // taken
        const auto pluck = makePluck (48000.0, BLOCK * 200, 2);
        std::vector<float> heard;
        for (int k = 0; k < 200; ++k)
        {
            auto x = blockOf (pluck, k * BLOCK, 2);
            run.player.process (x);
            for (int c = 0; c < 2; ++c)
                heard.insert (heard.end(), x.getReadPointer (c), x.getReadPointer (c) + BLOCK);
        }
        return heard;
    };
    const auto readyMade = play (true);
    const auto madeThere = play (false);
    ASSERT_EQ (readyMade.size(), madeThere.size());
    EXPECT_GT (rms (madeThere.data(), (int) madeThere.size()), 1e-3);
    // Equal to the bit: a ready-made effect must have the same settings, channel state and empty
    // memory as one made on the spot. The level tested above keeps two silent outputs from passing
    // as equal.
    EXPECT_EQ (std::memcmp (readyMade.data(), madeThere.data(), readyMade.size() * sizeof (float)), 0);
}

TEST (ProcessorRealTime, TheBlockFunctionFlushesDenormalsForEveryStage)
{
    // The floating-point mode belongs to the thread, and the loop below changes it on the one that
    // runs the other tests. This object puts the former mode back when the test ends.
    const juce::ScopedNoDenormals restoredAfterwards;
    PreparedProcessor run;
    auto& p = run.processor;
    p.editState ([&] (PluginState& state) {
        state.noiseGateOn = true;
        state.pedalBypass = state.delayBypass = state.reverbBypass = false;
        p.getPedal()->setSwitchFootState (0);
        p.getDelay()->setSwitchFootState (0);
        p.getReverb()->setSwitchFootState (0);
    });
    const auto loud = makePluck (48000.0, BLOCK * 400, 12);
    // 400 blocks of sound and then 7500 of silence, which is 20 seconds. Delay and reverb tails
    // need that long to sink to where denormal numbers would appear.
    for (int k = 0; k < 400 + 48000 * 20 / BLOCK; ++k)
    {
        // Turned off again before each block, so the block function cannot live on the mode that
        // an earlier block left behind.
        juce::FloatVectorOperations::disableDenormalisedNumberSupport (false);
        auto x = k < 400 ? blockOf (loud, k * BLOCK, 2) : juce::AudioBuffer<float> (2, BLOCK);
        if (k >= 400)
            x.clear();
        run.player.process (x);
        // The mode must still be set after the call returns, so the block function sets it for
        // good on this thread and does not restore what it found. A scoped object inside it would
        // fail here.
        ASSERT_TRUE (juce::FloatVectorOperations::areDenormalsDisabled()) << "block " << k;
        for (int c = 0; c < 2; ++c)
            ASSERT_TRUE (allFiniteNormal (x.getReadPointer (c), BLOCK)) << "block " << k;
    }
}

TEST (ProcessorRealTime, StatesSetWhileBlocksRunOnAnotherThread)
{
    PreparedProcessor run;
    auto& p = run.processor;
    juce::MemoryBlock one, two;
    p.getStateInformation (one); // preset 1: the Bassman (905) on cabinet 810
    p.setCurrentCab (-1);
    p.editState ([] (PluginState& state) { state.ampEffectID = 918; });
    p.getStateInformation (two);

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::atomic<bool> finite { true };
    // The thread uses the processor and the atomics by reference, so it must be joined before they
    // go out of scope. It records a bad block in `finite` and makes no test assertion itself; the
    // result is read after the join.
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, BLOCK);
        const auto pluck = makePluck (48000.0, BLOCK * 64, 6);
        int k = 0;
        while (! stop.load())
        {
            // The pluck is 64 blocks long and is repeated, since the number of blocks played
            // depends on how long the other thread takes.
            buffer = blockOf (pluck, (k++ % 64) * BLOCK, 2);
            run.player.process (buffer);
            if (! allFiniteNormal (buffer.getReadPointer (0), BLOCK) || ! std::isfinite (p.getInputLevel().load()))
                finite = false;
            blocks.fetch_add (1);
        }
    });

    // Even rounds apply `two` and pedal 3, odd ones `one` and pedal 1002. The last round is i =
    // 11, so it ends on `one`, with 11 % 10 = 1 giving an amplifier value of 0.1 and pedal 1002.
    for (int i = 0; i < 12; ++i)
    {
        const auto& block = i % 2 == 0 ? two : one;
        p.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
        p.setAmpParam (0, 0.1f * static_cast<float> (i % 10));
        p.setCurrentPedal (i % 2 == 0 ? 3 : 1002);
        (void) p.getOutputLevel().load();
        deliverMessages (p);
    }
    // The twelve rounds could be over before the other thread has played much. Waiting for 20
    // blocks makes sure that it was really running and that the final chain gets a chance to play.
    while (blocks.load() < 20)
        std::this_thread::yield();
    stop = true;
    audio.join();
    EXPECT_FALSE (p.isSuspended());
    EXPECT_TRUE (finite.load());

    // The last round's writes all stand: state `one` with the first amplifier value at 0.1 and the Enhancer at its
    // defaults 0.5, 0 and 0, edited.
    juce::MemoryBlock saved;
    // The outcome is read from a saved state and not from the live one, so it also shows that what
    // a host would store contains every one of the last writes.
    p.getStateInformation (saved);
    const auto document = juce::AudioProcessor::getXmlFromBinary (saved.getData(), static_cast<int> (saved.getSize()));
    ASSERT_NE (document, nullptr);
    const PluginState last (*document);
    EXPECT_EQ (last.ampEffectID, 905);
    EXPECT_EQ (last.cabEffectID, 810);
    EXPECT_EQ (last.ampKnobValues[0], 0.1f);
    // Untouched by the setter, so it must be preset 1's value from `one`: applying a state and
    // then changing one knob leaves the others alone.
    EXPECT_EQ (last.ampKnobValues[1], 0.60f);
    EXPECT_EQ (last.pedalEffectID, 1002);
    EXPECT_EQ (last.pedalKnobValues.size(), 3);
    EXPECT_EQ (last.pedalKnobValues[0], 0.5f);
    EXPECT_EQ (last.pedalKnobValues[1], 0.0f);
    EXPECT_EQ (last.pedalKnobValues[2], 0.0f);
    EXPECT_TRUE (last.presetEdited);
    EXPECT_NE (dynamic_cast<Bassman*> (p.getAmplifier()->getProcessor (0)), nullptr);
    EXPECT_EQ (p.getAmplifier()->getParameter (0), 0.1f);
    EXPECT_NE (dynamic_cast<Enhancer*> (p.getPedal()->getProcessor (0)), nullptr);
}

// ---- the impulse-response folder -----------------------------------------------------------------------------

TEST (ProcessorInstall, ImpulseResponseFolderIsUnpackedOnlyWhenMissing)
{
    // Brings the folder to a known state before anything is deleted. The call can be repeated
    // freely, as the rest of this test relies on.
    BrivonAmpPluginAudioProcessor::installImpulseResponseFolder(); // whatever the constructor's thread did
    const juce::File userFiles (AppConfig::getApplicationUserFilesPath());
    const auto folder = userFiles.getChildFile ("Impulse Responses");

    // Missing: unpacked with its twelve files.
    ASSERT_TRUE (folder.deleteRecursively());
    BrivonAmpPluginAudioProcessor::installImpulseResponseFolder();
    ASSERT_TRUE (folder.isDirectory());
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*.wav"), 12);
    EXPECT_TRUE (folder.getChildFile ("Fridge 8x10.wav").existsAsFile());
    // The files are unpacked under this hidden name first, and only a finished folder appears
    // under the real one. Nothing of it may remain afterwards.
    EXPECT_FALSE (userFiles.getChildFile (".Impulse Responses.unpacking").exists());

    // Present, even empty: left alone.
    ASSERT_TRUE (folder.deleteRecursively());
    ASSERT_TRUE (folder.createDirectory());
    BrivonAmpPluginAudioProcessor::installImpulseResponseFolder();
    // The mere presence of the folder counts, not its contents: a user who removed the files does
    // not get them back.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 0);

    // A plain file in its place stays as it is.
    ASSERT_TRUE (folder.deleteRecursively());
    ASSERT_TRUE (folder.replaceWithText ("mine"));
    BrivonAmpPluginAudioProcessor::installImpulseResponseFolder();
    EXPECT_TRUE (folder.existsAsFile());
    EXPECT_EQ (folder.loadFileAsString(), "mine");
    // Removed so that the folder is missing again; the last case below would otherwise stop at the
    // file.
    ASSERT_TRUE (folder.deleteFile());

    // An unpack interrupted earlier leaves its staging folder; the next start finishes the job.
    ASSERT_TRUE (userFiles.getChildFile (".Impulse Responses.unpacking/Impulse Responses").createDirectory());
    BrivonAmpPluginAudioProcessor::installImpulseResponseFolder();
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*.wav"), 12);
}
