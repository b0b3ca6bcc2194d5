#pragma once

#include "editor/controls/BVKnob.h"
#include "editor/controls/BVSwitch.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The panel of a built-in cabinet: its picture, and the cabinet stage's power switch and "Presence", "LPF" and
// "HPF" knobs with their captions. The controls are the program's own and keep their places; only the picture,
// the panel size and the caption colour come from the cabinet's catalogue element, so one panel serves every
// cabinet and is updated in place.
class BVCabinet : public juce::Component
{
public:
    // Starts 0 x 0 with its power switch off; updateWithXmlElement gives it its picture and size.
    BVCabinet (juce::Slider::Listener* sliderListener, juce::Button::Listener* buttonListener);
    ~BVCabinet() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // Applies a cabinet element (only read; null stands for one without attributes): "Bkgd", the size at (0, 0),
    // and white captions when "LabelColor" has any text at all, black ones otherwise.
    void updateWithXmlElement (const juce::XmlElement* element);
    // Presence from key 0, high cut from 1, low cut from 2 of the sound state's cabinet map, always without
    // notification; a missing key gives 0, the knob's nearest value, and is not added.
    void updateKnobValues (const juce::HashMap<int, float>& values,
                           juce::NotificationType = juce::dontSendNotification);
    // Moves the panel to its place in the editor, centred in the panel area.
    void placeInPanelArea();

    std::unique_ptr<BVSwitch> powerSwitch; // component id ID_BTN_IRLOADER_POWER
    juce::String bkgdImageName;
    juce::Label lpfLabel;
    juce::Label hpfLabel;
    juce::Label presenceLabel;
    std::unique_ptr<BVKnob> presenceKnob; // PARAM_ID 0, dB
    std::unique_ptr<BVKnob> lpfKnob;      // PARAM_ID 1, Hz
    std::unique_ptr<BVKnob> hpfKnob;      // PARAM_ID 2, Hz

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BVCabinet)
};

// A cabinet caption: bold 14 px sans-serif ("Liberation Sans" where installed), centred, black.
void setupLabelStyle (juce::Label& label);
