/*
 * Fills its whole area and draws a bordered box in the middle with a text and a Cancel button.
 * boxBounds works the box out afresh for both paint and resized, so the frame and its contents
 * stay together at any size. Clicks on Cancel go straight to the listener passed in.
 */
#include "editor/dialogs/MidiLearnComponent.h"

#include "editor/EditorLayout.h"
#include "editor/MaskView.h"

namespace Layout = EditorLayout::MidiSettings;

MidiLearnComponent::MidiLearnComponent (juce::Button::Listener& cancelListener) : listener (cancelListener)
{
    waitingLabel.setText ("Waiting for MIDI data...", juce::dontSendNotification);
    waitingLabel.setJustificationType (juce::Justification::centred);
    cancelButton.setButtonText ("Cancel");
    cancelButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0xffe19f11));
    cancelButton.setColour (juce::TextButton::textColourOffId, juce::Colours::black);
    cancelButton.addListener (&listener);
    addAndMakeVisible (waitingLabel);
    addAndMakeVisible (cancelButton);
    setSize (Layout::LEARN_BOX_WIDTH, Layout::LEARN_BOX_HEIGHT);
}

// The listener is held by reference and must still exist here. MidiSettingsComponent meets this,
// as its members are destroyed before its base classes.
MidiLearnComponent::~MidiLearnComponent() { cancelButton.removeListener (&listener); }

juce::Rectangle<int> MidiLearnComponent::boxBounds() const
{
    return { (getWidth() - Layout::LEARN_BOX_WIDTH) / 2, (getHeight() - Layout::LEARN_BOX_HEIGHT) / 2,
             Layout::LEARN_BOX_WIDTH, Layout::LEARN_BOX_HEIGHT };
}

void MidiLearnComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (MaskView::FILL_ARGB));
    const auto box = boxBounds();
    g.setColour (juce::Colour (0xff2e3238));
    g.fillRect (box);
    g.setColour (juce::Colour (0xffe19f11));
    g.drawRect (box, 2);
}

void MidiLearnComponent::resized()
{
    const auto box = boxBounds();
    // The label spans the full width, so its centred text lines up with the box. Cancel's centre
    // falls 15 + 20 + 11 = 46 pixels below the box's top.
    waitingLabel.setBounds (0, box.getY() + 15, getWidth(), 20);
    cancelButton.setSize (Layout::LEARN_CANCEL_WIDTH, Layout::LEARN_CANCEL_HEIGHT);
    cancelButton.setCentrePosition (getWidth() / 2, waitingLabel.getBottom() + 11);
}
