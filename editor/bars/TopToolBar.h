#pragma once

#include "editor/controls/DropdownButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The preset switch buttons' triangle: up for the previous preset, down for the next. The caller owns the button.
// The integer is not used.
std::unique_ptr<juce::DrawableButton> createPresetSwitchButton (bool up, int);

// The strip along the top of the editor: the current preset's name on the preset drop-down, the previous and
// next triangles, "SAVE", "SAVE AS", "DELETE", and at the right end "MIDI" and "INFO". The bar only shows them:
// every click goes to the button listener and the chosen preset to the drop-down listener (both the editor), which
// also sets the drop-down's name.
class TopToolBar : public juce::Component
{
public:
    TopToolBar (const juce::String& presetLabel, juce::Button::Listener* buttonListener,
                DropdownButton::Listener* dropdownListener);
    ~TopToolBar() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    static inline const juce::String BACKGROUND_IMAGE { "Panel/top.png" };

    DropdownButton presetDropdown;
    juce::TextButton saveButton;
    juce::TextButton saveAsButton;
    juce::TextButton deleteButton;
    juce::TextButton infoButton;
    juce::TextButton midiButton;
    std::unique_ptr<juce::DrawableButton> previousButton;
    std::unique_ptr<juce::DrawableButton> nextButton;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TopToolBar)
};
