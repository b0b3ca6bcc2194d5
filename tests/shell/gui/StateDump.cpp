// Prints the sound state a standalone settings file keeps under "filterState" (the framework's base64 form of the
// state block) as its XML document, so the end-to-end test can check what the program saved. Exit 0 when printed,
// 1 when the file has no readable state, 2 on bad use.
//
//   tonzik_statedump SETTINGS_FILE
#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdio>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: tonzik_statedump SETTINGS_FILE\n");
        return 2;
    }

    const auto settings = juce::XmlDocument::parse (juce::File (argv[1]));
    if (settings == nullptr)
    {
        std::fprintf (stderr, "statedump: %s is not an XML file\n", argv[1]);
        return 1;
    }

    for (auto* value : settings->getChildWithTagNameIterator ("VALUE"))
    {
        if (value->getStringAttribute ("name") != "filterState")
            continue;
        juce::MemoryBlock block;
        if (! block.fromBase64Encoding (value->getStringAttribute ("val")))
            break;
        const auto state = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        if (state == nullptr)
            break;
        std::printf ("%s\n", state->toString (juce::XmlElement::TextFormat().withoutHeader()).toRawUTF8());
        return 0;
    }

    std::fprintf (stderr, "statedump: no readable filterState in %s\n", argv[1]);
    return 1;
}
