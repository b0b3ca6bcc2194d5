// MIDI through the real processor and the preset database of the sandboxed home folder: program changes,
// the receive-channel filter, previous and next preset, the output-volume curve and MIDI learn.

#include "MIDITestSupport.h"

#include "AllocationCounter.h"
#include "SignalHelpers.h"
#include "core/presets/PresetUtil.h"

#include <cmath>

namespace
{
constexpr int CC_PREVIOUS = 20;
constexpr int CC_NEXT = 21;
constexpr int CC_VOLUME = 7;

juce::MidiMessage programChange (int channel, int program)
{
    return juce::MidiMessage::programChange (channel, program);
}
juce::MidiMessage controller (int channel, int number, int value)
{
    return juce::MidiMessage::controllerEvent (channel, number, value);
}

// A prepared processor with the program's kind of editor open and the default MIDI tables.
class MIDIHandler : public ::testing::Test
{
protected:
    void SetUp() override
    {
        storeMidiSettings ({});
        editor.reset (run.processor.createEditorIfNeeded());
        ASSERT_NE (recorder(), nullptr);
        ids = presetsInMenuOrder();
        ASSERT_GE (ids.size(), 4u);
        settle();
    }

    void TearDown() override
    {
        run.processor.getMidiHandler().cancelLearning();
        editor.reset();
        storeMidiSettings ({});
        settle();
    }

    RecordingEditor* recorder() const { return dynamic_cast<RecordingEditor*> (editor.get()); }

    // Delivers what was posted and forgets it.
    void settle() { (void) delivered(); }

    // What the editor received since last asked.
    std::vector<int> delivered()
    {
        deliverMessages (run.processor);
        std::vector<int> commands;
        if (auto* r = recorder())
            commands.swap (r->commands);
        return commands;
    }

    PluginState& state() { return run.processor.getCurrentState(); }
    void play (const std::vector<std::pair<int, juce::MidiMessage>>& messages) { playMidi (run, messages); }
    void play (const juce::MidiMessage& message) { playMidi (run, { { 0, message } }); }

    static void mapProgram (int program, int presetId)
    {
        MIDIConfig::programChangeConfigs[program]->presetId = presetId;
    }
    static void mapController (int row, int number) { MIDIConfig::controlChangeConfigs[row]->ccNumber = number; }

    const EditorFactoryScope factory;
    PreparedProcessor run { 48000.0, MIDI_BLOCK, 1, 2 };
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::vector<int> ids; // presets in menu order
};
} // namespace

// ---- program changes -----------------------------------------------------------------------------------------

TEST_F (MIDIHandler, MappedProgramChangeLoadsThePreset)
{
    const int presetId = ids[2];
    const auto expected = stateOfPreset (presetId);
    ASSERT_NE (expected, nullptr);
    mapProgram (5, presetId);

    auto& before = state();
    before.inputGain = -6.0f;
    before.outputGain = 3.0f;
    before.noiseGateOn = true;
    before.noiseGateReduction = 0.4f;
    before.presetEdited = true;
    before.ampEffectID = expected->ampEffectID == 903 ? 904 : 903;

    play (programChange (1, 5));

    const auto& after = state();
    EXPECT_NE (&after, &before);
    EXPECT_EQ (after.ampEffectID, expected->ampEffectID);
    EXPECT_EQ (after.cabEffectID, expected->cabEffectID);
    EXPECT_EQ (after.reverbMix, expected->reverbMix);
    EXPECT_EQ (after.inputGain, -6.0f);
    EXPECT_EQ (after.outputGain, 3.0f);
    EXPECT_TRUE (after.noiseGateOn);
    EXPECT_EQ (after.noiseGateReduction, 0.4f);
    EXPECT_EQ (after.currentPresetIndex, presetId);
    EXPECT_FALSE (after.presetEdited);
    EXPECT_FALSE (run.processor.isSuspended());
    EXPECT_EQ (delivered(), std::vector<int> { COMMAND_STATE_REPLACED });

    // With the editor gone the preset still loads, and nothing is posted anywhere.
    mapProgram (6, ids[3]);
    editor.reset();
    play (programChange (1, 6));
    EXPECT_EQ (state().currentPresetIndex, ids[3]);
    deliverMessages (run.processor);
}

