#pragma once

#include "MessageLoop.h"
#include "core/presets/PresetUtil.h"
#include "core/processor/BrivonAmpPluginAudioProcessor.h"
#include "core/processor/ProcessorEditorLink.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

// Runs the processor the way the framework's processor player does: configure and prepare, then every block
// under the callback lock, silence while processing is suspended.
class PlayerStandIn
{
public:
    explicit PlayerStandIn (juce::AudioProcessor& processorToPlay) : processor (processorToPlay) {}

    void prepare (double sampleRate, int blockSize, int inputs, int outputs)
    {
        processor.setPlayConfigDetails (inputs, outputs, sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
        ins = inputs;
        outs = outputs;
    }

    void process (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
    {
        const juce::ScopedLock guard (processor.getCallbackLock());
        if (processor.isSuspended())
            buffer.clear();
        else
            processor.processBlock (buffer, midi);
    }

    void process (juce::AudioBuffer<float>& buffer)
    {
        juce::MidiBuffer midi;
        process (buffer, midi);
    }

    int channels() const { return juce::jmax (ins, outs); }

private:
    juce::AudioProcessor& processor;
    int ins = 0;
    int outs = 0;
};

// An editor of the program's kind that writes down the commands it receives.
class RecordingEditor : public juce::AudioProcessorEditor, public ProcessorEditorLink
{
public:
    explicit RecordingEditor (juce::AudioProcessor& p) : juce::AudioProcessorEditor (p) { setSize (1200, 620); }

    void handleCommandMessage (int command) override { commands.push_back (command); }
    bool hasImpulseResponsePanel() const override
    {
        // Off the message thread the editor may be in the middle of being deleted: it must not be asked there.
        if (! juce::MessageManager::existsAndIsCurrentThread())
            ++askedOffMessageThread;
        return panelOpen;
    }

    std::vector<int> commands;
    bool panelOpen = false;
    mutable std::atomic<int> askedOffMessageThread { 0 };
};

// A message manager for the whole test program; register it once per executable with
// ::testing::AddGlobalTestEnvironment.
class JuceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { gui.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
};

// Makes createEditor give a RecordingEditor while it lives.
class EditorFactoryScope
{
public:
    EditorFactoryScope()
    {
        BrivonAmpPluginAudioProcessor::setEditorFactory (
            [] (BrivonAmpPluginAudioProcessor& p) { return new RecordingEditor (p); });
    }
    ~EditorFactoryScope() { BrivonAmpPluginAudioProcessor::setEditorFactory (nullptr); }
};

// Delivers the messages posted so far, what those post in turn, and every command the processor has pending for
// its editor (they go out on its own timer).
inline void deliverMessages (const BrivonAmpPluginAudioProcessor& processor)
{
    EXPECT_TRUE (testloop::deliverPosted ([&processor] { return ! processor.hasPendingCommands(); }))
        << "the messages were not delivered";
}

inline juce::MemoryBlock stateBlockOf (const juce::XmlElement& document)
{
    juce::MemoryBlock block;
    PresetUtil::copyXmlToBinary (document, block);
    return block;
}

// A processor prepared by the stand-in, the way the host starts it.
struct PreparedProcessor
{
    explicit PreparedProcessor (double rate = 48000.0, int blockSize = 128, int inputs = 1, int outputs = 2)
        : player (processor)
    {
        player.prepare (rate, blockSize, inputs, outputs);
    }

    BrivonAmpPluginAudioProcessor processor;
    PlayerStandIn player;
};

// A prepared processor with a RecordingEditor open.
struct PreparedWithEditor
{
    const EditorFactoryScope factory;
    PreparedProcessor run;
    BrivonAmpPluginAudioProcessor& processor = run.processor;
    PlayerStandIn& player = run.player;
    std::unique_ptr<juce::AudioProcessorEditor> editor { processor.createEditorIfNeeded() };

    RecordingEditor& recorder() { return dynamic_cast<RecordingEditor&> (*editor); }
};
