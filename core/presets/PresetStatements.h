#pragma once

#include "core/presets/PresetsManager.h"

#include <juce_core/juce_core.h>

// The writing statements on the preset database: SAVE, DELETE and Save As, which the frame and the dialogs call.
// Every value is bound to a placeholder; each statement gives an empty text when it ran, else the database's
// message, which callers show.
class PresetStatements
{
public:
    PresetStatements() = delete;

    // SAVE: replaces the document of the row with that id.
    static juce::String updateContent (PresetsManager& presets, int id, const juce::String& content);
    // DELETE: removes the row with that id.
    static juce::String deletePreset (PresetsManager& presets, int id);
    // Save As: a new row; newId gets its id (0 when nothing was inserted).
    static juce::String insertPreset (PresetsManager& presets, const juce::String& name, const juce::String& content,
                                      const juce::String& catalog, int& newId);
};
