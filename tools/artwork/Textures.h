#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <functional>

// Procedural surfaces (tolex grain, grille cloths, brushed metal) as seamless tiles sampled at the device
// resolution of the picture being drawn, so a 2x picture gets twice the detail rather than a stretched copy.
// Every value comes from a fixed hash of the lattice position: the same picture on every run.
namespace Textures
{
// A reproducible number in 0..1 for a lattice point and a seed.
float hash (int x, int y, std::uint32_t seed);

// Smooth value noise in 0..1 over a tile of w x h units with cellsX x cellsY lattice cells, seamless across the
// tile's edges.
float noise (float u, float v, float w, float h, int cellsX, int cellsY, std::uint32_t seed);

// A tile of w x h logical units drawn at `scale` device pixels per unit; shade gives the colour at a logical
// point of the tile.
juce::Image makeTile (int w, int h, float scale, const std::function<juce::Colour (float u, float v)>& shade);

// Fills the path (logical units, in a context scaled by `scale`) with the tile repeated from the origin.
void fillWithTile (juce::Graphics& g, const juce::Path& area, const juce::Image& tile, float scale,
                   float opacity = 1.0f);

enum class Cloth
{
    basketWeave,   // salt-and-pepper basket weave of the British stacks
    wheat,         // light wheat basket weave of older heads
    diamond,       // brown cloth with a diamond lattice of lighter threads
    silverSparkle, // silver threads on black, the American combos
    oxblood,       // dark red-brown woven cloth
    blackMesh,     // black open-weave cloth
    linen,         // brown striped linen of the tweed combos
    blueCloth,     // blue-grey weave
    perforated,    // black perforated steel of the bass cabinets
    goldWeave      // black cloth with gold threads
};

enum class Covering
{
    levant, // leather-grain vinyl
    smooth, // fine-grain vinyl
    tweed,  // lacquered diagonal tweed
    rhino,  // coarse bumpy vinyl
    checker // small check-woven vinyl of the old bass amps
};

juce::Image clothTile (Cloth cloth, juce::Colour tint, float scale);
juce::Image coveringTile (Covering covering, juce::Colour colour, float scale);
// Horizontal brushed metal in the given colour.
juce::Image brushedTile (juce::Colour colour, float scale, std::uint32_t seed = 7);
// Raised diamond tread plate.
juce::Image treadPlateTile (juce::Colour colour, float scale);
} // namespace Textures
