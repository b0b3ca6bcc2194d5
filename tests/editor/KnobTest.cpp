// The image knob: value texts by kind, the film-strip frame and the rotary pointer as drawn, the catalogue
// attributes and their defaults, and the value bubble's life.

#include "EditorTestSupport.h"

#include "editor/controls/BVKnob.h"
#include "editor/controls/ParamId.h"
#include "editor/look/BrivonLookAndFeel.h"

#include <cmath>

namespace
{
constexpr int NO_PARAM_ID = -2; // leave the property unset

std::unique_ptr<juce::XmlElement> knobElement (const juce::String& attributes)
{
    auto element = juce::parseXML ("<Knob " + attributes + "/>");
    EXPECT_NE (element, nullptr) << attributes;
    return element;
}

std::unique_ptr<BVKnob> makeKnob (int type, int paramId, double minimum, double maximum, double step)
{
    auto knob = std::make_unique<BVKnob> ("Knob/strip.png", 0);
    knob->knobType = type;
    if (paramId != NO_PARAM_ID)
        ParamId::set (*knob, paramId);
    knob->setRange (minimum, maximum, step);
    return knob;
}

// What the film-strip forms share: turned by vertical drags and the wheel, no text box, no bubble.
void expectFilmStripKnob (BVKnob& knob)
{
    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_TRUE (knob.isScrollWheelEnabled());
    EXPECT_FALSE (knob.isRotary);
    EXPECT_FALSE (knob.popupEnabled);
    EXPECT_EQ (knob.popupParent, nullptr);
    EXPECT_EQ (knob.getValue(), 0.5);
}

class KnobTest : public EditorTest
{
protected:
    // 101 frames of 8 x 8, told apart by their red value.
    void SetUp() override
    {
        EditorTest::SetUp();
        writeStrip ("Knob/strip.png", 8, 8, 101);
    }

    // The frame the knob shows, read from the middle of its drawing.
    static int shownFrame (BVKnob& knob)
    {
        const auto image = paintComponent (knob);
        return frameAt (image, knob.knobSize / 2, knob.knobSize / 2);
    }

    static juce::MouseEvent mouseEvent (BVKnob& knob, juce::Point<float> position, juce::Point<float> downAt)
    {
        return mouseEventOn (knob, position, downAt, 1);
    }

