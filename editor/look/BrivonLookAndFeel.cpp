/*
 * Gives the editor's JUCE widgets a dark, flat look with orange accents for focus, front tabs and
 * highlighted menu items. The constructor fills the colour table; after that JUCE calls the draw,
 * layout and create methods as components paint, resize or rebuild their parts, and these read the
 * table through findColour beside colours fixed in place. Component IDs and one component name
 * select special cases, so a component must carry its ID before it is laid out or painted. Nothing
 * is remembered between calls, and parts created here belong to the widget that asked for them.
 */
#include "editor/look/BrivonLookAndFeel.h"

#include "editor/ComponentIds.h"
#include "editor/look/CatalogEditLabel.h"

namespace
{
// The one-pixel frame lies inside the component's bounds, so clipping to those bounds does not cut
// it off.
void outlineWholeComponent (juce::Graphics& g, juce::Component& component, juce::Colour colour)
{
    g.setColour (colour);
    g.drawRect (0, 0, component.getWidth(), component.getHeight(), 1);
}

// The direction comes from the two heights alone: y grows downwards, so an apexY smaller than
// baseY points up and a larger one points down. With baseY 12 and apexY 6 the tip is at the top.
juce::Path downOrUpTriangle (float left, float right, float apex, float baseY, float apexY)
{
    juce::Path triangle;
    triangle.addTriangle (left, baseY, right, baseY, apex, apexY);
    return triangle;
}
} // namespace

BrivonLookAndFeel::BrivonLookAndFeel()
{
    // These ids belong to this class, not to JUCE, so they have a colour only because it is set
    // here; drawPopupMenuBackground looks up the border colour.
    setColour (windowColourId, juce::Colour (0xff0b0b0b));
    setColour (popupMenuBorderColourId, juce::Colour (0xff515152));
    setColour (panelColourId, juce::Colour (0xff222222));
    setColour (darkPanelColourId, juce::Colour (0xff0f0f0f));
    setColour (presetButtonColourId, juce::Colour (0xff956d18));

    // Alpha 0 keeps JUCE from treating the menu window as opaque, which would fill the corners
    // outside the rounded background. The visible fill is painted by drawPopupMenuBackground with
    // a colour of its own.
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0x000b0b0b));
    setColour (juce::PopupMenu::textColourId, juce::Colour (0xff999999));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff333333));
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xffe19f11));
    setColour (juce::TextButton::textColourOnId, juce::Colour (0xff777777));
    setColour (juce::TextButton::textColourOffId, juce::Colour (0xff777777));
    // Fully transparent, so an ordinary button shows no body at rest; drawButtonBackground makes
    // one appear under the mouse.
    setColour (juce::TextButton::buttonColourId, juce::Colour (0x00000000));
    setColour (juce::Label::textColourId, juce::Colour (0xffcccccc));
    setColour (juce::AlertWindow::backgroundColourId, juce::Colour (0xff0b0b0b));
    setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff0b0b0b));
    setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff0b0b0b));
    setColour (juce::AlertWindow::outlineColourId, juce::Colour (0xff000000));
    setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xff323233));
    setColour (juce::TextEditor::highlightColourId, juce::Colour (0xff808080));
    setColour (juce::TabbedButtonBar::frontTextColourId, juce::Colour (0xffe19f11));
    setColour (juce::TabbedButtonBar::tabOutlineColourId, juce::Colour (0x00000000));

    // Without the face installed the framework's own sans-serif face stays.
    if (juce::Font::findAllTypefaceNames().contains (SANS_SERIF_TYPEFACE))
        setDefaultSansSerifTypefaceName (SANS_SERIF_TYPEFACE);

    setColour (juce::TooltipWindow::textColourId, juce::Colour (0xffffffff));
    setColour (juce::ResizableWindow::backgroundColourId, juce::Colour (0xff0b0b0b));

    // The framework has no native boxes on Linux and draws them through drawAlertBox instead.
    setUsingNativeAlertWindows (true);
}

BrivonLookAndFeel::~BrivonLookAndFeel() = default;

