// The look-and-feel: its colour table and typeface, and its drawing and layout operations checked at a few
// pixels and rectangles.

#include "EditorTestSupport.h"

#include "editor/ComponentIds.h"
#include "editor/look/BrivonLookAndFeel.h"
#include "editor/look/CatalogEditLabel.h"

namespace
{
using LookAndFeelTest = LookedEditorTest;

// Returns the pixel as 0xAARRGGBB with the colour no longer multiplied by its alpha, so 0 means
// that nothing was drawn there. Opaque fills can be compared exactly. Half-transparent colours are
// rounded when stored in the image, which is why those are compared with colourNear or a tolerance
// instead.
juce::uint32 argbAt (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y).getARGB(); }

TEST_F (LookAndFeelTest, ColourTableHoldsTheProgramsColours)
{
    // Values are compared with their alpha, so the menu background 0x000b0b0b and the button
    // colour 0x00000000 count as different although both are invisible. The ids 1 to 5 are plain
    // numbers outside the framework's own colour ids.
    const std::pair<int, juce::uint32> table[] = {
        { 1, 0xff0b0b0b },
        { 2, 0xff515152 },
        { 3, 0xff222222 },
        { 4, 0xff0f0f0f },
        { 5, 0xff956d18 },
        { juce::PopupMenu::backgroundColourId, 0x000b0b0b },
        { juce::PopupMenu::textColourId, 0xff999999 },
        { juce::PopupMenu::highlightedBackgroundColourId, 0xff333333 },
        { juce::PopupMenu::highlightedTextColourId, 0xffe19f11 },
        { juce::TextButton::textColourOnId, 0xff777777 },
        { juce::TextButton::textColourOffId, 0xff777777 },
        { juce::TextButton::buttonColourId, 0x00000000 },
        { juce::Label::textColourId, 0xffcccccc },
        { juce::AlertWindow::backgroundColourId, 0xff0b0b0b },
        { juce::TextEditor::backgroundColourId, 0xff0b0b0b },
        { juce::ComboBox::backgroundColourId, 0xff0b0b0b },
        { juce::AlertWindow::outlineColourId, 0xff000000 },
        { juce::ScrollBar::thumbColourId, 0xff323233 },
        { juce::TextEditor::highlightColourId, 0xff808080 },
        { juce::TabbedButtonBar::frontTextColourId, 0xffe19f11 },
        { juce::TabbedButtonBar::tabOutlineColourId, 0x00000000 },
        { juce::TooltipWindow::textColourId, 0xffffffff },
        { juce::ResizableWindow::backgroundColourId, 0xff0b0b0b },
    };
    for (const auto& [id, argb] : table)
    {
        // Checked before the value because the framework answers black for an id that was never
        // set, which would look correct for an entry such as the alert outline, 0xff000000.
        EXPECT_TRUE (look->isColourSpecified (id)) << std::hex << id;
        EXPECT_EQ (look->findColour (id).getARGB(), argb) << std::hex << id;
    }

    // Text uses the installed stand-in for the Arial family.
    ASSERT_TRUE (juce::Font::findAllTypefaceNames().contains (BrivonLookAndFeel::SANS_SERIF_TYPEFACE))
        << "fonts-liberation2 is not installed";
    // The font names no family, so it carries the framework's default sans-serif placeholder, and
    // the look-and-feel has to turn that into a real typeface. The assertion before it separates a
    // missing font from a wrong mapping.
    EXPECT_EQ (look->getTypefaceForFont (juce::Font (12.0f))->getName(), "Liberation Sans");
}

