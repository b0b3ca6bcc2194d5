// The names the editor gives its components, and what its name fields take.

#include "editor/ComponentIds.h"

#include <gtest/gtest.h>

namespace
{
// Pins the editor's shared identifiers to literal values, so a changed constant fails here. Fixed
// texts and the menu number are compared one by one, component ids run through a table pairing
// each with its spelling, and the preset-name character set is checked by length and by
// membership.
TEST (ComponentIds, NamedTextsAreTheOnesTheHandlersAndTheLookCompare)
{
    EXPECT_EQ (COMBOBOX_NAME_SAVE_PRESET, juce::String ("save_preset_combobox_name"));
    EXPECT_EQ (IDENT_PARAM_ID.toString(), juce::String ("PARAM_ID"));
    EXPECT_EQ (ID_MENU_IR_LOADER, 6164);
}

TEST (ComponentIds, EachComponentIdIsItsOwnName)
{
    const struct
    {
        juce::String id;
        const char* name;
    } ids[] = {
        { ID_BTN_PRESET_SAVE, "ID_BTN_PRESET_SAVE" },
        { ID_BTN_PRESET_SAVE_AS, "ID_BTN_PRESET_SAVE_AS" },
        { ID_BTN_PRESET_SAVE_AS_OK, "ID_BTN_PRESET_SAVE_AS_OK" },
        { ID_BTN_PRESET_SAVE_AS_CANCEL, "ID_BTN_PRESET_SAVE_AS_CANCEL" },
        { ID_BTN_PRESET_DELETE, "ID_BTN_PRESET_DELETE" },
        { ID_BTN_PRESET_PREVIOUS, "ID_BTN_PRESET_PREVIOUS" },
        { ID_BTN_PRESET_NEXT, "ID_BTN_PRESET_NEXT" },
        { ID_BTN_LOAD_IR, "ID_BTN_LOAD_IR" },
        { ID_BTN_AMP_POWER, "ID_BTN_AMP_POWER" },
        { ID_BTN_IRLOADER_POWER, "ID_BTN_IRLOADER_POWER" },
        { ID_BTN_STOMP_POWER, "ID_BTN_STOMP_POWER" },
        { ID_BTN_DELAY_POWER, "ID_BTN_DELAY_POWER" },
        { ID_BTN_REVERB_POWER, "ID_BTN_REVERB_POWER" },
        { ID_BTN_NOISE_GATE_SWITCH, "ID_BTN_NOISE_GATE_SWITCH" },
        { ID_BTN_INFO, "ID_BTN_INFO" },
        { ID_BTN_MIDI_SETTINGS, "ID_BTN_MIDI_SETTINGS" },
        { ID_BTN_STOMP, "ID_BTN_STOMP" },
        { ID_BAR_BTN_MIDI_PC, "ID_BAR_BTN_MIDI_PC" },
        { ID_BAR_BTN_MIDI_CC, "ID_BAR_BTN_MIDI_CC" },
        { ID_COMBO_PEDAL, "ID_COMBO_PEDAL" },
        { ID_COMBO_DELAY, "ID_COMBO_DELAY" },
        { SLIDER_ID_MIDI_SETTINGS, "SLIDER_ID_MIDI_SETTINGS" },
    };
    // The text appears in the failure message, so a mismatch shows which entry of the table broke.
    for (const auto& c : ids)
        EXPECT_EQ (c.id, juce::String (c.name));
}

TEST (ComponentIds, PresetNamesAllowLettersDigitsSpaceUnderscoreAndHyphenOnly)
{
    // 26 + 26 letters, 10 digits and 3 extra characters make 65. With the membership loop below,
    // this exact length leaves no room for a repeated character or for one beyond the scanned
    // range.
    EXPECT_EQ (FILENAME_ALLOWED_CHARS.length(), 65);
    for (juce::juce_wchar c = 1; c < 0x300; ++c)
    {
        // isLetterOrDigit also accepts accented letters, so the bound of 128 limits the
        // expectation to ASCII.
        const bool expected = juce::CharacterFunctions::isLetterOrDigit (c) && c < 128;
        EXPECT_EQ (FILENAME_ALLOWED_CHARS.containsChar (c), expected || c == ' ' || c == '_' || c == '-') << (int) c;
    }
}
} // namespace