TEST_F (MIDIHandler, UnmappedProgramChangesDoNothing)
{
    const auto* before = &run.processor.getCurrentState();
    const int current = before->currentPresetIndex;

    // The default tables map every program to nothing; then a removed row (-1) and an id without a preset.
    for (int program = 0; program < 128; ++program)
        play (programChange (1, program));
    mapProgram (1, -1);
    mapProgram (2, 9999);
    play ({ { 0, programChange (1, 1) }, { 1, programChange (1, 2) } });

    // Controllers with no row mapped to them do nothing either.
    for (int number = 0; number < 128; ++number)
        play (controller (1, number, 127));

    EXPECT_EQ (&run.processor.getCurrentState(), before);
    EXPECT_EQ (state().currentPresetIndex, current);
    EXPECT_EQ (state().outputGain, 0.0f);
    EXPECT_TRUE (delivered().empty());
}

TEST_F (MIDIHandler, ReceiveChannelFilter)
{
    EXPECT_EQ (MIDIProcessor::channelOf (0xB0), 1);
    EXPECT_EQ (MIDIProcessor::channelOf (0xCF), 16);
    EXPECT_EQ (MIDIProcessor::channelOf (0xE4), 5);
    for (const juce::uint8 system : { 0xF0, 0xF2, 0xF8, 0xFE, 0xFF })
        EXPECT_EQ (MIDIProcessor::channelOf (system), 0) << int (system);

    // Output volume at 127 (+15 dB) shows whether a controller got through; a mapped program change whether a
    // preset was loaded.
    mapController (2, CC_VOLUME);
    mapProgram (9, ids[1]);
    struct Case
    {
        int receiving, channel;
        bool acts;
    };
    const Case cases[] = {
        { -1, 1, true }, { -1, 6, true },  { -1, 16, true }, { 5, 5, true },  { 5, 6, false },
        { 5, 1, false }, { 16, 16, true }, { 1, 16, false }, { 0, 1, false }, { 0, 16, false },
    };
    for (const auto& c : cases)
    {
        const auto context = "receiving " + std::to_string (c.receiving) + ", channel " + std::to_string (c.channel);
        state().outputGain = 0.0f;
        state().currentPresetIndex = ids[0];
        state().midiReceivingChannel = c.receiving;
        play (controller (c.channel, CC_VOLUME, 127));
        EXPECT_FLOAT_EQ (state().outputGain, c.acts ? 15.0f : 0.0f) << context;

        // Loading the preset replaces the receive channel with the preset's own; put the case's back after.
        play (programChange (c.channel, 9));
        EXPECT_EQ (state().currentPresetIndex, c.acts ? ids[1] : ids[0]) << context;
    }

    // System messages (channel 0) pass only the omni filter, and do nothing there; with channel 0 set (the
    // dialog's "nothing selected") no channel message acts.
    state().midiReceivingChannel = 0;
    state().outputGain = 0.0f;
    const juce::uint8 sysex[] = { 0xF0, 0x7D, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0xF7 };
    play ({ { 0, juce::MidiMessage (sysex, sizeof (sysex)) },
            { 1, juce::MidiMessage::midiClock() },
            { 2, controller (1, CC_VOLUME, 127) } });
    EXPECT_EQ (state().outputGain, 0.0f);
}

TEST_F (MIDIHandler, APresetWithItsOwnChannelFiltersTheRestOfTheBlock)
{
    PluginState onChannel3;
    onChannel3.ampEffectID = 904;
    onChannel3.midiReceivingChannel = 3;
    const ScratchPreset preset (onChannel3);
    const int omniPreset = ids[0];
    ASSERT_EQ (stateOfPreset (omniPreset)->midiReceivingChannel, -1);

    mapProgram (1, omniPreset);
    mapProgram (2, preset.id);
    mapController (2, CC_VOLUME);
    state().midiReceivingChannel = -1;

    play ({ { 0, programChange (1, 1) },            // omni preset
            { 10, programChange (1, 2) },           // the preset on channel 3
            { 20, programChange (1, 1) },           // channel 1: filtered now
            { 30, controller (3, CC_VOLUME, 127) }, // channel 3: acts on the new state
            { 40, controller (1, CC_VOLUME, 0) } });
    EXPECT_EQ (state().currentPresetIndex, preset.id);
    EXPECT_EQ (state().midiReceivingChannel, 3);
    EXPECT_EQ (state().ampEffectID, 904);
    EXPECT_FLOAT_EQ (state().outputGain, 15.0f);
    // Two states replaced before the editor heard of either: it refreshes once, from the last.
    EXPECT_EQ (delivered(), (std::vector<int> { COMMAND_STATE_REPLACED, COMMAND_OUTPUT_GAIN }));

    // On channel 3 a program change loads the omni preset, after which channel 1 is heard again.
    play ({ { 0, programChange (3, 1) }, { 5, controller (1, CC_VOLUME, 0) } });
    EXPECT_EQ (state().currentPresetIndex, omniPreset);
    EXPECT_EQ (state().outputGain, -100.0f);
}

