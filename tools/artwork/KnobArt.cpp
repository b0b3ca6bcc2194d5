/*
 * Paints the knobs in vector shapes, one angle at a time, and stacks the angles into film strips.
 * drawStrip calls drawKnob once per frame, and drawKnob builds a style from shared parts such as
 * bodies, caps, skirts and lines, laid over each other from the widest to the narrowest. Sizes are
 * fractions of one radius taken from the frame, so a knob looks the same at any frame size. Only
 * parts that are given the angle turn; gradients and shadows are placed relative to the frame and
 * stay still. Nothing is kept between calls.
 */
#include "tools/artwork/KnobArt.h"

#include "tools/artwork/Drawing.h"

#include <cmath>

namespace KnobArt
{
namespace
{
using Drawing::Point;
using Drawing::Rect;

struct StyleInfo
{
    const char* file;
};

// Indexed by the value of Style, so the entries must stand in the order of the enum. The assertion
// below compares only the count and would not notice two entries swapped.
const StyleInfo infos[] = {
    { "Knob/Amp/gold-cap.png" },      { "Knob/Amp/silver-cap.png" },       { "Knob/Amp/chicken-cream.png" },
    { "Knob/Amp/chicken-black.png" }, { "Knob/Amp/skirted-numbered.png" }, { "Knob/Amp/cream-pointer.png" },
    { "Knob/Amp/chrome-dome.png" },   { "Knob/Amp/chrome-skirt.png" },     { "Knob/Amp/bakelite.png" },
    { "Knob/Amp/red-pointer.png" },   { "Knob/Amp/silver-skirt.png" },     { "Knob/Amp/amber-dot.png" },
    { "Knob/Bottom/bottom.png" },     { "Knob/Pedal/black.png" },          { "Knob/Pedal/cream.png" }
};
static_assert (sizeof (infos) / sizeof (infos[0]) == static_cast<size_t> (Style::styleCount));

// Unit vector for an angle measured clockwise from straight up, with y growing downwards: 0 gives
// (0, -1), 90 gives (1, 0). Multiplied by a distance and added to the centre, it places a mark on
// the knob.
Point direction (float degrees)
{
    const float a = juce::degreesToRadians (degrees);
    return { std::sin (a), -std::cos (a) };
}

juce::Rectangle<float> circle (Point c, float r) { return { c.x - r, c.y - r, r * 2.0f, r * 2.0f }; }

// A disc lit from above: the gradient is fixed to the frame, not to the knob.
void litDisc (juce::Graphics& g, Point c, float r, juce::Colour top, juce::Colour bottom)
{
    g.setGradientFill (juce::ColourGradient (top, c.x, c.y - r, bottom, c.x, c.y + r, false));
    g.fillEllipse (circle (c, r));
}

// Brushed metal seen from above: a lit disc with two soft sheen bands across it.
void metalCap (juce::Graphics& g, Point c, float r, juce::Colour metal)
{
    litDisc (g, c, r, metal.brighter (0.7f), metal.darker (0.7f));
    // The gradient runs from the upper left to the lower right and is transparent at both ends.
    // Its two peaks, at 0.3 and 0.7, make the bands, and the stop at 0.45 keeps them apart. No
    // angle comes in here, so the sheen stays put while the knob turns.
    juce::ColourGradient sheen (juce::Colours::white.withAlpha (0.0f), c.x - r, c.y - r,
                                juce::Colours::white.withAlpha (0.0f), c.x + r, c.y + r, false);
    sheen.addColour (0.3, juce::Colours::white.withAlpha (0.55f));
    sheen.addColour (0.45, juce::Colours::white.withAlpha (0.05f));
    sheen.addColour (0.7, juce::Colours::white.withAlpha (0.35f));
    g.setGradientFill (sheen);
    g.fillEllipse (circle (c, r * 0.96f));
    // Concentric machining rings.
    for (int i = 1; i < 6; ++i)
    {
        g.setColour (juce::Colours::black.withAlpha (0.05f));
        g.drawEllipse (circle (c, r * static_cast<float> (i) / 6.0f), r * 0.03f);
    }
    g.setColour (metal.darker (0.9f));
    g.drawEllipse (circle (c, r), r * 0.05f);
}

using Drawing::fluted;

// Draws a mark from distance `from` to distance `to` from the centre, along the knob's angle. The
// rounded ends add half the width beyond both distances.
void line (juce::Graphics& g, Point c, float from, float to, float degrees, float width, juce::Colour colour)
{
    const auto d = direction (degrees);
    g.setColour (colour);
    juce::Path p;
    p.startNewSubPath (c + d * from);
    p.lineTo (c + d * to);
    g.strokePath (p, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void dropShadow (juce::Graphics& g, Point c, float r)
{
    // Six faint discs, from 1.21 r down to 1.035 r, give a soft edge: the outermost ring is
    // covered once at 0.09, while the middle is covered six times and reaches about 0.43 (1 -
    // 0.91^6). The shift down matches light from above.
    for (int i = 6; i >= 1; --i)
    {
        g.setColour (juce::Colours::black.withAlpha (0.09f));
        g.fillEllipse (circle (c.translated (0.0f, r * 0.12f), r * (1.0f + 0.035f * static_cast<float> (i))));
    }
}

// A black knob body (plain or fluted) with a rim highlight.
void blackBody (juce::Graphics& g, Point c, float r, float degrees, int flutes, juce::Colour tone)
{
    dropShadow (g, c, r);
    // Without flutes the body is a plain circle and the angle has no visible effect, so the caller
    // has to add a line or another mark to show the position.
    const auto body = flutes > 0 ? fluted (c, r, flutes, 0.07f, degrees) : [&] {
        juce::Path p;
        p.addEllipse (circle (c, r));
        return p;
    }();
    g.setGradientFill (
        juce::ColourGradient (tone.brighter (0.45f), c.x, c.y - r, tone.darker (0.8f), c.x, c.y + r, false));
    g.fillPath (body);
    g.setColour (juce::Colours::white.withAlpha (0.12f));
    g.strokePath (body, juce::PathStrokeType (r * 0.04f));
    // The flat top catches the light less than the sides.
    litDisc (g, c, r * 0.8f, tone.brighter (0.25f), tone.darker (0.4f));
}

void chickenHead (juce::Graphics& g, Point c, float r, float degrees, juce::Colour tone, juce::Colour lineColour)
{
    dropShadow (g, c, r * 0.55f);
    // A long pointer tapering to a rounded tip, a short broad tail and a raised round hub: the chicken head.
    juce::Path p;
    // The outline is built around the origin pointing up, which is negative y, and only then
    // turned and moved to the centre. The rotation is clockwise like direction(), so the lines
    // drawn below stay on the pointer's axis.
    p.startNewSubPath (-r * 0.11f, -r * 1.0f);
    p.quadraticTo (0.0f, -r * 1.08f, r * 0.11f, -r * 1.0f);
    p.lineTo (r * 0.36f, r * 0.3f);
    p.quadraticTo (r * 0.34f, r * 0.62f, 0.0f, r * 0.66f);
    p.quadraticTo (-r * 0.34f, r * 0.62f, -r * 0.36f, r * 0.3f);
    p.closeSubPath();
    const auto t = juce::AffineTransform::rotation (juce::degreesToRadians (degrees)).translated (c);
    p.applyTransform (t);
    {
        // The shadow is the turned outline shifted in frame coordinates, so it falls downwards at
        // every angle. The saved state takes the shift back before the pointer itself is filled.
        juce::Graphics::ScopedSaveState s (g);
        g.addTransform (juce::AffineTransform::translation (r * 0.05f, r * 0.12f));
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.fillPath (p);
    }
    g.setGradientFill (
        juce::ColourGradient (tone.brighter (0.4f), c.x, c.y - r, tone.darker (0.6f), c.x, c.y + r, false));
    g.fillPath (p);
    // A ridge along the pointer's spine.
    line (g, c, r * 0.1f, r * 0.95f, degrees, r * 0.09f, tone.brighter (0.55f).withAlpha (0.8f));
    g.setColour (tone.darker (0.9f).withAlpha (0.9f));
    g.strokePath (p, juce::PathStrokeType (r * 0.035f));
    // The hub goes over the pointer and hides the inner end of the ridge, which starts at 0.1 r
    // while the hub reaches 0.34 r. The coloured line starts at 0.55 r, clear of the hub.
    dropShadow (g, c, r * 0.32f);
    litDisc (g, c, r * 0.34f, tone.brighter (0.45f), tone.darker (0.45f));
    line (g, c, r * 0.55f, r * 0.92f, degrees, r * 0.06f, lineColour);
}

void skirt (juce::Graphics& g, Point c, float r, float degrees, juce::Colour metal, bool numbers, juce::Colour ink)
{
    dropShadow (g, c, r);
    metalCap (g, c, r, metal);
    if (numbers)
    {
        const auto font = ArtworkFonts::get (ArtworkFonts::sansBold, r * 0.2f);
        // With the pointer at 0 degrees, 1 stands at -147.3, 5 at -16.5, 6 at 16.2 and 10 at 147.
        // The wider gap between 10 and 1 thus lies opposite the pointer, whose mark passes between
        // 5 and 6.
        for (int i = 1; i <= 10; ++i)
        {
            // The numbers ride on the skirt: 1 sits at the pointer's left, 10 at its right.
            const float a = degrees - 180.0f + static_cast<float> (i) * 32.7f;
            const auto p = c + direction (a) * r * 0.84f;
            juce::Graphics::ScopedSaveState s (g);
            // Turning about the number's own centre makes its top face outwards. The state is
            // saved for each number, as the rotations would otherwise add up.
            g.addTransform (juce::AffineTransform::rotation (juce::degreesToRadians (a), p.x, p.y));
            Drawing::text (g, juce::String (i), Rect (p.x - r * 0.2f, p.y - r * 0.1f, r * 0.4f, r * 0.2f), font, ink);
        }
    }
    // The mark starts at 0.62 r because callers put a knob body over the middle of the skirt, up
    // to 0.64 r at the widest.
    line (g, c, r * 0.62f, r * 0.98f, degrees, r * 0.06f, ink);
}
} // namespace

// styleCount has no entry in the table and must not be passed.
juce::String imageName (Style style) { return infos[static_cast<int> (style)].file; }

void drawKnob (juce::Graphics& g, Style style, Rect frame, float degrees)
{
    const auto c = frame.getCentre();
    // The knob's radius is 84% of half the frame, so the frame's edge lies at about 1.19 r. This
    // leaves room for parts beyond r, such as the chicken head's tip at 1.04 r. A frame of 62
    // units gives r = 26.04.
    const float r = frame.getWidth() * 0.5f * 0.84f;
    const auto white = juce::Colour (0xfff4f1e8);
    switch (style)
    {
        case Style::goldCap:
            blackBody (g, c, r * 0.92f, degrees, 0, juce::Colour (0xff262626));
            metalCap (g, c, r * 0.56f, juce::Colour (0xffc9a24a));
            // The cap ends at 0.56 r, so the dark line stays on the metal and the white one, from
            // 0.6 r, on the black body.
            line (g, c, r * 0.1f, r * 0.54f, degrees, r * 0.07f, juce::Colour (0xff1a1408));
            line (g, c, r * 0.6f, r * 0.9f, degrees, r * 0.08f, white);
            break;
        case Style::silverCap:
            blackBody (g, c, r * 0.9f, degrees, 36, juce::Colour (0xff202020));
            metalCap (g, c, r * 0.55f, juce::Colour (0xffb8b8b8));
            line (g, c, r * 0.12f, r * 0.52f, degrees, r * 0.08f, juce::Colour (0xff111111));
            break;
        case Style::chickenCream:
            chickenHead (g, c, r, degrees, juce::Colour (0xffe8dcc0), juce::Colour (0xff3a2a18));
            break;
        case Style::chickenBlack: chickenHead (g, c, r, degrees, juce::Colour (0xff242424), white); break;
        case Style::skirtedNumbered:
            skirt (g, c, r, degrees, juce::Colour (0xffc4c6c8), true, juce::Colour (0xff111111));
            blackBody (g, c, r * 0.58f, degrees, 0, juce::Colour (0xff202020));
            metalCap (g, c, r * 0.2f, juce::Colour (0xffb0b0b0));
            break;
        case Style::creamPointer:
            dropShadow (g, c, r * 0.9f);
            {
                juce::Path pointer;
                // The triangle's base at 0.6 r disappears under the disc of 0.86 r drawn next,
                // which leaves just the tip, from 0.86 r to r, in view.
                pointer.addTriangle (-r * 0.18f, -r * 0.6f, r * 0.18f, -r * 0.6f, 0.0f, -r * 1.0f);
                pointer.applyTransform (
                    juce::AffineTransform::rotation (juce::degreesToRadians (degrees)).translated (c));
                g.setColour (juce::Colour (0xff5a3a22));
                g.fillPath (pointer);
            }
            litDisc (g, c, r * 0.86f, juce::Colour (0xff7a5234), juce::Colour (0xff2e1c10));
            blackBody (g, c, r * 0.66f, degrees, 18, juce::Colour (0xffd9c9a6));
            line (g, c, r * 0.2f, r * 0.62f, degrees, r * 0.07f, juce::Colour (0xff3a2a18));
            break;
        case Style::chromeDome:
            dropShadow (g, c, r * 0.9f);
            g.setColour (juce::Colour (0xff505050));
            // The fluted disc is slightly larger than the metal over it, so its edge shows as a
            // narrow knurled rim from 0.86 r to 0.9 r.
            g.fillPath (fluted (c, r * 0.9f, 48, 0.05f, degrees));
            metalCap (g, c, r * 0.86f, juce::Colour (0xffd0d4d8));
            litDisc (g, c, r * 0.5f, juce::Colour (0xfff4f6f8), juce::Colour (0xff8a8e92));
            line (g, c, r * 0.5f, r * 0.84f, degrees, r * 0.07f, juce::Colour (0xff101010));
            break;
        case Style::chromeSkirt:
            skirt (g, c, r, degrees, juce::Colour (0xffdadde0), false, juce::Colour (0xff101010));
            blackBody (g, c, r * 0.62f, degrees, 30, juce::Colour (0xff1c1c1c));
            line (g, c, r * 0.15f, r * 0.56f, degrees, r * 0.07f, white);
            break;
        case Style::bakelite:
            blackBody (g, c, r * 0.9f, degrees, 14, juce::Colour (0xff1e1b19));
            line (g, c, r * 0.2f, r * 0.86f, degrees, r * 0.075f, white);
            break;
        case Style::redPointer:
            blackBody (g, c, r * 0.9f, degrees, 0, juce::Colour (0xff181818));
            line (g, c, r * 0.25f, r * 0.86f, degrees, r * 0.09f, juce::Colour (0xffe02020));
            break;
        case Style::silverSkirt:
            skirt (g, c, r, degrees, juce::Colour (0xff9ea3a8), false, juce::Colour (0xfff0f0f0));
            blackBody (g, c, r * 0.64f, degrees, 0, juce::Colour (0xff222222));
            line (g, c, r * 0.2f, r * 0.6f, degrees, r * 0.07f, white);
            break;
        case Style::amberDot:
            blackBody (g, c, r * 0.9f, degrees, 40, juce::Colour (0xff1d1d1f));
            metalCap (g, c, r * 0.62f, juce::Colour (0xff8d9096));
            {
                // This style has no line: the dot, placed at 0.42 r on the cap of 0.62 r, shows
                // the position.
                const auto p = c + direction (degrees) * r * 0.42f;
                g.setColour (juce::Colour (0xffffb030));
                g.fillEllipse (circle (p, r * 0.09f));
            }
            break;
        case Style::rack:
        {
            // Value arc: dark track, amber up to the value.
            const float arcR = r * 0.98f;
            juce::Path track, lit;
            track.addCentredArc (c.x, c.y, arcR, arcR, 0.0f, juce::degreesToRadians (-150.0f),
                                 juce::degreesToRadians (150.0f), true);
            g.setColour (juce::Colour (0xff050505));
            g.strokePath (track,
                          juce::PathStrokeType (r * 0.1f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            // At the lowest position the arc has no length, and its rounded ends could still leave
            // an amber spot, so it is left out. The next frame of a strip, at -147 degrees,
            // already draws it.
            if (degrees > -149.5f)
            {
                lit.addCentredArc (c.x, c.y, arcR, arcR, 0.0f, juce::degreesToRadians (-150.0f),
                                   juce::degreesToRadians (degrees), true);
                g.setColour (juce::Colour (0xffe19f11));
                // Narrower than the track, so a dark border remains on both sides of the lit part.
                g.strokePath (
                    lit, juce::PathStrokeType (r * 0.07f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            }
            // The knob is kept to 0.78 r so that the arc, centred on 0.98 r, remains visible
            // around it.
            const float kr = r * 0.78f;
            blackBody (g, c, kr, degrees, 40, juce::Colour (0xff2a2a2c));
            metalCap (g, c, kr * 0.72f, juce::Colour (0xffa8acb2));
            line (g, c, kr * 0.3f, kr * 0.68f, degrees, kr * 0.1f, juce::Colour (0xffe19f11));
            break;
        }
        case Style::pedalBlack:
            blackBody (g, c, r * 0.9f, degrees, 24, juce::Colour (0xff1a1a1a));
            line (g, c, r * 0.2f, r * 0.84f, degrees, r * 0.1f, white);
            break;
        case Style::pedalCream:
            blackBody (g, c, r * 0.9f, degrees, 24, juce::Colour (0xffe0d4b4));
            line (g, c, r * 0.2f, r * 0.84f, degrees, r * 0.1f, juce::Colour (0xff151515));
            break;
        case Style::styleCount: break;
    }
}

void drawStrip (juce::Graphics& g, Style style, float frameSize)
{
    // Dividing by FRAMES - 1 puts the end positions exactly on the first and last frames: k = 0
    // gives -150 degrees, 50 gives 0 and 100 gives 150.
    for (int k = 0; k < FRAMES; ++k)
        drawKnob (g, style, Rect (0.0f, frameSize * static_cast<float> (k), frameSize, frameSize),
                  -150.0f + 300.0f * static_cast<float> (k) / static_cast<float> (FRAMES - 1));
}
} // namespace KnobArt
