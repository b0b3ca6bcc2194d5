/*
 * Tests each attribute for presence before parsing it, so the fallback stands in only for an
 * absent attribute, while text that is present but unreadable gives NumberFormat's result instead.
 */
#include "editor/controls/CatalogueAttributes.h"

#include "core/text/NumberFormat.h"

juce::Rectangle<int> CatalogueAttributes::readBounds (const juce::XmlElement& element)
{
    // Clamped after parsing, so a PosX of -9000 becomes -4096; negative positions are kept.
    auto position = [&] (const char* name) {
        return juce::jlimit (-MAX_EXTENT, MAX_EXTENT, readInt (element, name, 0));
    };
    // The lower limit is 0, so a SizeW of -5 gives an empty rectangle, not an inverted one.
    auto size = [&] (const char* name) { return juce::jlimit (0, MAX_EXTENT, readInt (element, name, 0)); };
    return { position ("PosX"), position ("PosY"), size ("SizeW"), size ("SizeH") };
}

int CatalogueAttributes::readInt (const juce::XmlElement& element, const char* name, int fallback)
{
    return element.hasAttribute (name) ? NumberFormat::readInt (element.getStringAttribute (name)) : fallback;
}

double CatalogueAttributes::readNumber (const juce::XmlElement& element, const char* name, double fallback)
{
    return element.hasAttribute (name) ? NumberFormat::readDouble (element.getStringAttribute (name)) : fallback;
}

float CatalogueAttributes::readFloat (const juce::XmlElement& element, const char* name, float fallback)
{
    return element.hasAttribute (name) ? NumberFormat::readFloat (element.getStringAttribute (name)) : fallback;
}
