// The editor frame on a processor, from a fixture catalogue and fixture images: where every child sits and what
// it shows at construction, the cabinet side by the stored cabinet, ids the catalogue lacks, the panels built
// from their elements and refreshed from a sound state, the editor's own painting, the shared look-and-feel, the
// start-up update rule and the overlay above every panel.

#include "EditorFixture.h"

#include "core/presets/PresetUtil.h"
#include "core/stages/EffectFactory.h"
#include "editor/EditorLayout.h"

#include <memory>
#include <typeinfo>

namespace
{
namespace Frame = EditorLayout::Frame;

using EditorFrameTest = EditorOnProcessorTest;

// The editor's own painting, without its children.
juce::Image paintFrameOnly (BrivonAmpPluginAudioProcessorEditor& editor, float scale = 1.0f)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) editor.getWidth() * scale),
                       juce::roundToInt ((float) editor.getHeight() * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    editor.paint (g);
    return image;
}

int countWithId (const juce::OwnedArray<BVSwitch>& switches, const juce::String& id)
{
    int count = 0;
    for (auto* control : switches)
        count += control->getComponentID() == id ? 1 : 0;
    return count;
}
} // namespace

//==============================================================================
TEST_F (EditorFrameTest, EveryChildHasItsFixedPlaceAndTheAmplifierSideShows)
{
    auto& e = openEditor();

    EXPECT_EQ (e.getBounds(), juce::Rectangle<int> (0, 0, 1200, 620));
    EXPECT_EQ (e.topToolBar->getBounds(), Frame::TOP_TOOL_BAR);
    EXPECT_EQ (e.bottomBar->getBounds(), Frame::BOTTOM_BAR);
    EXPECT_EQ (e.sidePanel->getBounds(), Frame::SIDE_PANEL);
    EXPECT_EQ (e.pedalUnit->getBounds(), Frame::PEDAL_UNIT);
    EXPECT_EQ (e.ampUnit->getBounds(), Frame::AMP_UNIT);
    EXPECT_EQ (e.cabUnit->getBounds(), Frame::CAB_UNIT);
    // Each 25 px left of its tile and 25 px above the tile's bottom edge.
    EXPECT_EQ (e.pedalPowerSwitch->getBounds(), juce::Rectangle<int> (45, 116, 22, 22));
    EXPECT_EQ (e.ampPowerSwitch->getBounds(), juce::Rectangle<int> (245, 116, 22, 22));
    EXPECT_EQ (e.cabPowerSwitch->getBounds(), juce::Rectangle<int> (495, 116, 22, 22));

    // The tiles: kinds of menu, who listens, which toggle.
    EXPECT_EQ (e.pedalUnit->dropdown.dropdownType, DROPDOWN_TYPE_BOOSTER);
    EXPECT_EQ (e.ampUnit->dropdown.dropdownType, DROPDOWN_TYPE_AMP);
    EXPECT_EQ (e.cabUnit->dropdown.dropdownType, DROPDOWN_TYPE_CABINET);
    EXPECT_FALSE (e.pedalUnit->getClickingTogglesState());
    EXPECT_EQ (e.pedalUnit->getRadioGroupId(), 0);
    EXPECT_EQ (e.ampUnit->getRadioGroupId(), 4660);
    EXPECT_EQ (e.cabUnit->getRadioGroupId(), 4660);
    EXPECT_TRUE (e.ampUnit->getToggleState());
    EXPECT_FALSE (e.cabUnit->getToggleState());
    EXPECT_EQ (e.pedalPowerSwitch->getComponentID(), ID_BTN_STOMP_POWER);
    EXPECT_TRUE (e.ampPowerSwitch->getComponentID().isEmpty());
    EXPECT_TRUE (e.cabPowerSwitch->getComponentID().isEmpty());
    for (auto* tileSwitch : { e.pedalPowerSwitch.get(), e.ampPowerSwitch.get(), e.cabPowerSwitch.get() })
    {
        EXPECT_EQ (tileSwitch->switchType, SWITCH_TYPE_NONE);
        EXPECT_EQ (tileSwitch->onImageName, "Switch/switch-ir-on.png");
        EXPECT_EQ (tileSwitch->offImageName, "Switch/switch-ir-off.png");
    }

    // What the tiles name: the state's amplifier 901, cabinet 810 and pedal 1002.
    EXPECT_EQ (e.ampUnit->dropdown.getName(), "Test Lead");
    EXPECT_EQ (e.cabUnit->dropdown.getName(), "Open Back");
    EXPECT_EQ (e.pedalUnit->dropdown.getName(), "Signal Enhancer");

    // Only the amplifier panel shows, centred in the working area under the tiles; the overlay is hidden on top.
    ASSERT_NE (e.ampPanel, nullptr);
    EXPECT_TRUE (e.ampPanel->isVisible());
    EXPECT_EQ (e.ampPanel->getBounds(), juce::Rectangle<int> (212, 151, 500, 300));
    ASSERT_NE (e.cabinetPanel, nullptr);
    EXPECT_FALSE (e.cabinetPanel->isVisible());
    EXPECT_EQ (e.irLoaderPanel, nullptr);
    EXPECT_FALSE (e.maskView.isVisible());
    EXPECT_EQ (e.getChildren().getLast(), &e.maskView);
    EXPECT_TRUE (e.maskView.isAlwaysOnTop());
}