    // Presses on the knob and drags upwards by `pixels`.
    static void dragUp (BVKnob& knob, float pixels)
    {
        const juce::Point<float> start (20.0f, 30.0f);
        knob.mouseDown (mouseEvent (knob, start, start));
        knob.mouseDrag (mouseEvent (knob, start.translated (0.0f, -pixels), start));
    }
};

TEST_F (KnobTest, ValueTextsByKind)
{
    struct Case
    {
        int type, paramId;
        double minimum, maximum, step;
        double value;
        const char* text;
    };
    const Case cases[] = {
        // Gain: dB with two decimals; the output knob (and one without an id) is silent at -100.
        { KNOB_TYPE_GAIN, 1, -100, 15, 0.01, -100, "Mute" },
        { KNOB_TYPE_GAIN, 1, -100, 15, 0.01, -99.99, "-99.99dB" },
        { KNOB_TYPE_GAIN, 1, -100, 15, 0.01, -12.5, "-12.50dB" },
        { KNOB_TYPE_GAIN, 1, -100, 15, 0.01, -0.001, "-0.00dB" },
        { KNOB_TYPE_GAIN, 0, -15, 15, 0.01, -15, "-15.00dB" },
        { KNOB_TYPE_GAIN, 0, -15, 15, 0.01, -100, "-100.00dB" },
        { KNOB_TYPE_GAIN, 0, -15, 15, 0.01, 0, "0.00dB" },
        { KNOB_TYPE_GAIN, 0, -15, 15, 0.01, 0.125, "0.13dB" }, // half a hundredth rounds up
        { KNOB_TYPE_GAIN, NO_PARAM_ID, -100, 15, 0.01, -100, "Mute" },
        // Impulse-response loader: 0 and 1 cut-offs, 2 level.
        { KNOB_TYPE_IR_LOADER, 0, 1000, 20000, 100, 20000, "OFF" },
        { KNOB_TYPE_IR_LOADER, 0, 1000, 20000, 100, 19999, "20.0kHz" },
        { KNOB_TYPE_IR_LOADER, 1, 20, 1000, 0.1, 20, "OFF" },
        { KNOB_TYPE_IR_LOADER, 1, 20, 1000, 0.1, 20.05, "20.1Hz" },
        { KNOB_TYPE_IR_LOADER, 2, -30, 10, 0.1, -10, "-10.0dB" },
        { KNOB_TYPE_IR_LOADER, 2, -30, 10, 0.1, 0.25, "0.3dB" },
        { KNOB_TYPE_IR_LOADER, 5, 0, 1, 0.01, 0.5, "0.50" },
        { KNOB_TYPE_IR_LOADER, NO_PARAM_ID, 0, 1, 0.01, 0.5, "0.50" },
        // Cabinet: 0 presence, 1 and 2 cut-offs.
        { KNOB_TYPE_CABINET, 0, -10, 10, 0.1, 3.25, "3.3dB" },
        { KNOB_TYPE_CABINET, 0, -10, 10, 0.1, -0.04, "-0.0dB" },
        { KNOB_TYPE_CABINET, 1, 1000, 20000, 100, 999.9, "999.9Hz" },
        { KNOB_TYPE_CABINET, 1, 1000, 20000, 100, 999.96, "1000.0Hz" },
        { KNOB_TYPE_CABINET, 2, 20, 1000, 0.1, 1000, "1.0kHz" },
        { KNOB_TYPE_CABINET, 2, 20, 1000, 0.1, 440, "440.0Hz" },
        { KNOB_TYPE_CABINET, 2, 20, 1000, 0.1, 5, "OFF" },
        { KNOB_TYPE_CABINET, NO_PARAM_ID, 20, 1000, 0.1, 440, "440.0" },
        // The slider's own text, as many decimals as the step, halves rounded up.
        { KNOB_TYPE_NOISE_GATE, 0, 0, 1, 0.01, 0.5, "0.50" },
        { KNOB_TYPE_DELAY, 1, 0, 1, 0.001, 0.1234, "0.123" },
        { KNOB_TYPE_PEDAL, 0, 0, 1, 0.1, 0.25, "0.3" },
        { KNOB_TYPE_REVERB, 0, 0, 10, 1, 3, "3" },
        { 42, 0, 0, 1, 0.01, -0.001, "-0.00" },
    };
    for (const auto& c : cases)
    {
        auto knob = makeKnob (c.type, c.paramId, c.minimum, c.maximum, c.step);
        EXPECT_EQ (knob->getTextFromValue (c.value), c.text)
            << "kind " << c.type << ", id " << c.paramId << ", value " << c.value;
    }
}

TEST_F (KnobTest, AmplifierKnobsShowTheirDisplayRange)
{
    struct Case
    {
        const char* attributes;
        double value;
        const char* text;
    };
    const Case cases[] = {
        { R"(Min="0" Max="1" MinDisplay="0" MaxDisplay="10")", 0.5, "5" },
        { R"(Min="0" Max="1" MinDisplay="0" MaxDisplay="10")", 0.725, "7.25" },
        { R"(Min="0" Max="1" MinDisplay="0" MaxDisplay="10")", 1.0, "10" },
        { R"(Min="0" Max="1" MinDisplay="0" MaxDisplay="1")", 0.5, "0.50" },
        { R"(Min="0" Max="1")", 0.125, "0.13" }, // display 0 to 1 by default
        { R"(Min="0" Max="10" MinDisplay="1" MaxDisplay="11")", 2.5, "3.5" },
        { R"(Min="0" Max="1" MinDisplay="-12" MaxDisplay="12")", 0.5, "0" },
        { R"(Min="0" Max="1" MinDisplay="0" MaxDisplay="1000000")", 0.1234567, "123457" },
        // No range in the catalogue: the knob turns from 0 to 1 rather than dividing by zero.
        { R"(MinDisplay="0" MaxDisplay="10")", 0.5, "5" },
        { R"(Min="3" Max="3" MinDisplay="0" MaxDisplay="10")", 0.5, "5" },
    };
    for (const auto& c : cases)
    {
        const auto element = knobElement (c.attributes);
        BVKnob knob (element.get());
        knob.knobType = KNOB_TYPE_AMP;
        EXPECT_EQ (knob.getTextFromValue (c.value), c.text) << c.attributes << " at " << c.value;
    }
}

TEST_F (KnobTest, CatalogueAttributesAndTheirDefaults)
{
    const auto bare = knobElement ("");
    BVKnob plain (bare.get());
    EXPECT_EQ (plain.getBounds(), juce::Rectangle<int>());
    EXPECT_EQ (plain.imageName, "");
    EXPECT_EQ (plain.lastFrameIndex, -1);
    EXPECT_EQ (plain.getMinimum(), 0.0);
    EXPECT_EQ (plain.getMaximum(), 1.0);
    EXPECT_EQ (plain.getInterval(), 0.01);
    EXPECT_EQ (ParamId::get (plain), 0);
    EXPECT_EQ (plain.positionRange, juce::Range<double> (0.0, 1.0));
    EXPECT_EQ (plain.displayRange, juce::Range<double> (0.0, 1.0));
    expectFilmStripKnob (plain);

    const auto full = knobElement (R"(PosX="10" PosY="20" SizeW="30" SizeH="40" Image="Knob/a.png" Frames="61"
        Min="-5" Max="5" Step="0.5" ID="7" MinPos="0.2" MaxPos="0.8" MinDisplay="1" MaxDisplay="11")");
    BVKnob knob (full.get());
    EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (10, 20, 30, 40));
    EXPECT_EQ (knob.knobSize, 30);
    EXPECT_EQ (knob.imageName, "Knob/a.png");
    EXPECT_EQ (knob.lastFrameIndex, 60);
    EXPECT_EQ (knob.getMinimum(), -5.0);
    EXPECT_EQ (knob.getMaximum(), 5.0);
    EXPECT_EQ (knob.getInterval(), 0.5);
    EXPECT_EQ (knob.getValue(), 0.5);
    EXPECT_EQ (ParamId::get (knob), 7);
    EXPECT_EQ (knob.positionRange, juce::Range<double> (0.2, 0.8));
    EXPECT_EQ (knob.displayRange, juce::Range<double> (1.0, 11.0));

