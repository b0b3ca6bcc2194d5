/*
 * Implements a slider that draws itself from images and words its own value. Three constructors
 * fill the same members for the film-strip and rotary forms, and paint() picks the drawing by
 * isRotary. Value changes stay with juce::Slider; the drag and wheel handlers call it first and
 * then refresh the value bubble, so the bubble reads the new value. The bubble is created on
 * demand, refers back to its knob and has the knob delete it when its timer finds no mouse button
 * held. Both the bubble and the slider take their text from getTextFromValue(), which chooses a
 * format by knobType and parameter id.
 */
#include "editor/controls/BVKnob.h"

#include "core/catalogue/ResLoader.h"
#include "core/text/NumberFormat.h"
#include "editor/controls/CatalogueAttributes.h"
#include "editor/controls/Filmstrip.h"
#include "editor/controls/ParamId.h"

#include <cmath>

namespace
{
// Cut-off texts: the ends of the travel switch the filter off.
juce::String frequencyText (double hertz)
{
    // The tests run from the top down, each relying on those before it: 20000 reads "OFF", 12500
    // "12.5kHz", 440 "440.0Hz" and 20 "OFF" again.
    if (hertz >= 20000.0)
        return "OFF";
    if (hertz >= 1000.0)
        return NumberFormat::fixedDecimals (hertz / 1000.0, 1) + "kHz";
    if (hertz <= 20.0)
        return "OFF";
    return NumberFormat::fixedDecimals (hertz, 1) + "Hz";
}

juce::String decibelText (double decibels, int decimals)
{
    return NumberFormat::fixedDecimals (decibels, decimals) + "dB";
}
} // namespace

//==============================================================================
BVKnob::BVKnob (const juce::String& image, int) : imageName (image)
{
    lastFrameIndex = 100;
    // No range is set here; the creator does that and then sets its own start value.
    setUpAsFilmstripKnob();
    positionRange = { 0.0, 1.0 };
    displayRange = { 0.0, 1.0 };
}

BVKnob::BVKnob (const juce::XmlElement* element)
{
    // Without an element the knob keeps the cleared members, as a knob from an element without attributes.
    const juce::XmlElement empty ("Knob");
    const auto& knob = element != nullptr ? *element : empty;

    // A non-empty size makes setBounds() call resized(), so knobSize is already filled in during
    // construction.
    setBounds (CatalogueAttributes::readBounds (knob));
    imageName = knob.getStringAttribute ("Image");

    const int frames = CatalogueAttributes::readInt (knob, "Frames", 0);
    // Frames="31" gives a last index of 30. A missing or non-positive count gives -1, for which
    // getFrameIndex() answers 0.
    lastFrameIndex = frames > 0 ? frames - 1 : -1;

    // An empty range ("Min" and "Max" missing, or an edited catalogue) would leave the slider without travel and
    // the value text dividing by zero: such a knob turns from 0 to 1.
    double minimum = CatalogueAttributes::readNumber (knob, "Min", 0.0);
    double maximum = CatalogueAttributes::readNumber (knob, "Max", 0.0);
    // The negated comparison also catches NaN, which a plain "maximum <= minimum" would let
    // through. The second test rejects infinite ends and finite ones whose difference overflows.
    if (! (maximum > minimum) || ! std::isfinite (maximum - minimum))
    {
        minimum = 0.0;
        maximum = 1.0;
    }
    // The range must precede setUpAsFilmstripKnob(), which sets 0.5: with a range of 20 to 20000
    // the knob then starts at 20.
    setRange (minimum, maximum, CatalogueAttributes::readNumber (knob, "Step", 0.01));

    setUpAsFilmstripKnob();
    ParamId::set (*this, CatalogueAttributes::readInt (knob, "ID", 0));

    // In this order, so that a start above the end leaves both at the end.
    positionRange.setStart (CatalogueAttributes::readNumber (knob, "MinPos", 0.0));
    // MinPos 0.8 with MaxPos 0.3 gives first 0.8 to 0.8, then 0.3 to 0.3, so the knob stays on one
    // frame.
    positionRange.setEnd (CatalogueAttributes::readNumber (knob, "MaxPos", 1.0));
    displayRange.setStart (CatalogueAttributes::readNumber (knob, "MinDisplay", 0.0));
    displayRange.setEnd (CatalogueAttributes::readNumber (knob, "MaxDisplay", 1.0));
}

