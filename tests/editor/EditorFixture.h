#pragma once

// Shared by the tests of the whole editor: a fixture catalogue of a few amplifiers, cabinets and pedals (among
// them the amplifiers and cabinets of the template's first presets), a processor, and the editor on it, either
// made directly or as the processor's own editor, which then receives what the processor posts.

#include "EditorTestSupport.h"

#include "core/settings/AppConfig.h"
#include "core/settings/Constants.h"
#include "editor/PluginEditor.h"

#include <memory>

inline const char* const fixtureCatalogue = R"(<Catalogue>
  <Effects>
    <Group Name="Amplifier">
      <Amp Name="Test Lead" ID="901" SubType="Crunch" Bkgd="Amp/lead.png" BkgdOn="Amp/lead-on.png"
           SizeW="500" SizeH="300">
        <Parameters>
          <Knob ID="0" Image="Knob/k.png" Frames="101" PosX="10" PosY="10" SizeW="40" SizeH="40" Min="0" Max="1"/>
          <Knob ID="3" Image="Knob/k.png" Frames="101" PosX="60" PosY="10" SizeW="40" SizeH="40" Min="0" Max="1"/>
          <Switch SubType="Power" On="Sw/on.png" Off="Sw/off.png" PosX="400" PosY="10" SizeW="20" SizeH="30"/>
          <Switch SubType="Param" ID="5" OnValue="1" OffValue="0" On="Sw/on.png" Off="Sw/off.png"
                  PosX="10" PosY="100" SizeW="20" SizeH="30"/>
          <RadioGroup ID="7">
            <Switch SubType="Channel" OnChannel="0" On="Sw/on.png" Off="Sw/off.png" PosX="100" PosY="100"
                    SizeW="20" SizeH="30"/>
            <Switch SubType="Channel" OnChannel="1" On="Sw/on.png" Off="Sw/off.png" PosX="130" PosY="100"
                    SizeW="20" SizeH="30"/>
          </RadioGroup>
          <Switch SubType="ChannelIndicator" Channel="1" On="Sw/on.png" Off="Sw/off.png" PosX="160" PosY="100"
                  SizeW="10" SizeH="10"/>
        </Parameters>
      </Amp>
      <Amp Name="Too Big" ID="902" SubType="Clean" Bkgd="Amp/big.png" SizeW="5000" SizeH="9000"/>
      <Amp Name="Tweed Test" ID="905" SubType="Bass" Bkgd="Amp/tweed.png" SizeW="600" SizeH="200">
        <Parameters>
          <Knob ID="0" Image="Knob/k.png" Frames="101" PosX="10" PosY="10" SizeW="40" SizeH="40" Min="0" Max="1"/>
          <Knob ID="1" Image="Knob/k.png" Frames="101" PosX="60" PosY="10" SizeW="40" SizeH="40" Min="0" Max="1"/>
          <Knob ID="5" Image="Knob/k.png" Frames="101" PosX="110" PosY="10" SizeW="40" SizeH="40" Min="0" Max="1"/>
          <Switch SubType="Power" On="Sw/on.png" Off="Sw/off.png" PosX="400" PosY="10" SizeW="20" SizeH="30"/>
        </Parameters>
      </Amp>
      <Amp Name="Blackface Test" ID="908" SubType="Clean" Bkgd="Amp/blackface.png" SizeW="600" SizeH="200">
        <Parameters>
          <Knob ID="0" Image="Knob/k.png" Frames="101" PosX="10" PosY="10" SizeW="40" SizeH="40" Min="0" Max="1"/>
        </Parameters>
      </Amp>
      <Amp Name="Two Channel" ID="914" SubType="Clean" Bkgd="Amp/two.png" SizeW="600" SizeH="200">
        <Parameters>
          <Knob ID="0" Image="Knob/k.png" Frames="101" PosX="10" PosY="10" SizeW="40" SizeH="40" Min="0" Max="1"/>
          <Knob ID="1" Image="Knob/k.png" Frames="101" PosX="60" PosY="10" SizeW="40" SizeH="40" Min="0" Max="1"/>
          <Switch SubType="Power" On="Sw/on.png" Off="Sw/off.png" PosX="400" PosY="10" SizeW="20" SizeH="30"/>
          <Switch SubType="Channel" OnChannel="1" OffChannel="0" On="Sw/on.png" Off="Sw/off.png"
                  PosX="100" PosY="100" SizeW="20" SizeH="30"/>
          <Switch SubType="ChannelIndicator" Channel="0" On="Sw/on.png" Off="Sw/off.png" PosX="130" PosY="100"
                  SizeW="10" SizeH="10"/>
          <Switch SubType="ChannelIndicator" Channel="1" On="Sw/on.png" Off="Sw/off.png" PosX="150" PosY="100"
                  SizeW="10" SizeH="10"/>
        </Parameters>
      </Amp>
      <Amp Name="No Model" ID="850" SubType="Clean" Bkgd="Amp/none.png" SizeW="300" SizeH="100"/>
    </Group>
    <Group Name="Cabinet">
      <Cab Name="Open Back" ID="810" Bkgd="Cab/open.png" SizeW="800" SizeH="100" LabelColor="white"/>
      <Cab Name="Closed Back" ID="801" Bkgd="Cab/closed.png" SizeW="600" SizeH="120"/>
      <Cab Name="Blackface Cab" ID="816" Bkgd="Cab/blackface.png" SizeW="700" SizeH="110"/>
    </Group>
    <Group Name="Booster">
      <Pedal Name="Signal Enhancer" ID="1002" Bkgd="Booster/enhancer.png" SizeW="200" SizeH="300"/>
      <Pedal Name="Green Drive" ID="3" Bkgd="Booster/green.png" SizeW="200" SizeH="300"/>
      <Pedal Name="Golden Boost" ID="29" Bkgd="Booster/golden.png" SizeW="200" SizeH="300">
        <Parameters>
          <Knob ID="0" Image="Knob/k.png" Frames="101" PosX="10" PosY="10" SizeW="40" SizeH="40" Min="0" Max="1"/>
          <Switch SubType="Power" On="Sw/on.png" Off="Sw/off.png" PosX="80" PosY="200" SizeW="30" SizeH="30"/>
          <Switch SubType="PowerIndicator" On="Sw/on.png" Off="Sw/off.png" PosX="80" PosY="20" SizeW="10" SizeH="10"/>
          <Switch SubType="Param" ID="1" OnValue="1" OffValue="0" On="Sw/on.png" Off="Sw/off.png"
                  PosX="120" PosY="200" SizeW="30" SizeH="30"/>
        </Parameters>
      </Pedal>
      <Pedal Name="Ghost Pedal" ID="77" Bkgd="Booster/ghost.png" SizeW="200" SizeH="300"/>
    </Group>
  </Effects>
