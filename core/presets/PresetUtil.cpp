/*
 * Turns XML elements into one-line UTF-8 text, and wraps that same text in a length-prefixed
 * binary block whose size field is patched once the text has been written.
 */
#include "core/presets/PresetUtil.h"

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

    // The 9 is 4 marker bytes, 4 length bytes and the closing zero: a 29-byte block holds 20 text
    // bytes.
    const auto textLength = juce::ByteOrder::swapIfBigEndian ((juce::uint32) (block.getSize() - 9));
    block.copyFrom (&textLength, 4, sizeof (textLength));
}
