/*
 * Turns an amplifier element into a working panel: the constructor reads the size and picture
 * names, then walks the parameters once and creates the controls, kept in two arrays that later
 * calls loop over. The picture is driven separately: a power click, fadeToPowerSwitch or the
 * constructor starts the timer, each tick moves powerFade towards the power switch's state, and
 * paint mixes the two pictures by it.
 */
#include "editor/panels/BVAmplifier.h"

#include "core/catalogue/ResLoader.h"
#include "editor/ComponentIds.h"
#include "editor/EditorLayout.h"
#include "editor/controls/CatalogueAttributes.h"
#include "editor/panels/PanelParts.h"

BVAmplifier::BVAmplifier (const juce::XmlElement* element, juce::Slider::Listener* sliderListener,
                          juce::Button::Listener* buttonListener)
{
    const auto& amp = PanelParts::orEmpty (element);

    setBounds (PanelParts::readSize (amp));
    bkgdImageName = amp.getStringAttribute ("Bkgd");
    bkgdOnImageName = amp.getStringAttribute ("BkgdOn");
    effectId = CatalogueAttributes::readInt (amp, "ID", 0);

    if (const auto* parameters = PanelParts::findParameters (amp))
    {
        for (auto* child : parameters->getChildIterator())
        {
            if (PanelParts::hasTag (*child, "Knob"))
            {
                PanelParts::addKnob (*this, knobs, *child, KNOB_TYPE_AMP, sliderListener);
            }
            else if (PanelParts::hasTag (*child, "Switch"))
            {
                auto& control = PanelParts::addSwitch (*this, switches, *child,
                                                       { { "Power", SWITCH_TYPE_POWER },
                                                         { "Param", SWITCH_TYPE_AMP_PARAM },
                                                         { "Channel", SWITCH_TYPE_CHANNEL },
                                                         { "ChannelIndicator", SWITCH_TYPE_CHANNEL_INDICATOR } });
                if (control.switchType == SWITCH_TYPE_POWER)
                {
                    // setPowerSwitches and timerCallback find the switch by this id; without it a
                    // fade would stop on its first tick.
                    control.setComponentID (ID_BTN_AMP_POWER);
                    control.addListener (this);
                }
                if (buttonListener != nullptr)
                    control.addListener (buttonListener);
            }
            else if (PanelParts::hasTag (*child, "RadioGroup"))
            {
                addRadioGroup (*child, buttonListener);
            }
        }
    }

    // The first tick comes from the message loop, after this constructor, so the fade follows
    // whatever state the caller has given the power switch by then.
    if (bkgdOnImageName.isNotEmpty())
        startTimer (FADE_INTERVAL_MS);
}

void BVAmplifier::addRadioGroup (const juce::XmlElement& group, juce::Button::Listener* buttonListener)
{
    const int radioId = CatalogueAttributes::readInt (group, "ID", 0);

    for (auto* child : group.getChildIterator())
    {
        if (! PanelParts::hasTag (*child, "Switch"))
            continue;

        // Only channel switches belong to the editor; any other member just takes part in the set.
        auto& control =
            PanelParts::addSwitch (*this, switches, *child, { { "Channel", SWITCH_TYPE_CHANNEL } }, radioId);
        if (control.switchType == SWITCH_TYPE_CHANNEL && buttonListener != nullptr)
            control.addListener (buttonListener);
    }
}

// Ends the ticks before the controls they look up are destroyed.
BVAmplifier::~BVAmplifier() { stopTimer(); }

//==============================================================================
void BVAmplifier::placeInPanelArea() { setTopLeftPosition (EditorLayout::PanelArea::topLeftFor (getWidth())); }

void BVAmplifier::setPowerSwitches (bool on)
{
    for (auto* control : switches)
        if (control->getComponentID() == ID_BTN_AMP_POWER)
            control->setToggleState (on, juce::dontSendNotification);
}

void BVAmplifier::fadeToPowerSwitch()
{
    // powerFade is kept, so a restart during a fade carries on from the current mix instead of
    // jumping.
    if (bkgdOnImageName.isNotEmpty())
        startTimer (FADE_INTERVAL_MS);
}

void BVAmplifier::loadValues (juce::HashMap<int, float>& ampKnobValues)
{
    PanelParts::loadValues (knobs, switches, SWITCH_TYPE_AMP_PARAM, ampKnobValues);
}

void BVAmplifier::showChannel (int channel)
{
    for (auto* control : switches)
    {
        // Switches are matched by onChannel, indicators by channel: showChannel (2) turns on those
        // where that field is 2 and turns the others of these two kinds off. Power and parameter
        // switches are left alone.
        if (control->switchType == SWITCH_TYPE_CHANNEL)
            control->setToggleState (control->onChannel == channel, juce::dontSendNotification);
        else if (control->switchType == SWITCH_TYPE_CHANNEL_INDICATOR)
            control->setToggleState (control->channel == channel, juce::dontSendNotification);
    }
}

//==============================================================================
void BVAmplifier::buttonClicked (juce::Button*)
{
    if (bkgdOnImageName.isNotEmpty())
        startTimer (FADE_INTERVAL_MS);
}

void BVAmplifier::timerCallback()
{
    // The cross-fade follows the first power switch.
    juce::Button* power = nullptr;
    for (auto* child : getChildren())
    {
        if (child->getComponentID() == ID_BTN_AMP_POWER)
        {
            power = dynamic_cast<juce::Button*> (child);
            break;
        }
    }

    if (power == nullptr)
    {
        // Nothing to follow: without this the timer would repaint the panel every 16 ms for as long as it lives.
        stopTimer();
    }
    else
    {
        // A full fade takes 62 steps of about 0.016, so 62 x 16 ms = 992 ms. The switch is read on
        // every tick: turned off at 0.5, the fade runs back down from there.
        constexpr float step = 1.0f / (float) FADE_TICKS;
        powerFade += power->getToggleState() ? step : -step;
        if (powerFade >= 1.0f)
        {
            powerFade = 1.0f;
            stopTimer();
        }
        else if (powerFade <= 0.0f)
        {
            // A start with nothing to do ends here: with the switch off and powerFade at 0, the
            // first tick gives -0.016, which becomes 0 again.
            powerFade = 0.0f;
            stopTimer();
        }
    }

    // Also reached on the tick that stops the timer, so the clamped end value is drawn.
    repaint();
}

void BVAmplifier::paint (juce::Graphics& g)
{
    auto* loader = ResLoader::getInstance();
    const auto off = loader->getImage (bkgdImageName);

    if (bkgdOnImageName.isEmpty())
    {
        PanelParts::drawStretched (g, off, getLocalBounds());
        return;
    }

    // The on picture is drawn in full and the off picture over it: at powerFade 0.25 the off
    // picture has opacity 0.75, at 1 it is gone. Fading both would let the background show through
    // midway.
    PanelParts::drawStretched (g, loader->getImage (bkgdOnImageName), getLocalBounds());
    g.setOpacity (1.0f - powerFade);
    PanelParts::drawStretched (g, off, getLocalBounds());
}