// The component ID is tested first: the buttons named here get a fixed look and ignore
// backgroundColour. The others get a rounded body in the colour passed in, shifted for hover and
// press.
void BrivonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                              const juce::Colour& backgroundColour, bool over, bool down)
{
    const auto& id = button.getComponentID();

    if (id == ID_BTN_LOAD_IR)
    {
        // Hover and press share one darker tone, and the inside is left unpainted, so what lies
        // behind the button shows through.
        outlineWholeComponent (g, button, juce::Colour (over || down ? 0xff6f5a17 : 0xff7f6a27));
        return;
    }

    if (id == ID_BTN_PRESET_SAVE_AS_OK || id == ID_BTN_PRESET_SAVE_AS_CANCEL)
    {
        // The colour at rest equals the box colour in SavePresetDialogBox::paint, so only the grey
        // frame sets the button apart until it is pressed. Hover changes nothing.
        g.setColour (juce::Colour (down ? 0xff212123 : 0xff2e2e31));
        g.fillAll();
        outlineWholeComponent (g, button, juce::Colour (0xff808080));
        return;
    }

    auto colour = backgroundColour;
    // contrasting() overlays black on a bright colour and white on a dark one. For the transparent
    // default this gives white at alpha 0.1 on hover and 0.2 on press.
    if (over || down)
        colour = colour.contrasting (down ? 0.2f : 0.1f);

    // The body starts half a pixel in, so it is one pixel smaller than the button: 100 px wide
    // runs from 0.5 to 99.5. A button of one pixel or less has no body left to draw.
    const float width = (float) button.getWidth() - 1.0f;
    const float height = (float) button.getHeight() - 1.0f;
    if (width <= 0.0f || height <= 0.0f)
        return;

    const bool left = button.isConnectedOnLeft();
    const bool right = button.isConnectedOnRight();
    const bool top = button.isConnectedOnTop();
    const bool bottom = button.isConnectedOnBottom();

    // The four flags say which corners are curved, in the order top left, top right, bottom left,
    // bottom right. A corner is curved only if neither of its sides joins a neighbour: a button
    // joined on its right keeps round left corners and gets two square right ones, so a row reads
    // as one bar.
    juce::Path body;
    body.addRoundedRectangle (0.5f, 0.5f, width, height, 4.0f, 4.0f, ! (left || top), ! (right || top),
                              ! (left || bottom), ! (right || bottom));
    g.setColour (colour);
    g.fillPath (body);
}

juce::Font BrivonLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // Grows with the button up to a height of 20 px, where 0.8 * 20 reaches the limit of 16; a 10
    // px button gets 8. PresetSelectComponent measures and draws its name with this font too.
    return juce::Font (juce::jmin (0.8f * (float) buttonHeight, 16.0f));
}

