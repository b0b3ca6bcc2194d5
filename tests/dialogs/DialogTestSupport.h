#pragma once

// Shared by the dialog tests: a fresh JUCE world per test with the program's look-and-feel, a stand-in for every
// message box, the preset database of the sandboxed home reset to the template, and small helpers to click,
// find and paint.

#include "../editor/EditorTestSupport.h"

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

#include <algorithm>
#include <cmath>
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

// Contrast between two colours as the web's accessibility rules reckon it: 1 for none, 21 for black on white;
// they ask 4.5 of text.
inline double contrastOf (juce::Colour a, juce::Colour b)
{
    auto luminance = [] (juce::Colour c) {
        auto linear = [] (juce::uint8 v) {
            const double s = v / 255.0;
            return s <= 0.04045 ? s / 12.92 : std::pow ((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear (c.getRed()) + 0.7152 * linear (c.getGreen()) + 0.0722 * linear (c.getBlue());
    };
    const double la = luminance (a), lb = luminance (b);
    return (std::max (la, lb) + 0.05) / (std::min (la, lb) + 0.05);
}

// The pixel of that area of a picture that stands out most from the background: the core of a text, say.
inline juce::Colour mostContrasting (const juce::Image& picture, juce::Rectangle<int> area, juce::Colour background)
{
    auto best = background;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (const auto pixel = picture.getPixelAt (x, y);
                contrastOf (pixel, background) > contrastOf (best, background))
                best = pixel;
    return best;
}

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
