// Every amplifier, cabinet and pedal of the installed catalogue (the one the build generates under
// <build>/share/Brivon/TonzikAmp/) builds its panel with the controls its element names, each inside the panel
// and drawn from images that exist; and a picture of every panel, for a person to look at, in
// build/artefacts/panels/. Both skip, saying so, when the build has no installed data.

#include "PanelTestSupport.h"

#include "core/state/PluginState.h"
#include "editor/ComponentIds.h"
#include "editor/EditorLayout.h"
#include "editor/look/BrivonLookAndFeel.h"
#include "editor/panels/BVAmplifier.h"
#include "editor/panels/BVCabinet.h"
#include "editor/panels/BVIRLoader.h"
#include "editor/panels/PedalSelector.h"

#include <cmath>

namespace
{
// Checks each panel of the installed catalogue against its own element, then renders the panels to
// PNG files. Setup skips the test when the data is absent; otherwise it installs the look and
// fetches the catalogue that both tests walk. The first test builds one panel per element,
// compares control counts and sizes, and hands the panel with its image names to expectWhole. The
// second fills panels from a PluginState, wraps them in a Backdrop and writes them out. The
// display scale lives in the ResLoader singleton, so it carries over from one panel to the next
// unless it is set back.
class InstalledPanels : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip here returns from SetUp and the test body does not run, so the catalogue pointer
        // is never used while null. TearDown still runs.
        if (const auto missing = installedDataMissing(); missing.isNotEmpty())
            GTEST_SKIP() << missing << ": the panels are neither checked nor drawn";

        // Set before any panel exists, because components without a look of their own draw and
        // measure with the default one.
        juce::LookAndFeel::setDefaultLookAndFeel (&look);
        catalogue = EffectsManager::getInstance();
    }

    // Runs before the fixture's members are destroyed, so JUCE never keeps a default pointing at a
    // dead look.
    void TearDown() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    // Every child of the panel inside it, and every image it names present at both display scales.
    static void expectWhole (juce::Component& panel, const juce::StringArray& images, const juce::String& what)
    {
        for (auto* child : panel.getChildren())
        {
            // A copy, so trimming a label changes the check and not the layout. With a font 14.3
            // high, a 40 px label counts as 15 px; its position and width are still checked in
            // full.
            auto bounds = child->getBounds();
            // A caption needs room for its line of text only.
            if (auto* label = dynamic_cast<juce::Label*> (child))
                bounds.setHeight (juce::jmin (bounds.getHeight(), (int) std::ceil (label->getFont().getHeight())));
            EXPECT_TRUE (panel.getLocalBounds().contains (bounds))
                << what << ": a control at " << bounds.toString() << " leaves the panel of " << panel.getWidth()
                << " x " << panel.getHeight();
        }

        auto* loader = ResLoader::getInstance();
        for (const float scale : { 1.0f, 2.0f })
        {
            // The scale has to change before the images are requested, since the loader is asked
            // by name only.
            loader->displayScale = scale;
            for (const auto& name : images)
                EXPECT_TRUE (loader->getImage (name).isValid())
                    << what << ": no image " << name << " at scale " << scale;
        }
        // The loader outlives this call, so the next panel must find it at scale 1. The checks
        // above are EXPECTs, which do not return early, so this line is reached after a failure
        // too.
        loader->displayScale = 1.0f;
    }

    static juce::StringArray imagesOf (const juce::OwnedArray<BVKnob>& knobs,
                                       const juce::OwnedArray<BVSwitch>& switches)
    {
        juce::StringArray names;
        // A rotary knob is checked by its pointer image, any other knob by its own image. A switch
        // gives both states, so the picture not currently showing is checked as well.
        for (auto* knob : knobs)
            names.add (knob->isRotary ? knob->pointerImageName : knob->imageName);
        for (auto* sw : switches)
            names.addArray ({ sw->onImageName, sw->offImageName });
        return names;
    }

    // build/artefacts/panels/<name>-1x.png or -2x.png.
    static void writePicture (juce::Component& component, const juce::String& name, float scale)
    {
        // The cast drops the fraction: 2.0 gives "-2x", but 1.5 would give "-1x" and overwrite the
        // picture at scale 1.
        writeArtefact (component, "panels/" + name + "-" + juce::String ((int) scale) + "x.png", scale);
    }

    // Declared first, so JUCE is running before the look and the listener are built and shuts down
    // after they are gone.
    juce::ScopedJuceInitialiser_GUI gui;
    BrivonLookAndFeel look;
    EffectsManager* catalogue = nullptr;
    RecordingEditor editor;
};

