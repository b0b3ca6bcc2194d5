/*
 * Lays out the front panel of each amplifier design, paints it and registers the pictures with an
 * ImageWriter. plan() works out where knobs, switches, captions, jacks and lamp go, and the
 * painting functions read those places from the Plan, so pictures and control bounds agree.
 * paintPanel draws the fixed panel without its movable controls, which are pictures of their own;
 * paintWithControls adds them for the thumbnails. Positions are in panel units, and the scale
 * argument goes to the texture tiles. addPictures makes one plan per design and shares it between
 * the unlit, lit and thumbnail pictures.
 */
#include "tools/artwork/AmpArt.h"

#include "tools/artwork/Drawing.h"
#include "tools/artwork/KnobArt.h"
#include "tools/artwork/Textures.h"

#include <algorithm>
#include <cmath>

namespace AmpArt
{
namespace
{
using Drawing::Point;
using Drawing::Rect;
using Kind = Control::Kind;

constexpr float CAPTION_HEIGHT = 13.0f;
constexpr float SMALL_CAPTION_HEIGHT = 11.0f;

// Switch pictures: name, size.
struct SwitchPicture
{
    const char* name;
    int w, h;
};
// The on and off pictures of a pair have the same size, because plan takes a control's bounds from
// the on picture and both are drawn into them.
const SwitchPicture batOn { "Switch/Amp/bat-on.png", 26, 44 }, batOff { "Switch/Amp/bat-off.png", 26, 44 };
const SwitchPicture rockerRedOn { "Switch/Amp/rocker-red-on.png", 26, 40 },
    rockerRedOff { "Switch/Amp/rocker-red-off.png", 26, 40 };
const SwitchPicture rockerBlackOn { "Switch/Amp/rocker-black-on.png", 26, 40 },
    rockerBlackOff { "Switch/Amp/rocker-black-off.png", 26, 40 };
const SwitchPicture miniOn { "Switch/Amp/mini-on.png", 20, 34 }, miniOff { "Switch/Amp/mini-off.png", 20, 34 };
const SwitchPicture buttonOn { "Switch/Amp/button-on.png", 38, 22 }, buttonOff { "Switch/Amp/button-off.png", 38, 22 };
// The same index picks the name here and the colour in ledArgb, so the two tables must stay in the
// same order.
const char* const ledColours[] = { "green", "amber", "red" };
const juce::uint32 ledArgb[] = { 0xff3cff6a, 0xffffb020, 0xffff3030 };
constexpr int LED_SIZE = 14;

juce::String ledName (int colour, bool on)
{
    // colour must be 0, 1 or 2. The "/led-", colour and "-on" parts are what paintSwitchPicture
    // later looks for; 1 and true give Switch/Amp/led-amber-on.png.
    return juce::String ("Switch/Amp/led-") + ledColours[colour] + (on ? "-on.png" : "-off.png");
}

// The order of knobs on a front panel: gain first, then the tone stack, presence and master last.
int frontPanelRank (const juce::String& caption)
{
    // Just the first word counts, so a caption such as "GAIN 2" ranks as GAIN; a caption without a
    // space is taken whole.
    const auto c = caption.upToFirstOccurrenceOf (" ", false, false);
    if (c == "PRE-AMP" || c == "GAIN" || c == "VOLUME" || c == "DRIVE")
        return 0;
    if (c == "BASS")
        return 1;
    if (c == "MIDDLE" || c == "MID")
        return 2;
    if (c == "TREBLE" || c == "TONE")
        return 3;
    if (c == "PRESENCE")
        return 4;
    if (c == "MASTER")
        return 5;
    return 3;
}

// One slot in the row of controls, before it has a position. param is -1 for a control tied to no
// parameter, and group is -1 for one outside the channel groups, which keeps it out of the section
// marks.
struct Item
{
    Kind kind;
    int param = -1;
    juce::String caption;
    float width = 0.0f;
    int group = 0;
};

// Sets both plate and grille and returns the strip in which the controls are laid out. With the
// panel above or below the grille, that strip is the plate itself; on a full face it is the lower
// part of the plate, ending at the same bottom edge (160 + 152 = 18 + 294 = 312).
Rect controlBand (const AmpDesign& d, Rect& plate, Rect& grille)
{
    switch (d.layout)
    {
        case AmpLayout::panelBelow:
            grille = { 22.0f, 20.0f, 816.0f, 176.0f };
            plate = { 22.0f, 208.0f, 816.0f, 102.0f };
            return plate;
        case AmpLayout::panelAbove:
            plate = { 22.0f, 18.0f, 816.0f, 102.0f };
            grille = { 22.0f, 134.0f, 816.0f, 176.0f };
            return plate;
        case AmpLayout::fullFace:
            plate = { 18.0f, 18.0f, 824.0f, 294.0f };
            grille = { 478.0f, 36.0f, 242.0f, 104.0f }; // the vent window
            return { 18.0f, 160.0f, 824.0f, 152.0f };
    }
    return plate;
}

// Any style other than bat or red rocker gets the black rocker. powerOff must make the same
// choice, or a switch would change its shape when pressed.
SwitchPicture powerOn (const AmpDesign& d)
{
    return d.power == PowerStyle::bat ? batOn : d.power == PowerStyle::rockerRed ? rockerRedOn : rockerBlackOn;
}
SwitchPicture powerOff (const AmpDesign& d)
{
    return d.power == PowerStyle::bat ? batOff : d.power == PowerStyle::rockerRed ? rockerRedOff : rockerBlackOff;
}

juce::Rectangle<int> centredBox (Point c, int w, int h)
{
    // Only the corner is rounded, so the box keeps its exact size: a 26-wide picture centred at
    // 100.4 starts at 87.
    return { juce::roundToInt (c.x - static_cast<float> (w) * 0.5f),
             juce::roundToInt (c.y - static_cast<float> (h) * 0.5f), w, h };
}
} // namespace

// Works in two passes: the first gathers the items in panel order and settles their widths and
// caption size, the second walks from left to right and turns each item into controls and
// captions. Widths must be final before the second pass, as each position depends on the items
// before it. Power, lamp and inputs follow at fixed places outside that row.
Plan plan (const AmpDesign& d, const ModelInfo& model)
{
    Plan p;
    const Rect band = controlBand (d, p.plate, p.grille);

    // The items in panel order, one group per channel of a split model.
    const bool multi = model.channels > 1;
    std::vector<Item> items;
    // A split model gets one group of knobs per channel. Otherwise there is one group, and the
    // loop below puts all parameters in it, whatever their channel.
    const int groups = model.splitChannels ? model.channels : 1;
    const int knobCount = model.names.size() - static_cast<int> (model.switchParams.size());
    const float k = knobCount <= 6 ? 56.0f : knobCount <= 8 ? 52.0f : 48.0f;
    auto isSwitch = [&] (int i) {
        return std::find (model.switchParams.begin(), model.switchParams.end(), i) != model.switchParams.end();
    };
    // A model whose channels share their knobs gets one button per channel, ahead of the knobs.
    // The buttons stand 50 apart, so three of them with their captions take 150 of these 156
    // units.
    if (multi && ! model.splitChannels)
        items.push_back ({ Kind::radioSwitch, -1, {}, 156.0f, -1 });
    for (int g = 0; g < groups; ++g)
    {
        std::vector<Item> group;
        // channelOf is read before splitChannels is tested, so it needs an entry for every name
        // even on a model that is not split.
        for (int i = 0; i < model.names.size(); ++i)
            if (model.channelOf[static_cast<size_t> (i)] == g || ! model.splitChannels)
            {
                if (isSwitch (i))
                    group.push_back ({ Kind::paramSwitch, i, "BRIGHT", 50.0f, g });
                else
                    group.push_back ({ Kind::knob, i, panelCaption (model.names[i]), k + 22.0f, g });
            }
        // Switches rank -1 and come before the gain knob. The sort is stable, so knobs of equal
        // rank, such as two with unknown captions, keep the order of the model.
        std::stable_sort (group.begin(), group.end(), [] (const Item& a, const Item& b) {
            const int ra = a.kind == Kind::paramSwitch ? -1 : frontPanelRank (a.caption);
            const int rb = b.kind == Kind::paramSwitch ? -1 : frontPanelRank (b.caption);
            return ra < rb;
        });
        if (g == 1 && model.splitChannels)
            items.push_back ({ Kind::channelSwitch, -1, "CHANNEL", 120.0f, -1 });
        items.insert (items.end(), group.begin(), group.end());
    }

    // Inputs on the left, power on the right (on a full face it sits in the top half), the rest shared out
    // evenly; a crowded panel gets smaller knobs and, where a caption would not fit, a smaller or shorter one.
    const bool fullFace = d.layout == AmpLayout::fullFace;
    // The margins keep room for the parts outside the row. A band from 22 to 838 leaves 106 to
    // 720, with the jacks to the left and the power switch and lamp to the right.
    const float left = band.getX() + (fullFace ? 60.0f : 84.0f), right = band.getRight() - (fullFace ? 24.0f : 118.0f);
    float fixedWidth = 0.0f;
    int knobSlots = 0;
    for (auto& item : items)
        if (item.kind == Kind::knob)
            ++knobSlots;
        else
            fixedWidth += item.width;
    // Switches keep their width and the knobs share what is left. Without switches on a 614-wide
    // row, 6 knobs could have 102 each and are held to 56 + 22 = 78, while 12 knobs get 51.2. The
    // jmax avoids a division by zero when there is no knob.
    const float slotW =
        juce::jmin (k + 22.0f, (right - left - fixedWidth) / static_cast<float> (juce::jmax (1, knobSlots)));
    const float k2 = juce::jmin (k, slotW - 12.0f);
    for (auto& item : items)
        if (item.kind == Kind::knob)
            item.width = slotW;
    float total = 0.0f;
    for (auto& item : items)
        total += item.width;
    // What is left over goes in equal parts to all items, switches included, so the row ends at
    // right. Six slots of 78 on 614 units get 24.3 more each; where the knobs already share all
    // the space, this is 0. There must be at least one item to divide by.
    const float extra = (right - left - total) / static_cast<float> (items.size());
    float captionHeight = CAPTION_HEIGHT;
    // Font and extra spacing must match those paintPanel draws captions with, or the fit measured
    // here would not hold on the picture.
    auto widthOf = [&] (const juce::String& text, float h) {
        return ArtworkFonts::get (ArtworkFonts::sansBold, h).withExtraKerningFactor (0.06f).getStringWidthFloat (text);
    };
    // captionHeight is shared and is not reset between items, so the widest caption sets the size
    // for all. It falls in steps of 0.5 from 13 and stops at 11 even if a caption is still too
    // wide.
    for (auto& item : items)
        while (item.kind == Kind::knob && captionHeight > SMALL_CAPTION_HEIGHT
               && widthOf (item.caption, captionHeight) > slotW + extra - 4.0f)
            captionHeight -= 0.5f;
    // Runs once the size is final and shortens only those captions that still do not fit. Sorting
    // is already done, so the short forms need no entry in frontPanelRank.
    for (auto& item : items)
        if (item.kind == Kind::knob && widthOf (item.caption, captionHeight) > slotW + extra - 4.0f)
            item.caption = item.caption.replace ("PRESENCE", "PRES.")
                               .replace ("MIDDLE", "MID")
                               .replace ("PRE-AMP", "GAIN")
                               .replace ("TREBLE", "TREB.")
                               .replace ("MASTER", "MSTR.");
    const bool sections = multi;
    // Centres knob, gap of 3 and caption as one block. In a 102-high band at y 208, a knob of 56
    // with a 13-high caption leaves 30, so the knob starts at 223; with several channels it moves
    // down 8 to make room for the heading above.
    const float knobTop =
        band.getY() + (band.getHeight() - (k2 + 3.0f + captionHeight)) * 0.5f + (sections ? 8.0f : 0.0f);
    const float knobCentreY = knobTop + k2 * 0.5f;
    const float captionY = knobTop + k2 + 3.0f;
    // Scale marks need room around the knob: a slot of 102.3 with a knob of 56 has it, one of 61.4
    // with a knob of 48 does not, as 70 is needed.
    p.knobScale = slotW + extra >= k2 + 22.0f;

    float x = left;
    // Each span starts inside out, with its start far to the right of its end, so the first item
    // of the group sets both ends.
    std::vector<std::pair<float, float>> groupSpans (static_cast<size_t> (groups), { 1.0e9f, -1.0e9f });
    for (auto& item : items)
    {
        const float w = item.width + extra;
        const float cx = x + w * 0.5f;
        auto caption = [&] (const juce::String& text, float centre, float width, float y, float h) {
            p.captions.push_back ({ text, Rect (centre - width * 0.5f, y, width, h + 3.0f), h });
        };
        switch (item.kind)
        {
            case Kind::knob:
            {
                Control c { Kind::knob, item.param };
                c.bounds = centredBox ({ cx, knobCentreY }, static_cast<int> (k2), static_cast<int> (k2));
                c.image = KnobArt::imageName (d.knob);
                p.controls.push_back (c);
                p.knobAreas.push_back (c.bounds.toFloat());
                caption (item.caption, cx, w + 4.0f, captionY, captionHeight);
                break;
            }
            case Kind::paramSwitch:
            {
                Control c { Kind::paramSwitch, item.param };
                c.bounds = centredBox ({ cx, knobCentreY }, miniOn.w, miniOn.h);
                c.onImage = miniOn.name;
                c.offImage = miniOff.name;
                p.controls.push_back (c);
                caption (item.caption, cx, w + 4.0f, captionY, captionHeight);
                break;
            }
            case Kind::channelSwitch:
            {
                Control c { Kind::channelSwitch };
                c.bounds = centredBox ({ cx, knobCentreY }, miniOn.w, miniOn.h);
                c.onImage = miniOn.name;
                c.offImage = miniOff.name;
                p.controls.push_back (c);
                caption (item.caption, cx, w, captionY, captionHeight);
                // One lamp on each side, green for channel 0 and red for channel 1. Both channels
                // exist, since this item is added only with a second group.
                for (int ch = 0; ch < 2; ++ch)
                {
                    const Point led (cx + (ch == 0 ? -36.0f : 36.0f), knobCentreY - 8.0f);
                    Control indicator { Kind::indicator, -1, ch };
                    indicator.bounds = centredBox (led, LED_SIZE, LED_SIZE);
                    indicator.onImage = ledName (ch == 0 ? 0 : 2, true);
                    indicator.offImage = ledName (ch == 0 ? 0 : 2, false);
                    p.controls.push_back (indicator);
                    caption (model.channelNames[ch], led.x, 50.0f, led.y + 10.0f, SMALL_CAPTION_HEIGHT);
                }
                break;
            }
            case Kind::radioSwitch:
            {
                for (int ch = 0; ch < model.channels; ++ch)
                {
                    // Spreads the buttons evenly about cx: three channels give offsets of -50, 0
                    // and 50, two give -25 and 25.
                    const float bx =
                        cx + (static_cast<float> (ch) - static_cast<float> (model.channels - 1) * 0.5f) * 50.0f;
                    Control c { Kind::radioSwitch, -1, ch };
                    c.bounds = centredBox ({ bx, knobCentreY + 2.0f }, buttonOn.w, buttonOn.h);
                    c.onImage = buttonOn.name;
                    c.offImage = buttonOff.name;
                    p.controls.push_back (c);
                    Control indicator { Kind::indicator, -1, ch };
                    indicator.bounds = centredBox ({ bx, knobCentreY - 20.0f }, LED_SIZE, LED_SIZE);
                    // Three channels use green, amber and red in order; with any other count the
                    // first is green and the rest are red.
                    const int colour = model.channels == 3 ? ch : (ch == 0 ? 0 : 2);
                    indicator.onImage = ledName (colour, true);
                    indicator.offImage = ledName (colour, false);
                    p.controls.push_back (indicator);
                    caption (model.channelNames[ch], bx, 50.0f, captionY, SMALL_CAPTION_HEIGHT);
                }
                caption ("CHANNEL", cx, w, knobTop - 22.0f, CAPTION_HEIGHT);
                break;
            }
            case Kind::power:
            case Kind::indicator: break;
        }
        // Items with group -1, such as the channel switch, stay out of the spans. The 4 units
        // taken off at each end keep neighbouring brackets apart.
        if (item.group >= 0 && groups > 1)
        {
            auto& span = groupSpans[static_cast<size_t> (item.group)];
            span.first = juce::jmin (span.first, x + 4.0f);
            span.second = juce::jmax (span.second, x + w - 4.0f);
        }
        x += w;
    }

    // Section marks over the channel groups of a split model.
    for (int g = 0; g < groups && groups > 1; ++g)
    {
        // The name sits on the line itself, from 9 above it to 7 below; paintPanel leaves a gap in
        // the bracket for it.
        const auto [from, to] = groupSpans[static_cast<size_t> (g)];
        const float y = knobTop - 14.0f;
        p.captions.push_back (
            { model.channelNames[g], Rect (from, y - 9.0f, to - from, CAPTION_HEIGHT + 3.0f), CAPTION_HEIGHT });
        p.brackets.push_back ({ from, y, to, y });
    }

    // Power switch and pilot lamp.
    const auto on = powerOn (d), off = powerOff (d);
    // On a full face the switch goes to the top right, beyond the vent window that ends at 720;
    // otherwise it lines up with the knobs.
    const float powerX = fullFace ? p.plate.getRight() - 78.0f : band.getRight() - 86.0f;
    const float powerY = fullFace ? 80.0f : knobCentreY;
    Control power { Kind::power };
    power.bounds = centredBox ({ powerX, powerY }, on.w, on.h);
    power.onImage = on.name;
    power.offImage = off.name;
    p.controls.push_back (power);
    const float powerCaptionY = fullFace ? powerY + 26.0f : captionY;
    p.captions.push_back (
        { "POWER", Rect (powerX - 30.0f, powerCaptionY, 60.0f, CAPTION_HEIGHT + 3.0f), CAPTION_HEIGHT });
    // The lamp is a point and not a control: paintPanel draws it into the panel, so its state
    // comes with the choice of the lit or unlit picture.
    p.lamp = { fullFace ? p.plate.getRight() - 36.0f : band.getRight() - 38.0f, powerY };

    if (fullFace)
        p.jacks = { { band.getX() + 34.0f, knobCentreY } };
    else
        p.jacks = { { band.getX() + 30.0f, knobCentreY }, { band.getX() + 62.0f, knobCentreY } };
    // Centred under the jacks: 46 is midway between 30 and 62, and a single jack has the caption
    // at its own 34.
    const float inputX = fullFace ? band.getX() + 34.0f : band.getX() + 46.0f;
    p.captions.push_back ({ "INPUT", Rect (inputX - 30.0f, captionY, 60.0f, captionHeight + 3.0f), captionHeight });
    return p;
}

juce::String pictureName (const AmpDesign& d, bool lit)
{
    return juce::String ("Amp/") + d.slug + (lit ? "-lit.png" : ".png");
}

juce::String thumbnailName (const AmpDesign& d) { return juce::String ("Amp-Thumb/") + d.slug + ".png"; }

namespace
{
void paintPlate (juce::Graphics& g, const AmpDesign& d, Rect plate, float radius, float scale)
{
    const auto path = Drawing::rounded (plate, radius);
    Drawing::shadow (g, path, 3.0f, 0.5f, 1.5f);
    const auto colour = juce::Colour (d.plate);
    switch (d.finish)
    {
        case PlateFinish::brushed:
            Textures::fillWithTile (g, path, Textures::brushedTile (colour, scale), scale);
            break;
        case PlateFinish::painted:
            Drawing::verticalGradient (g, path, colour.brighter (0.12f), colour.darker (0.18f));
            break;
        case PlateFinish::chrome:
        {
            juce::ColourGradient mirror (colour.brighter (0.6f), 0.0f, plate.getY(), colour.darker (0.5f), 0.0f,
                                         plate.getBottom(), false);
            // Uneven stops of light and dark make the hard bands of a mirror. The brushed tile
            // that follows has a fully transparent base colour, as it lies over them.
            mirror.addColour (0.28, colour.brighter (0.2f));
            mirror.addColour (0.45, colour.darker (0.35f));
            mirror.addColour (0.55, colour.brighter (0.45f));
            mirror.addColour (0.8, colour);
            g.setGradientFill (mirror);
            g.fillPath (path);
            Textures::fillWithTile (g, path, Textures::brushedTile (juce::Colours::grey.withAlpha (0.0f), scale),
                                    scale);
            break;
        }
        case PlateFinish::tread:
            Textures::fillWithTile (g, path, Textures::treadPlateTile (colour, scale), scale);
            break;
    }
    // A soft sheen from the top and a darker bottom edge, as the light falls on a real faceplate.
    juce::ColourGradient sheen (juce::Colours::white.withAlpha (0.14f), 0.0f, plate.getY(),
                                juce::Colours::black.withAlpha (0.16f), 0.0f, plate.getBottom(), false);
    sheen.addColour (0.4, juce::Colours::transparentWhite);
    g.setGradientFill (sheen);
    g.fillPath (path);
    Drawing::bevel (g, plate, radius, 1.4f, 0.45f, 0.55f);
    const float inset = 9.0f;
    // One screw near each corner. The last value passed varies with x, 0.91 at x 31 and 8.89 at x
    // 829, so the left and right screws do not get the same one.
    for (auto c : { plate.getTopLeft() + Point (inset, inset), plate.getTopRight() + Point (-inset, inset),
                    plate.getBottomLeft() + Point (inset, -inset), plate.getBottomRight() + Point (-inset, -inset) })
        Drawing::screw (g, c, 3.2f, 0.6f + c.x * 0.01f);
}

void paintCovering (juce::Graphics& g, const AmpDesign& d, Rect body, float scale)
{
    const auto path = Drawing::rounded (body, 14.0f);
    Textures::fillWithTile (g, path, Textures::coveringTile (d.covering, juce::Colour (d.tolex), scale), scale);
    // Rounded edges of the box: light along the top, shade along the sides and bottom.
    juce::ColourGradient edge (juce::Colours::white.withAlpha (0.16f), 0.0f, body.getY(),
                               juce::Colours::black.withAlpha (0.35f), 0.0f, body.getBottom(), false);
    // Between 6 % and 90 % of the height the gradient is fully clear, so the texture shows
    // unchanged there; the sides below do the same from 4 % to 96 % of the width.
    edge.addColour (0.06, juce::Colours::transparentWhite);
    edge.addColour (0.9, juce::Colours::transparentBlack);
    g.setGradientFill (edge);
    g.fillPath (path);
    juce::ColourGradient sides (juce::Colours::black.withAlpha (0.3f), body.getX(), 0.0f,
                                juce::Colours::black.withAlpha (0.3f), body.getRight(), 0.0f, false);
    sides.addColour (0.04, juce::Colours::transparentBlack);
    sides.addColour (0.96, juce::Colours::transparentBlack);
    g.setGradientFill (sides);
    g.fillPath (path);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.strokePath (path, juce::PathStrokeType (1.2f));
}

// Only the top left corner of area is used; the width follows from the lettering. There are two
// forms: script goes straight on the surface with a drop shadow, and any other mount gets a
// nameplate.
void paintLogo (juce::Graphics& g, const AmpDesign& d, Rect area, bool lit)
{
    const bool script = d.mount == LogoMount::script;
    const float h = script ? 58.0f : 34.0f;
    auto font = ArtworkFonts::get (d.logoFace, h);
    if (! script)
        font.setExtraKerningFactor (0.08f);
    const float textW = font.getStringWidthFloat (d.logo)
                        + (script ? 0.0f : h * 0.08f * static_cast<float> (juce::String (d.logo).length()));
    auto badgeFont = ArtworkFonts::get (ArtworkFonts::sansBold, script ? 20.0f : 16.0f);
    badgeFont.setExtraKerningFactor (0.18f);

    if (script)
    {
        const Rect logoArea (area.getX(), area.getY(), textW + 20.0f, h * 1.2f);
        if (lit)
            Drawing::glow (g, logoArea.getCentre(), textW * 0.5f, juce::Colour (d.glow), 0.25f);
        Drawing::text (g, d.logo, logoArea.translated (2.0f, 3.0f), font, juce::Colours::black.withAlpha (0.6f),
                       juce::Justification::centredLeft);
        Drawing::text (g, d.logo, logoArea, font, juce::Colour (d.logoColour), juce::Justification::centredLeft);
        Drawing::engraved (g, d.badge, Rect (logoArea.getX() + 4.0f, logoArea.getBottom() - 4.0f, 300.0f, 24.0f),
                           badgeFont, juce::Colour (d.logoColour).withAlpha (0.9f), juce::Justification::centredLeft,
                           0.18f, 1.0f);
        return;
    }

    // A nameplate: a raised plate of the plate's finish with the lettering and a rule under it.
    const float plateW = textW + 40.0f;
    const Rect plate (area.getX(), area.getY(), plateW, 66.0f);
    const auto path = Drawing::rounded (plate, 5.0f);
    Drawing::shadow (g, path, 4.0f, 0.55f, 2.0f);
    // The plate colour follows the lettering for contrast: bright letters get a near-black plate,
    // dark ones a light grey plate.
    const auto base = juce::Colour (d.logoColour).getPerceivedBrightness() > 0.5f ? juce::Colour (0xff141414)
                                                                                  : juce::Colour (0xffd8d8d4);
    Drawing::verticalGradient (g, path, base.brighter (0.25f), base.darker (0.3f));
    Drawing::bevel (g, plate, 5.0f, 1.5f, 0.5f, 0.6f);
    if (lit)
        Drawing::glow (g, plate.getCentre(), plateW * 0.45f, juce::Colour (d.glow), 0.12f);
    Drawing::engraved (g, d.logo, Rect (plate.getX(), plate.getY() + 4.0f, plateW, 38.0f), font,
                       juce::Colour (d.logoColour), juce::Justification::centred, 0.08f, 1.0f);
    g.setColour (juce::Colour (d.logoColour).withAlpha (0.6f));
    g.fillRect (plate.getX() + 20.0f, plate.getY() + 42.0f, plateW - 40.0f, 1.2f);
    Drawing::text (g, d.badge, Rect (plate.getX(), plate.getY() + 44.0f, plateW, 20.0f), badgeFont,
                   juce::Colour (d.logoColour).withAlpha (0.85f), juce::Justification::centred, 0.18f);
}

void paintGrille (juce::Graphics& g, const AmpDesign& d, Rect grille, bool lit, float scale)
{
    const auto path = Drawing::rounded (grille, 6.0f);
    g.setColour (juce::Colours::black);
    g.fillPath (Drawing::rounded (grille.expanded (2.0f), 7.0f));
    Textures::fillWithTile (g, path, Textures::clothTile (d.cloth, juce::Colour (d.clothTint), scale), scale);
    if (lit)
    {
        // Valves glowing behind the cloth.
        juce::ColourGradient warm (juce::Colour (d.glow).withAlpha (0.32f), grille.getCentreX(),
                                   grille.getCentreY() + 20.0f, juce::Colour (d.glow).withAlpha (0.0f),
                                   grille.getCentreX() + grille.getWidth() * 0.5f, grille.getCentreY(), true);
        g.setGradientFill (warm);
        g.fillPath (path);
    }
    // The cloth sinks behind the baffle: shade along its inner edge.
    for (int i = 0; i < 6; ++i)
    {
        // Each pass steps in by one unit, so the six thin outlines form a shaded band about 6
        // wide.
        g.setColour (juce::Colours::black.withAlpha (0.12f));
        g.drawRoundedRectangle (grille.reduced (static_cast<float> (i)), 6.0f, 1.0f);
    }
    // 0 means no piping. Opaque black still counts as a colour, because its alpha bits are set.
    if (d.piping != 0)
    {
        const auto bead = Drawing::rounded (grille.expanded (3.0f), 8.0f);
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.strokePath (bead, juce::PathStrokeType (3.2f), juce::AffineTransform::translation (0.0f, 1.0f));
        g.setGradientFill (juce::ColourGradient (juce::Colour (d.piping).brighter (0.3f), 0.0f, grille.getY(),
                                                 juce::Colour (d.piping).darker (0.35f), 0.0f, grille.getBottom(),
                                                 false));
        g.strokePath (bead, juce::PathStrokeType (2.6f));
    }
}

// The vent window of a full-face head: perforated steel with the output valves behind it.
void paintVent (juce::Graphics& g, const AmpDesign& d, Rect vent, bool lit, float scale)
{
    // Drawn from back to front: dark interior, valves, perforated sheet, glow, then the rim. Were
    // the valves drawn after the sheet, they would seem to stand in front of it.
    const auto path = Drawing::rounded (vent, 6.0f);
    g.setColour (juce::Colour (0xff050505));
    g.fillPath (path);
    for (int i = 0; i < 4; ++i)
    {
        // Centres at 14, 38, 62 and 86 % of the width keep the four valves symmetrical; in a
        // window 242 wide that is 34, 92, 150 and 208 from its left edge.
        const float cx = vent.getX() + vent.getWidth() * (0.14f + 0.24f * static_cast<float> (i));
        const Rect tube (cx - 15.0f, vent.getY() + 12.0f, 30.0f, vent.getHeight() - 18.0f);
        if (lit)
            Drawing::glow (g, { cx, tube.getBottom() - 22.0f }, 42.0f, juce::Colour (d.glow), 0.75f);
        g.setColour (juce::Colour (lit ? 0xff3a2a20 : 0xff1a1a1a).withAlpha (0.9f));
        g.fillRoundedRectangle (tube, 13.0f);
        if (lit)
        {
            g.setColour (juce::Colour (0xffffc070).withAlpha (0.85f));
            g.fillRoundedRectangle (Rect (cx - 4.0f, tube.getBottom() - 34.0f, 8.0f, 12.0f), 3.0f);
        }
        g.setColour (juce::Colours::white.withAlpha (0.12f));
        g.fillRoundedRectangle (Rect (tube.getX() + 5.0f, tube.getY() + 6.0f, 4.0f, tube.getHeight() - 16.0f), 2.0f);
    }
    Textures::fillWithTile (g, path,
                            Textures::clothTile (Textures::Cloth::perforated, juce::Colour (0xff2a2a2c), scale), scale);
    {
        // Let the lit valves show through the holes: the perforation tile draws its holes near black, so the
        // glow goes on top at low strength.
        if (lit)
        {
            juce::ColourGradient warm (juce::Colour (d.glow).withAlpha (0.3f), vent.getCentreX(), vent.getBottom(),
                                       juce::Colour (d.glow).withAlpha (0.0f), vent.getCentreX(), vent.getY(), false);
            g.setGradientFill (warm);
            g.fillPath (path);
        }
    }
    Drawing::bevel (g, vent, 6.0f, 2.0f, 0.05f, 0.0f);
    g.setColour (juce::Colours::black);
    g.strokePath (path, juce::PathStrokeType (2.0f));
    g.setColour (juce::Colours::white.withAlpha (0.18f));
    g.strokePath (Drawing::rounded (vent.expanded (1.5f), 7.0f), juce::PathStrokeType (1.0f));
}

void toggle (juce::Graphics& g, Point c, float k, bool on)
{
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.fillEllipse (c.x - 10.0f * k, c.y - 8.0f * k, 20.0f * k, 20.0f * k);
    Drawing::hexNut (g, c, 9.0f * k, juce::Colour (0xfff4f4f4), juce::Colour (0xff5a5a5a));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff9a9a9a), c.x, c.y - 5.0f * k, juce::Colour (0xff2a2a2a),
                                             c.x, c.y + 5.0f * k, false));
    g.fillEllipse (c.x - 5.0f * k, c.y - 5.0f * k, 10.0f * k, 10.0f * k);
    // y grows downwards, so a negative direction lifts the lever. The scale is already in dir,
    // which is why the y offsets below are not multiplied by k again: at 0.76 the shoulders lie 17
    // × 0.76 = 12.9 from the centre.
    const float dir = on ? -k : k;
    juce::Path lever;
    lever.startNewSubPath (c.x - 2.2f * k, c.y);
    lever.lineTo (c.x - 3.6f * k, c.y + dir * 17.0f);
    lever.quadraticTo (c.x, c.y + dir * 21.5f, c.x + 3.6f * k, c.y + dir * 17.0f);
    lever.lineTo (c.x + 2.2f * k, c.y);
    lever.closeSubPath();
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillPath (lever, juce::AffineTransform::translation (1.5f * k, 2.0f * k));
    juce::ColourGradient shine (juce::Colour (0xff707070), c.x - 4.0f * k, 0.0f, juce::Colour (0xff505050),
                                c.x + 4.0f * k, 0.0f, false);
    shine.addColour (0.35, juce::Colour (0xfffafafa));
    g.setGradientFill (shine);
    g.fillPath (lever);
}

