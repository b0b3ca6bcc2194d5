/*
 * Vector drawing helpers that build hardware parts and lettering from layered fills, gradients and
 * strokes. Most parts are painted from back to front, with a dark offset shape first, then the
 * body, then edges and highlights, and their sizes are mostly fractions of the given radius.
 * Larger parts reuse smaller ones: jack draws a hexNut, a lit jewelLamp ends with glow, cornerCap
 * starts with shadow, and engraved and knobScale write through text. The painting helpers leave
 * their last colour, gradient or font set in the Graphics object, so callers must set their own
 * before drawing on; only shadow restores the state it found.
 */
#include "tools/artwork/Drawing.h"

#include <cmath>

namespace Drawing
{
juce::Path rounded (Rect area, float radius)
{
    juce::Path p;
    p.addRoundedRectangle (area, radius);
    return p;
}

// Builds a soft edge from eight strokes of falling width, each with an eighth of the opacity,
// which add up towards the outline. With spread 8 and opacity 0.4, a point 5.5 pixels outside is
// covered by the three widest strokes of 0.05 each, about 0.14 in all. The inside is filled too,
// so the shape itself has to be painted afterwards.
void shadow (juce::Graphics& g, const juce::Path& shape, float spread, float opacity, float drop)
{
    constexpr int rings = 8;
    // A corner radius of 0 leaves the outline as it is, so this is a plain copy; the drop comes
    // from the transform below.
    const auto moved = shape.createPathWithRoundedCorners (0.0f);
    juce::Graphics::ScopedSaveState state (g);
    g.addTransform (juce::AffineTransform::translation (0.0f, drop));
    for (int i = rings; i >= 1; --i)
    {
        // A stroke lies half on each side of the outline, hence the doubled width when it is
        // drawn: w is the reach outwards.
        const float w = spread * static_cast<float> (i) / static_cast<float> (rings);
        g.setColour (juce::Colours::black.withAlpha (opacity / static_cast<float> (rings)));
        g.strokePath (moved, juce::PathStrokeType (w * 2.0f, juce::PathStrokeType::curved));
    }
    g.setColour (juce::Colours::black.withAlpha (opacity));
    g.fillPath (moved);
}

void verticalGradient (juce::Graphics& g, const juce::Path& area, juce::Colour top, juce::Colour bottom)
{
    // The gradient is tied to the path's own bounds, so both end colours are reached at its top
    // and bottom whatever its height.
    const auto b = area.getBounds();
    g.setGradientFill (juce::ColourGradient (top, 0.0f, b.getY(), bottom, 0.0f, b.getBottom(), false));
    g.fillPath (area);
}

void bevel (juce::Graphics& g, Rect area, float radius, float width, float light, float dark)
{
    // The stroke is centred on its rectangle, so drawing it half a width further in puts its outer
    // edge exactly on area.
    const auto inner = area.reduced (width * 0.5f);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (light), 0.0f, area.getY(),
                                             juce::Colours::black.withAlpha (dark), 0.0f, area.getBottom(), false));
    g.drawRoundedRectangle (inner, radius, width);
}

void screw (juce::Graphics& g, Point centre, float radius, float angle)
{
    const Rect head (centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f);
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillEllipse (head.expanded (radius * 0.18f).translated (0.0f, radius * 0.15f));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff2f2f2), centre.x - radius * 0.5f, centre.y - radius,
                                             juce::Colour (0xff606060), centre.x + radius * 0.5f, centre.y + radius,
                                             false));
    g.fillEllipse (head);
    g.setColour (juce::Colour (0xff303030));
    g.drawEllipse (head, radius * 0.12f);
    juce::Path slot;
    const float w = radius * 0.28f;
    // The cross is built around the origin so that the rotation below turns it about its own
    // middle before it is moved to the centre.
    slot.addRectangle (-radius * 0.8f, -w * 0.5f, radius * 1.6f, w);
    slot.addRectangle (-w * 0.5f, -radius * 0.8f, w, radius * 1.6f);
    g.setColour (juce::Colour (0xff2a2a2a));
    g.fillPath (slot, juce::AffineTransform::rotation (angle).translated (centre));
}