    struct Odd
    {
        const char* attributes;
        juce::Rectangle<int> bounds;
        juce::Range<double> range, positions, display;
        double value;
    };
    const Odd odd[] = {
        // A start above its end leaves both at the end.
        { R"(MinPos="0.9" MaxPos="0.1" MinDisplay="10" MaxDisplay="2")", {}, { 0, 1 }, { 0.1, 0.1 }, { 2, 2 }, 0.5 },
        // Text that is no number reads as 0; names are case significant.
        { R"(Min="-1" Max="abc" minpos="0.5")", {}, { -1, 0 }, { 0, 1 }, { 0, 1 }, 0.0 },
        { R"(Min="5" Max="2")", {}, { 0, 1 }, { 0, 1 }, { 0, 1 }, 0.5 },
        { R"(Min="1" Max="2")", {}, { 1, 2 }, { 0, 1 }, { 0, 1 }, 1.0 },
        // Sizes and positions from the file stay within 4096 px, sizes not below 0.
        { R"(PosX="99999" PosY="-99999" SizeW="-5" SizeH="100000")",
          { 4096, -4096, 0, 4096 },
          { 0, 1 },
          { 0, 1 },
          { 0, 1 },
          0.5 },
    };
    for (const auto& c : odd)
    {
        const auto element = knobElement (c.attributes);
        BVKnob k (element.get());
        SCOPED_TRACE (c.attributes);
        EXPECT_EQ (k.getBounds(), c.bounds);
        EXPECT_EQ (k.getRange(), c.range);
        EXPECT_EQ (k.positionRange, c.positions);
        EXPECT_EQ (k.displayRange, c.display);
        EXPECT_EQ (k.getValue(), c.value);
    }
}