// A panel on the editor's fill colour, with a margin round it.
class Backdrop : public juce::Component
{
public:
    Backdrop (juce::Component& panel, int margin)
    {
        // The panel must have its final size by now: 400 x 300 with a margin of 8 gives 416 x 316.
        // The panel is added by reference and stays owned by the caller.
        setSize (panel.getWidth() + 2 * margin, panel.getHeight() + 2 * margin);
        panel.setTopLeftPosition (margin, margin);
        addAndMakeVisible (panel);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff0b0b0b)); }
};

juce::String idName (const EffectListItem& item) { return juce::String (item.id); }

// Knob settings spread over the travel, so that the pictures show several pointer positions.
void spreadValues (juce::HashMap<int, float>& values)
{
    // Gives 0.2, 0.35, 0.5, 0.65 and 0.8, then starts again, so index 5 holds 0.2 like index 0.
    for (int index = 0; index < 16; ++index)
        values.set (index, 0.2f + 0.15f * (float) (index % 5));
}

//==============================================================================
TEST_F (InstalledPanels, EveryEffectBuildsTheControlsItsElementNames)
{
    // With an empty list the loops below would pass without checking anything.
    ASSERT_FALSE (catalogue->ampList.isEmpty());
    ASSERT_FALSE (catalogue->cabList.isEmpty());
    ASSERT_FALSE (catalogue->boosterList.isEmpty());

    for (auto* item : catalogue->ampList)
    {
        const auto* element = catalogue->getElementByEffectID (item->id);
        ASSERT_NE (element, nullptr) << item->name;
        BVAmplifier panel (element, &editor, &editor);
        // True counts the switches inside radio groups too, because an amplifier builds them.
        const auto [knobs, switches] = controlsNamedBy (*element, true);
        EXPECT_EQ (panel.knobs.size(), knobs) << item->name;
        EXPECT_EQ (panel.switches.size(), switches) << item->name;
        EXPECT_EQ (panel.effectId, item->id);
        EXPECT_GT (panel.getWidth(), 0) << item->name;
        EXPECT_LE (panel.getWidth(), EditorLayout::Frame::PANEL_AREA_WIDTH) << item->name;
        EXPECT_LE (EditorLayout::Frame::PANEL_TOP + panel.getHeight(), EditorLayout::Frame::BOTTOM_BAR.getY())
            << item->name;

        // The cross-fade needs a power switch to follow.
        int powerSwitches = 0;
        // Counted by component ID, so a second power switch fails the test just as a missing one
        // does.
        for (auto* sw : panel.switches)
            powerSwitches += sw->getComponentID() == ID_BTN_AMP_POWER ? 1 : 0;
        EXPECT_EQ (powerSwitches, 1) << item->name;

        auto images = imagesOf (panel.knobs, panel.switches);
        images.addArray ({ panel.bkgdImageName, panel.bkgdOnImageName, item->thumbImage });
        expectWhole (panel, images, item->name);
    }

    for (auto* item : catalogue->cabList)
    {
        const auto* element = catalogue->getElementByEffectID (item->id);
        ASSERT_NE (element, nullptr) << item->name;
        EXPECT_EQ (controlsNamedBy (*element, true), std::make_pair (0, 0)) << item->name << ": its controls are fixed";
        BVCabinet panel (&editor, &editor);
        panel.updateWithXmlElement (element);
        EXPECT_LE (panel.getWidth(), EditorLayout::Frame::PANEL_AREA_WIDTH) << item->name;
        expectWhole (panel,
                     { panel.bkgdImageName, item->thumbImage, panel.powerSwitch->onImageName,
                       panel.powerSwitch->offImageName, panel.lpfKnob->backgroundImageName,
                       panel.lpfKnob->pointerImageName },
                     item->name);
    }

    for (auto* item : catalogue->boosterList)
    {
        const auto* element = catalogue->getElementByEffectID (item->id);
        ASSERT_NE (element, nullptr) << item->name;
        PluginState state;
        // Set before the selector is built, because its constructor creates the pedal panel from
        // this id.
        state.pedalEffectID = item->id;
        PedalSelector selector (&state, &editor, &editor, &editor);
        auto& pedal = *selector.pedalPanel;
        // False, since a pedal builds nothing for a radio group and counting its switches would
        // expect too many.
        const auto [knobs, switches] = controlsNamedBy (*element, false);
        EXPECT_EQ (pedal.knobs.size(), knobs) << item->name;
        EXPECT_EQ (pedal.switches.size(), switches) << item->name;
        EXPECT_TRUE (selector.getLocalBounds().contains (pedal.getBounds())) << item->name;
        auto images = imagesOf (pedal.knobs, pedal.switches);
        images.addArray ({ pedal.bkgdImageName, item->thumbImage });
        expectWhole (pedal, images, item->name);
    }

    BVIRLoader loader (&editor, &editor);
    loader.setBounds (EditorLayout::Frame::IR_LOADER_PANEL);
    expectWhole (
        loader,
        { "IRLoader/IRLoader.png", "IRLoader/thumb.png", "Switch/switch-ir-on.png", "Switch/switch-ir-off.png" },
        "impulse-response panel");
}

