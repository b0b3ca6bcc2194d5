// The top tool bar and the bottom bar: every control at its place with its id, text and settings, clicks and
// changes reaching the editor's listeners, the triangle buttons' colours, the bars' pictures, and the bottom bar
// showing a sound state without telling anybody.

#include "EditorTestSupport.h"

#include "core/state/PluginState.h"
#include "editor/ComponentIds.h"
#include "editor/EditorLayout.h"
#include "editor/bars/BottomBar.h"
#include "editor/bars/TopToolBar.h"
#include "editor/controls/ParamId.h"
#include "editor/look/BrivonLookAndFeel.h"

#include <atomic>
#include <cmath>
#include <string>
#include <vector>

namespace
{
using R = juce::Rectangle<int>;

// Stands in for the editor: keeps every event it is told about, as "kind id-or-PARAM_ID".
struct EditorRecorder : juce::Button::Listener,
                        juce::Slider::Listener,
                        juce::ComboBox::Listener,
                        DropdownButton::Listener
{
    // The log keeps ids rather than pointers, so comparing one vector checks which controls
    // reported, how many times and in what order.
    void buttonClicked (juce::Button* button) override { log.push_back ("click " + id (*button)); }
    void sliderValueChanged (juce::Slider* slider) override
    {
        // Knobs are logged by parameter index because the bottom bar gives them no component id.
        // The index alone is ambiguous: the input, noise gate, delay time and reverb knobs all log
        // "knob 0", so lastSlider tells which one it was.
        log.push_back ("knob " + std::to_string (ParamId::get (*slider)));
        lastSlider = slider;
    }
    void comboBoxChanged (juce::ComboBox* box) override { log.push_back ("combo " + id (*box)); }
    void dropdownItemSelected (DropdownButton*, int itemId) override
    {
        log.push_back ("preset " + std::to_string (itemId));
    }

    static std::string id (const juce::Component& c) { return c.getComponentID().toStdString(); }

    std::vector<std::string> log;
    juce::Slider* lastSlider = nullptr;
};

void click (juce::Button& button) { clickAndDeliver (button); }

// The recorder, the popup parent and the two levels are fixture members, while the bars are locals
// of the tests. The bars are therefore destroyed first, and the raw pointers and references handed
// to them stay valid for their whole life.
class BarsTest : public LookedEditorTest
{
protected:
    // One recorder serves as both listeners, so button clicks and preset selections share a log
    // and their order can be compared.
    std::unique_ptr<TopToolBar> topBar (const juce::String& label = "Clean Machine")
    {
        auto bar = std::make_unique<TopToolBar> (label, &editor, &editor);
        bar->setLookAndFeel (look.get());
        bar->setBounds (EditorLayout::Frame::TOP_TOOL_BAR);
        return bar;
    }

    std::unique_ptr<BottomBar> bottomBar()
    {
        // The recorder fills all three listener arguments. popupParent becomes the parent of the
        // value bubbles, for those knobs that have one.
        auto bar = std::make_unique<BottomBar> (inputLevel, outputLevel, &editor, &editor, &editor, &popupParent);
        bar->setLookAndFeel (look.get());
        // A change of size makes JUCE call resized(), which is where the bar places its delay
        // knobs, so the bounds must be set before a test reads a child's position.
        bar->setBounds (EditorLayout::Frame::BOTTOM_BAR);
        return bar;
    }

