#include "CabProcessor.h"

#include "AudioTools.h"
#include "BuiltInResponses.h"
#include "CabFilterDesign.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <array>

namespace
{
juce::dsp::IIR::Coefficients<float>::Ptr makeCoefficients (const std::array<float, 6>& c)
{
    return new juce::dsp::IIR::Coefficients<float> (c[0], c[1], c[2], c[3], c[4], c[5]);
}

struct CabinetEntry
{
    int id;
    const char* name;
};

constexpr CabinetEntry cabinetEntries[] = {
    { 801, "DARK LUX 1x12.wav" },  { 802, "GER V30 4x12.wav" },   { 803, "VOXY TB 2x12.wav" },
    { 804, "BRIT TRAD 4x12.wav" }, { 805, "WORK MAN 4x10.wav" },  { 806, "JAZZ TWIN 2x12.wav" },
    { 807, "USA RECT 4x12.wav" },  { 808, "MK BASS 2x10.wav" },   { 809, "FREE CAB 2x12.wav" },
    { 810, "BASE MAN 2x12.wav" },  { 811, "AREA 65 4x12.wav" },   { 812, "BIG SV 8x10.wav" },
    { 813, "HIWY VINT 4x12.wav" }, { 814, "ADAM TOP 4x10.wav" },  { 815, "BOG V30 4x12.wav" },
    { 816, "SILV TWIN 2x12.wav" }, { 817, "DIZZ V30 4x12.wav" },  { 818, "ALU BASS 4x10.wav" },
    { 819, "ADAM BTM 1x15.wav" },  { 820, "BRIT JUBY 2x12.wav" }, { 821, "GER TRIP 4x12.wav" },
};

constexpr int fallbackCabinet = 803;

int resolvedCabinet (int cabinetId)
{
    for (const auto& entry : cabinetEntries)
        if (entry.id == cabinetId)
            return cabinetId;
    return fallbackCabinet;
}

// The built-in responses are short; anything past this is not one of ours.
constexpr juce::int64 maxEntryBytes = 1 << 22;
} // namespace

CabProcessor::CabProcessor()
    // 20000 Hz is a little above the 0.45 fs that designHighCut allows at 44100 Hz; the values before the first
    // preparation are the unlimited design, and every design after it is limited.
    : highCutFilter (makeCoefficients (CabFilterDesignDetail::butterworthLowPass (20000.0f, 44100.0f))),
      lowCutFilter (makeCoefficients (designLowCut (20.0f, 44100.0f))),
      presenceFilter (makeCoefficients (designPresenceShelf (0.0f, 44100.0f)))
{
    makeupGain.setGainLinear (0.0f);
}

void CabProcessor::audioInit (float rate, float* values, char state, int footWord, char trail)
{
    sampleRate = rate;
    channelState = state;
    switchFootState = footWord;
    trailState = trail;
    if (values != nullptr)
        for (int i = 0; i < 3; ++i)
            paramValues[i] = values[i];
}

void CabProcessor::setParameter (int index, float value)
{
    if (index >= 0 && index < 3)
        paramValues[index] = value;
}

float CabProcessor::getParameter (int index) { return index >= 0 && index < 3 ? paramValues[index] : 0.0f; }

const char* CabProcessor::entryNameForCabinet (int cabinetId)
{
    const int resolved = resolvedCabinet (cabinetId);
    for (const auto& entry : cabinetEntries)
        if (entry.id == resolved)
            return entry.name;
    return nullptr; // not reached: the fallback is in the table
}

juce::AudioBuffer<float> CabProcessor::readCabinetResponse (int cabinetId, double& fileSampleRate)
{
    fileSampleRate = 0.0;
    // Read in place from the compiled-in archive; nothing is copied or written to disk.
    juce::MemoryInputStream archiveStream (BinaryData::temp_binary_data_3, (size_t) BinaryData::temp_binary_data_3Size,
                                           false);
    juce::ZipFile archive (archiveStream);
    const auto* entry = archive.getEntry (entryNameForCabinet (cabinetId), false);
    if (entry == nullptr || entry->uncompressedSize <= 0 || entry->uncompressedSize > maxEntryBytes)
        return {};

    juce::MemoryBlock wavBytes;
    {
        std::unique_ptr<juce::InputStream> entryStream (archive.createStreamForEntry (*entry));
        if (entryStream == nullptr)
            return {};
        entryStream->readIntoMemoryBlock (wavBytes, (ssize_t) entry->uncompressedSize);
    }

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (
        wav.createReaderFor (new juce::MemoryInputStream (wavBytes, false), true));
    if (reader == nullptr || reader->numChannels == 0 || reader->lengthInSamples <= 0
        || reader->lengthInSamples > AudioTools::MAX_IR_SAMPLES || ! (reader->sampleRate > 0.0))
        return {};

    juce::AudioBuffer<float> response (juce::jmin (2, (int) reader->numChannels), (int) reader->lengthInSamples);
    if (! reader->read (&response, 0, response.getNumSamples(), 0, true, true))
        return {};
    fileSampleRate = reader->sampleRate;
    return response;
}

void CabProcessor::setCabinet (int cabinetId)
{
    double fileRate = 0.0;
    auto response = readCabinetResponse (cabinetId, fileRate);
    if (response.getNumChannels() == 0 || response.getNumSamples() == 0)
        return; // the previous response stays

    cabConvolution.reset();
    // The buffer overload: JUCE decodes nothing later from memory of ours, it owns the samples it is given.
    cabConvolution.loadImpulseResponse (std::move (response), fileRate, juce::dsp::Convolution::Stereo::yes,
                                        juce::dsp::Convolution::Trim::no, juce::dsp::Convolution::Normalise::yes);
    if (convolutionSpec.numChannels > 0)
        cabConvolution.prepare (convolutionSpec); // installs the pending load now, for the next block
    loadedCabinet = resolvedCabinet (cabinetId);
}

void CabProcessor::prepareConvolution (const juce::dsp::ProcessSpec& spec)
{
    convolutionSpec = spec;
    cabConvolution.prepare (spec);
}
