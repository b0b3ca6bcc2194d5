/*
 * Paints the interface pictures of an amplifier simulator and registers them with an ImageWriter.
 * addPictures pairs a file name and a logical size with a painter; the painter receives a graphics
 * context and a scale, and draws in coordinates that assume exactly the registered size. Scale
 * goes only to the texture helpers, since the context already enlarges the shapes. Painters work
 * from back to front, so the order of fills matters within each one, but they keep no state
 * between calls. Many positions repeat the layout of controls that are placed over the pictures,
 * so the two must move together.
 */
#include "tools/artwork/FixedArt.h"

#include "tools/artwork/Drawing.h"
#include "tools/artwork/KnobArt.h"
#include "tools/artwork/Textures.h"

#include <cmath>

namespace FixedArt
{
namespace
{
using Drawing::Point;
using Drawing::Rect;

// Shared accent for lit switches, pointers, major ticks and title rules. The power button and the
// slide switch fall back to greys when off, so this colour also carries the meaning "on".
const auto AMBER = juce::Colour (0xffe19f11);
// Lettering colour of the working area and the bottom bar. Section titles use it at full strength;
// lesser labels lower its alpha, down to 0.7 for the foot switch captions.
const auto CAPTION = juce::Colour (0xffd6d6d6);

// A rack-style metal strip: brushed dark metal, light top edge, dark bottom edge.
void rackMetal (juce::Graphics& g, Rect area, float radius, juce::Colour colour, float scale, std::uint32_t seed)
{
    // The same path clips both the texture and the shading, so rounded corners match. Each of the
    // five callers passes a different seed.
    const auto path = Drawing::rounded (area, radius);
    // The tile is built for this scale and must be laid with the same scale, so both calls take
    // the same value.
    Textures::fillWithTile (g, path, Textures::brushedTile (colour, scale, seed), scale);
    // A translucent overlay, 8% white at the top to 25% black at the bottom, so the brushed grain
    // still shows through. It has to come after the tile.
    juce::ColourGradient light (juce::Colours::white.withAlpha (0.08f), 0.0f, area.getY(),
                                juce::Colours::black.withAlpha (0.25f), 0.0f, area.getBottom(), false);
    g.setGradientFill (light);
    g.fillPath (path);
}

// A recess pressed into a panel: dark at the top, lit at its lower edge.
void well (juce::Graphics& g, Rect area, float radius, float depth = 1.0f)
{
    // Depth multiplies every alpha here. The strongest is 0.6, so depth must stay below about 1.66
    // to keep alpha within 0 to 1; the deepest caller uses 1.4, which gives 0.84.
    g.setColour (juce::Colours::black.withAlpha (0.35f * depth));
    g.fillRoundedRectangle (area, radius);
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.6f * depth), 0.0f, area.getY(),
                                             juce::Colours::white.withAlpha (0.12f * depth), 0.0f, area.getBottom(),
                                             false));
    // A stroke is centred on its path, so pulling the outline in by half its width of 1 keeps it
    // wholly inside the area.
    g.drawRoundedRectangle (area.reduced (0.5f), radius, 1.0f);
}

// Height is in logical units, like all other sizes here.
juce::Font bold (float h) { return ArtworkFonts::get (ArtworkFonts::sansBold, h); }

