// The drop-down button: its four menus from a fixture catalogue and a fixture preset database, how it reports
// a choice to its listeners (including one that deletes it), and how it draws itself.

#include "EditorTestSupport.h"

#include "core/presets/PresetsManager.h"
#include "editor/ComponentIds.h"
#include "editor/controls/DropdownButton.h"
#include "editor/look/BrivonLookAndFeel.h"

#include <string>
#include <vector>

namespace
{
const char* const fixtureCatalogue = R"(<Catalogue>
  <Effects>
    <Group Name="Amplifier">
      <Amp Name="Twin Clean" ID="905" SubType="Clean" Bkgd="Amp/twin.png"/>
      <Amp Name="Bright Clean" ID="902" SubType="Clean"/>
      <Amp Name="Crunchy" ID="910" SubType="Crunch"/>
      <Amp Name="Low End" ID="930" SubType="Bass"/>
      <Amp Name="Elsewhere" ID="931" SubType="Fusion"/>
    </Group>
    <Group Name="Cabinet">
      <Cab Name="4x12 Closed" ID="802"/>
      <Cab Name="1x12 Open" ID="801"/>
    </Group>
    <Group Name="Booster">
      <Pedal Name="Green" ID="3"/>
      <Pedal Name="Boost" ID="29"/>
      <Pedal Name="Enhancer" ID="1002"/>
    </Group>
  </Effects>
</Catalogue>)";

// "id name" per item, "title > [...]" per submenu, "(off)" for a disabled entry, "(ticked)" for a ticked one.
std::string describe (const juce::PopupMenu& menu)
{
    std::string text;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (! text.empty())
            text += " | ";
        if (item.subMenu != nullptr)
            text +=
                item.text.toStdString() + (item.isEnabled ? "" : " (off)") + " > [" + describe (*item.subMenu) + "]";
        else
            text += std::to_string (item.itemID) + " " + item.text.toStdString() + (item.isEnabled ? "" : " (off)");
        if (item.isTicked)
            text += " (ticked)";
    }
    return text;
}

std::string menuOf (int type)
{
    DropdownButton button;
    button.dropdownType = type;
    return describe (button.createMenu());
}

// Answers every menu with a chosen id instead of showing it, and keeps what it was offered.
class ScriptedDropdown : public DropdownButton
{
public:
    int answer = 0;
    int shown = 0;
    std::string offered;

protected:
    int showMenu (juce::PopupMenu& menu) override
    {
        ++shown;
        offered = describe (menu);
        return answer;
    }
};

struct Recorder : DropdownButton::Listener
{
    Recorder (std::vector<std::string>& calls, std::string tag) : log (calls), name (std::move (tag)) {}

    void dropdownItemSelected (DropdownButton* button, int itemId) override
    {
        log.push_back (name + " " + std::to_string (itemId));
        lastButton = button;
        if (onCall)
            onCall();
    }

    std::vector<std::string>& log;
    std::string name;
    DropdownButton* lastButton = nullptr;
    std::function<void()> onCall;
};

class DropdownButtonTest : public EditorTest
{
protected:
    void useFixtureCatalogue() { ASSERT_TRUE (EffectsManager::getCatalogueFile().replaceWithText (fixtureCatalogue)); }

    // The preset database of this test's home, holding exactly these rows.
    static void usePresets (std::initializer_list<const char*> rows)
    {
        auto& connection = PresetsManager::instance()->connection;
        connection.executeCommands ("DELETE FROM presets");
        for (const auto* row : rows)
            connection.executeCommands (juce::String ("INSERT INTO presets (id, name, content, catalog) VALUES ")
                                        + row);
    }
};

TEST_F (DropdownButtonTest, EffectMenusFromTheCatalogue)
{
    useFixtureCatalogue();

    // The fixed categories in their order, each with its amplifiers by name; an empty one is disabled and a
    // category the program does not offer is left out.
    EXPECT_EQ (menuOf (DROPDOWN_TYPE_AMP), "Clean > [902 Bright Clean | 905 Twin Clean] | Crunch > [910 Crunchy] | "
                                           "Hi-Gain (off) > [] | Bass > [930 Low End]");
    EXPECT_EQ (menuOf (DROPDOWN_TYPE_CABINET), "Cabinets > [801 1x12 Open | 802 4x12 Closed] | 6164 IR Loader");
    EXPECT_EQ (menuOf (DROPDOWN_TYPE_BOOSTER), "29 Boost | 1002 Enhancer | 3 Green");
    EXPECT_EQ (menuOf (DROPDOWN_TYPE_NONE), "");
    EXPECT_EQ (menuOf (17), "");
}