    EditorRecorder editor;
    juce::Component popupParent;
    // Both start silent. The meters look at these atomics when they are painted, so a test can
    // change a level after the bar exists and see it at the next painting.
    std::atomic<float> inputLevel { 0.0f }, outputLevel { 0.0f };
};

//==============================================================================
TEST_F (BarsTest, TopBarPlacesEveryControlAndReportsEveryClick)
{
    // The asterisk is part of the label: the bar must pass the text on to the drop-down as it is.
    auto bar = topBar ("Clean Machine *");

    struct Expected
    {
        juce::Component* control;
        R bounds;
        const char* id;
        const char* text; // of a text button
    };
    // Positions are relative to the bar. The controls on the left leave 5 px gaps: the drop-down
    // ends at 72 + 180 = 252, the triangles take 257 to 272, and SAVE starts at 277. The three
    // text buttons then touch, at 357 and 437, as do MIDI and INFO at 1120.
    const Expected table[] = {
        { &bar->presetDropdown, { 72, 10, 180, 24 }, "", nullptr },
        { bar->previousButton.get(), { 257, 12, 15, 8 }, "ID_BTN_PRESET_PREVIOUS", nullptr },
        { bar->nextButton.get(), { 257, 24, 15, 8 }, "ID_BTN_PRESET_NEXT", nullptr },
        { &bar->saveButton, { 277, 10, 80, 24 }, "ID_BTN_PRESET_SAVE", "SAVE" },
        { &bar->saveAsButton, { 357, 10, 80, 24 }, "ID_BTN_PRESET_SAVE_AS", "SAVE AS" },
        { &bar->deleteButton, { 437, 10, 80, 24 }, "ID_BTN_PRESET_DELETE", "DELETE" },
        { &bar->midiButton, { 1060, 9, 60, 25 }, "ID_BTN_MIDI_SETTINGS", "MIDI" },
        { &bar->infoButton, { 1120, 9, 60, 25 }, "ID_BTN_INFO", "INFO" },
    };
    // Together with the parent check in the loop, the count proves the table complete: a control
    // added to the bar without a row here fails the test.
    EXPECT_EQ (bar->getNumChildComponents(), (int) std::size (table));
    for (const auto& row : table)
    {
        SCOPED_TRACE (row.id);
        EXPECT_EQ (row.control->getParentComponent(), bar.get());
        EXPECT_TRUE (row.control->isVisible());
        EXPECT_EQ (row.control->getBounds(), row.bounds);
        EXPECT_EQ (row.control->getComponentID(), row.id);
        // The drop-down and the two triangles have no text and skip the cast.
        if (row.text != nullptr)
        {
            EXPECT_EQ (dynamic_cast<juce::Button*> (row.control)->getButtonText(), row.text);
        }
    }

    // The drop-down offers the presets and names the current one.
    EXPECT_EQ (bar->presetDropdown.dropdownType, DROPDOWN_TYPE_PRESET);
    EXPECT_EQ (bar->presetDropdown.getName(), "Clean Machine *");

    // Every button reports to the editor, once, and does nothing else.
    for (auto* button :
         { (juce::Button*) bar->previousButton.get(), (juce::Button*) bar->nextButton.get(),
           (juce::Button*) &bar->saveButton, (juce::Button*) &bar->saveAsButton, (juce::Button*) &bar->deleteButton,
           (juce::Button*) &bar->midiButton, (juce::Button*) &bar->infoButton })
        click (*button);
    // The log was never cleared, so an exact match also shows that building the bar and placing
    // its controls reported nothing.
    EXPECT_EQ (editor.log, (std::vector<std::string> { "click ID_BTN_PRESET_PREVIOUS", "click ID_BTN_PRESET_NEXT",
                                                       "click ID_BTN_PRESET_SAVE", "click ID_BTN_PRESET_SAVE_AS",
                                                       "click ID_BTN_PRESET_DELETE", "click ID_BTN_MIDI_SETTINGS",
                                                       "click ID_BTN_INFO" }));
    // Takes the shared look off the bar before the bar goes out of scope; JUCE wants no component
    // to go on using a look that has been deleted.
    bar->setLookAndFeel (nullptr);
}

TEST_F (BarsTest, PresetTrianglesPointUpAndDownAndTurnOrangeWhilePressed)
{
    struct State
    {
        const char* what;
        juce::Button::ButtonState state;
        bool enabled;
        juce::uint32 colour;
    };
    // The disabled row keeps buttonNormal, so its dark grey can come only from the enabled flag
    // and not from the button state.
    const State states[] = { { "normal", juce::Button::buttonNormal, true, 0xffd3d3d3 },
                             { "over", juce::Button::buttonOver, true, 0xffdfdfdf },
                             { "down", juce::Button::buttonDown, true, 0xffe19f11 },
                             { "disabled", juce::Button::buttonNormal, false, 0xff555555 } }; // framework darkgrey

    for (const bool up : { true, false })
    {
        // The bar's size: the triangle, 12.4 x 12 in its path, is fitted into 15 x 8, about 8.3 wide, centred.
        auto button = createPresetSwitchButton (up, 0);
        // The height limits the fit, by 8 / 12, and centring leaves (15 - 8.3) / 2, about 3.4 px,
        // on each side. The triangle thus spans x from about 3.4 to 11.6. The columns sampled
        // below follow from this and must change with the size.
        button->setSize (15, 8);
        for (const auto& s : states)
        {
            SCOPED_TRACE (testing::Message() << (up ? "up " : "down ") << s.what);
            // Enablement goes first because a JUCE button works out its state again when its
            // enablement changes, which would overwrite a state forced earlier.
            button->setEnabled (s.enabled);
            button->setState (s.state);
            const auto image = paintComponent (*button);
            // Column 7 is on the axis, and row 6 for up or row 1 for down is near the wide end,
            // well inside the shape. Column 4, sampled next, lies just inside the slanted edge,
            // hence its wide tolerance of 90.
            EXPECT_TRUE (colourNear (image.getPixelAt (7, up ? 6 : 1), s.colour));
            // The wide end is at the bottom for up, at the top for down; the point at the other end.
            EXPECT_TRUE (colourNear (image.getPixelAt (4, up ? 7 : 0), s.colour, 90));
            // The narrow end leaves columns 4 and 11 empty, and column 1 is outside the shape
            // altogether. Full transparency there also shows that the button paints no background
            // behind the triangle.
            EXPECT_EQ (image.getPixelAt (4, up ? 0 : 7).getAlpha(), 0);
            EXPECT_EQ (image.getPixelAt (11, up ? 0 : 7).getAlpha(), 0);
            EXPECT_EQ (image.getPixelAt (1, 4).getAlpha(), 0);
        }
    }
}

//==============================================================================
TEST_F (BarsTest, BottomBarPlacesEveryControl)
{
    auto bar = bottomBar();

    struct Expected
    {
        juce::Component* control;
        R bounds;
        const char* id;
    };
    // The switches have component ids; knobs and meters have none. Each meter is centred over its
    // gain knob: 55 + 102 / 2 and 74 + 64 / 2 both give 106, and on the output side both give 818.
    // The delay knobs step by 81 px, 64 for the knob and 17 for the gap.
    const Expected table[] = {
        { bar->noiseGateSwitch.get(), { 176, 25, 39, 67 }, "ID_BTN_NOISE_GATE_SWITCH" },
        { bar->inputMeter.get(), { 55, 25, 102, 17 }, "" },
        { bar->outputMeter.get(), { 767, 25, 102, 17 }, "" },
        { bar->inputKnob.get(), { 74, 50, 64, 64 }, "" },
        { bar->outputKnob.get(), { 786, 50, 64, 64 }, "" },
        { bar->noiseGateKnob.get(), { 232, 50, 64, 64 }, "" },
        { bar->delaySwitch.get(), { 320, 25, 39, 67 }, "ID_BTN_DELAY_POWER" },
        { bar->reverbSwitch.get(), { 602, 25, 39, 67 }, "ID_BTN_REVERB_POWER" },
        { bar->delayKnobs[0], { 368, 50, 64, 64 }, "" },
        { bar->delayKnobs[1], { 449, 50, 64, 64 }, "" },
        { bar->delayKnobs[2], { 530, 50, 64, 64 }, "" },
        { bar->reverbKnob.get(), { 660, 50, 64, 64 }, "" },
    };
    // Twelve children and no more: the delay-type box is a member of the bar but not among its
    // children.
    EXPECT_EQ (bar->getNumChildComponents(), (int) std::size (table));
    for (const auto& row : table)
    {
        SCOPED_TRACE (testing::Message() << row.bounds.toString() << " " << row.id);
        EXPECT_EQ (row.control->getParentComponent(), bar.get());
        EXPECT_TRUE (row.control->isVisible());
        EXPECT_EQ (row.control->getBounds(), row.bounds);
        EXPECT_EQ (row.control->getComponentID(), row.id);
    }

    // The delay-type box has its place but is never shown.
    EXPECT_EQ (bar->delayTypeBox.getParentComponent(), nullptr);
    EXPECT_FALSE (bar->delayTypeBox.isShowing());
    EXPECT_EQ (bar->delayTypeBox.getBounds(), R (365, 26, 90, 16));

    // A delay knob without a parameter index stays where it is.
    ParamId::set (*bar->delayKnobs[1], -1);
    bar->delayKnobs[1]->setBounds (1, 2, 3, 4);
    // Called directly because the bar's size has not changed, and JUCE calls resized() only when
    // it does.
    bar->resized();
    EXPECT_EQ (bar->delayKnobs[1]->getBounds(), R (1, 2, 3, 4));
    EXPECT_EQ (bar->delayKnobs[2]->getBounds(), R (530, 50, 64, 64));
}

TEST_F (BarsTest, BottomBarKnobsHaveTheirRangesKindsAndDoubleClickValues)
{
    auto bar = bottomBar();

    struct Expected
    {
        const char* what;
        BVKnob* knob;
        double minimum, maximum;
        double initial;
        bool doubleClick;
        double doubleClickValue;
        bool bubble;
        int kind;
        int paramId;
    };
    // The start value and the double-click value are separate settings: the input knob starts at
    // 0.5 but returns to 0. The noise gate knob has neither a double-click value nor a bubble, so
    // its 0 in that column is not compared. Parameter indices restart at 0 within a kind, with
    // input and output sharing the gain kind.
    const Expected table[] = {
        { "input", bar->inputKnob.get(), -15, 15, 0.5, true, 0, true, KNOB_TYPE_GAIN, 0 },
        { "output", bar->outputKnob.get(), -100, 15, 0, true, 0, true, KNOB_TYPE_GAIN, 1 },
        { "noise gate", bar->noiseGateKnob.get(), 0, 1, 0, false, 0, false, KNOB_TYPE_NOISE_GATE, 0 },
        { "delay time", bar->delayKnobs[0], 0, 1, 0.5, true, 0.5, true, KNOB_TYPE_DELAY, 0 },
        { "delay feedback", bar->delayKnobs[1], 0, 1, 0.5, true, 0.5, true, KNOB_TYPE_DELAY, 1 },
        { "delay mix", bar->delayKnobs[2], 0, 1, 0.5, true, 0.5, true, KNOB_TYPE_DELAY, 2 },
        { "reverb", bar->reverbKnob.get(), 0, 1, 0.5, true, 0.5, true, KNOB_TYPE_REVERB, 0 },
    };
    // Fatal, since the loop dereferences all three delay knobs.
    ASSERT_EQ (bar->delayKnobs.size(), 3);
    for (const auto& row : table)
    {
        SCOPED_TRACE (row.what);
        auto& knob = *row.knob;
        EXPECT_EQ (knob.getMinimum(), row.minimum);
        EXPECT_EQ (knob.getMaximum(), row.maximum);
        EXPECT_EQ (knob.getInterval(), 0.01);
        EXPECT_DOUBLE_EQ (knob.getValue(), row.initial);
        EXPECT_EQ (knob.isDoubleClickReturnEnabled(), row.doubleClick);
        if (row.doubleClick)
        {
            EXPECT_EQ (knob.getDoubleClickReturnValue(), row.doubleClickValue);
        }
        EXPECT_EQ (knob.popupEnabled, row.bubble);
        EXPECT_EQ (knob.popupParent, row.bubble ? &popupParent : nullptr);
        EXPECT_EQ (knob.knobType, row.kind);
        EXPECT_EQ (ParamId::get (knob), row.paramId);
        EXPECT_EQ (knob.imageName, "Knob/Bottom/bottom.png");
        EXPECT_FALSE (knob.isRotary);
        EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
        EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::NoTextBox);
        EXPECT_TRUE (knob.isScrollWheelEnabled());

        // Changes go to the editor's slider listener.
        editor.log.clear();
        // A quarter of the range is a new value for each knob, -7.5, -71.25 or 0.25, and it has to
        // be: JUCE sends nothing when the value stays the same. The synchronous kind delivers the
        // change before the next line reads the log.
        knob.setValue (row.minimum + 0.25 * (row.maximum - row.minimum), juce::sendNotificationSync);
        EXPECT_EQ (editor.log, std::vector<std::string> { "knob " + std::to_string (row.paramId) });
        EXPECT_EQ (editor.lastSlider, &knob);
    }