// ---- tool bar --------------------------------------------------------------------------------------------
void topBar (juce::Graphics& g, float scale)
{
    // Must match the 1200 x 44 registered in addPictures. The amber line below ends at 42.5,
    // exactly where the black bottom edge begins, so neither covers the other.
    const Rect bar (0.0f, 0.0f, 1200.0f, 44.0f);
    rackMetal (g, bar, 0.0f, juce::Colour (0xff26272b), scale, 3);
    g.setColour (juce::Colours::white.withAlpha (0.12f));
    g.fillRect (Rect (0.0f, 0.0f, 1200.0f, 1.0f));
    g.setColour (juce::Colours::black);
    g.fillRect (Rect (0.0f, 42.5f, 1200.0f, 1.5f));
    g.setColour (AMBER.withAlpha (0.55f));
    g.fillRect (Rect (0.0f, 41.5f, 1200.0f, 1.0f));

    // The emblem: a knob with an amber scale and a T for its pointer.
    const Point c (36.0f, 21.0f);
    // Concentric layers: a black rim of radius 16, a body of 14.5, then an amber ring of radius
    // 13.5 and width 1.6. The ring covers 12.7 to 14.3 and so stays just inside the body.
    g.setColour (juce::Colour (0xff050506));
    g.fillEllipse (c.x - 16.0f, c.y - 16.0f, 32.0f, 32.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4a4f58), c.x, c.y - 12.0f, juce::Colour (0xff15171b),
                                             c.x, c.y + 14.0f, false));
    g.fillEllipse (c.x - 14.5f, c.y - 14.5f, 29.0f, 29.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffffd27a), c.x, c.y - 14.0f, juce::Colour (0xff8a5a06),
                                             c.x, c.y + 14.0f, false));
    g.drawEllipse (c.x - 13.5f, c.y - 13.5f, 27.0f, 27.0f, 1.6f);
    // The crossbar and the stem overlap at the top. Both rectangles run in the same direction and
    // the path uses non-zero winding, so the overlap fills as one solid letter instead of cutting
    // a hole.
    juce::Path t;
    t.addRectangle (c.x - 7.0f, c.y - 8.0f, 14.0f, 3.6f);
    t.addRectangle (c.x - 1.9f, c.y - 8.0f, 3.8f, 15.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfffff4dc), c.x, c.y - 8.0f, juce::Colour (0xffb87a0a), c.x,
                                             c.y + 7.0f, false));
    g.fillPath (t);

    // Seats for the preset selector and its arrows, the preset buttons, and MIDI / INFO.
    well (g, Rect (69.0f, 8.0f, 186.0f, 28.0f), 4.0f);
    well (g, Rect (255.0f, 9.0f, 19.0f, 26.0f), 3.0f);
    well (g, Rect (275.0f, 8.0f, 244.0f, 28.0f), 4.0f);
    well (g, Rect (1058.0f, 8.0f, 124.0f, 27.0f), 4.0f);
    // Each divider is a dark line with a light one directly to its right, which reads as a groove.
    // 357 and 437 split the well from 275 to 519 into three button seats; 1120 is the middle of
    // the well from 1058 to 1182.
    for (float x : { 357.0f, 437.0f, 1120.0f })
    {
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.fillRect (Rect (x - 0.5f, 12.0f, 1.0f, 20.0f));
        g.setColour (juce::Colours::white.withAlpha (0.07f));
        g.fillRect (Rect (x + 0.5f, 12.0f, 1.0f, 20.0f));
    }

    // The product name between the preset controls and the MIDI and INFO buttons.
    auto name = bold (21.0f);
    // The kerning is set on the font for measuring and passed again to engraved for drawing.
    // Change both numbers together, or the measured width no longer fits the drawn word.
    name.setExtraKerningFactor (0.32f);
    const float w = name.getStringWidthFloat ("TONZIK");
    auto amp = ArtworkFonts::get (ArtworkFonts::sansBoldItalic, 21.0f);
    amp.setExtraKerningFactor (0.12f);
    // Centres both words and the gap of 8 as one group on x = 790, the centre of the tag line's
    // box too. With widths of 120 and 50 the group is 178 wide and runs from 701 to 879.
    const float x0 = 790.0f - (w + 8.0f + amp.getStringWidthFloat ("AMP")) * 0.5f;
    Drawing::engraved (g, "TONZIK", Rect (x0, 6.0f, w + 4.0f, 24.0f), name, juce::Colour (0xffe6e6e6),
                       juce::Justification::centredLeft, 0.32f, 1.0f);
    Drawing::engraved (g, "AMP", Rect (x0 + w + 8.0f, 6.0f, 80.0f, 24.0f), amp, AMBER, juce::Justification::centredLeft,
                       0.12f, 1.0f);
    auto tag = bold (9.5f);
    Drawing::text (g, "GUITAR & BASS AMPLIFIER SIMULATOR", Rect (640.0f, 28.0f, 300.0f, 11.0f), tag,
                   juce::Colour (0xff8a8a8a), juce::Justification::centred, 0.3f);
}

// ---- working area ----------------------------------------------------------------------------------------
// The editor paints its signal-flow arrows under this picture: leave them windows (in picture coordinates).
const juce::Rectangle<int> arrowWindows[] = { { 222, 37, 36, 14 }, { 442, 37, 36, 14 }, { 662, 37, 36, 14 } };