TEST_F (EditorFrameTest, PresetNameFromTheStoredPresetAndTheEditedFlag)
{
    // Preset 2 of the template database is "Blackface Clean".
    struct Case
    {
        int presetId;
        bool edited;
        const char* shown;
    };
    for (const auto& c : { Case { 2, false, "Blackface Clean" }, Case { 2, true, "Blackface Clean *" },
                           Case { 9999, false, "Default" }, Case { 0, true, "Default *" } })
    {
        state().currentPresetIndex = c.presetId;
        state().presetEdited = c.edited;
        EXPECT_EQ (openEditor().topToolBar->presetDropdown.getName(), c.shown) << c.presetId;
        editor.reset();
    }
}

TEST_F (EditorFrameTest, TheStoredCabinetDecidesWhichCabinetPanelExists)
{
    for (const bool bypassed : { false, true })
    {
        state().cabBypass = bypassed;

        state().cabEffectID = -1;
        {
            auto& e = openEditor();
            EXPECT_EQ (e.cabUnit->dropdown.getName(), "IR Loader");
            ASSERT_NE (e.cabUnit->effectItem, nullptr);
            EXPECT_EQ (e.cabUnit->effectItem->thumbImage, "IRLoader/thumb.png");
            EXPECT_EQ (e.cabUnit->effectItem->id, -1);
            EXPECT_EQ (e.cabinetPanel, nullptr);
            ASSERT_NE (e.irLoaderPanel, nullptr);
            EXPECT_FALSE (e.irLoaderPanel->isVisible());
            EXPECT_EQ (e.irLoaderPanel->getBounds(), Frame::IR_LOADER_PANEL);
            // A state without a response of its own shows no name, and a format of nothing.
            EXPECT_TRUE (e.irLoaderPanel->wavInfo.nameLabel.getText().isEmpty());
            EXPECT_EQ (e.irLoaderPanel->wavInfo.formatLabel.getText(), "0Hz, 0bit");
            EXPECT_TRUE (e.hasImpulseResponsePanel());
            EXPECT_EQ (e.irLoaderPanel->powerSwitch->getToggleState(), ! bypassed);
            EXPECT_EQ (e.cabPowerSwitch->getToggleState(), ! bypassed);
        }

        state().cabEffectID = 801;
        {
            auto& e = openEditor();
            EXPECT_EQ (e.cabUnit->dropdown.getName(), "Closed Back");
            EXPECT_EQ (e.irLoaderPanel, nullptr);
            EXPECT_FALSE (e.hasImpulseResponsePanel());
            ASSERT_NE (e.cabinetPanel, nullptr);
            EXPECT_FALSE (e.cabinetPanel->isVisible());
            EXPECT_EQ (e.cabinetPanel->bkgdImageName, "Cab/closed.png");
            EXPECT_EQ (e.cabinetPanel->getBounds(), juce::Rectangle<int> (162, 151, 600, 120));
            EXPECT_EQ (e.cabinetPanel->powerSwitch->getToggleState(), ! bypassed);
            EXPECT_EQ (e.cabPowerSwitch->getToggleState(), ! bypassed);
        }
        editor.reset();
    }
}

