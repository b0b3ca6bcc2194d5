// A picture of the bars, the tiles and the side panel, drawn from the installed data the build generates (the
// catalogue and its images under <build>/share/Brivon/TonzikAmp/) at display scales 1 and 2, laid out as in the
// editor, with the side panel's second tab beside the window: build/artefacts/bars-1x.png and bars-2x.png, for a
// person to look at. Skipped, saying so, when the data is not there.

#include "EditorTestSupport.h"

#include "core/state/PluginState.h"
#include "editor/EditorLayout.h"
#include "editor/bars/BottomBar.h"
#include "editor/bars/TopToolBar.h"
#include "editor/controls/BVSwitch.h"
#include "editor/look/BrivonLookAndFeel.h"
#include "editor/panels/EffectSelectSidePanel.h"
#include "editor/panels/EffectUnit.h"

#include <atomic>

namespace
{
namespace Frame = EditorLayout::Frame;

constexpr int BOARD_WIDTH = Frame::WIDTH + 276;

// Where the editor would be told about the controls.
struct Nobody : juce::Button::Listener, juce::Slider::Listener, juce::ComboBox::Listener, DropdownButton::Listener
{
    void buttonClicked (juce::Button*) override {}
    void sliderValueChanged (juce::Slider*) override {}
    void comboBoxChanged (juce::ComboBox*) override {}
    void dropdownItemSelected (DropdownButton*, int) override {}
};

class Board : public juce::Component
{
public:
    explicit Board (EffectsManager& catalogue)
        : topBar ("Clean Machine *", &nobody, &nobody),
          bottomBar (inputLevel, outputLevel, &nobody, &nobody, &nobody, this),
          ampChooser (nullptr),
          cabChooser (nullptr)
    {
        setLookAndFeel (&look);
        setSize (BOARD_WIDTH, Frame::HEIGHT);

        addAndMakeVisible (topBar);
        topBar.setBounds (Frame::TOP_TOOL_BAR);

        PluginState state;
        state.inputGain = 3.5f;
        state.outputGain = -6.0f;
        state.noiseGateOn = true;
        state.noiseGateReduction = 0.2f;
        state.delayBypass = false;
        state.reverbBypass = true;
        state.reverbMix = 0.3f;
        bottomBar.updateState (&state);
        addAndMakeVisible (bottomBar);
        bottomBar.setBounds (Frame::BOTTOM_BAR);

        // Pedal off, amplifier on (the editor's start), cabinet off; each with its power switch.
        const juce::Rectangle<int> places[] = { Frame::PEDAL_UNIT, Frame::AMP_UNIT, Frame::CAB_UNIT };
        const juce::OwnedArray<EffectListItem>* lists[] = { &catalogue.boosterList, &catalogue.ampList,
                                                            &catalogue.cabList };
        const DROPDOWN_TYPE kinds[] = { DROPDOWN_TYPE_BOOSTER, DROPDOWN_TYPE_AMP, DROPDOWN_TYPE_CABINET };
        for (int i = 0; i < 3; ++i)
        {
            auto* tile = tiles.add (new EffectUnit());
            if (! lists[i]->isEmpty())
                tile->setEffectItem (lists[i]->getFirst());
            tile->dropdown.dropdownType = kinds[i];
            tile->setToggleState (i == 1, juce::dontSendNotification);
            tile->setBounds (places[i]);
            addAndMakeVisible (tile);

            auto* power = switches.add (new BVSwitch ("Switch/switch-ir-on.png", "Switch/switch-ir-off.png"));
            power->setToggleState (i != 0, juce::dontSendNotification);
            power->setBounds (places[i].getX() - Frame::TILE_SWITCH_OFFSET,
                              places[i].getBottom() - Frame::TILE_SWITCH_OFFSET, Frame::TILE_SWITCH_SIZE,
                              Frame::TILE_SWITCH_SIZE);
            addAndMakeVisible (power);
        }

        // The chooser as the editor shows it, and a second one on its cabinet tab beside the window; one cell of
        // each under the mouse.
        addAndMakeVisible (ampChooser);
        ampChooser.setBounds (Frame::SIDE_PANEL);
        addAndMakeVisible (cabChooser);
        cabChooser.setBounds (Frame::SIDE_PANEL.withX (Frame::WIDTH));
        cabChooser.setCurrentTabIndex (EffectSelectSidePanel::CAB_TAB);
        if (ampChooser.ampSelectArea->cells.size() > 3)
            ampChooser.ampSelectArea->cells[3]->setState (juce::Button::buttonOver);
        if (cabChooser.cabSelectArea->cells.size() > 0)
            cabChooser.cabSelectArea->cells[0]->setState (juce::Button::buttonOver);

        // The meters need one paint to show their level.
        for (auto* meter : { bottomBar.inputMeter.get(), bottomBar.outputMeter.get() })
            paintComponent (*meter);
    }

    ~Board() override { setLookAndFeel (nullptr); }

    // The editor's own surface under its children.
    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xff0b0b0b));
        const auto background = ResLoader::getInstance()->getImage ("Background.png");
        if (background.isValid())
            g.drawImage (background, Frame::BACKGROUND.toFloat(), juce::RectanglePlacement::stretchToFit);
    }

    int ampCells() const { return ampChooser.ampSelectArea->cells.size(); }
    int cabCells() const { return cabChooser.cabSelectArea->cells.size(); }

private:
    BrivonLookAndFeel look;
    Nobody nobody;
    std::atomic<float> inputLevel { 0.3f }, outputLevel { 0.7f };
    TopToolBar topBar;
    BottomBar bottomBar;
    juce::OwnedArray<EffectUnit> tiles;
    juce::OwnedArray<BVSwitch> switches;
    EffectSelectSidePanel ampChooser;
    EffectSelectSidePanel cabChooser;
};

TEST (BarsPicture, BarsTilesAndChooserFromTheInstalledDataAtBothScales)
{
    juce::ScopedJuceInitialiser_GUI gui;
    if (const auto missing = installedDataMissing(); missing.isNotEmpty())
        GTEST_SKIP() << missing << ": build/artefacts/bars-1x.png and bars-2x.png are not drawn";

    auto& catalogue = *EffectsManager::getInstance();
    drawArtefactsAtBothScales ("bars", [&catalogue] {
        auto board = std::make_unique<Board> (catalogue);
        EXPECT_GT (board->ampCells(), 0) << "the installed catalogue lists no amplifier";
        EXPECT_GT (board->cabCells(), 0) << "the installed catalogue lists no cabinet";
        EXPECT_EQ (board->getWidth(), BOARD_WIDTH);
        return board;
    });
}
} // namespace