void background (juce::Graphics& g, float scale)
{
    // Must match the 924 x 505 registered in addPictures.
    const Rect area (0.0f, 0.0f, 924.0f, 505.0f);
    // This has to precede the first fill. The clip stays in force for the rest of the function, so
    // no later layer, shadow or cable can paint into the windows, and they stay transparent.
    for (auto& w : arrowWindows)
        g.excludeClipRegion (w);

    // The wall: dark cloth lit by a spot from above the panel.
    const auto wall = Drawing::rounded (area, 0.0f);
    Textures::fillWithTile (g, wall, Textures::clothTile (Textures::Cloth::blackMesh, juce::Colour (0xff1d1e22), scale),
                            scale);
    // A radial gradient centred on the picture's middle, x = 462, with a radius of 560. The extra
    // stop at 0.55 sits 308 units out and shapes the falloff.
    juce::ColourGradient spot (juce::Colour (0xff8a8070).withAlpha (0.26f), 462.0f, 150.0f,
                               juce::Colours::black.withAlpha (0.0f), 462.0f + 560.0f, 150.0f, true);
    spot.addColour (0.55, juce::Colour (0xff5a5448).withAlpha (0.12f));
    g.setGradientFill (spot);
    g.fillRect (area);
    // Above y = 300 the gradient holds its first, fully transparent colour, so filling the whole
    // area darkens only the lower part.
    juce::ColourGradient fade (juce::Colours::black.withAlpha (0.0f), 0.0f, 300.0f,
                               juce::Colours::black.withAlpha (0.55f), 0.0f, 505.0f, false);
    g.setGradientFill (fade);
    g.fillRect (area);
    // The floor the panels stand on.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.0f), 0.0f, 436.0f,
                                             juce::Colours::black.withAlpha (0.5f), 0.0f, 470.0f, false));
    // The gradient ends at 470 but the fill runs on to 505, so the last 35 units keep the full 50%
    // black. The thin light line at 436 marks the edge between wall and floor.
    g.fillRect (Rect (0.0f, 436.0f, 924.0f, 69.0f));
    g.setColour (juce::Colours::white.withAlpha (0.05f));
    g.fillRect (Rect (0.0f, 436.0f, 924.0f, 1.0f));

    // The rail that carries the three tiles.
    const Rect rail (8.0f, 4.0f, 908.0f, 100.0f);
    // The shadow goes down before the metal, which then covers its inner part and leaves only the
    // soft rim.
    Drawing::shadow (g, Drawing::rounded (rail, 6.0f), 5.0f, 0.6f, 2.0f);
    rackMetal (g, rail, 6.0f, juce::Colour (0xff2a2b30), scale, 11);
    Drawing::bevel (g, rail, 6.0f, 1.2f, 0.25f, 0.7f);
    // The slot angle comes from the position, so the left and right screws differ while the
    // picture comes out the same on every run. Screws with equal x share an angle: x = 20 gives
    // 0.4 radians.
    for (auto c : { Point (20.0f, 16.0f), Point (904.0f, 16.0f), Point (20.0f, 92.0f), Point (904.0f, 92.0f) })
        Drawing::screw (g, c, 3.4f, c.x * 0.02f);

    // The signal path: a cable from the input jack through the tiles to the output jack.
    const float y = 44.0f;
    // Draws one horizontal stretch: a dark band 5 high with a lighter body of 3.5 on top, leaving
    // a dark edge above and below. `from` must be less than `to`, since their difference is the
    // width.
    const auto cable = [&] (float from, float to) {
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.fillRect (Rect (from, y - 2.0f, to - from, 5.0f));
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff5a5a60), 0.0f, y - 2.0f, juce::Colour (0xff1a1a1c),
                                                 0.0f, y + 2.0f, false));
        g.fillRect (Rect (from, y - 1.5f, to - from, 3.5f));
    };
    // The ends meet their neighbours exactly. 36 and 884 are the inner edges of the jacks (28 + 8
    // and 892 - 8), 222 to 258 is the first arrow window, and 200 is the right edge of the tile
    // that starts at 70 and is 130 wide.
    cable (36.0f, 70.0f);
    cable (200.0f, 222.0f);
    cable (258.0f, 270.0f);
    cable (400.0f, 442.0f);
    cable (478.0f, 520.0f);
    cable (650.0f, 662.0f);
    cable (698.0f, 884.0f);
    // The windows themselves are clipped out, so only the 2-unit margin of each well gets painted,
    // as a frame around the opening.
    for (auto& w : arrowWindows)
        well (g, w.toFloat().expanded (2.0f), 4.0f, 1.4f);
    Drawing::jack (g, { 28.0f, y }, 8.0f);
    Drawing::jack (g, { 892.0f, y }, 8.0f);
    Drawing::text (g, "IN", Rect (14.0f, y + 12.0f, 28.0f, 14.0f), bold (11.0f), CAPTION, juce::Justification::centred,
                   0.1f);
    Drawing::text (g, "OUT", Rect (874.0f, y + 12.0f, 36.0f, 14.0f), bold (11.0f), CAPTION,
                   juce::Justification::centred, 0.1f);

    // Bays for the tiles, with their names above, and seats for the tile power buttons.
    const std::pair<float, const char*> tiles[] = { { 70.0f, "DRIVE PEDAL" },
                                                    { 270.0f, "AMPLIFIER" },
                                                    { 520.0f, "CABINET" } };
    // x is the tile's left edge. The well reaches 3 units past the 130-wide tile on both sides,
    // and as it is translucent it also shades the cable ends beneath it. The power button seat
    // ends at the tile's edge: for x = 270 it covers 242 to 270.
    for (auto& [x, label] : tiles)
    {
        well (g, Rect (x - 3.0f, 17.0f, 136.0f, 83.0f), 5.0f, 1.3f);
        Drawing::text (g, label, Rect (x, 4.0f, 130.0f, 13.0f), bold (11.0f), CAPTION.withAlpha (0.8f),
                       juce::Justification::centred, 0.22f);
        g.setColour (juce::Colours::black.withAlpha (0.55f));
        g.fillEllipse (Rect (x - 28.0f, 69.0f, 28.0f, 28.0f));
        g.setColour (juce::Colours::white.withAlpha (0.08f));
        g.drawEllipse (Rect (x - 28.0f, 69.0f, 28.0f, 28.0f), 1.0f);
    }
}

