/*
 * Builds the bottom strip's controls, places them and copies a PluginState into them. The
 * constructor does all the wiring: two local factories create the knobs and switches, tag them
 * with a type and parameter id or a component ID, and attach the listener passed in. The delay
 * knobs' ids are read back later, in resized() for their place and in updateState() for their
 * value. User changes leave through the listeners, while updateState() brings values in without
 * notifying, so the two directions cannot feed each other.
 */
#include "editor/bars/BottomBar.h"

#include "core/catalogue/ResLoader.h"
#include "editor/ComponentIds.h"
#include "editor/EditorLayout.h"
#include "editor/controls/ParamId.h"

namespace
{
// What sets one knob of the bar apart.
struct KnobSetup
{
    int knobType;
    int paramId;
    double minimum, maximum;
    double initialValue;
    bool doubleClickReturns; // to doubleClickValue
    double doubleClickValue;
    bool bubble; // shows its value while turned
};

// Values snap to the minimum plus a multiple of this interval: an input gain of 0.5 lies 1550
// steps above -15.
constexpr double STEP = 0.01;
} // namespace

BottomBar::BottomBar (const std::atomic<float>& inputLevel, const std::atomic<float>& outputLevel,
                      juce::Slider::Listener* sliderListener, juce::Button::Listener* buttonListener,
                      juce::ComboBox::Listener* comboBoxListener, juce::Component* popupParent)
    : delayTypeBox (juce::String())
{
    inputMeter = std::make_unique<BVLevelMeter> (inputLevel);
    outputMeter = std::make_unique<BVLevelMeter> (outputLevel);
    addAndMakeVisible (*inputMeter);
    addAndMakeVisible (*outputMeter);

    auto makeKnob = [&] (const KnobSetup& setup) {
        // The film-strip form turns by vertical drags and the wheel, without a text box.
        auto knob = std::make_unique<BVKnob> (KNOB_IMAGE, 0);
        // The range comes before the initial value because setValue() limits its argument to the
        // range in force.
        knob->setRange (setup.minimum, setup.maximum, STEP);
        knob->setDoubleClickReturnValue (setup.doubleClickReturns, setup.doubleClickValue);
        knob->popupEnabled = setup.bubble;
        // A knob with a bubble but a null popupParent still works: its bubble then opens on the
        // desktop.
        knob->popupParent = setup.bubble ? popupParent : nullptr;
        knob->setValue (setup.initialValue, juce::dontSendNotification);
        knob->knobType = setup.knobType;
        ParamId::set (*knob, setup.paramId);
        knob->addListener (sliderListener);
        // The parent keeps only a plain pointer; ownership goes to the caller with the returned
        // unique_ptr.
        addAndMakeVisible (*knob);
        return knob;
    };

    inputKnob = makeKnob ({ KNOB_TYPE_GAIN, 0, -15.0, 15.0, 0.5, true, 0.0, true });
    // Without the skew set below, 0 dB would lie at 100/115, about 87% of the travel from -100 to
    // 15.
    outputKnob = makeKnob ({ KNOB_TYPE_GAIN, 1, -100.0, 15.0, 0.0, true, 0.0, true });
    // 0 dB at the middle of the travel: most of it is spent near unity, little on the way to silence.
    outputKnob->setSkewFactorFromMidPoint (0.0);

    auto makeSwitch = [&] (const juce::String& id) {
        auto control = std::make_unique<BVSwitch> (SWITCH_ON_IMAGE, SWITCH_OFF_IMAGE);
        control->setComponentID (id);
        control->addListener (buttonListener);
        addAndMakeVisible (*control);
        return control;
    };
    noiseGateSwitch = makeSwitch (ID_BTN_NOISE_GATE_SWITCH);
    delaySwitch = makeSwitch (ID_BTN_DELAY_POWER);
    reverbSwitch = makeSwitch (ID_BTN_REVERB_POWER);

    // Item ids start at 1 because a combo box uses 0 for "nothing selected".
    delayTypeBox.addItem ("Analog Delay", 1);
    delayTypeBox.addItem ("Digital Delay", 2);
    delayTypeBox.addItem ("Tape Delay", 3);
    delayTypeBox.setComponentID (ID_COMBO_DELAY);
    delayTypeBox.addListener (comboBoxListener);

    noiseGateKnob = makeKnob ({ KNOB_TYPE_NOISE_GATE, 0, 0.0, 1.0, 0.0, false, 0.0, false });
    // The loop index becomes the parameter id. release() passes each knob to the OwnedArray, which
    // deletes it with the bar.
    for (int i = 0; i < DELAY_KNOB_COUNT; ++i)
        delayKnobs.add (makeKnob ({ KNOB_TYPE_DELAY, i, 0.0, 1.0, 0.5, true, 0.5, true }).release());
    reverbKnob = makeKnob ({ KNOB_TYPE_REVERB, 0, 0.0, 1.0, 0.5, true, 0.5, true });
}

BottomBar::~BottomBar() = default;

void BottomBar::paint (juce::Graphics& g)
{
    const auto background = ResLoader::getInstance()->getImage (BACKGROUND_IMAGE);
    if (background.isValid())
        g.drawImage (background, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}

void BottomBar::resized()
{
    using namespace EditorLayout::BottomBar;
    noiseGateSwitch->setBounds (NOISE_GATE_SWITCH);
    inputMeter->setBounds (INPUT_METER);
    outputMeter->setBounds (OUTPUT_METER);
    inputKnob->setBounds (INPUT_KNOB);
    outputKnob->setBounds (OUTPUT_KNOB);
    noiseGateKnob->setBounds (NOISE_GATE_KNOB);
    delaySwitch->setBounds (DELAY_SWITCH);
    reverbSwitch->setBounds (REVERB_SWITCH);
    delayTypeBox.setBounds (DELAY_TYPE_BOX);
    // The id is the column: 0 stays at FIRST_DELAY_KNOB and 2 moves two spacings to the right. A
    // knob reporting -1 is left where it is.
    for (auto* knob : delayKnobs)
    {
        const int paramId = ParamId::get (*knob);
        if (paramId != -1)
            knob->setBounds (FIRST_DELAY_KNOB.translated (paramId * DELAY_KNOB_SPACING, 0));
    }
    reverbKnob->setBounds (REVERB_KNOB);
}

void BottomBar::updateState (const PluginState* state, juce::NotificationType)
{
    if (state == nullptr)
        return;

    // The slider limits what it is given: an input gain of 20 shows as 15, while the state itself
    // stays unchanged.
    inputKnob->setValue (state->inputGain, juce::dontSendNotification);
    outputKnob->setValue (state->outputGain, juce::dontSendNotification);
    noiseGateKnob->setValue (state->noiseGateReduction, juce::dontSendNotification);

    noiseGateSwitch->setToggleState (state->noiseGateOn, juce::dontSendNotification);
    // The state stores bypass but the switch shows power, hence the negation: delayBypass true
    // shows the switch off. Reverb below works the same way.
    delaySwitch->setToggleState (! state->delayBypass, juce::dontSendNotification);

    for (auto* knob : delayKnobs)
    {
        const int paramId = ParamId::get (*knob);
        // The const map reads a missing key as 0 without adding it.
        if (paramId != -1)
            knob->setValue (state->delayKnobValues[paramId], juce::dontSendNotification);
    }

    reverbSwitch->setToggleState (! state->reverbBypass, juce::dontSendNotification);
    reverbKnob->setValue (state->reverbMix, juce::dontSendNotification);
}