TEST_F (EditorFrameTest, IdsTheCatalogueLacksLeaveTheirTilesBlank)
{
    state().ampEffectID = 903; // a model of its own, which this catalogue lacks
    state().cabEffectID = 899;
    state().pedalEffectID = 78;
    state().presetEdited = true;
    auto& e = openEditor();

    // No amplifier: no panel, and the refresh stopped before anything else...
    EXPECT_EQ (e.ampUnit->effectItem, nullptr);
    EXPECT_TRUE (e.ampUnit->dropdown.getName().isEmpty());
    EXPECT_EQ (e.ampPanel, nullptr);
    EXPECT_EQ (e.cabUnit->effectItem, nullptr);
    EXPECT_EQ (e.pedalUnit->effectItem, nullptr);
    // ...though the tool bar was made with the name, and the cabinet side still gets its panel, as it is made.
    EXPECT_EQ (e.topToolBar->presetDropdown.getName(), "Default *");
    ASSERT_NE (e.cabinetPanel, nullptr);
    EXPECT_TRUE (e.cabinetPanel->bkgdImageName.isEmpty());
    EXPECT_EQ (e.cabinetPanel->getBounds(), juce::Rectangle<int> (462, 151, 0, 0));
    EXPECT_FALSE (e.cabinetPanel->isVisible());
}

TEST_F (EditorFrameTest, AStartWithAStoredAmplifierThatIsNoneShowsTheDefaultAmplifierThatPlays)
{
    // A settings file edited by hand, a damaged or newer preset database: the last sound restored at the start
    // names a cabinet, the booster, or nothing the catalogue or the factory knows, as its amplifier.
    struct Case
    {
        int id;
        const char* what;
    };
    for (const auto& c : { Case { 810, "a cabinet" }, Case { 1002, "the booster" }, Case { 999, "no item" },
                           Case { 850, "an amplifier item without a model" }, Case { 0, "no id" } })
    {
        SCOPED_TRACE (c.what);
        PluginState stored;
        stored.ampEffectID = c.id;
        stored.ampKnobValues.set (0, 0.25f);
        juce::MemoryBlock block;
        PresetUtil::copyXmlToBinary (*stored.createXML (false), block);
        // As the standalone starts: the state restored, then the window asks for the editor.
        processor->setStateInformation (block.getData(), (int) block.getSize());
        auto& e = openActiveEditor();

        const auto& played = *processor->getAmplifier()->getProcessor (0);
        EXPECT_EQ (typeid (played), typeid (*createEffectInstance (901)));
        EXPECT_EQ (e.ampUnit->dropdown.getName(), "Test Lead");
        ASSERT_NE (e.ampPanel, nullptr);
        EXPECT_TRUE (e.ampPanel->isVisible());
        EXPECT_EQ (e.ampPanel->bkgdImageName, "Amp/lead.png");
        EXPECT_DOUBLE_EQ (e.ampPanel->knobs[0]->getValue(), 0.25);
        EXPECT_TRUE (e.ampPowerSwitch->getToggleState());
        ASSERT_NE (e.cabinetPanel, nullptr);
        EXPECT_FALSE (e.cabinetPanel->isVisible());
        EXPECT_EQ (e.cabUnit->dropdown.getName(), "Open Back");
        editor.reset();
    }
}

