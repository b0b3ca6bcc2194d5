/*
 * Edits the live MIDI tables and the receive channel, and decides on closing what is kept. The
 * cells write into MIDIConfig at once, so OK has to save the tables and Cancel has to reload them,
 * while the receive channel waits in its box until OK. Learning starts in startLearning, passes
 * through the MIDI handler and ends in handleCommandMessage or cancelLearning; both hide the
 * overlay and deselect the row. The destructor withdraws a request before anything is torn down.
 */
#include "editor/dialogs/MidiSettingsComponent.h"

#include "core/midi/MIDIConfig.h"
#include "core/processor/ProcessorEditorLink.h"
#include "core/settings/AppConfig.h"
#include "core/text/NumberFormat.h"
#include "editor/EditorLayout.h"
#include "editor/MaskView.h"
#include "editor/dialogs/MessageBoxes.h"

namespace Layout = EditorLayout::MidiSettings;

namespace
{
// Serves both as the box's item id and as the stored channel. It cannot be 0, which ComboBox
// reserves for no selection.
constexpr int OMNI = -1;

void setUpButton (juce::TextButton& button, const juce::String& text, juce::Button::Listener& listener)
{
    button.setButtonText (text);
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xffe19f11));
    button.setColour (juce::TextButton::textColourOffId, juce::Colours::black);
    button.setColour (juce::TextButton::textColourOnId, juce::Colours::black);
    button.addListener (&listener);
}
} // namespace

MidiSettingsComponent::MidiSettingsComponent (BrivonAmpPluginAudioProcessor& p) : learnOverlay (*this), processor (p)
{
    // The audio thread posts command 1 to this component: its weak-reference anchor is made here, on the
    // message thread, and not there.
    {
        const juce::WeakReference<juce::Component> anchor (this);
    }

    MIDIConfig::ensureLoaded();

    // Adding the first tab calls showButtonsOfTab while this pointer is still null, so that method
    // may touch the buttons but not the container.
    container = std::make_unique<MidiSettingContainer> (*this);
    container->setSize (Layout::CONTAINER.getWidth(), Layout::CONTAINER.getHeight());
    addAndMakeVisible (*container);

    // Calls resized, which places the children even though most of them are added further down.
    setSize (Layout::WIDTH, Layout::HEIGHT);

    titleLabel.setText ("MIDI Settings", juce::dontSendNotification);
    titleLabel.setJustificationType (juce::Justification::centred);
    titleLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    addAndMakeVisible (titleLabel);

    setUpButton (okButton, "OK", *this);
    setUpButton (cancelButton, "Cancel", *this);
    setUpButton (removeButton, "Remove", *this);
    setUpButton (learnButton, "Learn", *this);
    // OK is the one button Return may press.
    for (auto* button : { &cancelButton, &removeButton, &learnButton })
        button->setWantsKeyboardFocus (false);
    addAndMakeVisible (okButton);
    addAndMakeVisible (cancelButton);
    addAndMakeVisible (removeButton);
    addChildComponent (learnButton);

    receiveChannelBox.setEditableText (false);
    receiveChannelBox.addItem ("Omni", OMNI);
    for (int channel = 1; channel <= 16; ++channel)
        receiveChannelBox.addItem (juce::String (channel), channel);
    addAndMakeVisible (receiveChannelBox);
    // A stored channel with no item (outside -1 and 1 to 16) shows no selection.
    receiveChannelBox.setSelectedId (processor.getCurrentState().midiReceivingChannel, juce::dontSendNotification);

    receiveChannelLabel.setText ("Receive Channel :", juce::dontSendNotification);
    receiveChannelLabel.setJustificationType (juce::Justification::centredRight);
    addAndMakeVisible (receiveChannelLabel);
    addChildComponent (learnOverlay);

    // The tab buttons were hidden or shown before they were added: once more now that they are children.
    showButtonsOfTab (container->getCurrentTabIndex());
}

MidiSettingsComponent::~MidiSettingsComponent()
{
    // Unconditionally: cancelLearning also waits for a completion that the audio thread may have begun.
    processor.getMidiHandler().cancelLearning();
    // Declared first, the container would otherwise be destroyed last, after the buttons and
    // labels.
    container.reset();
}

void MidiSettingsComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff2e3238));
    g.setColour (juce::Colour (0xff16161b));
    g.fillRect (0, 0, getWidth(), Layout::TITLE_HEIGHT);
}

void MidiSettingsComponent::resized()
{
    if (container != nullptr)
        container->setBounds (Layout::CONTAINER);
    titleLabel.setBounds (0, 0, getWidth(), Layout::TITLE_HEIGHT);
    okButton.setBounds (Layout::OK_BUTTON);
    cancelButton.setBounds (Layout::CANCEL_BUTTON);
    removeButton.setBounds (Layout::REMOVE_BUTTON);
    // Learn and Remove share one place; showButtonsOfTab shows one and hides the other.
    learnButton.setBounds (Layout::REMOVE_BUTTON);
    receiveChannelBox.setBounds (Layout::RECEIVE_CHANNEL_BOX);
    receiveChannelLabel.setBounds (Layout::RECEIVE_CHANNEL_LABEL);
    // A hidden overlay is left alone: startLearning gives it the current size before showing it.
    if (learnOverlay.isVisible())
        learnOverlay.setBounds (getLocalBounds());
}

void MidiSettingsComponent::showButtonsOfTab (int tabIndex)
{
    if (tabIndex == MidiSettingContainer::controlChangeTab)
    {
        learnButton.setVisible (true);
        removeButton.setVisible (false);
    }
    else if (tabIndex == MidiSettingContainer::programChangeTab)
    {
        learnButton.setVisible (false);
        removeButton.setVisible (true);
    }
}