    // 0 dB at the middle of both gain knobs: the output knob by its skew, ln 0.5 / ln (100 / 115); the input
    // knob by its symmetric range.
    EXPECT_NEAR (bar->outputKnob->getSkewFactor(), std::log (0.5) / std::log (100.0 / 115.0), 1e-9);
    EXPECT_NEAR (bar->outputKnob->getSkewFactor(), 4.95948, 1e-5);
    EXPECT_NEAR (bar->outputKnob->valueToProportionOfLength (0.0), 0.5, 1e-9);
    EXPECT_NEAR (bar->inputKnob->valueToProportionOfLength (0.0), 0.5, 1e-12);
    EXPECT_EQ (bar->inputKnob->getSkewFactor(), 1.0);
    // Linear travel would put -50 at 50 / 115, about 0.43; the skew brings it down to about 0.016.
    EXPECT_LT (bar->outputKnob->valueToProportionOfLength (-50.0), 0.1); // little travel toward silence
}

TEST_F (BarsTest, BottomBarSwitchesAndDelayBox)
{
    auto bar = bottomBar();
    for (auto* control : { bar->noiseGateSwitch.get(), bar->delaySwitch.get(), bar->reverbSwitch.get() })
    {
        SCOPED_TRACE (control->getComponentID());
        EXPECT_EQ (control->switchType, SWITCH_TYPE_NONE);
        EXPECT_EQ (control->onImageName, "Switch/bottom-switch-on.png");
        EXPECT_EQ (control->offImageName, "Switch/bottom-switch-off.png");
        EXPECT_EQ (control->onValue, 0.0f);
        EXPECT_EQ (control->offValue, 0.0f);
        EXPECT_EQ (control->onChannel, 0);
        EXPECT_EQ (control->offChannel, -1);
        EXPECT_EQ (control->channel, 0);
        EXPECT_FALSE (control->getToggleState());

        editor.log.clear();
        click (*control);
        EXPECT_EQ (editor.log, std::vector<std::string> { "click " + control->getComponentID().toStdString() });
        // The switch flips by itself: the recorder only logs the click and sets no state.
        EXPECT_TRUE (control->getToggleState());
    }

    auto& box = bar->delayTypeBox;
    EXPECT_EQ (box.getComponentID(), "ID_COMBO_DELAY");
    ASSERT_EQ (box.getNumItems(), 3);
    EXPECT_EQ (box.getItemText (0), "Analog Delay");
    EXPECT_EQ (box.getItemText (1), "Digital Delay");
    EXPECT_EQ (box.getItemText (2), "Tape Delay");
    // Ids start at 1 because JUCE's combo box uses 0 for nothing selected, which is what a new bar
    // reports below.
    EXPECT_EQ (box.getItemId (0), 1);
    EXPECT_EQ (box.getItemId (1), 2);
    EXPECT_EQ (box.getItemId (2), 3);
    EXPECT_EQ (box.getSelectedId(), 0);
    editor.log.clear();
    // Id 3 is the item at index 2. The box reports to the editor even though it has no parent.
    box.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (editor.log, std::vector<std::string> { "combo ID_COMBO_DELAY" });
}

