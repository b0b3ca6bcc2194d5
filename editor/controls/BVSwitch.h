#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// What a switch does; the editor's button handler routes a click by it.
enum SWITCH_TYPE
{
    SWITCH_TYPE_NONE = 0,              // image form: recognised by component id or by identity
    SWITCH_TYPE_POWER = 1,             // power of the amplifier or the pedal
    SWITCH_TYPE_AMP_PARAM = 2,         // amplifier parameter PARAM_ID := onValue or offValue
    SWITCH_TYPE_CHANNEL = 3,           // selects onChannel, or offChannel when off; offChannel -1: one of a radio set
    SWITCH_TYPE_CHANNEL_INDICATOR = 4, // lit while the amplifier is on `channel`
    SWITCH_TYPE_POWER_INDICATOR = 5,   // mirrors the pedal's power switch
    SWITCH_TYPE_PEDAL_PARAM = 6        // pedal parameter PARAM_ID := onValue or offValue
};

// The two-image toggle behind every switch and indicator of the editor. It draws its on or its off image and
// nothing else (no hover or pressed look), and never acts by itself: the editor reads its kind, PARAM_ID
// property, values and channels when it is clicked.
class BVSwitch : public juce::ToggleButton
{
public:
    // Catalogue form, from a "Switch" element, which is only read; starts on.
    explicit BVSwitch (const juce::XmlElement* element);
    // Image form; starts off, clicking toggles it.
    BVSwitch (const juce::String& onImageName, const juce::String& offImageName);
    ~BVSwitch() override;

    void paint (juce::Graphics&) override;

    int switchType = SWITCH_TYPE_NONE;
    float onValue = 0.0f;
    float offValue = 0.0f;
    int onChannel = 0;
    int offChannel = -1;
    int channel = 0;
    juce::String onImageName;
    juce::String offImageName;
    juce::Image onImage; // as loaded by the last paint
    juce::Image offImage;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BVSwitch)
};
