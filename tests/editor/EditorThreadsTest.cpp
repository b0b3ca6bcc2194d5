// The editor's writes into the sound state and the stages while the audio thread runs blocks and MIDI program
// changes apply presets there: knob moves, switches, amplifier swaps and impulse-response loads on the message
// thread, the processor's commands delivered in between; and the response's thumbnail drawn while presets and
// preparations there replace the response. Meant for the ThreadSanitizer build (test.sh runs it there); in any
// build the output must stay finite, nothing may crash, and after the race the sound state, the stages and every
// control of the editor tell the same sound.

#include "../processor/StagesFollowState.h"
#include "EditorFixture.h"

#include "core/midi/MIDIConfig.h"
#include "core/presets/PresetStatements.h"
#include "core/presets/PresetUtil.h"
#include "core/presets/SqliteResultset.h"
#include "core/processor/ProcessorEditorLink.h"
#include "editor/controls/ParamId.h"

#include <atomic>
#include <cmath>
#include <map>
#include <thread>
#include <typeindex>

namespace
{
int tileId (const EffectUnit& tile) { return tile.effectItem != nullptr ? tile.effectItem->id : 0; }

// Whether every control of the editor that shows a part of the sound shows it as the state has it: the tiles
// and their switches, the amplifier panel, the cabinet side, the bottom bar and the preset name.
::testing::AssertionResult editorShows (BrivonAmpPluginAudioProcessorEditor& e, const PluginState& state)
{
    juce::StringArray wrong;
    // A knob shows the nearest of its steps within its range.
    const auto knob = [&] (const juce::String& what, const BVKnob* control, float value) {
        if (control == nullptr)
        {
            wrong.add (what + ": missing");
            return;
        }
        const auto expected = juce::jlimit (control->getMinimum(), control->getMaximum(), (double) value);
        if (std::abs (control->getValue() - expected) > control->getInterval() / 2.0 + 1e-6)
            wrong.add (what + " shows " + juce::String (control->getValue()) + ", the state has "
                       + juce::String (value));
    };
    const auto lit = [&] (const juce::String& what, const juce::Button* control, bool on) {
        if (control == nullptr)
            wrong.add (what + ": missing");
        else if (control->getToggleState() != on)
            wrong.add (what + (on ? " is off" : " is on"));
    };

    if (tileId (*e.ampUnit) != state.ampEffectID)
        wrong.add ("amplifier tile " + juce::String (tileId (*e.ampUnit)) + ", the state has "
                   + juce::String (state.ampEffectID));
    lit ("amplifier tile switch", e.ampPowerSwitch.get(), ! state.ampBypass);
    if (e.ampPanel == nullptr)
    {
        wrong.add ("no amplifier panel");
    }
    else
    {
        for (auto* control : e.ampPanel->knobs)
            if (const int id = ParamId::get (*control); id != -1)
                knob ("amplifier knob " + juce::String (id), control, state.ampKnobValues[id]);
        for (int i = 0; i < e.ampPanel->switches.size(); ++i)
        {
            const auto* control = e.ampPanel->switches[i];
            const auto what =
                "amplifier switch " + juce::String (i) + " (type " + juce::String (control->switchType) + ")";
            if (control->switchType == SWITCH_TYPE_POWER)
                lit (what, control, ! state.ampBypass);
            else if (control->switchType == SWITCH_TYPE_AMP_PARAM)
                lit (what, control, state.ampKnobValues[ParamId::get (*control)] == control->onValue);
            else if (control->switchType == SWITCH_TYPE_CHANNEL)
                lit (what, control, control->onChannel == state.ampChannel);
            else if (control->switchType == SWITCH_TYPE_CHANNEL_INDICATOR)
                lit (what, control, control->channel == state.ampChannel);
        }
    }

    lit ("cabinet tile switch", e.cabPowerSwitch.get(), ! state.cabBypass);
    if (state.cabEffectID == -1)
    {
        if (e.cabUnit->effectItem != e.irLoaderItem.get())
            wrong.add ("the cabinet tile does not show the impulse-response loader");
        if (auto* panel = e.irLoaderPanel.get(); panel == nullptr)
        {
            wrong.add ("no impulse-response panel");
        }
        else
        {
            knob ("impulse-response high cut", panel->lpfKnob.get(), state.irLoaderKnobValues[0]);
            knob ("impulse-response low cut", panel->hpfKnob.get(), state.irLoaderKnobValues[1]);
            knob ("impulse-response level", panel->levelKnob.get(), state.irLoaderKnobValues[2]);
            lit ("impulse-response switch", panel->powerSwitch.get(), ! state.cabBypass);
        }
    }
    else
    {
        if (tileId (*e.cabUnit) != state.cabEffectID)
            wrong.add ("cabinet tile " + juce::String (tileId (*e.cabUnit)) + ", the state has "
                       + juce::String (state.cabEffectID));
        if (auto* panel = e.cabinetPanel.get(); panel == nullptr)
        {
            wrong.add ("no cabinet panel");
        }
        else
        {
            knob ("cabinet presence", panel->presenceKnob.get(), state.cabKnobValues[0]);
            knob ("cabinet high cut", panel->lpfKnob.get(), state.cabKnobValues[1]);
            knob ("cabinet low cut", panel->hpfKnob.get(), state.cabKnobValues[2]);
            lit ("cabinet switch", panel->powerSwitch.get(), ! state.cabBypass);
        }
    }

    if (tileId (*e.pedalUnit) != state.pedalEffectID)
        wrong.add ("pedal tile " + juce::String (tileId (*e.pedalUnit)) + ", the state has "
                   + juce::String (state.pedalEffectID));
    lit ("pedal switch", e.pedalPowerSwitch.get(), ! state.pedalBypass);

    const auto& bar = *e.bottomBar;
    knob ("input", bar.inputKnob.get(), state.inputGain);
    knob ("output", bar.outputKnob.get(), state.outputGain.load());
    knob ("noise gate", bar.noiseGateKnob.get(), state.noiseGateReduction);
    lit ("noise gate switch", bar.noiseGateSwitch.get(), state.noiseGateOn);
    for (auto* control : bar.delayKnobs)
        knob ("delay knob " + juce::String (ParamId::get (*control)), control,
              state.delayKnobValues[ParamId::get (*control)]);
    lit ("delay switch", bar.delaySwitch.get(), ! state.delayBypass);
    knob ("reverb", bar.reverbKnob.get(), state.reverbMix);
    lit ("reverb switch", bar.reverbSwitch.get(), ! state.reverbBypass);

    const auto name = PresetsManager::instance()->getPresetItem (state.currentPresetIndex).name;
    const auto shown = e.topToolBar->presetDropdown.getName();
    if (shown != (state.presetEdited ? name + " *" : name))
        wrong.add ("preset name \"" + shown + "\" for preset " + juce::String (state.currentPresetIndex) + " \"" + name
                   + "\"" + (state.presetEdited ? ", edited" : ""));

    if (wrong.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << wrong.joinIntoString ("\n");
}

// A preset unlike the template's first two in every part the editor shows: the two-channel amplifier off and on
// its second channel, another cabinet, the other booster on, the delay and the reverb on.
int storeLastWordPreset()
{
    PluginState preset;
    preset.ampEffectID = 914;
    preset.ampChannel = 1;
    preset.ampBypass = true;
    for (int i = 0; i < 11; ++i)
        preset.ampKnobValues.set (i, 0.05f + 0.08f * (float) i);
    preset.cabEffectID = 801;
    preset.cabKnobValues.set (0, 4.5f);
    preset.cabKnobValues.set (1, 7300.0f);
    preset.cabKnobValues.set (2, 95.0f);
    preset.pedalEffectID = 29;
    preset.pedalBypass = false;
    for (const auto& [key, value] : { std::pair { 0, 0.15f }, { 1, 0.8f }, { 2, 0.65f }, { 3, 0.3f } })
        preset.pedalKnobValues.set (key, value);
    preset.delayBypass = false;
    for (const auto& [key, value] : { std::pair { 0, 0.27f }, { 1, 0.43f }, { 2, 0.71f } })
        preset.delayKnobValues.set (key, value);
    preset.reverbBypass = false;
    preset.reverbMix = 0.83f;

    auto& connection = PresetsManager::instance()->connection;
    const auto error =
        connection.executeCommands ("INSERT INTO presets (name, content, catalog) VALUES (?, ?, ?)",
                                    { "Last Word", PresetUtil::toText (*preset.createXML (true)), "Test" });
    EXPECT_TRUE (error.isEmpty()) << error;
    auto rows = connection.executeQuery ("SELECT MAX(id) FROM presets");
    return rows->next() ? rows->getInt (0) : 0;
}
} // namespace

using EditorThreads = EditorOnProcessorTest;

TEST_F (EditorThreads, MidiPresetsRaceKnobsSwapsAndImpulseResponseLoads)
{
    prepare (48000.0, 64);
    auto& e = openActiveEditor();
    MIDIConfig::programChangeConfigs[1]->presetId = 1;
    MIDIConfig::programChangeConfigs[2]->presetId = 2;
    const int lastWord = storeLastWordPreset();
    ASSERT_GT (lastWord, 28);
    MIDIConfig::programChangeConfigs[3]->presetId = lastWord;

    // Two small responses to load in turn.
    juce::File files[2];
    for (int f = 0; f < 2; ++f)
    {
        juce::AudioBuffer<float> samples (1 + f, 600);
        for (int channel = 0; channel < samples.getNumChannels(); ++channel)
            for (int i = 0; i < 600; ++i)
                samples.setSample (channel, i, std::exp (-(float) i / 80.0f) * (i % 2 == 0 ? 0.5f : -0.5f));
        files[f] = base.getChildFile ("response-" + juce::String (f) + ".wav");
        auto out = files[f].createOutputStream();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (out.get(), 48000.0, 1u + (unsigned) f, 24, {}, 0));
        ASSERT_NE (writer, nullptr);
        out.release();
        writer->writeFromAudioSampleBuffer (samples, 0, 600);
    }

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::atomic<bool> finite { true };
    // Asked for at the end: program 3 once, and then no other.
    std::atomic<bool> lastWordAsked { false };
    std::atomic<bool> lastWordPlayed { false };
    std::thread audio ([&] {
        juce::AudioBuffer<float> block (2, 64);
        juce::Random random (11);
        int k = 0;
        while (! stop.load())
        {
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < 64; ++i)
                    block.setSample (channel, i, 0.5f * (random.nextFloat() - 0.5f));
            juce::MidiBuffer midi;
            const bool last = lastWordAsked.load() && ! lastWordPlayed.load();
            if (last)
                midi.addEvent (juce::MidiMessage::programChange (1, 3), 3);
            else if (k % 40 == 0 && ! lastWordAsked.load())
                midi.addEvent (juce::MidiMessage::programChange (1, 1 + (k / 40) % 2), 3);
            {
                // As the framework's player: the callback lock for the block, silence while suspended.
                const juce::ScopedLock guard (processor->getCallbackLock());
                if (processor->isSuspended())
                {
                    block.clear();
                }
                else
                {
                    processor->processBlock (block, midi);
                    if (last)
                        lastWordPlayed = true;
                }
            }
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < 64; ++i)
                    if (! std::isfinite (block.getSample (channel, i)))
                        finite = false;
            ++k;
            blocks.fetch_add (1);
            std::this_thread::yield();
        }
    });

    auto* twoChannel = BrivonAmpPluginAudioProcessorEditor::findEffectItem (914);
    auto* lead = BrivonAmpPluginAudioProcessorEditor::findEffectItem (901);
    ASSERT_NE (twoChannel, nullptr);
    ASSERT_NE (lead, nullptr);
    for (int i = 0; i < 150; ++i)
    {
        const auto value = (double) (i % 10) / 10.0;
        auto& bar = *e.bottomBar;
        bar.delayKnobs[i % 3]->setValue (value, juce::sendNotificationSync);
        bar.reverbKnob->setValue (value, juce::sendNotificationSync);
        bar.noiseGateKnob->setValue (value, juce::sendNotificationSync);
        bar.outputKnob->setValue (-value * 10.0, juce::sendNotificationSync);
        if (e.ampPanel != nullptr && ! e.ampPanel->knobs.isEmpty())
            e.ampPanel->knobs[0]->setValue (value, juce::sendNotificationSync);
        if (e.cabinetPanel != nullptr)
            e.cabinetPanel->presenceKnob->setValue (value * 6.0, juce::sendNotificationSync);
        bar.reverbSwitch->triggerClick();
        e.pedalPowerSwitch->triggerClick();

        if (i % 25 == 5)
            e.effectSelected (i % 50 == 5 ? twoChannel : lead);
        if (i % 30 == 10)
            e.dropdownItemSelected (&e.cabUnit->dropdown, ID_MENU_IR_LOADER);
        if (i % 30 == 20 && e.irLoaderPanel != nullptr)
        {
            e.irLoaderPanel->levelKnob->setValue (-value * 10.0, juce::sendNotificationSync);
            e.loadImpulseResponseFile (files[(i / 30) % 2]);
        }
        if (i % 30 == 25)
            e.dropdownItemSelected (&e.cabUnit->dropdown, 810);

        // Commands 3, 5 and 7 arrive, retired states and stages go.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
        const int target = blocks.load() + 2;
        while (blocks.load() < target)
            std::this_thread::yield();
    }

    // The clicks still on their way land; then a last program change on the audio thread, which the editor
    // follows once its command arrives.
    deliverMessages();
    lastWordAsked = true;
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    while (! lastWordPlayed.load() && juce::Time::getMillisecondCounter() < deadline)
        std::this_thread::yield();
    stop = true;
    audio.join();
    ASSERT_TRUE (lastWordPlayed.load());
    deliverMessages();
    EXPECT_TRUE (finite.load());
    RecordProperty ("blocks", blocks.load());

    // The sound is the stored preset's, the stages play it and the editor shows it under its name.
    ASSERT_EQ (state().currentPresetIndex, lastWord);
    EXPECT_FALSE (state().presetEdited);
    const auto stored = juce::XmlDocument::parse (PresetsManager::instance()->getPresetContentByIndex (lastWord));
    ASSERT_NE (stored, nullptr);
    EXPECT_TRUE (state().createXML (true)->isEquivalentTo (PluginState (*stored).createXML (true).get(), false));
    EXPECT_TRUE (stagesFollowTheState (*processor));
    EXPECT_TRUE (editorShows (e, state()));
    EXPECT_EQ (e.topToolBar->presetDropdown.getName(), "Last Word");

    // Every kind of control once more, with no preset to follow them: each writes the state and its stage alike,
    // and the editor shows what it wrote.
    auto& bar = *e.bottomBar;
    for (int i = 0; i < BottomBar::DELAY_KNOB_COUNT; ++i)
        bar.delayKnobs[i]->setValue (0.12 + 0.3 * i, juce::sendNotificationSync);
    bar.reverbKnob->setValue (0.36, juce::sendNotificationSync);
    bar.noiseGateKnob->setValue (0.58, juce::sendNotificationSync);
    bar.inputKnob->setValue (4.0, juce::sendNotificationSync);
    bar.outputKnob->setValue (-6.5, juce::sendNotificationSync);
    ASSERT_NE (e.ampPanel, nullptr);
    for (int i = 0; i < e.ampPanel->knobs.size(); ++i)
        e.ampPanel->knobs[i]->setValue (0.9 - 0.2 * i, juce::sendNotificationSync);
    ASSERT_NE (e.cabinetPanel, nullptr);
    e.cabinetPanel->presenceKnob->setValue (-3.5, juce::sendNotificationSync);
    e.cabinetPanel->lpfKnob->setValue (12000.0, juce::sendNotificationSync);
    e.cabinetPanel->hpfKnob->setValue (140.0, juce::sendNotificationSync);
    for (auto* control : e.ampPanel->switches)
        if (control->switchType == SWITCH_TYPE_CHANNEL)
            control->triggerClick();
    for (auto* control : { bar.delaySwitch.get(), bar.reverbSwitch.get(), bar.noiseGateSwitch.get(),
                           e.pedalPowerSwitch.get(), e.ampPowerSwitch.get(), e.cabPowerSwitch.get() })
        control->triggerClick();
    deliverMessages();

    EXPECT_TRUE (state().presetEdited);
    EXPECT_EQ (state().ampChannel, 0);
    EXPECT_FALSE (state().ampBypass);
    EXPECT_TRUE (state().delayBypass);
    EXPECT_TRUE (stagesFollowTheState (*processor));
    EXPECT_TRUE (editorShows (e, state()));
    EXPECT_EQ (e.topToolBar->presetDropdown.getName(), "Last Word *");
}