TEST_F (DropdownButtonTest, EffectMenusOfAnEmptyCatalogue)
{
    // No catalogue file at all.
    EXPECT_EQ (menuOf (DROPDOWN_TYPE_AMP),
               "Clean (off) > [] | Crunch (off) > [] | Hi-Gain (off) > [] | Bass (off) > []");
    EXPECT_EQ (menuOf (DROPDOWN_TYPE_CABINET), "Cabinets (off) > [] | 6164 IR Loader");
    EXPECT_EQ (menuOf (DROPDOWN_TYPE_BOOSTER), "");
    EXPECT_EQ (ID_MENU_IR_LOADER, 6164);
}

TEST_F (DropdownButtonTest, PresetMenuFromTheDatabaseOnEveryClick)
{
    usePresets ({ "(5, 'Warm', '', 'User')", "(2, 'Edge', '', 'Factory')", "(3, 'Lead', '', 'User')",
                  "(7, 'Solo', '', 'Factory')" });
    EXPECT_EQ (menuOf (DROPDOWN_TYPE_PRESET), "Factory > [2 Edge | 7 Solo] | User > [3 Lead | 5 Warm]");

    // A preset saved since the last click is offered at the next one; a deleted one no longer.
    ScriptedDropdown button;
    button.dropdownType = DROPDOWN_TYPE_PRESET;
    button.buttonClicked (&button);
    EXPECT_EQ (button.offered, "Factory > [2 Edge | 7 Solo] | User > [3 Lead | 5 Warm]");
    usePresets ({ "(2, 'Edge', '', 'Factory')", "(9, 'Mine', '', 'Mine')" });
    button.buttonClicked (&button);
    EXPECT_EQ (button.offered, "Factory > [2 Edge] | Mine > [9 Mine]");

    usePresets ({});
    EXPECT_EQ (menuOf (DROPDOWN_TYPE_PRESET), "");
}

TEST_F (DropdownButtonTest, ReportsTheChoiceLastListenerFirst)
{
    useFixtureCatalogue();
    std::vector<std::string> calls;
    Recorder first (calls, "first"), second (calls, "second");

    ScriptedDropdown button;
    button.dropdownType = DROPDOWN_TYPE_BOOSTER;
    button.addListener (&first);
    button.addListener (&second);
    button.addListener (&first); // already there
    button.addListener (nullptr);

    button.answer = 1002;
    button.buttonClicked (&button);
    EXPECT_EQ (calls, (std::vector<std::string> { "second 1002", "first 1002" }));
    EXPECT_EQ (first.lastButton, &button);
    EXPECT_EQ (second.lastButton, &button);
    EXPECT_FALSE (button.getToggleState());

    // A dismissed menu reports nothing.
    calls.clear();
    button.answer = 0;
    button.buttonClicked (&button);
    EXPECT_TRUE (calls.empty());

    // A button of no kind has no menu to show.
    button.dropdownType = DROPDOWN_TYPE_NONE;
    button.answer = 29;
    const int shownBefore = button.shown;
    button.buttonClicked (&button);
    EXPECT_EQ (button.shown, shownBefore);
    EXPECT_TRUE (calls.empty());
}

TEST_F (DropdownButtonTest, AListenerMayDeleteTheButton)
{
    useFixtureCatalogue();
    std::vector<std::string> calls;
    Recorder first (calls, "first"), second (calls, "second");

    juce::Component owner;
    auto* button = new ScriptedDropdown();
    owner.addAndMakeVisible (button);
    button->dropdownType = DROPDOWN_TYPE_CABINET;
    button->answer = ID_MENU_IR_LOADER;
    button->addListener (&first);
    button->addListener (&second);

    // The owner replaces its tile while handling the choice: the first listener is never called, and the
    // button is not touched afterwards (the sanitizer build would see it).
    second.onCall = [&] { delete button; };
    button->buttonClicked (button);
    EXPECT_EQ (calls, (std::vector<std::string> { "second 6164" }));
    EXPECT_EQ (owner.getNumChildComponents(), 0);
}

