/*
 * Turns a state into preset text and marks it as stored.
 */
#include "editor/dialogs/PresetActions.h"

#include "core/presets/PresetUtil.h"

juce::String PresetActions::documentText (const PluginState& state)
{
    return PresetUtil::toText (*state.createXML (true));
}

bool PresetActions::markStored (const StateEdit& edit, const PluginState* saved, int presetId)
{
    bool stillCurrent = false;
    // The result is returned right after this call, so edit must run the write before it returns;
    // saved is compared by address only.
    edit ([&] (PluginState& state) {
        stillCurrent = &state == saved;
        if (stillCurrent)
        {
            state.currentPresetIndex = presetId;
            state.presetEdited = false;
        }
    });
    return stillCurrent;
}
