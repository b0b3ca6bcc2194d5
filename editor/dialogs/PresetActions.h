#pragma once

#include "core/presets/PresetsManager.h"
#include "core/state/PluginState.h"

#include <juce_core/juce_core.h>

#include <functional>

// The editor's writing statements on the preset database (SAVE, DELETE, Save As) and the document they store.
// Every value is bound to a placeholder; each statement gives an empty text when it ran, else the database's
// message, which callers show.
class PresetActions
{
public:
    PresetActions() = delete;

    // The preset form of the state on one line, without XML declaration: the "content" of a preset row.
    static juce::String documentText (const PluginState& state);

    // SAVE: replaces the document of the row with that id.
    static juce::String updateContent (PresetsManager& presets, int id, const juce::String& content);
    // DELETE: removes the row with that id.
    static juce::String deletePreset (PresetsManager& presets, int id);
    // Save As: a new row; newId gets its id (0 when nothing was inserted).
    static juce::String insertPreset (PresetsManager& presets, const juce::String& name, const juce::String& content,
                                      const juce::String& catalog, int& newId);

    // Runs a write on the current state under the processor's lock (its editState).
    using StateEdit = std::function<void (const std::function<void (PluginState&)>&)>;
    // After `saved` was stored in row presetId: that row becomes the current preset, unedited, but only while
    // `saved` is still the current state (a preset MIDI recalled meanwhile is another sound). Whether it was.
    static bool markStored (const StateEdit& edit, const PluginState* saved, int presetId);
};
