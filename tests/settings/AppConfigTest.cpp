// Where settings and user files live, and settings handles that never lose each other's changes.

#include "core/settings/AppConfig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

namespace
{
// Tests that settings handles from AppConfig work on one shared file without losing each other's
// changes, across handles and threads. Each handle keeps its own copy of the values once asked for
// them, and a save has to put its changes on top of what the file holds by then. The fixture
// deletes that file before each test, so the environment must point HOME and XDG_CONFIG_HOME at a
// scratch place. A new handle, or JUCE's own PropertiesFile, then shows what reached the disk.
juce::File home() { return juce::File (juce::CharPointer_UTF8 (std::getenv ("HOME"))); }

juce::File settingsFile() { return AppConfig::getSettingsOptions().getDefaultFile(); }

class AppConfigTest : public ::testing::Test
{
protected:
    // The ASSERT comes before the deletion: a settings file outside the home ends the test here,
    // and gtest then skips its body.
    void SetUp() override
    {
        // Each test starts from no settings file; this is always inside the scratch home.
        ASSERT_TRUE (settingsFile().isAChildOf (home()));
        settingsFile().deleteFile();
    }
};

TEST_F (AppConfigTest, FoldersFollowTheUsersHomeAndXdgFolders)
{
    const juce::File config (juce::CharPointer_UTF8 (std::getenv ("XDG_CONFIG_HOME")));
    EXPECT_EQ (settingsFile(), config.getChildFile ("TonzikAmp/TonzikAmp.settings"));

    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    EXPECT_EQ (documents, home().getChildFile ("Documents"));
    EXPECT_EQ (AppConfig::getApplicationUserFilesPath(), documents.getFullPathName() + "/Brivon/TonzikAmp/");
    // The joined text has a doubled slash and one at the end, and must still name the same folder.
    EXPECT_EQ (juce::File (AppConfig::getApplicationUserFilesPath() + "/Presets/"),
               documents.getChildFile ("Brivon/TonzikAmp/Presets"));
}

TEST_F (AppConfigTest, ASavedValueIsSeenByLaterHandlesAndTheFileIsJucesFormat)
{
    const auto options = AppConfig::getSettingsOptions();
    // Milliseconds JUCE waits after a change before it saves by itself; the tests save or delete a
    // handle instead of waiting.
    EXPECT_EQ (options.millisecondsBeforeSaving, 3000);
    EXPECT_FALSE (options.ignoreCaseOfKeyNames);
    EXPECT_EQ (options.storageFormat, juce::PropertiesFile::storeAsXML);

    auto first = AppConfig::getApplicationProperties();
    EXPECT_FALSE (settingsFile().exists()); // nothing is read or written before the settings are asked for
    first->getUserSettings()->setValue ("CheckUpdateTime", "1700000000000");
    EXPECT_TRUE (first->getUserSettings()->save());

    const juce::String midi =
        R"(<MIDISettings><ControlChangeSettings><CC ParamID="1" Number="7"/></ControlChangeSettings></MIDISettings>)";
    {
        auto second = AppConfig::getApplicationProperties();
        EXPECT_EQ (second->getUserSettings()->getValue ("CheckUpdateTime"), "1700000000000");
        EXPECT_EQ (second->getUserSettings()->getValue ("checkupdatetime"), ""); // keys keep their case
        second->getUserSettings()->setValue ("MIDISettings", midi);
    } // deleting a handle writes what it changed

    // Read by JUCE's own class, not through AppConfig, which shows that the file is in the plain
    // PropertiesFile format.
    juce::PropertiesFile juceReader (settingsFile(), options);
    EXPECT_EQ (juceReader.getValue ("CheckUpdateTime"), "1700000000000");
    const auto xml = juceReader.getXmlValue ("MIDISettings");
    ASSERT_NE (xml, nullptr);
    // Written on one line without a header, so the layout given to the nested XML in the file does
    // not matter.
    EXPECT_EQ (xml->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()), midi);
    // Looking up the lower-case key above must not have added an entry.
    EXPECT_EQ (juceReader.getAllProperties().size(), 2);
}