TEST_F (LookAndFeelTest, ButtonBackgroundsByComponentId)
{
    juce::TextButton button;
    button.setSize (60, 20);
    // Calls the drawing operation directly with the mouse flags, so no real mouse state is
    // involved. The button is captured by reference: its id, size and connected edges at the
    // moment of the call decide the result, and each setting stays in force for the later draws
    // until it is changed.
    auto draw = [&] (juce::Colour colour, bool over, bool down) {
        return paintWith (60, 20,
                          [&] (juce::Graphics& g) { look->drawButtonBackground (g, button, colour, over, down); });
    };

    // "Load...": an outline only, darker under the mouse; the button's own colour is never drawn.
    button.setComponentID (ID_BTN_LOAD_IR);
    for (const auto& [over, down, outline] :
         { std::tuple { false, false, 0xff7f6a27u }, std::tuple { true, false, 0xff6f5a17u },
           std::tuple { false, true, 0xff6f5a17u } })
    {
        // Red is passed as the button colour so that any use of it would show up. The samples are
        // the left and right columns, the top row and the middle, which has to stay fully
        // transparent.
        const auto image = draw (juce::Colours::red, over, down);
        EXPECT_EQ (argbAt (image, 0, 10), outline);
        EXPECT_EQ (argbAt (image, 59, 10), outline);
        EXPECT_EQ (argbAt (image, 30, 0), outline);
        EXPECT_EQ (argbAt (image, 30, 10), 0u);
    }

    // The Save As dialog's buttons: a filled body, darker while pressed, and a grey outline.
    for (const auto& id : { ID_BTN_PRESET_SAVE_AS_OK, ID_BTN_PRESET_SAVE_AS_CANCEL })
    {
        button.setComponentID (id);
        EXPECT_EQ (argbAt (draw (juce::Colours::red, false, false), 30, 10), 0xff2e2e31u);
        // Pressed is tested together with hovered, the state a real click produces, and the
        // pressed colour has to win.
        EXPECT_EQ (argbAt (draw (juce::Colours::red, true, true), 30, 10), 0xff212123u);
        EXPECT_EQ (argbAt (draw (juce::Colours::red, false, false), 0, 10), 0xff808080u);
    }

    // Any other button: the table's transparent colour shows nothing at rest, a faint white under the mouse.
    button.setComponentID ("other");
    // The other cases pass red, but this one needs the transparent table entry, since it shows
    // whether hovering adds something visible to a colour that draws nothing by itself.
    const auto clear = look->findColour (juce::TextButton::buttonColourId);
    EXPECT_EQ (argbAt (draw (clear, false, false), 30, 10), 0u);
    const auto faint = draw (clear, true, false).getPixelAt (30, 10);
    EXPECT_EQ (faint.getRed(), 255);
    // A tenth of 255 is 25.5, so alphas from 24 to 27 pass. The red channel can be compared
    // exactly because white stays 255 once the alpha is divided out.
    EXPECT_NEAR (faint.getAlpha(), 0.1 * 255, 2);

    // Square corners on a connected edge, round ones elsewhere.
    button.setConnectedEdges (juce::Button::ConnectedOnLeft);
    // The samples lie one pixel in from each corner of the 60 x 20 button. A square corner covers
    // that pixel completely, while a rounded one leaves more than half of it empty, hence the
    // limit of 128.
    const auto connected = draw (juce::Colours::red, false, false);
    EXPECT_EQ (connected.getPixelAt (1, 1).getAlpha(), 255);
    EXPECT_EQ (connected.getPixelAt (1, 18).getAlpha(), 255);
    EXPECT_LT (connected.getPixelAt (58, 1).getAlpha(), 128);
    EXPECT_LT (connected.getPixelAt (58, 18).getAlpha(), 128);

    // Too small for a body.
    button.setSize (1, 20);
    // The image is 4 px wide but the button only 1 px, so the result depends on the button's own
    // size. Column 0 is where a body would have appeared.
    EXPECT_EQ (argbAt (paintWith (4, 20,
                                  [&] (juce::Graphics& g) {
                                      look->drawButtonBackground (g, button, juce::Colours::red, false, false);
                                  }),
                       0, 10),
               0u);
}

TEST_F (LookAndFeelTest, PopupMenusHaveAOnePixelBorderAndFixedItemSizes)
{
    const auto menu = paintWith (100, 60, [&] (juce::Graphics& g) { look->drawPopupMenuBackground (g, 100, 60); });
    for (const auto& [x, y] : { std::pair { 0, 30 }, { 99, 30 }, { 50, 0 }, { 50, 59 } })
        EXPECT_TRUE (colourNear (menu.getPixelAt (x, y), 0xff515152)) << x << ", " << y;
    // The column right next to the border already has the fill colour, which proves that the
    // border is one pixel wide. The fill is opaque and differs from the transparent menu
    // background in the colour table.
    EXPECT_TRUE (colourNear (menu.getPixelAt (1, 30), 0xff0e0e0e));
    EXPECT_EQ (argbAt (menu, 50, 30), 0xff0e0e0eu);

    struct Case
    {
        const char* text;
        bool separator;
        int standardHeight;
        int width, height;
    };
    // Text items ignore both their text and the standard height. A separator takes half the
    // standard height, so 24 gives 12, and falls back to 10 when that height is zero or negative.
    const Case cases[] = {
        { "A very long preset name that would not fit in 130 pixels", false, 24, 130, 20 },
        { "", false, 0, 130, 20 },
        { "", true, 24, 200, 12 },
        { "", true, 0, 200, 10 },
        { "", true, -3, 200, 10 },
    };
    for (const auto& c : cases)
    {
        // Starting from -1, a value no case expects, makes an output that was never written fail
        // the comparison.
        int width = -1, height = -1;
        look->getIdealPopupMenuItemSize (c.text, c.separator, c.standardHeight, width, height);
        EXPECT_EQ (width, c.width) << c.text << c.separator << c.standardHeight;
        EXPECT_EQ (height, c.height) << c.text << c.separator << c.standardHeight;
    }
}