// A radial fade from strength in the centre to nothing at the radius. withAlpha replaces the
// colour's own alpha, so a translucent colour glows as strongly as an opaque one.
void glow (juce::Graphics& g, Point centre, float radius, juce::Colour colour, float strength)
{
    juce::ColourGradient gradient (colour.withAlpha (strength), centre, colour.withAlpha (0.0f),
                                   centre.translated (radius, 0.0f), true);
    // This stop makes the light fall off faster than a straight fade: at 35 percent of the radius,
    // a strength of 0.55 is down to about 0.25 instead of 0.36.
    gradient.addColour (0.35, colour.withAlpha (strength * 0.45f));
    g.setGradientFill (gradient);
    g.fillEllipse (centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f);
}

void jewelLamp (juce::Graphics& g, Point centre, float radius, juce::Colour colour, bool lit)
{
    const float bezel = radius * 1.45f;
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillEllipse (centre.x - bezel, centre.y - bezel + radius * 0.2f, bezel * 2.0f, bezel * 2.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfffafafa), centre.x, centre.y - bezel,
                                             juce::Colour (0xff585858), centre.x, centre.y + bezel, false));
    g.fillEllipse (centre.x - bezel, centre.y - bezel, bezel * 2.0f, bezel * 2.0f);
    g.setColour (juce::Colour (0xff202020));
    g.drawEllipse (centre.x - bezel, centre.y - bezel, bezel * 2.0f, bezel * 2.0f, radius * 0.08f);

    // The unlit lens is the same colour, darkened and slightly greyed, so callers pass one colour
    // for both states.
    const auto body = lit ? colour.brighter (0.2f) : colour.darker (0.75f).withMultipliedSaturation (0.8f);
    juce::ColourGradient jewel (body.brighter (lit ? 0.8f : 0.3f), centre.x - radius * 0.3f, centre.y - radius * 0.4f,
                                body.darker (lit ? 0.2f : 0.6f), centre.x + radius, centre.y + radius, true);
    g.setGradientFill (jewel);
    g.fillEllipse (centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f);

    // Facets: six triangles from the centre, alternately lighter and darker.
    for (int i = 0; i < 8; ++i)
    {
        const float a0 = juce::MathConstants<float>::twoPi * static_cast<float> (i) / 8.0f;
        const float a1 = a0 + juce::MathConstants<float>::twoPi / 8.0f;
        juce::Path facet;
        facet.startNewSubPath (centre);
        // Sine and minus cosine put angle 0 at the top and count clockwise, as y grows downwards.
        // The factor 0.92 keeps the facets just inside the lens's edge.
        facet.lineTo (centre + Point (std::sin (a0), -std::cos (a0)) * radius * 0.92f);
        facet.lineTo (centre + Point (std::sin (a1), -std::cos (a1)) * radius * 0.92f);
        facet.closeSubPath();
        g.setColour ((i % 2 == 0 ? juce::Colours::white : juce::Colours::black).withAlpha (lit ? 0.14f : 0.18f));
        g.fillPath (facet);
    }
    g.setColour (juce::Colours::white.withAlpha (lit ? 0.9f : 0.45f));
    g.fillEllipse (centre.x - radius * 0.45f, centre.y - radius * 0.55f, radius * 0.4f, radius * 0.3f);
    // Painted last so that the light spills over the bezel. It reaches four radii from the centre,
    // far beyond the bezel's 1.45, so a lit lamp also tints what was drawn around it.
    if (lit)
        glow (g, centre, radius * 4.0f, colour.brighter (0.3f), 0.55f);
}

// Built like jewelLamp but without facets or glow: lit and unlit differ only in the lens and its
// highlight, and all of it stays within 1.4 radii of the centre.
void led (juce::Graphics& g, Point centre, float radius, juce::Colour colour, bool lit)
{
    g.setColour (juce::Colour (0xff0c0c0c));
    g.fillEllipse (centre.x - radius * 1.35f, centre.y - radius * 1.35f, radius * 2.7f, radius * 2.7f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff9a9a9a), centre.x, centre.y - radius * 1.35f,
                                             juce::Colour (0xff202020), centre.x, centre.y + radius * 1.35f, false));
    g.drawEllipse (centre.x - radius * 1.3f, centre.y - radius * 1.3f, radius * 2.6f, radius * 2.6f, radius * 0.2f);
    const auto body = lit ? colour : colour.darker (0.85f).withMultipliedSaturation (0.6f);
    g.setGradientFill (juce::ColourGradient (body.brighter (lit ? 0.9f : 0.25f), centre.x - radius * 0.3f,
                                             centre.y - radius * 0.4f, body.darker (0.3f), centre.x + radius,
                                             centre.y + radius, true));
    g.fillEllipse (centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f);
    g.setColour (juce::Colours::white.withAlpha (lit ? 0.85f : 0.35f));
    g.fillEllipse (centre.x - radius * 0.5f, centre.y - radius * 0.6f, radius * 0.5f, radius * 0.35f);
}