void MidiSettingsComponent::buttonClicked (juce::Button* button)
{
    if (button == &okButton)
        storeAndClose();
    else if (button == &cancelButton)
        revertAndClose();
    else if (button == &removeButton)
        removeSelectedMapping();
    else if (button == &learnButton)
        startLearning();
    else if (button == &learnOverlay.cancelButton)
        cancelLearning();
}

// Runs on the message thread after the audio thread has posted the command, so components may be
// changed here.
void MidiSettingsComponent::handleCommandMessage (int command)
{
    if (command != COMMAND_MIDI_LEARNED)
        return;
    learnOverlay.setVisible (false);
    deselectLearnRow();
}

juce::String MidiSettingsComponent::createSettingsDocument()
{
    MIDIConfig::ensureLoaded();

    juce::XmlElement root (TAG_MIDI_SETTINGS);
    auto* controls = root.createNewChildElement (TAG_MIDI_CC_SETTINGS);
    for (const auto& row : MIDIConfig::controlChangeConfigs)
    {
        auto* element = controls->createNewChildElement (TAG_CC);
        element->setAttribute (ATTR_PARAM_ID, row.paramId);
        element->setAttribute (ATTR_NUMBER, row.ccNumber.load());
        // The sliders set whole percents, so two decimals are enough: 37 % is held as 0.37.
        element->setAttribute (ATTR_MIN, NumberFormat::twoDecimals (row.minValue.load()));
        element->setAttribute (ATTR_MAX, NumberFormat::twoDecimals (row.maxValue.load()));
    }
    auto* programs = root.createNewChildElement (TAG_MIDI_PC_SETTINGS);
    // Each row is written, mapped or not; one cleared by Remove carries preset -1.
    for (const auto& row : MIDIConfig::programChangeConfigs)
    {
        auto* element = programs->createNewChildElement (TAG_PC);
        element->setAttribute (ATTR_NUMBER, row.programNumber);
        element->setAttribute (ATTR_PRESET, row.presetId.load());
    }
    return root.toString (juce::XmlElement::TextFormat().singleLine());
}

// Saves the file first and changes the channel only after that has worked, so a failed save leaves
// the sound state untouched and the dialog open. Having no settings object counts as a failure
// too.
void MidiSettingsComponent::storeAndClose()
{
    bool saved = false;
    {
        const auto properties = AppConfig::getApplicationProperties();
        if (auto* settings = properties->getUserSettings())
        {
            settings->setValue (CONFIG_MIDI, createSettingsDocument());
            // Also true when nothing needed saving, so OK without any edits still closes the
            // dialog.
            saved = settings->saveIfNeeded();
        }
    }

    if (! saved)
    {
        // The tables stay as edited; the user may free the file and press OK again, or Cancel.
        MessageBoxes::showMessage (juce::MessageBoxIconType::WarningIcon, "Error",
                                   "The MIDI settings could not be saved to\n"
                                       + AppConfig::getSettingsOptions().getDefaultFile().getFullPathName());
        return;
    }

    // No selection stores "Omni": channel 0 would silently drop every channel message.
    const int selected = receiveChannelBox.getSelectedId();
    processor.editState (
        [selected] (PluginState& state) { state.midiReceivingChannel = selected != 0 ? selected : OMNI; });

    MaskView::dismiss (*this);
}

// Cell edits are already in force, so dropping them means reading the saved tables back. The
// receive channel needs no undo, because only OK writes it.
void MidiSettingsComponent::revertAndClose()
{
    MIDIConfig::loadSavedConfig();
    MaskView::dismiss (*this);
}

void MidiSettingsComponent::removeSelectedMapping()
{
    auto& table = container->programChangeTable;
    const int row = table.getSelectedRow();
    if (row < 0)
        return;
    // The row itself stays, since its index is the program number; with the id -1 its cell gets an
    // empty label.
    if (auto* mapping = MIDIConfig::programChangeConfigs[row])
        mapping->presetId = -1;
    // Deselecting and selecting again refreshes the row's cells: the preset cell empties.
    table.deselectRow (row);
    table.selectRow (row);
}

void MidiSettingsComponent::startLearning()
{
    auto& table = container->controlChangeTable;
    // Learning needs a single target: with no row or several rows selected, the click does
    // nothing.
    if (table.getNumSelectedRows() != 1)
        return;
    const auto* mapping = MIDIConfig::controlChangeConfigs[table.getSelectedRow()];
    if (mapping == nullptr)
        return;

    learnOverlay.setBounds (getLocalBounds());
    learnOverlay.setVisible (true);
    learnOverlay.toFront (false);
    learnOverlay.setAlwaysOnTop (true);

    // Flag, parameter id, then the listener last, as the audio thread expects them.
    processor.getMidiHandler().startLearning (mapping->paramId, this);
}

void MidiSettingsComponent::cancelLearning()
{
    // The request goes first, so the dialog is not uncovered while a controller could still be
    // learned.
    processor.getMidiHandler().cancelLearning();
    learnOverlay.setVisible (false);
    deselectLearnRow();
}

// Called when learning ends, whether completed or cancelled. With no row or several rows selected
// it changes nothing.
void MidiSettingsComponent::deselectLearnRow()
{
    auto& table = container->controlChangeTable;
    if (table.getNumSelectedRows() == 1)
        table.deselectRow (table.getSelectedRow());
}
