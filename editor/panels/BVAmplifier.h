#pragma once

#include "editor/controls/BVKnob.h"
#include "editor/controls/BVSwitch.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The front panel of the current amplifier model, built from its catalogue element: the picture, the size and,
// under "Parameters", every knob, switch and radio group of channel switches, in document order. Knob changes
// and switch clicks go to the editor; the panel itself only listens to its power switch, to cross-fade from the
// "off" picture to the "on" picture ("BkgdOn") and back in about one second.
class BVAmplifier : public juce::Component, public juce::Timer, public juce::Button::Listener
{
public:
    static constexpr int FADE_INTERVAL_MS = 16;
    static constexpr int FADE_TICKS = 62;

    // Builds the panel of an amplifier element (only read; null stands for an element without attributes or
    // children), at (0, 0) with the element's size. The editor listens to every knob and to every switch but
    // the non-channel members of a radio group. A panel with an "on" picture starts fading at once.
    BVAmplifier (const juce::XmlElement* element, juce::Slider::Listener* sliderListener,
                 juce::Button::Listener* buttonListener);
    ~BVAmplifier() override;

    void paint (juce::Graphics&) override;
    void resized() override {} // every control keeps the bounds its element gave it
    void timerCallback() override;
    void buttonClicked (juce::Button*) override;

    // Moves the panel to its place in the editor, centred in the panel area.
    void placeInPanelArea();
    // Every power switch (there may be more than one), without notification: the picture stays as it is.
    void setPowerSwitches (bool on);
    // The picture fades to the power switch's state, as after a click on it.
    void fadeToPowerSwitch();
    // Knobs and parameter switches from the sound state's amplifier map; a missing index is added with 0.
    void loadValues (juce::HashMap<int, float>& ampKnobValues);
    // Channel switches on exactly when they select `channel`, indicators when they stand for it; silently.
    void showChannel (int channel);

    juce::String bkgdImageName;   // the picture while the amplifier is off
    juce::String bkgdOnImageName; // the picture while it is on; empty: no cross-fade
    int effectId = 0;
    juce::OwnedArray<BVKnob> knobs;
    juce::OwnedArray<BVSwitch> switches; // radio-group members in their place in the document
    float powerFade = 0.0f;              // 0 shows the off picture, 1 the on picture

private:
    void addRadioGroup (const juce::XmlElement& group, juce::Button::Listener* buttonListener);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BVAmplifier)
};