TEST_F (LookAndFeelTest, TabsAreDrawnFlatAtTheirFixedWidths)
{
    juce::TabbedButtonBar bar (juce::TabbedButtonBar::TabsAtTop);
    // Set before the tabs are added and the bar gets its size, because the bar asks its
    // look-and-feel for the tab widths when it lays them out.
    bar.setLookAndFeel (look.get());
    bar.addTab ("Amps", juce::Colours::grey, -1);
    bar.addTab ("Cabinets", juce::Colours::grey, -1);
    bar.setBounds (0, 0, 300, 30);
    bar.setCurrentTabIndex (0, false);

    // The usual tabs are 138 px wide (the framework leaves a pixel between them).
    EXPECT_EQ (bar.getTabButton (0)->getWidth(), 138);
    EXPECT_EQ (bar.getTabButton (1)->getWidth(), 138);
    // Taken from the finished layout, so the samples below follow the second tab wherever the bar
    // puts it.
    const int second = bar.getTabButton (1)->getX();

    const auto image = paintComponent (bar);
    // The front tab's 0xff0b0b0c is one step of blue away from the 0xff0b0b0b used for backgrounds
    // in the colour table, so only an exact comparison tells them apart.
    EXPECT_EQ (argbAt (image, 120, 2), 0xff0b0b0cu);          // front tab
    EXPECT_EQ (argbAt (image, second + 120, 2), 0xff222222u); // the other
    EXPECT_EQ (argbAt (image, second, 2), 0u);                // each tab leaves its leftmost column
    EXPECT_EQ (argbAt (image, second + 1, 2), 0xff222222u);
    EXPECT_EQ (argbAt (image, 1, 2), 0xff0b0b0cu);

    // The MIDI settings dialog's tabs.
    for (const auto& [id, width] : { std::pair { ID_BAR_BTN_MIDI_PC, 110 }, std::pair { ID_BAR_BTN_MIDI_CC, 110 },
                                     std::pair { juce::String ("ID_BAR_BTN_MIDI_pc"), 138 } })
    {
        // This tab is never added to the bar; its width is asked for directly. The id with the
        // lower-case ending gets the usual 138 px, so it does not count as a match.
        juce::TabBarButton tab ("tab", bar);
        tab.setComponentID (id);
        EXPECT_EQ (look->getTabButtonBestWidth (tab, 30), width) << id;
    }
    bar.setLookAndFeel (nullptr);
}

