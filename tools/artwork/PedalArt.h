#pragma once

#include "tools/artwork/AmpArt.h"
#include "tools/artwork/ImageWriter.h"
#include "tools/artwork/KnobArt.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The three drive pedals as stompboxes: knobs along the top, a power LED, the name, the foot switch.
namespace PedalArt
{
constexpr int PANEL_W = 240;
constexpr int PANEL_H = 340;

struct Pedal
{
    int id;
    const char* name;
    const char* slug;
    const char* logo;
    const char* subtitle;
    juce::uint32 body;
    juce::uint32 ink;
    KnobArt::Style knob;
    std::vector<AmpArt::Control> controls; // knobs, parameter switches, the foot switch and the LED
    std::vector<AmpArt::Caption> captions;
};

// Asks each pedal model for its parameter names to lay out its controls.
const std::vector<Pedal>& pedals();

juce::String pictureName (const Pedal& pedal);
juce::String thumbnailName (const Pedal& pedal);

void paintPedal (juce::Graphics& g, const Pedal& pedal, float scale);
void paintWithControls (juce::Graphics& g, const Pedal& pedal, float scale);

void addPictures (ImageWriter& writer);
} // namespace PedalArt
