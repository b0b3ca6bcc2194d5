/*
 * Paints the cabinet pictures: an 800 by 345 panel and a small thumbnail for each cabinet of the
 * response table. cabinets() joins the table's rows to the looks by position once and keeps the
 * result for the whole run, and addPictures() queues two drawing callbacks per entry that refer
 * into that list. Both pictures go through paintCabinet(), which works in inches times a fixed
 * unit and fits the result into the area it is given. paintPanel() surrounds it with the control
 * plate, a rating plate and a microphone, and repeats the same fitting so that the microphone
 * meets the right cone.
 */
#include "tools/artwork/CabinetArt.h"

#include "tools/artwork/Drawing.h"
#include "tools/responses/CabinetTable.h"

#include <cmath>

namespace CabinetArt
{
namespace
{
using Drawing::Point;
using Drawing::Rect;
using C = Textures::Cloth;
using V = Textures::Covering;

// The part of a cabinet's appearance that the response table does not supply. cabinets() copies
// these fields into Cabinet, where corners becomes metalCorners, and a piping of 0 leaves the bead
// out.
struct Look
{
    V covering;
    juce::uint32 tolex;
    C cloth;
    juce::uint32 clothTint;
    juce::uint32 piping;
    bool corners;
};

// One look per cabinet, in id order: 801 to 821.
const Look looks[] = {
    { V::smooth, 0xff161616, C::silverSparkle, 0xffb8bcc0, 0xffc8c8c8, false }, // DARK LUX 1x12
    { V::smooth, 0xff141414, C::blackMesh, 0xff1e1e1e, 0, true },               // GER V30 4x12
    { V::smooth, 0xff181818, C::diamond, 0xff5a3a22, 0xffd8c8a8, false },       // VOXY TB 2x12
    { V::levant, 0xff1b1b1b, C::basketWeave, 0xff3b3631, 0xffe8e2d0, true },    // BRIT TRAD 4x12
    { V::smooth, 0xff151515, C::perforated, 0xff2c2c2e, 0, true },              // WORK MAN 4x10
    { V::smooth, 0xff141414, C::blackMesh, 0xff222222, 0xffc0c0c0, false },     // JAZZ TWIN 2x12
    { V::levant, 0xff131313, C::blackMesh, 0xff181818, 0, true },               // USA RECT 4x12
    { V::rhino, 0xff3a3a3e, C::perforated, 0xff3a3a3c, 0, true },               // MK BASS 2x10
    { V::levant, 0xff171717, C::goldWeave, 0xff1a1a1a, 0, false },              // FREE CAB 2x12
    { V::tweed, 0xffd8c08a, C::linen, 0xff7a5636, 0, false },                   // BASE MAN 2x12
    { V::smooth, 0xffe6dcc4, C::wheat, 0xffa08f6c, 0, true },                   // AREA 65 4x12
    { V::smooth, 0xff141414, C::blackMesh, 0xff262626, 0xffb8b8b8, true },      // BIG SV 8x10
    { V::levant, 0xff1a1a1a, C::wheat, 0xffb09a70, 0xffe8e2d0, true },          // HIWY VINT 4x12
    { V::levant, 0xff161616, C::silverSparkle, 0xffa8aeb4, 0, true },           // ADAM TOP 4x10
    { V::levant, 0xff1a1a24, C::blueCloth, 0xff50586a, 0, true },               // BOG V30 4x12
    { V::smooth, 0xff1a1a1a, C::silverSparkle, 0xffc8ccd0, 0xffd0d0d0, false }, // SILV TWIN 2x12
    { V::smooth, 0xff121212, C::blackMesh, 0xff1a1a1a, 0xff4a6aa8, true },      // DIZZ V30 4x12
    { V::smooth, 0xff5a5e64, C::perforated, 0xff8a8e94, 0, true },              // ALU BASS 4x10
    { V::levant, 0xff161616, C::silverSparkle, 0xffa8aeb4, 0, true },           // ADAM BTM 1x15
    { V::levant, 0xffb8bcc4, C::basketWeave, 0xff55565a, 0xff202020, true },    // BRIT JUBY 2x12
    { V::smooth, 0xff121212, C::blackMesh, 0xff1c1c1c, 0xffff8a20, true },      // GER TRIP 4x12
};

// Front size in inches and the speaker grid (columns x rows).
void dimensions (const Cabinet& cab, float& w, float& h, int& cols, int& rows)
{
    // One speaker stands alone and any other count fills two columns, so the grid only matches the
    // count when that is 1 or even. A count of 4 gives 2 x 2 and 8 gives 2 x 4.
    cols = cab.speakers == 1 ? 1 : 2;
    rows = cab.speakers <= 2 ? 1 : cab.speakers / 2;
    // Each speaker takes its nominal size plus 2.2 inches, and the box adds 4.5 in both
    // directions. A 4x12 has a pitch of 14.2 and measures 32.9 by 32.9, an 8x10 has a pitch of
    // 12.2 and measures 28.9 by 53.3.
    const float pitch = static_cast<float> (cab.inches) + 2.2f;
    w = static_cast<float> (cols) * pitch + 4.5f;
    h = static_cast<float> (rows) * pitch + 4.5f;
    if (cab.speakers == 1)
        h += 2.0f; // a single speaker sits in a slightly taller box
}

// Draws one driver from the back to the front, each disc covering the middle of the one before, so
// the order of the calls matters. All sizes are fractions of r, the outer radius of the frame.
void speaker (juce::Graphics& g, Point c, float r)
{
    // Frame, surround, cone with its ribs, dust cap.
    g.setColour (juce::Colour (0xff0a0a0a));
    g.fillEllipse (c.x - r, c.y - r, r * 2.0f, r * 2.0f);
    g.setGradientFill (
        juce::ColourGradient (juce::Colour (0xff4a4a4a), c.x, c.y - r, juce::Colour (0xff151515), c.x, c.y + r, false));
    // The stroke is 0.06 r wide and centred on 0.96 r, so it covers 0.93 r to 0.99 r and stays
    // inside the black frame. The cone ends at 0.86 r, which leaves a dark ring between the two.
    g.drawEllipse (c.x - r * 0.96f, c.y - r * 0.96f, r * 1.92f, r * 1.92f, r * 0.06f);
    const float cone = r * 0.86f;
    // The radial gradient starts up and to the left of the centre, so the cone looks lit from that
    // side.
    juce::ColourGradient coneFill (juce::Colour (0xff3a3632), c.x - cone * 0.3f, c.y - cone * 0.3f,
                                   juce::Colour (0xff0c0b0a), c.x + cone, c.y + cone, true);
    g.setGradientFill (coneFill);
    g.fillEllipse (c.x - cone, c.y - cone, cone * 2.0f, cone * 2.0f);
    for (int i = 1; i <= 3; ++i)
    {
        // The ribs fall at 0.61, 0.77 and 0.93 of the cone's radius: outside the dust cap, which
        // reaches about 0.35 of it, and inside the cone's edge.
        const float rr = cone * (0.45f + 0.16f * static_cast<float> (i));
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.drawEllipse (c.x - rr, c.y - rr, rr * 2.0f, rr * 2.0f, r * 0.02f);
    }
    const float cap = r * 0.3f;
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff5a5650), c.x, c.y - cap, juce::Colour (0xff141414), c.x,
                                             c.y + cap, false));
    g.fillEllipse (c.x - cap, c.y - cap, cap * 2.0f, cap * 2.0f);
}

