// The built-in responses as the program reads them: both archives through JUCE's zip and WAV readers, the sound of
// all 33 cabinet responses by its properties, the "Default" response's shape, and a fresh generator run giving
// the very bytes that were compiled in.

#include "BuiltInResponses.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace
{
// Checks the two compiled-in zip archives and the default response by their bytes, decoded samples
// and spectra. The raw directory parser gives the entry order and compression method, while
// decodeArchive takes the same bytes through JUCE's zip and WAV readers and returns named mono
// samples. Those samples go through powerSpectrum, whose bins feed both the band shape that tells
// cabinets apart and the low-end share that ranks them by kind. The final test runs the generator
// program into a temporary folder and compares what it wrote with the compiled-in data.
const char* const USER_FOLDER = "Impulse Responses/";

// The impulse-response folder's files and their lengths, as the install of the user folder promises them.
const std::map<std::string, int> USER_FOLDER_LENGTHS {
    { "Area 51 2x12.wav", 1104 },    { "Black Twin 2x12.wav", 912 },       { "British Green 4x12.wav", 1440 },
    { "Dizzle V30 4x12.wav", 927 },  { "Dumbell 4x12.wav", 1447 },         { "Fridge 8x10.wav", 1440 },
    { "German V30 4x12.wav", 1440 }, { "Highway Vintage 4x12.wav", 1440 }, { "Jazz Clean 2x12.wav", 1019 },
    { "USA King 4x12.wav", 1440 },   { "Voxy 30 2x12.wav", 1440 },         { "Worker 4x10.wav", 1144 },
};

// The cabinet archive's entries, in cabinet id order 801 to 821.
const std::vector<std::string> CABINET_NAMES {
    "DARK LUX 1x12.wav",  "GER V30 4x12.wav",  "VOXY TB 2x12.wav",   "BRIT TRAD 4x12.wav", "WORK MAN 4x10.wav",
    "JAZZ TWIN 2x12.wav", "USA RECT 4x12.wav", "MK BASS 2x10.wav",   "FREE CAB 2x12.wav",  "BASE MAN 2x12.wav",
    "AREA 65 4x12.wav",   "BIG SV 8x10.wav",   "HIWY VINT 4x12.wav", "ADAM TOP 4x10.wav",  "BOG V30 4x12.wav",
    "SILV TWIN 2x12.wav", "DIZZ V30 4x12.wav", "ALU BASS 4x10.wav",  "ADAM BTM 1x15.wav",  "BRIT JUBY 2x12.wav",
    "GER TRIP 4x12.wav",
};

// Names from both archives, without the extension because they are compared whole with
// Response::name. An entry spelled differently would fall into another kind, and the count of 8
// open backs would fail.
const std::vector<std::string> OPEN_BACKS { "DARK LUX 1x12",  "VOXY TB 2x12",    "JAZZ TWIN 2x12",  "BASE MAN 2x12",
                                            "SILV TWIN 2x12", "Black Twin 2x12", "Jazz Clean 2x12", "Voxy 30 2x12" };

// What the zip's central directory says of one entry; JUCE's reader does not tell the method.
struct DirectoryEntry
{
    std::string name;
    // 0 means stored, so the entry's bytes lie in the archive uncompressed.
    int method;
    std::uint32_t compressedSize, size;
};

// Runs from the last byte down so that the first one ends up lowest: the bytes 50 4b 01 02 give
// 0x02014b50. The result holds 32 bits, so bytes may be at most 4, and the caller must make sure
// that they lie inside the data.
std::uint32_t readLE (const unsigned char* p, int bytes)
{
    std::uint32_t value = 0;
    for (int i = bytes; --i >= 0;)
        value = (value << 8) | p[i];
    return value;
}

// Starts at the end record, takes the entry count and the directory's offset from it, then steps
// from header to header. The data must be at least 22 bytes long. The checks are EXPECT ones
// because gtest's ASSERT needs a function returning void, so a wrong signature is recorded and the
// walk goes on.
std::vector<DirectoryEntry> centralDirectory (const char* data, int size)
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (data);
    const unsigned char* end = bytes + size - 22; // end record, no archive comment
    EXPECT_EQ (readLE (end, 4), 0x06054b50u);
    const auto count = readLE (end + 10, 2);
    const unsigned char* p = bytes + readLE (end + 16, 4);

    std::vector<DirectoryEntry> entries;
    for (std::uint32_t i = 0; i < count && p < end; ++i)
    {
        EXPECT_EQ (readLE (p, 4), 0x02014b50u);
        const auto nameLength = readLE (p + 28, 2);
        entries.push_back ({ std::string (reinterpret_cast<const char*> (p + 46), nameLength), (int) readLE (p + 10, 2),
                             readLE (p + 20, 4), readLE (p + 24, 4) });
        // The fixed part of a header is 46 bytes, followed by name, extra field and comment, whose
        // lengths stand at 28, 30 and 32. A 17-character name with neither of the others moves p
        // by 63.
        p += 46 + nameLength + readLE (p + 30, 2) + readLE (p + 32, 2);
    }
    return entries;
}