// Amplifiers and cabinets chosen in the editor while program changes recall presets on the audio thread, one in
// every block while the editor chooses: between any two blocks after a choice, the amplifier model and the cabinet that
// play are the ones the state names, and at the end the editor shows them. Most choices never meet a preset in the
// moment that matters, so there are many; under a sanitizer, where every preset load costs a hundred times more, a few
// cover the paths the threads share.
TEST_F (EditorThreads, ModelsChosenWhilePresetsArriveAreTheOnesThatPlay)
{
#ifdef TONZIK_SANITIZE
    constexpr int choices = 24;
#else
    constexpr int choices = 300;
#endif
    prepare (48000.0, 64);
    auto& e = openActiveEditor();
    MIDIConfig::programChangeConfigs[1]->presetId = 1;
    MIDIConfig::programChangeConfigs[2]->presetId = 2;

    // Which model class each amplifier id of the presets and the choices builds.
    std::map<int, std::type_index> modelOf;
    for (const int id : { 901, 905, 908, 914 })
    {
        const auto model = createEffectInstance (id);
        modelOf.emplace (id, typeid (*model));
    }
    EffectListItem* models[] = { BrivonAmpPluginAudioProcessorEditor::findEffectItem (914),
                                 BrivonAmpPluginAudioProcessorEditor::findEffectItem (801),
                                 BrivonAmpPluginAudioProcessorEditor::findEffectItem (901) };
    for (auto* item : models)
        ASSERT_NE (item, nullptr);

    // Presets arrive while the editor chooses, not while it catches up with what they posted.
    std::atomic<bool> stop { false };
    std::atomic<bool> recalling { false };
    std::thread audio ([&] {
        juce::AudioBuffer<float> block (2, 64);
        for (int k = 0; ! stop.load(); ++k)
        {
            block.clear();
            juce::MidiBuffer midi;
            if (recalling.load())
                midi.addEvent (juce::MidiMessage::programChange (1, 1 + k % 2), 0);
            {
                const juce::ScopedLock guard (processor->getCallbackLock());
                if (! processor->isSuspended())
                    processor->processBlock (block, midi);
            }
            std::this_thread::yield();
        }
    });

    juce::StringArray wrong;
    for (int i = 0; i < choices; ++i)
    {
        auto& item = *models[i % 3];
        recalling = true;
        e.effectSelected (&item);
        processor->editState ([&] (PluginState& state) {
            const auto* amp = processor->getAmplifier()->getProcessor (0);
            const auto playing = std::type_index (typeid (*amp));
            const auto named = modelOf.find (state.ampEffectID);
            if ((named == modelOf.end() || named->second != playing) && wrong.size() < 5)
                wrong.add ("chose " + juce::String (item.id) + ": " + playing.name() + " plays, the state names "
                           + juce::String (state.ampEffectID));
            if (processor->getCabinet().loadedCabinet != state.cabEffectID && wrong.size() < 5)
                wrong.add ("chose " + juce::String (item.id) + ": cabinet "
                           + juce::String (processor->getCabinet().loadedCabinet) + " plays, the state names "
                           + juce::String (state.cabEffectID));
        });
        recalling = false;
        if (i % 20 == 0)
            deliverMessages(); // commands 3 and 7, replaced states and stages
    }
    stop = true;
    audio.join();
    deliverMessages();

    EXPECT_TRUE (wrong.isEmpty()) << wrong.joinIntoString ("\n");
    EXPECT_TRUE (stagesFollowTheState (*processor));
    EXPECT_TRUE (editorShows (e, state()));
}

