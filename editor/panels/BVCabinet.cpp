/*
 * Creates one fixed set of controls and then only swaps what differs between cabinets. The
 * constructor has to make the knobs and the power switch before anything triggers resized, which
 * uses them unchecked. For a new cabinet updateWithXmlElement comes first and placeInPanelArea
 * second, because the first sets the width that the second centres by and moves the panel back to
 * the corner.
 */
#include "editor/panels/BVCabinet.h"

#include "core/catalogue/ResLoader.h"
#include "editor/EditorLayout.h"
#include "editor/look/BrivonLookAndFeel.h"
#include "editor/panels/PanelParts.h"

namespace Layout = EditorLayout::CabinetPanel;

namespace
{
const juce::String& captionTypefaceName()
{
    // The installed fonts are listed once, on the first call, and the answer is kept for the life
    // of the program; a font installed later is not noticed.
    static const juce::String name =
        juce::Font::findAllTypefaceNames().contains (BrivonLookAndFeel::SANS_SERIF_TYPEFACE)
            ? juce::String (BrivonLookAndFeel::SANS_SERIF_TYPEFACE)
            : juce::Font::getDefaultSansSerifFontName();
    return name;
}
} // namespace

void setupLabelStyle (juce::Label& label)
{
    label.setFont (juce::Font (captionTypefaceName(), 14.0f, juce::Font::bold));
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, juce::Colours::black);
}

BVCabinet::BVCabinet (juce::Slider::Listener* sliderListener, juce::Button::Listener* buttonListener)
{
    // Has the same component id as the power switch of BVIRLoader, so a listener that goes by the
    // id handles both alike.
    powerSwitch =
        PanelParts::addStagePowerSwitch (*this, "Switch/switch-h-on.png", "Switch/switch-h-off.png", buttonListener);

    auto makeKnob = [&] (const PanelParts::RotaryKnob& spec) {
        auto knob = PanelParts::makeRotaryKnob (KNOB_TYPE_CABINET, spec, juce::Slider::TextBoxRight,
                                                Layout::TEXT_BOX_WIDTH, Layout::TEXT_BOX_HEIGHT, sliderListener);
        knob->setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::darkgrey);
        return knob;
    };
    // The first number is the PARAM_ID, which is also the key updateKnobValues reads the knob's
    // value from.
    hpfKnob = makeKnob ({ 2, 20.0, 1000.0, 0.1, 20.0 });
    lpfKnob = makeKnob ({ 1, 1000.0, 20000.0, 100.0, 20000.0 });
    presenceKnob = makeKnob ({ 0, -12.0, 12.0, 0.01, 0.0 });

    presenceLabel.setText ("Presence", juce::dontSendNotification);
    lpfLabel.setText ("LPF", juce::dontSendNotification);
    hpfLabel.setText ("HPF", juce::dontSendNotification);
    for (auto* label : { &presenceLabel, &lpfLabel, &hpfLabel })
        setupLabelStyle (*label);

    for (juce::Component* child : std::initializer_list<juce::Component*> {
             hpfKnob.get(), lpfKnob.get(), presenceKnob.get(), &presenceLabel, &lpfLabel, &hpfLabel })
        addAndMakeVisible (child);

    for (auto* knob : { presenceKnob.get(), lpfKnob.get(), hpfKnob.get() })
        knob->updateText();

    // The controls have their places even while the panel is still 0 x 0.
    resized();
}

BVCabinet::~BVCabinet()
{
    hpfKnob.reset();
    lpfKnob.reset();
    presenceKnob.reset();
}

void BVCabinet::resized()
{
    // These rectangles are constants measured from the panel's top left corner, so a cabinet of
    // another size does not move the controls.
    presenceKnob->setBounds (Layout::PRESENCE_KNOB);
    lpfKnob->setBounds (Layout::LPF_KNOB);
    hpfKnob->setBounds (Layout::HPF_KNOB);
    presenceLabel.setBounds (Layout::PRESENCE_LABEL);
    lpfLabel.setBounds (Layout::LPF_LABEL);
    hpfLabel.setBounds (Layout::HPF_LABEL);
    powerSwitch->setBounds (Layout::POWER_SWITCH);
}

void BVCabinet::paint (juce::Graphics& g)
{
    // The picture is looked up by name on each paint, so changing bkgdImageName and repainting is
    // enough to switch cabinets.
    PanelParts::drawStretched (g, ResLoader::getInstance()->getImage (bkgdImageName), getLocalBounds());
}

void BVCabinet::updateWithXmlElement (const juce::XmlElement* element)
{
    const auto& cabinet = PanelParts::orEmpty (element);
    setBounds (PanelParts::readSize (cabinet));
    bkgdImageName = cabinet.getStringAttribute ("Bkgd");

    // Only emptiness counts: whatever the text names, the captions turn white.
    const auto colour =
        cabinet.getStringAttribute ("LabelColor").isNotEmpty() ? juce::Colours::white : juce::Colours::black;
    for (auto* label : { &presenceLabel, &lpfLabel, &hpfLabel })
        label->setColour (juce::Label::textColourId, colour);

    // If the new bounds equal the old ones, setBounds repaints nothing, and the previous cabinet's
    // picture would stay on screen.
    repaint();
}

void BVCabinet::updateKnobValues (const juce::HashMap<int, float>& values, juce::NotificationType)
{
    // A missing key counts as 0: Presence goes to 0, but LPF to 1000 and HPF to 20, the lower ends
    // of their ranges. For LPF that is far from the 20000 it was built with.
    PanelParts::loadRotaryKnobs (values, { presenceKnob.get(), lpfKnob.get(), hpfKnob.get() });
}

void BVCabinet::placeInPanelArea() { setTopLeftPosition (EditorLayout::PanelArea::topLeftFor (getWidth())); }