void hexNut (juce::Graphics& g, Point centre, float radius, juce::Colour light, juce::Colour dark)
{
    juce::Path hex;
    // The radius reaches to the corners, not the flats, and the start angle of 0 puts one corner
    // at the top.
    hex.addPolygon (centre, 6, radius, 0.0f);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillPath (hex, juce::AffineTransform::translation (0.0f, radius * 0.16f));
    g.setGradientFill (
        juce::ColourGradient (light, centre.x, centre.y - radius, dark, centre.x, centre.y + radius, false));
    g.fillPath (hex);
    g.setColour (juce::Colour (0xff1a1a1a));
    // The outline is at least 0.6 pixels wide, which applies below a radius of 10; at a radius of
    // 20 it is 1.2.
    g.strokePath (hex, juce::PathStrokeType (juce::jmax (0.6f, radius * 0.06f)));
}

// Returns a closed outline with n even waves between r and r * (1 - depth). For r = 50 and depth =
// 0.1 the crests lie at 50 and the troughs at 45. With 240 steps, 12 waves get 20 points each; a
// large n leaves too few points to draw a wave.
juce::Path fluted (Point c, float r, int n, float depth, float degrees)
{
    juce::Path p;
    constexpr int steps = 240;
    for (int i = 0; i <= steps; ++i)
    {
        const float own = juce::MathConstants<float>::twoPi * static_cast<float> (i) / steps; // angle on the knob
        const float a = own + juce::degreesToRadians (degrees);
        // The wave follows the angle on the knob and not the turned angle, so the crests move
        // round with degrees. The cosine is 1 at angle 0, which puts a crest there.
        const float rr = r * (1.0f - depth * 0.5f * (1.0f - std::cos (own * static_cast<float> (n))));
        const Point q = c + Point (std::sin (a), -std::cos (a)) * rr;
        if (i == 0)
            p.startNewSubPath (q);
        else
            p.lineTo (q);
    }
    p.closeSubPath();
    return p;
}

void jack (juce::Graphics& g, Point centre, float radius, juce::Colour nut)
{
    hexNut (g, centre, radius * 1.25f, nut.brighter (0.5f), nut.darker (0.6f));
    // Dark above and lighter below, the reverse of the raised parts, which makes the opening look
    // sunk in.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff000000), centre.x, centre.y - radius * 0.6f,
                                             juce::Colour (0xff3a3a3a), centre.x, centre.y + radius * 0.6f, false));
    g.fillEllipse (centre.x - radius * 0.62f, centre.y - radius * 0.62f, radius * 1.24f, radius * 1.24f);
    g.setColour (juce::Colour (0xff050505));
    g.fillEllipse (centre.x - radius * 0.36f, centre.y - radius * 0.36f, radius * 0.72f, radius * 0.72f);
}

void text (juce::Graphics& g, const juce::String& s, Rect area, const juce::Font& font, juce::Colour colour,
           juce::Justification just, float kerning)
{
    auto f = font;
    // A kerning of 0 means that the font keeps its own spacing. The change is made on a copy, so
    // the caller's font stays as it was.
    if (kerning != 0.0f)
        f.setExtraKerningFactor (kerning);
    g.setFont (f);
    g.setColour (colour);
    // The false turns off the dots for text that is too wide, so letters that do not fit are
    // simply dropped.
    g.drawText (s, area, just, false);
}

