#pragma once

#include "editor/controls/BVKnob.h"
#include "editor/controls/BVSwitch.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The panel of a drive pedal, built from its catalogue element like an amplifier's: the picture, the size and,
// under "Parameters", its knobs and switches in document order. Knob changes and switch clicks go to the editor;
// the panel itself listens to its power switch, to light its power indicators.
class PedalComponent : public juce::Component, public juce::Button::Listener
{
public:
    // From a pedal element (only read; null stands for an element without attributes or children), at (0, 0)
    // with the element's size.
    PedalComponent (const juce::XmlElement* element, juce::Slider::Listener* sliderListener,
                    juce::Button::Listener* buttonListener);
    ~PedalComponent() override;

    void paint (juce::Graphics&) override;
    // The power switch was clicked: every power indicator follows it, without notification.
    void buttonClicked (juce::Button* button) override;

    // The power switches and indicators, without notification.
    void setPowerSwitches (bool on);
    // The first power switch's state; false without one.
    bool isPowerOn() const;

    juce::String bkgdImageName;
    int effectId = 0;
    juce::OwnedArray<BVKnob> knobs;
    juce::OwnedArray<BVSwitch> switches;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PedalComponent)
};
