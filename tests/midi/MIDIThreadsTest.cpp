// The message thread reloading the MIDI tables, placing and withdrawing MIDI-learn requests, and editing and saving
// the state while the audio thread runs program changes and controllers through the processor. Meant for the
// ThreadSanitizer build, and a use-after-free check for the address sanitizer: dialog stand-ins are deleted right
// after their withdrawal, replaced states and stages as soon as the message thread gets to them.

#include "MIDITestSupport.h"

#include "../processor/StagesFollowState.h"
#include "SignalHelpers.h"

#include <atomic>
#include <thread>

TEST (MIDIThreads, ReloadsAndLearnRequestsWhileTheAudioThreadHandlesMidi)
{
    PreparedProcessor run (48000.0, MIDI_BLOCK, 1, 2);
    const auto ids = presetsInMenuOrder();
    ASSERT_GE (ids.size(), 2u);
    storeMidiSettings (writtenMidiSettings ({ { 1, 20, 0.0, 0.0 }, { 2, 21, 0.0, 0.0 }, { 3, 7, 0.0, 1.0 } },
                                            { { 1, ids[0] }, { 2, ids[1] } }));
    auto& handler = run.processor.getMidiHandler();

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&] {
        int k = 0;
        while (! stop.load())
        {
            // Now and then a program change (a preset load on this thread), controllers in every block:
            // the volume, a learnable one and, now and then, next preset.
            std::vector<std::pair<int, juce::MidiMessage>> messages {
                { 0, juce::MidiMessage::controllerEvent (1, 7, k % 128) },
                { 5, juce::MidiMessage::controllerEvent (1, 30 + k % 10, 64) },
            };
            // Unmapped controllers and programs: a read of the tables each, nothing more.
            for (int m = 0; m < 48; ++m)
                messages.push_back ({ 64 + m, m % 2 == 0 ? juce::MidiMessage::controllerEvent (1, 90 + m % 30, 1)
                                                         : juce::MidiMessage::programChange (1, 64 + m) });
            if (k % 32 == 0)
                messages.push_back ({ 9, juce::MidiMessage::programChange (1, 1 + (k / 32) % 2) });
            if (k % 64 == 17)
                messages.push_back ({ 12, juce::MidiMessage::controllerEvent (1, 21, 127) });
            playMidi (run, messages);
            ++k;
            blocks.fetch_add (1);
        }
    });

    // A request ends in one of three ways, in turn: withdrawn the moment the audio thread has claimed it (its
    // command 1 may still be on the way out) with the dialog stand-in deleted at once, as the dialog's destructor
    // does; withdrawn after a few blocks with the stand-in kept to receive command 1; withdrawn at once and
    // deleted. Command 1 to a stand-in still there is delivered; to one gone, nowhere. A request ends once: a
    // stand-in kept hears command 1 at most once, and nothing else.
    int completions = 0;
    juce::StringArray wrongCommands;
    for (int i = 0; i < 60; ++i)
    {
        MIDIConfig::loadSavedConfig();
        MIDIConfig::programChangeConfigs[3]->presetId = ids[static_cast<std::size_t> (i % 2)]; // a live edit

        auto dialog = std::make_unique<RecordingComponent>();
        handler.startLearning (1 + i % 3, dialog.get());
        const auto deadline = juce::Time::getMillisecondCounter() + 2000;
        if (i % 3 == 0)
        {
            while (handler.learning.load() && juce::Time::getMillisecondCounter() < deadline)
                std::this_thread::yield();
        }
        else if (i % 3 == 1)
        {
            const int target = blocks.load() + 3;
            while (blocks.load() < target && juce::Time::getMillisecondCounter() < deadline)
                std::this_thread::yield();
        }
        completions += handler.learning.load() ? 0 : 1;
        handler.cancelLearning();
        if (i % 3 != 1)
            dialog.reset();
        deliverMessages (run.processor); // retired states go, and command 1 reaches a dialog that is still there
        if (dialog != nullptr && dialog->commands != std::vector<int>() && dialog->commands != std::vector<int> { 1 })
            wrongCommands.add ("request " + juce::String (i) + ": "
                               + juce::String (static_cast<int> (dialog->commands.size())) + " commands");
        dialog.reset();

        // A burst of swaps while blocks keep reading the tables.
        for (int swap = 0; swap < 50; ++swap)
            MIDIConfig::clearConfig();
    }

    stop = true;
    audio.join();
    deliverMessages (run.processor);
    EXPECT_FALSE (run.processor.isSuspended());
    EXPECT_FALSE (handler.learning.load());
    EXPECT_GT (completions, 0);
    EXPECT_TRUE (wrongCommands.isEmpty()) << wrongCommands.joinIntoString ("\n");
    RecordProperty ("learnCompletions", completions);
    RecordProperty ("blocks", blocks.load());

    // What the program changes and preset steps left: the sound of a stored preset, unedited, and the stages
    // playing it.
    const auto& state = run.processor.getCurrentState();
    if (const auto stored = stateOfPreset (state.currentPresetIndex); stored == nullptr)
        ADD_FAILURE() << "no stored preset " << state.currentPresetIndex;
    else
        EXPECT_TRUE (state.createXML (true)->isEquivalentTo (stored->createXML (true).get(), false))
            << "preset " << state.currentPresetIndex;
    EXPECT_FALSE (state.presetEdited);
    EXPECT_TRUE (stagesFollowTheState (run.processor));
    storeMidiSettings ({});
}

