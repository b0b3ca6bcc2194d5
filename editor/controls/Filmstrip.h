#pragma once

#include <juce_graphics/juce_graphics.h>

// Images that hold the frames of a control one below the other, each as wide as the image.
namespace Filmstrip
{
// Draws frame `index` (frameHeight pixels high) scaled into `target`. Nothing is drawn for a missing image or a
// frame that does not lie wholly inside it, so a short or damaged strip never shows pixels from outside itself.
void drawFrame (juce::Graphics& g, const juce::Image& strip, int index, int frameHeight, juce::Rectangle<int> target);
} // namespace Filmstrip
