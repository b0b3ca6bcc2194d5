#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The box of the Save As window: a name field, a category box that lists the existing catalogs and takes a new
// one, and OK and Cancel. It only builds and places its parts; PresetSavingWindow configures them and listens.
class SavePresetDialogBox : public juce::Component
{
public:
    SavePresetDialogBox() = default;
    ~SavePresetDialogBox() override = default;

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::TextEditor nameEditor;
    juce::ComboBox categoryBox;
    juce::Label nameLabel;
    juce::Label categoryLabel;
    juce::Label titleLabel;
    juce::TextButton cancelButton;
    juce::TextButton okButton;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SavePresetDialogBox)
};
