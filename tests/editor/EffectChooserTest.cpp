// The effect chooser (side panel, grids and cells) and the effect tile: grid sizes and cell places from fixture
// catalogues, cell clicks reaching each listener once, how a cell and a tile draw themselves.

#include "EditorTestSupport.h"

#include "editor/EditorLayout.h"
#include "editor/look/BrivonLookAndFeel.h"
#include "editor/panels/EffectSelectArea.h"
#include "editor/panels/EffectSelectSidePanel.h"
#include "editor/panels/EffectUnit.h"

#include <string>
#include <vector>

namespace
{
// A catalogue of `amps` amplifiers and `cabs` cabinets, named so that the catalogue's name order is their number
// order ("Amp 00", "Amp 01", ...).
juce::String catalogueWith (int amps, int cabs)
{
    juce::String text = "<Catalogue><Effects><Group Name=\"Amplifier\">";
    for (int i = 0; i < amps; ++i)
        text << "<Amp Name=\"Amp " << juce::String (i).paddedLeft ('0', 2) << "\" ID=\"" << 901 + i
             << "\" SubType=\"Clean\" Bkgd=\"Amp/a" << i << ".png\"/>";
    text << "</Group><Group Name=\"Cabinet\">";
    for (int i = 0; i < cabs; ++i)
        text << "<Cab Name=\"Cab " << juce::String (i).paddedLeft ('0', 2) << "\" ID=\"" << 801 + i << "\"/>";
    return text + "</Group></Effects></Catalogue>";
}

struct SelectRecorder : EffectSelectListener
{
    SelectRecorder (std::vector<std::string>& calls, std::string tag) : log (calls), name (std::move (tag)) {}

    void effectSelected (EffectListItem* item) override
    {
        log.push_back (name + " " + (item != nullptr ? item->name.toStdString() : "null"));
        if (onCall)
            onCall();
    }

    std::vector<std::string>& log;
    std::string name;
    std::function<void()> onCall;
};

// A click as the user's: through the button's own click path, delivered by the message loop.
void click (juce::Button& button) { clickAndDeliver (button); }

class EffectChooserTest : public LookedEditorTest
{
protected:
    // A catalogue read afresh from a new file.
    void useCatalogue (int amps, int cabs)
    {
        delete EffectsManager::manager.load();
        ASSERT_TRUE (EffectsManager::getCatalogueFile().replaceWithText (catalogueWith (amps, cabs)));
    }

