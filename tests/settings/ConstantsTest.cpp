// The shared names whose texts other programs and stored files depend on.

#include "core/settings/Constants.h"
#include "core/presets/PresetConstants.h"
#include "update/UpdateConstants.h"

#include <gtest/gtest.h>

namespace
{
TEST (Constants, TheUpdateAddressIsTheBaseAddressFollowedByTheCheckPath)
{
    const struct
    {
        const char* base;
        const char* address;
    } cases[] = {
        { "https://api.tonzik.example/", "https://api.tonzik.example/Api/check_update" },
        { "https://tonzik.example/service/v2/", "https://tonzik.example/service/v2/Api/check_update" },
        { "", "" }, // no service configured: nothing to post to
    };
    for (const auto& c : cases)
        EXPECT_EQ (checkUpdateAddressUnder (c.base), juce::String (c.address)) << c.base;

    // The build's own address follows the same rule, and its addresses are https ones ending with a slash (the
    // build refuses any other), or none.
    EXPECT_EQ (URL_CHECK_UPDATE, checkUpdateAddressUnder (URL_API_BASE));
    for (const auto& configured : { URL_API_BASE, URL_WEBSITE })
    {
        if (configured.isEmpty())
            continue;
        EXPECT_TRUE (configured.startsWith ("https://")) << configured;
        EXPECT_TRUE (configured.endsWith ("/")) << configured;
        EXPECT_GT (configured.length(), 9) << configured;
        EXPECT_FALSE (configured.containsAnyOf ("\" ")) << configured;
    }
}

TEST (Constants, NamedTextsAreTheOnesStoredFilesAndTheServiceUse)
{
    const struct
    {
        juce::String actual;
        const char* expected;
    } cases[] = {
        { PRODUCT_ID, "1" },
        { APP_NAME, "TonzikAmp" },
        { APP_VERSION, "1.1.0" },
        { APP_PROPERTY_CHECK_UPDATE_TIME, "CheckUpdateTime" },
        { COMBOBOX_NAME_SAVE_PRESET, "save_preset_combobox_name" },
        { IDENT_PARAM_ID.toString(), "PARAM_ID" },
        { PRESETS_DB_FILENAME, "Presets.db" },
        { TABLE_DB_INFO, "db_info" },
        { TABLE_PRESETS, "presets" },
        { RESPONSE_CODE.toString(), "code" },
        { RESPONSE_MSG.toString(), "msg" },
        { RESPONSE_DATA.toString(), "data" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.actual, juce::String (c.expected)) << c.expected;
    EXPECT_EQ (ID_MENU_IR_LOADER, 6164);
}

TEST (Constants, EachComponentIdIsItsOwnName)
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
    for (const auto& c : ids)
        EXPECT_EQ (c.id, juce::String (c.name));
}

TEST (Constants, PresetNamesAllowLettersDigitsSpaceUnderscoreAndHyphenOnly)
{
    EXPECT_EQ (FILENAME_ALLOWED_CHARS.length(), 65);
    for (juce::juce_wchar c = 1; c < 0x300; ++c)
    {
        const bool expected = juce::CharacterFunctions::isLetterOrDigit (c) && c < 128;
        EXPECT_EQ (FILENAME_ALLOWED_CHARS.containsChar (c), expected || c == ' ' || c == '_' || c == '-') << (int) c;
    }
}
} // namespace