// Every setter, direct writes through editState and state saves on the message thread while program changes,
// preset steps and the output-volume controller arrive on the audio thread: the threads meet in the state, the
// knob maps and the stage pointers. Meant for the ThreadSanitizer build; every build checks what is left.
TEST (MIDIThreads, SettersAndSavesWhilePresetsAndTheVolumeArriveOnTheAudioThread)
{
    PreparedProcessor run (48000.0, MIDI_BLOCK, 1, 2);
    auto& p = run.processor;
    const auto ids = presetsInMenuOrder();
    ASSERT_GE (ids.size(), 3u);
    storeMidiSettings (writtenMidiSettings ({ { 2, 21, 0.0, 0.0 }, { 3, 7, 0.0, 1.0 } },
                                            { { 1, ids[0] }, { 2, ids[1] }, { 3, ids[2] } }));

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::atomic<bool> allFinite { true };
    std::thread audio ([&] {
        const auto pluck = makePluck (48000.0, MIDI_BLOCK * 64, 21);
        juce::AudioBuffer<float> buffer (2, MIDI_BLOCK);
        for (int k = 0; ! stop.load(); ++k)
        {
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, k % 128), 0);
            if (k % 6 == 0)
                midi.addEvent (juce::MidiMessage::programChange (1, 1 + (k / 6) % 3), 3);
            if (k % 9 == 4)
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 21, 127), 5);
            buffer.clear();
            buffer.copyFrom (0, 0, pluck.data() + (k % 64) * MIDI_BLOCK, MIDI_BLOCK);
            run.player.process (buffer, midi);
            if (! allFiniteNormal (buffer.getReadPointer (0), MIDI_BLOCK))
                allFinite = false;
            blocks.fetch_add (1);
        }
    });

    for (int i = 0; i < 80 || blocks.load() < 60; ++i)
    {
        const float v = static_cast<float> (i % 11) / 10.0f;
        p.setAmpParam (i % 6, v);
        p.setPedalParam (i % 3, v);
        p.setAmpOn (i % 7 != 3);
        p.setCabOn (i % 5 != 2);
        p.setAmpChannel (i % 2);
        if (i % 10 == 0)
            p.setCurrentCab (i % 20 == 0 ? -1 : 801 + i % 21);
        if (i % 10 == 5)
            p.setCurrentPedal (i % 20 == 5 ? 3 : 29);
        p.editState ([&] (PluginState& state) {
            state.inputGain = v - 0.5f;
            state.noiseGateOn = i % 2 == 0;
            state.noiseGateReduction = v;
            p.getNoiseGate().setParameter (0, v);
            state.delayKnobValues.set (0, v);
            p.getDelay()->setParameter (0, v);
            state.irLoaderKnobValues.set (0, 20000.0f - 1000.0f * v);
            p.getIRLoader().setHiCutTarget (20000.0f - 1000.0f * v);
        });

        juce::MemoryBlock block;
        p.getStateInformation (block);
        const auto document =
            juce::AudioProcessor::getXmlFromBinary (block.getData(), static_cast<int> (block.getSize()));
        ASSERT_NE (document, nullptr);
        const PluginState copy (*document);
        EXPECT_GE (copy.outputGain.load(), -100.0f);
        EXPECT_LE (copy.outputGain.load(), 15.0f);
        if (i % 4 == 0)
            deliverMessages (run.processor); // the retired states and stages go
    }
    stop = true;
    audio.join();
    deliverMessages (run.processor);

    EXPECT_TRUE (allFinite.load());
    EXPECT_FALSE (p.isSuspended());
    RecordProperty ("blocks", blocks.load());
    // Whichever side spoke last, the stages play the state that is saved.
    EXPECT_TRUE (stagesFollowTheState (p));

    // The last words of each side stand: the volume controller at its top gives +15 dB, and the setters' values
    // are what the saved state holds and what the stages play.
    juce::MidiBuffer last;
    last.addEvent (juce::MidiMessage::controllerEvent (1, 7, 127), 0);
    last.addEvent (juce::MidiMessage::programChange (1, 3), 1);
    juce::AudioBuffer<float> buffer (2, MIDI_BLOCK);
    buffer.clear();
    run.player.process (buffer, last);
    deliverMessages (run.processor);
    EXPECT_EQ (p.getCurrentState().currentPresetIndex, ids[2]);
    EXPECT_TRUE (stagesFollowTheState (p)) << "preset " << ids[2] << " applied";

    p.setCurrentPedal (29);
    p.setCurrentCab (815);
    p.setAmpParam (1, 0.25f);
    p.setPedalParam (2, 0.85f);
    p.setAmpOn (false);
    p.setCabOn (false);
    p.setAmpChannel (1);
    juce::MemoryBlock block;
    p.getStateInformation (block);
    const auto document = juce::AudioProcessor::getXmlFromBinary (block.getData(), static_cast<int> (block.getSize()));
    ASSERT_NE (document, nullptr);
    const PluginState afterwards (*document);
    EXPECT_EQ (afterwards.outputGain.load(), 15.0f);
    EXPECT_EQ (afterwards.ampKnobValues[1], 0.25f);
    EXPECT_TRUE (afterwards.ampBypass);
    EXPECT_TRUE (afterwards.presetEdited);
    EXPECT_EQ (afterwards.pedalEffectID, 29);
    EXPECT_EQ (afterwards.pedalKnobValues[2], 0.85f);
    EXPECT_EQ (afterwards.cabEffectID, 815);
    EXPECT_TRUE (afterwards.cabBypass);
    EXPECT_TRUE (stagesFollowTheState (p));
    storeMidiSettings ({});
}

