#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The editable text of the preset-category combo box: a category becomes part of the preset list, so only
// the characters allowed in preset names, at most 128 of them, can be typed.
class CatalogEditLabel : public juce::Label
{
public:
    static constexpr int MAX_LENGTH = 128;

    CatalogEditLabel() : juce::Label ({}, {}) {}

    // The caller owns the editor, which owns its input filter.
    juce::TextEditor* createEditorComponent() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CatalogEditLabel)
};
