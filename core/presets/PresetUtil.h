#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// The text and binary forms in which sound-state documents travel.
namespace PresetUtil
{
// The element alone on one line, no XML declaration, UTF-8: how the preset database stores a document.
juce::String toText (const juce::XmlElement& element);

// The state block that AudioProcessor::setPreset and getXmlFromBinary take: "VC2!", the text length n
// (32-bit little-endian), the text form, one zero byte. Replaces whatever the block held. Written here
// rather than by AudioProcessor::copyXmlToBinary, which in JUCE 7 puts an XML declaration in front.
void copyXmlToBinary (const juce::XmlElement& element, juce::MemoryBlock& block);

// Whether a preset's document gives an amplifier id that has a model of its own. A stored preset with a cabinet's
// or a booster's id there, or an id no model has, cannot be read as a preset.
bool hasAmplifierModel (const juce::XmlElement& document);

// The document of a stored preset's text when it can be read as a preset: the text is an XML document and
// hasAmplifierModel holds. Null otherwise.
std::unique_ptr<juce::XmlElement> readPreset (const juce::String& text);
} // namespace PresetUtil
