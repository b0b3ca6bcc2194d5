// The whole editor on the installed catalogue and pictures that the build generates under
// <build>/share/Brivon/TonzikAmp/: every amplifier, cabinet and pedal shows through the editor with the controls
// its element names, inside the working area, and with its whole name in the chooser; and pictures of the whole
// editor, for a person to look at, in build/artefacts/editor/: one per amplifier, the cabinet side, the
// impulse-response side, the pedal chooser, and the editor at display scale 2. Skipped, saying so, while the build
// has no installed data.

#include "PanelTestSupport.h"

#include "core/settings/Constants.h"
#include "editor/EditorLayout.h"
#include "editor/PluginEditor.h"
#include "editor/panels/EffectSelectCell.h"
#include "editor/panels/EffectSelectSidePanel.h"
#include "editor/panels/PedalSelector.h"

#include <cmath>
#include <memory>

namespace
{
namespace Frame = EditorLayout::Frame;

class InstalledEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const auto missing = installedDataMissing(); missing.isNotEmpty())
            GTEST_SKIP() << missing << ": the editor is neither checked nor drawn";

        // Prepared as the host does it: the first preparation applies preset 1 and the built-in response.
        processor = std::make_unique<BrivonAmpPluginAudioProcessor>();
        processor->setPlayConfigDetails (2, 2, 48000.0, 512);
        processor->prepareToPlay (48000.0, 512);
        editor = std::make_unique<BrivonAmpPluginAudioProcessorEditor> (*processor);
        catalogue = EffectsManager::getInstance();
    }

    void TearDown() override
    {
        editor.reset();
        processor.reset();
    }

    PluginState& state() { return processor->getCurrentState(); }

    // The panel lies in the working area: between the tiles and the bottom bar, left of the side panel.
    static void expectInWorkingArea (juce::Component& panel, const juce::String& what)
    {
        const juce::Rectangle<int> area (0, Frame::PANEL_TOP, Frame::PANEL_AREA_WIDTH,
                                         Frame::BOTTOM_BAR.getY() - Frame::PANEL_TOP);
        EXPECT_TRUE (area.contains (panel.getBounds())) << what << " at " << panel.getBounds().toString();
        EXPECT_GT (panel.getWidth(), 0) << what;
        EXPECT_GT (panel.getHeight(), 0) << what;
    }

    // What a guitarist sees with the cabinet tile chosen: the cabinet-side panel instead of the amplifier's.
    // The tile clicked: its panel and the chooser's tab of cabinets.
    void showCabinetSide() { click (*editor->cabUnit); }

    static void click (juce::Button& button) { clickAndDeliver (button); }

    // The amplifier's "on" picture as it shows a second after the panel is made.
    void settleFade()
    {
        for (int tick = 0; tick < 100 && editor->ampPanel->isTimerRunning(); ++tick)
            editor->ampPanel->timerCallback();
    }

    static juce::String slugOf (const juce::String& name)
    {
        return name.toLowerCase()
            .retainCharacters ("abcdefghijklmnopqrstuvwxyz0123456789 -")
            .replaceCharacter (' ', '-');
    }

    juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<BrivonAmpPluginAudioProcessor> processor;
    std::unique_ptr<BrivonAmpPluginAudioProcessorEditor> editor;
    EffectsManager* catalogue = nullptr;
};
} // namespace

