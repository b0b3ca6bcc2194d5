/*
 * Builds the effect catalogue as an XML tree and saves it. The root holds one Effects element with
 * a group each for amplifiers, cabinets and boosters, and every design in the lists of the artwork
 * code becomes one entry through its own maker function. Picture names, panel sizes and control
 * bounds come from the same code that describes the pictures, so the catalogue follows a change
 * there. The makers share the knob and switch helpers, which add a child to a given parent and
 * fill in the common attributes.
 */
#include "tools/artwork/CatalogueWriter.h"

#include "tools/artwork/AmpArt.h"
#include "tools/artwork/CabinetArt.h"
#include "tools/artwork/PedalArt.h"

#include <stdexcept>

namespace CatalogueWriter
{
namespace
{
using Kind = AmpArt::Control::Kind;

void setBounds (juce::XmlElement& e, juce::Rectangle<int> r)
{
    e.setAttribute ("PosX", r.getX());
    e.setAttribute ("PosY", r.getY());
    e.setAttribute ("SizeW", r.getWidth());
    e.setAttribute ("SizeH", r.getHeight());
}

// The new element belongs to parent; the returned pointer is only for adding further attributes.
juce::XmlElement* addKnob (juce::XmlElement& parent, const AmpArt::Control& c)
{
    auto* knob = parent.createNewChildElement ("Knob");
    knob->setAttribute ("ID", c.param);
    knob->setAttribute ("Image", c.image);
    knob->setAttribute ("Frames", "101");
    setBounds (*knob, c.bounds);
    // The parameter's own range, shown on the panel's 0 to 10 scale.
    knob->setAttribute ("Min", "0");
    knob->setAttribute ("Max", "1");
    // Steps of 0.01 from 0 to 1 make 101 positions, the same as the number of frames given above,
    // so a change to one needs a look at the other.
    knob->setAttribute ("Step", "0.01");
    knob->setAttribute ("MinPos", "0");
    knob->setAttribute ("MaxPos", "1");
    knob->setAttribute ("MinDisplay", "0");
    knob->setAttribute ("MaxDisplay", "10");
    return knob;
}

// Writes what all switches have in common. The callers add what their subType needs, such as a
// parameter, a channel or a start state.
juce::XmlElement* addSwitch (juce::XmlElement& parent, const AmpArt::Control& c, const char* subType)
{
    auto* sw = parent.createNewChildElement ("Switch");
    sw->setAttribute ("SubType", subType);
    sw->setAttribute ("On", c.onImage);
    sw->setAttribute ("Off", c.offImage);
    setBounds (*sw, c.bounds);
    return sw;
}

void addParamSwitch (juce::XmlElement& parent, const AmpArt::Control& c)
{
    auto* sw = addSwitch (parent, c, "Param");
    sw->setAttribute ("ID", c.param);
    sw->setAttribute ("OnValue", "1");
    sw->setAttribute ("OffValue", "0");
    sw->setAttribute ("InitState", "Off");
}

// Returns a new element that the caller must own; build() hands it to its group. The controls come
// from the plan for this design and its model, and keep the plan's order in the XML.
juce::XmlElement* amplifier (const AmpDesign& d)
{
    const auto plan = AmpArt::plan (d, describeModel (d.id));
    auto* amp = new juce::XmlElement ("Amp");
    amp->setAttribute ("Name", d.name);
    amp->setAttribute ("ID", d.id);
    amp->setAttribute ("SubType", d.category);
    amp->setAttribute ("Bkgd", AmpArt::pictureName (d, false));
    amp->setAttribute ("BkgdOn", AmpArt::pictureName (d, true));
    amp->setAttribute ("SizeW", AmpArt::PANEL_W);
    amp->setAttribute ("SizeH", AmpArt::PANEL_H);
    auto* params = amp->createNewChildElement ("Parameters");
    juce::XmlElement* radio = nullptr;
    for (auto& c : plan.controls)
    {
        switch (c.kind)
        {
            case Kind::knob: addKnob (*params, c); break;
            case Kind::paramSwitch: addParamSwitch (*params, c); break;
            case Kind::power: addSwitch (*params, c, "Power"); break;
            case Kind::channelSwitch:
            {
                // Up for the second channel, down for the first.
                auto* sw = addSwitch (*params, c, "Channel");
                sw->setAttribute ("OnChannel", 1);
                sw->setAttribute ("OffChannel", 0);
                // Off goes with channel 0 here, so the panel starts on the first channel.
                sw->setAttribute ("InitState", "Off");
                break;
            }
            case Kind::radioSwitch:
            {
                // The group is created when the first radio switch turns up, so a panel without
                // any gets no empty RadioGroup. Later ones join the same group.
                if (radio == nullptr)
                {
                    radio = params->createNewChildElement ("RadioGroup");
                    radio->setAttribute ("ID", AmpArt::RADIO_GROUP_ID);
                }
                auto* sw = addSwitch (*radio, c, "Channel");
                sw->setAttribute ("OnChannel", c.channel);
                // Every channel but the first is marked as starting off, so a set of switches does
                // not begin with several lit. The indicators below follow the same rule.
                if (c.channel != 0)
                    sw->setAttribute ("InitState", "Off");
                break;
            }
            case Kind::indicator:
            {
                auto* sw = addSwitch (*params, c, "ChannelIndicator");
                sw->setAttribute ("Channel", c.channel);
                if (c.channel != 0)
                    sw->setAttribute ("InitState", "Off");
                break;
            }
        }
    }
    return amp;
}

// A cabinet gets no Parameters element, unlike the other two kinds. Ownership passes to the
// caller.
juce::XmlElement* cabinet (const CabinetArt::Cabinet& cab)
{
    auto* e = new juce::XmlElement ("Cab");
    e->setAttribute ("Name", cab.name);
    e->setAttribute ("ID", cab.id);
    e->setAttribute ("Bkgd", CabinetArt::pictureName (cab));
    e->setAttribute ("SizeW", CabinetArt::PANEL_W);
    e->setAttribute ("SizeH", CabinetArt::PANEL_H);
    // The captions sit on the dark control plate.
    e->setAttribute ("LabelColor", "White");
    return e;
}

juce::XmlElement* pedal (const PedalArt::Pedal& p)
{
    auto* e = new juce::XmlElement ("Booster");
    e->setAttribute ("Name", p.name);
    e->setAttribute ("ID", p.id);
    e->setAttribute ("Bkgd", PedalArt::pictureName (p));
    e->setAttribute ("SizeW", PedalArt::PANEL_W);
    e->setAttribute ("SizeH", PedalArt::PANEL_H);
    auto* params = e->createNewChildElement ("Parameters");
    for (auto& c : p.controls)
    {
        switch (c.kind)
        {
            case Kind::knob: addKnob (*params, c); break;
            case Kind::paramSwitch: addParamSwitch (*params, c); break;
            case Kind::power: addSwitch (*params, c, "Power"); break;
            // On a pedal the lamp shows whether it is switched on, so it carries no channel,
            // unlike an amplifier's indicator.
            case Kind::indicator: addSwitch (*params, c, "PowerIndicator"); break;
            case Kind::channelSwitch:
            // Pedals have no channels: such a control would be left out of the catalogue without
            // an error.
            case Kind::radioSwitch: break;
        }
    }
    return e;
}
} // namespace

std::unique_ptr<juce::XmlElement> build()
{
    auto root = std::make_unique<juce::XmlElement> ("TonzikAmp");
    root->setAttribute ("Version", 1);
    auto* effects = root->createNewChildElement ("Effects");
    // Works for all three lists because the entry type is left open; makeElement must return a new
    // element, which the group then owns and deletes. The groups appear in the order of the calls.
    auto addGroup = [effects] (const char* name, const auto& entries, auto makeElement) {
        auto* group = effects->createNewChildElement ("Group");
        group->setAttribute ("Name", name);
        for (auto& entry : entries)
            group->addChildElement (makeElement (entry));
    };
    addGroup ("Amplifier", ampDesigns(), amplifier);
    addGroup ("Cabinet", CabinetArt::cabinets(), cabinet);
    addGroup ("Booster", PedalArt::pedals(), pedal);
    return root;
}

void write (const juce::File& file)
{
    // Written beside the target and moved over it only when complete, so a failed write leaves an
    // earlier catalogue as it was. Either failure throws, which ends the program with an error.
    const auto temporary = file.getSiblingFile (file.getFileName() + ".tmp");
    if (! build()->writeTo (temporary) || ! temporary.moveFileTo (file))
        throw std::runtime_error ("cannot write " + file.getFullPathName().toStdString());
}
} // namespace CatalogueWriter
