#pragma once

#include "core/state/PluginState.h"
#include "editor/controls/BVKnob.h"
#include "editor/controls/BVLevelMeter.h"
#include "editor/controls/BVSwitch.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

// The strip along the bottom of the working area: input gain with its meter, noise gate, delay, reverb, and
// output gain with its meter. It builds and shows the controls and copies a sound state into them; their changes
// go to the listeners given at construction (the editor), which route them.
class BottomBar : public juce::Component
{
public:
    // The meters read the two levels (the processor's, written by the audio thread) for the bar's whole life.
    // Knob bubbles open in popupParent.
    BottomBar (const std::atomic<float>& inputLevel, const std::atomic<float>& outputLevel,
               juce::Slider::Listener* sliderListener, juce::Button::Listener* buttonListener,
               juce::ComboBox::Listener* comboBoxListener, juce::Component* popupParent);
    ~BottomBar() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // Shows the state's gains, noise gate, delay and reverb. Always silent: no listener hears of it, whatever
    // the notification asked for. A null state changes nothing.
    void updateState (const PluginState* state, juce::NotificationType = juce::dontSendNotification);

    static inline const juce::String BACKGROUND_IMAGE { "Panel/bottom.png" };
    static inline const juce::String KNOB_IMAGE { "Knob/Bottom/bottom.png" };
    static inline const juce::String SWITCH_ON_IMAGE { "Switch/bottom-switch-on.png" };
    static inline const juce::String SWITCH_OFF_IMAGE { "Switch/bottom-switch-off.png" };
    static constexpr int DELAY_KNOB_COUNT = 3; // time, feedback, mix

    std::unique_ptr<BVKnob> inputKnob;
    std::unique_ptr<BVKnob> outputKnob;
    std::unique_ptr<BVLevelMeter> inputMeter;
    std::unique_ptr<BVLevelMeter> outputMeter;
    juce::OwnedArray<BVKnob> delayKnobs;
    std::unique_ptr<BVKnob> reverbKnob;
    std::unique_ptr<BVSwitch> noiseGateSwitch;
    std::unique_ptr<BVSwitch> delaySwitch;
    std::unique_ptr<BVSwitch> reverbSwitch;
    std::unique_ptr<BVKnob> noiseGateKnob;
    // The delay stage has one type; the box is kept for the editor's routing but never shown.
    juce::ComboBox delayTypeBox;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BottomBar)
};