// The order of painting matters: outline, body, icon, title strip, then text. The opaque strip
// covers the part of the icon beneath it, and the text must come last to stay readable on top of
// both.
void BrivonLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                                      juce::TextLayout& textLayout)
{
    constexpr float corner = 5.0f;

    g.setColour (alert.findColour (juce::AlertWindow::outlineColourId));
    g.drawRoundedRectangle (alert.getLocalBounds().toFloat(), corner, 2.0f);

    const auto body = alert.getLocalBounds().reduced (1);
    // The stroke is centred on the bounds, so one of its two pixels falls inside. Clipping one
    // pixel in keeps the body fill, and all that follows, from painting over that pixel.
    g.reduceClipRegion (body);
    g.setColour (alert.findColour (juce::AlertWindow::backgroundColourId));
    g.fillRoundedRectangle (body.toFloat(), corner);

    // A box 150 px high has a body of 148, and 168 is cut to 130. With extra components or more
    // than two buttons the text area limits the icon as well, since the rest of the height is
    // taken: 40 px of text allows 90.
    int iconSize = juce::jmin (body.getHeight() + 20, 130);
    if (alert.containsAnyExtraComponents() || alert.getNumButtons() > 2)
        iconSize = juce::jmin (iconSize, textArea.getHeight() + 50);
    // The icon starts a tenth of its size outside the box, so the clip cuts its top left: size 130
    // puts it at -13, -13.
    const juce::Rectangle<int> iconArea (iconSize / -10, iconSize / -10, iconSize, iconSize);

    // Stays 0 for an alert without an icon, which lets the text start at the left edge.
    int iconWidthUsed = 0;
    if (alert.getAlertType() != juce::MessageBoxIconType::NoIcon)
    {
        juce::Path icon;
        char character;
        juce::uint32 colour;

        if (alert.getAlertType() == juce::MessageBoxIconType::WarningIcon)
        {
            character = '!';
            icon.addTriangle ((float) iconArea.getCentreX(), (float) iconArea.getY(), (float) iconArea.getRight(),
                              (float) iconArea.getBottom(), (float) iconArea.getX(), (float) iconArea.getBottom());
            icon = icon.createPathWithRoundedCorners (5.0f);
            colour = 0x66ff2a00;
        }
        else
        {
            character = alert.getAlertType() == juce::MessageBoxIconType::InfoIcon ? 'i' : '?';
            icon.addEllipse (iconArea.toFloat());
            colour = 0x6600b0b9;
        }

        juce::GlyphArrangement glyphs;
        glyphs.addFittedText (juce::Font ((float) iconSize * 0.9f, juce::Font::bold),
                              juce::String::charToString ((juce::juce_wchar) (juce::uint8) character),
                              (float) iconArea.getX(), (float) iconArea.getY(), (float) iconArea.getWidth(),
                              (float) iconArea.getHeight(), juce::Justification::centred, 1);
        // The character is added to the same path as the shape around it. With even-odd filling
        // the overlap counts as outside, so the character appears as a hole showing the body
        // colour; non-zero winding could fill it in.
        glyphs.createPath (icon);
        icon.setUsingNonZeroWinding (false);

        g.setColour (juce::Colour (colour));
        g.fillPath (icon);
        iconWidthUsed = iconSize;
    }

    g.setColour (juce::Colour (0xff1b1b1f));
    g.fillRect (1, 0, body.getWidth(), 24);

    g.setColour (alert.findColour (juce::AlertWindow::textColourId));
    textLayout.draw (g, juce::Rectangle<int> (iconWidthUsed + 1, 2, body.getWidth(),
                                              body.getHeight() - 20 - getAlertWindowButtonHeight())
                            .toFloat());
}

void BrivonLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // isEnabled() is false when any parent is disabled too.
    if (dynamic_cast<juce::AlertWindow*> (editor.getParentComponent()) != nullptr || ! editor.isEnabled())
        return;

    // A read-only editor can hold the focus but keeps its normal outline, as nothing can be typed
    // there. Passing true counts focus held by a child component too.
    const bool editing = editor.hasKeyboardFocus (true) && ! editor.isReadOnly();
    g.setColour (editing ? juce::Colour (0xaae19f11) : editor.findColour (juce::TextEditor::outlineColourId));
    g.drawRect (0, 0, width, height, 1);
}

// The tip position is ignored, so the bubble is a plain rectangle with neither pointer nor
// outline.
void BrivonLookAndFeel::drawBubble (juce::Graphics& g, juce::BubbleComponent&, const juce::Point<float>&,
                                    const juce::Rectangle<float>& body)
{
    g.setColour (juce::Colours::black);
    g.fillRect (body);
}

void BrivonLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // The border is what remains visible of the first fill once the second, one pixel smaller on
    // each side, covers it. jmax keeps the inner size from going negative in a menu under 2 px.
    g.setColour (findColour (popupMenuBorderColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 2.0f);
    g.setColour (juce::Colour (0xff0e0e0e));
    g.fillRoundedRectangle (1.0f, 1.0f, (float) juce::jmax (0, width - 2), (float) juce::jmax (0, height - 2), 2.0f);
}

void BrivonLookAndFeel::drawPopupMenuUpDownArrow (juce::Graphics& g, int width, int height, bool isScrollUpArrow)
{
    const auto background = findColour (juce::PopupMenu::backgroundColourId);
    const float w = (float) width;
    const float h = (float) height;

    g.setGradientFill (juce::ColourGradient (background, 0.0f, h * 0.5f, background.withAlpha (0.0f), 0.0f,
                                             isScrollUpArrow ? h : 0.0f, false));
    g.fillRect (1, 1, width - 2, height - 2);

    // Swapping base and apex turns the arrow round. At a height of 20, the scroll-up arrow has its
    // base at 12 and its tip at 6, the other its base at 6 and its tip at 12; both are 12 px wide.
    const float baseY = isScrollUpArrow ? 0.6f * h : 0.3f * h;
    const float apexY = isScrollUpArrow ? 0.3f * h : 0.6f * h;
    g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha ((juce::uint8) 0x7f));
    g.fillPath (downOrUpTriangle (0.5f * w - 0.3f * h, 0.5f * w + 0.3f * h, 0.5f * w, baseY, apexY));
}

