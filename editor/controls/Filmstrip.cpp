#include "editor/controls/Filmstrip.h"

void Filmstrip::drawFrame (juce::Graphics& g, const juce::Image& strip, int index, int frameHeight,
                           juce::Rectangle<int> target)
{
    if (! strip.isValid() || index < 0 || frameHeight <= 0)
        return;

    // 64-bit: index and height come from the catalogue and the image.
    const auto top = (juce::int64) index * frameHeight;
    if (top + frameHeight > strip.getHeight())
        return;

    g.drawImage (strip, target.getX(), target.getY(), target.getWidth(), target.getHeight(), 0, (int) top,
                 strip.getWidth(), frameHeight);
}