TEST_F (MIDIHandler, MessagesAtEverySampleOffsetAct)
{
    mapController (2, CC_VOLUME);
    for (int offset = 0; offset < MIDI_BLOCK; ++offset)
    {
        state().outputGain = 99.0f;
        play ({ { offset, controller (1, CC_VOLUME, 0) } });
        EXPECT_EQ (state().outputGain, -100.0f) << "offset " << offset;
    }

    // Program changes alternating between two presets, one per block at a moving offset; then several in one
    // block, where the last one wins.
    mapProgram (1, ids[1]);
    mapProgram (2, ids[2]);
    int program = 1;
    for (const int offset : { 0, 1, 2, 63, 64, 126, 127 })
    {
        program = 3 - program;
        play ({ { offset, programChange (1, program) } });
        EXPECT_EQ (state().currentPresetIndex, ids[static_cast<std::size_t> (program)]) << "offset " << offset;
    }
    settle();
    play ({ { 0, programChange (1, 1) }, { 64, programChange (1, 2) }, { 127, programChange (1, 1) } });
    EXPECT_EQ (state().currentPresetIndex, ids[1]);
    EXPECT_EQ (delivered(), std::vector<int> { COMMAND_STATE_REPLACED }); // one refresh, from the last
}

// ---- previous and next preset --------------------------------------------------------------------------------

TEST_F (MIDIHandler, PreviousAndNextPresetStopAtBothEnds)
{
    mapController (0, CC_PREVIOUS);
    mapController (1, CC_NEXT);
    const int first = ids.front();
    const int last = ids.back();

    // From no preset, next goes to the first; previous from the first does nothing, nor does a released button.
    state().currentPresetIndex = 0;
    play (controller (1, CC_NEXT, 127));
    EXPECT_EQ (state().currentPresetIndex, first);
    const auto* atFirst = &run.processor.getCurrentState();
    play ({ { 0, controller (1, CC_PREVIOUS, 127) }, { 1, controller (1, CC_NEXT, 0) } });
    EXPECT_EQ (&run.processor.getCurrentState(), atFirst);
    play (controller (1, CC_NEXT, 1));
    EXPECT_EQ (state().currentPresetIndex, ids[1]);
    play (controller (1, CC_PREVIOUS, 64));
    EXPECT_EQ (state().currentPresetIndex, first);

    // At the last preset of the last catalog: next does nothing (no wrap-around), previous steps back.
    state().currentPresetIndex = last;
    const auto* atLast = &run.processor.getCurrentState();
    play (controller (1, CC_NEXT, 127));
    EXPECT_EQ (&run.processor.getCurrentState(), atLast);
    EXPECT_EQ (state().currentPresetIndex, last);
    play (controller (1, CC_PREVIOUS, 127));
    EXPECT_EQ (state().currentPresetIndex, ids[ids.size() - 2]);

    // One controller mapped to two rows acts on both, in table order: next preset, then the volume of the new
    // state.
    settle();
    mapController (2, CC_NEXT);
    state().currentPresetIndex = first;
    play (controller (1, CC_NEXT, 127));
    EXPECT_EQ (state().currentPresetIndex, ids[1]);
    EXPECT_FLOAT_EQ (state().outputGain, 15.0f);
    EXPECT_EQ (delivered(), (std::vector<int> { COMMAND_STATE_REPLACED, COMMAND_OUTPUT_GAIN }));
}

