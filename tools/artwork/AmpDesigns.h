#pragma once

#include "tools/artwork/ArtworkFonts.h"
#include "tools/artwork/KnobArt.h"
#include "tools/artwork/Textures.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

// How each amplifier of the factory looks: its name and category in the catalogue and the materials of its
// front. The models themselves say which parameters a panel needs (describeModel).
enum class AmpLayout
{
    panelBelow, // head: grille above, control panel below
    panelAbove, // combo: control panel along the top, grille below
    fullFace    // modern head: one faceplate with the logo, a vent window and the controls
};

enum class PlateFinish
{
    brushed,
    painted,
    chrome,
    tread
};

enum class PowerStyle
{
    bat,        // chrome bat-handle toggle
    rockerRed,  // red rocker
    rockerBlack // black rocker
};

enum class LogoMount
{
    script, // lettering straight on the grille
    badge   // a raised nameplate on the grille or faceplate
};

struct AmpDesign
{
    int id;
    const char* name;     // catalogue and menu name
    const char* category; // one of the editor's categories
    const char* slug;     // file name stem
    const char* logo;     // lettering of the nameplate
    const char* badge;    // model lettering beside it
    AmpLayout layout;
    Textures::Covering covering;
    juce::uint32 tolex;
    Textures::Cloth cloth;
    juce::uint32 clothTint;
    PlateFinish finish;
    juce::uint32 plate;
    juce::uint32 ink;    // lettering on the plate
    juce::uint32 piping; // bead around the grille, 0 for none
    ArtworkFonts::Face logoFace;
    juce::uint32 logoColour;
    LogoMount mount;
    KnobArt::Style knob;
    PowerStyle power;
    juce::uint32 lamp;
    bool jewel; // jewel pilot lamp, else an LED
    juce::uint32 glow;
};

const std::vector<AmpDesign>& ampDesigns();

// What a panel needs to know of its model.
struct ModelInfo
{
    juce::StringArray names;       // the model's parameter names by index
    int channels = 1;              // channels of a multi-channel model
    bool splitChannels = false;    // each channel has its own run of parameters
    std::vector<int> channelOf;    // per parameter: the channel it belongs to (0 when shared)
    std::vector<int> switchParams; // parameters that are switches (0 or 1), not knobs
    juce::StringArray channelNames;
};

// Asks the factory's model of an amplifier id for its parameters and channels.
ModelInfo describeModel (int id);

// The front-panel caption of a parameter name: capitals, shortened ("Master Volume" -> "MASTER").
juce::String panelCaption (const juce::String& parameterName);
