/*
 * Builds a pedal's picture, knobs and switches from its catalogue element and keeps its power
 * switches and indicators in step. The constructor reads no sound state, so the owner loads values
 * and calls setPowerSwitches afterwards. A click on a power switch reaches the indicators through
 * buttonClicked, while setPowerSwitches sets both kinds directly.
 */
#include "editor/panels/PedalComponent.h"

#include "core/catalogue/ResLoader.h"
#include "editor/ComponentIds.h"
#include "editor/controls/CatalogueAttributes.h"
#include "editor/panels/PanelParts.h"

PedalComponent::PedalComponent (const juce::XmlElement* element, juce::Slider::Listener* sliderListener,
                                juce::Button::Listener* buttonListener)
{
    const auto& pedal = PanelParts::orEmpty (element);

    setBounds (PanelParts::readSize (pedal));
    bkgdImageName = pedal.getStringAttribute ("Bkgd");
    effectId = CatalogueAttributes::readInt (pedal, "ID", 0);

    const auto* parameters = PanelParts::findParameters (pedal);
    // The size, picture and id set above still hold; the panel just has no controls.
    if (parameters == nullptr)
        return;

    // A pedal has no channels: radio groups and any other tag build nothing.
    for (auto* child : parameters->getChildIterator())
    {
        if (PanelParts::hasTag (*child, "Knob"))
        {
            PanelParts::addKnob (*this, knobs, *child, KNOB_TYPE_PEDAL, sliderListener);
        }
        else if (PanelParts::hasTag (*child, "Switch"))
        {
            auto& control = PanelParts::addSwitch (*this, switches, *child,
                                                   { { "Power", SWITCH_TYPE_POWER },
                                                     { "PowerIndicator", SWITCH_TYPE_POWER_INDICATOR },
                                                     { "Param", SWITCH_TYPE_PEDAL_PARAM } });
            if (control.switchType == SWITCH_TYPE_POWER)
            {
                // setPowerSwitches and isPowerOn find the power switches by this id.
                control.setComponentID (ID_BTN_STOMP_POWER);
                control.addListener (this);
            }
            // Switches of whatever kind report here, so the listener has to tell them apart
            // itself.
            if (buttonListener != nullptr)
                control.addListener (buttonListener);
        }
    }
}

PedalComponent::~PedalComponent() = default;

void PedalComponent::paint (juce::Graphics& g)
{
    // Fetched by name at each paint rather than kept, so the picture follows the loader when the
    // display scale changes.
    PanelParts::drawStretched (g, ResLoader::getInstance()->getImage (bkgdImageName), getLocalBounds());
}

void PedalComponent::buttonClicked (juce::Button* button)
{
    // Only power switches have this panel as listener, so the button is one of them and already
    // holds its new state. Notifying here would send the indicators' changes to buttonListener as
    // further clicks.
    for (auto* control : switches)
        if (control->switchType == SWITCH_TYPE_POWER_INDICATOR)
            control->setToggleState (button->getToggleState(), juce::dontSendNotification);
}

void PedalComponent::setPowerSwitches (bool on)
{
    for (auto* control : switches)
        if (control->getComponentID() == ID_BTN_STOMP_POWER || control->switchType == SWITCH_TYPE_POWER_INDICATOR)
            control->setToggleState (on, juce::dontSendNotification);
}

bool PedalComponent::isPowerOn() const
{
    // The first in document order decides; indicators are not consulted.
    for (auto* control : switches)
        if (control->getComponentID() == ID_BTN_STOMP_POWER)
            return control->getToggleState();
    return false;
}
