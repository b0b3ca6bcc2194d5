// Prints the sound state a standalone settings file keeps under "filterState" as its XML document, so the window
// tests can check what the program saved. The value must be exactly what the program writes and reads back: the
// framework's base64 form of the state block (byte count, ".", as many six-bit groups as those bytes need), and
// the block itself the binary form (the magic "VC2!", the text length, the document's text on one line without an
// XML declaration, one zero byte). A lenient decoder would pass a value the program's own reader refuses, so the
// sound would be lost on the next start while the test stayed green. Exit 0 when printed, 1 when the file has no
// such state (the reason on stderr), 2 on bad use.
//
//   tonzik_statedump SETTINGS_FILE
#include <juce_core/juce_core.h>

#include <cstdio>

namespace
{
constexpr juce::uint32 STATE_BLOCK_MAGIC = 0x21324356; // "VC2!" read little-endian

// The reason the value is not a state block the program would restore; empty when it is one (then in `document`).
juce::String readState (const juce::String& value, std::unique_ptr<juce::XmlElement>& document)
{
    const int dot = value.indexOfChar ('.');
    const auto count = value.substring (0, juce::jmax (dot, 0));
    const auto groups = value.substring (dot + 1);
    if (dot <= 0 || ! count.containsOnly ("0123456789") || count.getLargeIntValue() <= 0)
        return "the value does not start with a byte count and a \".\"";
    const auto bytes = count.getLargeIntValue();
    if (! groups.containsOnly (".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"))
        return "the value holds characters outside the six-bit alphabet";
    if ((juce::int64) groups.length() != (bytes * 8 + 5) / 6)
        return "the byte count " + count + " does not fit the " + juce::String (groups.length())
               + " groups that follow";

    juce::MemoryBlock block;
    if (! block.fromBase64Encoding (value))
        return "the value does not decode";
    const auto size = block.getSize();
    const auto* data = static_cast<const char*> (block.getData());
    if (size < 9 || juce::ByteOrder::littleEndianInt (data) != STATE_BLOCK_MAGIC)
        return "the block does not start with the magic \"VC2!\"";
    const auto length = (size_t) juce::ByteOrder::littleEndianInt (data + 4);
    if (length != size - 9 || data[size - 1] != 0)
        return "the text length " + juce::String ((juce::int64) length) + " and the terminating zero do not fit the "
               + juce::String ((juce::int64) size) + " bytes of the block";

    const auto text = juce::String::fromUTF8 (data + 8, (int) length);
    if ((size_t) text.getNumBytesAsUTF8() != length)
        return "the text holds a zero byte or is not UTF-8";
    if (text.startsWith ("<?") || text.containsAnyOf ("\r\n"))
        return "the text is not the document alone on one line";

    juce::XmlDocument parser (text);
    document = parser.getDocumentElement();
    if (document == nullptr)
        return "the text is not an XML document: " + parser.getLastParseError();
    return {};
}
} // namespace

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
        std::unique_ptr<juce::XmlElement> document;
        const auto reason = readState (value->getStringAttribute ("val"), document);
        if (reason.isNotEmpty())
        {
            std::fprintf (stderr, "statedump: the filterState of %s is no state block: %s\n", argv[1],
                          reason.toRawUTF8());
            return 1;
        }
        auto format = juce::XmlElement::TextFormat().withoutHeader();
        format.newLineChars = "\n";
        std::printf ("%s\n", document->toString (format).toRawUTF8());
        return 0;
    }

    std::fprintf (stderr, "statedump: no filterState in %s\n", argv[1]);
    return 1;
}
