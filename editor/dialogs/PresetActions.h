#pragma once

#include "core/state/PluginState.h"

#include <juce_core/juce_core.h>

#include <functional>

// What the frame and the Save As window do around a preset write (core/presets/PresetStatements): the document
// they store, and the state marked as stored afterwards.
class PresetActions
{
public:
    PresetActions() = delete;

    // The preset form of the state on one line, without XML declaration: the "content" of a preset row.
    static juce::String documentText (const PluginState& state);

    // Runs a write on the current state under the processor's lock (its editState).
    using StateEdit = std::function<void (const std::function<void (PluginState&)>&)>;
    // After `saved` was stored in row presetId: that row becomes the current preset, unedited, but only while
    // `saved` is still the current state (a preset MIDI recalled meanwhile is another sound). Whether it was.
    static bool markStored (const StateEdit& edit, const PluginState* saved, int presetId);
};
