#pragma once

// Whether what a picture shows can be told apart, as the web's accessibility rules reckon the contrast of two
// colours: 1 for none, 21 for black on white; they ask 4.5 of text.

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>

inline double contrastOf (juce::Colour a, juce::Colour b)
{
    auto luminance = [] (juce::Colour c) {
        auto linear = [] (juce::uint8 v) {
            const double s = v / 255.0;
            return s <= 0.04045 ? s / 12.92 : std::pow ((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear (c.getRed()) + 0.7152 * linear (c.getGreen()) + 0.0722 * linear (c.getBlue());
    };
    const double la = luminance (a), lb = luminance (b);
    return (std::max (la, lb) + 0.05) / (std::min (la, lb) + 0.05);
}

// The pixel of that area of a picture that stands out most from the background: the core of a text, say.
inline juce::Colour mostContrasting (const juce::Image& picture, juce::Rectangle<int> area, juce::Colour background)
{
    auto best = background;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (const auto pixel = picture.getPixelAt (x, y);
                contrastOf (pixel, background) > contrastOf (best, background))
                best = pixel;
    return best;
}