TEST_F (EditorFrameTest, AmplifierPanelShowsTheSoundState)
{
    auto& s = state();
    s.ampKnobValues.set (0, 0.25f);
    s.ampKnobValues.set (5, 0.999f); // not the switch's "OnValue" of 1
    s.ampChannel = 1;
    s.ampBypass = true;
    auto& e = openEditor();
    auto& panel = *e.ampPanel;

    ASSERT_EQ (panel.knobs.size(), 2);
    EXPECT_DOUBLE_EQ (panel.knobs[0]->getValue(), 0.25);
    EXPECT_DOUBLE_EQ (panel.knobs[1]->getValue(), 0.0);
    // The knob's missing index shows 0; the editor's making writes nothing into the state (the framework holds
    // its active-editor lock meanwhile), a refresh adds the entry with 0.
    EXPECT_FALSE (s.ampKnobValues.contains (3));

    ASSERT_EQ (panel.switches.size(), 5);
    EXPECT_EQ (countWithId (panel.switches, ID_BTN_AMP_POWER), 1);
    EXPECT_FALSE (panel.switches[0]->getToggleState()); // power, bypassed
    EXPECT_FALSE (e.ampPowerSwitch->getToggleState());
    EXPECT_FALSE (panel.switches[1]->getToggleState()); // parameter switch: 0.999 is not 1
    EXPECT_FALSE (panel.switches[2]->getToggleState()); // channel 0
    EXPECT_TRUE (panel.switches[3]->getToggleState());  // channel 1
    EXPECT_TRUE (panel.switches[4]->getToggleState());  // indicator of channel 1

    s.ampKnobValues.set (5, 1.0f);
    s.ampChannel = 0;
    s.ampBypass = false;
    e.setPluginState (&s);
    auto& refreshed = *e.ampPanel;
    EXPECT_NE (&refreshed, &panel) << "every refresh builds the panel anew";
    EXPECT_TRUE (s.ampKnobValues.contains (3));
    EXPECT_EQ (s.ampKnobValues[3], 0.0f);
    EXPECT_TRUE (refreshed.switches[0]->getToggleState());
    EXPECT_TRUE (e.ampPowerSwitch->getToggleState());
    EXPECT_TRUE (refreshed.switches[1]->getToggleState());
    EXPECT_TRUE (refreshed.switches[2]->getToggleState());
    EXPECT_FALSE (refreshed.switches[3]->getToggleState());
    EXPECT_FALSE (refreshed.switches[4]->getToggleState());
}

TEST_F (EditorFrameTest, RefreshShowsTheCabinetSideOfTheNewState)
{
    auto& s = state();
    auto& e = openEditor();
    e.ampPanel->setVisible (false);
    e.cabinetPanel->setVisible (true);

    // A state with the user's response: the cabinet panel goes, the response panel is made hidden and filled.
    s.cabEffectID = -1;
    s.irBuffer.setSize (2, 480);
    s.irBuffer.clear();
    s.irFileName = "Room.wav";
    s.irSampleRate = 48000.0f;
    s.irBitWidth = 24;
    s.irLoaderKnobValues.set (0, 8000.0f);
    s.irLoaderKnobValues.set (2, -3.0f);
    s.cabBypass = true;
    e.setPluginState (&s);

    EXPECT_EQ (e.cabinetPanel, nullptr);
    ASSERT_NE (e.irLoaderPanel, nullptr);
    EXPECT_FALSE (e.irLoaderPanel->isVisible());
    EXPECT_TRUE (e.ampPanel->isVisible());
    EXPECT_TRUE (e.ampUnit->getToggleState());
    EXPECT_EQ (e.cabUnit->dropdown.getName(), "IR Loader");
    EXPECT_EQ (e.irLoaderPanel->wavInfo.nameLabel.getText(), "Room.wav");
    EXPECT_EQ (e.irLoaderPanel->wavInfo.formatLabel.getText(), "48000Hz, 24bit");
    EXPECT_DOUBLE_EQ (e.irLoaderPanel->lpfKnob->getValue(), 8000.0);
    EXPECT_DOUBLE_EQ (e.irLoaderPanel->levelKnob->getValue(), -3.0);
    EXPECT_FALSE (e.irLoaderPanel->powerSwitch->getToggleState());
    EXPECT_FALSE (e.cabPowerSwitch->getToggleState());
    EXPECT_TRUE (e.hasImpulseResponsePanel());

    // Back to a cabinet, the pedal changed too.
    s.cabEffectID = 801;
    s.cabKnobValues.set (0, 4.5f);
    s.cabBypass = false;
    s.pedalEffectID = 3;
    s.pedalBypass = false;
    e.setPluginState (&s);
    EXPECT_EQ (e.irLoaderPanel, nullptr);
    EXPECT_FALSE (e.hasImpulseResponsePanel());
    ASSERT_NE (e.cabinetPanel, nullptr);
    EXPECT_FALSE (e.cabinetPanel->isVisible());
    EXPECT_EQ (e.cabUnit->dropdown.getName(), "Closed Back");
    EXPECT_DOUBLE_EQ (e.cabinetPanel->presenceKnob->getValue(), 4.5);
    EXPECT_TRUE (e.cabinetPanel->powerSwitch->getToggleState());
    EXPECT_EQ (e.pedalUnit->dropdown.getName(), "Green Drive");
    EXPECT_TRUE (e.pedalPowerSwitch->getToggleState());
}

