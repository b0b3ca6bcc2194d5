#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Which stored presets can be read as presets: those whose amplifier id has a model of its own.
namespace PresetReading
{
// Whether a preset's document gives an amplifier id that has a model of its own. A stored preset with a cabinet's
// or a booster's id there, or an id no model has, cannot be read as a preset.
bool hasAmplifierModel (const juce::XmlElement& document);

// The document of a stored preset's text when it can be read as a preset: the text is an XML document and
// hasAmplifierModel holds. Null otherwise.
std::unique_ptr<juce::XmlElement> readPreset (const juce::String& text);
} // namespace PresetReading
