/*
 * Draws pictures for looking over the artwork and writes them as PNG files into one folder.
 * writeAll sorts the writer's pictures into groups and queues one task per output file: contact
 * sheets through sheet, editor mock-ups through windowMock, amplifier pages and the pedal
 * selector. The drawing starts when the queue goes to ImageWriter::runTasks. Tasks that need
 * stored pictures look them up through a Renderer of their own, which renders a picture on first
 * use and keeps it for that task. Positions in the mock-ups are fixed pixel numbers, so a change
 * in the editor's layout has to be copied here by hand.
 */
#include "tools/artwork/ContactSheet.h"

#include "tools/artwork/AmpArt.h"
#include "tools/artwork/ArtworkFonts.h"
#include "tools/artwork/CabinetArt.h"
#include "tools/artwork/Drawing.h"
#include "tools/artwork/PedalArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace ContactSheet
{
namespace
{
using Drawing::Rect;

juce::Font label (float h) { return ArtworkFonts::get (ArtworkFonts::sans, h); }

// Looks pictures up by name and draws them, rendering at scale 1. The cache is a plain map without
// a lock, so one Renderer must stay on one thread. The writer is only referenced and has to
// outlive it.
struct Renderer
{
    const ImageWriter& writer;
    std::map<juce::String, juce::Image> cache;

    // A name that the writer does not find gives an invalid image, which is cached like any other;
    // the draw methods below test isValid and then draw nothing. juce::Image is a shared handle,
    // so returning it copies no pixels, but painting into the result would change the cached
    // picture too.
    juce::Image get (const juce::String& name)
    {
        auto it = cache.find (name);
        if (it != cache.end())
            return it->second;
        const auto* p = writer.find (name);
        auto image = p != nullptr ? ImageWriter::render (*p, 1.0f) : juce::Image();
        cache[name] = image;
        return image;
    }

    // Frame k of a vertical strip of square frames.
    void drawFrame (juce::Graphics& g, const juce::String& name, int k, Rect dest)
    {
        auto strip = get (name);
        if (! strip.isValid())
            return;
        // The side of a frame is the strip's width, so frame k begins k widths down: in a strip 64
        // pixels wide, frame 50 starts at row 3200.
        const int w = strip.getWidth();
        g.drawImage (strip, juce::roundToInt (dest.getX()), juce::roundToInt (dest.getY()),
                     juce::roundToInt (dest.getWidth()), juce::roundToInt (dest.getHeight()), 0, k * w, w, w);
    }

    void drawFit (juce::Graphics& g, const juce::String& name, Rect dest, bool enlarge = false)
    {
        auto image = get (name);
        if (! image.isValid())
            return;
        // With onlyReduceInSize a small picture keeps its size and is just centred; without it the
        // picture is scaled up to fit the area. Proportions are kept either way.
        const juce::RectanglePlacement placement (enlarge ? juce::RectanglePlacement::centred
                                                          : juce::RectanglePlacement::centred
                                                                | juce::RectanglePlacement::onlyReduceInSize);
        g.drawImageWithin (image, juce::roundToInt (dest.getX()), juce::roundToInt (dest.getY()),
                           juce::roundToInt (dest.getWidth()), juce::roundToInt (dest.getHeight()), placement);
    }
};

// A tile as the editor draws one: its thumbnail over a name strip, amber behind it when selected.
void tile (juce::Graphics& g, Renderer& r, Rect area, const juce::String& thumb, const juce::String& name, bool on)
{
    if (on)
    {
        g.setColour (juce::Colour (0xffe19f11));
        g.fillRoundedRectangle (area, 3.0f);
    }
    // The lowest 24 pixels are kept for the name, so a 130 x 77 tile leaves 130 x 53 for the
    // thumbnail.
    r.drawFit (g, thumb, area.withHeight (area.getHeight() - 24.0f), true);
    const auto font = label (std::min (0.8f * 24.0f, 16.0f));
    const float tw = std::ceil (font.getStringWidthFloat (name));
    const float a = 6.0f;
    // Name and arrow are centred as one block. For a name 60 pixels wide the total is 76, so the
    // block starts 27 pixels into a 130-pixel tile and the arrow spans 67 to 79 from there.
    const float total = tw + a + 10.0f;
    const float x = area.getX() + std::floor ((area.getWidth() - total) * 0.5f);
    Drawing::text (g, name, Rect (x, area.getBottom() - 24.0f + 4.0f, total, 16.0f), font, juce::Colour (0xaaffffff),
                   juce::Justification::topLeft);
    const float t = x + total - a * 0.5f, y0 = area.getBottom() - 24.0f;
    juce::Path arrow;
    arrow.addTriangle (t - a, y0 + 0.36f * 24.0f, t + a, y0 + 0.36f * 24.0f, t, y0 + 0.63f * 24.0f);
    g.setColour (juce::Colour (0x7fffffff));
    g.fillPath (arrow);
}

// Paints two 8 x 8 triangles pointing right, 20 pixels apart, with x and y at the top left of the
// pair. The pair is 28 pixels wide and has to fit between two tiles: 226 to 254 lies in the gap
// from 200 to 270.
void paintTri (juce::Graphics& g, float x, float y)
{
    g.setColour (juce::Colours::white);
    juce::Path p;
    p.addTriangle (x, y, x, y + 8.0f, x + 8.0f, y + 4.0f);
    p.addTriangle (x + 20.0f, y, x + 20.0f, y + 8.0f, x + 28.0f, y + 4.0f);
    g.fillPath (p);
}

// The whole 1200 x 620 editor, as the program lays it out, with the given panel shown.
juce::Image windowMock (Renderer& r, int shownCabinet)
{
    // shownCabinet picks the panel and the lit tile: 0 is the amplifier, 2 the impulse-response
    // loader and any other value the cabinet. Painting goes from back to front, so moving a block
    // can hide it under a later picture.
    juce::Image image (juce::Image::ARGB, 1200, 620, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff0b0b0b));
    // Painted before the background, whose picture covers these triangles wherever it is opaque.
    for (float x : { 226.0f, 446.0f, 666.0f })
        paintTri (g, x, 84.0f);
    g.drawImage (r.get ("Background.png"), 0, 44, 924, 505, 0, 0, 924, 505);

    // Tool bar with the program's own controls drawn over its picture.
    g.drawImageAt (r.get ("Panel/top.png"), 0, 0);
    g.setColour (juce::Colour (0xff956d18));
    g.fillRoundedRectangle (Rect (72, 10, 180, 24), 2.0f);
    Drawing::text (g, "Crunch Rhythm", Rect (100, 14, 120, 16), label (16.0f), juce::Colours::black,
                   juce::Justification::topLeft);
    // The up arrow runs from y 12 to 20 and the down arrow from 24 to 32, both centred on x 264.5,
    // to the right of the gold field that ends at 252.
    for (bool up : { true, false })
    {
        juce::Path p;
        if (up)
            p.addTriangle (257.0f + 3.0f, 12.0f + 8.0f, 257.0f + 12.0f, 12.0f + 8.0f, 257.0f + 7.5f, 12.0f);
        else
            p.addTriangle (257.0f + 3.0f, 24.0f, 257.0f + 12.0f, 24.0f, 257.0f + 7.5f, 32.0f);
        g.setColour (juce::Colours::lightgrey);
        g.fillPath (p);
    }
    const std::pair<Rect, const char*> buttons[] = { { { 277, 10, 80, 24 }, "SAVE" },
                                                     { { 357, 10, 80, 24 }, "SAVE AS" },
                                                     { { 437, 10, 80, 24 }, "DELETE" },
                                                     { { 1060, 9, 60, 25 }, "MIDI" },
                                                     { { 1120, 9, 60, 25 }, "INFO" } };
    for (auto& [area, text] : buttons)
        Drawing::text (g, text, area, label (15.0f), juce::Colour (0xff777777));

    // Tiles and their power switches.
    const auto& pedal = PedalArt::pedals().front();
    // Neither front nor the index below is checked: the lists must hold at least one pedal, one
    // amplifier and ten cabinets.
    const auto& amp = ampDesigns().front();
    const auto& cab = CabinetArt::cabinets()[9]; // 810, the cabinet of a first start
    tile (g, r, Rect (70, 64, 130, 77), PedalArt::thumbnailName (pedal), pedal.name, false);
    tile (g, r, Rect (270, 64, 130, 77), AmpArt::thumbnailName (amp), amp.name, shownCabinet == 0);
    // The third slot holds either the loader or the cabinet. The cabinet's tile is lit for its own
    // panel only, so a value of 0 leaves the amplifier's tile as the one amber tile.
    if (shownCabinet == 2)
        tile (g, r, Rect (520, 64, 130, 77), "IRLoader/thumb.png", "IR Loader", true);
    else
        tile (g, r, Rect (520, 64, 130, 77), CabinetArt::thumbnailName (cab), cab.name, shownCabinet != 0);
    for (auto [x, on] : { std::pair<int, bool> { 45, false }, { 245, true }, { 495, true } })
        g.drawImageAt (r.get (on ? "Switch/switch-ir-on.png" : "Switch/switch-ir-off.png"), x, 116);

    // The panel area.
    if (shownCabinet == 0)
    {
        const auto plan = AmpArt::plan (amp, describeModel (amp.id));
        juce::Graphics::ScopedSaveState s (g);
        // Centres the panel in the 924 pixels beside the side panel, 10 pixels below the tiles,
        // which end at 141. The saved state takes the shift back at the end of the block, so the
        // bottom bar is placed in window coordinates again.
        g.setOrigin ((924 - AmpArt::PANEL_W) / 2, 151);
        AmpArt::paintWithControls (g, amp, plan, true, 1.0f);
    }
    else if (shownCabinet == 2)
    {
        // The impulse-response loader with a response loaded, its knobs at their defaults.
        const juce::Point<int> o (28, 151);
        g.drawImageAt (r.get ("IRLoader/IRLoader.png"), o.x, o.y);
        juce::Path wave;
        // Plots a made-up response, one point per pixel: a sine that dies away exponentially
        // around a baseline 110 pixels below the panel's top. A quarter of the way along, at i =
        // 87, the envelope is exp(-2.25), about 0.105, so the curve swings by about 3 of its 38
        // pixels. The value is subtracted because y grows downwards.
        for (int i = 0; i <= 348; ++i)
        {
            const float t = static_cast<float> (i) / 348.0f;
            const float v = std::exp (-t * 9.0f) * std::sin (t * 260.0f) * (i < 4 ? 1.0f : 0.8f);
            const float px = static_cast<float> (o.x + 347 + 25 + i),
                        py = static_cast<float> (o.y + 40 + 70) - v * 38.0f;
            if (i == 0)
                wave.startNewSubPath (px, py);
            else
                wave.lineTo (px, py);
        }
        g.setColour (juce::Colours::white);
        g.strokePath (wave, juce::PathStrokeType (1.0f));
        const auto info = juce::Colour (0xffa19b94);
        Drawing::text (g, "Room 1.wav",
                       Rect (static_cast<float> (o.x + 347 + 20), static_cast<float> (o.y + 40 + 95), 200, 20),
                       label (15.0f), info, juce::Justification::topLeft);
        Drawing::text (g, "48000Hz, 24bit",
                       Rect (static_cast<float> (o.x + 347 + 20), static_cast<float> (o.y + 40 + 115), 200, 20),
                       label (15.0f), info, juce::Justification::topLeft);
        g.setColour (juce::Colour (0xff2a2c30));
        g.fillRoundedRectangle (Rect (static_cast<float> (o.x + 645), static_cast<float> (o.y + 145), 70, 22), 4.0f);
        Drawing::text (g, "Load...", Rect (static_cast<float> (o.x + 645), static_cast<float> (o.y + 145), 70, 22),
                       label (14.0f), juce::Colours::lightgrey);
        g.drawImageAt (r.get ("Switch/switch-ir-on.png"), o.x + 700, o.y + 55);
        // Each entry holds the x offset in the panel, the knob's position from 0 to 1, its name
        // and its value text. The text is not worked out from the position, so the two have to be
        // changed together.
        const std::tuple<int, float, const char*, const char*> knobs[] = { { 367, 1.0f, "LPF", "OFF" },
                                                                           { 492, 0.0f, "HPF", "OFF" },
                                                                           { 647, 0.4f, "Level", "-10.0dB" } };
        for (auto& [kx, p, name, value] : knobs)
        {
            const auto bg = r.get ("Knob/IRLoader/background.png"), ptr = r.get ("Knob/IRLoader/knob.png");
            const float x = static_cast<float> (o.x + kx), y = static_cast<float> (o.y + 179);
            g.drawImage (bg, juce::roundToInt (x), juce::roundToInt (y), 92, 92, 0, 0, bg.getWidth(), bg.getHeight());
            // Position 0 turns the pointer by 216 degrees, 0.5 by a full 360 and 1 by 504, which
            // looks like 144. The sweep is therefore 288 degrees, with its gap at the bottom for a
            // pointer drawn upright. Level at 0.4 gives 331.2 degrees, a little left of upright.
            const float angle = 1.2f * juce::MathConstants<float>::pi + p * 1.6f * juce::MathConstants<float>::pi;
            // The order matters: scaling comes first, so the pivot at 46, 46 is the middle of the
            // 92-pixel knob, and the move to its place comes last. One factor serves both axes,
            // which takes the pointer picture to be square.
            g.drawImageTransformed (ptr, juce::AffineTransform::scale (92.0f / static_cast<float> (ptr.getWidth()))
                                             .rotated (angle, 46.0f, 46.0f)
                                             .translated (x, y));
            Drawing::text (g, value, Rect (x + 21.0f, y + 99.0f, 50.0f, 18.0f), label (13.0f), juce::Colours::white);
            Drawing::text (g, name, Rect (x, y + 110.0f, 92.0f, 18.0f), label (15.0f), juce::Colours::lightgrey,
                           juce::Justification::centredTop);
        }
    }
    else
    {
        const int x = (924 - CabinetArt::PANEL_W) / 2;
        g.drawImageAt (r.get (CabinetArt::pictureName (cab)), x, 151);
        // Pairs of x offset and position, in the order of the captions below: Presence stands in
        // the middle, LPF at its upper end and HPF at its lower end.
        const std::pair<int, float> knobs[] = { { 280, 0.5f }, { 420, 1.0f }, { 550, 0.0f } };
        for (auto [kx, p] : knobs)
        {
            const auto bg = r.get ("Knob/IRLoader/background.png"), ptr = r.get ("Knob/IRLoader/knob.png");
            g.drawImage (bg, x + kx, 151 + 25, 70, 70, 0, 0, bg.getWidth(), bg.getHeight());
            // Same sweep as on the loader's knobs, here for 70-pixel knobs that pivot at 35, 35.
            const float angle = 1.2f * juce::MathConstants<float>::pi + p * 1.6f * juce::MathConstants<float>::pi;
            g.drawImageTransformed (ptr, juce::AffineTransform::scale (70.0f / static_cast<float> (ptr.getWidth()))
                                             .rotated (angle, 35.0f, 35.0f)
                                             .translated (static_cast<float> (x + kx), 176.0f));
            g.setColour (juce::Colours::darkgrey);
            // A box to the right of the knob, level with its centre: 26 plus half of 18 is 35,
            // half the knob's height.
            g.fillRect (x + kx + 70, 151 + 25 + 26, 50, 18);
        }
        const std::pair<Rect, const char*> captions[] = { { { 337, 68, 75, 16 }, "Presence" },
                                                          { { 494, 68, 35, 16 }, "LPF" },
                                                          { { 625, 68, 35, 16 }, "HPF" } };
        // The captions are measured from the panel's corner, hence the shift by x and 151.
        for (auto& [area, text] : captions)
            Drawing::text (g, text, area.translated (static_cast<float> (x), 151.0f),
                           ArtworkFonts::get (ArtworkFonts::sansBold, 14.0f), juce::Colours::white);
        g.drawImageAt (r.get ("Switch/switch-h-on.png"), x + 717, 151 + 45);
    }

    // Bottom bar with its knobs at their first-start values, meters and switches.
    g.drawImageAt (r.get ("Panel/bottom.png"), 0, 505);
    // Pairs of x position and frame number, not sorted from left to right. The 64-pixel squares
    // start at y 555 and end at 619, just inside the window.
    const std::pair<int, int> knobFrames[] = { { 74, 50 },  { 786, 50 }, { 232, 20 }, { 368, 50 },
                                               { 449, 50 }, { 530, 50 }, { 660, 30 } };
    for (auto [x, frame] : knobFrames)
        r.drawFrame (g, "Knob/Bottom/bottom.png", frame, Rect (static_cast<float> (x), 555.0f, 64.0f, 64.0f));
    const auto meterImage = r.get ("Meter/level.png");
    // Meter frames are 102 x 17 and stacked downwards, so frame 15 starts at row 255. drawFrame
    // does not fit here because it takes frames to be square.
    for (auto [x, frame] : { std::pair<int, int> { 55, 15 }, { 767, 12 } })
        g.drawImage (meterImage, x, 530, 102, 17, 0, frame * 17, 102, 17);
    for (auto [x, on] : { std::pair<int, bool> { 176, true }, { 320, false }, { 602, true } })
        g.drawImageAt (r.get (on ? "Switch/bottom-switch-on.png" : "Switch/bottom-switch-off.png"), x, 530);

    // Side panel: tabs and the amplifier grid, two cells a row.
    const Rect side (924, 44, 276, 576);
    g.setColour (juce::Colours::black);
    g.fillRect (side);
    g.setColour (juce::Colour (0xff666667));
    g.fillRect (Rect (924, 44, 1, 576));
    Drawing::text (g, "Amplifiers", Rect (934, 50, 120, 24), label (15.0f), juce::Colour (0xffe19f11));
    Drawing::text (g, "Cabinets", Rect (1060, 50, 120, 24), label (15.0f), juce::Colour (0xff999999));
    // Holds pointers into the list of designs, not copies, so that list must stay in place while
    // the grid is drawn.
    std::vector<const AmpDesign*> sorted;
    for (auto& d : ampDesigns())
        sorted.push_back (&d);
    // The comparison counts upper and lower case as different, so capitals sort before small
    // letters.
    std::sort (sorted.begin(), sorted.end(),
               [] (auto* a, auto* b) { return juce::String (a->name).compare (b->name) < 0; });
    for (size_t i = 0; i < sorted.size(); ++i)
    {
        // Even entries go to the left column and odd ones to the right, 85 pixels a row: entry 3
        // lands at x 1080, y 173.
        const float cx = 924.0f + (i % 2 == 0 ? 8.0f : 156.0f), cy = 80.0f + 8.0f + 85.0f * static_cast<float> (i / 2);
        // Row 6 starts at 598 and is cut by the image's edge; row 7 would start at 683, so the
        // grid ends after 14 amplifiers.
        if (cy > 620.0f)
            break;
        // The fourth cell is shown as if the mouse were over it. Its black ground and frame are
        // painted before the thumbnail, which would otherwise be covered.
        const bool hover = i == 3;
        if (hover)
        {
            g.setColour (juce::Colours::black);
            g.fillRect (Rect (cx, cy, 112, 69));
            g.setColour (juce::Colour (0xffe19f11));
            g.drawRect (Rect (cx, cy, 112, 69), 1.0f);
        }
        r.drawFit (g, AmpArt::thumbnailName (*sorted[i]), Rect (cx, cy, 112, 53));
        Drawing::text (g, sorted[i]->name, Rect (cx, cy + 53, 112, 16), label (13.0f),
                       hover ? juce::Colour (0xffe19f11) : juce::Colour (0xddffffff));
    }
    return image;
}

// Pictures laid out in rows, each with its name underneath.
juce::Image sheet (Renderer& r, const std::vector<juce::String>& names, int width, float maxW, float maxH,
                   const juce::String& title)
{
    // sheet works in two passes: the first flows the pictures into rows and records their areas,
    // as the image's height is known only after the last row, and the second paints them. Names
    // without a valid picture are skipped and take up no room.
    struct Cell
    {
        juce::String name;
        Rect area;
    };
    std::vector<Cell> cells;
    float x = 20.0f, y = 50.0f, rowH = 0.0f;
    for (auto& name : names)
    {
        auto image = r.get (name);
        if (! image.isValid())
            continue;
        float w = static_cast<float> (image.getWidth()), h = static_cast<float> (image.getHeight());
        // A picture more than 20 times as tall as wide counts as a strip of square frames. It gets
        // room for three frames side by side with two 8-pixel gaps: a 64-pixel strip takes 208 x
        // 64.
        const bool strip = h > w * 20.0f;
        if (strip)
            w = static_cast<float> (image.getWidth()) * 3.0f + 16.0f, h = static_cast<float> (image.getWidth());
        // The tightest limit wins, and the 1 keeps small pictures from being enlarged. A 1600 x
        // 420 picture under limits of 1200 x 420 is drawn at 0.75, as 1200 x 315.
        const float k = std::min ({ 1.0f, maxW / w, maxH / h });
        w *= k;
        h *= k;
        // Narrow pictures still take up 130 pixels, which leaves some room for their captions.
        const float cellW = std::max (w, 110.0f) + 20.0f;
        if (x + cellW > static_cast<float> (width) - 10.0f)
        {
            x = 20.0f;
            // The 34 pixels between rows hold the caption, which starts 3 pixels under the picture
            // and is 14 high.
            y += rowH + 34.0f;
            rowH = 0.0f;
        }
        cells.push_back ({ name, Rect (x, y, w, h) });
        x += cellW;
        rowH = std::max (rowH, h);
    }
    const int height = juce::roundToInt (y + rowH + 50.0f);
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff3a3c40));
    Drawing::text (g, title, Rect (20, 12, static_cast<float> (width - 40), 26),
                   ArtworkFonts::get (ArtworkFonts::sansBold, 20.0f), juce::Colours::white,
                   juce::Justification::centredLeft);
    for (auto& c : cells)
    {
        auto picture = r.get (c.name);
        // A checkerboard under each picture shows where it is transparent.
        g.setColour (juce::Colour (0xff55585c));
        g.fillRect (c.area);
        // This test has to agree with the one in the first pass, or the area would have the wrong
        // shape for what is drawn in it.
        if (picture.getHeight() > picture.getWidth() * 20)
        {
            const float s = c.area.getHeight();
            // Shows frames 0, 50 and 100, so a strip needs at least 101 frames for all three to
            // appear.
            for (int i = 0; i < 3; ++i)
                r.drawFrame (g, c.name, i * 50,
                             Rect (c.area.getX() + static_cast<float> (i) * (s + 8.0f), c.area.getY(), s, s));
        }
        else
            g.drawImage (picture, c.area, juce::RectanglePlacement::stretchToFit);
        Drawing::text (g, c.name + "  " + juce::String (picture.getWidth()) + "x" + juce::String (picture.getHeight()),
                       Rect (c.area.getX(), c.area.getBottom() + 3.0f, std::max (c.area.getWidth(), 300.0f), 14.0f),
                       label (11.0f), juce::Colour (0xffdddddd), juce::Justification::centredLeft);
    }
    return image;
}
} // namespace