BVKnob::BVKnob (const juce::String& background, const juce::String& pointer)
    : isRotary (true), backgroundImageName (background), pointerImageName (pointer)
{
    // 288 degrees of travel, with the gap at the bottom.
    startAngle = 1.2f * juce::MathConstants<float>::pi;
    // Angles run clockwise from the top: 216 degrees at the start, 504 at the end. The end exceeds
    // a full turn so that the pointer passes over the top, and half travel gives 360, an upright
    // pointer.
    endAngle = 2.8f * juce::MathConstants<float>::pi;
}

// The bubble holds a reference to this knob and must not outlive it.
BVKnob::~BVKnob() { hidePopup(); }

void BVKnob::setUpAsFilmstripKnob()
{
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setValue (0.5, juce::dontSendNotification);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setScrollWheelEnabled (true);
}

//==============================================================================
void BVKnob::mouseDrag (const juce::MouseEvent& event)
{
    juce::Slider::mouseDrag (event);
    if (popupEnabled)
        updatePopupState();
}

void BVKnob::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // The bubble also appears when the wheel cannot move the value any further, because the call
    // below does not depend on a change.
    juce::Slider::mouseWheelMove (event, wheel);
    if (popupEnabled)
        updatePopupState();
}

void BVKnob::updatePopupState()
{
    if (popupDisplay == nullptr)
    {
        // One bubble is kept and updated through a whole drag; a new one is made only after the
        // timer has removed the last.
        popupDisplay = std::make_unique<PopupDisplayComponent> (*this);
        if (popupParent != nullptr)
            popupParent->addChildComponent (popupDisplay.get());
        else
            popupDisplay->addToDesktop (juce::ComponentPeer::windowIsTemporary
                                        | juce::ComponentPeer::windowIgnoresKeyPresses
                                        | juce::ComponentPeer::windowIgnoresMouseClicks);
        popupDisplay->setVisible (true);
    }

    // The text goes first: setPosition() sizes the bubble through getContentSize(), which measures
    // the stored text.
    popupDisplay->setText (getTextFromValue (getValue()));
    popupDisplay->setPosition (this, 15, 10);
    // A new text of the same size may leave the bounds unchanged, so the redraw is requested
    // explicitly.
    popupDisplay->repaint();
    // Starting a running timer restarts its countdown, so the bubble stays while turns follow
    // within the timeout.
    popupDisplay->startTimer (POPUP_TIMEOUT_MS);
}

void BVKnob::hidePopup() { popupDisplay.reset(); }

//==============================================================================
float BVKnob::getProportion() { return (float) valueToProportionOfLength (getValue()); }

// Turns the value into a share of the travel, then into a place within positionRange, then into a
// frame. With 101 frames and positions 0.25 to 0.75, the ends draw frames 25 and 75 and the middle
// frame 50. The share includes the slider's skew, so the bottom bar's output knob stands at half
// travel at 0 dB.
int BVKnob::getFrameIndex()
{
    if (lastFrameIndex < 0)
        return 0;

    const double start = positionRange.getStart();
    const float position = (float) (start + (double) getProportion() * (positionRange.getEnd() - start));
    const float frame = (float) lastFrameIndex * position;

    // Compared before converting, so no out-of-range float ever becomes an int.
    if (! (frame > 0.0f))
        return 0;
    // Positions above 1, possible with a large "MaxPos", stop at the last frame.
    if (frame >= (float) lastFrameIndex)
        return lastFrameIndex;
    // The fraction is dropped, so 49.9 still draws frame 49.
    return (int) frame;
}

float BVKnob::getPointerAngle() { return startAngle + getProportion() * (endAngle - startAngle); }

void BVKnob::paint (juce::Graphics& g)
{
    auto* loader = ResLoader::getInstance();

    if (! isRotary)
    {
        const auto strip = loader->getImage (imageName);
        // The frames are square, so the strip's width also serves as the frame height.
        Filmstrip::drawFrame (g, strip, getFrameIndex(), strip.getWidth(), { 0, 0, knobSize, knobSize });
        return;
    }

    const auto background = loader->getImage (backgroundImageName);
    const auto pointer = loader->getImage (pointerImageName);
    // The two images are made the same size; the pointer's decides, the background's stands in without one.
    const auto& reference = pointer.isValid() ? pointer : background;

    if (background.isValid())
        g.drawImage (background, 0, 0, knobSize, knobSize, 0, 0, reference.getWidth(), reference.getHeight());

    if (pointer.isValid())
    {
        // A pointer image 128 pixels wide on a knob of 64 is scaled by 0.5.
        const float scale = (float) knobSize / (float) pointer.getWidth();
        const float centre = (float) (knobSize / 2);
        // Scaling comes before turning because the centre is given in knob pixels; in the reverse
        // order the pointer would swing about the wrong point.
        g.drawImageTransformed (pointer,
                                juce::AffineTransform::scale (scale).rotated (getPointerAngle(), centre, centre));
    }
}