TEST_F (KnobTest, OtherFormsStartAsTheirCreatorsExpect)
{
    BVKnob strip ("Knob/Bottom/bottom.png", 123);
    EXPECT_EQ (strip.imageName, "Knob/Bottom/bottom.png");
    EXPECT_EQ (strip.lastFrameIndex, 100);
    EXPECT_EQ (strip.positionRange, juce::Range<double> (0.0, 1.0));
    EXPECT_EQ (strip.displayRange, juce::Range<double> (0.0, 1.0));
    EXPECT_EQ (ParamId::get (strip), -1);
    expectFilmStripKnob (strip);

    BVKnob rotary ("Knob/IRLoader/background.png", juce::String ("Knob/IRLoader/knob.png"));
    EXPECT_TRUE (rotary.isRotary);
    EXPECT_EQ (rotary.backgroundImageName, "Knob/IRLoader/background.png");
    EXPECT_EQ (rotary.pointerImageName, "Knob/IRLoader/knob.png");
    EXPECT_EQ (rotary.imageName, "");
    EXPECT_FLOAT_EQ (rotary.startAngle, 3.7699115f);
    EXPECT_FLOAT_EQ (rotary.endAngle, 8.7964592f);
    EXPECT_EQ (rotary.positionRange, juce::Range<double>());
    EXPECT_EQ (rotary.displayRange, juce::Range<double>());
    EXPECT_FALSE (rotary.popupEnabled);
}

TEST_F (KnobTest, FilmStripFrameFollowsTheValueAndThePositionRange)
{
    auto strip = makeKnob (KNOB_TYPE_DELAY, 0, 0.0, 1.0, 0.01);
    strip->setSize (16, 16); // drawn at twice the frame size
    const std::pair<double, int> stripFrames[] = { { 0.0, 0 }, { 0.01, 1 }, { 0.5, 50 }, { 1.0, 100 } };
    for (const auto& [value, frame] : stripFrames)
    {
        strip->setValue (value, juce::dontSendNotification);
        EXPECT_EQ (shownFrame (*strip), frame) << value;
    }

    // The output knob's skew puts 0 dB at the middle of the strip.
    auto output = makeKnob (KNOB_TYPE_GAIN, 1, -100.0, 15.0, 0.01);
    output->setSkewFactorFromMidPoint (0.0);
    output->setSize (8, 8);
    output->setValue (0.0, juce::dontSendNotification);
    EXPECT_EQ (shownFrame (*output), 50);

    struct Case
    {
        const char* attributes;
        double value;
        int frame;
    };
    const Case cases[] = {
        { R"(Frames="101" MinPos="0.1" MaxPos="0.9")", 0.0, 10 },
        { R"(Frames="101" MinPos="0.1" MaxPos="0.9")", 5.0, 50 },
        { R"(Frames="101" MinPos="0.1" MaxPos="0.9")", 10.0, 90 },
        { R"(Frames="51")", 10.0, 50 },
        // Without "Frames" every value shows the first frame.
        { "", 0.0, 0 },
        { "", 10.0, 0 },
        // More frames than the image holds: the top frames are not drawn at all.
        { R"(Frames="500")", 10.0, -1 },
    };
    for (const auto& c : cases)
    {
        const auto element = knobElement (
            juce::String (R"(Image="Knob/strip.png" SizeW="8" SizeH="8" Min="0" Max="10" )") + c.attributes);
        BVKnob knob (element.get());
        knob.setValue (c.value, juce::dontSendNotification);
        EXPECT_EQ (shownFrame (knob), c.frame) << c.attributes << " at " << c.value;
    }

    // A missing image draws nothing and the knob keeps working.
    BVKnob missing ("Knob/none.png", 0);
    missing.setSize (8, 8);
    EXPECT_EQ (paintComponent (missing).getPixelAt (4, 4).getAlpha(), 0);
}