void BrivonLookAndFeel::getIdealPopupMenuItemSize (const juce::String&, bool isSeparator, int standardMenuItemHeight,
                                                   int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        // A separator takes half the standard item height, or 10 px when the menu gives no
        // standard height.
        idealWidth = 200;
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight / 2 : 10;
        return;
    }

    // Every item alike, whatever its text: the menus are lists of short names.
    idealWidth = 130;
    idealHeight = 20;
}

void BrivonLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                      juce::ComboBox& box)
{
    const float w = (float) width;
    const float h = (float) height;

    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRect (0, 0, width, height);

    // Stroked along the half-pixel rectangle, so the line covers the outermost pixels exactly.
    juce::Path outline;
    outline.addRectangle (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f));
    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.strokePath (outline, juce::PathStrokeType (1.0f));

    // The arrow's centre keeps 12 px from the right edge while its size follows the height: in a
    // box 100 by 20 it spans x 83.4 to 92.6 and y 7.2 to 12.6. Keep this in step with the room
    // left by positionComboBoxText.
    const float centre = w - 12.0f;
    g.setColour (juce::Colour (0x7fffffff));
    g.fillPath (downOrUpTriangle (centre - 0.23f * h, centre + 0.23f * h, centre, 0.36f * h, 0.63f * h));
}

juce::Label* BrivonLookAndFeel::createComboBoxTextBox (juce::ComboBox& box)
{
    // The name is read when the box builds its label, so a name set later counts only once the
    // label is built again. The box takes ownership of the label returned.
    if (box.getName().equalsIgnoreCase (COMBOBOX_NAME_SAVE_PRESET))
        return new CatalogEditLabel();

    auto* label = juce::LookAndFeel_V4::createComboBoxTextBox (box);
    label->setJustificationType (juce::Justification::centredLeft);
    return label;
}

void BrivonLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // Leaves the one-pixel frame free and 21 px on the right for the arrow: in a box 100 px wide
    // the label ends at 79, before the arrow drawn by drawComboBox. The jmax calls cover a box not
    // yet given a size.
    label.setBounds (1, 1, juce::jmax (0, box.getWidth() - 22), juce::jmax (0, box.getHeight() - 2));
    label.setFont (getComboBoxFont (box));
}

// Builds an arrow button for an inc/dec slider: up for increment, down for decrement. The triangle
// is laid out in a square derived from the slider's height, and ImageFitted then scales it to the
// button's real size while keeping its proportions. At height 21 the base is 6 px wide, centred on
// x = 10.
juce::Button* BrivonLookAndFeel::createSliderButton (juce::Slider& slider, bool isIncrement)
{
    const float height = (float) slider.getHeight();
    const int base = slider.getHeight() - 1;
    const float middle = (float) (base / 2);
    const float halfWidth = 0.15f * (float) base;
    const float baseY = (isIncrement ? 0.63f : 0.36f) * height;
    const float apexY = (isIncrement ? 0.36f : 0.63f) * height;
    const auto shape = downOrUpTriangle (middle - halfWidth, middle + halfWidth, middle, baseY, apexY);

    auto filled = [&shape] (juce::Colour colour) {
        auto drawable = std::make_unique<juce::DrawablePath>();
        drawable->setPath (shape);
        drawable->setFill (colour);
        return drawable;
    };

    const auto light = juce::Colour (0xffd3d3d3);
    const auto dim = juce::Colour (0xff555555);
    const auto normal = filled (slider.isEnabled() ? light : dim);
    const auto over = filled (light.brighter (0.4f));
    const auto down = filled (juce::Colours::white);
    const auto disabled = filled (dim);

    auto* button = new juce::DrawableButton ({}, juce::DrawableButton::ImageFitted);
    // setImages copies the drawables, so the local ones may be destroyed on return. The second
    // four are for the toggled-on state and repeat the first, so toggling does not change the
    // look.
    button->setImages (normal.get(), over.get(), down.get(), disabled.get(), normal.get(), over.get(), down.get(),
                       disabled.get());
    return button;
}

