#include "core/presets/PresetUtil.h"

#include "core/stages/EffectFactory.h"
#include "core/state/PluginState.h"

#include <algorithm>

namespace
{
constexpr juce::uint32 STATE_BLOCK_MAGIC = 0x21324356; // "VC2!"

void writeText (const juce::XmlElement& element, juce::OutputStream& out)
{
    element.writeTo (out, juce::XmlElement::TextFormat().singleLine().withoutHeader());
}
} // namespace

juce::String PresetUtil::toText (const juce::XmlElement& element)
{
    juce::MemoryOutputStream out;
    writeText (element, out);
    return out.toUTF8();
}

void PresetUtil::copyXmlToBinary (const juce::XmlElement& element, juce::MemoryBlock& block)
{
    {
        juce::MemoryOutputStream out (block, false);
        out.writeInt ((int) STATE_BLOCK_MAGIC); // writeInt writes little-endian
        out.writeInt (0);
        writeText (element, out);
        out.writeByte (0);
    } // closing the stream trims the block to what was written

    const auto textLength = juce::ByteOrder::swapIfBigEndian ((juce::uint32) (block.getSize() - 9));
    block.copyFrom (&textLength, 4, sizeof (textLength));
}

bool PresetUtil::hasAmplifierModel (const juce::XmlElement& document)
{
    const auto& ids = ampIdsWithOwnModel();
    return std::find (ids.begin(), ids.end(), PluginState::ampIdOf (document)) != ids.end();
}

std::unique_ptr<juce::XmlElement> PresetUtil::readPreset (const juce::String& text)
{
    auto document = juce::XmlDocument::parse (text);
    if (document == nullptr || ! hasAmplifierModel (*document))
        return nullptr;
    return document;
}