// Command 5 reads the stage's response outside the callback lock. Right after that lock is released, a MIDI program
// change on the audio thread replaces the response, which goes among those the stage keeps ready, and the device is
// prepared again there at another block size, which lets all of those go. A response the stage lets go of must
// outlive the read (the sanitizer build reports a read of a freed one).
TEST_F (EditorThreads, ResponseThumbnailsAreReadWhileMidiAndPreparationsReplaceTheResponse)
{
    prepare (48000.0, 64);
    auto& e = openActiveEditor();
    e.dropdownItemSelected (&e.cabUnit->dropdown, ID_MENU_IR_LOADER);
    ASSERT_NE (e.irLoaderPanel, nullptr);

    // Presets with a response of their own on programs 1 to 6: long ones (a while to draw) and short ones in turn.
    constexpr int presetsWithResponses = 6;
    for (int p = 0; p < presetsWithResponses; ++p)
    {
        PluginState preset;
        preset.cabEffectID = -1;
        preset.irBuffer.setSize (p % 2 == 0 ? 8 : 1, p % 2 == 0 ? 50000 : 500);
        for (int channel = 0; channel < preset.irBuffer.getNumChannels(); ++channel)
            for (int i = 0; i < preset.irBuffer.getNumSamples(); ++i)
                preset.irBuffer.setSample (channel, i, std::exp (-(float) i / (100.0f * (float) (p + channel + 1))));
        preset.irSampleRate = 48000.0f;
        preset.irBitWidth = 24;
        preset.irFileName = "Room " + juce::String (p);
        int id = 0;
        ASSERT_EQ (PresetStatements::insertPreset (*PresetsManager::instance(), preset.irFileName,
                                                   PresetUtil::toText (*preset.createXML (true)), "Rooms", id),
                   "");
        MIDIConfig::programChangeConfigs[1 + p]->presetId = id;
    }

    std::atomic<bool> stop { false }, go { false }, refreshed { false };
    std::atomic<int> steps { 0 };
    auto& lock = processor->getCallbackLock();
    std::thread audio ([&] {
        juce::AudioBuffer<float> block (2, 64);
        for (int k = 0; ! stop.load(); ++k)
        {
            while (! go.load() && ! stop.load())
                std::this_thread::yield();
            if (stop.load())
                break;
            // Until the editor holds the lock (or has already refreshed): the block then waits for it, and runs the
            // moment the editor lets go.
            while (! refreshed.load() && lock.tryEnter())
            {
                lock.exit();
                std::this_thread::yield();
            }
            block.clear();
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::programChange (1, 1 + k % presetsWithResponses), 0);
            {
                const juce::ScopedLock guard (lock);
                processor->processBlock (block, midi);
            }
            // As the player prepares the processor when a device starts: between blocks, on the thread that starts it.
            processor->prepareToPlay (48000.0, k % 2 == 0 ? 128 : 64);
            go = false;
            steps.fetch_add (1);
        }
    });

    for (int i = 0; i < 60; ++i)
    {
        const int before = steps.load();
        refreshed = false;
        go = true;
        e.handleCommandMessage (COMMAND_IR_LOADED);
        refreshed = true;
        while (steps.load() == before)
            std::this_thread::yield();
        // Retired responses go, and the commands the audio thread sent arrive.
        deliverMessages();
    }
    stop = true;
    audio.join();
    deliverMessages();
    EXPECT_EQ (steps.load(), 60);
}
