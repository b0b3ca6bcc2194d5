#pragma once

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

// A RIFF WAVE file: PCM, one channel, 16 bits.
Bytes makeWav (const std::vector<std::int16_t>& samples, int sampleRate);

// A zip archive written in entry order, every entry with the same fixed time stamp, so the bytes depend on the
// contents alone.
class ZipWriter
{
public:
    enum class Method
    {
        store,
        deflate // deflated at the highest level; stored instead when that is not smaller
    };

    void addFolder (const std::string& name); // name ends with '/'
    void addFile (const std::string& name, const Bytes& contents, Method method);
    Bytes finish() const;

private:
    struct Entry
    {
        std::string name;
        std::uint16_t method;
        std::uint32_t crc, compressedSize, size, offset, attributes;
    };

    void add (const std::string& name, const Bytes& contents, Method method, std::uint32_t attributes);
    static void putEntryFields (Bytes& out, const Entry& entry);

    Bytes data;
    std::vector<Entry> entries;
};
