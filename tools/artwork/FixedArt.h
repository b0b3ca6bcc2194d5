#pragma once

#include "tools/artwork/ImageWriter.h"

#include <juce_graphics/juce_graphics.h>

// The pictures the editor names itself: the tool bar, the working area's background, the bottom bar with its
// knob, meter and switches, the tile power buttons, the cabinet power switch, the rotary knob of the cabinet
// and impulse-response panels, and the impulse-response loader's panel and thumbnail.
namespace FixedArt
{
constexpr int METER_W = 102;
constexpr int METER_FRAMES = 23;

void addPictures (ImageWriter& writer);
} // namespace FixedArt
