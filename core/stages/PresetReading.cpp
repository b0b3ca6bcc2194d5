/*
 * Parses a stored preset's text and passes the document on only if the id PluginState::ampIdOf
 * reads from it is in ampIdsWithOwnModel; a document without an amplifier element counts as 901.
 */
#include "core/stages/PresetReading.h"

#include "core/stages/EffectFactory.h"
#include "core/state/PluginState.h"

#include <algorithm>

bool PresetReading::hasAmplifierModel (const juce::XmlElement& document)
{
    const auto& ids = ampIdsWithOwnModel();
    return std::find (ids.begin(), ids.end(), PluginState::ampIdOf (document)) != ids.end();
}

std::unique_ptr<juce::XmlElement> PresetReading::readPreset (const juce::String& text)
{
    auto document = juce::XmlDocument::parse (text);
    if (document == nullptr || ! hasAmplifierModel (*document))
        return nullptr;
    return document;
}
