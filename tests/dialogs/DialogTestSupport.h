#pragma once

// Shared by the dialog tests: a fresh JUCE world per test with the program's look-and-feel, a stand-in for every
// message box, the preset database of the sandboxed home reset to the template, and small helpers to click,
// find and paint.

#include "../editor/EditorTestSupport.h"

#include "ColourContrast.h"
#include "MessageLoop.h"

#include "core/midi/MIDIConfig.h"
#include "core/presets/PresetConstants.h"
#include "core/presets/PresetsManager.h"
#include "core/presets/SqliteResultset.h"
#include "core/settings/AppConfig.h"
#include "editor/dialogs/MessageBoxes.h"
#include "editor/look/BrivonLookAndFeel.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class DialogTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        look = std::make_unique<BrivonLookAndFeel>();
        juce::LookAndFeel::setDefaultLookAndFeel (look.get());
        resetPresetDatabase();
        removeSettingsFile();
    }

    void TearDown() override
    {
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        look.reset();
        removeSettingsFile();
        gui.reset(); // deletes the preset database's and the MIDI tables' singletons
    }

    static juce::File settingsFile() { return AppConfig::getSettingsOptions().getDefaultFile(); }

    static void removeSettingsFile()
    {
        auto file = settingsFile();
        if (file.isDirectory())
            file.deleteRecursively();
        file.deleteFile();
    }

    static juce::String storedValue (const juce::String& key)
    {
        return AppConfig::getApplicationProperties()->getUserSettings()->getValue (key);
    }

    static int presetCount()
    {
        auto rows = PresetsManager::instance()->connection.executeQuery ("SELECT count(*) FROM " + TABLE_PRESETS);
        return rows->next() ? rows->getInt (0) : -1;
    }

    BoxRecorder boxes;

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
    std::unique_ptr<BrivonLookAndFeel> look;
};

// Delivers the messages posted so far (command messages, asynchronous slider notifications) and what those post.
inline void deliverMessages() { EXPECT_TRUE (testloop::deliverPosted()) << "the messages were not delivered"; }

// Runs the message loop until the condition holds or the time is up; whether it holds.
inline bool deliverUntil (const std::function<bool()>& condition, int timeoutMs = testloop::GENEROUS_MS)
{
    return testloop::runUntil (condition, timeoutMs);
}

inline void click (juce::Button& button) { clickAndDeliver (button); }

// Writes a picture for people to look at into build/artefacts/dialogs/.
inline void writeArtefact (const juce::Image& image, const juce::String& name)
{
    const auto file = juce::File (TONZIK_BINARY_DIR).getChildFile ("artefacts/dialogs").getChildFile (name);
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
}
