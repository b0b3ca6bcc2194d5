#pragma once

#include "editor/controls/BVKnob.h"
#include "editor/controls/BVSwitch.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <initializer_list>
#include <vector>

// What the effect panels share: the vocabulary of the catalogue's amplifier and pedal elements, their knobs and
// switches built from it and loaded from the sound state, the cabinet and impulse-response panels' rotary knob,
// and pictures stretched over a panel.
//
// The catalogue is outside input: tag names and the values of "SubType" and "InitState" compare ignoring case,
// attribute names exactly, integers read as atoi reads text, and no size leaves 0 .. 4096 px.
namespace PanelParts
{
using KnobMap = juce::HashMap<int, float>;

// The element itself, or one without attributes or children for an id the catalogue does not have.
const juce::XmlElement& orEmpty (const juce::XmlElement* element);

// (0, 0, "SizeW", "SizeH").
juce::Rectangle<int> readSize (const juce::XmlElement& element);

bool hasTag (const juce::XmlElement& element, const char* tag);

// The first child named "Parameters", which holds a panel's controls; null when there is none.
const juce::XmlElement* findParameters (const juce::XmlElement& element);

// Whether "InitState" says "Off".
bool startsOff (const juce::XmlElement& element);

// A "SubType" value and the switch kind it gives.
struct SwitchKind
{
    const char* subType;
    int switchType;
};

// A switch of a panel from its "Switch" element: the kind of the first entry of `kinds` that names its "SubType"
// (SWITCH_TYPE_NONE for any other value), in radio group radioGroupId (0: none), off when "InitState" says so,
// added to the panel and appended to `switches`. Indicators do not toggle when clicked. The caller adds ids and
// listeners.
BVSwitch& addSwitch (juce::Component& panel, juce::OwnedArray<BVSwitch>& switches, const juce::XmlElement& element,
                     std::initializer_list<SwitchKind> kinds, int radioGroupId = 0);

// A knob of a panel from its "Knob" element: of knobType, back to 0.5 on a double click, its value bubble shown
// inside the panel, reporting to listener; added to the panel and appended to `knobs`.
BVKnob& addKnob (juce::Component& panel, juce::OwnedArray<BVKnob>& knobs, const juce::XmlElement& element, int knobType,
                 juce::Slider::Listener* listener);

// Sets every knob with a PARAM_ID to its stored value and every switch of switchType on exactly when its onValue
// is the stored value, all without notification. An index the map lacks reads as 0 and is added to it with 0.
void loadValues (juce::OwnedArray<BVKnob>& knobs, juce::OwnedArray<BVSwitch>& switches, int switchType,
                 KnobMap& values);
// The indices that loadValues reads: every knob's PARAM_ID and that of every switch of switchType, but -1.
std::vector<int> parameterIds (const juce::OwnedArray<BVKnob>& knobs, const juce::OwnedArray<BVSwitch>& switches,
                               int switchType);

// The knob of the cabinet and impulse-response panels: a pointer image turned over a background, dragged
// vertically, with a read-only value box at `box`. Its range is minimum .. maximum in steps of `step` (its value
// starts at the range's end nearest to 0); a double click returns it to doubleClickValue.
struct RotaryKnob
{
    int paramId;
    double minimum, maximum, step;
    double doubleClickValue;
};
std::unique_ptr<BVKnob> makeRotaryKnob (int knobType, const RotaryKnob& knob, juce::Slider::TextEntryBoxPosition box,
                                        int boxWidth, int boxHeight, juce::Slider::Listener* listener);

// The power switch of such a panel (ID_BTN_IRLOADER_POWER, shared by both), from its two images, starting off,
// reporting to listener; added to the panel.
std::unique_ptr<BVSwitch> addStagePowerSwitch (juce::Component& panel, const juce::String& onImage,
                                               const juce::String& offImage, juce::Button::Listener* listener);

// The three knobs of such a panel from a map of the sound state, without notification; a missing key gives 0
// (the range's nearest value) and is not added.
void loadRotaryKnobs (const KnobMap& values, std::initializer_list<BVKnob*> knobsByKey);

// The image stretched over `area`, proportions not kept; nothing for a missing image.
void drawStretched (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area);
} // namespace PanelParts
