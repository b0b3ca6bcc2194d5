// A picture of every control, drawn from the installed data the build generates (the catalogue and its images
// under <build>/share/Brivon/TonzikAmp/), at display scales 1 and 2: build/artefacts/controls-1x.png and
// controls-2x.png, for a person to look at. Skipped, saying so, when the data is not there.

#include "EditorTestSupport.h"

#include "core/settings/Constants.h"
#include "editor/controls/BVKnob.h"
#include "editor/controls/BVLevelMeter.h"
#include "editor/controls/BVSwitch.h"
#include "editor/controls/DropdownButton.h"
#include "editor/controls/ParamId.h"
#include "editor/look/BrivonLookAndFeel.h"

#include <atomic>

namespace
{
// Lays out sample controls on one board and renders it to image files, with checks only that the
// catalogue gave amplifiers and controls and that the width is right. The board's constructor does
// the layout from top to bottom, moving a running x and y past what it has placed, and takes its
// height from the final y. Panels are built from catalogue XML; the other controls get hand-picked
// images, ranges and values. The board owns its children in arrays, and its look must outlive
// them.
constexpr int BOARD_WIDTH = 940;

// A caption in the program's label colour.
class Caption : public juce::Label
{
public:
    Caption (const juce::String& text, juce::Rectangle<int> bounds) : juce::Label ({}, text)
    {
        setFont (juce::Font (13.0f));
        setJustificationType (juce::Justification::centredLeft);
        setBounds (bounds);
    }
};

// A catalogue effect's panel picture with its knobs and switches at the catalogue's places.
class CataloguePanel : public juce::Component
{
public:
    // Only the image path is kept for the background; the picture itself is fetched at paint time.
    // Knobs and switches are built here, once, from the effect's XML.
    CataloguePanel (const juce::XmlElement& effect, int knobType) : background (effect.getStringAttribute ("Bkgd"))
    {
        // The width is held to 1..920, which leaves 10 pixels on either side of the 940-pixel
        // board; a missing size falls back to 400 by 200.
        setSize (juce::jlimit (1, BOARD_WIDTH - 20, effect.getIntAttribute ("SizeW", 400)),
                 juce::jlimit (1, 600, effect.getIntAttribute ("SizeH", 200)));

        // The first Parameters element, in any letter case, is used and later ones are ignored.
        // Without one the panel stays a bare background and count() gives 0.
        const juce::XmlElement* parameters = nullptr;
        for (auto* child : effect.getChildIterator())
            if (child->getTagName().equalsIgnoreCase ("Parameters"))
            {
                parameters = child;
                break;
            }
        if (parameters == nullptr)
            return;

        // Shared by switches directly under Parameters and those nested in a RadioGroup. Only an
        // InitState of "Off" changes the state here; otherwise the switch keeps what its
        // constructor gave it.
        auto addSwitch = [this] (const juce::XmlElement& element) {
            auto* control = switches.add (new BVSwitch (&element));
            if (element.getStringAttribute ("InitState").equalsIgnoreCase ("Off"))
                control->setToggleState (false, juce::dontSendNotification);
            addAndMakeVisible (control);
        };
        for (auto* child : parameters->getChildIterator())
        {
            const auto tag = child->getTagName();
            if (tag.equalsIgnoreCase ("Knob"))
            {
                auto* knob = knobs.add (new BVKnob (child));
                knob->knobType = knobType;
                // Spread over the travel, so the picture shows several frames.
                knob->setValue (knob->getMinimum()
                                    + (knob->getMaximum() - knob->getMinimum()) * 0.25 * (knobs.size() % 5),
                                juce::dontSendNotification);
                addAndMakeVisible (knob);
            }
            else if (tag.equalsIgnoreCase ("Switch"))
                addSwitch (*child);
            else if (tag.equalsIgnoreCase ("RadioGroup"))
                for (auto* member : child->getChildIterator())
                    if (member->getTagName().equalsIgnoreCase ("Switch"))
                        addSwitch (*member);
        }
    }

