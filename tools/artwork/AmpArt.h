#pragma once

#include "tools/artwork/AmpDesigns.h"
#include "tools/artwork/ImageWriter.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The amplifier panels: where each control of a model goes, the "off" and "on" pictures under them, the
// thumbnails, and the switch pictures the panels use.
namespace AmpArt
{
constexpr int PANEL_W = 860;
constexpr int PANEL_H = 330;
constexpr int RADIO_GROUP_ID = 4101;

struct Control
{
    enum class Kind
    {
        knob,
        paramSwitch,
        power,
        channelSwitch, // a toggle between two channels
        radioSwitch,   // one of a radio set of channel buttons
        indicator      // a channel LED
    };
    Control (Kind k, int parameter = -1, int channelNumber = 0) : kind (k), param (parameter), channel (channelNumber)
    {
    }

    Kind kind;
    int param = -1;
    int channel = 0; // indicator: its channel; radio switch: the channel it selects
    juce::Rectangle<int> bounds;
    juce::String image;             // knob film strip
    juce::String onImage, offImage; // switches
};

struct Caption
{
    juce::String text;
    juce::Rectangle<float> area;
    float height;
};

struct Plan
{
    std::vector<Control> controls;
    std::vector<Caption> captions;
    std::vector<juce::Rectangle<float>> knobAreas; // for the printed scales
    std::vector<juce::Point<float>> jacks;
    std::vector<juce::Line<float>> brackets; // section marks over channel groups
    juce::Rectangle<float> plate, grille;
    juce::Point<float> lamp;
    bool knobScale = true; // room for the dots around each knob
};

Plan plan (const AmpDesign& design, const ModelInfo& model);

juce::String pictureName (const AmpDesign& design, bool lit);
juce::String thumbnailName (const AmpDesign& design); // what the catalogue reader derives from the off picture

// The panel picture, in a context already scaled so that one unit is `scale` device pixels.
void paintPanel (juce::Graphics& g, const AmpDesign& design, const Plan& plan, bool lit, float scale);

// The panel with its controls drawn in, as on screen: for thumbnails and the contact sheet.
void paintWithControls (juce::Graphics& g, const AmpDesign& design, const Plan& plan, bool lit, float scale);

// Registers both panel pictures and the thumbnail of every amplifier, and the switch pictures.
void addPictures (ImageWriter& writer);

// Draws a switch picture by its image name (used for the contact sheet and mock-ups).
void paintSwitch (juce::Graphics& g, const juce::String& imageName, juce::Rectangle<float> area);
} // namespace AmpArt