TEST_F (LookAndFeelTest, SliderTextBoxesSitAtFixedOffsets)
{
    juce::Slider slider (juce::Slider::RotaryVerticalDrag, juce::Slider::TextBoxRight);
    slider.setSize (200, 100);

    struct Case
    {
        juce::Slider::SliderStyle style;
        juce::Slider::TextEntryBoxPosition position;
        juce::Rectangle<int> textBox, sliderArea;
    };
    // All rectangles are for a 200 x 100 slider with a 50 x 18 box. On the right the box starts at
    // 200 - 50 = 150; below, it is centred at (200 - 50) / 2 = 75 and starts at 100 - 18 - 18 =
    // 64. The slider area loses just the box's own 18 px there and ends at 82, so it reaches down
    // behind the box. A linear bar gives the whole slider to the text and insets its own area by 1
    // px.
    const Case cases[] = {
        // Beside the knob the box sits 20 px below the top, not centred.
        { juce::Slider::RotaryVerticalDrag, juce::Slider::TextBoxRight, { 150, 20, 50, 18 }, { 0, 0, 150, 100 } },
        { juce::Slider::RotaryVerticalDrag, juce::Slider::TextBoxLeft, { 0, 20, 50, 18 }, { 50, 0, 150, 100 } },
        // Below it, 18 px above the bottom.
        { juce::Slider::RotaryVerticalDrag, juce::Slider::TextBoxBelow, { 75, 64, 50, 18 }, { 0, 0, 200, 82 } },
        { juce::Slider::RotaryVerticalDrag, juce::Slider::TextBoxAbove, { 75, 0, 50, 18 }, { 0, 18, 200, 82 } },
        { juce::Slider::LinearBar, juce::Slider::TextBoxBelow, { 0, 0, 200, 100 }, { 1, 1, 198, 98 } },
        { juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox, {}, { 0, 0, 200, 100 } },
    };
    for (const auto& c : cases)
    {
        slider.setSliderStyle (c.style);
        slider.setTextBoxStyle (c.position, true, 50, 18);
        const auto layout = look->getSliderLayout (slider);
        EXPECT_EQ (layout.textBoxBounds, c.textBox) << c.style << " " << c.position;
        EXPECT_EQ (layout.sliderBounds, c.sliderArea) << c.style << " " << c.position;
    }

    // A box wider than the slider allows keeps 30 px for the knob.
    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::TextBoxRight, true, 500, 500);
    // The width is cut to 200 - 30 = 170, which moves the box to x 30. The height is limited to
    // the slider's 100, while the 20 px offset from the top stays.
    EXPECT_EQ (look->getSliderLayout (slider).textBoxBounds, juce::Rectangle<int> (30, 20, 170, 100));

    // Linear sliders lose the thumb radius at both ends.
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // Read from the look-and-feel rather than written as a number, so the expected area stays
    // right if the thumb radius changes.
    const int thumb = look->getSliderThumbRadius (slider);
    EXPECT_EQ (look->getSliderLayout (slider).sliderBounds, juce::Rectangle<int> (thumb, 0, 200 - 2 * thumb, 100));

    // The MIDI settings dialog's number boxes: the framework's layout, buttons moved right and made square.
    juce::Slider midi (juce::Slider::IncDecButtons, juce::Slider::TextBoxLeft);
    midi.setComponentID (SLIDER_ID_MIDI_SETTINGS);
    midi.setSize (100, 20);
    midi.setTextBoxStyle (juce::Slider::TextBoxLeft, false, 40, 20);
    // The qualified name bypasses the virtual override and gives the base class's layout for the
    // same slider. The checks below are relative to it, so they don't depend on the framework's
    // own numbers.
    const auto framework = look->juce::LookAndFeel_V4::getSliderLayout (midi);
    const auto layout = look->getSliderLayout (midi);
    EXPECT_EQ (layout.sliderBounds.getX(), framework.sliderBounds.getX() + 10);
    EXPECT_EQ (layout.sliderBounds.getWidth(), framework.sliderBounds.getHeight() - 1);
    // The text box grows by the same 10 px that the buttons move, so the distance between the two
    // stays as the framework made it.
    EXPECT_EQ (layout.textBoxBounds.getWidth(), framework.textBoxBounds.getWidth() + 10);
}