// Label colours apply while the value is shown, TextEditor colours while it is being typed. The
// label passes the latter on to the editor it creates.
juce::Label* BrivonLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    const bool bar = slider.isBar();
    auto* label = new SliderLabelComp();
    label->setJustificationType (juce::Justification::centred);
    label->setKeyboardType (juce::TextInputTarget::decimalKeyboard);

    const auto boxBackground = slider.findColour (juce::Slider::textBoxBackgroundColourId);
    label->setColour (juce::Label::textColourId, juce::Colour (0xff939393));
    // A bar's label lies over the whole slider, as getSliderLayout sets it, so a solid background
    // would hide the bar.
    label->setColour (juce::Label::backgroundColourId, bar ? juce::Colours::transparentBlack : boxBackground);
    label->setColour (juce::Label::outlineColourId, slider.getComponentID() == SLIDER_ID_MIDI_SETTINGS
                                                        ? juce::Colour (0x00000000)
                                                        : juce::Colour (0xaa636363));
    label->setColour (juce::TextEditor::textColourId, slider.findColour (juce::Slider::textBoxTextColourId));
    // withAlpha replaces the colour's own alpha: the editor is solid on ordinary sliders, but on a
    // bar it lets the bar show through while typing.
    label->setColour (juce::TextEditor::backgroundColourId,
                      boxBackground.withAlpha ((juce::uint8) (bar ? 0xb3 : 0xff)));
    label->setColour (juce::TextEditor::outlineColourId, slider.findColour (juce::Slider::textBoxOutlineColourId));
    label->setColour (juce::TextEditor::highlightColourId, slider.findColour (juce::Slider::textBoxHighlightColourId));
    return label;
}

juce::Font BrivonLookAndFeel::getSliderPopupFont (juce::Slider&) { return juce::Font (20.0f, juce::Font::bold); }

int BrivonLookAndFeel::getSliderPopupPlacement (juce::Slider&)
{
    // The bubble may go above or below the slider, not beside it.
    return juce::BubbleComponent::above | juce::BubbleComponent::below;
}

// Splits the slider into text box and control area. Sliders with the MIDI settings ID adjust
// JUCE's own layout; the rest are computed here from the text box position and the requested box
// size.
juce::Slider::SliderLayout BrivonLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    if (slider.getComponentID() == SLIDER_ID_MIDI_SETTINGS)
    {
        auto layout = juce::LookAndFeel_V4::getSliderLayout (slider);
        if (slider.getSliderStyle() == juce::Slider::IncDecButtons)
        {
            // The button area moves 10 px right and the text box becomes 10 px wider, which takes
            // up the gap when the box is on the left. The button width of height - 1 matches the
            // square in which createSliderButton draws its arrows.
            layout.sliderBounds.setX (layout.sliderBounds.getX() + 10);
            layout.sliderBounds.setWidth (layout.sliderBounds.getHeight() - 1);
            layout.textBoxBounds.setWidth (layout.textBoxBounds.getWidth() + 10);
        }
        return layout;
    }

    const auto position = slider.getTextBoxPosition();
    const bool beside = position == juce::Slider::TextBoxLeft || position == juce::Slider::TextBoxRight;
    const auto bounds = slider.getLocalBounds();
    const int width = bounds.getWidth();
    const int height = bounds.getHeight();

    // A box beside the control leaves it at least 30 px of width; one above or below leaves 15 px
    // of height. A slider 100 px wide that asks for 80 gets 70 at the side. Below those minimums
    // the difference is negative and jmax makes the box empty.
    const int boxWidth = juce::jmax (0, juce::jmin (slider.getTextBoxWidth(), beside ? width - 30 : width));
    const int boxHeight = juce::jmax (0, juce::jmin (slider.getTextBoxHeight(), beside ? height : height - 15));

    juce::Slider::SliderLayout layout;

    // Side boxes sit 20 px from the top, and a box below is raised 18 px from the bottom edge. As
    // the control area gives up only the box's height, the raised box reaches into it: at height
    // 100 with a box of 20, the box spans 62 to 82 and the control ends at 80.
    if (position != juce::Slider::NoTextBox)
    {
        if (slider.isBar())
            layout.textBoxBounds = bounds;
        else if (position == juce::Slider::TextBoxLeft)
            layout.textBoxBounds = { 0, 20, boxWidth, boxHeight };
        else if (position == juce::Slider::TextBoxRight)
            layout.textBoxBounds = { width - boxWidth, 20, boxWidth, boxHeight };
        else if (position == juce::Slider::TextBoxAbove)
            layout.textBoxBounds = { (width - boxWidth) / 2, 0, boxWidth, boxHeight };
        else
            layout.textBoxBounds = { (width - boxWidth) / 2, height - boxHeight - 18, boxWidth, boxHeight };
    }

    layout.sliderBounds = bounds;
    if (slider.isBar())
    {
        // The bar keeps one pixel clear on each side and shares its area with the text box, so
        // nothing is cut off for the box.
        layout.sliderBounds.reduce (1, 1);
        return layout;
    }

    if (position == juce::Slider::TextBoxLeft)
        layout.sliderBounds.removeFromLeft (boxWidth);
    else if (position == juce::Slider::TextBoxRight)
        layout.sliderBounds.removeFromRight (boxWidth);
    else if (position == juce::Slider::TextBoxAbove)
        layout.sliderBounds.removeFromTop (boxHeight);
    else if (position == juce::Slider::TextBoxBelow)
        layout.sliderBounds.removeFromBottom (boxHeight);

    // Shortens the track at both ends so that the thumb, centred on the end of its travel, still
    // fits inside the slider. Rotary styles are neither horizontal nor vertical and keep the whole
    // area.
    const int thumbIndent = getSliderThumbRadius (slider);
    if (slider.isHorizontal())
        layout.sliderBounds.reduce (thumbIndent, 0);
    else if (slider.isVertical())
        layout.sliderBounds.reduce (0, thumbIndent);

    return layout;
}

