// The document that SAVE and Save As store for a state.

#include "DialogTestSupport.h"

#include "editor/dialogs/PresetActions.h"

using PresetActionsTest = DialogTest;

TEST_F (PresetActionsTest, TheDocumentIsThePresetFormOnOneLineWithoutDeclaration)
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