struct Response
{
    std::string name; // without ".wav"
    std::vector<float> samples;
};

// Decodes every WAV entry of an archive, checking the format all of them share.
std::vector<Response> decodeArchive (const char* data, int size, const std::string& prefix)
{
    // The stream reads the compiled-in bytes without copying them, so data must outlive zip; zip
    // deletes the stream.
    juce::ZipFile zip (new juce::MemoryInputStream (data, (size_t) size, false), true);
    juce::WavAudioFormat wav;
    std::vector<Response> responses;
    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const juce::String entryName = zip.getEntry (i)->filename;
        if (entryName.endsWithChar ('/'))
            continue;
        SCOPED_TRACE (entryName.toStdString());
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (zip.createStreamForEntry (i), true));
        if (reader == nullptr)
        {
            ADD_FAILURE() << "not a readable WAV file";
            continue;
        }
        EXPECT_EQ (reader->numChannels, 1u);
        EXPECT_EQ (reader->bitsPerSample, 16u);
        EXPECT_EQ (reader->sampleRate, 48000.0);
        EXPECT_FALSE (reader->usesFloatingPointData);

        juce::AudioBuffer<float> buffer (1, (int) reader->lengthInSamples);
        // A mono buffer needs the left channel alone. JUCE scales the 16-bit values to floats
        // between -1 and 1, the scale in which the peak is checked later.
        EXPECT_TRUE (reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, false));
        const auto* samples = buffer.getReadPointer (0);
        EXPECT_TRUE (entryName.startsWith (prefix));
        responses.push_back ({ entryName.substring (prefix.size()).dropLastCharacters (4).toStdString(),
                               std::vector<float> (samples, samples + buffer.getNumSamples()) });
    }
    return responses;
}

std::vector<Response> userFolderResponses()
{
    return decodeArchive (BinaryData::temp_binary_data_2, BinaryData::temp_binary_data_2Size, USER_FOLDER);
}

std::vector<Response> cabinetResponses()
{
    return decodeArchive (BinaryData::temp_binary_data_3, BinaryData::temp_binary_data_3Size, "");
}

// Power spectrum at 48 kHz, 8192 points (5.9 Hz apart), bins 0 to 4096.
std::vector<double> powerSpectrum (const std::vector<float>& samples)
{
    // 2 to the 13th is 8192 points; BIN_HZ below rests on the same number, so the two must change
    // together.
    constexpr int order = 13;
    // JUCE's transform works in place and needs twice as many floats as points, here 16384. The
    // samples fill the start and the rest stays zero; a response longer than 8192 would run into
    // the work area.
    std::vector<float> data (2 << order, 0.0f);
    std::copy (samples.begin(), samples.end(), data.begin());
    juce::dsp::FFT (order).performFrequencyOnlyForwardTransform (data.data());
    std::vector<double> power ((1 << (order - 1)) + 1);
    for (size_t k = 0; k < power.size(); ++k)
        power[k] = (double) data[k] * data[k];
    return power;
}

constexpr double BIN_HZ = 48000.0 / 8192.0;

