#pragma once

#include <juce_graphics/juce_graphics.h>

// The Liberation typefaces, loaded from their files so that the pictures never depend on what the system's
// font configuration would pick. Loaded once, before any drawing thread starts.
class ArtworkFonts
{
public:
    enum Face
    {
        sans,
        sansBold,
        sansBoldItalic,
        serifBold,
        serifBoldItalic,
        monoBold,
        faceCount
    };

    // Throws when a font file is missing or unreadable.
    static void load();

    static juce::Font get (Face face, float height);

private:
    static juce::Typeface::Ptr faces[faceCount];
};