TEST_F (KnobTest, RotaryPointerTurnsFromLowerLeftToLowerRight)
{
    // A 40 x 40 pointer with a white dot 16 px above the centre, over a dark background.
    writeFilledImage ("Knob/IRLoader/background.png", 40, 40, juce::Colour (0xff102030));
    writeImage ("Knob/IRLoader/knob.png", 40, 40, [] (juce::Graphics& g) {
        g.setColour (juce::Colours::white);
        g.fillEllipse (16.0f, 0.0f, 8.0f, 8.0f);
    });

    BVKnob knob ("Knob/IRLoader/background.png", juce::String ("Knob/IRLoader/knob.png"));
    knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    knob.setRange (20.0, 1000.0, 0.1);
    knob.setSize (80, 80); // drawn at twice its size: the dot is 32 px from the centre

    // Clockwise on screen: 216 degrees from the top at the minimum, 504 (144) at the maximum.
    auto dotAt = [] (double degrees) {
        const double radians = degrees * juce::MathConstants<double>::pi / 180.0;
        return juce::Point<int> ((int) std::lround (40.0 + 32.0 * std::sin (radians)),
                                 (int) std::lround (40.0 - 32.0 * std::cos (radians)));
    };
    const auto lowerLeft = dotAt (216.0);
    const auto lowerRight = dotAt (144.0);
    const auto top = dotAt (0.0);

    auto brightness = [&] (juce::Point<int> where) {
        return paintComponent (knob).getPixelAt (where.x, where.y).getBrightness();
    };

    knob.setValue (20.0, juce::dontSendNotification);
    EXPECT_GT (brightness (lowerLeft), 0.9f);
    EXPECT_LT (brightness (lowerRight), 0.3f);
    EXPECT_LT (brightness (top), 0.3f);

    knob.setValue (1000.0, juce::dontSendNotification);
    EXPECT_GT (brightness (lowerRight), 0.9f);
    EXPECT_LT (brightness (lowerLeft), 0.3f);

    // Half-way the pointer stands straight up.
    knob.setValue (510.0, juce::dontSendNotification);
    EXPECT_GT (brightness (top), 0.9f);

    // The background fills the knob.
    EXPECT_EQ (paintComponent (knob).getPixelAt (70, 5).getARGB(), 0xff102030u);
}

TEST_F (KnobTest, BubbleLivesWhileTheKnobIsHeld)
{
    BrivonLookAndFeel look;
    juce::Component editor;
    editor.setLookAndFeel (&look);
    editor.setSize (300, 300);
    auto knob = makeKnob (KNOB_TYPE_DELAY, 0, 0.0, 1.0, 0.01);
    knob->setBounds (130, 130, 40, 40);
    editor.addAndMakeVisible (*knob);
    knob->popupParent = &editor;

    // Disabled: drags move the knob but show nothing.
    dragUp (*knob, 20.0f);
    EXPECT_EQ (knob->popupDisplay, nullptr);
    EXPECT_NE (knob->getValue(), 0.5);

    knob->popupEnabled = true;
    dragUp (*knob, 40.0f);
    ASSERT_NE (knob->popupDisplay, nullptr);
    auto* bubble = knob->popupDisplay.get();
    EXPECT_EQ (bubble->getParentComponent(), &editor);
    EXPECT_TRUE (bubble->isVisible());
    EXPECT_EQ (editor.getIndexOfChildComponent (bubble), editor.getNumChildComponents() - 1);
    EXPECT_EQ (bubble->getText(), knob->getTextFromValue (knob->getValue()));
    EXPECT_EQ (bubble->getTimerInterval(), BVKnob::POPUP_TIMEOUT_MS);

    // Its body (inside the framework's 15 px margin) 10 px above or below the knob, centred on it.
    const auto body = bubble->getBounds().reduced (15);
    EXPECT_TRUE (body.getBottom() == knob->getY() - 10 || body.getY() == knob->getBottom() + 10) << body.toString();
    EXPECT_EQ (body.getCentreX(), knob->getBounds().getCentreX());

    // A later drag updates the same bubble.
    dragUp (*knob, 80.0f);
    EXPECT_EQ (knob->popupDisplay.get(), bubble);
    EXPECT_EQ (bubble->getText(), knob->getTextFromValue (knob->getValue()));

    // Kept at a tick while a button is held, gone at the first one after the release.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    bubble->timerCallback();
    ASSERT_EQ (knob->popupDisplay.get(), bubble);
    juce::ModifierKeys::currentModifiers = {};
    bubble->timerCallback();
    EXPECT_EQ (knob->popupDisplay, nullptr);
    EXPECT_EQ (editor.getNumChildComponents(), 1);

    // The wheel shows one too, and the real timer takes it away.
    const juce::Point<float> centre (20.0f, 20.0f);
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 0.1f;
    knob->mouseWheelMove (mouseEvent (*knob, centre, centre), wheel);
    ASSERT_NE (knob->popupDisplay, nullptr);
    EXPECT_TRUE (testloop::runUntil ([&] { return knob->popupDisplay == nullptr; }));

    // Deleting the knob takes its bubble along, and leaves the parent.
    dragUp (*knob, 10.0f);
    ASSERT_NE (knob->popupDisplay, nullptr);
    knob.reset();
    EXPECT_EQ (editor.getNumChildComponents(), 0);
    editor.setLookAndFeel (nullptr);
}