TEST_F (LookAndFeelTest, TextBoxesAndEditableLabels)
{
    juce::Slider slider;
    slider.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::darkgrey);
    // The factory returns a new label that belongs to the caller, so it goes straight into a
    // unique_ptr, as do the other labels and editors created in this test.
    std::unique_ptr<juce::Label> box (look->createSliderTextBox (slider));
    // This has to stop the test on failure, because the static_cast below relies on the label
    // really being of this type.
    ASSERT_NE (dynamic_cast<BrivonLookAndFeel::SliderLabelComp*> (box.get()), nullptr);
    EXPECT_EQ (box->findColour (juce::Label::textColourId).getARGB(), 0xff939393u);
    EXPECT_EQ (box->findColour (juce::Label::outlineColourId).getARGB(), 0xaa636363u);
    // Unlike the fixed text and outline colours, the background is taken from the slider the box
    // is made for.
    EXPECT_EQ (box->findColour (juce::Label::backgroundColourId), juce::Colours::darkgrey);
    EXPECT_EQ (box->getJustificationType(), juce::Justification::centred);

    // The editing text is centred too.
    std::unique_ptr<juce::TextEditor> editing (
        static_cast<BrivonLookAndFeel::SliderLabelComp&> (*box).createEditorComponent());
    EXPECT_EQ (editing->getJustificationType(), juce::Justification::centred);

    slider.setComponentID (SLIDER_ID_MIDI_SETTINGS);
    // The slider's id is read while the box is being created, so the changed id needs a new box.
    // The outline is then fully transparent.
    box.reset (look->createSliderTextBox (slider));
    EXPECT_EQ (box->findColour (juce::Label::outlineColourId).getARGB(), 0u);

    // The preset-category box, in any letter case, edits through the restricted label.
    juce::ComboBox category ("SAVE_PRESET_COMBOBOX_NAME");
    // The choice depends on the name given to the combo box's constructor, not on a component id
    // as for the buttons and sliders.
    std::unique_ptr<juce::Label> categoryLabel (look->createComboBoxTextBox (category));
    auto* restricted = dynamic_cast<CatalogEditLabel*> (categoryLabel.get());
    // The pointer is used again further down to create the editor, so a null has to end the test
    // here. The label still belongs to categoryLabel, which must outlive that use.
    ASSERT_NE (restricted, nullptr);

    juce::ComboBox other ("delay");
    std::unique_ptr<juce::Label> otherLabel (look->createComboBoxTextBox (other));
    EXPECT_EQ (dynamic_cast<CatalogEditLabel*> (otherLabel.get()), nullptr);
    EXPECT_EQ (otherLabel->getJustificationType(), juce::Justification::centredLeft);

    other.setSize (120, 20);
    look->positionComboBoxText (other, *otherLabel);
    // The label sits 1 px inside the box at the top, left and bottom: 20 - 2 = 18 px high. It ends
    // at x 99, leaving 21 of the 120 px on the right for the arrow.
    EXPECT_EQ (otherLabel->getBounds(), juce::Rectangle<int> (1, 1, 98, 18));
    EXPECT_FLOAT_EQ (otherLabel->getFont().getHeight(), 16.0f);

    // Only the characters of preset names, and at most 128 of them.
    std::unique_ptr<juce::TextEditor> editor (restricted->createEditorComponent());
    editor->insertTextAtCaret ("My Preset! <2>/é-_x");
    // The exclamation mark, angle brackets, slash and accented letter are dropped one by one and
    // the rest is kept. One bad character does not reject the whole insertion.
    EXPECT_EQ (editor->getText(), "My Preset 2-_x");
    // Emptied first, so the length limit is measured from zero and not from the text already
    // inserted.
    editor->setText ({});
    editor->insertTextAtCaret (juce::String::repeatedString ("a", 200));
    EXPECT_EQ (editor->getText().length(), CatalogEditLabel::MAX_LENGTH);
}