// A cabinet chosen while program changes recall presets on the audio thread, one in every block: between any two
// blocks after the choice, the cabinet that plays is the one the state names, which SAVE stores. Most choices
// never meet a preset in the moment that matters, so there are many; under a sanitizer, where every preset load
// costs a hundred times more, a few cover the paths the threads share.
TEST (MIDIThreads, ACabinetChosenWhilePresetsArriveIsTheOneThatPlays)
{
#ifdef TONZIK_SANITIZE
    constexpr int choices = 60;
#else
    constexpr int choices = 2000;
#endif
    PreparedProcessor run (48000.0, MIDI_BLOCK, 1, 2);
    auto& p = run.processor;
    const auto ids = presetsInMenuOrder();
    ASSERT_GE (ids.size(), 2u);
    storeMidiSettings (writtenMidiSettings ({}, { { 1, ids[0] }, { 2, ids[1] } }));

    std::atomic<bool> stop { false };
    std::thread audio ([&] {
        for (int k = 0; ! stop.load(); ++k)
            playMidi (run, { { 0, juce::MidiMessage::programChange (1, 1 + k % 2) } });
    });

    juce::StringArray wrong;
    for (int i = 0; i < choices; ++i)
    {
        const int chosen = 801 + i % 21;
        p.setCurrentCab (chosen);
        p.editState ([&] (PluginState& state) {
            if (p.getCabinet().loadedCabinet != state.cabEffectID && wrong.size() < 5)
                wrong.add ("chose " + juce::String (chosen) + ": cabinet " + juce::String (p.getCabinet().loadedCabinet)
                           + " plays, the state names " + juce::String (state.cabEffectID));
        });
        if (i % 50 == 0)
            deliverMessages (run.processor); // the replaced states and stages go
    }
    stop = true;
    audio.join();
    deliverMessages (run.processor);

    EXPECT_TRUE (wrong.isEmpty()) << wrong.joinIntoString ("\n");
    EXPECT_TRUE (stagesFollowTheState (p));
    storeMidiSettings ({});
}
