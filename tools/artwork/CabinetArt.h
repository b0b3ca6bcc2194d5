#pragma once

#include "tools/artwork/ImageWriter.h"
#include "tools/artwork/Textures.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The cabinet panels: a control plate across the top, where the editor puts the presence, high-cut and
// low-cut knobs and the power switch, over the cabinet itself with its speakers behind the grille, its
// rating plate and a microphone in front of it.
namespace CabinetArt
{
constexpr int PANEL_W = 800;
constexpr int PANEL_H = 345;

struct Cabinet
{
    int id;
    juce::String name;
    int speakers, inches;
    bool openBack, bass;
    Textures::Covering covering;
    juce::uint32 tolex;
    Textures::Cloth cloth;
    juce::uint32 clothTint;
    juce::uint32 piping; // 0 for none
    bool metalCorners;
};

// The cabinets of the cabinet stage, in id order (801 up), from the response table.
const std::vector<Cabinet>& cabinets();

juce::String pictureName (const Cabinet& cab);
juce::String thumbnailName (const Cabinet& cab);

void paintPanel (juce::Graphics& g, const Cabinet& cab, float scale);

// The cabinet alone, fitted into an area (thumbnails, mock-ups).
void paintCabinet (juce::Graphics& g, const Cabinet& cab, juce::Rectangle<float> area, float scale);

void addPictures (ImageWriter& writer);
} // namespace CabinetArt