// Third-octave band levels in dB from 100 Hz to 10 kHz, less their mean: the shape, not the loudness.
std::vector<double> bandShape (const std::vector<double>& power)
{
    std::vector<double> levels;
    // Centres go up by a third of an octave: band 0 is 100 Hz, band 3 is 200 Hz and band 20 about
    // 10159 Hz. Band 0 spans about 89 to 112 Hz and so sums bins 16 to 19.
    for (int band = 0; band <= 20; ++band)
    {
        const double centre = 100.0 * std::pow (2.0, band / 3.0);
        // A tiny floor keeps the logarithm finite when a band holds no energy.
        double sum = 1.0e-30;
        for (size_t k = 1; k < power.size(); ++k)
            if (const double hz = (double) k * BIN_HZ;
                hz >= centre * std::pow (2.0, -1.0 / 6.0) && hz < centre * std::pow (2.0, 1.0 / 6.0))
                sum += power[k];
        levels.push_back (10.0 * std::log10 (sum));
    }
    // Taking the mean off in decibels cancels gain: a response twice as loud has each level 6 dB
    // higher and ends with the same shape.
    const double mean = std::accumulate (levels.begin(), levels.end(), 0.0) / (double) levels.size();
    for (auto& level : levels)
        level -= mean;
    return levels;
}

// Returns a fraction between 0 and 1 and leaves out bin 0, so a constant offset does not count as
// low end. For 150 Hz the bins 1 to 25 count as below, the last at 146.5 Hz. Some energy must lie
// above bin 0, or the division is 0 by 0.
double shareBelow (const std::vector<double>& power, double hz)
{
    double below = 0.0, total = 0.0;
    for (size_t k = 1; k < power.size(); ++k)
    {
        total += power[k];
        if ((double) k * BIN_HZ < hz)
            below += power[k];
    }
    return below / total;
}

bool contains (const std::string& text, const char* part) { return text.find (part) != std::string::npos; }

// Goes by the speaker layout in the name, so "BASE MAN 2x12" is not bass while "Worker 4x10" is.
// Both archives together give 8 matches.
bool isBass (const std::string& name)
{
    return contains (name, "8x10") || contains (name, "4x10") || contains (name, "2x10") || contains (name, "1x15");
}

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    EXPECT_TRUE (file.loadFileAsData (bytes)) << file.getFullPathName();
    return bytes;
}

// The length is compared first, so memcmp does not read past the shorter side.
bool sameBytes (const juce::MemoryBlock& block, const char* data, int size)
{
    return block.getSize() == (size_t) size && std::memcmp (block.getData(), data, (size_t) size) == 0;
}
} // namespace

TEST (BuiltInResponses, CabinetArchiveStoresTheTwentyOneCabinets)
{
    // The cabinet stage reads the archive in place; its length is the one the stage was made for.
    EXPECT_EQ (BinaryData::temp_binary_data_3Size, 54606);

    std::vector<std::string> names;
    for (const auto& entry : centralDirectory (BinaryData::temp_binary_data_3, BinaryData::temp_binary_data_3Size))
    {
        SCOPED_TRACE (entry.name);
        names.push_back (entry.name);
        EXPECT_EQ (entry.method, 0);
        EXPECT_EQ (entry.compressedSize, entry.size);
    }
    // Compares order as well as names, since the position stands for the cabinet id: the first
    // entry is 801, the last 821.
    EXPECT_EQ (names, CABINET_NAMES);

    const auto responses = cabinetResponses();
    ASSERT_EQ (responses.size(), CABINET_NAMES.size());
    for (const auto& response : responses)
    {
        EXPECT_GE (response.samples.size(), 896u) << response.name;
        EXPECT_LE (response.samples.size(), 1465u) << response.name;
    }
}