// Rows edited by hand or damaged stand in nobody's way: previous and next step over a text that is no document
// and over an amplifier id without a model, as the editor's buttons do.
TEST_F (MIDIHandler, PreviousAndNextStepOverPresetsThatCannotBeRead)
{
    mapController (0, CC_PREVIOUS);
    mapController (1, CC_NEXT);
    // Rows of their own, after every factory preset in menu order.
    PluginState preset;
    preset.ampEffectID = 902;
    const ScratchPreset from (preset);
    const ScratchPreset cutShort (juce::String (R"(<Preset Version="1"><AmpEffectID Value="903")"));
    preset.ampEffectID = 810; // a cabinet's id
    const ScratchPreset noModel (preset);
    preset.ampEffectID = 903;
    const ScratchPreset to (preset);

    state().currentPresetIndex = from.id;
    play (controller (1, CC_NEXT, 127));
    EXPECT_EQ (state().currentPresetIndex, to.id);
    EXPECT_EQ (state().ampEffectID, 903);
    play (controller (1, CC_PREVIOUS, 127));
    EXPECT_EQ (state().currentPresetIndex, from.id);
    EXPECT_EQ (state().ampEffectID, 902);
    EXPECT_EQ (delivered(), (std::vector<int> { COMMAND_STATE_REPLACED }));
}

// ---- presets made ready ahead ----------------------------------------------------------------------------------

namespace
{
// A preset on the user impulse-response path with a response of its own at 44100 Hz: on the 48000 Hz device
// recalling it converts, unless that was done ahead.
std::unique_ptr<PluginState> presetWithResponse (int ampId, unsigned seed, int samples = 4410)
{
    auto preset = std::make_unique<PluginState>();
    preset->ampEffectID = ampId;
    for (int i = 0; i < 8; ++i)
        preset->ampKnobValues.set (i, 0.6f); // all at 0 would be silent
    preset->cabEffectID = -1;
    preset->irSampleRate = 44100.0f;
    preset->irBitWidth = 24;
    preset->irFileName = "Ahead " + juce::String (seed) + ".wav";
    const auto noise = makePluck (44100.0, samples, seed);
    preset->irBuffer.setSize (1, samples);
    for (int i = 0; i < samples; ++i)
        preset->irBuffer.setSample (0, i, noise[(std::size_t) i] * std::exp (-8.0f * (float) i / (float) samples));
    return preset;
}

// Blocks of a pluck through the player; the output of the first channel.
std::vector<float> heardThrough (PreparedProcessor& run, int blocks)
{
    const auto pluck = makePluck (48000.0, MIDI_BLOCK * blocks, 9);
    std::vector<float> heard;
    for (int k = 0; k < blocks; ++k)
    {
        juce::AudioBuffer<float> buffer (2, MIDI_BLOCK);
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, pluck.data() + k * MIDI_BLOCK, MIDI_BLOCK);
        run.player.process (buffer);
        heard.insert (heard.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + MIDI_BLOCK);
    }
    return heard;
}
} // namespace

// The presets a program is mapped to, and the one the next controller reaches from the current preset, are made
// ready ahead on the message thread: recalling one takes its response converted and its convolvers built, and
// sounds exactly as a recall that makes them on the audio thread.
TEST_F (MIDIHandler, MappedPresetsAreMadeReadyAheadAndSoundAsBefore)
{
    const ScratchPreset mapped (*presetWithResponse (902, 1));
    const ScratchPreset following (*presetWithResponse (903, 2));
    mapProgram (3, mapped.id);
    mapController (1, CC_NEXT);
    state().currentPresetIndex = mapped.id;

    // A processor that has made nothing ahead: its message loop does not run before it recalls.
    PreparedProcessor reference { 48000.0, MIDI_BLOCK, 1, 2 };
    reference.processor.getCurrentState().currentPresetIndex = mapped.id;

    auto& prepared = run.processor.getPreparedPresets();
    prepared.prepareAll();
    EXPECT_EQ (prepared.preparedIds(), (std::vector<int> { following.id, mapped.id }));
    EXPECT_EQ (run.processor.getIRLoader().keptCount(), 2);
    EXPECT_GT (prepared.memoryBytes(), 0u);
    EXPECT_LE (prepared.memoryBytes(), PreparedPresets::MEMORY_LIMIT);
    ASSERT_EQ (reference.processor.getIRLoader().keptCount(), 0);

    for (const bool byProgram : { true, false })
    {
        SCOPED_TRACE (byProgram ? "program change" : "next controller");
        const auto message = byProgram ? programChange (1, 3) : controller (1, CC_NEXT, 127);
        play (message);
        playMidi (reference, { { 0, message } });
        const int expected = byProgram ? mapped.id : following.id;
        EXPECT_EQ (state().currentPresetIndex, expected);
        EXPECT_EQ (reference.processor.getCurrentState().currentPresetIndex, expected);
        EXPECT_TRUE (run.processor.getIRLoader().playsKeptResponse());
        EXPECT_FALSE (reference.processor.getIRLoader().playsKeptResponse());
        EXPECT_EQ (state().irFileName, reference.processor.getCurrentState().irFileName);
        const auto heard = heardThrough (run, 40);
        EXPECT_GT (*std::max_element (heard.begin(), heard.end()), 0.01f);
        EXPECT_EQ (heard, heardThrough (reference, 40));
    }
    EXPECT_EQ (delivered(), (std::vector<int> { COMMAND_STATE_REPLACED }));
    reference.processor.deleteRetired();
}