TEST_F (BarsTest, BottomBarShowsASoundStateWithoutTellingTheEditor)
{
    struct Case
    {
        const char* what;
        float input, output;
        bool gateOn;
        float gate;
        bool delayBypass;
        std::vector<std::pair<int, float>> delay;
        bool reverbBypass;
        float mix;
        // Expected at knobs 0 to 2; the position here is the key in delay.
        double delayShown[3];
    };
    // The first case lacks key 2 and the second lacks 0 and 1; a knob without a value goes to 0.
    // Key 7 belongs to no knob and changes nothing. The gains include ends of their ranges, -100
    // and 15 for the output and -15 for the input, which must be shown exactly.
    const Case cases[] = {
        { "gate on, delay on with key 2 missing, reverb off",
          3.5f,
          -100.0f,
          true,
          0.2f,
          false,
          { { 0, 0.1f }, { 1, 0.9f } },
          true,
          0.3f,
          { 0.1, 0.9, 0.0 } },
        { "gate off, delay off, reverb on",
          -15.0f,
          15.0f,
          false,
          1.0f,
          true,
          { { 2, 0.75f }, { 7, 0.4f } },
          false,
          1.0f,
          { 0.0, 0.0, 0.75 } },
    };

    // One bar goes through both cases, so the second must undo the first: delay knobs 0 and 1 have
    // to fall from 0.1 and 0.9 to 0.
    auto bar = bottomBar();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        PluginState state;
        state.inputGain = c.input;
        state.outputGain = c.output;
        state.noiseGateOn = c.gateOn;
        state.noiseGateReduction = c.gate;
        state.delayBypass = c.delayBypass;
        state.delayKnobValues.clear(); // a new state holds the delay's defaults
        for (const auto& [key, value] : c.delay)
            state.delayKnobValues.set (key, value);
        state.reverbBypass = c.reverbBypass;
        state.reverbMix = c.mix;

        editor.log.clear();
        bar->updateState (&state, juce::sendNotificationSync); // silent whatever it is asked
        EXPECT_TRUE (editor.log.empty());

        EXPECT_NEAR (bar->inputKnob->getValue(), c.input, 1e-6);
        EXPECT_NEAR (bar->outputKnob->getValue(), c.output, 1e-6);
        EXPECT_EQ (bar->noiseGateSwitch->getToggleState(), c.gateOn);
        EXPECT_NEAR (bar->noiseGateKnob->getValue(), c.gate, 1e-6);
        // The state stores bypass flags for delay and reverb but an on flag for the gate, so those
        // two are inverted on their switches and the gate is not.
        EXPECT_EQ (bar->delaySwitch->getToggleState(), ! c.delayBypass);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR (bar->delayKnobs[i]->getValue(), c.delayShown[i], 1e-6) << "delay knob " << i;
        EXPECT_EQ (bar->reverbSwitch->getToggleState(), ! c.reverbBypass);
        EXPECT_NEAR (bar->reverbKnob->getValue(), c.mix, 1e-6);
        // The lookup of a missing key added nothing.
        EXPECT_EQ (state.delayKnobValues.size(), (int) c.delay.size());
    }

    // Nothing to show: nothing changes.
    bar->updateState (nullptr);
    // The mix of 1.0 is left from the last case, and so is the empty log.
    EXPECT_NEAR (bar->reverbKnob->getValue(), 1.0, 1e-6);
    EXPECT_TRUE (editor.log.empty());
}

