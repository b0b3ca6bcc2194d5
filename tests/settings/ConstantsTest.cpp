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
        { PRESETS_DB_FILENAME, "Presets.db" },
        { TABLE_DB_INFO, "db_info" },
        { TABLE_PRESETS, "presets" },
        { RESPONSE_CODE.toString(), "code" },
        { RESPONSE_MSG.toString(), "msg" },
        { RESPONSE_DATA.toString(), "data" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.actual, juce::String (c.expected)) << c.expected;
}
} // namespace