// ---- bottom bar ------------------------------------------------------------------------------------------
void bottomBar (juce::Graphics& g, float scale)
{
    // Must match the 924 x 115 registered in addPictures.
    const Rect bar (0.0f, 0.0f, 924.0f, 115.0f);
    rackMetal (g, bar, 0.0f, juce::Colour (0xff232428), scale, 5);
    g.setColour (juce::Colours::black);
    g.fillRect (Rect (0.0f, 0.0f, 924.0f, 1.5f));
    g.setColour (juce::Colours::white.withAlpha (0.14f));
    g.fillRect (Rect (0.0f, 1.5f, 924.0f, 1.0f));
    for (auto c : { Point (14.0f, 18.0f), Point (14.0f, 98.0f), Point (910.0f, 18.0f), Point (910.0f, 98.0f) })
        Drawing::screw (g, c, 3.6f, c.y * 0.03f);

    // Left edge, width and title of one panel. The title's measured width decides how long the
    // rules beside it are.
    struct Section
    {
        float x, w;
        const char* title;
    };
    const Section sections[] = { { 42.0f, 126.0f, "INPUT" },
                                 { 171.0f, 134.0f, "NOISE GATE" },
                                 { 312.0f, 285.0f, "DELAY" },
                                 { 599.0f, 134.0f, "REVERB" },
                                 { 755.0f, 126.0f, "OUTPUT" } };
    for (auto& s : sections)
    {
        const Rect panel (s.x, 6.0f, s.w, 105.0f);
        well (g, panel, 6.0f, 0.8f);
        auto title = bold (13.0f);
        // Measured with the same kerning of 0.2 that the drawing call gets, so the rules stop at
        // the right distance from the letters.
        const float tw = title.withExtraKerningFactor (0.2f).getStringWidthFloat (s.title);
        Drawing::engraved (g, s.title, Rect (s.x, 7.0f, s.w, 16.0f), title, CAPTION, juce::Justification::centred, 0.2f,
                           1.0f);
        g.setColour (AMBER.withAlpha (0.8f));
        // The rule starts 10 in from the panel edge and stops 8 short of the title, hence the 18.
        // With a panel of 126 and a title of 50 it is 38 - 18 = 20 long. jmax gives an empty rule
        // instead of a negative width once the title comes within 36 of the panel's width.
        g.fillRect (Rect (s.x + 10.0f, 15.0f, juce::jmax (0.0f, (s.w - tw) * 0.5f - 18.0f), 1.0f));
        // Mirrors the left rule: in the same example it runs from s.x + 96 to s.x + 116, again 10
        // from the edge.
        g.fillRect (Rect (s.x + (s.w + tw) * 0.5f + 8.0f, 15.0f, juce::jmax (0.0f, (s.w - tw) * 0.5f - 18.0f), 1.0f));
    }
    // Knob captions between the titles and the knobs (the knobs are 64 x 64 at y 50).
    const std::pair<float, const char*> knobCaptions[] = {
        { 264.0f, "THRESHOLD" }, { 400.0f, "TIME" }, { 481.0f, "FEEDBACK" }, { 562.0f, "MIX" }, { 692.0f, "MIX" }
    };
    // cx is the knob's centre, not its left edge: 264 belongs to the knob at x = 232, since 232 +
    // 32 = 264. Moving a knob means changing this list and the list of discs below. The input and
    // output knobs have no caption besides their section title.
    for (auto& [cx, text] : knobCaptions)
        Drawing::engraved (g, text, Rect (cx - 40.0f, 31.0f, 80.0f, 15.0f), bold (12.0f), CAPTION.withAlpha (0.85f),
                           juce::Justification::centred, 0.12f);
    // Switch captions below the three foot switches (39 x 67 at y 25).
    for (float x : { 176.0f, 320.0f, 602.0f })
        Drawing::text (g, "ON", Rect (x, 93.0f, 39.0f, 14.0f), bold (11.0f), CAPTION.withAlpha (0.7f),
                       juce::Justification::centred, 0.15f);
    // Windows for the meters (102 x 17 at y 25) with their scale below.
    for (float x : { 55.0f, 767.0f })
    {
        g.setColour (juce::Colour (0xff050505));
        g.fillRoundedRectangle (Rect (x - 3.0f, 22.0f, 108.0f, 23.0f), 3.0f);
        well (g, Rect (x - 3.0f, 22.0f, 108.0f, 23.0f), 3.0f, 1.2f);
    }
    // Scale rings behind the input and output knobs, ticks only: the knob's own arc shows the value.
    for (float x : { 74.0f, 786.0f, 232.0f, 368.0f, 449.0f, 530.0f, 660.0f })
    {
        // x is the knob's left edge and the knob is 64 square at y 50, so its centre is x + 32 and
        // 50 + 32 = 82. The disc's radius of 29 keeps it inside the knob's square.
        const Point c (x + 32.0f, 82.0f);
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.fillEllipse (c.x - 29.0f, c.y - 29.0f, 58.0f, 58.0f);
    }
}

// The 64 is the frame size, and must equal both the registered width and the factor in the
// registered height.
void bottomKnob (juce::Graphics& g, float) { KnobArt::drawStrip (g, KnobArt::Style::rack, 64.0f); }

// ---- level meter -----------------------------------------------------------------------------------------
void meter (juce::Graphics& g, float)
{
    // Frames are a sixth of the width high. addPictures computes the picture's height from the
    // same ratio, so keep METER_W a multiple of 6; at 102 each frame is exactly 17 high.
    constexpr float frameH = static_cast<float> (METER_W) / 6.0f;
    constexpr int segments = 22;
    for (int k = 0; k < METER_FRAMES; ++k)
    {
        // Frames are stacked downwards, and frame k shows a level of k lit segments.
        const Rect frame (0.0f, frameH * static_cast<float> (k), static_cast<float> (METER_W), frameH);
        g.setColour (juce::Colour (0xff070707));
        g.fillRect (frame);
        const Rect inner = frame.reduced (3.0f, 4.0f);
        const float pitch = inner.getWidth() / static_cast<float> (segments);
        for (int s = 0; s < segments; ++s)
        {
            // Frame 0 is wholly dark and frame 22 is the first with everything lit. Frame 16
            // lights the 15 green segments and the first yellow one.
            const bool lit = s < k;
            // Segments 0 to 14 are green, 15 to 18 yellow and 19 to 21 red. The limits are tied to
            // the total of 22, so changing `segments` means changing them too.
            const auto colour = s >= 19   ? juce::Colour (0xffff3a2a)
                                : s >= 15 ? juce::Colour (0xffffc020)
                                          : juce::Colour (0xff3ce06a);
            // Taking 0.4 off each side leaves a gap of 0.8 between neighbours. At a width of 102
            // the pitch is 96 / 22, about 4.36, so a segment is about 3.56 wide.
            const Rect seg (inner.getX() + pitch * static_cast<float> (s) + 0.4f, inner.getY(), pitch - 0.8f,
                            inner.getHeight());
            // Unlit segments keep a dim trace of their own hue, so the colour zones can be seen
            // even at level 0.
            g.setColour (lit ? colour : colour.darker (0.9f).withMultipliedSaturation (0.5f).withAlpha (0.5f));
            g.fillRoundedRectangle (seg, 0.6f);
            if (lit)
            {
                g.setColour (juce::Colours::white.withAlpha (0.35f));
                g.fillRect (Rect (seg.getX(), seg.getY(), seg.getWidth(), seg.getHeight() * 0.3f));
            }
        }
    }
}