juce::String sizeText (const Cabinet& cab)
{
    return juce::String (cab.speakers) + " x " + juce::String (cab.inches) + "\"";
}

// Bass is tested first and decides the text alone. A cabinet with neither flag set counts as
// closed.
juce::String enclosureText (const Cabinet& cab)
{
    return cab.bass ? "SEALED BASS" : cab.openBack ? "OPEN BACK" : "CLOSED BACK";
}
} // namespace

// Built on the first call and never changed afterwards, so references to its elements stay valid
// until the program ends. addPictures() relies on that.
const std::vector<Cabinet>& cabinets()
{
    static const std::vector<Cabinet> all = [] {
        std::vector<Cabinet> v;
        int index = 0;
        for (const auto& row : CabinetTable::CABINETS)
        {
            // Rows of other archives are passed over without advancing index, so the ids run on
            // from 801 without gaps wherever such rows stand in the table.
            if (row.archive != CabinetTable::Archive::cabinets)
                continue;
            // Row and look are matched only by their position among the kept rows. Adding,
            // removing or moving a cabinet in the table needs the same change in looks, or every
            // later cabinet wears its neighbour's materials; the ids shift in the same way.
            const auto& look = looks[index];
            // openBack and bass come from a single enclosure value, so at most one of them is
            // true. Any other enclosure leaves both false and is labelled as closed.
            v.push_back ({ 801 + index, row.name, row.speakers, row.inches,
                           row.enclosure == CabinetTable::Enclosure::openBack,
                           row.enclosure == CabinetTable::Enclosure::bass, look.covering, look.tolex, look.cloth,
                           look.clothTint, look.piping, look.corners });
            ++index;
        }
        return v;
    }();
    return all;
}

