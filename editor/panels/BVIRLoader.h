#pragma once

#include "editor/controls/BVKnob.h"
#include "editor/controls/BVSwitch.h"
#include "editor/panels/WavInfoComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The panel of the user's own impulse response: "Load..." (the editor runs the file flow), the stage's power
// switch, the "LPF", "HPF" and "Level" knobs with captions, and the loaded response's waveform, name and format.
// Its picture is fixed ("IRLoader/IRLoader.png"); nothing of it comes from the catalogue.
class BVIRLoader : public juce::Component
{
public:
    // Note the order: the button listener first. The power switch starts off.
    BVIRLoader (juce::Button::Listener* buttonListener, juce::Slider::Listener* sliderListener);
    ~BVIRLoader() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // High cut from key 0, low cut from 1, level from 2 of the sound state's impulse-response map, always without
    // notification; a missing key gives 0, the knob's nearest value, and is not added.
    void updateKnobValues (const juce::HashMap<int, float>& values,
                           juce::NotificationType = juce::dontSendNotification);
    // Shows a response at its own rate with its file name and format; the buffer is only read during the call.
    void updateIRThumbnail (const juce::AudioBuffer<float>* buffer, const juce::String& fileName, float sampleRate,
                            int bitWidth);

    std::unique_ptr<BVSwitch> powerSwitch; // component id ID_BTN_IRLOADER_POWER
    juce::TextButton loadButton;           // component id ID_BTN_LOAD_IR
    WavInfoComponent wavInfo;
    std::unique_ptr<BVKnob> lpfKnob;   // PARAM_ID 0, Hz
    std::unique_ptr<BVKnob> hpfKnob;   // PARAM_ID 1, Hz
    std::unique_ptr<BVKnob> levelKnob; // PARAM_ID 2, dB
    juce::Label lpfLabel;
    juce::Label hpfLabel;
    juce::Label levelLabel;
    juce::Image backgroundImage; // loaded once, at the display scale of the moment

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BVIRLoader)
};