// Chooses the drawing from parts of the name, so a renamed picture must keep its "/kind-" and
// "-on" parts. A name that matches none of them draws nothing.
void paintSwitchPicture (juce::Graphics& g, const juce::String& name, Rect a)
{
    const bool on = name.contains ("-on");
    if (name.contains ("/bat-") || name.contains ("/mini-"))
    {
        // A chrome bat-handle toggle on its nut, the lever up when on; the mini toggle is the same, smaller.
        toggle (g, a.getCentre(), name.contains ("/mini-") ? 0.76f : 1.0f, on);
        return;
    }
    if (name.contains ("/rocker-"))
    {
        // A rocker seen from the front: the pressed half sinks and looks short and dark, the raised half is long
        // and catches the light. On, the "I" half is pressed, and the red rocker lights up.
        const bool red = name.contains ("red");
        const auto body =
            red ? (on ? juce::Colour (0xffff3a2a) : juce::Colour (0xff8a1410)) : juce::Colour (0xff262626);
        const Rect bezel = a.reduced (1.0f);
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.fillRoundedRectangle (bezel.translated (0.0f, 1.5f), 3.0f);
        g.setColour (juce::Colour (0xff0a0a0a));
        g.fillRoundedRectangle (bezel, 3.0f);
        const Rect rocker = bezel.reduced (3.0f);
        // On, the split lies at 40 % of the height, so the upper half is the short one; off, it
        // lies at 60 % and the lower half is. For a 26 by 40 picture the rocker runs from y 4 to
        // 36 and splits at 16.8 or 23.2.
        const float split = rocker.getY() + rocker.getHeight() * (on ? 0.4f : 0.6f);
        const Rect upper (rocker.getX(), rocker.getY(), rocker.getWidth(), split - rocker.getY());
        const Rect lower (rocker.getX(), split, rocker.getWidth(), rocker.getBottom() - split);
        const Rect& pressed = on ? upper : lower;
        const Rect& raised = on ? lower : upper;
        g.setGradientFill (juce::ColourGradient (body.darker (0.9f), 0.0f, pressed.getY(), body.darker (0.5f), 0.0f,
                                                 pressed.getBottom(), false));
        g.fillRoundedRectangle (pressed, 2.0f);
        g.setGradientFill (juce::ColourGradient (body.brighter (0.5f), 0.0f, raised.getY(), body.darker (0.3f), 0.0f,
                                                 raised.getBottom(), false));
        g.fillRoundedRectangle (raised, 2.0f);
        g.setColour (juce::Colours::white.withAlpha (0.35f));
        g.fillRect (Rect (raised.getX() + 1.0f, on ? raised.getY() + 0.5f : raised.getY() + 1.0f,
                          raised.getWidth() - 2.0f, 1.0f));
        g.setColour (juce::Colour (0xffeeeeee).withAlpha (0.85f));
        g.fillRect (
            Rect (rocker.getCentreX() - 1.0f, upper.getY() + 3.0f, 2.0f, juce::jmax (2.0f, upper.getHeight() - 6.0f)));
        // The ring is at most 8 across and shrinks to fit the short half: 12.8 - 5 = 7.8 when off.
        const float ring = juce::jmin (8.0f, lower.getHeight() - 5.0f);
        g.drawEllipse (Rect (ring, ring).withCentre (lower.getCentre()), 1.4f);
        if (on && red)
            Drawing::glow (g, rocker.getCentre(), 20.0f, juce::Colour (0xffff4030), 0.4f);
        return;
    }
    if (name.contains ("/button-"))
    {
        const auto path = Drawing::rounded (a.reduced (1.0f), 4.0f);
        g.setColour (juce::Colours::black);
        g.fillPath (path);
        const Rect cap = a.reduced (3.0f);
        const auto lit = juce::Colour (0xffffb040);
        if (on)
        {
            g.setGradientFill (juce::ColourGradient (lit.brighter (0.5f), 0.0f, cap.getY(), lit.darker (0.3f), 0.0f,
                                                     cap.getBottom(), false));
            g.fillRoundedRectangle (cap, 3.0f);
            Drawing::glow (g, cap.getCentre(), 20.0f, lit, 0.3f);
        }
        else
        {
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff5a5a5c), 0.0f, cap.getY(),
                                                     juce::Colour (0xff222224), 0.0f, cap.getBottom(), false));
            g.fillRoundedRectangle (cap, 3.0f);
        }
        g.setColour (juce::Colours::white.withAlpha (0.25f));
        g.drawRoundedRectangle (cap, 3.0f, 0.8f);
        return;
    }
    if (name.contains ("/led-"))
    {
        // Finds the colour by its word in the name, from the same table ledName builds it with. A
        // new colour has to go into both tables and raise the counts of 3 here and in
        // switchPictures.
        for (int i = 0; i < 3; ++i)
            if (name.contains (ledColours[i]))
                Drawing::led (g, a.getCentre(), a.getWidth() * 0.3f, juce::Colour (ledArgb[i]), on);
        return;
    }
}