</Catalogue>)";

class EditorOnProcessorTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        ASSERT_TRUE (EffectsManager::getCatalogueFile().replaceWithText (fixtureCatalogue));
        resetPresetDatabase();
        setCheckUpdateTime (juce::String (juce::Time::currentTimeMillis())); // no check unless a test asks
        processor = std::make_unique<BrivonAmpPluginAudioProcessor>();
    }

    void TearDown() override
    {
        editor.reset();
        BrivonAmpPluginAudioProcessor::setEditorFactory (nullptr);
        processor.reset();
        AppConfig::getSettingsOptions().getDefaultFile().deleteFile();
        EditorTest::TearDown();
    }

    PluginState& state() { return processor->getCurrentState(); }

    // Prepared as the host does it: the first preparation builds every stage and applies preset 1 ("Country
    // Clean", amplifier 905, cabinet 810, pedal 1002).
    void prepare (double rate = 48000.0, int blockSize = 128)
    {
        processor->setPlayConfigDetails (2, 2, rate, blockSize);
        processor->prepareToPlay (rate, blockSize);
    }

    // The editor on the processor, not the processor's own: nothing the processor posts reaches it.
    BrivonAmpPluginAudioProcessorEditor& openEditor()
    {
        editor = std::make_unique<BrivonAmpPluginAudioProcessorEditor> (*processor);
        return *editor;
    }

    // The processor's own editor, as the window has it: commands 3, 4, 5 and 7 reach it.
    BrivonAmpPluginAudioProcessorEditor& openActiveEditor()
    {
        BrivonAmpPluginAudioProcessorEditor::registerWithProcessor();
        editor.reset (dynamic_cast<BrivonAmpPluginAudioProcessorEditor*> (processor->createEditorIfNeeded()));
        EXPECT_NE (editor, nullptr);
        return *editor;
    }

    // A program change on MIDI channel 1 in one block on the prepared processor, as the audio thread has it: a
    // preset mapped to that program replaces the state.
    void sendProgramChange (int program)
    {
        juce::AudioBuffer<float> block (2, 128);
        block.clear();
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::programChange (1, program), 0);
        const juce::ScopedLock guard (processor->getCallbackLock());
        processor->processBlock (block, midi);
    }

    // Runs the message loop until what was posted so far has been handled (triggered clicks land), with what
    // that posts in turn, and the processor's commands have reached the editor.
    void deliverMessages()
    {
        EXPECT_TRUE (testloop::deliverPosted ([this] {
            return processor == nullptr || ! processor->hasPendingCommands();
        })) << "the messages were not delivered";
    }

    // A click as the user's: through the button's own click path, delivered by the message loop.
    void click (juce::Button& button)
    {
        button.triggerClick();
        deliverMessages();
    }

    // The stored time of the last successful update check; no text removes the key.
    static void setCheckUpdateTime (const juce::String& text)
    {
        auto properties = AppConfig::getApplicationProperties();
        auto* settings = properties->getUserSettings();
        if (text.isEmpty())
            settings->removeValue (APP_PROPERTY_CHECK_UPDATE_TIME);
        else
            settings->setValue (APP_PROPERTY_CHECK_UPDATE_TIME, text);
        ASSERT_TRUE (properties->saveIfNeeded());
    }

    std::unique_ptr<BrivonAmpPluginAudioProcessor> processor;
    std::unique_ptr<BrivonAmpPluginAudioProcessorEditor> editor;
};

// The processor prepared (preset 1 applied) with its own editor open, driven as the user does it.
class PlayingEditorTest : public EditorOnProcessorTest
{
protected:
    void SetUp() override
    {
        EditorOnProcessorTest::SetUp();
        prepare();
        openActiveEditor();
        deliverMessages();
    }

    void TearDown() override
    {
        // A call-out or overlay dialog still open goes with the editor.
        deliverMessages();
        EditorOnProcessorTest::TearDown();
    }

    juce::String shownPreset() const { return editor->topToolBar->presetDropdown.getName(); }
};