// The catalogue takes its picture path from this function as well, so the name in the XML and the
// name of the written file cannot drift apart.
juce::String pictureName (const Cabinet& cab) { return "Cab/" + juce::String (cab.id) + ".png"; }
juce::String thumbnailName (const Cabinet& cab) { return "Cab-Thumb/" + juce::String (cab.id) + ".png"; }

// Paints in layers: covering, baffle, speakers, cloth, shadows, trim, nameplate and strap. The box
// keeps its proportions and is centred in the area, but the strap rises 0.9 inch above the box, so
// callers must leave some room over the area.
void paintCabinet (juce::Graphics& g, const Cabinet& cab, Rect area, float scale)
{
    float wIn, hIn;
    int cols, rows;
    dimensions (cab, wIn, hIn, cols, rows);
    // Drawn at a fixed size per inch and scaled into the area, so cloth and grain keep their size relative
    // to the cabinet in a thumbnail too.
    constexpr float unit = 7.0f;
    // The smaller ratio wins, so the whole box fits. A 4x12 in the panel's 340 by 218 area is
    // limited by its height: 218 / 32.9 is 6.63 pixels per inch, and divided by the unit of 7 that
    // makes a fit of about 0.95.
    const float fit = juce::jmin (area.getWidth() / wIn, area.getHeight() / hIn) / unit;
    const Rect placed = Rect (wIn * unit * fit, hIn * unit * fit).withCentre (area.getCentre());
    // Undoes the transform below on return, so paintPanel() can go on drawing in panel
    // coordinates.
    juce::Graphics::ScopedSaveState state (g);
    g.addTransform (juce::AffineTransform::scale (fit).translated (placed.getX(), placed.getY()));
    // The tiles are made for a given scale, so it has to include the transform just added. From
    // here on everything is in the cabinet's own coordinates, with the origin at the top left of
    // the box.
    scale *= fit;
    const Rect body (0.0f, 0.0f, wIn * unit, hIn * unit);

    const auto bodyPath = Drawing::rounded (body, unit * 0.8f);
    Drawing::shadow (g, bodyPath, unit * 0.8f, 0.5f, unit * 0.4f);
    Textures::fillWithTile (g, bodyPath, Textures::coveringTile (cab.covering, juce::Colour (cab.tolex), scale), scale);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.12f), 0.0f, body.getY(),
                                             juce::Colours::black.withAlpha (0.3f), 0.0f, body.getBottom(), false));
    g.fillPath (bodyPath);

    // The 1.6 inches taken off each side are the visible frame of the box. paintPanel() uses the
    // same figure to find the speakers, so the two must change together.
    const Rect baffle = body.reduced (unit * 1.6f);
    const auto bafflePath = Drawing::rounded (baffle, unit * 0.4f);
    g.setColour (juce::Colour (0xff050505));
    g.fillPath (bafflePath);
    const float pitchX = baffle.getWidth() / static_cast<float> (cols),
                pitchY = baffle.getHeight() / static_cast<float> (rows);
    // Half the nominal speaker size, in drawing units. The cells of the grid are wider than that:
    // a 4x12 has 29.7 inches of baffle for two columns, or 14.85 per 12-inch speaker.
    const float r = static_cast<float> (cab.inches) * 0.5f * unit;
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < cols; ++col)
            speaker (g,
                     { baffle.getX() + pitchX * (static_cast<float> (col) + 0.5f),
                       baffle.getY() + pitchY * (static_cast<float> (row) + 0.5f) },
                     r);
    // Through a cloth the speakers are only a shadow; through steel they show.
    const float opacity = cab.cloth == Textures::Cloth::perforated ? 0.82f : 0.95f;
    // The cloth lies over the finished speakers and is nearly opaque, so little of the drivers
    // remains visible. That is why their outlines are added again on top of it below.
    Textures::fillWithTile (g, bafflePath, Textures::clothTile (cab.cloth, juce::Colour (cab.clothTint), scale), scale,
                            opacity);
    // The speakers behind the cloth: each cone a soft shadow with a faint rim where the cloth touches it.
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < cols; ++col)
        {
            const Point sc (baffle.getX() + pitchX * (static_cast<float> (col) + 0.5f),
                            baffle.getY() + pitchY * (static_cast<float> (row) + 0.5f));
            // The shadow fades from 0.34 in the middle to 0.22 at four fifths of the way and to
            // nothing at 1.02 r. The ellipse stops at r, where about 0.02 is left, so it shows no
            // hard edge.
            juce::ColourGradient cone (juce::Colours::black.withAlpha (0.34f), sc,
                                       juce::Colours::black.withAlpha (0.0f), sc.translated (r * 1.02f, 0.0f), true);
            cone.addColour (0.8, juce::Colours::black.withAlpha (0.22f));
            g.setGradientFill (cone);
            g.fillEllipse (sc.x - r, sc.y - r, r * 2.0f, r * 2.0f);
            g.setColour (juce::Colours::white.withAlpha (0.06f));
            g.drawEllipse (sc.x - r * 0.97f, sc.y - r * 0.97f, r * 1.94f, r * 1.94f, unit * 0.25f);
        }
    // Each outline is inset by exactly its own thickness from the last, so the five lie side by
    // side and form an even dark band 0.6 inch wide, as if the grille were set back into the box.
    for (int i = 0; i < 5; ++i)
    {
        g.setColour (juce::Colours::black.withAlpha (0.13f));
        g.drawRoundedRectangle (baffle.reduced (static_cast<float> (i) * unit * 0.12f), unit * 0.4f, unit * 0.12f);
    }
    if (cab.piping != 0)
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (cab.piping).brighter (0.3f), 0.0f, baffle.getY(),
                                                 juce::Colour (cab.piping).darker (0.4f), 0.0f, baffle.getBottom(),
                                                 false));
        // The bead runs just outside the baffle, on the seam between cloth and covering, and has
        // to follow both so that neither paints over it.
        g.drawRoundedRectangle (baffle.expanded (unit * 0.2f), unit * 0.5f, unit * 0.3f);
    }
    if (cab.metalCorners)
        for (int corner = 0; corner < 4; ++corner)
            Drawing::cornerCap (g, body, corner, unit * 3.0f, unit * 0.8f);

    // Nameplate at the top left of the grille.
    const auto nameFont = ArtworkFonts::get (ArtworkFonts::sansBold, unit * 1.5f).withExtraKerningFactor (0.1f);
    // The plate grows with the name but is capped at the baffle's width less two inches. As it
    // starts one inch in from the left, at least one inch of cloth stays free on the right.
    const float plateW = nameFont.getStringWidthFloat (cab.name) * 1.12f + unit * 2.0f;
    const Rect plate (baffle.getX() + unit * 1.0f, baffle.getY() + unit * 0.9f,
                      juce::jmin (plateW, baffle.getWidth() - unit * 2.0f), unit * 2.6f);
    const auto platePath = Drawing::rounded (plate, unit * 0.3f);
    Drawing::shadow (g, platePath, unit * 0.3f, 0.6f, unit * 0.15f);
    Drawing::verticalGradient (g, platePath, juce::Colour (0xffe8e8e6), juce::Colour (0xff8a8a88));
    Drawing::text (g, cab.name, plate, nameFont, juce::Colour (0xff141414), juce::Justification::centred, 0.1f);

    // A carrying strap on the top.
    const Rect handle (body.getCentreX() - unit * 3.5f, body.getY() - unit * 0.9f, unit * 7.0f, unit * 1.2f);
    g.setColour (juce::Colour (0xff0c0c0c));
    g.fillRoundedRectangle (handle, unit * 0.5f);
    g.setColour (juce::Colour (0xff8a8a8a));
    // The two metal end pieces overlap the ends of the strap and reach down across the top edge of
    // the box, so they are drawn after the strap.
    g.fillRect (Rect (handle.getX() - unit * 0.4f, body.getY() - unit * 0.3f, unit * 1.2f, unit * 0.5f));
    g.fillRect (Rect (handle.getRight() - unit * 0.8f, body.getY() - unit * 0.3f, unit * 1.2f, unit * 0.5f));
}