const std::vector<SwitchPicture>& switchPictures()
{
    static const std::vector<SwitchPicture> all = [] {
        std::vector<SwitchPicture> v { batOn,          batOff, rockerRedOn, rockerRedOff, rockerBlackOn,
                                       rockerBlackOff, miniOn, miniOff,     buttonOn,     buttonOff };
        static std::vector<juce::String> ledNames; // keeps the names' storage alive
        for (int c = 0; c < 3; ++c)
            for (bool on : { true, false })
                ledNames.push_back (ledName (c, on));
        // Pointers are taken only after the list is complete and are used for as long as the
        // result lives, so ledNames must not change later.
        for (auto& n : ledNames)
            v.push_back ({ n.toRawUTF8(), LED_SIZE, LED_SIZE });
        return v;
    }();
    return all;
}
} // namespace

void paintSwitch (juce::Graphics& g, const juce::String& imageName, juce::Rectangle<float> area)
{
    paintSwitchPicture (g, imageName, area);
}

// Draws everything but p.controls, from back to front. On a full face the plate comes before the
// vent, which would otherwise be painted over; in the other layouts grille and plate lie one above
// the other. Captions and lamp come last so that no surface covers them.
void paintPanel (juce::Graphics& g, const AmpDesign& d, const Plan& p, bool lit, float scale)
{
    const Rect body (0.0f, 0.0f, static_cast<float> (PANEL_W), static_cast<float> (PANEL_H));
    paintCovering (g, d, body, scale);

    if (d.layout == AmpLayout::fullFace)
    {
        paintPlate (g, d, p.plate, 8.0f, scale);
        paintVent (g, d, p.grille, lit, scale);
        // A rule between the nameplate area and the controls.
        g.setColour (juce::Colour (d.ink).withAlpha (0.35f));
        g.fillRect (p.plate.getX() + 24.0f, 154.0f, p.plate.getWidth() - 48.0f, 1.0f);
        paintLogo (g, d, Rect (p.plate.getX() + 34.0f, 44.0f, 460.0f, 90.0f), lit);
    }
    else
    {
        paintGrille (g, d, p.grille, lit, scale);
        paintPlate (g, d, p.plate, 5.0f, scale);
        const float logoY = p.grille.getY() + (d.mount == LogoMount::script ? 22.0f : 26.0f);
        paintLogo (g, d, Rect (p.grille.getX() + 34.0f, logoY, 500.0f, 80.0f), lit);
    }
    for (auto corner : { 0, 1, 2, 3 })
        if (d.layout != AmpLayout::panelAbove || corner < 2)
            Drawing::cornerCap (g, body, corner, 22.0f, 14.0f);

    const auto ink = juce::Colour (d.ink);
    // plan decides once for the whole row, so either all knobs have marks or none. The ring lies
    // 4.5 outside the knob's edge.
    for (auto& k : p.knobAreas)
        if (p.knobScale)
            Drawing::knobScale (g, k.getCentre(), k.getWidth() * 0.5f + 4.5f, ink.withAlpha (0.8f), false);
    for (auto& j : p.jacks)
        Drawing::jack (g, j, 7.0f);
    for (auto& b : p.brackets)
    {
        g.setColour (ink.withAlpha (0.6f));
        // Half the gap left for the group's name. A bracket 300 long is drawn as two pieces of 150
        // - 34 = 116 with 68 free between them, so a bracket must be longer than 68.
        const float textHalf = 34.0f;
        g.fillRect (Rect (b.getStartX(), b.getStartY(), b.getLength() * 0.5f - textHalf, 1.2f));
        g.fillRect (Rect (b.getEndX() - (b.getLength() * 0.5f - textHalf), b.getStartY(),
                          b.getLength() * 0.5f - textHalf, 1.2f));
        g.fillRect (Rect (b.getStartX(), b.getStartY(), 1.2f, 5.0f));
        g.fillRect (Rect (b.getEndX() - 1.2f, b.getStartY(), 1.2f, 5.0f));
    }
    for (auto& c : p.captions)
    {
        auto font = ArtworkFonts::get (ArtworkFonts::sansBold, c.height);
        Drawing::engraved (g, c.text, c.area, font, ink, juce::Justification::centredTop, 0.06f);
    }
    if (d.jewel)
        Drawing::jewelLamp (g, p.lamp, 7.0f, juce::Colour (d.lamp), lit);
    else
        Drawing::led (g, p.lamp, 4.5f, juce::Colour (d.lamp), lit);
}

