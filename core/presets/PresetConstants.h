#pragma once

#include <juce_core/juce_core.h>

// Names of the preset database: its file in the user's preset folder and its two tables.
inline const juce::String PRESETS_DB_FILENAME ("Presets.db");
inline const juce::String TABLE_DB_INFO ("db_info");
inline const juce::String TABLE_PRESETS ("presets");
