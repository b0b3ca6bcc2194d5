/*
 * Updates, deletes and inserts rows of the preset table through the connection of the
 * PresetsManager passed in, handing the connection's result string back unchanged.
 */
#include "core/presets/PresetStatements.h"

#include "core/presets/PresetConstants.h"

#include <limits>

juce::String PresetStatements::updateContent (PresetsManager& presets, int id, const juce::String& content)
{
    return presets.connection.executeCommands ("UPDATE " + TABLE_PRESETS + " SET content = ? WHERE id = ?",
                                               { content, id });
}

juce::String PresetStatements::deletePreset (PresetsManager& presets, int id)
{
    return presets.connection.executeCommands ("DELETE FROM " + TABLE_PRESETS + " WHERE id = ?", { id });
}

juce::String PresetStatements::insertPreset (PresetsManager& presets, const juce::String& name,
                                             const juce::String& content, const juce::String& catalog, int& newId)
{
    juce::int64 rowId = 0;
    const auto result =
        presets.connection.executeInsert ("INSERT INTO " + TABLE_PRESETS + " (name, content, catalog) VALUES (?, ?, ?)",
                                          { name, content, catalog }, rowId);
    // Row ids from 0 to 2147483646 pass through; a negative or larger one gives 0. rowId starts at
    // 0, so an insert that leaves it unset gives 0 too.
    newId = juce::isPositiveAndBelow (rowId, (juce::int64) std::numeric_limits<int>::max()) ? (int) rowId : 0;
    return result;
}
