#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

// Attributes of the catalogue's "Knob" and "Switch" elements, looked up by their exact names. The catalogue is
// outside input: numbers that do not read as numbers are 0, and no size or position read leaves -4096 .. 4096
// (sizes 0 .. 4096).
namespace CatalogueAttributes
{
constexpr int MAX_EXTENT = 4096;

// "PosX", "PosY", "SizeW", "SizeH" as integers, each 0 when missing.
juce::Rectangle<int> readBounds (const juce::XmlElement& element);

// The attribute read as atoi reads text, or fallback when the element has no such attribute.
int readInt (const juce::XmlElement& element, const char* name, int fallback);

// The attribute read as a decimal number, or fallback when the element has no such attribute.
double readNumber (const juce::XmlElement& element, const char* name, double fallback);

// The same narrowed to float; a number beyond the float range reads as 0.
float readFloat (const juce::XmlElement& element, const char* name, float fallback);
} // namespace CatalogueAttributes