TEST (BuiltInResponses, UserFolderArchiveHoldsTheFolderAndItsTwelveFiles)
{
    const auto directory = centralDirectory (BinaryData::temp_binary_data_2, BinaryData::temp_binary_data_2Size);
    // The folder's own entry plus 12 files. This one is an ASSERT because the next lines read
    // directory[0].
    ASSERT_EQ (directory.size(), 13u);
    EXPECT_EQ (directory[0].name, USER_FOLDER);
    EXPECT_EQ (directory[0].size, 0u);

    std::map<std::string, int> lengths;
    for (const auto& response : userFolderResponses())
        lengths[response.name + ".wav"] = (int) response.samples.size();
    EXPECT_EQ (lengths, USER_FOLDER_LENGTHS);

    // Extracted the way the processor fills a missing folder: the folder with exactly its 12 files.
    const juce::File target =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("responses", "");
    juce::ZipFile zip (new juce::MemoryInputStream (BinaryData::temp_binary_data_2,
                                                    (size_t) BinaryData::temp_binary_data_2Size, false),
                       true);
    EXPECT_TRUE (zip.uncompressTo (target).wasOk());
    std::map<std::string, int> files;
    // Not recursive, but it lists folders too, so a stray subfolder would break the count of 12.
    for (const auto& file :
         target.getChildFile (USER_FOLDER).findChildFiles (juce::File::findFilesAndDirectories, false))
        files[file.getFileName().toStdString()] = 0;
    EXPECT_EQ (files.size(), 12u);
    for (const auto& [name, length] : USER_FOLDER_LENGTHS)
        EXPECT_EQ (files.count (name), 1u) << name;
    target.deleteRecursively();
}

TEST (BuiltInResponses, AllThirtyThreeSoundLikeDistinctCabinets)
{
    auto responses = userFolderResponses();
    for (auto& response : cabinetResponses())
        responses.push_back (std::move (response));
    ASSERT_EQ (responses.size(), 33u);

    std::vector<std::vector<double>> shapes;
    std::map<std::string, std::vector<double>> lowShares; // energy share below 150 Hz by kind
    for (const auto& response : responses)
    {
        SCOPED_TRACE (response.name);
        const auto& x = response.samples;
        std::vector<double> energy (x.size());
        double running = 0.0, peak = 0.0;
        size_t peakAt = 0;
        for (size_t i = 0; i < x.size(); ++i)
        {
            running += (double) x[i] * x[i];
            energy[i] = running;
            if (std::abs (x[i]) > peak)
                peak = std::abs (x[i]), peakAt = i;
        }

        // Peak at -1 dBFS right at the start, 90 % of the energy in the first 5 ms, and a tail faded to silence.
        EXPECT_NEAR (peak, std::pow (10.0, -1.0 / 20.0), 0.001);
        EXPECT_LT (peakAt, 16u);
        // Sample 240 is 5 ms at 48 kHz. The response must be longer than 240 samples; the shortest
        // cabinet allowed above has 896 and the shortest user file 912.
        EXPECT_GT (energy[240], 0.9 * running);
        double tail = 0.0;
        for (size_t i = x.size() * 9 / 10; i < x.size(); ++i)
            tail = std::max (tail, (double) std::abs (x[i]));
        EXPECT_LT (tail, 0.001 * peak);

        const auto power = powerSpectrum (x);
        shapes.push_back (bandShape (power));
        // The first match wins. Three names match nothing and become "other": "FREE CAB 2x12",
        // "BRIT JUBY 2x12" and "Area 51 2x12"; their low end is not compared.
        const char* kind = isBass (response.name) ? "bass"
                           : std::find (OPEN_BACKS.begin(), OPEN_BACKS.end(), response.name) != OPEN_BACKS.end()
                               ? "open"
                           : contains (response.name, "4x12") ? "closed 4x12"
                                                              : "other";
        lowShares[kind].push_back (shareBelow (power, 150.0));
    }

    // No two alike: the RMS difference of their third-octave shapes is at least 0.75 dB.
    for (size_t a = 0; a < shapes.size(); ++a)
        for (size_t b = a + 1; b < shapes.size(); ++b)
        {
            double sum = 0.0;
            for (size_t band = 0; band < shapes[a].size(); ++band)
                sum += (shapes[a][band] - shapes[b][band]) * (shapes[a][band] - shapes[b][band]);
            // Averaged over the 21 bands, so a gap of 0.75 dB in each band gives 0.75, and so does
            // one of about 3.4 dB in a single band.
            EXPECT_GT (std::sqrt (sum / (double) shapes[a].size()), 0.75)
                << responses[a].name << " and " << responses[b].name;
        }

    // Low end by kind: bass cabinets above the closed 4x12s, which are above the open backs.
    const auto mean = [&] (const char* kind) {
        const auto& shares = lowShares[kind];
        // An empty kind gives 0 instead of dividing by zero, which could let a ratio below pass
        // for no reason; the three counts that follow rule that out.
        return shares.empty() ? 0.0 : std::accumulate (shares.begin(), shares.end(), 0.0) / (double) shares.size();
    };
    EXPECT_EQ (lowShares["bass"].size(), 8u);
    EXPECT_EQ (lowShares["closed 4x12"].size(), 14u);
    EXPECT_EQ (lowShares["open"].size(), 8u);
    EXPECT_GT (mean ("bass"), 1.5 * mean ("closed 4x12"));
    EXPECT_GT (mean ("closed 4x12"), 1.5 * mean ("open"));
}

