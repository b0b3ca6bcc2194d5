#pragma once

#include "core/state/PluginState.h"
#include "editor/panels/PedalComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The content of the pedal tile's call-out: the current pedal's panel, its knobs, parameter switches and power
// switches loaded from the sound state when it opens. It also keeps a combo box of every booster (component id
// ID_COMBO_PEDAL) that is never shown; changing its selection rebuilds the panel for that pedal.
class PedalSelector : public juce::Component, public juce::ComboBox::Listener
{
public:
    // For the given sound state (read, and given the missing entries of its pedal map with 0); null builds the
    // panel of no pedal. The listeners are handed on to the panels; comboListener hears of the combo box after
    // the selector itself.
    PedalSelector (PluginState* state, juce::Slider::Listener* sliderListener, juce::Button::Listener* buttonListener,
                   juce::ComboBox::Listener* comboListener);
    ~PedalSelector() override;

    void paint (juce::Graphics&) override {}
    void resized() override;
    // A panel of the newly chosen pedal, powered as the old one was, a little lower; the state is not read.
    void comboBoxChanged (juce::ComboBox* box) override;

    juce::ComboBox pedalCombo;
    std::unique_ptr<PedalComponent> pedalPanel;
    juce::Slider::Listener* sliderListener; // not owned
    juce::Button::Listener* buttonListener; // not owned

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PedalSelector)
};