void writeAll (const ImageWriter& writer, const juce::File& folder)
{
    // Each sheet is a task of its own, with its own cache of rendered pictures, run on a few threads.
    std::vector<std::function<void()>> tasks;
    std::vector<juce::String> fixed, thumbs, cabs, pedals;
    // Each picture joins the first group that matches. Thumbnails are tested first, since
    // "IRLoader/thumb.png" would otherwise end up among the fixed pictures. Names under "Amp/"
    // join no sheet, because every amplifier gets a page of its own below.
    for (auto& p : writer.getPictures())
    {
        if (p.name.contains ("-Thumb/") || p.name == "IRLoader/thumb.png")
            thumbs.push_back (p.name);
        else if (p.name.startsWith ("Cab/"))
            cabs.push_back (p.name);
        else if (p.name.startsWith ("Booster/") || p.name.startsWith ("Knob/Pedal")
                 || p.name.startsWith ("Switch/Pedal"))
            pedals.push_back (p.name);
        else if (! p.name.startsWith ("Amp/"))
            fixed.push_back (p.name);
    }
    auto addSheet = [&] (std::vector<juce::String> names, int width, float maxW, float maxH, const char* title,
                         const char* file) {
        // The task runs after addSheet has returned, so it keeps its own copy of names. title and
        // file are plain pointers and must point to text that lives on, such as the literals
        // passed here.
        tasks.push_back ([&writer, folder, names, width, maxW, maxH, title, file] {
            Renderer r { writer, {} };
            ImageWriter::writePng (sheet (r, names, width, maxW, maxH, title), folder.getChildFile (file));
        });
    };
    addSheet (fixed, 1800, 1200.0f, 420.0f, "Fixed pictures, switches and knob strips (frames 0, 50, 100)",
              "artwork-contact-sheet.png");
    // The limit is twice 112 x 53, so thumbnails up to double size are shown unscaled.
    addSheet (thumbs, 1500, 224.0f, 106.0f, "Thumbnails (112 x 53 at 1x)", "artwork-thumbnails.png");
    addSheet (cabs, 1700, 800.0f, 345.0f, "Cabinet panels", "artwork-cabinets.png");
    addSheet (pedals, 1300, 300.0f, 345.0f, "Pedals", "artwork-pedals.png");

    // One picture per amplifier: the panel with its controls as the editor shows it, lit, over the off picture.
    for (auto& design : ampDesigns())
        tasks.push_back ([&writer, folder, &d = design] {
            // d refers to the entry in the list of designs and is not a copy, so the list must
            // stay in place until the tasks have run.
            Renderer r { writer, {} };
            const auto plan = AmpArt::plan (d, describeModel (d.id));
            // The page stacks a title, the lit panel from y 34 and the off picture from 54 +
            // PANEL_H, leaving 20 pixels between them, 26 below and 20 at each side.
            juce::Image image (juce::Image::ARGB, AmpArt::PANEL_W + 40, AmpArt::PANEL_H * 2 + 80, true);
            juce::Graphics g (image);
            g.fillAll (juce::Colour (0xff1a1b1e));
            Drawing::text (g, juce::String (d.id) + "  " + d.name + "  (" + d.category + ")", Rect (20, 6, 800, 24),
                           ArtworkFonts::get (ArtworkFonts::sansBold, 16.0f), juce::Colours::white,
                           juce::Justification::centredLeft);
            {
                // The shift has to end with this block, because the off picture is placed in page
                // coordinates.
                juce::Graphics::ScopedSaveState s (g);
                g.setOrigin (20, 34);
                AmpArt::paintWithControls (g, d, plan, true, 1.0f);
            }
            g.drawImageAt (r.get (AmpArt::pictureName (d, false)), 20, 54 + AmpArt::PANEL_H);
            // Id and slug together must be unique, or two tasks would write the same file.
            ImageWriter::writePng (image, folder.getChildFile ("amp-" + juce::String (d.id) + "-" + d.slug + ".png"));
        });

    // The pedal selector (300 x 365) as its call-out box shows it, one pedal after the other.
    tasks.push_back ([folder] {
        // Room for three pedals, whose boxes start at 10, 330 and 650. A fourth would start at
        // 970, outside the 960-pixel image, so more pedals need a wider one.
        juce::Image image (juce::Image::ARGB, 3 * 320, 385, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff1a1b1e));
        int x = 10;
        for (auto& pedal : PedalArt::pedals())
        {
            g.setColour (juce::Colour (0xff0b0b0b));
            g.fillRoundedRectangle (Rect (static_cast<float> (x), 10.0f, 300.0f, 365.0f), 6.0f);
            // Made anew on every pass, so that each origin counts from the page's corner;
            // otherwise the shifts would add up from pedal to pedal.
            juce::Graphics::ScopedSaveState s (g);
            // Puts the panel's middle on the middle of the box: 150 is half its width, and 182 is
            // half of 365, rounded down.
            g.setOrigin (x + 150 - PedalArt::PANEL_W / 2, 10 + 182 - PedalArt::PANEL_H / 2);
            PedalArt::paintWithControls (g, pedal, 1.0f);
            x += 320;
        }
        ImageWriter::writePng (image, folder.getChildFile ("pedal-selector-mock.png"));
    });
    const std::pair<int, const char*> mocks[] = { { 0, "window-mock.png" },
                                                  { 1, "window-mock-cabinet.png" },
                                                  { 2, "window-mock-ir-loader.png" } };
    // Both values are copied under new names because C++17 does not let a lambda capture a
    // structured binding directly, and the task runs after this loop has ended.
    for (auto& [shown, file] : mocks)
        tasks.push_back ([&writer, folder, shown = shown, file = file] {
            Renderer r { writer, {} };
            ImageWriter::writePng (windowMock (r, shown), folder.getChildFile (file));
        });

    // The tasks can overlap and finish in any order, so none may rely on another's file, and
    // shared helpers such as ArtworkFonts::get and describeModel must stand being called from
    // several threads at once.
    ImageWriter::runTasks (tasks);
}
} // namespace ContactSheet
