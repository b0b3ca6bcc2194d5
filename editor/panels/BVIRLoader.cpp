/*
 * Builds the controls and fetches the fixed picture once in the constructor, so paint only draws
 * an image it already holds. The layout hangs on the waveform box: the load button and the power
 * switch are placed from its edges, the knobs from constants, the captions from the knobs. Later
 * the panel only receives data, with knob values going to the three knobs and a loaded response
 * passed straight on to wavInfo.
 */
#include "editor/panels/BVIRLoader.h"

#include "core/catalogue/ResLoader.h"
#include "editor/ComponentIds.h"
#include "editor/EditorLayout.h"
#include "editor/panels/PanelParts.h"

namespace Layout = EditorLayout::IRLoaderPanel;

BVIRLoader::BVIRLoader (juce::Button::Listener* buttonListener, juce::Slider::Listener* sliderListener)
{
    addAndMakeVisible (wavInfo);

    loadButton.setButtonText ("Load...");
    loadButton.setColour (juce::TextButton::textColourOffId, juce::Colours::lightgrey);
    loadButton.setComponentID (ID_BTN_LOAD_IR);
    loadButton.setWantsKeyboardFocus (false); // nothing shows a focus, and Return would open the chooser again
    if (buttonListener != nullptr)
        loadButton.addListener (buttonListener);
    addAndMakeVisible (loadButton);

    powerSwitch =
        PanelParts::addStagePowerSwitch (*this, "Switch/switch-ir-on.png", "Switch/switch-ir-off.png", buttonListener);

    auto makeKnob = [&] (const PanelParts::RotaryKnob& spec) {
        return PanelParts::makeRotaryKnob (KNOB_TYPE_IR_LOADER, spec, juce::Slider::TextBoxBelow,
                                           Layout::TEXT_BOX_WIDTH, Layout::TEXT_BOX_HEIGHT, sliderListener);
    };
    // The ids differ from those in BVCabinet: LPF is 0 and HPF 1 here, but 1 and 2 there. A map
    // made for one panel would therefore set the wrong knobs in the other.
    hpfKnob = makeKnob ({ 1, 20.0, 1000.0, 0.1, 20.0 });
    lpfKnob = makeKnob ({ 0, 1000.0, 20000.0, 100.0, 20000.0 });
    levelKnob = makeKnob ({ 2, -20.0, 5.0, 0.1, -10.0 });

    lpfLabel.setText ("LPF", juce::dontSendNotification);
    hpfLabel.setText ("HPF", juce::dontSendNotification);
    levelLabel.setText ("Level", juce::dontSendNotification);
    for (auto* label : { &lpfLabel, &hpfLabel, &levelLabel })
    {
        // A caption's rectangle is as tall as its knob, so the text has to keep to the top edge;
        // centred vertically it would sit half a knob lower.
        label->setJustificationType (juce::Justification::centredTop);
        label->setColour (juce::Label::textColourId, juce::Colours::lightgrey);
    }

    for (juce::Component* child : std::initializer_list<juce::Component*> {
             hpfKnob.get(), lpfKnob.get(), levelKnob.get(), &lpfLabel, &hpfLabel, &levelLabel })
        addAndMakeVisible (child);

    backgroundImage = ResLoader::getInstance()->getImage ("IRLoader/IRLoader.png");

    for (auto* knob : { lpfKnob.get(), hpfKnob.get(), levelKnob.get() })
        knob->updateText();

    // The controls have their places before the editor gives the panel its bounds.
    resized();
}

BVIRLoader::~BVIRLoader()
{
    levelKnob.reset();
    hpfKnob.reset();
    lpfKnob.reset();
}

void BVIRLoader::resized()
{
    // Must come first, since the button and the switch below are placed from these bounds.
    wavInfo.setBounds (Layout::WAV_INFO);
    const auto info = wavInfo.getBounds();
    // Both distances run to the button's top left corner, so they include the button's own width
    // and height.
    loadButton.setBounds (info.getRight() - Layout::LOAD_BUTTON_FROM_RIGHT,
                          info.getBottom() - Layout::LOAD_BUTTON_FROM_BOTTOM, Layout::LOAD_BUTTON_WIDTH,
                          Layout::LOAD_BUTTON_HEIGHT);
    powerSwitch->setBounds (info.getRight() - Layout::POWER_SWITCH_FROM_RIGHT, Layout::POWER_SWITCH_Y,
                            Layout::POWER_SWITCH_SIZE, Layout::POWER_SWITCH_SIZE);

    lpfKnob->setBounds (Layout::LPF_KNOB);
    hpfKnob->setBounds (Layout::HPF_KNOB);
    levelKnob->setBounds (Layout::LEVEL_KNOB);
    // Same width and x as the knob, only moved down, which keeps the centred text in line with it.
    lpfLabel.setBounds (Layout::LPF_KNOB.translated (0, Layout::CAPTION_DROP));
    hpfLabel.setBounds (Layout::HPF_KNOB.translated (0, Layout::CAPTION_DROP));
    levelLabel.setBounds (Layout::LEVEL_KNOB.translated (0, Layout::CAPTION_DROP));
}

void BVIRLoader::paint (juce::Graphics& g) { PanelParts::drawStretched (g, backgroundImage, getLocalBounds()); }

void BVIRLoader::updateKnobValues (const juce::HashMap<int, float>& values, juce::NotificationType)
{
    // A missing key counts as 0. Level, from -20 to 5, then shows 0 and not the -10 it was built
    // with, while LPF goes to 1000 and HPF to 20.
    PanelParts::loadRotaryKnobs (values, { lpfKnob.get(), hpfKnob.get(), levelKnob.get() });
}

void BVIRLoader::updateIRThumbnail (const juce::AudioBuffer<float>* buffer, const juce::String& fileName,
                                    float sampleRate, int bitWidth)
{
    wavInfo.showResponse (buffer, fileName, sampleRate, bitWidth);
}