// ---- switches --------------------------------------------------------------------------------------------
void powerButton (juce::Graphics& g, bool on)
{
    // Centre of the 22 x 22 picture that both states are registered with.
    const Point c (11.0f, 11.0f);
    g.setColour (juce::Colours::black);
    g.fillEllipse (c.x - 10.5f, c.y - 10.5f, 21.0f, 21.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff55575c), c.x, c.y - 9.0f, juce::Colour (0xff1c1d20), c.x,
                                             c.y + 9.0f, false));
    g.fillEllipse (c.x - 9.0f, c.y - 9.0f, 18.0f, 18.0f);
    const auto icon = on ? AMBER.brighter (0.3f) : juce::Colour (0xff8a8a8a);
    // The glow comes after the button's face but before the ring and the symbol, so it tints the
    // face and leaves those two crisp.
    if (on)
        Drawing::glow (g, c, 11.0f, AMBER, 0.45f);
    g.setColour (on ? AMBER : juce::Colour (0xff3a3a3e));
    g.drawEllipse (c.x - 9.5f, c.y - 9.5f, 19.0f, 19.0f, 1.2f);
    juce::Path sym;
    // Angles run clockwise from the top, so an arc from 40 to 320 degrees leaves an 80-degree gap
    // centred at the top, where the vertical bar goes through.
    sym.addCentredArc (c.x, c.y, 5.0f, 5.0f, 0.0f, juce::degreesToRadians (40.0f), juce::degreesToRadians (320.0f),
                       true);
    g.setColour (icon);
    g.strokePath (sym, juce::PathStrokeType (1.7f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.drawLine (c.x, c.y - 6.5f, c.x, c.y - 1.0f, 1.7f);
}

void slideSwitch (juce::Graphics& g, bool on)
{
    const Rect track (1.0f, 2.0f, 37.0f, 20.0f);
    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (track, 10.0f);
    const auto lit = on ? AMBER : juce::Colour (0xff34353a);
    g.setGradientFill (juce::ColourGradient (lit.darker (0.3f), 0.0f, track.getY(), lit.brighter (0.2f), 0.0f,
                                             track.getBottom(), false));
    // Shrinking the 20-high track by 1.5 per side makes it 17 high, so a radius of 8.5 keeps the
    // ends fully round.
    g.fillRoundedRectangle (track.reduced (1.5f), 8.5f);
    // The thumb covers 20 to 36 when on and 3 to 19 when off, so it stays within the track's inner
    // area in both states.
    const float tx = on ? 20.0f : 3.0f;
    const Rect thumb (tx, 3.5f, 16.0f, 17.0f);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillEllipse (thumb.translated (0.0f, 1.0f));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff2f2f2), 0.0f, thumb.getY(), juce::Colour (0xff7a7a7e),
                                             0.0f, thumb.getBottom(), false));
    g.fillEllipse (thumb);
    // The word goes in the half the thumb has left free: 3 to 21 for ON, 18 to 36 for OFF. A
    // change of the thumb's travel has to move these boxes as well.
    Drawing::text (g, on ? "ON" : "OFF", Rect (on ? 3.0f : 18.0f, 3.0f, 18.0f, 18.0f), bold (on ? 8.5f : 8.0f),
                   on ? juce::Colour (0xff201400) : juce::Colour (0xff9a9a9a), juce::Justification::centred);
}

void footSwitch (juce::Graphics& g, bool on)
{
    const Rect plate (1.0f, 1.0f, 37.0f, 65.0f);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillRoundedRectangle (plate, 5.0f);
    Drawing::led (g, { 19.5f, 12.0f }, 4.0f, AMBER, on);
    if (on)
        Drawing::glow (g, { 19.5f, 12.0f }, 14.0f, AMBER, 0.4f);
    const Point c (19.5f, 44.0f);
    juce::Path nut;
    // With a start angle of 0 one corner points straight up, so the nut reaches the full 16.5
    // above and below its centre but only about 14.3 to each side, which fits the plate.
    nut.addPolygon (c, 6, 16.5f, 0.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffdedede), c.x, c.y - 16.0f, juce::Colour (0xff3e3e3e),
                                             c.x, c.y + 16.0f, false));
    g.fillPath (nut);
    g.setColour (juce::Colour (0xff161616));
    g.strokePath (nut, juce::PathStrokeType (0.7f));
    const float r = 10.5f;
    // The pressed look comes from moving the cap 0.8 down and using duller chrome. The nut stays
    // put, so the two pictures line up when one replaces the other.
    const Point pc = c.translated (0.0f, on ? 0.8f : 0.0f);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    // This dark ellipse extends 1 past the cap at the sides and 2 below it. The cap drawn next
    // hides the rest, leaving a contact shadow.
    g.fillEllipse (pc.x - r - 1.0f, pc.y - r + 0.5f, r * 2.0f + 2.0f, r * 2.0f + 1.5f);
    juce::ColourGradient chrome (juce::Colour (on ? 0xffcfcfcf : 0xffffffff), pc.x, pc.y - r, juce::Colour (0xff3a3a3a),
                                 pc.x, pc.y + r, false);
    chrome.addColour (0.5, juce::Colour (on ? 0xff747474 : 0xff9c9c9c));
    g.setGradientFill (chrome);
    g.fillEllipse (pc.x - r, pc.y - r, r * 2.0f, r * 2.0f);
    g.setColour (juce::Colours::white.withAlpha (on ? 0.3f : 0.6f));
    g.fillEllipse (pc.x - r * 0.5f, pc.y - r * 0.7f, r * 0.7f, r * 0.4f);
}

