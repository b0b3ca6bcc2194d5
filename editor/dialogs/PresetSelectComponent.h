#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The preset cell of a program-change row: shows the mapped preset's name and, on a click, a menu of every
// preset by catalog; the choice is written into the live row at once. A press also selects the cell's row.
class PresetSelectComponent : public juce::TextButton, private juce::Button::Listener
{
public:
    explicit PresetSelectComponent (const juce::String& presetName);
    ~PresetSelectComponent() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void paintButton (juce::Graphics& g, bool over, bool down) override;

    // The menu: one submenu per catalog, one item per preset, the preset id as item id.
    static juce::PopupMenu makePresetMenu();
    // Maps the row to the chosen preset and shows its name; 0 (nothing chosen) changes nothing.
    void applyChoice (int presetId);

    int rowIndex = -1; // the program-change row

private:
    void buttonClicked (juce::Button* button) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetSelectComponent)
};