TEST_F (AppConfigTest, HandlesOpenAtOnceKeepEachOthersChanges)
{
    auto updateCheck = AppConfig::getApplicationProperties();
    auto midiDialog = AppConfig::getApplicationProperties();
    // Saved before the other handle loads, so that handle has this key in its copy.
    updateCheck->getUserSettings()->setValue ("Stale", "x");
    updateCheck->getUserSettings()->save();
    midiDialog->getUserSettings(); // read before the update check's next save

    updateCheck->getUserSettings()->setValue ("CheckUpdateTime", 42);
    updateCheck->getUserSettings()->removeValue ("Stale");
    EXPECT_TRUE (updateCheck->getUserSettings()->save());
    // This handle's copy still holds Stale and lacks CheckUpdateTime; writing it out whole would
    // bring back the one and lose the other.
    midiDialog->getUserSettings()->setValue ("MIDISettings", "<MIDISettings/>");
    EXPECT_TRUE (midiDialog->getUserSettings()->save());

    auto later = AppConfig::getApplicationProperties();
    EXPECT_EQ (later->getUserSettings()->getIntValue ("CheckUpdateTime"), 42);
    EXPECT_EQ (later->getUserSettings()->getValue ("MIDISettings"), "<MIDISettings/>");
    EXPECT_FALSE (later->getUserSettings()->containsKey ("Stale")); // the removal stays removed

    // A save also brings the saving handle up to date.
    EXPECT_EQ (midiDialog->getUserSettings()->getIntValue ("CheckUpdateTime"), 42);
}

TEST_F (AppConfigTest, ThreadsSavingAtOnceLoseNothing)
{
    constexpr int threads = 6;
    constexpr int rounds = 40;

    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back ([t] {
            for (int round = 1; round <= rounds; ++round)
            {
                // A new handle each round, deleted at its end; odd rounds rely on that deletion to
                // write.
                auto properties = AppConfig::getApplicationProperties();
                auto* settings = properties->getUserSettings();
                settings->setValue ("thread" + juce::String (t), round);
                // A key of its own for each thread and round, 240 in all, so one lost save shows
                // up as a missing key.
                settings->setValue ("round" + juce::String (t) + "_" + juce::String (round), "done");
                if (round % 2 == 0)
                    settings->save(); // the others are written when the handle goes
            }
        });
    for (auto& worker : workers)
        worker.join();

    auto properties = AppConfig::getApplicationProperties();
    auto* settings = properties->getUserSettings();
    for (int t = 0; t < threads; ++t)
    {
        EXPECT_EQ (settings->getIntValue ("thread" + juce::String (t)), rounds) << t;
        for (int round = 1; round <= rounds; ++round)
            EXPECT_TRUE (settings->containsKey ("round" + juce::String (t) + "_" + juce::String (round)))
                << t << " " << round;
    }
}

// The first saves of a run race to make the settings folder; none of them may be refused for it.
TEST_F (AppConfigTest, FirstSavesIntoAMissingFolderAllSucceed)
{
    constexpr int threads = 8;
    constexpr int attempts = 20;
    const auto folder = settingsFile().getParentDirectory();

    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        // With the folder left in place the attempt would not test its creation, hence the ASSERT.
        ASSERT_TRUE (folder.deleteRecursively());
        std::atomic<int> ready { 0 };
        std::atomic<int> saved { 0 };
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t)
            workers.emplace_back ([&, t] {
                auto properties = AppConfig::getApplicationProperties();
                auto* settings = properties->getUserSettings();
                settings->setValue ("first" + juce::String (t), attempt);
                ++ready;
                // The values are set by now; each thread waits for all 8, so that the saves start
                // close together.
                while (ready.load() < threads)
                    std::this_thread::yield();
                if (settings->save())
                    ++saved;
            });
        // The threads use ready, saved and attempt by reference, so they must end before these go
        // out of scope.
        for (auto& worker : workers)
            worker.join();
        ASSERT_EQ (saved.load(), threads) << "attempt " << attempt;

        auto properties = AppConfig::getApplicationProperties();
        // The number differs in each attempt, so a value left from an earlier one would not match.
        for (int t = 0; t < threads; ++t)
            ASSERT_EQ (properties->getUserSettings()->getValue ("first" + juce::String (t)), juce::String (attempt))
                << "attempt " << attempt << " thread " << t;
    }
}

TEST_F (AppConfigTest, AnUnreadableFileReadsAsEmptyAndIsReplacedOnSave)
{
    ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
    ASSERT_TRUE (settingsFile().replaceWithText ("<PROPERTIES><VALUE name=\"cut off"));

    auto properties = AppConfig::getApplicationProperties();
    EXPECT_EQ (properties->getUserSettings()->getAllProperties().size(), 0);
    properties->getUserSettings()->setValue ("CheckUpdateTime", 7);
    EXPECT_TRUE (properties->getUserSettings()->save());

    // The temporary handle lives until the end of the statement, so the settings pointer is still
    // valid when read.
    EXPECT_EQ (AppConfig::getApplicationProperties()->getUserSettings()->getIntValue ("CheckUpdateTime"), 7);
}
} // namespace