// ---- rotary knob of the cabinet and impulse-response panels -------------------------------------------------
constexpr float ROTARY = 92.0f;

void rotaryBackground (juce::Graphics& g, float)
{
    // The pointer picture uses the same centre and canvas size, so the two fit exactly when laid
    // over each other.
    const Point c (ROTARY * 0.5f, ROTARY * 0.5f);
    // Scale ticks along the pointer's sweep, from 216 to 504 degrees.
    for (int i = 0; i <= 10; ++i)
    {
        // Eleven ticks 28.8 degrees apart span 288 degrees. Tick 5 lands on 216 + 144 = 360,
        // straight up, and the last on 504, which is the same direction as 144.
        const float a = juce::degreesToRadians (216.0f + 28.8f * static_cast<float> (i));
        // Unit vector for an angle measured clockwise from the top; the cosine is negated because
        // y grows downwards. At 216 degrees it is about (-0.59, 0.81), the lower left.
        const Point d (std::sin (a), -std::cos (a));
        // Ticks 0, 5 and 10 are the long amber ones. They end at radius 45, just inside the
        // picture's half width of 46.
        const bool major = i % 5 == 0;
        g.setColour ((major ? AMBER : juce::Colour (0xffb0b0b0)).withAlpha (0.9f));
        g.drawLine (juce::Line<float> (c + d * 38.0f, c + d * (major ? 45.0f : 43.0f)), major ? 2.2f : 1.4f);
    }
    const float r = 32.0f;
    // Six overlapping discs with radii from 38 down to 33 build a soft shadow: each adds 10%
    // black, so it is darkest where all of them overlap and fades outwards. The 2.5 shifts it
    // down.
    for (int i = 6; i >= 1; --i)
    {
        g.setColour (juce::Colours::black.withAlpha (0.1f));
        g.fillEllipse (c.x - r - static_cast<float> (i), c.y - r - static_cast<float> (i) + 2.5f,
                       (r + static_cast<float> (i)) * 2.0f, (r + static_cast<float> (i)) * 2.0f);
    }
    juce::Path knurl;
    constexpr int steps = 360;
    for (int i = 0; i <= steps; ++i)
    {
        const float a = juce::MathConstants<float>::twoPi * static_cast<float> (i) / steps;
        // The cosine makes 48 ridges, with the radius swinging between r and 95% of it, here 32
        // and 30.4. With 360 steps a ridge gets 7.5 points; many more ridges would need more steps
        // to keep their shape.
        const float rr = r * (1.0f - 0.025f * (1.0f - std::cos (a * 48.0f)));
        const Point q = c + Point (std::sin (a), -std::cos (a)) * rr;
        if (i == 0)
            knurl.startNewSubPath (q);
        else
            knurl.lineTo (q);
    }
    knurl.closeSubPath();
    g.setGradientFill (
        juce::ColourGradient (juce::Colour (0xff4a4b50), c.x, c.y - r, juce::Colour (0xff0e0e10), c.x, c.y + r, false));
    g.fillPath (knurl);
    const float top = r * 0.8f;
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff34353a), c.x, c.y - top, juce::Colour (0xff141416), c.x,
                                             c.y + top, false));
    g.fillEllipse (c.x - top, c.y - top, top * 2.0f, top * 2.0f);
    // A linear gradient from the upper left corner of the cap's bounds to its centre. Past the
    // centre it stays transparent, so only the upper left half of the cap is lightened.
    juce::ColourGradient sheen (juce::Colours::white.withAlpha (0.18f), c.x - top, c.y - top,
                                juce::Colours::white.withAlpha (0.0f), c.x, c.y, false);
    g.setGradientFill (sheen);
    g.fillEllipse (c.x - top, c.y - top, top * 2.0f, top * 2.0f);
}

void rotaryPointer (juce::Graphics& g, float)
{
    // Draws the pointer alone, straight up, which is the direction of the middle tick. It spans
    // radii 9 to 24 and so stays on the cap, whose radius is 25.6. Everything else is left
    // unpainted so that the background can show through.
    const Point c (ROTARY * 0.5f, ROTARY * 0.5f);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawLine (c.x + 0.6f, c.y - 9.0f + 0.8f, c.x + 0.6f, c.y - 24.0f + 0.8f, 4.0f);
    g.setColour (AMBER);
    g.drawLine (c.x, c.y - 9.0f, c.x, c.y - 24.0f, 3.4f);
    g.setColour (juce::Colours::white.withAlpha (0.5f));
    g.drawLine (c.x - 0.5f, c.y - 10.0f, c.x - 0.5f, c.y - 23.0f, 1.0f);
}