TEST_F (EditorFrameTest, UpdateEffectUIBuildsAmplifiersAndReusesTheCabinetPanel)
{
    state().cabEffectID = -1;
    auto& e = openEditor();

    // A panel wider and taller than the editor is cut to the editor, centred as far as it can be.
    e.updateEffectUI (BrivonAmpPluginAudioProcessorEditor::findEffectItem (902));
    EXPECT_EQ (e.ampPanel->getBounds(), juce::Rectangle<int> (-138, 151, 1200, 620));
    EXPECT_TRUE (e.ampPanel->isVisible());

    // A cabinet takes the response panel's place; a second one updates the same panel.
    e.updateEffectUI (BrivonAmpPluginAudioProcessorEditor::findEffectItem (810));
    EXPECT_EQ (e.irLoaderPanel, nullptr);
    ASSERT_NE (e.cabinetPanel, nullptr);
    auto* first = e.cabinetPanel.get();
    EXPECT_TRUE (first->isVisible());
    EXPECT_EQ (first->getBounds(), juce::Rectangle<int> (62, 151, 800, 100));
    EXPECT_EQ (first->presenceLabel.findColour (juce::Label::textColourId), juce::Colours::white);
    e.updateEffectUI (BrivonAmpPluginAudioProcessorEditor::findEffectItem (801));
    EXPECT_EQ (e.cabinetPanel.get(), first);
    EXPECT_EQ (first->getBounds(), juce::Rectangle<int> (162, 151, 600, 120));

    // A pedal, or nothing, builds nothing.
    e.updateEffectUI (BrivonAmpPluginAudioProcessorEditor::findEffectItem (3));
    e.updateEffectUI (nullptr);
    EXPECT_EQ (e.cabinetPanel.get(), first);
}

TEST_F (EditorFrameTest, FindEffectItemLooksThroughAmplifiersCabinetsAndBoosters)
{
    for (const auto& [id, name] :
         { std::pair { 902, "Too Big" }, std::pair { 801, "Closed Back" }, std::pair { 3, "Green Drive" } })
    {
        auto* item = BrivonAmpPluginAudioProcessorEditor::findEffectItem (id);
        ASSERT_NE (item, nullptr) << id;
        EXPECT_EQ (item->name, name);
    }
    EXPECT_EQ (BrivonAmpPluginAudioProcessorEditor::findEffectItem (-1), nullptr);
    EXPECT_EQ (BrivonAmpPluginAudioProcessorEditor::findEffectItem (0), nullptr);
}

//==============================================================================
TEST_F (EditorFrameTest, MarksOnTheDarkFillWithoutABackgroundPicture)
{
    auto& e = openEditor();
    const auto image = paintFrameOnly (e);

    const juce::uint32 fill = 0xff0b0b0b;
    EXPECT_TRUE (colourNear (image.getPixelAt (500, 300), fill));
    EXPECT_TRUE (colourNear (image.getPixelAt (1100, 600), fill));

    // Each mark: two 8 x 8 heads pointing right, their left edges 20 apart, the row at y 84.
    for (const int left : { 226, 246, 446, 466, 666, 686 })
    {
        EXPECT_TRUE (colourNear (image.getPixelAt (left + 1, 88), 0xffffffff)) << left;
        EXPECT_TRUE (colourNear (image.getPixelAt (left - 1, 88), fill)) << left;
        EXPECT_TRUE (colourNear (image.getPixelAt (left + 1, 83), fill)) << left;  // above the head
        EXPECT_TRUE (colourNear (image.getPixelAt (left + 1, 93), fill)) << left;  // below it
        EXPECT_TRUE (colourNear (image.getPixelAt (left + 10, 88), fill)) << left; // past its tip
    }
}

TEST_F (EditorFrameTest, BackgroundPictureCoversTheWorkingAreaOverTheMarks)
{
    writeFilledImage ("Background.png", 10, 10, juce::Colour (0xff336699));
    auto& e = openEditor();
    const auto image = paintFrameOnly (e);

    EXPECT_TRUE (colourNear (image.getPixelAt (227, 88), 0xff336699));
    EXPECT_TRUE (colourNear (image.getPixelAt (5, 50), 0xff336699));
    EXPECT_TRUE (colourNear (image.getPixelAt (918, 540), 0xff336699));
    // Outside it: the tool bar's strip, the side panel's column and below the bottom bar's top.
    EXPECT_TRUE (colourNear (image.getPixelAt (500, 43), 0xff0b0b0b));
    EXPECT_TRUE (colourNear (image.getPixelAt (924, 300), 0xff0b0b0b));
    EXPECT_TRUE (colourNear (image.getPixelAt (500, 549), 0xff0b0b0b));
}