TEST (BuiltInResponses, DefaultResponseHasItsShape)
{
    const double* x = IR_DATA_TEST;
    const int n = IR_DATA_TEST_LENGTH;
    EXPECT_EQ (x[0], 0.3297);
    EXPECT_EQ (x[1], 0.9221);
    EXPECT_EQ (x[2], 0.99999988);
    EXPECT_EQ (x[n - 1], 0.0);

    // Ordering by magnitude finds the largest peak of either sign; the plain order used for the
    // minimum finds the deepest negative one.
    const auto magnitude = [] (double a, double b) { return std::abs (a) < std::abs (b); };
    EXPECT_EQ (std::max_element (x, x + n, magnitude) - x, 2);
    EXPECT_EQ (std::min_element (x, x + n) - x, 8);
    EXPECT_NEAR (x[8], -0.6195, 0.001);
    // One negative swing: whatever follows it is less than half as deep.
    EXPECT_GT (*std::min_element (x + 12, x + n), 0.5 * x[8]);

    // The sample at which the running energy first reaches 90 % and 99 % of the whole.
    double total = 0.0, sum = 0.0;
    for (int i = 0; i < n; ++i)
        total += x[i] * x[i], sum += std::abs (x[i]);
    // -1 means not reached yet; testing for it keeps the first sample that passes the mark instead
    // of the last.
    int reach90 = -1, reach99 = -1;
    double running = 0.0;
    for (int i = 0; i < n; ++i)
    {
        running += x[i] * x[i];
        if (reach90 < 0 && running >= 0.9 * total)
            reach90 = i;
        if (reach99 < 0 && running >= 0.99 * total)
            reach99 = i;
    }
    EXPECT_EQ (reach90, 16);
    EXPECT_EQ (reach99, 138);
    EXPECT_NEAR (sum, 12.787, 0.01 * 12.787);

    // Overwritten at each hit, so they end on the last sample at or above the level.
    int last05 = -1, last001 = -1;
    for (int i = 0; i < n; ++i)
    {
        if (std::abs (x[i]) >= 0.05)
            last05 = i;
        if (std::abs (x[i]) >= 0.001)
            last001 = i;
    }
    EXPECT_LE (last05, 100);
    EXPECT_GE (last001, 850);
    EXPECT_LE (last001, 910);
}

TEST (BuiltInResponses, GeneratorWritesTheSameBytesEveryRun)
{
    // The generator is a separate program in the build folder and must have been built before this
    // test runs.
    const juce::File generator (TONZIK_BINARY_DIR "/tools/responses/response_generator");
    ASSERT_TRUE (generator.existsAsFile());
    const juce::File folder =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("responses", "");

    juce::ChildProcess run;
    ASSERT_TRUE (run.start (juce::StringArray { generator.getFullPathName(), folder.getFullPathName() }));
    ASSERT_TRUE (run.waitForProcessToFinish (60000));
    ASSERT_EQ (run.getExitCode(), 0u);

    // Byte equality covers the zip headers too, so a time of day or a changing entry order in them
    // would fail here.
    EXPECT_TRUE (sameBytes (bytesOf (folder.getChildFile ("ImpulseResponses.zip")), BinaryData::temp_binary_data_2,
                            BinaryData::temp_binary_data_2Size));
    EXPECT_TRUE (sameBytes (bytesOf (folder.getChildFile ("Cabinets.zip")), BinaryData::temp_binary_data_3,
                            BinaryData::temp_binary_data_3Size));
    const juce::File built (TONZIK_BINARY_DIR "/generated/responses/BuiltInResponses.cpp");
    EXPECT_EQ (folder.getChildFile ("BuiltInResponses.cpp").loadFileAsString(), built.loadFileAsString());
    folder.deleteRecursively();
}
