#pragma once

#include "tools/artwork/ArtworkFonts.h"

#include <juce_graphics/juce_graphics.h>

// Small pieces of hardware and lettering that many pictures share. Everything is in logical units: the caller's
// context carries the picture's scale.
namespace Drawing
{
using Rect = juce::Rectangle<float>;
using Point = juce::Point<float>;

juce::Path rounded (Rect area, float radius);

// A soft shadow around a shape: widening rings of falling opacity, offset down by `drop`.
void shadow (juce::Graphics& g, const juce::Path& shape, float spread, float opacity, float drop = 0.0f);

// A vertical gradient over an area.
void verticalGradient (juce::Graphics& g, const juce::Path& area, juce::Colour top, juce::Colour bottom);

// Highlight along the top edge and shade along the bottom edge of a rounded rectangle.
void bevel (juce::Graphics& g, Rect area, float radius, float width, float light, float dark);

// A cross-head screw with its slot at `angle` radians.
void screw (juce::Graphics& g, Point centre, float radius, float angle);

// A faceted jewel pilot lamp in a chrome bezel; lit, it glows around itself.
void jewelLamp (juce::Graphics& g, Point centre, float radius, juce::Colour colour, bool lit);

// A small round LED; lit, it glows.
void led (juce::Graphics& g, Point centre, float radius, juce::Colour colour, bool lit);

// A six-sided nut lit from above, with its cast shadow.
void hexNut (juce::Graphics& g, Point centre, float radius, juce::Colour light = juce::Colour (0xfff0f0f0),
             juce::Colour dark = juce::Colour (0xff4a4a4a));

// A round outline whose radius swings `flutes` times around (knurling), turned by `degrees`; depth is the
// swing as a fraction of the radius.
juce::Path fluted (Point centre, float radius, int flutes, float depth, float degrees);

// A quarter-inch jack socket with its nut.
void jack (juce::Graphics& g, Point centre, float radius, juce::Colour nut = juce::Colour (0xffc8c8c8));

// Text in an area; kerning in fractions of the height.
void text (juce::Graphics& g, const juce::String& s, Rect area, const juce::Font& font, juce::Colour colour,
           juce::Justification just = juce::Justification::centred, float kerning = 0.0f);

// Text pressed into or printed on a surface: a faint shadow below, a faint light line above.
void engraved (juce::Graphics& g, const juce::String& s, Rect area, const juce::Font& font, juce::Colour colour,
               juce::Justification just = juce::Justification::centred, float kerning = 0.0f, float depth = 0.6f);

// A glow of a colour around a centre, fading to nothing at `radius`.
void glow (juce::Graphics& g, Point centre, float radius, juce::Colour colour, float strength);

// A ring of scale marks around a knob centre from -150 to +150 degrees: dots, or numbers 0..10 when `numbers`.
void knobScale (juce::Graphics& g, Point centre, float radius, juce::Colour colour, bool numbers,
                float numberHeight = 8.0f);

// Metal corner protector at one corner of a box whose corners are rounded by `radius` (corner 0 top left,
// then clockwise).
void cornerCap (juce::Graphics& g, Rect body, int corner, float size, float radius);
} // namespace Drawing
