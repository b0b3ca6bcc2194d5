// The editor's writes into the sound state and the stages while the audio thread runs blocks and MIDI program
// changes apply presets there: knob moves, switches, amplifier swaps and impulse-response loads on the message
// thread, the processor's commands delivered in between; and the response's thumbnail drawn while presets and
// preparations there replace the response. Meant for the ThreadSanitizer build (test.sh runs it
// there); in any build the output must stay finite and nothing may crash.

#include "EditorFixture.h"

#include "core/midi/MIDIConfig.h"
#include "core/presets/PresetUtil.h"
#include "core/processor/ProcessorEditorLink.h"
#include "editor/dialogs/PresetActions.h"

#include <atomic>
#include <cmath>
#include <thread>

using EditorThreads = EditorOnProcessorTest;

TEST_F (EditorThreads, MidiPresetsRaceKnobsSwapsAndImpulseResponseLoads)
{
    prepare (48000.0, 64);
    auto& e = openActiveEditor();
    MIDIConfig::programChangeConfigs[1]->presetId = 1;
    MIDIConfig::programChangeConfigs[2]->presetId = 2;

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
            if (k % 40 == 0)
                midi.addEvent (juce::MidiMessage::programChange (1, 1 + (k / 40) % 2), 3);
            {
                // As the framework's player: the callback lock for the block, silence while suspended.
                const juce::ScopedLock guard (processor->getCallbackLock());
                if (processor->isSuspended())
                    block.clear();
                else
                    processor->processBlock (block, midi);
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

    stop = true;
    audio.join();
    deliverMessages();
    EXPECT_TRUE (finite.load());
    EXPECT_GT (blocks.load(), 300);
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
        ASSERT_EQ (PresetActions::insertPreset (*PresetsManager::instance(), preset.irFileName,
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
