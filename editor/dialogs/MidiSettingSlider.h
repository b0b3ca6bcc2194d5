#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A cell of the control-change table: the controller number (-1 "OFF" to 127) or the minimum or maximum of a
// row's range (0 % to 100 %). Every change is written into the live row at once.
class MidiSettingSlider : public juce::Slider, private juce::Slider::Listener
{
public:
    // What the slider edits, by the table's column ids.
    enum Kind
    {
        controllerNumber = 2,
        minimum = 3,
        maximum = 4
    };

    explicit MidiSettingSlider (bool percent);
    ~MidiSettingSlider() override;

    void paint (juce::Graphics& g) override;
    juce::String getTextFromValue (double value) override;
    void lookAndFeelChanged() override;

    // On the selected row's orange the text box's grey text cannot be read: there it is white.
    void showRowSelected (bool selected);

    int sliderKind = controllerNumber;
    int rowIndex = -1; // the control-change row

private:
    void sliderValueChanged (juce::Slider* slider) override;
    juce::Label* valueBox() const;

    bool rowSelected = false;
    juce::Colour restingTextColour { 0xff939393 }; // the look's, taken whenever it makes the text box

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiSettingSlider)
};