// What was made ahead is used only while the stored text is the one it was made from: a preset saved over since
// sounds as saved, and is made ready again.
TEST_F (MIDIHandler, APresetSavedOverSinceIsRecalledAsStored)
{
    const ScratchPreset mapped (*presetWithResponse (902, 3));
    mapProgram (4, mapped.id);
    auto& prepared = run.processor.getPreparedPresets();
    prepared.prepareAll();
    ASSERT_EQ (prepared.preparedIds(), std::vector<int> { mapped.id });

    auto saved = presetWithResponse (905, 4);
    saved->reverbMix = 0.75f;
    PresetsManager::instance()->connection.executeCommands (
        "UPDATE presets SET content = ? WHERE id = ?", { PresetUtil::toText (*saved->createXML (true)), mapped.id });
    play (programChange (1, 4));
    EXPECT_EQ (state().ampEffectID, 905);
    EXPECT_EQ (state().reverbMix, 0.75f);
    EXPECT_EQ (state().irFileName, "Ahead 4.wav");
    EXPECT_FALSE (run.processor.getIRLoader().playsKeptResponse());

    // Made again for the text as it is now.
    mapProgram (127, 1);
    prepared.prepareAll();
    EXPECT_EQ (prepared.preparedIds(), (std::vector<int> { mapped.id, 1 }));
    play (programChange (1, 127));
    EXPECT_EQ (state().currentPresetIndex, 1);
    play (programChange (1, 4));
    EXPECT_EQ (state().currentPresetIndex, mapped.id);
    EXPECT_TRUE (run.processor.getIRLoader().playsKeptResponse());
}

// Where next leads is worked out ahead, but only trusted while nothing is stored: a preset stored after the last
// one is reached at once.
TEST_F (MIDIHandler, WhereNextLeadsIsLookedUpAgainOnceAPresetIsStored)
{
    mapController (1, CC_NEXT);
    const ScratchPreset last (*presetWithResponse (902, 7));
    state().currentPresetIndex = last.id;
    run.processor.getPreparedPresets().prepareAll();

    const auto* before = &state();
    play (controller (1, CC_NEXT, 127));
    EXPECT_EQ (&state(), before) << "nothing after the last preset";

    const ScratchPreset added (*presetWithResponse (903, 8));
    play (controller (1, CC_NEXT, 127));
    EXPECT_EQ (state().currentPresetIndex, added.id);
    EXPECT_EQ (state().ampEffectID, 903);
}

// The memory bound holds: presets are made ready in the order previous, next, programs, and the first that does
// not fit is left to be read when recalled; forgetting a mapping frees what it kept.
TEST_F (MIDIHandler, WhatIsMadeAheadStaysWithinItsMemoryBound)
{
    const ScratchPreset first (*presetWithResponse (902, 5, 22050));
    const ScratchPreset second (*presetWithResponse (903, 6, 22050));
    mapProgram (1, first.id);
    mapProgram (2, second.id);
    auto& prepared = run.processor.getPreparedPresets();
    prepared.prepareAll();
    ASSERT_EQ (prepared.preparedIds(), (std::vector<int> { first.id, second.id }));
    const auto both = prepared.memoryBytes();

    // Room for a little more than one.
    mapProgram (2, 0);
    prepared.prepareAll();
    const auto one = prepared.memoryBytes();
    EXPECT_LT (one, both);
    EXPECT_EQ (run.processor.getIRLoader().keptCount(), 1);
    prepared.setMemoryLimit (one + one / 4);
    mapProgram (2, second.id);
    prepared.prepareAll();
    EXPECT_EQ (prepared.preparedIds(), std::vector<int> { first.id });
    EXPECT_LE (prepared.memoryBytes(), one + one / 4);
    EXPECT_EQ (run.processor.getIRLoader().keptCount(), 1);

    // Unprepared, it is recalled all the same.
    play (programChange (1, 2));
    EXPECT_EQ (state().currentPresetIndex, second.id);
    EXPECT_EQ (state().irBuffer.getNumSamples(), 22050);

    mapProgram (1, 0);
    mapProgram (2, 0);
    prepared.prepareAll();
    EXPECT_TRUE (prepared.preparedIds().empty());
    EXPECT_EQ (prepared.memoryBytes(), 0u);
    EXPECT_EQ (run.processor.getIRLoader().keptCount(), 0);
}