// Paints the full panel in fixed coordinates of the 800 by 345 picture. The knobs and the switch
// themselves are not drawn here, only the places prepared for them, so these positions have to
// agree with the editor's.
void paintPanel (juce::Graphics& g, const Cabinet& cab, float scale)
{
    // The control plate: the editor's knobs sit from x 280 to 667 and y 25 to 95, the switch at 717, 45.
    const Rect plate (8.0f, 6.0f, 784.0f, 100.0f);
    const auto platePath = Drawing::rounded (plate, 8.0f);
    Drawing::shadow (g, platePath, 4.0f, 0.6f, 2.0f);
    Textures::fillWithTile (g, platePath, Textures::brushedTile (juce::Colour (0xff2c2d31), scale, 17), scale);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.1f), 0.0f, plate.getY(),
                                             juce::Colours::black.withAlpha (0.25f), 0.0f, plate.getBottom(), false));
    g.fillPath (platePath);
    Drawing::bevel (g, plate, 8.0f, 1.4f, 0.35f, 0.7f);
    for (auto c : { Point (20.0f, 18.0f), Point (780.0f, 18.0f), Point (20.0f, 94.0f), Point (780.0f, 94.0f) })
        Drawing::screw (g, c, 3.4f, c.x * 0.013f);

    const auto amber = juce::Colour (0xffe19f11);
    Drawing::text (g, "CABINET", Rect (36.0f, 16.0f, 220.0f, 16.0f), ArtworkFonts::get (ArtworkFonts::sansBold, 12.0f),
                   amber, juce::Justification::centredLeft, 0.25f);
    auto nameFont = ArtworkFonts::get (ArtworkFonts::sansBold, 26.0f);
    // A long name is squeezed sideways and keeps its height. One measuring 300 would be scaled by
    // 0.74 to 222, which fits the 230 wide box and ends before the groove at x 262.
    if (nameFont.getStringWidthFloat (cab.name) > 222.0f)
        nameFont = nameFont.withHorizontalScale (222.0f / nameFont.getStringWidthFloat (cab.name));
    Drawing::engraved (g, cab.name, Rect (36.0f, 34.0f, 230.0f, 32.0f), nameFont, juce::Colour (0xfff2f2f2),
                       juce::Justification::centredLeft, 0.0f, 1.0f);
    Drawing::text (g, sizeText (cab) + "   " + enclosureText (cab), Rect (36.0f, 68.0f, 230.0f, 16.0f),
                   ArtworkFonts::get (ArtworkFonts::sansBold, 12.0f), juce::Colour (0xffc8c8c8),
                   juce::Justification::centredLeft, 0.1f);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillRect (Rect (262.0f, 16.0f, 1.0f, 80.0f));
    g.setColour (juce::Colours::white.withAlpha (0.08f));
    g.fillRect (Rect (263.0f, 16.0f, 1.0f, 80.0f));
    // Wells under the three rotary knobs and a slot behind the power switch.
    for (float x : { 280.0f, 420.0f, 550.0f })
    {
        // Each well is inset by 2 from the position in the list: 280 gives a circle from x 282 to
        // 348. It is darkest at the top and slightly light at the bottom, which makes it look sunk
        // into the plate.
        const Rect well (x + 2.0f, 27.0f, 66.0f, 66.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.55f), 0.0f, well.getY(),
                                                 juce::Colours::white.withAlpha (0.06f), 0.0f, well.getBottom(),
                                                 false));
        g.fillEllipse (well);
    }
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    // The slot begins 4 to the left of and 4 above the switch position of 717, 45, so a dark
    // margin shows around the switch.
    g.fillRoundedRectangle (Rect (713.0f, 41.0f, 47.0f, 32.0f), 5.0f);
    Drawing::text (g, "POWER", Rect (700.0f, 76.0f, 73.0f, 16.0f), ArtworkFonts::get (ArtworkFonts::sansBold, 12.0f),
                   juce::Colour (0xffe8e8e8), juce::Justification::centred, 0.1f);

    // The cabinet on the floor below, its rating plate to the left and a microphone at its speaker.
    const Rect cabArea (230.0f, 120.0f, 340.0f, 218.0f);
    // The area begins at y 120, below the plate's lower edge at 106, which leaves room for the
    // carrying strap above the box.
    paintCabinet (g, cab, cabArea, scale);

    const Rect spec (36.0f, 168.0f, 170.0f, 124.0f);
    const auto specPath = Drawing::rounded (spec, 4.0f);
    Drawing::shadow (g, specPath, 3.0f, 0.5f, 1.5f);
    Textures::fillWithTile (g, specPath, Textures::brushedTile (juce::Colour (0xffb8b8b4), scale, 23), scale);
    Drawing::bevel (g, spec, 4.0f, 1.2f, 0.5f, 0.5f);
    for (auto c : { Point (spec.getX() + 8.0f, spec.getY() + 8.0f), Point (spec.getRight() - 8.0f, spec.getY() + 8.0f),
                    Point (spec.getX() + 8.0f, spec.getBottom() - 8.0f),
                    Point (spec.getRight() - 8.0f, spec.getBottom() - 8.0f) })
        Drawing::screw (g, c, 2.6f, 0.4f);
    const auto ink = juce::Colour (0xff1a1a1a);
    const auto label = ArtworkFonts::get (ArtworkFonts::sansBold, 11.0f);
    const auto value = ArtworkFonts::get (ArtworkFonts::sansBold, 13.0f);
    // The rating is worked out from the speaker count alone: two or eight speakers give 4 ohms,
    // one gives 8 and any other count 16.
    const int ohms = cab.speakers == 2 || cab.speakers == 8 ? 4 : cab.speakers == 1 ? 8 : 16;
    // Power is 60 watts a speaker, or 100 in a bass cabinet, and a 15-inch size adds 150 once for
    // the whole cabinet. Four 12-inch speakers in a cabinet that is not bass come to 240 watts, a
    // single bass 15 to 250.
    const int watts = (cab.bass ? 100 : 60) * cab.speakers + (cab.inches == 15 ? 150 : 0);
    const std::pair<const char*, juce::String> rows[] = { { "SPEAKERS", sizeText (cab) },
                                                          { "ENCLOSURE", enclosureText (cab) },
                                                          { "IMPEDANCE", juce::String (ohms) + " OHMS" },
                                                          { "POWER", juce::String (watts) + " WATTS" } };
    // Caption and value share a step of 25. The four rows start at y 184, 209, 234 and 259, and
    // the last value ends at 284, inside the plate's edge at 292; a fifth row would not fit.
    float y = spec.getY() + 16.0f;
    for (auto& [k, v] : rows)
    {
        Drawing::engraved (g, k, Rect (spec.getX() + 14.0f, y, 150.0f, 12.0f), label, juce::Colour (0xff4a3a10),
                           juce::Justification::centredLeft, 0.1f);
        Drawing::engraved (g, v, Rect (spec.getX() + 14.0f, y + 11.0f, 150.0f, 14.0f), value, ink,
                           juce::Justification::centredLeft, 0.04f);
        y += 25.0f;
    }

    // Microphone on a boom from the right, aimed at the upper right speaker.
    float wIn, hIn;
    int cols, rows2;
    dimensions (cab, wIn, hIn, cols, rows2);
    // Repeats the fitting of paintCabinet(), but as pixels per inch of the panel, because that
    // function's transform is gone by now. If the fitting or the centring there changes, this must
    // follow or the microphone misses the speaker.
    const float unit = juce::jmin (cabArea.getWidth() / wIn, cabArea.getHeight() / hIn);
    const Rect body = Rect (wIn * unit, hIn * unit).withCentre (cabArea.getCentre());
    const Rect baffle = body.reduced (unit * 1.6f);
    // The middle of the right-hand column, or of the only one, in the top row, moved 1.5 inches to
    // the right of the cone's centre. For a 4x12 this gives about 459, 180.
    const Point target (baffle.getX() + baffle.getWidth() * (cols == 1 ? 0.5f : 0.75f) + unit * 1.5f,
                        baffle.getY() + baffle.getHeight() / static_cast<float> (rows2) * 0.5f);
    const Point head (target.x + unit * 2.0f, target.y + unit * 0.5f);
    const Point pivot (726.0f, 196.0f);
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    // Shadow, arm and stand come before the microphone, so its body, which reaches 64 to the right
    // of head, hides the end of the arm at 56.
    g.drawLine (juce::Line<float> (head.translated (40.0f, 6.0f), pivot.translated (3.0f, 5.0f)), 6.0f);
    g.setColour (juce::Colour (0xff3a3a3e));
    g.drawLine (juce::Line<float> (head.translated (56.0f, 0.0f), pivot), 6.0f);
    g.drawLine (juce::Line<float> (pivot, { pivot.x, 336.0f }), 7.0f);
    g.setColour (juce::Colours::white.withAlpha (0.18f));
    g.drawLine (juce::Line<float> (head.translated (56.0f, -2.0f), pivot.translated (0.0f, -2.0f)), 1.2f);
    g.drawLine (juce::Line<float> (pivot.translated (-2.0f, 0.0f), { pivot.x - 2.0f, 336.0f }), 1.2f);
    g.setColour (juce::Colour (0xff3a3a3e));
    g.setColour (juce::Colour (0xff2a2a2c));
    g.fillEllipse (pivot.x - 6.0f, pivot.y - 6.0f, 12.0f, 12.0f);
    g.drawLine (juce::Line<float> ({ pivot.x, 330.0f }, { pivot.x - 34.0f, 342.0f }), 4.0f);
    g.drawLine (juce::Line<float> ({ pivot.x, 330.0f }, { pivot.x + 30.0f, 342.0f }), 4.0f);
    // The microphone: a tapered body with a ball grille towards the speaker.
    juce::Path mic;
    // The body narrows from 16 high near the grille to 12 at the cable end. It starts 14 to the
    // right of head, and the grille reaches to 18, so no gap shows between them.
    mic.startNewSubPath (head.x + 14.0f, head.y - 8.0f);
    mic.lineTo (head.x + 64.0f, head.y - 6.0f);
    mic.lineTo (head.x + 64.0f, head.y + 6.0f);
    mic.lineTo (head.x + 14.0f, head.y + 8.0f);
    mic.closeSubPath();
    Drawing::shadow (g, mic, 3.0f, 0.5f, 2.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff5a5a5e), 0.0f, head.y - 8.0f, juce::Colour (0xff0e0e10),
                                             0.0f, head.y + 8.0f, false));
    g.fillPath (mic);
    g.setColour (juce::Colours::white.withAlpha (0.25f));
    g.fillRect (Rect (head.x + 16.0f, head.y - 5.0f, 46.0f, 1.5f));
    const Rect grilleBall (head.x - 6.0f, head.y - 10.0f, 24.0f, 20.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffd8d8d8), 0.0f, grilleBall.getY(),
                                             juce::Colour (0xff4a4a4a), 0.0f, grilleBall.getBottom(), false));
    g.fillRoundedRectangle (grilleBall, 8.0f);
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    // Five upright and four level lines, all 4 apart, make the mesh of the 24 by 20 grille. They
    // stop 2 short of its edges.
    for (int i = 1; i < 6; ++i)
        g.fillRect (Rect (grilleBall.getX() + static_cast<float> (i) * 4.0f, grilleBall.getY() + 2.0f, 0.8f,
                          grilleBall.getHeight() - 4.0f));
    for (int i = 1; i < 5; ++i)
        g.fillRect (Rect (grilleBall.getX() + 2.0f, grilleBall.getY() + static_cast<float> (i) * 4.0f,
                          grilleBall.getWidth() - 4.0f, 0.8f));
}

// Only registers the pictures; the callbacks run later, when the writer draws them. They capture a
// reference to an element of the list in cabinets(), not to anything local to this function.
void addPictures (ImageWriter& writer)
{
    for (auto& cab : cabinets())
    {
        writer.add (pictureName (cab), PANEL_W, PANEL_H,
                    [&cab] (juce::Graphics& g, float scale) { paintPanel (g, cab, scale); });
        // The area keeps 5 free at the top of the 53 high thumbnail, because the strap stands
        // above the box.
        writer.add (thumbnailName (cab), 112, 53, [&cab] (juce::Graphics& g, float scale) {
            paintCabinet (g, cab, Rect (4.0f, 5.0f, 104.0f, 46.0f), scale);
        });
    }
}
} // namespace CabinetArt
