/*
 * Describes the pedals as data and paints their panels, thumbnails, foot switch, light and knob
 * strips. pedals() builds the list once through make, which takes the caption texts from the
 * effect models and stops with an exception when a layout and its model disagree in size.
 * paintPedal draws just the bare panel, and paintWithControls adds the controls on top for the
 * thumbnails. addPictures only registers drawing functions with the writer, which calls them
 * later; they refer to entries of the static list, so that list must not change afterwards.
 */
#include "tools/artwork/PedalArt.h"

#include "core/catalogue/EffectsManager.h"
#include "tools/artwork/AmpDesigns.h"
#include "tools/artwork/Drawing.h"
#include "tools/artwork/Textures.h"

#include <stdexcept>

namespace PedalArt
{
namespace
{
using Drawing::Point;
using Drawing::Rect;
using Kind = AmpArt::Control::Kind;

const char* const FOOT_ON = "Switch/Pedal/footswitch-on.png";
const char* const FOOT_OFF = "Switch/Pedal/footswitch-off.png";
const char* const LED_ON = "Switch/Pedal/led-on.png";
const char* const LED_OFF = "Switch/Pedal/led-off.png";
constexpr int FOOT_SIZE = 58;
constexpr int LED_SIZE = 16;

// Turns a centre into whole-unit bounds: a 54 unit knob at (56, 72) gets its top left corner at
// (29, 45).
juce::Rectangle<int> box (float cx, float cy, int w, int h)
{
    return { juce::roundToInt (cx - static_cast<float> (w) * 0.5f),
             juce::roundToInt (cy - static_cast<float> (h) * 0.5f), w, h };
}

// Returns the names in the order of the model's parameters, so an index from a layout can be used
// directly. An id without a model throws here, before anything is painted.
juce::StringArray parameterNames (int id)
{
    auto model = EffectsManager::getPedalEffect (id);
    if (model == nullptr)
        throw std::runtime_error ("no pedal model for " + std::to_string (id));
    juce::StringArray names;
    // One buffer serves all parameters; the string array takes its own copy before the next name
    // overwrites it.
    char text[IAudioProcessor::NAME_BUFFER_SIZE] = {};
    for (int i = 0; i < model->getParamNum(); ++i)
    {
        model->getParamName (i, text);
        names.add (text);
    }
    return names;
}

// Knobs at the given centres (parameter index, x, y, size), switches likewise; the foot switch and LED are
// the same on every pedal.
Pedal make (int id, const char* name, const char* slug, const char* logo, const char* subtitle, juce::uint32 body,
            juce::uint32 ink, KnobArt::Style knob, std::initializer_list<std::tuple<int, float, float, int>> knobs,
            std::initializer_list<std::tuple<int, float, float>> switches)
{
    Pedal p { id, name, slug, logo, subtitle, body, ink, knob, {}, {} };
    const auto names = parameterNames (id);
    // A caption is 90 units wide, centred on cx, with y as its top edge.
    auto caption = [&] (int param, float cx, float y) {
        p.captions.push_back ({ panelCaption (names[param]), Rect (cx - 45.0f, y, 90.0f, 16.0f), 13.0f });
    };
    for (auto [param, cx, cy, size] : knobs)
    {
        AmpArt::Control c { Kind::knob, param };
        c.bounds = box (cx, cy, size, size);
        c.image = KnobArt::imageName (knob);
        p.controls.push_back (c);
        // One unit below the knob's lower edge: a 54 unit knob centred at y = 72 gets its caption
        // at 72 + 27 + 1 = 100.
        caption (param, cx, cy + static_cast<float> (size) * 0.5f + 1.0f);
    }
    for (auto [param, cx, cy] : switches)
    {
        AmpArt::Control c { Kind::paramSwitch, param };
        c.bounds = box (cx, cy, 20, 34);
        c.onImage = "Switch/Amp/mini-on.png";
        c.offImage = "Switch/Amp/mini-off.png";
        p.controls.push_back (c);
        // Half the switch's height of 34 plus two units. For a switch at y = 150 the caption runs
        // from 169 to 185 and so ends just above the name band, which starts at 186.
        caption (param, cx, cy + 19.0f);
    }
    AmpArt::Control power { Kind::power };
    power.bounds = box (PANEL_W * 0.5f, 286.0f, FOOT_SIZE, FOOT_SIZE);
    power.onImage = FOOT_ON;
    power.offImage = FOOT_OFF;
    p.controls.push_back (power);
    AmpArt::Control led { Kind::indicator };
    led.bounds = box (PANEL_W * 0.5f, 22.0f, LED_SIZE, LED_SIZE);
    led.onImage = LED_ON;
    led.offImage = LED_OFF;
    p.controls.push_back (led);
    // Every parameter needs a place on the panel: one knob and two switches call for a model with
    // exactly three. Only the totals are compared, so the indices in a layout must be distinct and
    // within range.
    if (names.size() != static_cast<int> (knobs.size() + switches.size()))
        throw std::runtime_error (std::string ("the pedal layout of ") + name + " does not match its model");
    return p;
}

void paintFootswitch (juce::Graphics& g, Rect a, bool on)
{
    const Point c = a.getCentre();
    const float r = a.getWidth() * 0.5f;
    // Hex nut, then the chrome plunger; pressed (on) it sits a little lower and darker.
    juce::Path nut;
    nut.addPolygon (c, 6, r * 0.92f, 0.0f);
    Drawing::shadow (g, nut, r * 0.12f, 0.5f, r * 0.08f);
    g.setGradientFill (
        juce::ColourGradient (juce::Colour (0xffeeeeee), c.x, c.y - r, juce::Colour (0xff4a4a4a), c.x, c.y + r, false));
    g.fillPath (nut);
    g.setColour (juce::Colour (0xff262626));
    g.strokePath (nut, juce::PathStrokeType (r * 0.03f));
    const float pr = r * 0.56f;
    // Half of a 58 unit switch is 29, so the pressed plunger moves down by 1.16 units.
    const Point pc = c.translated (0.0f, on ? r * 0.04f : 0.0f);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    // The dark ellipse reaches below the plunger, to 1.2 pr, but not above it, and so reads as a
    // shadow cast by light from above.
    g.fillEllipse (pc.x - pr * 1.08f, pc.y - pr * 1.0f, pr * 2.16f, pr * 2.2f);
    juce::ColourGradient chrome (juce::Colour (on ? 0xffd0d0d0 : 0xffffffff), pc.x - pr * 0.4f, pc.y - pr,
                                 juce::Colour (0xff3a3a3a), pc.x + pr * 0.4f, pc.y + pr, false);
    chrome.addColour (0.5, juce::Colour (on ? 0xff7a7a7a : 0xff9a9a9a));
    g.setGradientFill (chrome);
    g.fillEllipse (pc.x - pr, pc.y - pr, pr * 2.0f, pr * 2.0f);
    g.setColour (juce::Colours::white.withAlpha (on ? 0.3f : 0.6f));
    g.fillEllipse (pc.x - pr * 0.5f, pc.y - pr * 0.7f, pr * 0.7f, pr * 0.4f);
}
} // namespace

const std::vector<Pedal>& pedals()
{
    using S = KnobArt::Style;
    // Built on the first call and kept until the program ends, which lets addPictures hand out
    // references to the entries. If make throws, the list stays unbuilt and the exception reaches
    // the caller.
    static const std::vector<Pedal> all = [] {
        std::vector<Pedal> v;
        // Green9: drive and level large, tone small between them.
        v.push_back (make (3, "Emerald Overdrive", "emerald-overdrive", "EMERALD", "OVERDRIVE", 0xff2e8a4c, 0xfff4f4ec,
                           S::pedalBlack,
                           { { 0, 56.0f, 72.0f, 54 }, { 1, 120.0f, 104.0f, 42 }, { 2, 184.0f, 72.0f, 54 } }, {}));
        // AffinityBoost: gain and volume over bass and treble.
        v.push_back (make (
            29, "Golden Boost", "golden-boost", "GOLDEN", "BOOST", 0xffd2ac52, 0xff1e1608, S::pedalCream,
            { { 0, 70.0f, 68.0f, 50 }, { 2, 170.0f, 68.0f, 50 }, { 3, 70.0f, 144.0f, 44 }, { 1, 170.0f, 144.0f, 44 } },
            {}));
        // Enhancer: one gain knob and two voicing switches.
        v.push_back (make (1002, "Signal Enhancer", "signal-enhancer", "SIGNAL", "ENHANCER", 0xff2f5f9a, 0xfff0f4fa,
                           S::pedalBlack, { { 0, 120.0f, 78.0f, 62 } },
                           { { 1, 62.0f, 150.0f }, { 2, 178.0f, 150.0f } }));
        return v;
    }();
    return all;
}

juce::String pictureName (const Pedal& p) { return juce::String ("Booster/") + p.slug + ".png"; }
juce::String thumbnailName (const Pedal& p) { return juce::String ("Booster-Thumb/") + p.slug + ".png"; }

void paintPedal (juce::Graphics& g, const Pedal& p, float scale)
{
    const Rect body (10.0f, 6.0f, 220.0f, 328.0f);
    const auto path = Drawing::rounded (body, 16.0f);
    Drawing::shadow (g, path, 5.0f, 0.6f, 3.0f);
    const auto colour = juce::Colour (p.body);
    // Powder-coated cast box: fine grain, lit from above, rounded edges.
    Textures::fillWithTile (g, path, Textures::coveringTile (Textures::Covering::smooth, colour, scale), scale);
    // A see-through layer over the coat: white fades out by 45% of the height, then black grows
    // towards the bottom. The body colour keeps its hue and needs no shaded variants.
    juce::ColourGradient light (juce::Colours::white.withAlpha (0.22f), 0.0f, body.getY(),
                                juce::Colours::black.withAlpha (0.3f), 0.0f, body.getBottom(), false);
    light.addColour (0.45, juce::Colours::transparentWhite);
    g.setGradientFill (light);
    g.fillPath (path);
    Drawing::bevel (g, body, 16.0f, 3.0f, 0.35f, 0.5f);
    Drawing::bevel (g, body.reduced (5.0f), 12.0f, 1.0f, 0.0f, 0.25f);
    for (auto c : { Point (26.0f, 22.0f), Point (214.0f, 22.0f), Point (26.0f, 318.0f), Point (214.0f, 318.0f) })
        Drawing::screw (g, c, 3.6f, c.y * 0.02f);

    const auto ink = juce::Colour (p.ink);
    // Only the scale around a knob belongs to the panel, at a radius 4 units beyond the knob's
    // edge (31 for a 54 unit knob). The knob itself is left out because it turns.
    for (auto& c : p.controls)
        if (c.kind == Kind::knob)
            Drawing::knobScale (g, c.bounds.toFloat().getCentre(),
                                static_cast<float> (c.bounds.getWidth()) * 0.5f + 4.0f, ink.withAlpha (0.85f), false);
    for (auto& c : p.captions)
        Drawing::engraved (g, c.text, c.area, ArtworkFonts::get (ArtworkFonts::sansBold, c.height), ink,
                           juce::Justification::centredTop, 0.08f, 0.8f);

    // The name on a printed band.
    const Rect band (body.getX(), 186.0f, body.getWidth(), 52.0f);
    g.setColour (juce::Colours::black.withAlpha (0.16f));
    g.fillRect (band);
    g.setColour (ink.withAlpha (0.7f));
    g.fillRect (Rect (band.getX(), band.getY(), band.getWidth(), 1.2f));
    g.fillRect (Rect (band.getX(), band.getBottom() - 1.2f, band.getWidth(), 1.2f));
    auto logoFont = ArtworkFonts::get (ArtworkFonts::sansBoldItalic, 27.0f);
    logoFont.setExtraKerningFactor (0.06f);
    Drawing::engraved (g, p.logo, Rect (band.getX(), band.getY() + 3.0f, band.getWidth(), 30.0f), logoFont, ink,
                       juce::Justification::centred, 0.06f, 1.0f);
    Drawing::text (g, p.subtitle, Rect (band.getX(), band.getY() + 31.0f, band.getWidth(), 16.0f),
                   ArtworkFonts::get (ArtworkFonts::sansBold, 13.0f), ink.withAlpha (0.9f),
                   juce::Justification::centred, 0.35f);
    // Jacks on the sides, seen edge-on.
    for (float y : { 100.0f })
    {
        g.setColour (juce::Colour (0xff8a8a8a));
        // The body spans x from 10 to 230, so each jack overlaps it by 2 units and sticks out by
        // 6.
        g.fillRoundedRectangle (Rect (4.0f, y, 8.0f, 24.0f), 2.0f);
        g.fillRoundedRectangle (Rect (228.0f, y, 8.0f, 24.0f), 2.0f);
    }
}

void paintWithControls (juce::Graphics& g, const Pedal& p, float scale)
{
    paintPedal (g, p, scale);
    // Shows one fixed state: knobs straight up, foot switch pressed, light on and parameter
    // switches off. The painting order matters, as the controls must cover the panel.
    for (auto& c : p.controls)
    {
        const auto a = c.bounds.toFloat();
        if (c.kind == Kind::knob)
            KnobArt::drawKnob (g, p.knob, a, 0.0f);
        else if (c.kind == Kind::power)
            paintFootswitch (g, a, true);
        else if (c.kind == Kind::indicator)
            Drawing::led (g, a.getCentre(), a.getWidth() * 0.3f, juce::Colour (0xffff3030), true);
        else
            AmpArt::paintSwitch (g, c.offImage, a);
    }
}

void addPictures (ImageWriter& writer)
{
    writer.add (FOOT_ON, FOOT_SIZE, FOOT_SIZE,
                [] (juce::Graphics& g, float) { paintFootswitch (g, Rect (0, 0, FOOT_SIZE, FOOT_SIZE), true); });
    writer.add (FOOT_OFF, FOOT_SIZE, FOOT_SIZE,
                [] (juce::Graphics& g, float) { paintFootswitch (g, Rect (0, 0, FOOT_SIZE, FOOT_SIZE), false); });
    for (bool on : { true, false })
        writer.add (on ? LED_ON : LED_OFF, LED_SIZE, LED_SIZE, [on] (juce::Graphics& g, float) {
            Drawing::led (g, { LED_SIZE * 0.5f, LED_SIZE * 0.5f }, LED_SIZE * 0.3f, juce::Colour (0xffff3030), on);
        });
    // 62 units is the size of the largest pedal knob in the list above. At scale 2 a strip is 124
    // pixels wide and 12524 high.
    for (auto style : { KnobArt::Style::pedalBlack, KnobArt::Style::pedalCream })
        writer.add (KnobArt::imageName (style), 62, 62 * KnobArt::FRAMES,
                    [style] (juce::Graphics& g, float) { KnobArt::drawStrip (g, style, 62.0f); });
    for (auto& p : pedals())
    {
        // The reference to p stays valid after this function returns because the list is static;
        // on and style above are loop copies and have to be captured by value.
        writer.add (pictureName (p), PANEL_W, PANEL_H,
                    [&p] (juce::Graphics& g, float scale) { paintPedal (g, p, scale); });
        writer.add (thumbnailName (p), 112, 53, [&p] (juce::Graphics& g, float scale) {
            const float fit = 50.0f / static_cast<float> (PANEL_H);
            // The panel is shrunk to a height of 50, which leaves 1.5 units above and below in the
            // 53 unit thumbnail, and is centred across the 112. Scaling comes before the shift, so
            // the shift is in thumbnail units.
            g.addTransform (juce::AffineTransform::scale (fit).translated ((112.0f - PANEL_W * fit) * 0.5f, 1.5f));
            // The product is the real number of pixels per panel unit, so the grain is made for
            // the reduced size.
            paintWithControls (g, p, scale * fit);
        });
    }
}
} // namespace PedalArt