void paintWithControls (juce::Graphics& g, const AmpDesign& d, const Plan& p, bool lit, float scale)
{
    paintPanel (g, d, p, lit, scale);
    for (auto& c : p.controls)
    {
        const auto area = c.bounds.toFloat();
        if (c.kind == Kind::knob)
            KnobArt::drawKnob (g, d.knob, area, 0.0f);
        else
        {
            // As the panel shows after start-up: powered, channel 0, switches off.
            const bool on = c.kind == Kind::power                                      ? lit
                            : c.kind == Kind::indicator || c.kind == Kind::radioSwitch ? c.channel == 0
                                                                                       : false;
            paintSwitchPicture (g, on ? c.onImage : c.offImage, area);
        }
    }
}

// Each picture is given as a name, a size and a function that draws it. Names, switches and plans
// are copied into the functions, but a design is held by reference, so the list from ampDesigns()
// has to stay in place for as long as the writer may call them.
void addPictures (ImageWriter& writer)
{
    for (auto& sw : switchPictures())
    {
        const juce::String name (sw.name);
        writer.add (name, sw.w, sw.h, [name, sw] (juce::Graphics& g, float) {
            paintSwitchPicture (g, name, Rect (0.0f, 0.0f, static_cast<float> (sw.w), static_cast<float> (sw.h)));
        });
    }
    for (int s = 0; s < static_cast<int> (KnobArt::Style::styleCount); ++s)
    {
        const auto style = static_cast<KnobArt::Style> (s);
        if (style == KnobArt::Style::rack || style == KnobArt::Style::pedalBlack || style == KnobArt::Style::pedalCream)
            continue;
        // The largest size a panel uses; smaller panels draw it scaled down.
        constexpr int frame = 56;
        writer.add (KnobArt::imageName (style), frame, frame * KnobArt::FRAMES,
                    [style] (juce::Graphics& g, float) { KnobArt::drawStrip (g, style, static_cast<float> (frame)); });
    }
    for (auto& d : ampDesigns())
    {
        const auto p = plan (d, describeModel (d.id));
        for (bool lit : { false, true })
            writer.add (pictureName (d, lit), PANEL_W, PANEL_H,
                        [&d, p, lit] (juce::Graphics& g, float scale) { paintPanel (g, d, p, lit, scale); });
        writer.add (thumbnailName (d), 112, 53, [&d, p] (juce::Graphics& g, float scale) {
            // The panel is fitted to 108 of the 112 units of width, which leaves 2 on each side;
            // its height follows in proportion and is centred in 53.
            const float fit = 108.0f / static_cast<float> (PANEL_W);
            const float h = static_cast<float> (PANEL_H) * fit;
            const auto outline = Drawing::rounded (Rect (2.0f, (53.0f - h) * 0.5f, 108.0f, h), 2.0f);
            // The shadow is drawn before the transform, so its outline is in thumbnail units; what
            // follows addTransform is in panel units.
            Drawing::shadow (g, outline, 2.0f, 0.6f, 1.0f);
            g.addTransform (juce::AffineTransform::scale (fit).translated (2.0f, (53.0f - h) * 0.5f));
            // The textures get the scale that applies in the end, the writer's times the fit; with
            // scale alone, their tiles would be made for a panel shown at full size.
            paintWithControls (g, d, p, true, scale * fit);
        });
    }
}
} // namespace AmpArt
