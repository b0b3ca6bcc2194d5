#pragma once

// Shared by the editor's control tests: fresh JUCE singletons per test, a scratch data root with hand-drawn
// fixture images, and painting components into images to read pixels back.

#include "MessageLoop.h"
#include "core/catalogue/DataRoot.h"
#include "core/catalogue/EffectsManager.h"
#include "core/catalogue/ResLoader.h"
#include "core/presets/PresetsManager.h"
#include "editor/dialogs/MessageBoxes.h"
#include "editor/look/BrivonLookAndFeel.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

// A click as the user makes it, through the button's own click path (which posts the click), delivered by the
// message loop with what it posts in turn.
inline void clickAndDeliver (juce::Button& button)
{
    button.triggerClick();
    EXPECT_TRUE (testloop::deliverPosted()) << "the click was not delivered";
}

// Writes down every box and answers questions with `answer`; with `holdQuestions`, questions that do not wait
// for their answer stay open until answerHeld, as they do while the user thinks.
class BoxRecorder
{
public:
    BoxRecorder()
    {
        MessageBoxes::setPresenter ([this] (const MessageBoxes::Box& box, std::function<void (bool)> closed) {
            boxes.push_back (box);
            if (onBox)
                onBox (box);
            if (holdQuestions && box.okCancel && ! box.blocking)
                held.push_back (std::move (closed));
            else
                closed (answer);
        });
    }
    ~BoxRecorder() { MessageBoxes::setPresenter ({}); }

    BoxRecorder (const BoxRecorder&) = delete;
    BoxRecorder& operator= (const BoxRecorder&) = delete;

    // Answers every question held so far, oldest first.
    void answerHeld (bool ok)
    {
        auto open = std::move (held);
        held.clear();
        for (auto& closed : open)
            closed (ok);
    }

    std::vector<MessageBoxes::Box> boxes;
    bool answer = true;
    bool holdQuestions = false;
    std::vector<std::function<void (bool)>> held;
    std::function<void (const MessageBoxes::Box&)> onBox;
};

class EditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The initialiser's end deletes the singletons and the image cache, so each test starts afresh.
        gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        base = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("editor", "");
        root = base.getChildFile ("TonzikAmp");
        ASSERT_TRUE (root.createDirectory());
        DataRoot::setDataRootForTesting (root);
    }

    void TearDown() override
    {
        juce::ModifierKeys::currentModifiers = {};
        DataRoot::setDataRootForTesting ({});
        gui.reset();
        base.deleteRecursively();
    }

    // Writes a PNG of width x height into the image folder of that scale, drawn by paint.
    void writeImage (const juce::String& name, int width, int height,
                     const std::function<void (juce::Graphics&)>& paint, bool doubleScale = false)
    {
        juce::Image image (juce::Image::ARGB, width, height, true);
        {
            juce::Graphics g (image);
            paint (g);
        }
        const auto file = root.getChildFile (doubleScale ? "Images" : "Images@1x").getChildFile (name);
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
    }

    void writeFilledImage (const juce::String& name, int width, int height, juce::Colour colour,
                           bool doubleScale = false)
    {
        writeImage (
            name, width, height, [colour] (juce::Graphics& g) { g.fillAll (colour); }, doubleScale);
    }

    // A vertical strip of `frames` frames, frameWidth x frameHeight each, frame k filled with frameColour (k).
    void writeStrip (const juce::String& name, int frameWidth, int frameHeight, int frames)
    {
        writeImage (name, frameWidth, frameHeight * frames, [=] (juce::Graphics& g) {
            for (int k = 0; k < frames; ++k)
            {
                g.setColour (frameColour (k));
                g.fillRect (0, k * frameHeight, frameWidth, frameHeight);
            }
        });
    }

    static juce::Colour frameColour (int k) { return juce::Colour ((juce::uint8) k, 0x40, 0x80); }

    // Which fixture frame a pixel shows: -1 for a pixel no frame painted.
    static int frameAt (const juce::Image& image, int x, int y)
    {
        const auto pixel = image.getPixelAt (x, y);
        if (pixel.getAlpha() != 0xff || pixel.getGreen() != 0x40 || pixel.getBlue() != 0x80)
            return -1;
        return pixel.getRed();
    }

    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
    juce::File base;
    juce::File root; // the data root: catalogue and image folders
};

// With the program's look-and-feel, made after JUCE starts and deleted before it ends.
class LookedEditorTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        look = std::make_unique<BrivonLookAndFeel>();
    }

    void TearDown() override
    {
        look.reset();
        EditorTest::TearDown();
    }

    std::unique_ptr<BrivonLookAndFeel> look;
};

// The component and its children drawn into a transparent image of its size.
inline juce::Image paintComponent (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()),
                       true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, true);
    return image;
}

// Paints through a drawing operation into a transparent image.
inline juce::Image paintWith (int width, int height, const std::function<void (juce::Graphics&)>& paint)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    paint (g);
    return image;
}

// A left-button event on a component from the main mouse source, pressed at downAt and now at position; a
// drag when the two differ.
inline juce::MouseEvent mouseEventOn (juce::Component& component, juce::Point<float> position,
                                      juce::Point<float> downAt, int clicks)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(),
             position,
             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &component,
             &component,
             now,
             downAt,
             now,
             clicks,
             position != downAt };
}

