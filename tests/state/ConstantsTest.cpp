// The shared names whose texts other programs and stored files depend on.

#include "core/settings/Constants.h"

#include <gtest/gtest.h>

namespace
{
TEST (Constants, TheUpdateAddressIsBuiltFromTheConfiguredBase)
{
    if (URL_API_BASE.isEmpty())
    {
        EXPECT_TRUE (URL_CHECK_UPDATE.isEmpty()); // no service configured: nothing to post to
        return;
    }
    EXPECT_TRUE (URL_API_BASE.startsWith ("https://"));
    EXPECT_TRUE (URL_API_BASE.endsWith ("/"));
    EXPECT_EQ (URL_CHECK_UPDATE, URL_API_BASE + "Api/check_update");
    EXPECT_FALSE (URL_CHECK_UPDATE.contains ("//Api"));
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