void engraved (juce::Graphics& g, const juce::String& s, Rect area, const juce::Font& font, juce::Colour colour,
               juce::Justification just, float kerning, float depth)
{
    const float bright = colour.getPerceivedBrightness();
    // The relief is offset by a twentieth of the font height but by at least half a pixel: 0.8 for
    // a 16-pixel font, 0.5 for any below 10.
    const float offset = juce::jmax (0.5f, font.getHeight() * 0.05f);
    // Light letters on dark metal cast a shadow; dark letters on light metal catch a highlight below.
    text (g, s, area.translated (0.0f, offset), font,
          (bright > 0.5f ? juce::Colours::black : juce::Colours::white).withAlpha (0.55f * depth), just, kerning);
    text (g, s, area, font, colour, just, kerning);
}

void knobScale (juce::Graphics& g, Point centre, float radius, juce::Colour colour, bool numbers, float numberHeight)
{
    for (int i = 0; i <= 10; ++i)
    {
        // Eleven marks 30 degrees apart: 0 stands at -150 degrees, 5 straight up and 10 at 150,
        // leaving a gap of 60 degrees at the bottom.
        const float a = juce::degreesToRadians (-150.0f + 30.0f * static_cast<float> (i));
        const Point dir (std::sin (a), -std::cos (a));
        if (numbers)
        {
            // The number's middle is pushed out by a little over half its height, so the digits
            // stay outside the radius at the top. The box is two heights wide to leave room for
            // "10".
            const auto p = centre + dir * (radius + numberHeight * 0.55f);
            text (g, juce::String (i),
                  Rect (p.x - numberHeight, p.y - numberHeight * 0.5f, numberHeight * 2.0f, numberHeight),
                  ArtworkFonts::get (ArtworkFonts::sansBold, numberHeight), colour);
        }
        else
        {
            // The dots at both ends and in the middle are larger, so those positions stand out.
            const float r = (i == 0 || i == 10 || i == 5) ? 1.5f : 1.05f;
            const auto p = centre + dir * radius;
            g.setColour (colour);
            g.fillEllipse (p.x - r, p.y - r, r * 2.0f, r * 2.0f);
        }
    }
}

void cornerCap (juce::Graphics& g, Rect body, int corner, float size, float radius)
{
    // Corners count clockwise from the top left: 0 top left, 1 top right, 2 bottom right, 3 bottom
    // left.
    const bool right = corner == 1 || corner == 2, bottom = corner == 2 || corner == 3;
    const Point c (right ? body.getRight() : body.getX(), bottom ? body.getBottom() : body.getY());
    // Following the box's rounded corner outside, curving in between its two arms.
    juce::Path cap;
    // Drawn for the top left corner with the corner at the origin; size has to exceed radius, or
    // the straight edges would run backwards.
    cap.startNewSubPath (0.0f, size);
    cap.lineTo (0.0f, radius);
    cap.cubicTo (0.0f, radius * 0.45f, radius * 0.45f, 0.0f, radius, 0.0f);
    cap.lineTo (size, 0.0f);
    cap.quadraticTo (size * 0.42f, size * 0.42f, 0.0f, size);
    cap.closeSubPath();
    // A factor of -1 mirrors the cap for the right or bottom side, and the move to the corner has
    // to follow it.
    cap.applyTransform (juce::AffineTransform::scale (right ? -1.0f : 1.0f, bottom ? -1.0f : 1.0f).translated (c));
    shadow (g, cap, 1.5f, 0.35f, 1.0f);
    // The gradient is set in page coordinates after the mirroring, so the light comes from above
    // on all four corners.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffd8d8d8), c.x, c.y - size * 0.5f,
                                             juce::Colour (0xff3c3c3c), c.x, c.y + size * 0.7f, false));
    g.fillPath (cap);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.strokePath (cap, juce::PathStrokeType (0.7f));
    // The rivet lies 24 percent of size inwards on both axes, 9.6 pixels for a size of 40, with
    // the signs chosen to point into the box.
    const Point rivet = c + Point (right ? -size * 0.24f : size * 0.24f, bottom ? -size * 0.24f : size * 0.24f);
    g.setColour (juce::Colour (0xff262626));
    g.fillEllipse (rivet.x - 1.6f, rivet.y - 1.6f, 3.2f, 3.2f);
    g.setColour (juce::Colours::white.withAlpha (0.5f));
    g.fillEllipse (rivet.x - 1.0f, rivet.y - 1.1f, 1.4f, 1.2f);
}
} // namespace Drawing