TEST_F (LookAndFeelTest, BubblesOutlinesAndComboBoxes)
{
    // A value bubble is a plain black rectangle, no pointer.
    struct Bubble : juce::BubbleComponent
    {
        // The framework leaves both methods abstract, so they need bodies here. The size has no
        // influence on the picture, because drawBubble is handed the body rectangle directly.
        void getContentSize (int& w, int& h) override { w = h = 10; }
        void paintContent (juce::Graphics&, int, int) override {}
    } anyBubble;
    const auto bubble = paintWith (40, 40, [&] (juce::Graphics& g) {
        look->drawBubble (g, anyBubble, { 0.0f, 0.0f }, { 10.0f, 10.0f, 20.0f, 20.0f });
    });
    // The body covers 10 to 30 in both directions and the tip is at the origin. The first sample
    // is inside the body, the other two are to its left and below it.
    EXPECT_EQ (argbAt (bubble, 15, 15), 0xff000000u);
    EXPECT_EQ (argbAt (bubble, 5, 15), 0u);
    EXPECT_EQ (argbAt (bubble, 15, 35), 0u);

    // A text editor that is not being edited keeps its outline colour; a disabled one has none.
    juce::TextEditor editor;
    editor.setSize (50, 20);
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colours::red);
    auto outline = [&] {
        return paintWith (50, 20, [&] (juce::Graphics& g) { look->drawTextEditorOutline (g, 50, 20, editor); });
    };
    EXPECT_EQ (argbAt (outline(), 0, 10), 0xffff0000u);
    EXPECT_EQ (argbAt (outline(), 25, 10), 0u);
    juce::Component parent;
    // A component counts as disabled when its parent is, so this checks the inherited state and
    // not just the editor's own flag. The parent does not own the editor; it only lets go of it
    // when destroyed.
    parent.addChildComponent (editor);
    parent.setEnabled (false);
    EXPECT_EQ (argbAt (outline(), 0, 10), 0u);

    // Combo box: square body, 1 px outline, a half-white arrow 12 px from the right edge.
    juce::ComboBox box;
    // The body colour is looked up through the box and comes from the shared table, while the
    // outline is overridden with red on the box itself.
    box.setLookAndFeel (look.get());
    box.setSize (100, 30);
    box.setColour (juce::ComboBox::outlineColourId, juce::Colours::red);
    const auto combo =
        paintWith (100, 30, [&] (juce::Graphics& g) { look->drawComboBox (g, 100, 30, false, 0, 0, 0, 0, box); });
    EXPECT_TRUE (colourNear (combo.getPixelAt (0, 0), 0xffff0000));
    EXPECT_TRUE (colourNear (combo.getPixelAt (99, 15), 0xffff0000));
    // Column 1 already shows the body colour, so the outline is a single pixel wide.
    EXPECT_EQ (argbAt (combo, 1, 15), 0xff0b0b0bu);
    EXPECT_EQ (argbAt (combo, 50, 15), 0xff0b0b0bu);
    // 0x7fffffff over 0xff0b0b0b, at the arrow's middle (x 88, y 10.8 to 18.9).
    EXPECT_TRUE (colourNear (combo.getPixelAt (88, 13), 0xff848484));
    // Row 22 lies below the arrow's lower end, so the plain body shows again. Within the arrow,
    // white at 127/255 over 11 gives 127 + 11 x 128/255, about 132, which is the 0x84 expected
    // above.
    EXPECT_EQ (argbAt (combo, 88, 22), 0xff0b0b0bu);
    box.setLookAndFeel (nullptr);
}

// The framework lays alert windows out on a monitor, so this one needs a display.
TEST_F (LookAndFeelTest, AlertBoxesHaveADarkTitleStripOnDisplay)
{
    // Comes before the alert window is constructed, since the construction itself already needs
    // the monitor.
    SKIP_WITHOUT_DISPLAY();
    juce::AlertWindow alert ("Title", "Message", juce::MessageBoxIconType::NoIcon);
    alert.setLookAndFeel (look.get());
    alert.setSize (300, 150);
    // Left empty, so no message text can land on the sampled pixels.
    juce::TextLayout layout;
    const auto image = paintWith (300, 150, [&] (juce::Graphics& g) {
        look->drawAlertBox (g, alert, { 0, 0, 300, 80 }, layout);
    });
    EXPECT_EQ (argbAt (image, 290, 12), 0xff1b1b1fu);
    EXPECT_EQ (argbAt (image, 290, 100), 0xff0b0b0bu);
    EXPECT_EQ (argbAt (image, 150, 149), 0xff000000u); // the outline
    alert.setLookAndFeel (nullptr);
}
} // namespace

namespace
{
// Keyboard focus needs a window on a display.
TEST_F (LookAndFeelTest, EditedTextShowsAGoldOutlineOnDisplay)
{
    SKIP_WITHOUT_DISPLAY();

    // Declared before the editor, so the editor is destroyed first and removes itself from a
    // window that still exists.
    DesktopWindow window (*look, { 100, 100, 200, 100 });
    juce::TextEditor editor;
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colours::red);
    editor.setBounds (10, 10, 100, 24);
    window.addAndMakeVisible (editor);
    // Without focus the outline would keep the editor's own red, and the checks below would fail
    // for the wrong reason, so the test stops here.
    ASSERT_TRUE (giveFocus (editor));

    auto outline = [&] {
        return paintWith (100, 24, [&] (juce::Graphics& g) { look->drawTextEditorOutline (g, 100, 24, editor); });
    };
    // The gold has the same red, green and blue as the highlighted menu text, at two thirds
    // opacity (0xaa of 255), and replaces the red set on the editor.
    EXPECT_TRUE (colourNear (outline().getPixelAt (0, 12), 0xaae19f11)); // stored premultiplied
    EXPECT_EQ (argbAt (outline(), 50, 12), 0u);
    editor.setReadOnly (true);
    // The editor still has focus, yet its own outline colour is back: the gold needs both focus
    // and text that can be edited.
    EXPECT_EQ (argbAt (outline(), 0, 12), 0xffff0000u);
}
} // namespace