// ---- impulse-response loader ----------------------------------------------------------------------------
void impulseGraphic (juce::Graphics& g, Rect area, juce::Colour colour, float weight)
{
    // A spike and its decaying ringing: what an impulse response looks like.
    juce::Path p;
    p.startNewSubPath (area.getX(), area.getCentreY());
    constexpr int points = 200;
    for (int i = 1; i <= points; ++i)
    {
        const float t = static_cast<float> (i) / points;
        const float decay = std::exp (-t * 5.0f);
        // v is a fraction of half the area's height, and negative values go up. Points 1, 2 and 5
        // lie on the centre line, 3 is the full spike and 4 the rebound. In an area at y 150 that
        // is 70 high, point 3 is at 150 and point 4 at 213.
        const float v = (i < 6 ? (i == 3   ? -1.0f
                                  : i == 4 ? 0.8f
                                           : 0.0f)
                               : std::sin (t * 140.0f) * decay * 0.6f * (0.6f + 0.4f * std::sin (t * 23.0f)));
        p.lineTo (area.getX() + area.getWidth() * t, area.getCentreY() + v * area.getHeight() * 0.5f);
    }
    g.setColour (colour);
    g.strokePath (p, juce::PathStrokeType (weight, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void irLoader (juce::Graphics& g, float scale)
{
    // Must match the 800 x 345 registered in addPictures.
    const Rect body (0.0f, 0.0f, 800.0f, 345.0f);
    const auto path = Drawing::rounded (body, 10.0f);
    rackMetal (g, body, 10.0f, juce::Colour (0xff25262a), scale, 29);
    Drawing::bevel (g, body, 10.0f, 1.5f, 0.3f, 0.8f);
    for (auto c : { Point (16.0f, 16.0f), Point (784.0f, 16.0f), Point (16.0f, 329.0f), Point (784.0f, 329.0f) })
        Drawing::screw (g, c, 4.0f, c.x * 0.01f);

    // Left: what the unit is.
    Drawing::text (g, "TONZIK", Rect (40.0f, 44.0f, 260.0f, 18.0f), bold (14.0f), AMBER,
                   juce::Justification::centredLeft, 0.4f);
    Drawing::engraved (g, "IMPULSE", Rect (38.0f, 66.0f, 280.0f, 40.0f), bold (38.0f), juce::Colour (0xfff0f0f0),
                       juce::Justification::centredLeft, 0.06f, 1.0f);
    Drawing::engraved (g, "RESPONSE LOADER", Rect (40.0f, 106.0f, 280.0f, 26.0f), bold (22.0f),
                       juce::Colour (0xffc8c8c8), juce::Justification::centredLeft, 0.08f, 1.0f);
    impulseGraphic (g, Rect (40.0f, 150.0f, 260.0f, 70.0f), AMBER.withAlpha (0.9f), 2.0f);
    g.setColour (juce::Colours::white.withAlpha (0.15f));
    // The zero line of the graph above: 150 plus half of its height of 70.
    g.fillRect (Rect (40.0f, 185.0f, 260.0f, 1.0f));
    const auto note = bold (12.0f);
    Drawing::text (g, "YOUR OWN CABINET OR ROOM:", Rect (40.0f, 246.0f, 280.0f, 16.0f), note, juce::Colour (0xffb0b0b0),
                   juce::Justification::centredLeft, 0.06f);
    Drawing::text (g, "LOAD A WAV, AIFF, FLAC OR OGG FILE", Rect (40.0f, 264.0f, 280.0f, 16.0f), note,
                   juce::Colour (0xffb0b0b0), juce::Justification::centredLeft, 0.06f);
    Drawing::text (g, "OF UP TO 2 MB", Rect (40.0f, 282.0f, 280.0f, 16.0f), note, juce::Colour (0xffb0b0b0),
                   juce::Justification::centredLeft, 0.06f);
    // A dark line with a light one beside it forms a groove between the description and the
    // controls.
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillRect (Rect (328.0f, 30.0f, 1.0f, 285.0f));
    g.setColour (juce::Colours::white.withAlpha (0.07f));
    g.fillRect (Rect (329.0f, 30.0f, 1.0f, 285.0f));

    // The display the editor draws the response's waveform, name and format into.
    const Rect display (347.0f, 40.0f, 398.0f, 140.0f);
    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (display.expanded (3.0f), 6.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff101216), 0.0f, display.getY(), juce::Colour (0xff07080a),
                                             0.0f, display.getBottom(), false));
    g.fillRoundedRectangle (display, 4.0f);
    g.setColour (juce::Colour (0xffa19b94).withAlpha (0.09f));
    // The grid starts 25 in and 30 down. Nine verticals 43.5 apart span 348, the length of the
    // horizontals, and five horizontals 20 apart span 80, the height of the verticals, so the grid
    // closes at its edges.
    for (int i = 0; i <= 8; ++i)
        g.fillRect (
            Rect (display.getX() + 25.0f + 43.5f * static_cast<float> (i), display.getY() + 30.0f, 1.0f, 80.0f));
    for (int i = 0; i <= 4; ++i)
        g.fillRect (
            Rect (display.getX() + 25.0f, display.getY() + 30.0f + 20.0f * static_cast<float> (i), 348.0f, 1.0f));
    g.setColour (juce::Colour (0xffa19b94).withAlpha (0.35f));
    // A stronger line over the middle horizontal, since 30 + 2 x 20 = 70.
    g.fillRect (Rect (display.getX() + 25.0f, display.getY() + 70.0f, 348.0f, 1.0f));
    Drawing::text (g, "POWER", Rect (display.getX() + 290.0f, 58.0f, 60.0f, 16.0f), bold (11.0f),
                   juce::Colour (0xffa19b94), juce::Justification::centredRight, 0.12f);
    // Drawn last, so the well's translucent shade also falls on the grid and the label, and its
    // outline lies over the display's black border.
    well (g, display.expanded (3.0f), 6.0f, 1.2f);

    // Seats of the three knobs (92 x 117 at y 179) and wells for their value boxes, which the look puts 18 px above
    // the knob's bottom edge.
    for (float x : { 367.0f, 492.0f, 647.0f })
    {
        // The knob's 92-square picture sits at the top of its area, so its centre is x + 46 and
        // 179 + 46 = 225. The seat's radius of 47 shows as a rim 1 unit wide around it.
        const Point c (x + 46.0f, 225.0f);
        g.setColour (juce::Colours::black.withAlpha (0.4f));
        g.fillEllipse (c.x - 47.0f, c.y - 47.0f, 94.0f, 94.0f);
        g.setColour (juce::Colours::white.withAlpha (0.07f));
        g.drawEllipse (c.x - 47.0f, c.y - 47.0f, 94.0f, 94.0f, 1.0f);
        well (g, Rect (x + 19.0f, 259.0f, 54.0f, 20.0f), 3.0f, 1.0f);
    }
    g.setColour (juce::Colours::white.withAlpha (0.07f));
    g.fillRect (Rect (600.0f, 200.0f, 1.0f, 110.0f));
    // The box spans the first two knobs, from 367 to 492 + 92 = 584, so the caption is centred
    // under the pair.
    Drawing::text (g, "FILTERS", Rect (367.0f, 318.0f, 217.0f, 14.0f), bold (11.0f), juce::Colour (0xff8a8a8a),
                   juce::Justification::centred, 0.3f);
    Drawing::text (g, "OUTPUT", Rect (647.0f, 318.0f, 92.0f, 14.0f), bold (11.0f), juce::Colour (0xff8a8a8a),
                   juce::Justification::centred, 0.3f);
}

void irThumb (juce::Graphics& g, float scale)
{
    // The body is smaller than the 112 x 53 picture to leave room for its shadow, which spreads by
    // 2 and drops by 1.
    const Rect body (4.0f, 8.0f, 104.0f, 40.0f);
    Drawing::shadow (g, Drawing::rounded (body, 3.0f), 2.0f, 0.6f, 1.0f);
    rackMetal (g, body, 3.0f, juce::Colour (0xff2a2b30), scale, 31);
    Drawing::bevel (g, body, 3.0f, 0.8f, 0.3f, 0.7f);
    const Rect display (10.0f, 13.0f, 58.0f, 30.0f);
    g.setColour (juce::Colour (0xff07080a));
    g.fillRoundedRectangle (display, 2.0f);
    // The same curve as in the large picture, with a thinner line to suit the small display.
    impulseGraphic (g, display.reduced (4.0f, 5.0f), AMBER, 1.0f);
    for (float x : { 78.0f, 94.0f })
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff55565c), 0.0f, 20.0f, juce::Colour (0xff111113),
                                                 0.0f, 32.0f, false));
        g.fillEllipse (Rect (x - 6.0f, 20.0f, 12.0f, 12.0f));
        g.setColour (AMBER);
        g.drawLine (x, 21.0f, x, 25.0f, 1.2f);
    }
    Drawing::text (g, "IR", Rect (72.0f, 35.0f, 30.0f, 10.0f), bold (8.0f), juce::Colour (0xffc8c8c8),
                   juce::Justification::centred, 0.2f);
}
} // namespace