    void paint (juce::Graphics& g) override
    {
        // An image that cannot be loaded leaves a dark grey panel, so the controls on it can still
        // be seen.
        const auto image = ResLoader::getInstance()->getImage (background);
        if (image.isValid())
            g.drawImage (image, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
        else
            g.fillAll (juce::Colour (0xff222222));
    }

    int count() const { return knobs.size() + switches.size(); }

private:
    juce::String background;
    juce::OwnedArray<BVKnob> knobs;
    juce::OwnedArray<BVSwitch> switches;
};

// Every kind of control in its usual sizes, on the editor's background colour.
class Board : public juce::Component
{
public:
    explicit Board (EffectsManager& catalogue)
    {
        // Set before any child is added, since children without a look of their own take their
        // parent's.
        setLookAndFeel (&look);
        int y = 10;

        // Shows the first effect of a list. An empty list or an id without an element adds nothing
        // and leaves y alone, so the next row closes the gap.
        auto addPanel = [&] (const juce::OwnedArray<EffectListItem>& list, int knobType, const juce::String& what) {
            if (list.isEmpty())
                return;
            auto* element = catalogue.getElementByEffectID (list.getFirst()->id);
            if (element == nullptr)
                return;
            add (new Caption (what + ": " + list.getFirst()->name, { 10, y, 400, 18 }));
            y += 20;
            auto* panel = new CataloguePanel (*element, knobType);
            panel->setTopLeftPosition (10, y);
            add (panel);
            y += panel->getHeight() + 10;
        };
        addPanel (catalogue.ampList, KNOB_TYPE_AMP, "Amplifier panel");
        addPanel (catalogue.boosterList, KNOB_TYPE_PEDAL, "Pedal panel");

        // The bottom bar's film-strip knobs at their minimum, middle and maximum; one shows its bubble.
        add (new Caption ("Bottom-bar knobs (one showing its value bubble), switches and meters", { 10, y, 600, 18 }));
        y += 60; // room for the bubble above the knobs
        int x = 10;
        for (const double value : { -15.0, 0.0, 15.0 })
        {
            auto* knob = addKnob (new BVKnob ("Knob/Bottom/bottom.png", 0));
            knob->knobType = KNOB_TYPE_GAIN;
            ParamId::set (*knob, 0);
            // The range comes before the value because a slider clamps a new value to its current
            // range; -15 could be lost otherwise.
            knob->setRange (-15.0, 15.0, 0.01);
            knob->setValue (value, juce::dontSendNotification);
            knob->setBounds (x, y + 30, 64, 64);
            x += 74;
        }
        // Must be taken before the cabinet knobs join the same array; at this point the last knob
        // is the one at 15.
        bubbleKnob = knobs.getLast();
        bubbleKnob->popupEnabled = true;
        bubbleKnob->popupParent = this;

        for (const bool on : { false, true })
        {
            auto* sw = addSwitch ("Switch/bottom-switch-on.png", "Switch/bottom-switch-off.png");
            sw->setToggleState (on, juce::dontSendNotification);
            sw->setBounds (x, y + 27, 39, 67);
            x += 49;
        }

        // Four meters 22 pixels apart, from y + 20 to y + 103, stay within the 120 pixels this row
        // takes.
        int meterY = y + 20;
        for (auto* level : { &silence, &quiet, &loud, &full })
        {
            auto* meter = meters.add (new BVLevelMeter (*level));
            meter->setBounds (x, meterY, 102, 17);
            addAndMakeVisible (meter);
            meterY += 22;
        }
        x += 120;

        // The cabinet and impulse-response knobs: background and turned pointer, text box beside or below.
        for (const double hertz : { 20.0, 440.0, 1000.0 })
        {
            auto* knob = addKnob (new BVKnob ("Knob/IRLoader/background.png", juce::String ("Knob/IRLoader/knob.png")));
            knob->knobType = KNOB_TYPE_CABINET;
            ParamId::set (*knob, 2);
            knob->setSliderStyle (juce::Slider::RotaryVerticalDrag);
            knob->setRange (20.0, 1000.0, 0.1);
            knob->setTextBoxStyle (juce::Slider::TextBoxBelow, true, 50, 18);
            knob->setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::darkgrey);
            knob->setValue (hertz, juce::dontSendNotification);
            knob->setBounds (x, y, 80, 110);
            x += 90;
        }
        y += 120;