TEST_F (DropdownButtonTest, PresetFormIsAGoldBarEffectFormAnOutlineUnderTheMouse)
{
    BrivonLookAndFeel look;
    DropdownButton button;
    button.setLookAndFeel (&look);
    button.setSize (120, 24);
    auto paint = [&] (bool over, bool down) {
        return paintWith (120, 24, [&] (juce::Graphics& g) { button.paintButton (g, over, down); });
    };

    button.dropdownType = DROPDOWN_TYPE_PRESET;
    EXPECT_EQ (paint (false, false).getPixelAt (3, 12).getARGB(), 0xff956d18u);
    // Brighter by 0.4 under the mouse and while pressed: 255 - (255 - c) / 1.4 per component.
    EXPECT_EQ (paint (true, false).getPixelAt (3, 12).getARGB(), 0xffb3965au);
    EXPECT_EQ (paint (false, true).getPixelAt (3, 12).getARGB(), 0xffb3965au);

    // The name in black on the bar.
    button.setName ("Clean Machine");
    const auto named = paint (false, false);
    int dark = 0;
    for (int x = 0; x < 120; ++x)
        dark += named.getPixelAt (x, 12).getBrightness() < 0.2f;
    EXPECT_GT (dark, 4);

    // Effect form: nothing at rest but the arrow; a thin rounded outline under the mouse, not when pressed.
    button.dropdownType = DROPDOWN_TYPE_AMP;
    button.setName ({});
    const auto rest = paint (false, false);
    EXPECT_EQ (rest.getPixelAt (1, 12).getAlpha(), 0);
    EXPECT_EQ (rest.getPixelAt (3, 12).getAlpha(), 0);
    EXPECT_EQ (paint (false, true).getPixelAt (1, 12).getAlpha(), 0);
    EXPECT_TRUE (colourNear (paint (true, false).getPixelAt (1, 12), 0xaaffffff));

    // With no name the arrow centres: h 24, a 6, total 16, x (120 - 16) / 2 = 52, tip at 65, from y 8.6 to 15.1.
    EXPECT_TRUE (colourNear (rest.getPixelAt (65, 11), 0x7fffffff));
    EXPECT_EQ (rest.getPixelAt (65, 17).getAlpha(), 0);
    EXPECT_EQ (rest.getPixelAt (57, 11).getAlpha(), 0);

    // The name: 0xaaffffff at rest, white under the mouse.
    button.setName ("Cabinets");
    auto brightestAlpha = [] (const juce::Image& image) {
        int alpha = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < 40; ++x) // the text's side of the button, clear of the outline
                alpha = juce::jmax (alpha, (int) image.getPixelAt (x + 30, y).getAlpha());
        return alpha;
    };
    EXPECT_NEAR (brightestAlpha (paint (false, false)), 0xaa, 2);
    EXPECT_EQ (brightestAlpha (paint (true, false)), 0xff);
    button.setLookAndFeel (nullptr);
}

TEST_F (DropdownButtonTest, ATooLongNameIsShortenedInsideTheButton)
{
    BrivonLookAndFeel look;
    DropdownButton button;
    button.setLookAndFeel (&look);
    button.setSize (130, 24);
    button.dropdownType = DROPDOWN_TYPE_AMP;

    // Far too long, and one that with the arrow would fill the 130 pixels edge to edge (about 113 pixels of text
    // at 16 px). Both begin 4 pixels in, as the indent, and the arrow keeps its place at the right end: tip at
    // 4 + 122 - 3 = 123, from y 8.6 to 15.1. The first is shortened with an ellipsis, whose dots sit low at the end
    // of the text's 106 pixels; the second stays whole, narrowed a little, and ends in a "0" as tall as the rest.
    const struct
    {
        const char* name;
        bool whole;
    } cases[] = { { "A Very Long Amplifier Name Indeed", false }, { "Tweed Bass 4x10", true } };
    for (const auto& c : cases)
    {
        button.setName (c.name);
        const auto image = paintWith (130, 24, [&] (juce::Graphics& g) { button.paintButton (g, false, false); });
        auto inkIn = [&image] (int fromX, int toX, int fromY, int toY) {
            int inked = 0;
            for (int y = fromY; y < toY; ++y)
                for (int x = fromX; x < toX; ++x)
                    inked += image.getPixelAt (x, y).getAlpha() > 0x40;
            return inked;
        };
        EXPECT_EQ (inkIn (0, 3, 0, 24), 0) << c.name;
        EXPECT_GT (inkIn (4, 8, 0, 24), 0) << c.name << ": the text begins at the indent";
        EXPECT_EQ (inkIn (102, 110, 6, 12) > 0, c.whole) << c.name;
        EXPECT_TRUE (colourNear (image.getPixelAt (123, 11), 0x7fffffff)) << c.name;
    }
    button.setLookAndFeel (nullptr);
}

TEST_F (DropdownButtonTest, ShowsARealMenuAndReportsNothingWhenDismissedOnDisplay)
{
    SKIP_WITHOUT_DISPLAY();
    useFixtureCatalogue();

    BrivonLookAndFeel look;
    DesktopWindow window (look, { 100, 100, 300, 200 });
    DropdownButton button;
    button.dropdownType = DROPDOWN_TYPE_BOOSTER;
    button.setBounds (20, 20, 130, 24);
    window.addAndMakeVisible (button);
    std::vector<std::string> calls;
    Recorder listener (calls, "editor");
    button.addListener (&listener);

    ASSERT_TRUE (giveFocus (button));

    // The click returns only when the menu closes; dismissing it from the message loop closes it.
    bool menuWasOpen = false;
    juce::Timer::callAfterDelay (300, [&] { menuWasOpen = juce::PopupMenu::dismissAllActiveMenus(); });
    button.buttonClicked (&button);
    EXPECT_TRUE (menuWasOpen);
    EXPECT_TRUE (calls.empty());
}
} // namespace
