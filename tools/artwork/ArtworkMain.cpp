// Draws the installed data of the editor and the program's logo:
//
//   artwork_generator <data root> <generated folder> <logo.svg> [<artefacts folder>]
//
// The data root gets the effect catalogue "TonzikAmp.xml" and every picture in "Images@1x/" and, at twice the
// size, "Images/". The generated folder gets TonzikLogo.h/.cpp (the logo's SVG as compiled-in bytes) and the
// desktop icons. The artefacts folder, when given, gets contact sheets and window mock-ups to look at.

#include "tools/artwork/AmpArt.h"
#include "tools/artwork/ArtworkFonts.h"
#include "tools/artwork/CabinetArt.h"
#include "tools/artwork/CatalogueWriter.h"
#include "tools/artwork/ContactSheet.h"
#include "tools/artwork/FixedArt.h"
#include "tools/artwork/ImageWriter.h"
#include "tools/artwork/PedalArt.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <stdexcept>

namespace
{
void writeText (const juce::File& file, const juce::String& text)
{
    if (! file.getParentDirectory().createDirectory() || ! file.replaceWithText (text, false, false, "\n"))
        throw std::runtime_error ("cannot write " + file.getFullPathName().toStdString());
}

// The logo's bytes as a string literal of hex escapes, 24 bytes a line.
void writeLogoSource (const juce::MemoryBlock& svg, const juce::File& folder)
{
    writeText (
        folder.getChildFile ("TonzikLogo.h"),
        "#pragma once\n\n"
        "// The Tonzik Amp logo: an SVG document with a 1024 x 1024 view box (tools/artwork/logo.svg).\n"
        "namespace TonzikLogo\n{\nextern const char* const data;\nextern const int size;\n} // namespace TonzikLogo\n");
    juce::String source;
    source << "#include \"TonzikLogo.h\"\n\nnamespace\n{\nconst char bytes[] =";
    static const char* digits = "0123456789abcdef";
    const auto* b = static_cast<const unsigned char*> (svg.getData());
    for (size_t i = 0; i < svg.getSize(); ++i)
    {
        if (i % 24 == 0)
            source << "\n    \"";
        source << "\\x" << juce::String::charToString (digits[b[i] >> 4])
               << juce::String::charToString (digits[b[i] & 15]);
        if (i % 24 == 23 || i + 1 == svg.getSize())
            source << "\"";
    }
    source << ";\n} // namespace\n\nconst char* const TonzikLogo::data = bytes;\nconst int TonzikLogo::size = "
           << juce::String (static_cast<int> (svg.getSize())) << ";\n";
    writeText (folder.getChildFile ("TonzikLogo.cpp"), source);
}

void writeIcons (const juce::MemoryBlock& svg, const juce::File& folder)
{
    auto logo = juce::Drawable::createFromImageData (svg.getData(), svg.getSize());
    if (logo == nullptr)
        throw std::runtime_error ("the logo is not a readable SVG document");
    for (int size : { 16, 24, 32, 48, 64, 128, 256, 512 })
    {
        juce::Image icon (juce::Image::ARGB, size, size, true, juce::SoftwareImageType());
        juce::Graphics g (icon);
        logo->drawWithin (g, juce::Rectangle<float> (0.0f, 0.0f, static_cast<float> (size), static_cast<float> (size)),
                          juce::RectanglePlacement::centred, 1.0f);
        const auto name = juce::String (size) + "x" + juce::String (size);
        ImageWriter::writePng (icon, folder.getChildFile ("icons").getChildFile (name).getChildFile ("tonzikamp.png"));
    }
}

void generate (const juce::File& root, const juce::File& generated, const juce::File& svgFile,
               const juce::File& artefacts)
{
    ArtworkFonts::load();

    // What an earlier run drew and this one no longer does must not linger in the data root.
    root.getChildFile ("Images").deleteRecursively();
    root.getChildFile ("Images@1x").deleteRecursively();
    if (! root.createDirectory())
        throw std::runtime_error ("cannot create " + root.getFullPathName().toStdString());

    ImageWriter writer;
    FixedArt::addPictures (writer);
    AmpArt::addPictures (writer);
    CabinetArt::addPictures (writer);
    PedalArt::addPictures (writer);
    writer.writeAll (root);
    CatalogueWriter::write (root.getChildFile ("TonzikAmp.xml"));

    juce::MemoryBlock svg;
    if (! svgFile.loadFileAsData (svg) || svg.getSize() == 0)
        throw std::runtime_error ("cannot read " + svgFile.getFullPathName().toStdString());
    writeLogoSource (svg, generated);
    writeIcons (svg, generated);

    if (artefacts != juce::File())
    {
        if (! artefacts.createDirectory())
            throw std::runtime_error ("cannot create " + artefacts.getFullPathName().toStdString());
        ContactSheet::writeAll (writer, artefacts);
    }
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 4 && argc != 5)
    {
        std::fprintf (stderr, "usage: %s <data root> <generated folder> <logo.svg> [<artefacts folder>]\n", argv[0]);
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI gui;
    try
    {
        auto file = [] (const char* path) { return juce::File::getCurrentWorkingDirectory().getChildFile (path); };
        generate (file (argv[1]), file (argv[2]), file (argv[3]), argc == 5 ? file (argv[4]) : juce::File());
        return 0;
    }
    catch (const std::exception& error)
    {
        std::fprintf (stderr, "artwork_generator: %s\n", error.what());
        return 1;
    }
}
