// The cabinet panel and the impulse-response panel: their fixed knobs (ranges, value texts, double-click values,
// loading from the sound state), captions, power switches and places, the cabinet's catalogue element, and the
// impulse response's waveform, name and format.

#include "PanelTestSupport.h"

#include "editor/ComponentIds.h"
#include "editor/EditorLayout.h"
#include "editor/controls/ParamId.h"
#include "editor/look/BrivonLookAndFeel.h"
#include "editor/panels/BVCabinet.h"
#include "editor/panels/BVIRLoader.h"

namespace
{
using CabinetPanelsTest = EditorTest;
using R = juce::Rectangle<int>;

// A knob's start value and its double-click value are independent: both LPF knobs start at 1000,
// shown as "1.0kHz", but a double click takes them to 20000. The value to show must differ from
// the double-click value, or the double click would change nothing and the editor would hear
// nothing.
struct KnobCase
{
    BVKnob* knob;
    int paramId;
    double minimum, maximum, step, doubleClickValue;
    R bounds;
    const char* startText; // right after construction
    double value;          // a value to show, with its text
    const char* text;
};

// Everything about one knob of a fixed panel, and that a double click returns it as a change the editor hears.
void expectKnob (const KnobCase& c, int knobType, juce::Slider::TextEntryBoxPosition box, RecordingEditor& editor)
{
    auto& knob = *c.knob;
    SCOPED_TRACE (testing::Message() << "PARAM_ID " << c.paramId);
    EXPECT_EQ (knob.knobType, knobType);
    EXPECT_EQ (ParamId::get (knob), c.paramId);
    EXPECT_TRUE (knob.isRotary);
    EXPECT_EQ (knob.backgroundImageName, "Knob/IRLoader/background.png");
    EXPECT_EQ (knob.pointerImageName, "Knob/IRLoader/knob.png");
    // JUCE measures rotary angles clockwise from the top, where 2 pi is the top again. The pointer
    // therefore travels 0.8 pi, or 144 degrees, to either side of it, 288 degrees in all.
    EXPECT_FLOAT_EQ (knob.startAngle, 1.2f * juce::MathConstants<float>::pi);
    EXPECT_FLOAT_EQ (knob.endAngle, 2.8f * juce::MathConstants<float>::pi);
    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ (knob.getTextBoxPosition(), box);
    EXPECT_FALSE (knob.isTextBoxEditable());
    EXPECT_EQ (knob.getTextBoxWidth(), 50);
    EXPECT_EQ (knob.getTextBoxHeight(), 18);
    EXPECT_EQ (knob.getMinimum(), c.minimum);
    EXPECT_EQ (knob.getMaximum(), c.maximum);
    EXPECT_EQ (knob.getInterval(), c.step);
    EXPECT_EQ (knob.getBounds(), c.bounds);
    EXPECT_TRUE (knob.isVisible());
    // Read before the first setValue below, as this is the text the constructor left.
    EXPECT_EQ (valueBoxText (knob), c.startText);

    // A silent change must still refresh the value box, since loading a sound state changes the
    // knobs this way too.
    knob.setValue (c.value, juce::dontSendNotification);
    EXPECT_EQ (valueBoxText (knob), c.text);

    // Cleared so that the single change expected afterwards can come only from the double click.
    editor.knobChanges.clear();
    doubleClickOn (knob);
    EXPECT_DOUBLE_EQ (knob.getValue(), c.doubleClickValue);
    // Fatal, because the next two lines index the first entry.
    ASSERT_EQ (editor.knobChanges.size(), 1u);
    EXPECT_EQ (editor.knobChanges[0].knob, &knob);
    EXPECT_DOUBLE_EQ (editor.knobChanges[0].value, c.doubleClickValue);
}

void expectCaption (const juce::Label& label, const char* text, R bounds, juce::Colour colour)
{
    EXPECT_EQ (label.getText(), text);
    // The caption's text is added to the message, since one test checks several labels through
    // this function.
    EXPECT_EQ (label.getBounds(), bounds) << text;
    EXPECT_EQ (label.findColour (juce::Label::textColourId), colour) << text;
    EXPECT_TRUE (label.isVisible()) << text;
}

//==============================================================================
TEST_F (CabinetPanelsTest, CabinetKnobsCaptionsAndPowerSwitch)
{
    // Declared before the panel, so it is destroyed after it: the panel holds raw pointers to its
    // listeners.
    RecordingEditor editor;
    BVCabinet cabinet (&editor, &editor);
    EXPECT_EQ (cabinet.getBounds(), R()); // until a cabinet element gives it a size

    // Texts carry one decimal: -3.25 becomes "-3.3dB", and 8000 / 1000 gives "8.0kHz". The HPF
    // knob reads "OFF" at its minimum of 20 instead of showing a frequency.
    const KnobCase knobs[] = {
        { cabinet.presenceKnob.get(), 0, -12, 12, 0.01, 0, { 280, 25, 120, 70 }, "0.0dB", -3.25, "-3.3dB" },
        { cabinet.lpfKnob.get(), 1, 1000, 20000, 100, 20000, { 420, 25, 117, 70 }, "1.0kHz", 8000, "8.0kHz" },
        { cabinet.hpfKnob.get(), 2, 20, 1000, 0.1, 20, { 550, 25, 117, 70 }, "OFF", 120.5, "120.5Hz" },
    };
    for (const auto& c : knobs)
    {
        expectKnob (c, KNOB_TYPE_CABINET, juce::Slider::TextBoxRight, editor);
        EXPECT_EQ (c.knob->findColour (juce::Slider::textBoxBackgroundColourId), juce::Colours::darkgrey);
    }

    // The LPF and HPF captions lie within their knobs' bounds: LPF takes x 494 to 529 and y 68 to
    // 84, in a knob spanning 420 to 537 and 25 to 95. Moving a knob means moving its caption as
    // well.
    expectCaption (cabinet.presenceLabel, "Presence", { 337, 68, 75, 16 }, juce::Colours::black);
    expectCaption (cabinet.lpfLabel, "LPF", { 494, 68, 35, 16 }, juce::Colours::black);
    expectCaption (cabinet.hpfLabel, "HPF", { 625, 68, 35, 16 }, juce::Colours::black);
    const auto font = cabinet.lpfLabel.getFont();
    EXPECT_EQ (font.getHeight(), 14.0f);
    EXPECT_TRUE (font.isBold());
    // The typeface name is checked only on a machine that has the typeface, so the test does not
    // depend on the installed fonts.
    if (juce::Font::findAllTypefaceNames().contains (BrivonLookAndFeel::SANS_SERIF_TYPEFACE))
    {
        EXPECT_EQ (font.getTypefaceName(), BrivonLookAndFeel::SANS_SERIF_TYPEFACE);
    }
    EXPECT_EQ (cabinet.lpfLabel.getJustificationType(), juce::Justification::centred);

    auto& power = *cabinet.powerSwitch;
    EXPECT_EQ (power.getComponentID(), ID_BTN_IRLOADER_POWER);
    EXPECT_EQ (power.switchType, SWITCH_TYPE_NONE);
    EXPECT_EQ (power.onImageName, "Switch/switch-h-on.png");
    EXPECT_EQ (power.offImageName, "Switch/switch-h-off.png");
    EXPECT_EQ (power.getBounds(), R (717, 45, 39, 24));
    EXPECT_FALSE (power.getToggleState());
    clickOn (power);
    // The clicks were not cleared before, so an exact match also shows that building the panel and
    // double-clicking its knobs reported no button.
    EXPECT_EQ (editor.clicks, (std::vector<juce::Button*> { &power }));
    EXPECT_TRUE (power.getToggleState());
}

TEST_F (CabinetPanelsTest, CabinetElementGivesPictureSizeAndCaptionColour)
{
    RecordingEditor editor;
    BVCabinet cabinet (&editor, &editor);

    // Only emptiness counts: any text at all, even one naming black, gives white captions.
    struct Case
    {
        const char* element;
        juce::Colour captions;
    };
    // The expected colours alternate between white and black while one panel goes through all the
    // rows, so each element has to set the colour anew and none can pass on what the last one
    // left. The last row shows that attribute names are case-sensitive: "labelcolor" counts as
    // missing.
    const Case cases[] = {
        { R"(<Cab Bkgd="Cab/a.png" SizeW="780" SizeH="110" LabelColor="White"/>)", juce::Colours::white },
        { R"(<Cab Bkgd="Cab/a.png" SizeW="780" SizeH="110"/>)", juce::Colours::black },
        { R"(<Cab Bkgd="Cab/a.png" SizeW="780" SizeH="110" LabelColor="Black"/>)", juce::Colours::white },
        { R"(<Cab Bkgd="Cab/a.png" SizeW="780" SizeH="110" LabelColor=""/>)", juce::Colours::black },
        { R"(<Cab Bkgd="Cab/a.png" SizeW="780" SizeH="110" LabelColor="0"/>)", juce::Colours::white },
        { R"(<Cab Bkgd="Cab/a.png" SizeW="780" SizeH="110" labelcolor="White"/>)", juce::Colours::black },
    };
    for (const auto& c : cases)
    {
        const auto element = xmlFrom (c.element);
        cabinet.updateWithXmlElement (element.get());
        EXPECT_EQ (cabinet.bkgdImageName, "Cab/a.png");
        EXPECT_EQ (cabinet.getBounds(), R (0, 0, 780, 110));
        for (auto* label : { &cabinet.presenceLabel, &cabinet.lpfLabel, &cabinet.hpfLabel })
            EXPECT_EQ (label->findColour (juce::Label::textColourId), c.captions) << c.element;
    }

    // Another size moves no control; the editor re-centres the panel.
    cabinet.setTopLeftPosition (100, 100);
    const auto second = xmlFrom (R"(<Cab Bkgd="Cab/b.png" SizeW="500" SizeH="80" LabelColor="x"/>)");
    cabinet.updateWithXmlElement (second.get());
    EXPECT_EQ (cabinet.getBounds(), R (0, 0, 500, 80));
    // The switch keeps its place even though x 717 is beyond the new width of 500.
    EXPECT_EQ (cabinet.powerSwitch->getBounds(), R (717, 45, 39, 24));
    EXPECT_EQ (cabinet.hpfKnob->getBounds(), R (550, 25, 117, 70));
    cabinet.placeInPanelArea();
    // The panel is centred on (462, 191): 212 + 500 / 2 and 151 + 80 / 2.
    EXPECT_EQ (cabinet.getBounds(), R (212, 151, 500, 80));

    // No element (an id the catalogue lacks), or negative and huge sizes.
    cabinet.updateWithXmlElement (nullptr);
    // A null element resets picture name, size and caption colour, so nothing of the previous
    // cabinet stays behind; its captions were white.
    EXPECT_EQ (cabinet.bkgdImageName, "");
    EXPECT_EQ (cabinet.getBounds(), R());
    EXPECT_EQ (cabinet.lpfLabel.findColour (juce::Label::textColourId), juce::Colours::black);
    // The negative width ends up as 0.
    const auto odd = xmlFrom (R"(<Cab SizeW="-780" SizeH="1e9"/>)");
    cabinet.updateWithXmlElement (odd.get());
    EXPECT_EQ (cabinet.getBounds(), R (0, 0, 0, 1)); // "1e9" reads as atoi reads it
}

TEST_F (CabinetPanelsTest, CabinetPaintsItsPictureStretched)
{
    // A plain picture is enough: unstretched it would cover 4 x 4 px, and two of the three points
    // sampled below lie far outside that.
    writeFilledImage ("Cab/a.png", 4, 4, juce::Colour (0xff20a040));
    RecordingEditor editor;
    BVCabinet cabinet (&editor, &editor);
    const auto element = xmlFrom (R"(<Cab Bkgd="Cab/a.png" SizeW="780" SizeH="110"/>)");
    cabinet.updateWithXmlElement (element.get());

    const auto image = paintComponent (cabinet);
    // All three points are clear of the controls: the first knob starts at x 280, and nothing
    // reaches below y 95.
    for (const auto& point : { juce::Point<int> (1, 1), juce::Point<int> (778, 108), juce::Point<int> (100, 60) })
        EXPECT_EQ (image.getPixelAt (point.x, point.y), juce::Colour (0xff20a040));
}

//==============================================================================
TEST_F (CabinetPanelsTest, KnobsFromTheStateNeverNotify)
{
    RecordingEditor editor;
    BVCabinet cabinet (&editor, &editor);
    // Both panels report to the same recorder, so one check at the end covers them together.
    BVIRLoader loader (&editor, &editor);

    // An empty map: every knob at its range's value nearest to 0, and the map stays empty.
    juce::HashMap<int, float> empty;
    // Moved off 0 so that the empty map has something to undo; the other knobs are already at the
    // value expected of them.
    cabinet.presenceKnob->setValue (5.0, juce::dontSendNotification);
    // Asks for a notification on purpose: the panel must stay silent all the same. A missing key
    // reads as 0, which the LPF range raises to 1000 and the HPF range to 20.
    cabinet.updateKnobValues (empty, juce::sendNotificationSync);
    loader.updateKnobValues (empty, juce::sendNotificationSync);
    EXPECT_EQ (empty.size(), 0);
    for (const auto& [knob, value, text] :
         { std::tuple { cabinet.presenceKnob.get(), 0.0, "0.0dB" },
           std::tuple { cabinet.lpfKnob.get(), 1000.0, "1.0kHz" }, std::tuple { cabinet.hpfKnob.get(), 20.0, "OFF" },
           std::tuple { loader.lpfKnob.get(), 1000.0, "1.0kHz" }, std::tuple { loader.hpfKnob.get(), 20.0, "OFF" },
           std::tuple { loader.levelKnob.get(), 0.0, "0.0dB" } })
    {
        EXPECT_DOUBLE_EQ (knob->getValue(), value) << text;
        EXPECT_EQ (valueBoxText (*knob), text);
    }

    // Keys 0, 1, 2 in each panel's own order; a value outside the range shows its end.
    juce::HashMap<int, float> cabinetValues;
    // Here key 0 is presence, 1 is LPF and 2 is HPF. The 2000 is above the HPF range and ends at
    // 1000.
    cabinetValues.set (0, 4.5f);
    cabinetValues.set (1, 6300.0f);
    cabinetValues.set (2, 2000.0f);
    cabinet.updateKnobValues (cabinetValues, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (cabinet.presenceKnob->getValue(), 4.5);
    EXPECT_EQ (cabinet.lpfKnob->getValue(), 6300.0);
    EXPECT_EQ (cabinet.hpfKnob->getValue(), 1000.0);
    EXPECT_EQ (valueBoxText (*cabinet.lpfKnob), "6.3kHz");

    juce::HashMap<int, float> loaderValues;
    // The same keys mean other knobs here: 0 is LPF, 1 is HPF and 2 is the level. Values saved for
    // one panel therefore make no sense in the other.
    loaderValues.set (0, 20000.0f);
    loaderValues.set (1, 80.0f);
    loaderValues.set (2, -10.0f);
    loader.updateKnobValues (loaderValues, juce::sendNotificationSync);
    EXPECT_EQ (loader.lpfKnob->getValue(), 20000.0);
    // Values inside a range are snapped to the knob's step, and a step such as 0.1 has no exact
    // binary form, so this comparison allows for rounding. The ends of a range are met exactly.
    EXPECT_DOUBLE_EQ (loader.hpfKnob->getValue(), 80.0);
    EXPECT_DOUBLE_EQ (loader.levelKnob->getValue(), -10.0);
    EXPECT_EQ (valueBoxText (*loader.levelKnob), "-10.0dB");

    // The list was never cleared, so this covers both panels from their construction on, the
    // silent change of presence included.
    EXPECT_TRUE (editor.knobChanges.empty());
}

//==============================================================================
TEST_F (CabinetPanelsTest, ImpulseResponseKnobsCaptionsButtonAndPowerSwitch)
{
    RecordingEditor editor;
    BVIRLoader loader (&editor, &editor);
    // This panel takes its size from the editor's layout, where the cabinet takes it from its
    // catalogue element.
    loader.setBounds (EditorLayout::Frame::IR_LOADER_PANEL);

    // The level knob starts at 0 but a double click returns it to -10. 999.9 is one step below the
    // HPF knob's upper end and is still shown in Hz.
    const KnobCase knobs[] = {
        { loader.lpfKnob.get(), 0, 1000, 20000, 100, 20000, { 367, 179, 92, 117 }, "1.0kHz", 12000, "12.0kHz" },
        { loader.hpfKnob.get(), 1, 20, 1000, 0.1, 20, { 492, 179, 92, 117 }, "OFF", 999.9, "999.9Hz" },
        { loader.levelKnob.get(), 2, -20, 5, 0.1, -10, { 647, 179, 92, 117 }, "0.0dB", 5, "5.0dB" },
    };
    for (const auto& c : knobs)
        expectKnob (c, KNOB_TYPE_IR_LOADER, juce::Slider::TextBoxBelow, editor);

    // Each caption has its knob's x and width, which centres it below the knob. It starts at 289,
    // 7 px above the knob's lower edge at 179 + 117 = 296. The label is much taller than its text,
    // so the justification has to hold the text at the top.
    expectCaption (loader.lpfLabel, "LPF", { 367, 289, 92, 117 }, juce::Colours::lightgrey);
    expectCaption (loader.hpfLabel, "HPF", { 492, 289, 92, 117 }, juce::Colours::lightgrey);
    expectCaption (loader.levelLabel, "Level", { 647, 289, 92, 117 }, juce::Colours::lightgrey);
    EXPECT_EQ (loader.levelLabel.getJustificationType(), juce::Justification::centredTop);

    // The load button and the power switch lie within these bounds, which reach from x 347 to 745
    // and y 40 to 180, so a change to one of the three has to be checked against the others.
    EXPECT_EQ (loader.wavInfo.getBounds(), R (347, 40, 398, 140));
    EXPECT_EQ (loader.loadButton.getBounds(), R (645, 145, 70, 22));
    EXPECT_EQ (loader.loadButton.getButtonText(), "Load...");
    EXPECT_EQ (loader.loadButton.getComponentID(), ID_BTN_LOAD_IR);
    EXPECT_EQ (loader.loadButton.findColour (juce::TextButton::textColourOffId), juce::Colours::lightgrey);

    auto& power = *loader.powerSwitch;
    EXPECT_EQ (power.getBounds(), R (700, 55, 22, 22));
    // The cabinet panel's switch has the same id, so a listener cannot tell from the id alone
    // which panel was clicked.
    EXPECT_EQ (power.getComponentID(), ID_BTN_IRLOADER_POWER);
    EXPECT_EQ (power.switchType, SWITCH_TYPE_NONE);
    EXPECT_EQ (power.onImageName, "Switch/switch-ir-on.png");
    EXPECT_EQ (power.offImageName, "Switch/switch-ir-off.png");
    EXPECT_FALSE (power.getToggleState());

    editor.clicks.clear();
    clickOn (loader.loadButton);
    clickOn (power);
    EXPECT_EQ (editor.clicks, (std::vector<juce::Button*> { &loader.loadButton, &power }));
}

TEST_F (CabinetPanelsTest, ImpulseResponsePanelPicture)
{
    RecordingEditor editor;
    {
        // Missing: the panel paints nothing of its own.
        BVIRLoader loader (&editor, &editor);
        loader.setBounds (EditorLayout::Frame::IR_LOADER_PANEL);
        // The image is read in the constructor, and no file has been written yet.
        EXPECT_FALSE (loader.backgroundImage.isValid());
        EXPECT_EQ (paintComponent (loader).getPixelAt (10, 10).getAlpha(), 0);
    }

    // Loaded once, when the panel is made, and stretched over it.
    writeFilledImage ("IRLoader/IRLoader.png", 8, 4, juce::Colour (0xff303a44));
    // A new panel is needed here: one made before the file was written would go on without a
    // picture.
    BVIRLoader loader (&editor, &editor);
    loader.setBounds (EditorLayout::Frame::IR_LOADER_PANEL);
    const auto image = paintComponent (loader);
    for (const auto& point : { juce::Point<int> (1, 1), juce::Point<int> (798, 343), juce::Point<int> (100, 300) })
        EXPECT_EQ (image.getPixelAt (point.x, point.y), juce::Colour (0xff303a44));
}

//==============================================================================
TEST_F (CabinetPanelsTest, FormatTextAndName)
{
    struct Case
    {
        float rate;
        int bits;
        const char* text;
    };
    // The rate is printed with up to six significant digits and no trailing zeros, as a C++ stream
    // does by default. So 44100.3 just fits, 1234567 is rounded to 1.23457e+06, and 1000000 turns
    // into 1e+06.
    const Case cases[] = {
        { 44100.0f, 24, "44100Hz, 24bit" },
        { 22050.5f, 16, "22050.5Hz, 16bit" },
        { 1000000.0f, 24, "1e+06Hz, 24bit" },
        { 48000.0f, 32, "48000Hz, 32bit" },
        { 96000.0f, 0, "96000Hz, 0bit" },
        { 44100.3f, 16, "44100.3Hz, 16bit" },
        { 0.0f, 0, "0Hz, 0bit" },
        { 1234567.0f, 8, "1.23457e+06Hz, 8bit" },
    };
    RecordingEditor editor;
    BVIRLoader loader (&editor, &editor);
    // A short silent buffer will do, as only the texts are compared.
    juce::AudioBuffer<float> response (1, 64);
    response.clear();
    for (const auto& c : cases)
    {
        loader.updateIRThumbnail (&response, "Room.wav", c.rate, c.bits);
        EXPECT_EQ (loader.wavInfo.formatLabel.getText(), c.text);
        EXPECT_EQ (loader.wavInfo.nameLabel.getText(), "Room.wav");
    }

    auto& info = loader.wavInfo;
    // Relative to the waveform block: the name ends at 95 + 20 = 115, where the format line
    // begins, and that ends at 135 of the block's 140 px.
    EXPECT_EQ (info.formatLabel.getBounds(), R (20, 115, 200, 20));
    EXPECT_EQ (info.nameLabel.getBounds(), R (20, 95, 200, 20));
    EXPECT_EQ (info.nameLabel.findColour (juce::Label::textColourId), juce::Colour (0xffa19b94));
    EXPECT_EQ (info.formatLabel.getJustificationType(), juce::Justification::topLeft);

    // No buffer, or an empty one: the texts are still set, for no response at all too.
    loader.updateIRThumbnail (nullptr, "None.wav", 48000.0f, 16);
    EXPECT_EQ (info.nameLabel.getText(), "None.wav");
    EXPECT_EQ (info.formatLabel.getText(), "48000Hz, 16bit");
    // A default-made buffer has no channels and no samples, so there is no first channel to read
    // from it.
    const juce::AudioBuffer<float> empty;
    loader.updateIRThumbnail (&empty, {}, 0.0f, 0);
    EXPECT_EQ (info.nameLabel.getText(), "");
    EXPECT_EQ (info.formatLabel.getText(), "0Hz, 0bit");
}

// Whether the waveform area's column x has white pixels in its upper third, where only a loud signal reaches.
bool loudAt (const juce::Image& image, int x)
{
    // The area starts at y 30 and is 60 px high, so rows 30 to 49 are its upper third. A silent
    // signal stays on the middle line, near y 60.
    for (int y = 30; y < 30 + 20; ++y)
        if (image.getPixelAt (x, y).getBrightness() > 0.9f)
            return true;
    return false;
}

// Counts pixels that are exactly opaque white, so smoothed edges are left out. The count compares
// two paintings as a whole, without knowing where the line runs.
int whitePixels (const juce::Image& image)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += image.getPixelAt (x, y) == juce::Colours::white ? 1 : 0;
    return count;
}

TEST_F (CabinetPanelsTest, WaveformOfTheFirstChannel)
{
    RecordingEditor editor;
    BVIRLoader loader (&editor, &editor);
    auto& info = loader.wavInfo;
    for (auto* label : { &info.nameLabel, &info.formatLabel })
        label->setVisible (false); // only the waveform, for the pixel counts

    // Loud for the first half only: -0.95 / +0.95 alternating.
    juce::AudioBuffer<float> response (2, 4000);
    // JUCE does not zero a new buffer, and both the second half and the second channel have to be
    // silent.
    response.clear();
    // With 4000 samples over 348 px, a column stands for about 11 samples. The alternating sign
    // gives each loud column both a high and a low peak.
    for (int i = 0; i < 2000; ++i)
        response.setSample (0, i, i % 2 == 0 ? 0.95f : -0.95f);

    info.showResponse (&response, "Loud.wav", 48000.0f, 24);
    auto image = paintComponent (info);
    // The area is (25, 30, 348, 60), ending 5 px above the file name: the loud half fills its left side to the
    // top, the silent half only the middle line, and nothing is drawn outside it, over the texts least of all.
    EXPECT_TRUE (loudAt (image, 25 + 40));
    EXPECT_TRUE (loudAt (image, 25 + 160));
    EXPECT_FALSE (loudAt (image, 25 + 240));
    EXPECT_FALSE (loudAt (image, 25 + 340));
    // These points lie left of, right of and above the area, in the gap below it, and where the
    // name and format texts stand. The labels are hidden, so a pixel there could come only from
    // the waveform.
    for (const auto& point : { juce::Point<int> (20, 60), juce::Point<int> (380, 60), juce::Point<int> (200, 25),
                               juce::Point<int> (60, 92), juce::Point<int> (60, 100), juce::Point<int> (60, 120) })
        EXPECT_EQ (image.getPixelAt (point.x, point.y).getAlpha(), 0) << point.toString();

    // The second channel is never drawn: the same signal there shows nothing loud.
    juce::AudioBuffer<float> swapped (2, 4000);
    swapped.clear();
    // Copies channel 0 of the loud response into channel 1, leaving channel 0 silent.
    swapped.copyFrom (1, 0, response, 0, 0, 4000);
    info.showResponse (&swapped, "Swapped.wav", 48000.0f, 24);
    image = paintComponent (info);
    EXPECT_FALSE (loudAt (image, 25 + 40));
    const int silentLine = whitePixels (image);
    // Silence is still drawn, as a line across the area that averages less than 2 px in thickness.
    // Its count is the measure for the repeated calls below.
    EXPECT_LT (silentLine, 2 * 348);

    // Each call replaces what was shown: a second loud response, then silence again, leave no trace.
    info.showResponse (&response, "Loud.wav", 48000.0f, 24);
    info.showResponse (&swapped, "Swapped.wav", 48000.0f, 24);
    EXPECT_EQ (whitePixels (paintComponent (info)), silentLine);
    // The length is that of one response, about 0.083 s, although four have been shown by now: the
    // samples replace one another and do not add up.
    EXPECT_DOUBLE_EQ (info.thumbnail->getTotalLength(), 4000.0 / 48000.0);

    // Nothing at all for an empty response or none, whatever its rate.
    for (const float rate : { 48000.0f, 0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN() })
    {
        const juce::AudioBuffer<float> none;
        // An empty response differs from a silent one: even the middle line disappears, which was
        // still on show before this loop.
        info.showResponse (&none, "Empty.wav", rate, 16);
        EXPECT_EQ (whitePixels (paintComponent (info)), 0) << rate;
        info.showResponse (nullptr, "Nothing.wav", rate, 16);
        EXPECT_EQ (whitePixels (paintComponent (info)), 0) << rate;
    }
}
} // namespace
