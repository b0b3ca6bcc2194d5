#pragma once

#include <juce_graphics/juce_graphics.h>

// The knobs of the panels as film strips: 101 square frames stacked from the top, frame k turned to
// -150 + 3k degrees from straight up (clockwise). The light stays above the knob while it turns: only the
// knob's own marks, flutes and pointer move.
namespace KnobArt
{
enum class Style
{
    goldCap,         // black bell knob with a brushed gold cap and a white line
    silverCap,       // black knob with a silver cap and a black line
    chickenCream,    // cream chicken-head pointer
    chickenBlack,    // black chicken-head pointer with a white line
    skirtedNumbered, // black knob on a numbered silver skirt
    creamPointer,    // cream knob with a brown pointer skirt
    chromeDome,      // knurled chrome dome
    chromeSkirt,     // black knob on a polished chrome skirt
    bakelite,        // fluted black bakelite with a white line
    redPointer,      // matte black knob with a red line
    silverSkirt,     // black knob on a brushed aluminium skirt with a white line
    amberDot,        // black knob with an aluminium top and an amber dot
    rack,            // the bottom bar's knob: knurled aluminium on a lit value arc
    pedalBlack,      // small black pedal knob with a white line
    pedalCream,      // small cream pedal knob with a black line
    styleCount
};

// Relative image name of a style's strip, e.g. "Knob/Amp/gold-cap.png".
juce::String imageName (Style style);

// One frame: the knob in a square area (logical units), turned by `angleDegrees` from straight up.
void drawKnob (juce::Graphics& g, Style style, juce::Rectangle<float> frame, float angleDegrees);

// The whole strip of 101 frames of `frameSize` units, drawn in a context scaled by the picture's scale.
void drawStrip (juce::Graphics& g, Style style, float frameSize);

constexpr int FRAMES = 101;
} // namespace KnobArt