TEST_F (BarsTest, BottomBarMetersReadTheirOwnLevel)
{
    auto bar = bottomBar();
    // The two levels differ, so meters connected to each other's level would fail. Painting is
    // what makes a meter fetch its level; the picture it returns is not needed here.
    inputLevel = 1.0f; // 0 dB: full scale
    outputLevel = 0.0f;
    paintComponent (*bar);
    EXPECT_EQ (bar->inputMeter->getShownLevel(), 1.0f);
    EXPECT_EQ (bar->outputMeter->getShownLevel(), 0.0f);

    inputLevel = 0.0f;
    outputLevel = 0.1f; // -20 dB: (80 / 100) squared
    // One painting is enough to go from 0 to 0.64, so the meter follows a rising level at once.
    paintComponent (*bar);
    EXPECT_NEAR (bar->outputMeter->getShownLevel(), 0.64f, 1e-5f);
}

TEST_F (BarsTest, BarsDrawTheirPictureStretchedOrNothing)
{
    auto top = topBar();
    auto bottom = bottomBar();
    // Points clear of every control.
    const juce::Point<int> topPoint (700, 22), bottomPoint (300, 10);

    EXPECT_EQ (paintComponent (*top).getPixelAt (topPoint.x, topPoint.y).getAlpha(), 0);
    EXPECT_EQ (paintComponent (*bottom).getPixelAt (bottomPoint.x, bottomPoint.y).getAlpha(), 0);

    // Small pictures, each half one colour, stretched over the whole bar.
    auto halves = [] (juce::Colour left, juce::Colour right) {
        // Captures by value, because the colours are parameters of the outer lambda and are gone
        // by the time the inner one is called.
        return [=] (juce::Graphics& g) {
            g.setColour (left);
            g.fillRect (0, 0, 10, 4);
            g.setColour (right);
            g.fillRect (10, 0, 10, 4);
        };
    };
    // Both bars already exist and have been painted once without a picture. That the pictures show
    // up now means they are looked up at painting, so a bar need not be made again.
    writeImage ("Panel/top.png", 20, 4, halves (juce::Colours::red, juce::Colours::blue));
    writeImage ("Panel/bottom.png", 20, 4, halves (juce::Colours::green, juce::Colours::yellow));
    const auto topImage = paintComponent (*top);
    const auto bottomImage = paintComponent (*bottom);
    // The sampled points all lie outside the 20 x 4 px a picture would cover unstretched. In the
    // top bar, 560 and 700 lie on either side of the change of colour.
    EXPECT_EQ (topImage.getPixelAt (topPoint.x, topPoint.y), juce::Colours::blue);
    EXPECT_EQ (topImage.getPixelAt (560, 2), juce::Colours::red);
    EXPECT_EQ (topImage.getPixelAt (1190, 38), juce::Colours::blue);
    EXPECT_EQ (bottomImage.getPixelAt (bottomPoint.x, bottomPoint.y), juce::Colours::green);
    EXPECT_EQ (bottomImage.getPixelAt (915, 105), juce::Colours::yellow);
}
} // namespace
