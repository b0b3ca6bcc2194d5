#pragma once

// Shared by the panel tests: a listener that stands in for the editor and records what reaches it, clicks and
// double clicks as the user gives them, and XML fixtures from text.

#include "EditorTestSupport.h"

#include "editor/controls/BVKnob.h"
#include "editor/controls/BVSwitch.h"

#include <string>
#include <utility>
#include <vector>

// The editor's side of the panels: every knob change, click and combo-box change, in order.
class RecordingEditor : public juce::Slider::Listener, public juce::Button::Listener, public juce::ComboBox::Listener
{
public:
    struct KnobChange
    {
        juce::Slider* knob;
        double value;
    };

    void sliderValueChanged (juce::Slider* slider) override { knobChanges.push_back ({ slider, slider->getValue() }); }
    void buttonClicked (juce::Button* button) override { clicks.push_back (button); }
    void comboBoxChanged (juce::ComboBox* box) override { comboChanges.push_back (box); }

    std::vector<KnobChange> knobChanges;
    std::vector<juce::Button*> clicks;
    std::vector<juce::ComboBox*> comboChanges;
};

inline std::unique_ptr<juce::XmlElement> xmlFrom (const std::string& text)
{
    auto element = juce::parseXML (juce::String (text));
    EXPECT_NE (element, nullptr) << text;
    return element;
}

// The "Knob" and "Switch" elements of an effect's first "Parameters" as (knobs, switches), those in radio groups
// included when the panel builds them (amplifiers do, pedals do not).
inline std::pair<int, int> controlsNamedBy (const juce::XmlElement& effect, bool withRadioGroups)
{
    int knobs = 0, switches = 0;
    for (auto* parameters : effect.getChildIterator())
    {
        if (! parameters->getTagName().equalsIgnoreCase ("Parameters"))
            continue;
        for (auto* child : parameters->getChildIterator())
        {
            const auto tag = child->getTagName();
            knobs += tag.equalsIgnoreCase ("Knob") ? 1 : 0;
            switches += tag.equalsIgnoreCase ("Switch") ? 1 : 0;
            if (withRadioGroups && tag.equalsIgnoreCase ("RadioGroup"))
                for (auto* member : child->getChildIterator())
                    switches += member->getTagName().equalsIgnoreCase ("Switch") ? 1 : 0;
        }
        break;
    }
    return { knobs, switches };
}

// A left-button event in the middle of a component.
inline juce::MouseEvent mouseEventOn (juce::Component& component, int clicks)
{
    const auto centre = component.getLocalBounds().getCentre().toFloat();
    return mouseEventOn (component, centre, centre, clicks);
}

// A click as the mouse gives it, press and release: through the button's own click handling (toggling where it
// toggles, radio sets), at once and without running the message loop, so no timer fires meanwhile.
inline void clickOn (juce::Button& button)
{
    const auto event = mouseEventOn (button, 1);
    juce::Component& target = button; // the button's own handlers are protected
    target.mouseDown (event);
    target.mouseUp (event);
}

// A double click in the middle of a knob.
inline void doubleClickOn (BVKnob& knob) { knob.mouseDoubleClick (mouseEventOn (knob, 2)); }

// The text a slider's value box shows.
inline juce::String valueBoxText (juce::Slider& slider)
{
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label->getText();
    return "(no value box)";
}