    // The side panel as the editor places it.
    std::unique_ptr<EffectSelectSidePanel> sidePanel (EffectSelectListener* listener)
    {
        auto panel = std::make_unique<EffectSelectSidePanel> (listener);
        panel->setLookAndFeel (look.get());
        panel->setBounds (EditorLayout::Frame::SIDE_PANEL);
        return panel;
    }
};

TEST_F (EffectChooserTest, GridsAreTwoCellsARowWithASpareRowAndScrollInTheirTab)
{
    struct Case
    {
        int amps, cabs;
        int ampHeight, cabHeight; // one 85-pixel row per two entries and one spare
    };
    for (const auto& c : { Case { 35, 20, 1615, 935 }, Case { 0, 0, 85, 85 }, Case { 1, 2, 85 * 2, 85 * 2 } })
    {
        SCOPED_TRACE (testing::Message() << c.amps << " amplifiers, " << c.cabs << " cabinets");
        useCatalogue (c.amps, c.cabs);
        auto panel = sidePanel (nullptr);

        ASSERT_EQ (panel->getNumTabs(), 2);
        EXPECT_EQ (panel->getTabNames(), juce::StringArray ({ "Amplifiers", "Cabinets" }));
        EXPECT_EQ (panel->getCurrentTabIndex(), 0);
        EXPECT_EQ (panel->getTabBackgroundColour (0), juce::Colour (0x00000000));
        EXPECT_EQ (panel->getTabContentComponent (0), &panel->ampViewport);
        EXPECT_EQ (panel->getTabContentComponent (1), &panel->cabViewport);
        EXPECT_EQ (panel->ampViewport.getViewedComponent(), panel->ampSelectArea);
        EXPECT_EQ (panel->cabViewport.getViewedComponent(), panel->cabSelectArea);
        EXPECT_EQ (panel->ampSelectArea->effectType, EFFECT_TYPE_AMP);
        EXPECT_EQ (panel->cabSelectArea->effectType, EFFECT_TYPE_CABINET);
        EXPECT_EQ (panel->ampSelectArea->cells.size(), c.amps);
        EXPECT_EQ (panel->cabSelectArea->cells.size(), c.cabs);

        // Below the 30-pixel tab bar, the panel's width less the look's 8-pixel scroll bar.
        EXPECT_EQ (panel->ampViewport.getScrollBarThickness(), 8);
        EXPECT_EQ (panel->ampSelectArea->getBounds(), juce::Rectangle<int> (0, 0, 268, c.ampHeight));
        EXPECT_EQ (panel->cabSelectArea->getBounds(), juce::Rectangle<int> (0, 0, 268, c.cabHeight));
        EXPECT_EQ (panel->ampViewport.getBounds(), juce::Rectangle<int> (0, 30, 276, 576));
        EXPECT_EQ (panel->cabViewport.getBounds(), juce::Rectangle<int> (0, 30, 276, 576));
        EXPECT_EQ (panel->ampViewport.getScrollOnDragMode(), juce::Viewport::ScrollOnDragMode::all);
        EXPECT_EQ (panel->cabViewport.getScrollOnDragMode(), juce::Viewport::ScrollOnDragMode::all);

        // The grid scrolls as far as its spare row allows, and no further.
        panel->ampViewport.setViewPosition (0, 100000);
        EXPECT_EQ (panel->ampViewport.getViewPositionY(), juce::jmax (0, c.ampHeight - 576));
        EXPECT_EQ (panel->ampViewport.getVerticalScrollBar().isVisible(), c.ampHeight > 576);

        // Later sizes leave the one-time layout alone.
        panel->setSize (300, 400);
        EXPECT_EQ (panel->ampSelectArea->getWidth(), 268);
        EXPECT_EQ (panel->ampViewport.getBounds(), juce::Rectangle<int> (0, 30, 276, 576));
    }

    // Cell places: two to a row at the line's ends, rows 85 pixels apart, in the catalogue's name order.
    useCatalogue (35, 20);
    auto panel = sidePanel (nullptr);
    const auto& cells = panel->ampSelectArea->cells;
    EXPECT_EQ (cells[0]->getBounds(), juce::Rectangle<int> (8, 8, 112, 69));
    EXPECT_EQ (cells[1]->getBounds(), juce::Rectangle<int> (148, 8, 112, 69));
    EXPECT_EQ (cells[2]->getBounds(), juce::Rectangle<int> (8, 93, 112, 69));
    EXPECT_EQ (cells[34]->getBounds(), juce::Rectangle<int> (8, 8 + 17 * 85, 112, 69));
    EXPECT_EQ (cells[0]->effectItem->name, "Amp 00");
    EXPECT_EQ (cells[34]->effectItem->name, "Amp 34");
    EXPECT_EQ (panel->cabSelectArea->cells[19]->getBounds(), juce::Rectangle<int> (148, 8 + 9 * 85, 112, 69));

    // The second tab shows the cabinet grid where the first showed the amplifiers.
    panel->setCurrentTabIndex (1);
    EXPECT_TRUE (panel->cabViewport.isVisible());
    EXPECT_EQ (panel->cabViewport.getParentComponent(), panel.get());
    EXPECT_EQ (panel->cabViewport.getBounds(), juce::Rectangle<int> (0, 30, 276, 576));
    EXPECT_EQ (panel->ampViewport.getParentComponent(), nullptr);
}

TEST_F (EffectChooserTest, PanelIsBlackWithAGreyLeftEdge)
{
    auto panel = sidePanel (nullptr); // no catalogue: empty grids
    const auto image = paintComponent (*panel);
    // The 1-pixel line is centred on the edge: half of it covers the first column, 0x66 over black.
    EXPECT_TRUE (colourNear (image.getPixelAt (0, 300), 0xff333333, 2));
    EXPECT_EQ (image.getPixelAt (100, 300).getARGB(), 0xff000000u);
    EXPECT_EQ (image.getPixelAt (270, 570).getARGB(), 0xff000000u);
}

TEST_F (EffectChooserTest, AreaOfAnUnknownKindIsEmpty)
{
    useCatalogue (3, 3);
    EffectSelectArea boosters (EFFECT_TYPE_BOOSTER); // the catalogue has none
    EffectSelectArea unknown (7);
    EXPECT_TRUE (boosters.cells.isEmpty());
    EXPECT_TRUE (unknown.cells.isEmpty());
    EXPECT_EQ (unknown.getNumChildComponents(), 0);
}

TEST_F (EffectChooserTest, ACellClickReachesEachListenerOnceLastAddedFirst)
{
    useCatalogue (4, 0);
    std::vector<std::string> calls;
    SelectRecorder editor (calls, "editor"), other (calls, "other");

    EffectSelectArea area (EFFECT_TYPE_AMP);
    area.setSize (268, EffectSelectSidePanel::areaHeightFor (4));
    area.addListener (&editor);
    area.addListener (&other);
    area.addListener (&editor); // already there
    area.addListener (nullptr);

    click (*area.cells[2]);
    EXPECT_EQ (calls, (std::vector<std::string> { "other Amp 02", "editor Amp 02" }));
    calls.clear();
    click (*area.cells[0]);
    EXPECT_EQ (calls, (std::vector<std::string> { "other Amp 00", "editor Amp 00" }));

    // Through the side panel: the listener given to it hears both grids.
    calls.clear();
    useCatalogue (2, 2);
    auto panel = sidePanel (&editor);
    click (*panel->ampSelectArea->cells[1]);
    click (*panel->cabSelectArea->cells[0]);
    EXPECT_EQ (calls, (std::vector<std::string> { "editor Amp 01", "editor Cab 00" }));
}

TEST_F (EffectChooserTest, AListenerMayDeleteTheArea)
{
    useCatalogue (2, 0);
    std::vector<std::string> calls;
    SelectRecorder first (calls, "first"), second (calls, "second");

    juce::Component owner;
    auto* area = new EffectSelectArea (EFFECT_TYPE_AMP);
    owner.addAndMakeVisible (area);
    area->addListener (&first);
    area->addListener (&second);

    // Choosing an amplifier rebuilds the editor's panels: the first listener is never called, and the area is not
    // touched afterwards (the sanitizer build would see it).
    second.onCall = [&] { delete area; };
    area->buttonClicked (area->cells[1]);
    EXPECT_EQ (calls, (std::vector<std::string> { "second Amp 01" }));
    EXPECT_EQ (owner.getNumChildComponents(), 0);
}

TEST_F (EffectChooserTest, CellDrawsItsThumbnailAndNameAndAFrameUnderTheMouse)
{
    // A thumbnail smaller than the 112 x 53 picture area, and one twice its size.
    writeFilledImage ("Amp-Thumb/small.png", 40, 20, juce::Colours::red);
    writeFilledImage ("Amp-Thumb/large.png", 224, 106, juce::Colours::blue);
    EffectListItem small { "Crunch", "Amp-Thumb/small.png", 901, EFFECT_TYPE_AMP };
    EffectListItem large { "Clean", "Amp-Thumb/large.png", 902, EFFECT_TYPE_AMP };

    EffectSelectCell cell (&small);
    cell.setSize (112, 69);
    auto paint = [&cell] (bool highlighted) {
        return paintWith (112, 69, [&] (juce::Graphics& g) { cell.paintButton (g, highlighted, false); });
    };

    // At rest: the small picture at its own size, centred in the picture area (36..76 x 16.5..36.5), a little
    // dimmed by the name's alpha; no background, no frame.
    const auto rest = paint (false);
    EXPECT_TRUE (colourNear (rest.getPixelAt (56, 26), 0xddff0000, 2));
    EXPECT_EQ (rest.getPixelAt (34, 26).getAlpha(), 0);
    EXPECT_EQ (rest.getPixelAt (78, 26).getAlpha(), 0);
    EXPECT_EQ (rest.getPixelAt (56, 14).getAlpha(), 0);
    EXPECT_EQ (rest.getPixelAt (0, 30).getAlpha(), 0);

    // Under the mouse: black, an orange frame along the edge, the picture at full strength.
    const auto over = paint (true);
    EXPECT_EQ (over.getPixelAt (0, 30).getARGB(), 0xffe19f11u);
    EXPECT_EQ (over.getPixelAt (111, 30).getARGB(), 0xffe19f11u);
    EXPECT_EQ (over.getPixelAt (56, 0).getARGB(), 0xffe19f11u);
    EXPECT_EQ (over.getPixelAt (56, 68).getARGB(), 0xffe19f11u);
    EXPECT_EQ (over.getPixelAt (20, 26).getARGB(), 0xff000000u);
    EXPECT_EQ (over.getPixelAt (56, 26).getARGB(), 0xffff0000u);

    // The name in the strip below: whitish at rest, orange under the mouse.
    auto nameColours = [] (const juce::Image& image, juce::uint32 wanted) {
        int count = 0;
        for (int y = 53; y < 69; ++y)
            for (int x = 1; x < 111; ++x)
                count += colourNear (image.getPixelAt (x, y), wanted, 40) ? 1 : 0;
        return count;
    };
    EXPECT_GT (nameColours (rest, 0xddffffff), 10);
    EXPECT_EQ (nameColours (rest, 0xffe19f11), 0);
    EXPECT_GT (nameColours (over, 0xffe19f11), 10);
    EXPECT_EQ (nameColours (over, 0xffffffff), 0);

    // A large thumbnail is scaled down to fit, proportions kept: it fills the picture area and leaves the strip.
    cell.effectItem = &large;
    const auto scaled = paint (false);
    EXPECT_TRUE (colourNear (scaled.getPixelAt (1, 1), 0xdd0000ff, 2));
    EXPECT_TRUE (colourNear (scaled.getPixelAt (110, 51), 0xdd0000ff, 2));
    EXPECT_EQ (scaled.getPixelAt (1, 54).getAlpha(), 0);

    // A missing thumbnail leaves the picture area empty; the name is still there.
    EffectListItem missing { "Nothing Here", "Amp-Thumb/none.png", 903, EFFECT_TYPE_AMP };
    cell.effectItem = &missing;
    const auto empty = paint (false);
    EXPECT_EQ (empty.getPixelAt (56, 26).getAlpha(), 0);
    EXPECT_GT (nameColours (empty, 0xddffffff), 10);
}

TEST_F (EffectChooserTest, TileShowsItsEntryAndAnOrangeFillWhileOn)
{
    writeFilledImage ("Amp-Thumb/t.png", 40, 20, juce::Colours::red);
    writeFilledImage ("Amp-Thumb/t.png", 80, 40, juce::Colours::green, true);
    EffectListItem amp { "British Lead", "Amp-Thumb/t.png", 901, EFFECT_TYPE_AMP };
    EffectListItem other { "Other", "Amp-Thumb/t.png", 902, EFFECT_TYPE_AMP };

    EffectUnit tile;
    tile.setLookAndFeel (look.get());
    tile.setBounds (EditorLayout::Frame::AMP_UNIT);
    EXPECT_EQ (tile.imageButton.getBounds(), juce::Rectangle<int> (0, 0, 130, 53));
    EXPECT_EQ (tile.dropdown.getBounds(), juce::Rectangle<int> (0, 53, 130, 24));
    EXPECT_EQ (tile.dropdown.dropdownType, DROPDOWN_TYPE_NONE);

    // Null is ignored, before and after an entry.
    tile.setEffectItem (nullptr);
    EXPECT_EQ (tile.effectItem, nullptr);
    EXPECT_TRUE (tile.dropdown.getName().isEmpty());
    EXPECT_FALSE (tile.imageButton.getNormalImage().isValid());

    tile.setEffectItem (&amp);
    EXPECT_EQ (tile.effectItem, &amp);
    EXPECT_EQ (tile.dropdown.getName(), "British Lead");
    const auto shown = tile.imageButton.getNormalImage();
    EXPECT_EQ (shown.getWidth(), 40);
    EXPECT_EQ (tile.imageButton.getOverImage(), shown);
    EXPECT_EQ (tile.imageButton.getDownImage(), shown);
    tile.setEffectItem (nullptr);
    EXPECT_EQ (tile.effectItem, &amp);
    EXPECT_EQ (tile.dropdown.getName(), "British Lead");
    tile.setEffectItem (&other);
    EXPECT_EQ (tile.dropdown.getName(), "Other");

    // Off: nothing behind the picture. On: an orange fill with rounded corners behind picture and strip.
    const auto off = paintComponent (tile);
    EXPECT_EQ (off.getPixelAt (5, 5).getAlpha(), 0);
    EXPECT_EQ (off.getPixelAt (65, 26), juce::Colours::red); // the picture, centred
    tile.setToggleState (true, juce::dontSendNotification);
    const auto on = paintComponent (tile);
    EXPECT_EQ (on.getPixelAt (5, 5).getARGB(), 0xffe19f11u);
    EXPECT_EQ (on.getPixelAt (2, 74).getARGB(), 0xffe19f11u);
    EXPECT_EQ (on.getPixelAt (65, 26), juce::Colours::red);
    EXPECT_LT (on.getPixelAt (0, 0).getAlpha(), 0xff); // the corner is rounded
    EXPECT_EQ (on.getPixelAt (5, 0).getARGB(), 0xffe19f11u);

    // After a change of display scale the next paint takes the thumbnail from the other folder.
    ResLoader::getInstance()->displayScale = 2.0f;
    const auto sharper = paintComponent (tile);
    EXPECT_EQ (tile.imageButton.getNormalImage().getWidth(), 80);
    EXPECT_EQ (sharper.getPixelAt (65, 26), juce::Colours::green);

    // Clicks on the picture belong to the tile; the strip is the drop-down's.
    tile.setVisible (true);
    EXPECT_EQ (tile.getComponentAt (65, 20), &tile);
    EXPECT_EQ (tile.getComponentAt (65, 60), &tile.dropdown);
    tile.setLookAndFeel (nullptr);
}

} // namespace
