#include "editor/dialogs/PresetActions.h"

#include "core/presets/PresetConstants.h"
#include "core/presets/PresetUtil.h"

#include <limits>

juce::String PresetActions::documentText (const PluginState& state)
{
    return PresetUtil::toText (*state.createXML (true));
}

juce::String PresetActions::updateContent (PresetsManager& presets, int id, const juce::String& content)
{
    return presets.connection.executeCommands ("UPDATE " + TABLE_PRESETS + " SET content = ? WHERE id = ?",
                                               { content, id });
}

juce::String PresetActions::deletePreset (PresetsManager& presets, int id)
{
    return presets.connection.executeCommands ("DELETE FROM " + TABLE_PRESETS + " WHERE id = ?", { id });
}

juce::String PresetActions::insertPreset (PresetsManager& presets, const juce::String& name,
                                          const juce::String& content, const juce::String& catalog, int& newId)
{
    juce::int64 rowId = 0;
    const auto result =
        presets.connection.executeInsert ("INSERT INTO " + TABLE_PRESETS + " (name, content, catalog) VALUES (?, ?, ?)",
                                          { name, content, catalog }, rowId);
    newId = juce::isPositiveAndBelow (rowId, (juce::int64) std::numeric_limits<int>::max()) ? (int) rowId : 0;
    return result;
}

bool PresetActions::markStored (const StateEdit& edit, const PluginState* saved, int presetId)
{
    bool stillCurrent = false;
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
