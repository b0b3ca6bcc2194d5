/*
 * Computes repeating surface patterns pixel by pixel and paints them into paths. A pattern builder
 * picks a tile size in logical units and hands a colour function to makeTile, which samples it
 * over the device pixels and stores the logical size in the image's properties; fillWithTile reads
 * that size back to space the repeats. Irregularity comes from hash, directly or through noise,
 * and no state is kept between calls. A tile meets its neighbours without a seam only if its size
 * is a whole number of pattern periods, so sizes and thread pitches must change together.
 */
#include "tools/artwork/Textures.h"

#include <cmath>

namespace Textures
{
float hash (int x, int y, std::uint32_t seed)
{
    // Unsigned arithmetic wraps, so negative coordinates and overflowing products are well defined
    // here.
    std::uint32_t h = static_cast<std::uint32_t> (x) * 0x8da6b343u ^ static_cast<std::uint32_t> (y) * 0xd8163841u
                      ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // A float holds 24-bit integers exactly, so the low 24 bits map onto 0..1 with both ends
    // possible. Point (0, 0) with seed 0 gives exactly 0.
    return static_cast<float> (h & 0xffffffu) / static_cast<float> (0xffffff);
}

// Blends the hashed values of the four lattice corners around the point, first along x, then along
// y.
float noise (float u, float v, float w, float h, int cellsX, int cellsY, std::uint32_t seed)
{
    const float x = u * static_cast<float> (cellsX) / w, y = v * static_cast<float> (cellsY) / h;
    // Floor, not a plain cast, because callers pass slightly negative v: -0.2 must fall in cell -1
    // with fraction 0.8, while a cast would give cell 0 and a negative fraction.
    const float fx = std::floor (x), fy = std::floor (y);
    const int ix = static_cast<int> (fx), iy = static_cast<int> (fy);
    // In C++ the remainder keeps the sign of the dividend, hence the second step: with 36 cells,
    // -1 becomes 35 and 36 becomes 0. The last cell thus blends into the first, which closes the
    // seam.
    auto wrapX = [cellsX] (int i) { return ((i % cellsX) + cellsX) % cellsX; };
    auto wrapY = [cellsY] (int i) { return ((i % cellsY) + cellsY) % cellsY; };
    // The curve is flat at 0 and 1, so slopes match across cell borders and the lattice does not
    // show as creases.
    auto smooth = [] (float t) { return t * t * (3.0f - 2.0f * t); };
    const float tx = smooth (x - fx), ty = smooth (y - fy);
    const float a = hash (wrapX (ix), wrapY (iy), seed), b = hash (wrapX (ix + 1), wrapY (iy), seed);
    const float c = hash (wrapX (ix), wrapY (iy + 1), seed), d = hash (wrapX (ix + 1), wrapY (iy + 1), seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

juce::Image makeTile (int w, int h, float scale, const std::function<juce::Colour (float u, float v)>& shade)
{
    const int pw = juce::jmax (1, juce::roundToInt (static_cast<float> (w) * scale));
    const int ph = juce::jmax (1, juce::roundToInt (static_cast<float> (h) * scale));
    // Units per pixel come from the rounded pixel size, not from scale, so the pixels span the
    // whole tile exactly. 24 units at scale 1.1 give 26 pixels of 24/26 unit each.
    const float sx = static_cast<float> (w) / static_cast<float> (pw),
                sy = static_cast<float> (h) / static_cast<float> (ph);
    // Below a pixel a unit (thumbnails), each pixel averages a grid of samples instead of picking one thread.
    const int n = juce::jlimit (1, 6, static_cast<int> (std::ceil (1.5f / scale)));
    // Weight of one sample. Scale 2 takes 1 sample a pixel, scale 1 takes 4, scale 0.25 takes 36,
    // and smaller scales stay at 36.
    const float k = 1.0f / static_cast<float> (n * n);
    // The pixels start uncleared, which works because the loop below writes each of them.
    juce::Image tile (juce::Image::ARGB, pw, ph, false);
    juce::Image::BitmapData pixels (tile, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < ph; ++y)
        for (int x = 0; x < pw; ++x)
        {
            float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i)
                {
                    // Samples sit at the centres of an n x n grid inside the pixel: for n = 2, at
                    // 0.25 and 0.75 of its width. So u stays above 0 and below w, and shade
                    // functions need not handle negative input from here.
                    const float u =
                        (static_cast<float> (x) + (static_cast<float> (i) + 0.5f) / static_cast<float> (n)) * sx;
                    const float v =
                        (static_cast<float> (y) + (static_cast<float> (j) + 0.5f) / static_cast<float> (n)) * sy;
                    const auto c = shade (u, v);
                    r += c.getFloatRed();
                    g += c.getFloatGreen();
                    b += c.getFloatBlue();
                    a += c.getFloatAlpha();
                }
            pixels.setPixelColour (x, y, juce::Colour::fromFloatRGBA (r * k, g * k, b * k, a * k));
        }
    // fillWithTile looks these two names up, so they must stay the same in both places.
    tile.getProperties()->set ("logicalWidth", w);
    tile.getProperties()->set ("logicalHeight", h);
    return tile;
}

// The tile must hold an image, since a null one has no properties to read.
void fillWithTile (juce::Graphics& g, const juce::Path& area, const juce::Image& tile, float scale, float opacity)
{
    // The tile's own logical size, so that rounding its pixel size cannot change the pattern's period.
    const auto* properties = tile.getProperties();
    // The fallback serves images that carry no logical size: it derives one from the pixels and
    // scale.
    const float w = static_cast<float> (properties->getWithDefault ("logicalWidth", tile.getWidth() / scale));
    const float h = static_cast<float> (properties->getWithDefault ("logicalHeight", tile.getHeight() / scale));
    juce::Graphics::ScopedSaveState state (g);
    // Maps tile pixels to logical units, separately per axis because each was rounded on its own:
    // a 24 x 21 tile at scale 1.1 has 26 x 23 pixels and is scaled by 24/26 and 21/23.
    g.setFillType (juce::FillType (tile, juce::AffineTransform::scale (w / static_cast<float> (tile.getWidth()),
                                                                       h / static_cast<float> (tile.getHeight()))));
    // Must follow setFillType, because a new fill brings its own opacity and would replace this
    // one.
    g.setOpacity (opacity);
    g.fillPath (area);
}

namespace
{
// Positive amounts move towards white, negative ones towards black, and beyond 1 either way the
// result stays at the end colour: -0.25 goes a quarter of the way to black.
juce::Colour shadeBy (juce::Colour c, float amount)
{
    return amount >= 0.0f ? c.interpolatedWith (juce::Colours::white, juce::jmin (1.0f, amount))
                          : c.interpolatedWith (juce::Colours::black, juce::jmin (1.0f, -amount));
}

// One thread of a weave: bright along its middle, dark at its edges.
float threadProfile (float t) { return std::sin (t * juce::MathConstants<float>::pi); }
} // namespace

juce::Image clothTile (Cloth cloth, juce::Colour tint, float scale)
{
    // A multiple of each repeat used with it below: 12 units for the basket blocks and the
    // lattice, 8 for the linen stripes, and an even number of threads where over and under
    // alternate.
    constexpr int size = 48;
    switch (cloth)
    {
        case Cloth::basketWeave:
        case Cloth::wheat:
        case Cloth::goldWeave:
        {
            // Wheat shares the weave but keeps one yarn colour, so threadB goes unused for it.
            const bool salt = cloth == Cloth::basketWeave;
            const auto threadB = cloth == Cloth::goldWeave ? juce::Colour (0xff8a6e30) : tint.brighter (0.5f);
            return makeTile (size, size, scale, [=] (float u, float v) {
                // 3-unit threads in 2x2 blocks that alternate direction: a basket weave.
                const int bx = static_cast<int> (std::floor (u / 6.0f)), by = static_cast<int> (std::floor (v / 6.0f));
                const bool horizontal = ((bx + by) & 1) == 0;
                // Despite its name this is the position across the thread: a horizontal thread
                // runs along u, so its profile is measured in v. At u = 1, v = 4 the block is
                // horizontal, the position is 1/3 and the profile about 0.87.
                const float along = horizontal ? std::fmod (v, 3.0f) / 3.0f : std::fmod (u, 3.0f) / 3.0f;
                const int threadIndex = static_cast<int> (std::floor (horizontal ? v / 3.0f : u / 3.0f));
                const float p = threadProfile (along);
                // Light and dark yarns alternate thread by thread (salt and pepper, or gold on black).
                auto base = tint;
                // Adding the block index flips the yarn order between neighbouring block rows:
                // block (0, 0) starts with threadB at thread 0, block (1, 1) with tint, as 2 + 1
                // is odd.
                if (salt || cloth == Cloth::goldWeave)
                    base = ((threadIndex + (horizontal ? bx : by)) & 1) == 0 ? threadB : tint;
                const float grain = (noise (u, v, 48, 48, 64, 64, 3) - 0.5f) * 0.25f;
                return shadeBy (base, (p - 0.6f) * 0.55f + grain);
            });
        }
        case Cloth::diamond:
            return makeTile (size, size, scale, [=] (float u, float v) {
                // A lattice of light threads at 45 degrees over a fine brown weave.
                const float a = std::fmod (u + v, 12.0f), b = std::fmod (u - v + 480.0f, 12.0f);
                // Each line peaks at 1 in the middle of its 12-unit period and reaches 0 at 1.2
                // units away. Further off it goes negative, hence the clamp before blending. The
                // 480 added above keeps the remainder positive and, as 40 periods, leaves the
                // phase alone.
                const float line = juce::jmax (1.0f - std::abs (a - 6.0f) / 1.2f, 1.0f - std::abs (b - 6.0f) / 1.2f);
                const float weave =
                    threadProfile (std::fmod (u, 1.5f) / 1.5f) * threadProfile (std::fmod (v, 1.5f) / 1.5f);
                const auto base = shadeBy (tint, (weave - 0.5f) * 0.35f);
                return base.interpolatedWith (juce::Colour (0xffd9c79a), juce::jlimit (0.0f, 1.0f, line) * 0.55f);
            });
        case Cloth::silverSparkle:
            return makeTile (size, size, scale, [=] (float u, float v) {
                // Silver warp over a dark weft in a plain weave, with a glint here and there.
                const float pitch = 1.5f;
                // 48 / 1.5 gives 32 threads, an even count, so the over-and-under pattern
                // continues across the tile's edge.
                const int ix = static_cast<int> (u / pitch), iy = static_cast<int> (v / pitch);
                const bool warpOnTop = ((ix + iy) & 1) == 0;
                const float profile = threadProfile (std::fmod (warpOnTop ? u : v, pitch) / pitch);
                const auto thread = warpOnTop ? tint : juce::Colour (0xff2a2c32);
                // Hashing thread indices rather than u and v lights a whole crossing at once,
                // roughly 7 in 100 of them.
                const float glint = hash (ix, iy, 5) > 0.93f ? 0.25f : 0.0f;
                return shadeBy (thread, (profile - 0.6f) * 0.6f + glint);
            });
        case Cloth::oxblood:
        case Cloth::blueCloth:
        case Cloth::blackMesh:
        {
            // Both pitches divide 48 into an even number of threads, 24 and 20; an odd number
            // would break the alternation at the seam.
            const float pitch = cloth == Cloth::blackMesh ? 2.0f : 2.4f;
            return makeTile (size, size, scale, [=] (float u, float v) {
                const float w1 = threadProfile (std::fmod (u, pitch) / pitch);
                const float w2 = threadProfile (std::fmod (v, pitch) / pitch);
                const bool over = ((static_cast<int> (u / pitch) + static_cast<int> (v / pitch)) & 1) == 0;
                const float lit = over ? w1 : w2;
                const float grain =
                    (hash (static_cast<int> (u / pitch), static_cast<int> (v / pitch), 9) - 0.5f) * 0.2f;
                // Where either thread is at its very edge the product nears 0, and the mesh is
                // darkened there to read as gaps.
                if (cloth == Cloth::blackMesh)
                    return shadeBy (tint, (lit - 0.5f) * 0.5f + grain)
                        .withMultipliedBrightness (w1 * w2 < 0.05f ? 0.4f : 1.0f);
                return shadeBy (tint, (lit - 0.55f) * 0.45f + grain);
            });
        }
        case Cloth::linen:
            return makeTile (size, size, scale, [=] (float u, float v) {
                // Brown linen with darker stripes every 8 units, as on the tweed combos.
                const float stripe = std::fmod (u, 8.0f) < 1.6f ? -0.28f : 0.0f;
                // Five threads of 1.6 units make up one 8-unit stripe period, so a dark stripe is
                // exactly one thread wide.
                const float w1 = threadProfile (std::fmod (u, 1.6f) / 1.6f);
                const float w2 = threadProfile (std::fmod (v, 1.6f) / 1.6f);
                return shadeBy (tint,
                                (w1 * w2 - 0.4f) * 0.4f + stripe + (noise (u, v, 48, 48, 32, 32, 4) - 0.5f) * 0.18f);
            });
        case Cloth::perforated:
            // Six holes of 4 units by six rows of 3.5. The row count must stay even for the
            // stagger to carry on into the next tile.
            return makeTile (24, 21, scale, [=] (float u, float v) {
                // Staggered round holes on a 4-unit pitch, six rows a tile, a faint highlight on each hole's lower rim.
                const float row = std::floor (v / 3.5f);
                const float ox = std::fmod (row, 2.0f) == 0.0f ? 0.0f : 2.0f;
                // Centre of the hole cell containing u. In a shifted row, u = 1 gives centre 0 and
                // u = 23 gives 24: two halves of one hole that meet across the seam.
                const float cx = std::floor ((u - ox) / 4.0f) * 4.0f + 2.0f + ox;
                const float cy = row * 3.5f + 1.75f;
                const float d = std::hypot (u - cx, v - cy);
                if (d < 1.25f)
                    return juce::Colour (0xff050505)
                        .interpolatedWith (tint, juce::jmax (0.0f, (v - cy) / 1.25f) * 0.35f);
                // A darker ring from 1.25 to 1.6 units surrounds the hole; the remaining metal is
                // slightly lighter than tint.
                return shadeBy (tint, 0.08f - (d < 1.6f ? 0.2f : 0.0f));
            });
    }
    // Reached only by a value outside the enumerators, and yields a null image.
    return {};
}

juce::Image coveringTile (Covering covering, juce::Colour colour, float scale)
{
    switch (covering)
    {
        case Covering::levant:
            return makeTile (96, 96, scale, [=] (float u, float v) {
                // Pebbles of 2 to 3 units, lit from above: grain from the noise's vertical slope.
                const float n1 = noise (u, v, 96, 96, 36, 36, 21);
                // The same lattice and seed as n1, read 0.8 units higher, so the difference is a
                // slope. Near the top edge v turns negative and noise wraps to the bottom row.
                const float n2 = noise (u, v - 0.8f, 96, 96, 36, 36, 21);
                const float fine = noise (u, v, 96, 96, 128, 128, 22) - 0.5f;
                return shadeBy (colour, (n2 - n1) * 0.9f + fine * 0.12f + (n1 - 0.5f) * 0.12f);
            });
        case Covering::smooth:
            return makeTile (96, 96, scale, [=] (float u, float v) {
                const float fine = noise (u, v, 96, 96, 112, 112, 31) - 0.5f;
                return shadeBy (colour, fine * 0.1f);
            });
        case Covering::rhino:
            return makeTile (96, 96, scale, [=] (float u, float v) {
                // Coarse bumps of about 5 units plus 2-unit ones at half weight: the sum runs from
                // 0 to 1.5, which is why 0.75 is subtracted as its middle below.
                const float n1 = noise (u, v, 96, 96, 19, 19, 41) + 0.5f * noise (u, v, 96, 96, 48, 48, 42);
                const float n2 =
                    noise (u, v - 1.2f, 96, 96, 19, 19, 41) + 0.5f * noise (u, v - 1.2f, 96, 96, 48, 48, 42);
                return shadeBy (colour, (n2 - n1) * 0.6f + (n1 - 0.75f) * 0.1f);
            });
        case Covering::tweed:
            return makeTile (48, 48, scale, [=] (float u, float v) {
                // Twill: diagonal bands of 2 units with alternating light and brown yarn, lacquered.
                const float diag = std::fmod (u + v + 480.0f, 4.0f);
                const bool light = diag < 2.0f;
                // Threads cross the bands at right angles; 480 is a whole number of both the
                // 4-unit and the 1.2-unit periods.
                const float thread = threadProfile (std::fmod (u - v + 480.0f, 1.2f) / 1.2f);
                const auto yarn = light ? colour : colour.darker (0.55f).withRotatedHue (-0.02f);
                const float grain = (noise (u, v, 48, 48, 38, 38, 51) - 0.5f) * 0.25f;
                return shadeBy (yarn, (thread - 0.5f) * 0.3f + grain);
            });
        case Covering::checker:
            return makeTile (48, 48, scale, [=] (float u, float v) {
                // 24 squares a side, an even count, keep the check alternating over the seam.
                const bool a = (static_cast<int> (u / 2.0f) + static_cast<int> (v / 2.0f)) % 2 == 0;
                const float fine = noise (u, v, 48, 48, 72, 72, 61) - 0.5f;
                return shadeBy (a ? colour : colour.darker (0.35f), fine * 0.15f);
            });
    }
    return {};
}

juce::Image brushedTile (juce::Colour colour, float scale, std::uint32_t seed)
{
    // The first layer has cells of about 43 x 0.4 units, the second about 11 x 0.17. Their weights
    // add up to 1, so the streaks vary evenly around the given colour.
    return makeTile (128, 32, scale, [=] (float u, float v) {
        // Long horizontal streaks: noise stretched 40 times along the brush.
        const float streak =
            noise (u, v, 128, 32, 3, 80, seed) * 0.6f + noise (u, v, 128, 32, 12, 192, seed + 1) * 0.4f;
        return shadeBy (colour, (streak - 0.5f) * 0.22f);
    });
}

juce::Image treadPlateTile (juce::Colour colour, float scale)
{
    return makeTile (20, 20, scale, [=] (float u, float v) {
        // Two raised lozenges per tile at right angles, lit from the upper left.
        auto lozenge = [] (float x, float y, float angle) {
            // Turns the offset into the lozenge's own axes, with half-lengths 5 and 1.2; a result
            // below 1 lies inside.
            const float c = std::cos (angle), s = std::sin (angle);
            const float a = (x * c + y * s) / 5.0f, b = (-x * s + y * c) / 1.2f;
            return a * a + b * b;
        };
        // At 45 degrees each lozenge reaches about 3.6 units from its centre, so it stays within
        // its own 10-unit quarter: the two never overlap or cross the tile's edge.
        const float d1 = lozenge (u - 5.0f, v - 5.0f, 0.785f), d2 = lozenge (u - 15.0f, v - 15.0f, -0.785f);
        const float base = (noise (u, v, 20, 20, 7, 7, 71) - 0.5f) * 0.1f;
        // The offsets travel with each distance because they set the light: along the first
        // lozenge the shade runs from about 0.67 at the upper left tip to -0.17 at the lower
        // right.
        for (auto [d, dx, dy] : { std::tuple<float, float, float> { d1, u - 5.0f, v - 5.0f },
                                  std::tuple<float, float, float> { d2, u - 15.0f, v - 15.0f } })
            if (d < 1.0f)
                return shadeBy (colour, 0.25f - (dx + dy) * 0.06f);
        return shadeBy (colour, base - 0.05f);
    });
}
} // namespace Textures
