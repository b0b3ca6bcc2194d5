#pragma once

#include <juce_core/juce_core.h>

// The text and binary forms in which sound-state documents travel.
namespace PresetUtil
{
// The element alone on one line, no XML declaration, UTF-8: how the preset database stores a document.
juce::String toText (const juce::XmlElement& element);

// The state block that AudioProcessor::setPreset and getXmlFromBinary take: "VC2!", the text length n
// (32-bit little-endian), the text form, one zero byte. Replaces whatever the block held. Written here
// rather than by AudioProcessor::copyXmlToBinary, which in JUCE 7 puts an XML declaration in front.
void copyXmlToBinary (const juce::XmlElement& element, juce::MemoryBlock& block);
} // namespace PresetUtil