void addPictures (ImageWriter& writer)
{
    // Each size here repeats numbers fixed inside its painter, so a change on one side needs the
    // same change on the other. The painters take logical units, not pixels.
    writer.add ("Panel/top.png", 1200, 44, topBar);
    writer.add ("Background.png", 924, 505, background);
    writer.add ("Panel/bottom.png", 924, 115, bottomBar);
    // One tall strip of 64 x 64 frames; the frame count comes from KnobArt, which also draws them.
    writer.add ("Knob/Bottom/bottom.png", 64, 64 * KnobArt::FRAMES, bottomKnob);
    writer.add ("Meter/level.png", METER_W, METER_W / 6 * METER_FRAMES, meter);
    // Each switch is one painter registered twice, with the state fixed by a lambda. The lambdas
    // capture nothing, so they hold no reference that could go stale.
    writer.add ("Switch/switch-ir-on.png", 22, 22, [] (juce::Graphics& g, float) { powerButton (g, true); });
    writer.add ("Switch/switch-ir-off.png", 22, 22, [] (juce::Graphics& g, float) { powerButton (g, false); });
    writer.add ("Switch/switch-h-on.png", 39, 24, [] (juce::Graphics& g, float) { slideSwitch (g, true); });
    writer.add ("Switch/switch-h-off.png", 39, 24, [] (juce::Graphics& g, float) { slideSwitch (g, false); });
    writer.add ("Switch/bottom-switch-on.png", 39, 67, [] (juce::Graphics& g, float) { footSwitch (g, true); });
    writer.add ("Switch/bottom-switch-off.png", 39, 67, [] (juce::Graphics& g, float) { footSwitch (g, false); });
    writer.add ("Knob/IRLoader/background.png", 92, 92, rotaryBackground);
    writer.add ("Knob/IRLoader/knob.png", 92, 92, rotaryPointer);
    writer.add ("IRLoader/IRLoader.png", 800, 345, irLoader);
    writer.add ("IRLoader/thumb.png", 112, 53, irThumb);
}
} // namespace FixedArt
