// The three writing statements (insert, update, delete) on a scratch database: values bound, never pasted into
// the SQL, failures reported with the database's message.

#include "core/presets/PresetStatements.h"
#include "PresetTestSupport.h"

namespace
{
struct Row
{
    bool found = false;
    juce::String name, content, catalog;
};

Row rowOf (PresetsManager& presets, int id)
{
    auto rows = presets.connection.executeQuery (
        "SELECT name, content, catalog FROM " + TABLE_PRESETS + " WHERE id = ?", { id });
    if (! rows->next())
        return {};
    return { true, rows->getText (0), rows->getText (1), rows->getText (2) };
}

// Refuses every insert and update with this message, as a full disk or a locked file would.
void refuseWrites (PresetsManager& presets, const juce::String& message)
{
    for (const auto* event : { "INSERT", "UPDATE" })
        ASSERT_EQ (presets.connection.executeCommands ("CREATE TRIGGER refuse_" + juce::String (event) + " BEFORE "
                                                       + event + " ON presets BEGIN SELECT RAISE(ABORT, '" + message
                                                       + "'); END"),
                   "");
}

// Text that would end a quoted SQL value or start another statement if it were pasted in.
const juce::String HOSTILE = "<Preset Name=\"Bob's \"\"Lead\"\"\"/>'); DROP TABLE presets; --";

using PresetStatementsTest = FreshDatabase;
} // namespace

TEST_F (PresetStatementsTest, InsertStoresEveryValueVerbatimAndGivesTheNewRowsId)
{
    const int before = presetCount (*presets);

    int first = 0, second = 0;
    EXPECT_EQ (PresetStatements::insertPreset (*presets, "Crunch 'A'", HOSTILE, "Mine \"too\"", first), "");
    EXPECT_EQ (PresetStatements::insertPreset (*presets, "Crunch B", "<Preset/>", "Mine", second), "");

    // The template's presets come first; each insert is one new row with an id of its own.
    EXPECT_GT (first, 28);
    EXPECT_EQ (second, first + 1);
    EXPECT_EQ (presetCount (*presets), before + 2);

    const auto stored = rowOf (*presets, first);
    ASSERT_TRUE (stored.found);
    EXPECT_EQ (stored.name, "Crunch 'A'");
    EXPECT_EQ (stored.content, HOSTILE);
    EXPECT_EQ (stored.catalog, "Mine \"too\"");
    EXPECT_EQ (rowOf (*presets, second).catalog, "Mine");
}

TEST_F (PresetStatementsTest, UpdateAndDeleteTouchOnlyTheRowWithThatId)
{
    int target = 0, neighbour = 0;
    ASSERT_EQ (PresetStatements::insertPreset (*presets, "Target", "<Preset/>", "Mine", target), "");
    ASSERT_EQ (PresetStatements::insertPreset (*presets, "Neighbour", "<Preset/>", "Mine", neighbour), "");

    EXPECT_EQ (PresetStatements::updateContent (*presets, target, HOSTILE), "");
    EXPECT_EQ (rowOf (*presets, target).content, HOSTILE);
    EXPECT_EQ (rowOf (*presets, target).name, "Target");
    EXPECT_EQ (rowOf (*presets, neighbour).content, "<Preset/>");
    EXPECT_EQ (rowOf (*presets, 1).name, presets->getPresetItem (1).name);

    const int before = presetCount (*presets);
    EXPECT_EQ (PresetStatements::deletePreset (*presets, target), "");
    EXPECT_FALSE (rowOf (*presets, target).found);
    EXPECT_TRUE (rowOf (*presets, neighbour).found);
    EXPECT_EQ (presetCount (*presets), before - 1);

    // A row that is gone already: nothing to do, and nothing else goes.
    EXPECT_EQ (PresetStatements::deletePreset (*presets, target), "");
    EXPECT_EQ (PresetStatements::updateContent (*presets, target, "<Preset/>"), "");
    EXPECT_EQ (presetCount (*presets), before - 1);
    EXPECT_FALSE (rowOf (*presets, target).found);
}

TEST_F (PresetStatementsTest, FailuresComeBackWithTheDatabasesMessage)
{
    refuseWrites (*presets, "database or disk is full");
    const int before = presetCount (*presets);

    int id = -5;
    EXPECT_EQ (PresetStatements::insertPreset (*presets, "Lost", "<Preset/>", "Mine", id), "database or disk is full");
    EXPECT_EQ (id, 0);
    EXPECT_EQ (PresetStatements::updateContent (*presets, 1, "<Preset/>"), "database or disk is full");
    EXPECT_EQ (presetCount (*presets), before);
    EXPECT_NE (rowOf (*presets, 1).content, "<Preset/>");
}
