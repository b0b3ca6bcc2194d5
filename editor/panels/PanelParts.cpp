/*
 * Turns catalogue elements into a panel's controls and copies stored sound values into them. A
 * panel passes its element through orEmpty, finds the "Parameters" child and hands each child of
 * interest to addKnob or addSwitch, which append the control to the caller's array and show it in
 * the panel. loadValues then works on those filled arrays, matching controls to map entries by
 * their parameter index. parameterIds selects controls by the same conditions as loadValues, so
 * the two must change together. The rotary knobs take another path: the caller owns them and they
 * are loaded by position.
 */
#include "editor/panels/PanelParts.h"

#include "editor/ComponentIds.h"
#include "editor/controls/CatalogueAttributes.h"
#include "editor/controls/ParamId.h"

namespace PanelParts
{
const juce::XmlElement& orEmpty (const juce::XmlElement* element)
{
    // One shared instance that lives until the program ends, so the returned reference stays valid
    // after the call.
    static const juce::XmlElement empty ("Effect");
    return element != nullptr ? *element : empty;
}

juce::Rectangle<int> readSize (const juce::XmlElement& element)
{
    // A missing attribute reads as 0, and the limit catches the rest: "-20" gives 0 and "5000"
    // gives 4096.
    auto size = [&] (const char* name) {
        return juce::jlimit (0, CatalogueAttributes::MAX_EXTENT, CatalogueAttributes::readInt (element, name, 0));
    };
    return { size ("SizeW"), size ("SizeH") };
}

bool hasTag (const juce::XmlElement& element, const char* tag) { return element.getTagName().equalsIgnoreCase (tag); }

const juce::XmlElement* findParameters (const juce::XmlElement& element)
{
    // Looks at direct children only; a second "Parameters" element is ignored.
    for (auto* child : element.getChildIterator())
        if (hasTag (*child, "Parameters"))
            return child;
    return nullptr;
}

bool startsOff (const juce::XmlElement& element)
{
    return element.getStringAttribute ("InitState").equalsIgnoreCase ("Off");
}

BVSwitch& addSwitch (juce::Component& panel, juce::OwnedArray<BVSwitch>& switches, const juce::XmlElement& element,
                     std::initializer_list<SwitchKind> kinds, int radioGroupId)
{
    // The array owns the switch; the panel only refers to it, so the array must live as long as
    // the panel shows it.
    auto* control = switches.add (new BVSwitch (&element));

    const auto subType = element.getStringAttribute ("SubType");
    for (const auto& kind : kinds)
    {
        if (subType.equalsIgnoreCase (kind.subType))
        {
            control->switchType = kind.switchType;
            break;
        }
    }

    // An indicator shows a state; only its power or channel switch changes it.
    if (control->switchType == SWITCH_TYPE_CHANNEL_INDICATOR || control->switchType == SWITCH_TYPE_POWER_INDICATOR)
        control->setClickingTogglesState (false);

    // Before the switch is in the panel, so a member that starts on turns no other member off: the set shows
    // what the catalogue says until a click or the state refresh decides.
    if (radioGroupId != 0)
        control->setRadioGroupId (radioGroupId, juce::dontSendNotification);

    // Turning a switch off does not turn another member of its radio group on, so a group may
    // start with none on.
    if (startsOff (element))
        control->setToggleState (false, juce::dontSendNotification);

    panel.addAndMakeVisible (control);
    return *control;
}

BVKnob& addKnob (juce::Component& panel, juce::OwnedArray<BVKnob>& knobs, const juce::XmlElement& element, int knobType,
                 juce::Slider::Listener* listener)
{
    auto* knob = knobs.add (new BVKnob (&element));
    knob->knobType = knobType;
    panel.addAndMakeVisible (knob);
    knob->setDoubleClickReturnValue (true, 0.5);
    knob->popupParent = &panel;
    knob->popupEnabled = true;
    if (listener != nullptr)
        knob->addListener (listener);
    return *knob;
}

void loadValues (juce::OwnedArray<BVKnob>& knobs, juce::OwnedArray<BVSwitch>& switches, int switchType, KnobMap& values)
{
    for (auto* knob : knobs)
    {
        const int paramId = ParamId::get (*knob);
        // Without this check getReference would add an entry under -1 to the map.
        if (paramId != -1)
            knob->setValue (values.getReference (paramId), juce::dontSendNotification);
    }

    for (auto* control : switches)
    {
        const int paramId = ParamId::get (*control);
        // The comparison is exact. Switches may share one index with different onValues: a stored
        // 1 turns on the one whose onValue is 1 and turns the others off, while a stored 0.5
        // matches neither 0 nor 1.
        if (control->switchType == switchType && paramId != -1)
            control->setToggleState (values.getReference (paramId) == control->onValue, juce::dontSendNotification);
    }
}

std::vector<int> parameterIds (const juce::OwnedArray<BVKnob>& knobs, const juce::OwnedArray<BVSwitch>& switches,
                               int switchType)
{
    // Knobs come first, then switches, each in array order. Duplicates stay: two switches sharing
    // an index list it twice.
    std::vector<int> ids;
    for (auto* knob : knobs)
        if (const int paramId = ParamId::get (*knob); paramId != -1)
            ids.push_back (paramId);
    for (auto* control : switches)
        if (const int paramId = ParamId::get (*control); control->switchType == switchType && paramId != -1)
            ids.push_back (paramId);
    return ids;
}

// Unlike addKnob, this adds the knob to no panel; the caller owns it and has to show and place it.
std::unique_ptr<BVKnob> makeRotaryKnob (int knobType, const RotaryKnob& spec, juce::Slider::TextEntryBoxPosition box,
                                        int boxWidth, int boxHeight, juce::Slider::Listener* listener)
{
    auto knob = std::make_unique<BVKnob> ("Knob/IRLoader/background.png", juce::String ("Knob/IRLoader/knob.png"));
    knob->knobType = knobType;
    knob->setTextBoxStyle (box, true, boxWidth, boxHeight);
    knob->setSliderStyle (juce::Slider::RotaryVerticalDrag);
    if (listener != nullptr)
        knob->addListener (listener);
    knob->setRange (spec.minimum, spec.maximum, spec.step);
    knob->setDoubleClickReturnValue (true, spec.doubleClickValue);
    ParamId::set (*knob, spec.paramId);
    return knob;
}

// The panel does not own the switch. The caller must keep the returned pointer, since dropping it
// deletes the switch and takes it off the panel.
std::unique_ptr<BVSwitch> addStagePowerSwitch (juce::Component& panel, const juce::String& onImage,
                                               const juce::String& offImage, juce::Button::Listener* listener)
{
    auto power = std::make_unique<BVSwitch> (onImage, offImage);
    power->setComponentID (ID_BTN_IRLOADER_POWER);
    if (listener != nullptr)
        power->addListener (listener);
    panel.addAndMakeVisible (power.get());
    return power;
}

// The position in the list is the map key, whatever the knob's PARAM_ID: the first knob reads key
// 0, the second key 1. Reordering the list swaps values, and no pointer in it may be null.
void loadRotaryKnobs (const KnobMap& values, std::initializer_list<BVKnob*> knobsByKey)
{
    int key = 0;
    for (auto* knob : knobsByKey)
        knob->setValue (values[key++], juce::dontSendNotification); // a const lookup adds nothing
}

void drawStretched (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area)
{
    // Width and height scale separately: a 200 x 100 image in a 400 x 400 area grows twofold
    // across and fourfold down.
    if (image.isValid())
        g.drawImage (image, area.getX(), area.getY(), area.getWidth(), area.getHeight(), 0, 0, image.getWidth(),
                     image.getHeight());
}
} // namespace PanelParts
