/*
 * Converts a sample buffer to an XML element with one Base64 text per channel, and back. Writing
 * goes channel by channel through a single byte block. Reading runs in two passes: the first
 * decodes and checks every channel, the second fills a buffer that is created only once all of
 * them have passed. A failure in either pass gives null, so a caller never receives a partly
 * filled buffer. isInstallableResponse is a separate test, left to the caller, because the element
 * does not carry the sample rate.
 */
#include "core/text/AudioBufferXml.h"

#include "core/text/NumberFormat.h"

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Copies the bit pattern with memcpy, since reading an integer through a float pointer would break
// the aliasing rules.
float floatFromLittleEndian (const char* bytes)
{
    const auto bits = juce::ByteOrder::littleEndianInt (bytes);
    float value;
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}

// Standard Base64 as juce::Base64::convertFromBase64 reads it, to the byte: groups of four characters, '=' allowed
// from a group's third place (a '=' third ends the group's bytes after the first, whatever stands fourth), and
// false for any other character or a group cut short. JUCE's writes a byte at a time into a stream, which made
// reading a stored response the slowest part of recalling its preset.
bool decodeBase64 (const juce::String& text, juce::MemoryBlock& decoded)
{
    // Built once, on the first call. Each of the 256 byte values has an entry: 0 to 63 for a
    // digit, 64 for '=' and -1 for the rest, so no input byte can index outside it.
    static const auto table = [] {
        std::array<signed char, 256> t {};
        t.fill (-1);
        for (int i = 0; i < 26; ++i)
        {
            t[(size_t) ('A' + i)] = (signed char) i;
            t[(size_t) ('a' + i)] = (signed char) (26 + i);
        }
        for (int i = 0; i < 10; ++i)
            t[(size_t) ('0' + i)] = (signed char) (52 + i);
        t[(size_t) '+'] = 62;
        t[(size_t) '/'] = 63;
        t[(size_t) '='] = 64;
        return t;
    }();

    const auto* in = reinterpret_cast<const unsigned char*> (text.toRawUTF8());
    const size_t length = text.getNumBytesAsUTF8();
    if (length % 4 != 0)
        return false;
    // The most the text can hold, three bytes per group. Padding makes the result shorter, and the
    // block is cut to the written length at the end.
    decoded.setSize (length / 4 * 3);
    auto* out = static_cast<unsigned char*> (decoded.getData());
    size_t written = 0;
    for (size_t i = 0; i < length; i += 4)
    {
        // Mostly four plain characters (0 to 63 each): one test for the group.
        const int a = table[in[i]], b = table[in[i + 1]], c = table[in[i + 2]], e = table[in[i + 3]];
        // A value of 64 sets bit 6 and -1 sets all the high bits, so one padding or foreign
        // character among the four makes this test fail and sends the group to the slower path.
        if (((a | b | c | e) & ~63) == 0)
        {
            out[written] = (unsigned char) ((a << 2) | (b >> 4));
            out[written + 1] = (unsigned char) ((b << 4) | (c >> 2));
            out[written + 2] = (unsigned char) ((c << 6) | e);
            written += 3;
            continue;
        }
        // Checks the characters one by one. For "TQ==" the values are 19, 16, 64, 64: the first
        // byte is 76 | 1 = 77, and the '=' in third place stops the group there.
        int d[4];
        for (int k = 0; k < 4; ++k)
        {
            d[k] = table[in[i + (size_t) k]];
            if (d[k] < 0 || (d[k] == 64 && k <= 1))
                return false;
        }
        out[written++] = (unsigned char) ((d[0] << 2) | (d[1] >> 4));
        if (d[2] < 64)
        {
            out[written++] = (unsigned char) ((d[1] << 4) | (d[2] >> 2));
            if (d[3] < 64)
                out[written++] = (unsigned char) ((d[2] << 6) | d[3]);
        }
    }
    decoded.setSize (written);
    return true;
}

void floatToLittleEndian (float value, char* bytes)
{
    juce::uint32 bits;
    std::memcpy (&bits, &value, sizeof (bits));
    bits = juce::ByteOrder::swapIfBigEndian (bits);
    std::memcpy (bytes, &bits, sizeof (bits));
}
} // namespace

