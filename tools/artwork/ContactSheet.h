#pragma once

#include "tools/artwork/ImageWriter.h"

#include <juce_graphics/juce_graphics.h>

// Pictures for a person to judge the artwork by, written beside the build's screenshots: contact sheets of
// every picture, one image per amplifier panel with its controls, and mock-ups of the whole editor window.
namespace ContactSheet
{
void writeAll (const ImageWriter& writer, const juce::File& folder);
} // namespace ContactSheet