        // Tile and panel power switches, off and on.
        add (new Caption ("Power switches, off and on", { 10, y, 300, 18 }));
        add (new Caption ("Drop-down buttons: preset, amplifier (under the mouse), cabinet", { 330, y, 500, 18 }));
        y += 22;
        x = 10;
        // std::tuple stores the literals as const char*, so entries with texts of different
        // lengths share one type and can stand in one list.
        for (const auto& [on, off, width, height] :
             { std::tuple { "Switch/switch-ir-on.png", "Switch/switch-ir-off.png", 22, 22 },
               std::tuple { "Switch/switch-h-on.png", "Switch/switch-h-off.png", 39, 24 } })
            for (const bool state : { false, true })
            {
                auto* sw = addSwitch (on, off);
                sw->setToggleState (state, juce::dontSendNotification);
                sw->setBounds (x, y, width, height);
                x += width + 12;
            }

        x = 330;
        for (const auto& [type, name, width] : { std::tuple { DROPDOWN_TYPE_PRESET, "Clean Machine *", 180 },
                                                 std::tuple { DROPDOWN_TYPE_AMP, "Crunch Lead", 130 },
                                                 std::tuple { DROPDOWN_TYPE_CABINET, "IR Loader", 130 } })
        {
            auto* button = dropdowns.add (new DropdownButton());
            button->dropdownType = type;
            button->setName (name);
            button->setBounds (x, y, width, type == DROPDOWN_TYPE_PRESET ? 26 : 22);
            addAndMakeVisible (button);
            x += width + 16;
        }
        // Index 1 is the amplifier button, by the order of the list above; reordering that list
        // moves the highlight.
        dropdowns[1]->setState (juce::Button::buttonOver);
        y += 40;

        // The height is known only now: y has passed the last row.
        setSize (BOARD_WIDTH, y);
        bubbleKnob->updatePopupState();
        // The meters' peak needs one paint per level to settle; they fall from there.
        for (auto* meter : meters)
            paintComponent (*meter);
    }

    ~Board() override
    {
        // Members are destroyed before the Component base, so the look has to be detached here,
        // while it still exists.
        knobs.clear(); // with their bubble, before this component
        setLookAndFeel (nullptr);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff0b0b0b)); }

    // Captions share the array with the panels; the cast skips them, so the sum covers the knobs
    // and switches built from the catalogue and not the board's own.
    int catalogueControls() const
    {
        int total = 0;
        for (auto* child : others)
            if (auto* panel = dynamic_cast<CataloguePanel*> (child))
                total += panel->count();
        return total;
    }

private:
    // The array takes ownership first, then the component is shown; callers pass a fresh object
    // and never delete it.
    void add (juce::Component* component) { addAndMakeVisible (others.add (component)); }

    BVKnob* addKnob (BVKnob* knob)
    {
        addAndMakeVisible (knobs.add (knob));
        return knob;
    }

    BVSwitch* addSwitch (const juce::String& on, const juce::String& off)
    {
        auto* sw = switches.add (new BVSwitch (on, off));
        addAndMakeVisible (sw);
        return sw;
    }

    // Declared first and so destroyed last, after the child controls that draw with it.
    BrivonLookAndFeel look;
    // Declared ahead of the meters built from them, so these levels are still alive while the
    // meters are destroyed.
    std::atomic<float> silence { 0.0f }, quiet { 0.01f }, loud { 0.25f }, full { 1.0f };
    juce::OwnedArray<juce::Component> others;
    juce::OwnedArray<BVKnob> knobs;
    juce::OwnedArray<BVSwitch> switches;
    juce::OwnedArray<BVLevelMeter> meters;
    juce::OwnedArray<DropdownButton> dropdowns;
    BVKnob* bubbleKnob = nullptr;
};

TEST (ControlsPicture, EveryControlFromTheInstalledDataAtBothScales)
{
    // Comes first so that JUCE's message manager exists before any component is made and outlasts
    // them all.
    juce::ScopedJuceInitialiser_GUI gui;
    if (const auto missing = installedDataMissing(); missing.isNotEmpty())
        GTEST_SKIP() << missing << ": build/artefacts/controls-1x.png and controls-2x.png are not drawn";

    auto& catalogue = *EffectsManager::getInstance();
    // Does not stop the test: with no amplifier the board leaves out that panel and the rest is
    // still drawn.
    EXPECT_FALSE (catalogue.ampList.isEmpty()) << "the installed catalogue lists no amplifier";

    drawArtefactsAtBothScales ("controls", [&catalogue] {
        auto board = std::make_unique<Board> (catalogue);
        EXPECT_GT (board->catalogueControls(), 0) << "the first amplifier's panel has no controls";
        EXPECT_EQ (board->getWidth(), BOARD_WIDTH);
        return board;
    });
}
} // namespace
