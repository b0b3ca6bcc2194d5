// The editor's three preset statements (insert, update, delete) against the preset database of the sandboxed
// home: values bound, never pasted into the SQL, failures reported with the database's message.

#include "DialogTestSupport.h"

#include "editor/dialogs/PresetActions.h"

namespace
{
struct Row
{
    bool found = false;
    juce::String name, content, catalog;
};

Row rowOf (int id)
{
    auto rows = PresetsManager::instance()->connection.executeQuery (
        "SELECT name, content, catalog FROM " + TABLE_PRESETS + " WHERE id = ?", { id });
    if (! rows->next())
        return {};
    return { true, rows->getText (0), rows->getText (1), rows->getText (2) };
}

// Refuses every insert and update with this message, as a full disk or a locked file would.
void refuseWrites (const juce::String& message)
{
    auto& connection = PresetsManager::instance()->connection;
    for (const auto* event : { "INSERT", "UPDATE" })
        ASSERT_EQ (connection.executeCommands ("CREATE TRIGGER refuse_" + juce::String (event) + " BEFORE " + event
                                               + " ON presets BEGIN SELECT RAISE(ABORT, '" + message + "'); END"),
                   "");
}

// Text that would end a quoted SQL value or start another statement if it were pasted in.
const juce::String HOSTILE = "<Preset Name=\"Bob's \"\"Lead\"\"\"/>'); DROP TABLE presets; --";

using PresetStatements = DialogTest;
} // namespace

TEST_F (PresetStatements, InsertStoresEveryValueVerbatimAndGivesTheNewRowsId)
{
    auto& presets = *PresetsManager::instance();
    const int before = presetCount();

    int first = 0, second = 0;
    EXPECT_EQ (PresetActions::insertPreset (presets, "Crunch 'A'", HOSTILE, "Mine \"too\"", first), "");
    EXPECT_EQ (PresetActions::insertPreset (presets, "Crunch B", "<Preset/>", "Mine", second), "");

    // The template's presets come first; each insert is one new row with an id of its own.
    EXPECT_GT (first, 28);
    EXPECT_EQ (second, first + 1);
    EXPECT_EQ (presetCount(), before + 2);

    const auto stored = rowOf (first);
    ASSERT_TRUE (stored.found);
    EXPECT_EQ (stored.name, "Crunch 'A'");
    EXPECT_EQ (stored.content, HOSTILE);
    EXPECT_EQ (stored.catalog, "Mine \"too\"");
    EXPECT_EQ (rowOf (second).catalog, "Mine");
}

TEST_F (PresetStatements, UpdateAndDeleteTouchOnlyTheRowWithThatId)
{
    auto& presets = *PresetsManager::instance();
    int target = 0, neighbour = 0;
    ASSERT_EQ (PresetActions::insertPreset (presets, "Target", "<Preset/>", "Mine", target), "");
    ASSERT_EQ (PresetActions::insertPreset (presets, "Neighbour", "<Preset/>", "Mine", neighbour), "");

    EXPECT_EQ (PresetActions::updateContent (presets, target, HOSTILE), "");
    EXPECT_EQ (rowOf (target).content, HOSTILE);
    EXPECT_EQ (rowOf (target).name, "Target");
    EXPECT_EQ (rowOf (neighbour).content, "<Preset/>");
    EXPECT_EQ (rowOf (1).name, presets.getPresetItem (1).name);

    const int before = presetCount();
    EXPECT_EQ (PresetActions::deletePreset (presets, target), "");
    EXPECT_FALSE (rowOf (target).found);
    EXPECT_TRUE (rowOf (neighbour).found);
    EXPECT_EQ (presetCount(), before - 1);

    // A row that is gone already: nothing to do, and nothing else goes.
    EXPECT_EQ (PresetActions::deletePreset (presets, target), "");
    EXPECT_EQ (PresetActions::updateContent (presets, target, "<Preset/>"), "");
    EXPECT_EQ (presetCount(), before - 1);
    EXPECT_FALSE (rowOf (target).found);
}

TEST_F (PresetStatements, FailuresComeBackWithTheDatabasesMessage)
{
    auto& presets = *PresetsManager::instance();
    refuseWrites ("database or disk is full");
    const int before = presetCount();

    int id = -5;
    EXPECT_EQ (PresetActions::insertPreset (presets, "Lost", "<Preset/>", "Mine", id), "database or disk is full");
    EXPECT_EQ (id, 0);
    EXPECT_EQ (PresetActions::updateContent (presets, 1, "<Preset/>"), "database or disk is full");
    EXPECT_EQ (presetCount(), before);
    EXPECT_NE (rowOf (1).content, "<Preset/>");
}

TEST_F (PresetStatements, TheDocumentIsThePresetFormOnOneLineWithoutDeclaration)
{
    PluginState state;
    state.cabEffectID = -1;
    state.irFileName = "Bob's \"Live\" Room.wav";
    state.currentPresetIndex = 12;
    state.presetEdited = true;

    const auto text = PresetActions::documentText (state);
    EXPECT_TRUE (text.startsWith ("<Preset ")) << text;
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));

    // What the database gets back reads as the same sound; the state-only fields are not part of it.
    const auto document = juce::XmlDocument::parse (text);
    ASSERT_NE (document, nullptr);
    const PluginState back (*document);
    EXPECT_EQ (back.irFileName, state.irFileName);
    EXPECT_EQ (back.cabEffectID, -1);
    EXPECT_EQ (document->getChildByName ("CurrentPresetIndex"), nullptr);
}