// ---- output volume -------------------------------------------------------------------------------------------

TEST_F (MIDIHandler, OutputVolumeCurve)
{
    mapController (2, CC_VOLUME);
    auto& volumeRow = *MIDIConfig::controlChangeConfigs[2];
    struct Case
    {
        float minValue, maxValue;
        int value;
        float decibels, tolerance;
    };
    const Case cases[] = {
        { 0.0f, 1.0f, 0, -100.0f, 0.0f },   { 0.0f, 1.0f, 1, -56.699f, 5e-4f }, { 0.0f, 1.0f, 32, -12.906f, 5e-4f },
        { 0.0f, 1.0f, 64, 0.158f, 5e-4f },  { 0.0f, 1.0f, 96, 8.691f, 5e-4f },  { 0.0f, 1.0f, 127, 15.0f, 1e-4f },
        { 0.2f, 0.8f, 0, -16.869f, 5e-4f }, { 0.2f, 0.8f, 127, 9.940f, 5e-4f }, { 0.5f, 0.5f, 77, 0.0f, 1e-5f },
        { 0.0f, 0.0f, 127, -100.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        volumeRow.minValue = c.minValue;
        volumeRow.maxValue = c.maxValue;
        state().outputGain = 42.0f;
        play (controller (1, CC_VOLUME, c.value));
        EXPECT_NEAR (state().outputGain, c.decibels, c.tolerance)
            << "range " << c.minValue << " to " << c.maxValue << ", value " << c.value;
        EXPECT_EQ (delivered(), std::vector<int> { COMMAND_OUTPUT_GAIN });
    }

    // Without an editor the volume still changes.
    editor.reset();
    play (controller (1, CC_VOLUME, 0));
    EXPECT_EQ (state().outputGain, -100.0f);
}

TEST_F (MIDIHandler, VolumeAndUnmappedMessagesDoNotAllocate)
{
    if (! allocationCountingAvailable())
        GTEST_SKIP() << "allocation counting is off in sanitizer builds";

    // With the editor open, as the program always has it: command 4 reaches it without an allocation here.
    ASSERT_NE (recorder(), nullptr);
    mapController (2, CC_VOLUME);
    play (controller (1, CC_VOLUME, 5)); // the message queue has made room once
    settle();
    juce::MidiBuffer midi;
    for (int k = 0; k < 32; ++k)
    {
        midi.addEvent (controller (1 + k % 16, CC_VOLUME, k * 4), k * 4);
        midi.addEvent (programChange (1, k), k * 4 + 1);
        midi.addEvent (controller (1, 100 + k % 20, 127), k * 4 + 2);
    }
    juce::AudioBuffer<float> buffer (2, MIDI_BLOCK);
    long allocations = 0;
    for (int block = 0; block < 50; ++block)
    {
        buffer.clear();
        const AllocationCounter counter;
        run.player.process (buffer, midi);
        allocations += counter.count();
    }
    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (delivered(), std::vector<int> { COMMAND_OUTPUT_GAIN });
}

// ---- MIDI learn ----------------------------------------------------------------------------------------------

TEST_F (MIDIHandler, LearnTakesTheNextControllerAndNothingElse)
{
    auto& handler = run.processor.getMidiHandler();
    RecordingComponent dialog;
    mapProgram (3, ids[2]);
    mapController (2, CC_VOLUME);
    state().currentPresetIndex = ids[0];
    const auto* before = &run.processor.getCurrentState();

    handler.startLearning (2, &dialog); // "Next Preset"
    EXPECT_TRUE (handler.learning.load());
    EXPECT_EQ (handler.learnParamId.load(), 2);
    EXPECT_EQ (handler.learnListener.load(), &dialog);

    // A pending request swallows program changes and everything but a controller.
    play ({ { 0, programChange (1, 3) }, { 1, juce::MidiMessage::noteOn (1, 60, 1.0f) } });
    EXPECT_EQ (&run.processor.getCurrentState(), before);
    EXPECT_TRUE (handler.learning.load());

    // The next controller is learned (even one mapped elsewhere), and consumed: it neither steps the preset nor
    // sets the volume. The controller after it in the same block is a normal message again.
    play ({ { 0, controller (2, 20, 127) }, { 1, controller (1, CC_VOLUME, 127) } });
    EXPECT_EQ (MIDIConfig::controlChangeConfigs[1]->ccNumber.load(), 20);
    EXPECT_FALSE (handler.learning.load());
    EXPECT_EQ (handler.learnListener.load(), nullptr);
    EXPECT_EQ (&run.processor.getCurrentState(), before);
    EXPECT_FLOAT_EQ (state().outputGain, 15.0f);
    deliverMessages (run.processor);
    EXPECT_EQ (dialog.commands, std::vector<int> { COMMAND_MIDI_LEARNED });
    EXPECT_EQ (delivered(), std::vector<int> { COMMAND_OUTPUT_GAIN }); // command 1 went to the dialog only

    // Learned: controller 20 now steps to the next preset.
    play (controller (1, 20, 127));
    EXPECT_EQ (state().currentPresetIndex, ids[1]);

    // Learning the volume's own controller again replaces its number.
    handler.startLearning (3, &dialog);
    play (controller (1, 99, 5));
    EXPECT_EQ (MIDIConfig::controlChangeConfigs[2]->ccNumber.load(), 99);
    deliverMessages (run.processor);
    EXPECT_EQ (dialog.commands, (std::vector<int> { COMMAND_MIDI_LEARNED, COMMAND_MIDI_LEARNED }));
}

TEST_F (MIDIHandler, LearnWithoutListenerOrRowStaysPendingAndWithdrawnNeverCompletes)
{
    auto& handler = run.processor.getMidiHandler();
    mapController (2, CC_VOLUME);
    state().outputGain = 0.0f;

    // Flag set, listener not yet: every message is swallowed, nothing is learned.
    handler.learning = true;
    play (controller (1, CC_VOLUME, 127));
    EXPECT_EQ (state().outputGain, 0.0f);
    EXPECT_EQ (MIDIConfig::controlChangeConfigs[2]->ccNumber.load(), CC_VOLUME);
    handler.cancelLearning();

    // A parameter id without a row: controllers are swallowed until the request is withdrawn.
    RecordingComponent dialog;
    handler.startLearning (9, &dialog);
    play ({ { 0, controller (1, 30, 1) }, { 1, controller (1, CC_VOLUME, 127) } });
    EXPECT_TRUE (handler.learning.load());
    EXPECT_EQ (state().outputGain, 0.0f);
    handler.cancelLearning();
    EXPECT_FALSE (handler.learning.load());
    EXPECT_EQ (handler.learnListener.load(), nullptr);
    play (controller (1, CC_VOLUME, 127));
    EXPECT_FLOAT_EQ (state().outputGain, 15.0f);

    // Withdrawn before any controller came, the request never completes, even for a listener since deleted.
    {
        auto gone = std::make_unique<RecordingComponent>();
        handler.startLearning (1, gone.get());
        handler.cancelLearning();
    }
    handler.startLearning (2, &dialog);
    handler.cancelLearning();
    play ({ { 0, controller (1, 40, 127) }, { 1, controller (1, 41, 127) } });
    EXPECT_EQ (MIDIConfig::controlChangeConfigs[0]->ccNumber.load(), -1);
    EXPECT_EQ (MIDIConfig::controlChangeConfigs[1]->ccNumber.load(), -1);
    deliverMessages (run.processor);
    EXPECT_TRUE (dialog.commands.empty());

    // Malformed controllers (cut short, a status byte as data) complete nothing.
    handler.startLearning (1, &dialog);
    const juce::uint8 shortController[] = { 0xB0, 0x10 };
    const juce::uint8 badData[] = { 0xB0, 0x90, 0x10 };
    juce::MidiBuffer midi;
    midi.addEvent (shortController, 2, 0);
    midi.addEvent (badData, 3, 1);
    juce::AudioBuffer<float> buffer (2, MIDI_BLOCK);
    buffer.clear();
    run.player.process (buffer, midi);
    EXPECT_TRUE (handler.learning.load());
    EXPECT_EQ (MIDIConfig::controlChangeConfigs[0]->ccNumber.load(), -1);
}
