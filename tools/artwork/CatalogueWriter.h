#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// The effect catalogue "TonzikAmp.xml": one element per amplifier, cabinet and pedal, with the pictures,
// sizes and controls that the editor's panels are built from.
namespace CatalogueWriter
{
std::unique_ptr<juce::XmlElement> build();

// Throws when the file cannot be written.
void write (const juce::File& file);
} // namespace CatalogueWriter
