#pragma once

#include "core/processor/BrivonAmpPluginAudioProcessor.h"
#include "editor/dialogs/MidiLearnComponent.h"
#include "editor/dialogs/MidiSettingContainer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The MIDI settings dialog, shown in the editor's overlay: which preset each program number recalls, which
// controllers step through the presets and set the output volume, the receive channel, and MIDI learn. Cell edits
// are live at once; OK stores the tables under "MIDISettings" in the application settings file and the receive
// channel in the sound state, Cancel brings the tables back from the file. Both close the dialog.
class MidiSettingsComponent : public juce::Component, public juce::Button::Listener
{
public:
    explicit MidiSettingsComponent (BrivonAmpPluginAudioProcessor& processor);
    // Withdraws a pending learn request first, so command 1 never reaches a dialog that is gone.
    ~MidiSettingsComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void handleCommandMessage (int command) override;
    void buttonClicked (juce::Button* button) override;

    // Remove belongs to the program-change tab, Learn to the control-change tab.
    void showButtonsOfTab (int tabIndex);

    // The MIDI settings document of the live tables: XML declaration, one space, the root on one line.
    static juce::String createSettingsDocument();

    std::unique_ptr<MidiSettingContainer> container;
    juce::Label titleLabel;
    juce::TextButton okButton;
    juce::TextButton cancelButton;
    juce::TextButton removeButton;
    juce::TextButton learnButton;
    juce::ComboBox receiveChannelBox;
    juce::Label receiveChannelLabel;
    MidiLearnComponent learnOverlay;

private:
    void storeAndClose();
    void revertAndClose();
    void removeSelectedMapping();
    void startLearning();
    void cancelLearning();
    void deselectLearnRow();

    BrivonAmpPluginAudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiSettingsComponent)
};