int BrivonLookAndFeel::getTabButtonBestWidth (juce::TabBarButton& button, int)
{
    // Two of the wide tabs fill the side panel (276 px).
    const auto& id = button.getComponentID();
    return id == ID_BAR_BTN_MIDI_PC || id == ID_BAR_BTN_MIDI_CC ? 110 : 138;
}

void BrivonLookAndFeel::drawTabButton (juce::TabBarButton& button, juce::Graphics& g, bool over, bool down)
{
    const auto area = button.getActiveArea();
    const bool front = button.isFrontTab();

    g.setColour (juce::Colour (front ? 0xff0b0b0c : 0xff222222));
    // The leftmost pixel column stays unpainted, so what the bar draws behind its tabs shows
    // there.
    g.fillRect (area.withTrimmedLeft (1));

    const float alpha = button.isEnabled() ? (over || down ? 1.0f : 0.8f) : 0.3f;
    auto colour = juce::Colours::white.withAlpha (alpha);

    // A colour set on the bar wins over one set in this look and feel, and both win over the white
    // chosen above. The constructor sets frontTextColourId, so the front tab is normally orange
    // and does not change with hover or disabling.
    if (auto* bar = button.findParentComponentOfClass<juce::TabbedButtonBar>())
    {
        const auto colourId = front ? juce::TabbedButtonBar::frontTextColourId : juce::TabbedButtonBar::tabTextColourId;
        if (bar->isColourSpecified (colourId))
            colour = bar->findColour (colourId);
        else if (isColourSpecified (colourId))
            colour = findColour (colourId);
    }

    const auto textArea = button.getTextArea().toFloat();
    float length = textArea.getWidth();
    float depth = textArea.getHeight();
    const auto orientation = button.getTabbedButtonBar().getOrientation();
    // The text is laid out as if horizontal and turned afterwards, so on a vertical bar its length
    // is the height of the text area.
    if (button.getTabbedButtonBar().isVertical())
        std::swap (length, depth);

    juce::TextLayout layout;
    createTabTextLayout (button, length, depth, colour, layout);

    // The turn is about the origin, so the text must then be moved to the corner where it starts.
    // On the left, an area 30 by 100 at the origin starts its text at (0, 100) and reads upwards;
    // on the right, text starts at the top right corner and reads downwards.
    juce::AffineTransform turn;
    if (orientation == juce::TabbedButtonBar::TabsAtLeft)
        turn = turn.rotated (-juce::MathConstants<float>::halfPi).translated (textArea.getX(), textArea.getBottom());
    else if (orientation == juce::TabbedButtonBar::TabsAtRight)
        turn = turn.rotated (juce::MathConstants<float>::halfPi).translated (textArea.getRight(), textArea.getY());
    else
        turn = turn.translated (textArea.getX(), textArea.getY());

    // The transform stays on the graphics context, so anything drawn after this in the method
    // would be turned as well.
    g.addTransform (turn);
    layout.draw (g, juce::Rectangle<float> (length, depth));
}