bool AudioBufferXml::isInstallableResponse (const juce::AudioBuffer<float>& response, double sampleRate) noexcept
{
    // The rate test is written as two comparisons that must hold, so a rate that is not a number
    // fails it as well.
    return response.getNumSamples() >= 1 && response.getNumSamples() <= MAX_IR_SAMPLES && response.getNumChannels() >= 1
           && response.getNumChannels() <= MAX_IR_CHANNELS && sampleRate >= MIN_IR_SAMPLE_RATE
           && sampleRate <= MAX_IR_SAMPLE_RATE;
}

std::unique_ptr<juce::XmlElement> AudioBufferXml::audioBufferToXml (const juce::AudioBuffer<float>& buffer)
{
    auto root = std::make_unique<juce::XmlElement> (TAG_AUDIO_BUF_ROOT);
    const int numSamples = buffer.getNumSamples();
    root->setAttribute (ATTR_NUM_SAMPLES, numSamples);

    // One block serves all channels: each pass overwrites it completely, and toBase64 has made its
    // own text by then.
    juce::MemoryBlock bytes ((size_t) numSamples * sizeof (float));
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        const float* samples = buffer.getReadPointer (channel);
        auto* out = static_cast<char*> (bytes.getData());
        for (int i = 0; i < numSamples; ++i)
            floatToLittleEndian (samples[i], out + (size_t) i * sizeof (float));

        auto* element = new juce::XmlElement (TAG_CHANNEL);
        element->setAttribute (ATTR_INDEX, channel);
        element->setAttribute (ATTR_DATA, juce::Base64::toBase64 (bytes.getData(), bytes.getSize()));
        root->prependChildElement (element);
    }
    return root;
}

std::unique_ptr<juce::AudioBuffer<float>> AudioBufferXml::xmlToAudioBuffer (const juce::XmlElement& element)
{
    if (! element.getTagName().equalsIgnoreCase (TAG_AUDIO_BUF_ROOT))
        return nullptr;

    // A missing or unreadable count gives 0, and a negative one is raised to 0 so that the size
    // calculation below cannot wrap around.
    const int numSamples = juce::jmax (0, NumberFormat::readInt (element.getStringAttribute (ATTR_NUM_SAMPLES)));
    if (numSamples > MAX_IR_SAMPLES)
        return nullptr;
    const int numChannels = element.getNumChildElements();
    if (numChannels > MAX_IR_CHANNELS)
        return nullptr;
    const size_t bytesPerChannel = (size_t) numSamples * sizeof (float);

    // Everything is checked before the buffer is made, so a document cannot make it allocate more
    // than its own "Data" holds.
    std::vector<std::pair<int, juce::MemoryBlock>> channels;
    channels.reserve ((size_t) numChannels);
    for (auto* child : element.getChildIterator())
    {
        juce::MemoryBlock decoded;
        if (! decodeBase64 (child->getStringAttribute (ATTR_DATA), decoded))
            return nullptr;

        const int index = NumberFormat::readInt (child->getStringAttribute (ATTR_INDEX));
        // Checked only when there are samples to place; with a count of 0 the index is never used.
        // Data longer than needed is accepted and its tail ignored: for 100 samples, 400 bytes are
        // required and read.
        if (numSamples > 0 && (index < 0 || index >= numChannels || decoded.getSize() < bytesPerChannel))
            return nullptr;

        channels.emplace_back (index, std::move (decoded));
    }

    auto buffer = std::make_unique<juce::AudioBuffer<float>> (numChannels, numSamples);
    // Needed because two children may carry the same index. The later one then overwrites the
    // earlier, and the channel nobody named stays silent instead of holding uninitialised memory.
    buffer->clear();
    if (numSamples == 0)
        return buffer;

    for (const auto& [index, bytes] : channels)
    {
        float* samples = buffer->getWritePointer (index);
        const auto* in = static_cast<const char*> (bytes.getData());
        for (int i = 0; i < numSamples; ++i)
        {
            samples[i] = floatFromLittleEndian (in + (size_t) i * sizeof (float));
            // One infinite or not-a-number sample rejects the whole response.
            if (! std::isfinite (samples[i]))
                return nullptr;
        }
    }
    return buffer;
}
