#include "tools/artwork/ArtworkFonts.h"

#include <stdexcept>

juce::Typeface::Ptr ArtworkFonts::faces[faceCount];

void ArtworkFonts::load()
{
    static const char* const files[faceCount] = { "LiberationSans-Regular.ttf",     "LiberationSans-Bold.ttf",
                                                  "LiberationSans-BoldItalic.ttf",  "LiberationSerif-Bold.ttf",
                                                  "LiberationSerif-BoldItalic.ttf", "LiberationMono-Bold.ttf" };
    const juce::File folder (TONZIK_FONT_DIR);
    for (int i = 0; i < faceCount; ++i)
    {
        juce::MemoryBlock data;
        if (! folder.getChildFile (files[i]).loadFileAsData (data) || data.getSize() == 0)
            throw std::runtime_error (std::string ("cannot read the font ")
                                      + folder.getChildFile (files[i]).getFullPathName().toStdString());
        faces[i] = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
        if (faces[i] == nullptr)
            throw std::runtime_error (std::string ("cannot load the font ") + files[i]);

        // The typeface reads its glyphs from the font file on first use and is not safe to do that from several
        // drawing threads at once: read every glyph the pictures use now, on this thread.
        juce::String all;
        for (juce::juce_wchar c = 32; c < 127; ++c)
            all += juce::String::charToString (c);
        juce::Font (faces[i]).getStringWidthFloat (all);
    }
}

juce::Font ArtworkFonts::get (Face face, float height) { return juce::Font (faces[face]).withHeight (height); }