void BrivonLookAndFeel::drawTabbedButtonBarBackground (juce::TabbedButtonBar& bar, juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff666667));
    g.drawLine (0.0f, 0.0f, 0.0f, (float) bar.getHeight(), 1.0f);
}

// Empty on purpose: the front tab gets no line or shading around it.
void BrivonLookAndFeel::drawTabAreaBehindFrontButton (juce::TabbedButtonBar&, juce::Graphics&, int, int) {}

void BrivonLookAndFeel::drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent& header,
                                               const juce::String& columnName, int, int width, int height, bool over,
                                               bool down, int columnFlags)
{
    const auto highlight = header.findColour (juce::TableHeaderComponent::highlightColourId);
    // Press is tested before hover because the mouse is usually over the column while it is held
    // down.
    if (down)
        g.fillAll (highlight);
    else if (over)
        g.fillAll (highlight.withMultipliedAlpha (0.625f));

    // Four pixels stay free on each side of the name; jmax covers a column dragged narrower than
    // 8.
    juce::Rectangle<int> area (4, 0, juce::jmax (0, width - 8), height);

    constexpr int sorted = juce::TableHeaderComponent::sortedForwards | juce::TableHeaderComponent::sortedBackwards;
    if ((columnFlags & sorted) != 0)
    {
        juce::Path arrow;
        // The tip at -0.8 points up for a forward sort, 0.8 points down for a backward one. Only
        // the shape matters here, as the path is scaled to its place below.
        arrow.addTriangle (0.0f, 0.0f, 0.5f,
                           (columnFlags & juce::TableHeaderComponent::sortedForwards) != 0 ? -0.8f : 0.8f, 1.0f, 0.0f);
        g.setColour (juce::Colour (0x99000000));
        // removeFromRight also shrinks `area`, so the name is centred in what is left and cannot
        // run under the arrow. In a column 100 by 20 the arrow takes 10 px of the 92, leaving 82
        // for the name.
        g.fillPath (arrow,
                    arrow.getTransformToScaleToFit (area.removeFromRight (height / 2).reduced (2).toFloat(), true));
    }

    g.setColour (header.findColour (juce::TableHeaderComponent::textColourId));
    g.setFont (juce::Font ((float) height * 0.6f, juce::Font::bold));
    g.drawFittedText (columnName, area, juce::Justification::centred, 1);
}

void BrivonLookAndFeel::drawCallOutBoxBackground (juce::CallOutBox& box, juce::Graphics& g, const juce::Path& path,
                                                  juce::Image& cachedImage)
{
    // cachedImage is a reference to the box's own image, so the costly shadow is rendered on the
    // first paint and reused until the box clears it. The image starts fully transparent, which
    // the shadow needs around it.
    if (cachedImage.isNull())
    {
        cachedImage = juce::Image (juce::Image::ARGB, box.getWidth(), box.getHeight(), true);
        juce::Graphics shadow (cachedImage);
        juce::DropShadow (juce::Colours::black.withAlpha ((juce::uint8) 0x7f), 8, { 0, 2 }).drawForPath (shadow, path);
    }

    // Images are drawn with the opacity of the current colour, so an opaque one is needed to show
    // the shadow at full strength.
    g.setColour (juce::Colours::black);
    g.drawImageAt (cachedImage, 0, 0);

    g.setColour (juce::Colour (0x22000000));
    g.fillPath (path);

    g.setColour (juce::Colour (0xcc808080));
    g.strokePath (path, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

juce::TextEditor* BrivonLookAndFeel::SliderLabelComp::createEditorComponent()
{
    // The base class builds the editor and passes on the label's colours; centring it as
    // createSliderTextBox centres the label keeps the number from jumping sideways when editing
    // starts.
    auto* editor = juce::Label::createEditorComponent();
    editor->setJustification (juce::Justification::centred);
    return editor;
}