void BVKnob::resized()
{
    juce::Slider::resized();
    // The images fill a square at the top left: bounds of 60 by 80 give 60, and the lowest 20
    // pixels stay empty.
    knobSize = juce::jmin (getWidth(), getHeight());
}

//==============================================================================
juce::String BVKnob::getTextFromValue (double value)
{
    const int paramId = ParamId::get (*this);

    switch (knobType)
    {
        case KNOB_TYPE_AMP:
        {
            // Maps the value linearly onto displayRange, ignoring the skew: 0.25 in a range of 0
            // to 1 with a display of 0 to 10 shows 2.5. The division needs a range that is not
            // empty.
            const double minimum = getMinimum();
            const float travel = (float) ((value - minimum) / (getMaximum() - minimum));
            const double start = displayRange.getStart();
            const double span = displayRange.getEnd() - start;
            const double shown = start + (double) travel * span;
            // A display span of at most 1 gets two decimals; wider spans use significant digits.
            return span <= 1.0 ? NumberFormat::fixedDecimals (shown, 2) : NumberFormat::sixSignificantDigits (shown);
        }

        case KNOB_TYPE_GAIN:
            // The input knob cannot reach -100; the output knob is silent there.
            if (paramId != 0 && value <= -100.0)
                return "Mute";
            return decibelText (value, 2);

        case KNOB_TYPE_IR_LOADER:
        case KNOB_TYPE_CABINET:
        {
            // Ids 0 to 2 of both panels are two cut-offs and one knob in dB: the impulse response's level (2) or
            // the cabinet's presence (0).
            const int decibelId = knobType == KNOB_TYPE_IR_LOADER ? 2 : 0;
            // The dB id also lies within 0 to 2, so it is tested first; otherwise a level of 0 dB
            // would read "OFF" as a frequency.
            if (paramId == decibelId)
                return decibelText (value, 1);
            if (paramId >= 0 && paramId <= 2)
                return frequencyText (value);
            break;
        }

        // Noise gate, pedal, delay and reverb knobs take the slider's text, as do filter panel ids
        // outside 0 to 2.
        default: break;
    }

    return sliderDefaultText (value);
}

juce::String BVKnob::sliderDefaultText (double value)
{
    // The slider's own text, with the program's rounding of fixed decimals.
    const int decimals = getNumDecimalPlacesToDisplay();
    // The number of decimals follows the slider's interval: 0.01 gives two, while whole steps give
    // none and the value is rounded to an integer.
    const auto number =
        decimals > 0 ? NumberFormat::fixedDecimals (value, decimals) : juce::String (juce::roundToInt (value));
    return number + getTextValueSuffix();
}

//==============================================================================
BVKnob::PopupDisplayComponent::PopupDisplayComponent (BVKnob& knob)
    : owner (knob), font (knob.getLookAndFeel().getSliderPopupFont (knob))
{
    setAlwaysOnTop (true);
    setAllowedPlacement (knob.getLookAndFeel().getSliderPopupPlacement (knob));
    // The bubble is not a child of the knob, so it would not inherit the knob's look by itself.
    setLookAndFeel (&knob.getLookAndFeel());
}

BVKnob::PopupDisplayComponent::~PopupDisplayComponent() { setLookAndFeel (nullptr); }

// Only stores the text; the caller must then reposition and repaint the bubble.
void BVKnob::PopupDisplayComponent::setText (const juce::String& newText) { text = newText; }

void BVKnob::PopupDisplayComponent::getContentSize (int& width, int& height)
{
    // Rounding up keeps a fractional width from squeezing the text. The extra 18 pixels leave
    // about 9 on each side, as the text is centred.
    width = (int) std::ceil (font.getStringWidthFloat (text)) + 18;
    height = (int) (font.getHeight() * 1.6f);
}

void BVKnob::PopupDisplayComponent::paintContent (juce::Graphics& g, int width, int height)
{
    g.setFont (font);
    // The lookup also goes through the knob's parents, so a colour set on an enclosing panel
    // applies.
    g.setColour (owner.findColour (juce::TooltipWindow::textColourId, true));
    g.drawFittedText (text, 0, 0, width, height, juce::Justification::centred, 1);
}

// An early return leaves the timer running, so the test repeats at the next tick. It sees a button
// held anywhere, not just on this knob.
void BVKnob::PopupDisplayComponent::timerCallback()
{
    // Kept while the user still holds the knob.
    if (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        return;

    owner.hidePopup(); // deletes this bubble: nothing may follow
}