TEST_F (InstalledEditor, EveryAmplifierCabinetAndPedalShowsItsControls)
{
    ASSERT_FALSE (catalogue->ampList.isEmpty());
    auto& s = state();

    for (auto* item : catalogue->ampList)
    {
        s.ampEffectID = item->id;
        editor->setPluginState (&s);
        ASSERT_NE (editor->ampPanel, nullptr) << item->name;
        const auto [knobs, switches] = controlsNamedBy (*catalogue->getElementByEffectID (item->id), true);
        EXPECT_EQ (editor->ampPanel->knobs.size(), knobs) << item->name;
        EXPECT_EQ (editor->ampPanel->switches.size(), switches) << item->name;
        EXPECT_EQ (editor->ampUnit->dropdown.getName(), item->name);
        expectInWorkingArea (*editor->ampPanel, item->name);
    }

    for (auto* item : catalogue->cabList)
    {
        s.cabEffectID = item->id;
        editor->setPluginState (&s);
        ASSERT_NE (editor->cabinetPanel, nullptr) << item->name;
        EXPECT_EQ (editor->cabUnit->dropdown.getName(), item->name);
        EXPECT_EQ (editor->cabinetPanel->bkgdImageName,
                   catalogue->getElementByEffectID (item->id)->getStringAttribute ("Bkgd"));
        expectInWorkingArea (*editor->cabinetPanel, item->name);
    }

    for (auto* item : catalogue->boosterList)
    {
        s.pedalEffectID = item->id;
        editor->setPluginState (&s);
        EXPECT_EQ (editor->pedalUnit->dropdown.getName(), item->name);
        EXPECT_TRUE (ResLoader::getInstance()->getImage (item->thumbImage).isValid()) << item->name;

        // The chooser the pedal tile opens, for this state.
        PedalSelector selector (&s, editor.get(), editor.get(), editor.get());
        const auto [knobs, switches] = controlsNamedBy (*catalogue->getElementByEffectID (item->id), false);
        EXPECT_EQ (selector.pedalPanel->knobs.size(), knobs) << item->name;
        EXPECT_EQ (selector.pedalPanel->switches.size(), switches) << item->name;
    }
}

TEST_F (InstalledEditor, EveryChooserCellShowsItsNameWhole)
{
    // A name shortened in the chooser can hide what tells two models apart ("... 2CH", "... 3CH").
    for (auto* area : { editor->sidePanel->ampSelectArea, editor->sidePanel->cabSelectArea })
    {
        ASSERT_FALSE (area->cells.isEmpty());
        for (auto* cell : area->cells)
            EXPECT_LE (EffectSelectCell::nameFont().getStringWidthFloat (cell->effectItem->name),
                       (float) cell->getWidth())
                << cell->effectItem->name;
    }
}

TEST_F (InstalledEditor, PictureOfTheWholeEditorForEveryAmplifierAndBothCabinetSides)
{
    auto& s = state();
    const auto first = s.ampEffectID;

    for (auto* item : catalogue->ampList)
    {
        // Every knob half way, as a newly chosen amplifier's mostly are.
        s.ampEffectID = item->id;
        s.ampKnobValues.clear();
        for (int index = 0; index < 16; ++index)
            s.ampKnobValues.set (index, 0.5f);
        editor->setPluginState (&s);
        settleFade();
        writeArtefact (*editor, "editor/amp-" + juce::String (item->id) + "-" + slugOf (item->name) + ".png", 1.0f);
    }

    // The cabinet side with the state's cabinet, then with the built-in response the first preparation loaded.
    s.ampEffectID = first;
    editor->setPluginState (&s);
    showCabinetSide();
    writeArtefact (*editor, "editor/cabinet-side.png", 1.0f);

    // A response as a user's file gives it: a fifth of a second of decaying noise, stereo.
    s.cabEffectID = -1;
    s.irBuffer.setSize (2, 9600);
    juce::Random random (7);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 9600; ++i)
            s.irBuffer.setSample (channel, i, (random.nextFloat() * 2.0f - 1.0f) * std::exp (-(float) i / 900.0f));
    s.irFileName = "Small Room Close Mic.wav";
    s.irSampleRate = 48000.0f;
    s.irBitWidth = 24;
    editor->setPluginState (&s);
    showCabinetSide();
    ASSERT_NE (editor->irLoaderPanel, nullptr);
    EXPECT_EQ (editor->irLoaderPanel->wavInfo.formatLabel.getText(), "48000Hz, 24bit");
    writeArtefact (*editor, "editor/ir-loader-side.png", 1.0f);

    // The pedal tile's chooser in its call-out, over the amplifier side.
    click (*editor->ampUnit);
    click (*editor->pedalUnit);
    writeArtefact (*editor, "editor/pedal-chooser.png", 1.0f);
    for (auto* child : editor->getChildren())
        if (auto* callOut = dynamic_cast<juce::CallOutBox*> (child))
            callOut->dismiss();
    EXPECT_TRUE (testloop::runUntil ([&] {
        for (auto* child : editor->getChildren())
            if (dynamic_cast<juce::CallOutBox*> (child) != nullptr)
                return false;
        return true;
    }));

    // Last: from here on the image loader serves the pictures for display scale 2.
    s.cabEffectID = 810;
    editor->setPluginState (&s);
    settleFade();
    writeArtefact (*editor, "editor/editor-2x.png", 2.0f);
}
