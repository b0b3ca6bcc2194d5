#include "core/stages/AudioTools.h"

#include "core/state/NumberFormat.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
float floatFromLittleEndian (const char* bytes)
{
    const auto bits = juce::ByteOrder::littleEndianInt (bytes);
    float value;
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}

void floatToLittleEndian (float value, char* bytes)
{
    juce::uint32 bits;
    std::memcpy (&bits, &value, sizeof (bits));
    bits = juce::ByteOrder::swapIfBigEndian (bits);
    std::memcpy (bytes, &bits, sizeof (bits));
}
} // namespace

std::unique_ptr<juce::XmlElement> AudioTools::audioBufferToXml (const juce::AudioBuffer<float>& buffer)
{
    auto root = std::make_unique<juce::XmlElement> (TAG_AUDIO_BUF_ROOT);
    const int numSamples = buffer.getNumSamples();
    root->setAttribute (ATTR_NUM_SAMPLES, numSamples);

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

std::unique_ptr<juce::AudioBuffer<float>> AudioTools::xmlToAudioBuffer (const juce::XmlElement& element)
{
    if (! element.getTagName().equalsIgnoreCase (TAG_AUDIO_BUF_ROOT))
        return nullptr;

    const int numSamples = juce::jmax (0, NumberFormat::readInt (element.getStringAttribute (ATTR_NUM_SAMPLES)));
    if (numSamples > MAX_IR_SAMPLES)
        return nullptr;
    const int numChannels = element.getNumChildElements();
    const size_t bytesPerChannel = (size_t) numSamples * sizeof (float);

    // Everything is checked before the buffer is made, so a document cannot make it allocate more
    // than its own "Data" holds.
    std::vector<std::pair<int, juce::MemoryBlock>> channels;
    channels.reserve ((size_t) numChannels);
    for (auto* child : element.getChildIterator())
    {
        juce::MemoryBlock decoded;
        {
            juce::MemoryOutputStream out (decoded, false);
            if (! juce::Base64::convertFromBase64 (out, child->getStringAttribute (ATTR_DATA)))
                return nullptr;
        } // the stream trims the block to what it wrote

        const int index = NumberFormat::readInt (child->getStringAttribute (ATTR_INDEX));
        if (numSamples > 0 && (index < 0 || index >= numChannels || decoded.getSize() < bytesPerChannel))
            return nullptr;

        channels.emplace_back (index, std::move (decoded));
    }

    auto buffer = std::make_unique<juce::AudioBuffer<float>> (numChannels, numSamples);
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
            if (! std::isfinite (samples[i]))
                return nullptr;
        }
    }
    return buffer;
}
