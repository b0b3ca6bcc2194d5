// The test main gives each process a scratch home; JUCE's idea of the user's folders must be
// inside it, or a test could write to the real settings and documents.

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstdlib>
#include <string>

namespace
{
std::string variable (const char* name)
{
    const char* value = std::getenv (name);
    return value != nullptr ? value : "";
}

TEST (TestHome, EveryUserFolderIsInsideAFreshScratchHome)
{
    const juce::File home (variable ("HOME"));
    ASSERT_TRUE (home.getFullPathName().startsWith ("/tmp/tonzik-test-")) << home.getFullPathName();
    ASSERT_TRUE (home.isDirectory());

    for (const char* name : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_DOCUMENTS_DIR", "TMPDIR" })
    {
        const juce::File folder (variable (name));
        EXPECT_TRUE (folder.isDirectory()) << name;
        EXPECT_TRUE (folder.isAChildOf (home)) << name;
    }

    using Location = juce::File::SpecialLocationType;
    for (const auto location : { Location::userHomeDirectory, Location::userDocumentsDirectory,
                                 Location::userApplicationDataDirectory, Location::tempDirectory })
    {
        const auto folder = juce::File::getSpecialLocation (location);
        EXPECT_TRUE (folder == home || folder.isAChildOf (home)) << folder.getFullPathName();
    }

    EXPECT_EQ (juce::File::getSpecialLocation (Location::userDocumentsDirectory), home.getChildFile ("Documents"));
    EXPECT_EQ (juce::File::getSpecialLocation (Location::userApplicationDataDirectory), home.getChildFile (".config"));
}
} // namespace