TEST_F (EditorFrameTest, PaintTellsTheImageLoaderItsDisplayScale)
{
    writeFilledImage ("Background.png", 10, 10, juce::Colours::red);
    writeFilledImage ("Background.png", 20, 20, juce::Colours::blue, true);
    auto& e = openEditor();
    auto* loader = ResLoader::getInstance();

    (void) paintFrameOnly (e, 2.0f);
    EXPECT_FLOAT_EQ (loader->displayScale.load(), 2.0f);
    EXPECT_EQ (loader->getImage ("Background.png").getWidth(), 20) << "from Images/ after a paint at scale 2";

    (void) paintFrameOnly (e, 1.0f);
    EXPECT_FLOAT_EQ (loader->displayScale.load(), 1.0f);
    EXPECT_EQ (loader->getImage ("Background.png").getWidth(), 10);
}

//==============================================================================
TEST_F (EditorFrameTest, EditorsShareOneLookAndFeelThatTheLastOneTakesAway)
{
    const auto defaultIsOurs = [] {
        return dynamic_cast<BrivonLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()) != nullptr;
    };
    ASSERT_FALSE (defaultIsOurs());

    BrivonAmpPluginAudioProcessor otherProcessor;
    auto first = std::make_unique<BrivonAmpPluginAudioProcessorEditor> (*processor);
    auto* installed = &juce::LookAndFeel::getDefaultLookAndFeel();
    EXPECT_TRUE (defaultIsOurs());

    auto second = std::make_unique<BrivonAmpPluginAudioProcessorEditor> (otherProcessor);
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), installed);

    first.reset();
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), installed);
    second.reset();
    EXPECT_FALSE (defaultIsOurs());
}

TEST_F (EditorFrameTest, StartupUpdateCheckAfterSevenDaysOnly)
{
    const auto now = juce::Time::currentTimeMillis();
    struct Case
    {
        juce::String stored; // empty: no key
        bool due;
    };
    for (const auto& c :
         { Case { juce::String (now - 604800000), false }, Case { juce::String (now - 604800001), true },
           Case { {}, true }, Case { "not a number", true }, Case { juce::String (now + 5000), false } })
    {
        setCheckUpdateTime (c.stored);
        EXPECT_EQ (BrivonAmpPluginAudioProcessorEditor::isStartupUpdateCheckDue (now), c.due) << c.stored;
    }

    // The editor's construction follows the rule.
    setCheckUpdateTime ({});
    EXPECT_TRUE (openEditor().updateCheckStarted);
    editor.reset();
    setCheckUpdateTime (juce::String (now - 1000));
    EXPECT_FALSE (openEditor().updateCheckStarted);
}

TEST_F (EditorFrameTest, OverlayCoversEveryPanelEvenOneMadeWhileItShows)
{
    auto& e = openEditor();
    e.setVisible (true); // as in its window, so that hit tests find its children
    auto dialog = std::make_unique<juce::Component>();
    dialog->setSize (300, 200);
    auto* shown = dialog.get();
    e.maskView.show (std::move (dialog));

    EXPECT_TRUE (e.maskView.isVisible());
    EXPECT_EQ (e.maskView.getBounds(), e.getLocalBounds());
    EXPECT_EQ (shown->getBounds(), juce::Rectangle<int> (450, 210, 300, 200));

    // A panel built while the dialog shows stays beneath the overlay, and no click gets through to it.
    e.updateEffectUI (BrivonAmpPluginAudioProcessorEditor::findEffectItem (901));
    EXPECT_EQ (e.getComponentAt (300, 300), &e.maskView);
    EXPECT_EQ (e.getComponentAt (600, 310), shown);

    ASSERT_TRUE (MaskView::dismiss (*shown));
    EXPECT_FALSE (e.maskView.isVisible());
    EXPECT_EQ (e.maskView.getNumChildComponents(), 0);
    auto* underneath = e.getComponentAt (300, 300);
    EXPECT_TRUE (underneath == e.ampPanel.get() || e.ampPanel->isParentOf (underneath));
}
