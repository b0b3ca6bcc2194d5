#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The "Waiting for MIDI data..." cover laid over the MIDI settings dialog while MIDI learn waits for a
// controller; it takes every click in the dialog, and its Cancel withdraws the request.
class MidiLearnComponent : public juce::Component
{
public:
    explicit MidiLearnComponent (juce::Button::Listener& cancelListener);
    ~MidiLearnComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::Label waitingLabel;
    juce::TextButton cancelButton;

private:
    juce::Rectangle<int> boxBounds() const;

    juce::Button::Listener& listener;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiLearnComponent)
};