// Anti-aliased edges of filled paths may miss full coverage by a step or two.
inline ::testing::AssertionResult colourNear (juce::Colour actual, juce::uint32 expected, int tolerance = 3)
{
    const juce::Colour wanted (expected);
    const int channels[][2] = { { actual.getAlpha(), wanted.getAlpha() },
                                { actual.getRed(), wanted.getRed() },
                                { actual.getGreen(), wanted.getGreen() },
                                { actual.getBlue(), wanted.getBlue() } };
    for (const auto& channel : channels)
        if (std::abs (channel[0] - channel[1]) > tolerance)
            return ::testing::AssertionFailure() << "0x" << actual.toString() << " is not 0x" << wanted.toString();
    return ::testing::AssertionSuccess();
}

// The preset database of the test's home as the template makes it (28 factory presets), nothing a previous test
// added or removed.
inline void resetPresetDatabase()
{
    if (auto* open = PresetsManager::manager.load())
        delete open;
    PresetsManager::getDefaultDatabaseFile().getParentDirectory().deleteRecursively();
    ASSERT_TRUE (PresetsManager::instance()->connection.isOpen());
}

inline bool hasDisplay()
{
    const char* display = std::getenv ("DISPLAY");
    return display != nullptr && *display != 0;
}

// Whether there is a display. Set while the program starts, before any test: on a display the tests run as the
// program does, as a standalone application in JUCE's eyes, so that JUCE traps X errors itself. Xlib's own
// handler ends the process at the first one, and a bare virtual display without a window manager lacks atoms
// that JUCE sets on its windows.
inline const bool displayTestsCanRun = [] {
    if (! hasDisplay())
        return false;
    if (juce::JUCEApplicationBase::createInstance == nullptr)
        juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    return true;
}();

// A plain window on the display, drawn with the given look, for the tests that need one.
class DesktopWindow : public juce::Component
{
public:
    DesktopWindow (juce::LookAndFeel& look, juce::Rectangle<int> bounds)
    {
        setLookAndFeel (&look);
        setBounds (bounds);
        addToDesktop (0);
        setVisible (true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100); // mapped before anything asks
    }

    ~DesktopWindow() override
    {
        removeFromDesktop();
        setLookAndFeel (nullptr);
    }
};

// Gives a component of a DesktopWindow the keyboard focus. Without a window manager nobody else does, and menus
// close themselves while no window of the program has it.
inline bool giveFocus (juce::Component& component)
{
    component.setWantsKeyboardFocus (true);
    component.grabKeyboardFocus();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    return component.hasKeyboardFocus (true);
}

#define SKIP_WITHOUT_DISPLAY()                                                                                         \
    if (! displayTestsCanRun)                                                                                          \
    GTEST_SKIP() << "needs a display: run under xvfb-run (ctest does, as Editor.OnVirtualDisplay)"

// Why pictures from the installed data cannot be drawn, or empty when they can: the build generates the catalogue
// TonzikAmp.xml and the folders Images/ and Images@1x/ under <build>/share/Brivon/TonzikAmp/.
inline juce::String installedDataMissing()
{
    const auto dataRoot = DataRoot::getDataRoot();
    if (EffectsManager::getCatalogueFile().existsAsFile() && dataRoot.getChildFile ("Images@1x").isDirectory()
        && dataRoot.getChildFile ("Images").isDirectory())
        return {};
    return "no installed data at " + dataRoot.getFullPathName()
           + " (the catalogue TonzikAmp.xml and Images/, Images@1x/, which the build generates)";
}

// The display scale the pictures are drawn at. The editor's paint tells the loader its scale; here the picture
// does, and the images already decoded at the other scale go.
inline void useDisplayScale (float scale)
{
    ResLoader::getInstance()->displayScale = scale;
    juce::ImageCache::releaseUnusedImages();
}

// For a person to look at: the component drawn at a display scale into build/artefacts/<relativeName>.
inline void writeArtefact (juce::Component& board, const juce::String& relativeName, float scale)
{
    const auto file = juce::File (TONZIK_BINARY_DIR).getChildFile ("artefacts").getChildFile (relativeName);
    ASSERT_TRUE (file.getParentDirectory().createDirectory());

    const auto picture = board.createComponentSnapshot (board.getLocalBounds(), true, scale);
    EXPECT_EQ (picture.getWidth(), juce::roundToInt ((float) board.getWidth() * scale)) << relativeName;

    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (picture, out));
}

// For a person to look at: the component that makeBoard builds, drawn from the installed data at display scales 1
// and 2 into build/artefacts/<name>-1x.png and <name>-2x.png.
inline void drawArtefactsAtBothScales (const juce::String& name,
                                       const std::function<std::unique_ptr<juce::Component>()>& makeBoard)
{
    for (const int scale : { 1, 2 })
    {
        useDisplayScale ((float) scale);
        const auto board = makeBoard();
        writeArtefact (*board, name + "-" + juce::String (scale) + "x.png", (float) scale);
    }
}