TEST_F (KnobTest, BubbleShowsTheTextInWhiteOnBlack)
{
    BrivonLookAndFeel look;
    juce::Component editor;
    editor.setLookAndFeel (&look);
    editor.setSize (300, 300);
    auto knob = makeKnob (KNOB_TYPE_GAIN, 1, -100.0, 15.0, 0.01);
    knob->setBounds (130, 130, 40, 40);
    editor.addAndMakeVisible (*knob);
    knob->popupParent = &editor;
    knob->setValue (-100.0, juce::dontSendNotification);
    knob->updatePopupState();

    auto& bubble = *knob->popupDisplay;
    EXPECT_EQ (bubble.getText(), "Mute");
    // 20 px bold text: 1.6 x its height, and its width plus 18.
    const juce::Font font (20.0f, juce::Font::bold);
    int width = 0, height = 0;
    bubble.getContentSize (width, height);
    EXPECT_EQ (height, 32);
    EXPECT_EQ (width, (int) std::ceil (font.getStringWidthFloat ("Mute")) + 18);

    const auto image = paintComponent (bubble);
    int white = 0, black = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            white += pixel == juce::Colours::white;
            black += pixel == juce::Colours::black;
        }
    EXPECT_GT (white, 20);
    EXPECT_GT (black, white);
    knob.reset();
    editor.setLookAndFeel (nullptr);
}

TEST_F (KnobTest, BubbleWithoutAParentIsADesktopWindowBesideTheKnobOnDisplay)
{
    SKIP_WITHOUT_DISPLAY();

    BrivonLookAndFeel look;
    DesktopWindow window (look, { 200, 200, 300, 300 });
    auto knob = makeKnob (KNOB_TYPE_DELAY, 0, 0.0, 1.0, 0.01);
    knob->setBounds (130, 130, 40, 40);
    window.addAndMakeVisible (*knob);
    knob->popupEnabled = true;

    knob->updatePopupState();
    ASSERT_NE (knob->popupDisplay, nullptr);
    auto& bubble = *knob->popupDisplay;
    EXPECT_TRUE (bubble.isOnDesktop());
    EXPECT_EQ (bubble.getParentComponent(), nullptr);

    const auto knobOnScreen = knob->getScreenBounds();
    const auto body = bubble.getScreenBounds().reduced (15);
    EXPECT_TRUE (body.getBottom() == knobOnScreen.getY() - 10 || body.getY() == knobOnScreen.getBottom() + 10)
        << body.toString() << " / " << knobOnScreen.toString();
    EXPECT_EQ (body.getCentreX(), knobOnScreen.getCentreX());

    knob->hidePopup();
}
} // namespace