TEST_F (InstalledPanels, PictureOfEveryPanel)
{
    for (const float scale : { 1.0f, 2.0f })
    {
        useDisplayScale (scale);
        // Limits only the amplifiers, to three, and the cabinets, to two; the impulse-response
        // panel and the pedals are drawn in full at both scales.
        const bool all = scale == 1.0f; // at 2, a few of each kind

        for (int i = 0; i < catalogue->ampList.size() && (all || i < 3); ++i)
        {
            auto* item = catalogue->ampList[i];
            for (const bool on : { false, true })
            {
                BVAmplifier panel (catalogue->getElementByEffectID (item->id), &editor, &editor);
                PluginState state;
                spreadValues (state.ampKnobValues);
                panel.loadValues (state.ampKnobValues);
                panel.showChannel (0);
                panel.setPowerSwitches (on);
                // Stops the fade and puts it at its end value, so the picture shows the panel
                // fully on or fully off and not a moment in between.
                panel.stopTimer();
                panel.powerFade = on ? 1.0f : 0.0f;
                Backdrop backdrop (panel, 8);
                writePicture (backdrop, "amp-" + idName (*item) + (on ? "-on" : "-off"), scale);
            }
        }

        for (int i = 0; i < catalogue->cabList.size() && (all || i < 2); ++i)
        {
            auto* item = catalogue->cabList[i];
            BVCabinet panel (&editor, &editor);
            panel.updateWithXmlElement (catalogue->getElementByEffectID (item->id));
            PluginState state;
            state.cabKnobValues.set (0, 3.5f);
            state.cabKnobValues.set (1, 8000.0f);
            panel.updateKnobValues (state.cabKnobValues);
            // Even positions are on and odd ones off, so the set shows both states.
            panel.powerSwitch->setToggleState (i % 2 == 0, juce::dontSendNotification);
            Backdrop backdrop (panel, 8);
            writePicture (backdrop, "cab-" + idName (*item), scale);
        }

        {
            // A decaying response, the kind a user loads.
            juce::AudioBuffer<float> response (2, 24000);
            // A fixed seed draws the same waveform on every run.
            juce::Random random (7);
            for (int i = 0; i < response.getNumSamples(); ++i)
            {
                // Falls to about 0.37 after 2500 samples and to almost nothing by the last. The
                // random factor runs from -1 to just under 1.
                const float envelope = std::exp (-(float) i / 2500.0f);
                response.setSample (0, i, envelope * (random.nextFloat() * 2.0f - 1.0f));
                // Written out because a new AudioBuffer does not clear its samples.
                response.setSample (1, i, 0.0f);
            }
            BVIRLoader panel (&editor, &editor);
            panel.setSize (EditorLayout::Frame::IR_LOADER_PANEL.getWidth(),
                           EditorLayout::Frame::IR_LOADER_PANEL.getHeight());
            PluginState state;
            panel.updateKnobValues (state.irLoaderKnobValues);
            // 24000 samples at 48000 Hz make half a second. The response is declared before the
            // panel and so outlives it.
            panel.updateIRThumbnail (&response, "Small Room Close Mic.wav", 48000.0f, 24);
            panel.powerSwitch->setToggleState (true, juce::dontSendNotification);
            Backdrop backdrop (panel, 8);
            writePicture (backdrop, "ir-loader", scale);
        }

        // Each pedal in its call-out, pointing up at the pedal tile as in the editor.
        for (auto* item : catalogue->boosterList)
        {
            PluginState state;
            state.pedalEffectID = item->id;
            // Only the pedal with id 3 is drawn switched on; the others are bypassed.
            state.pedalBypass = item->id != 3;
            spreadValues (state.pedalKnobValues);
            PedalSelector selector (&state, &editor, &editor, &editor);
            juce::Component host;
            host.setSize (EditorLayout::PedalSelector::WIDTH + 80, EditorLayout::PedalSelector::HEIGHT + 110);
            // The target area is 130 wide and starts 65 left of the middle, so it is centred. It
            // ends at y 44, which leaves the host's extra height below it for the box and its
            // arrow. Selector and host are declared earlier and outlive the box that refers to
            // them.
            juce::CallOutBox box (selector, { host.getWidth() / 2 - 65, 4, 130, 40 }, &host);
            Backdrop backdrop (host, 0);
            writePicture (backdrop, "pedal-" + idName (*item), scale);
        }
    }
}
} // namespace
