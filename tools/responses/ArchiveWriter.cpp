/*
 * Builds WAV files and zip archives in memory, byte by byte. Both formats are little-endian, so
 * their multi-byte numbers go through put16 and put32. ZipWriter appends an entry's local header,
 * name and body to data and records its sizes, checksum and offset in entries. finish works on a
 * copy of data and adds the central directory from those records, so entries must be added before
 * the call whose result is to contain them.
 */
#include "ArchiveWriter.h"

#include <zlib.h>

#include <stdexcept>

namespace
{
// Writes the low byte first and drops anything above 16 bits: 0x0314 becomes 14 03.
void put16 (Bytes& out, std::uint32_t value)
{
    out.push_back ((unsigned char) (value & 0xff));
    out.push_back ((unsigned char) ((value >> 8) & 0xff));
}

void put32 (Bytes& out, std::uint32_t value)
{
    put16 (out, value & 0xffff);
    put16 (out, value >> 16);
}

void putText (Bytes& out, const std::string& text) { out.insert (out.end(), text.begin(), text.end()); }

// 2024-01-01 12:00:00 in the zip's DOS form; extracted files take it as their modification time.
constexpr std::uint32_t DOS_TIME = 12u << 11;
// Years count from 1980 above bit 9, the month sits in bits 5 to 8 and the day below: 44, 1 and 1
// give 0x5821.
constexpr std::uint32_t DOS_DATE = ((2024u - 1980u) << 9) | (1u << 5) | 1u;

// Unix mode bits in the upper half: a plain file 0644, a folder 0755 with the DOS folder flag.
constexpr std::uint32_t FILE_ATTRIBUTES = 0100644u << 16;
constexpr std::uint32_t FOLDER_ATTRIBUTES = (040755u << 16) | 0x10u;

constexpr std::uint16_t METHOD_STORED = 0;
constexpr std::uint16_t METHOD_DEFLATED = 8;

// The zip version times ten: deflate needs 2.0, a stored entry 1.0.
std::uint16_t versionNeeded (std::uint16_t method) { return method == METHOD_DEFLATED ? 20 : 10; }

// Raw deflate (no zlib header), as zip entries hold it.
Bytes deflateRaw (const Bytes& input)
{
    z_stream stream {};
    // The negative window size selects raw output with a 32 KB window and no header or checksum.
    if (deflateInit2 (&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error ("deflateInit2 failed");

    // deflateBound gives the worst-case size, so one call with Z_FINISH can complete the stream.
    Bytes output (deflateBound (&stream, (uLong) input.size()));
    stream.next_in = const_cast<Bytef*> (input.data());
    stream.avail_in = (uInt) input.size();
    stream.next_out = output.data();
    stream.avail_out = (uInt) output.size();
    const int result = deflate (&stream, Z_FINISH);
    const auto written = (std::size_t) stream.total_out;
    deflateEnd (&stream);
    // Tested after deflateEnd, so zlib's memory is released before the exception leaves.
    if (result != Z_STREAM_END)
        throw std::runtime_error ("deflate did not finish");
    output.resize (written);
    return output;
}
} // namespace

Bytes makeWav (const std::vector<std::int16_t>& samples, int sampleRate)
{
    const auto dataBytes = (std::uint32_t) (samples.size() * 2);
    Bytes out;
    putText (out, "RIFF");
    // The size excludes the first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for the
    // data header make 36. With 1000 samples it is 2036, in a file of 2044 bytes.
    put32 (out, 36 + dataBytes);
    putText (out, "WAVE");
    putText (out, "fmt ");
    put32 (out, 16);
    put16 (out, 1); // PCM
    put16 (out, 1); // channels
    put32 (out, (std::uint32_t) sampleRate);
    put32 (out, (std::uint32_t) sampleRate * 2); // bytes per second
    put16 (out, 2);                              // bytes per frame
    put16 (out, 16);                             // bits per sample
    putText (out, "data");
    put32 (out, dataBytes);
    for (const auto sample : samples)
        put16 (out, (std::uint16_t) sample);
    return out;
}

// The fields the local header and the central directory share, from the version needed to the extra field's
// length.
void ZipWriter::putEntryFields (Bytes& out, const Entry& entry)
{
    put16 (out, versionNeeded (entry.method));
    put16 (out, 0); // flags
    put16 (out, entry.method);
    put16 (out, DOS_TIME);
    put16 (out, DOS_DATE);
    put32 (out, entry.crc);
    put32 (out, entry.compressedSize);
    put32 (out, entry.size);
    put16 (out, (std::uint32_t) entry.name.size());
    put16 (out, 0); // no extra field
}

void ZipWriter::addFolder (const std::string& name) { add (name, {}, Method::store, FOLDER_ATTRIBUTES); }

void ZipWriter::addFile (const std::string& name, const Bytes& contents, Method method)
{
    add (name, contents, method, FILE_ATTRIBUTES);
}

void ZipWriter::add (const std::string& name, const Bytes& contents, Method method, std::uint32_t attributes)
{
    // data.size() is read before anything is appended, so the offset points at this entry's local
    // header.
    Entry entry { name, METHOD_STORED, 0, 0, (std::uint32_t) contents.size(), (std::uint32_t) data.size(), attributes };
    // The checksum covers the uncompressed contents, whichever method is chosen below.
    entry.crc = (std::uint32_t) crc32 (0L, contents.data(), (uInt) contents.size());

    Bytes packed;
    if (method == Method::deflate && ! contents.empty())
    {
        packed = deflateRaw (contents);
        if (packed.size() < contents.size())
            entry.method = METHOD_DEFLATED;
    }
    // Method and compressed size must be settled before the header is written, since it precedes
    // the body and is not patched later.
    const Bytes& body = entry.method == METHOD_DEFLATED ? packed : contents;
    entry.compressedSize = (std::uint32_t) body.size();

    put32 (data, 0x04034b50);
    putEntryFields (data, entry);
    putText (data, name);
    data.insert (data.end(), body.begin(), body.end());
    entries.push_back (entry);
}

Bytes ZipWriter::finish() const
{
    Bytes out = data;
    const auto directoryStart = (std::uint32_t) out.size();
    for (const auto& entry : entries)
    {
        put32 (out, 0x02014b50);
        // The Unix half of this value tells readers to take the mode from the upper half of the
        // attributes.
        put16 (out, 0x0314); // made by: Unix, zip 2.0
        putEntryFields (out, entry);
        put16 (out, 0); // comment
        put16 (out, 0); // disk
        put16 (out, 0); // internal attributes
        put32 (out, entry.attributes);
        put32 (out, entry.offset);
        putText (out, entry.name);
    }
    // Measured before the end record is appended, which does not count as part of the directory.
    const auto directorySize = (std::uint32_t) out.size() - directoryStart;

    put32 (out, 0x06054b50);
    put16 (out, 0);
    put16 (out, 0);
    // The entry count appears twice, for this disk and for the whole archive; with a single disk
    // they are equal.
    put16 (out, (std::uint32_t) entries.size());
    put16 (out, (std::uint32_t) entries.size());
    put32 (out, directorySize);
    put32 (out, directoryStart);
    put16 (out, 0); // comment
    return out;
}
