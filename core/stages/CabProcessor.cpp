/*
 * Plays audio through one of the built-in speaker-cabinet responses, then a fixed gain and three
 * gliding filters. Responses are decoded from the compiled-in archive once, then converted, scaled
 * and cut into convolvers whenever the device settings change, so that choosing a cabinet
 * afterwards is normally a pointer switch. CabProcessor owns these ready-made responses and
 * CabConvolution borrows one through a raw pointer, or plays one it built from a loaded copy.
 * ChannelTwins records whether the second channel's histories lag behind the first's, so code that
 * clears, swaps or copies histories has to keep it informed. prepare must come before process,
 * because the gain is 0 until then.
 */
#include "core/stages/CabProcessor.h"

#include "BuiltInResponses.h"
#include "core/stages/AudioTools.h"
#include "core/stages/FilterGlide.h"
#include "core/text/AudioBufferXml.h"
#include "dsp/CabFilterDesign.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <array>
#include <cmath>
#include <cstring>
#include <iterator>

namespace
{
// Takes b0, b1, b2, a0, a1, a2. The JUCE constructor divides by a0 and stores five values, the
// layout a second-order filter reads.
juce::dsp::IIR::Coefficients<float>::Ptr makeCoefficients (const std::array<float, 6>& c)
{
    return new juce::dsp::IIR::Coefficients<float> (c[0], c[1], c[2], c[3], c[4], c[5]);
}

struct CabinetEntry
{
    int id;
    const char* name;
};

// The ids must stay consecutive from FIRST_CABINET, since id - 801 indexes both the decoded table
// and CabProcessor::prepared. A new row also needs CABINETS in the header raised.
constexpr CabinetEntry cabinetEntries[] = {
    { 801, "DARK LUX 1x12.wav" },  { 802, "GER V30 4x12.wav" },   { 803, "VOXY TB 2x12.wav" },
    { 804, "BRIT TRAD 4x12.wav" }, { 805, "WORK MAN 4x10.wav" },  { 806, "JAZZ TWIN 2x12.wav" },
    { 807, "USA RECT 4x12.wav" },  { 808, "MK BASS 2x10.wav" },   { 809, "FREE CAB 2x12.wav" },
    { 810, "BASE MAN 2x12.wav" },  { 811, "AREA 65 4x12.wav" },   { 812, "BIG SV 8x10.wav" },
    { 813, "HIWY VINT 4x12.wav" }, { 814, "ADAM TOP 4x10.wav" },  { 815, "BOG V30 4x12.wav" },
    { 816, "SILV TWIN 2x12.wav" }, { 817, "DIZZ V30 4x12.wav" },  { 818, "ALU BASS 4x10.wav" },
    { 819, "ADAM BTM 1x15.wav" },  { 820, "BRIT JUBY 2x12.wav" }, { 821, "GER TRIP 4x12.wav" },
};

constexpr int FIRST_CABINET = 801;
constexpr int fallbackCabinet = 803;
constexpr float MAKEUP_GAIN = 3.1622777f; // +10 dB

// Turns any id into one that is in the table, so the result can be used as an index without a
// range check: 812 stays 812 (index 11), 850 becomes 803 (index 2).
int resolvedCabinet (int cabinetId)
{
    for (const auto& entry : cabinetEntries)
        if (entry.id == cabinetId)
            return cabinetId;
    return fallbackCabinet;
}

// The built-in responses are short; anything past this is not one of ours.
constexpr juce::int64 maxEntryBytes = 1 << 22;

// An entry that could not be read stays here as an empty response with rate 0, and later yields a
// null Prepared.
struct DecodedCabinet
{
    juce::AudioBuffer<float> response;
    double sampleRate = 0.0;
};

// Every built-in response decoded, once for the whole program (unpacking an entry asks the system for the local
// time zone, which no audio thread should wait for).
const DecodedCabinet& decodedCabinet (int cabinet)
{
    // A function-local static: the first caller decodes all entries, concurrent callers wait for
    // it, and later calls only read.
    static const auto table = [] {
        std::array<DecodedCabinet, std::size (cabinetEntries)> decoded;
        for (const auto& entry : cabinetEntries)
        {
            auto& d = decoded[(size_t) (entry.id - FIRST_CABINET)];
            d.response = CabProcessor::readCabinetResponse (entry.id, d.sampleRate);
        }
        return decoded;
    }();
    // No range check here: the id must come from the table or from resolvedCabinet.
    return table[(size_t) (cabinet - FIRST_CABINET)];
}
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

// Only stores values; no filter is designed here. The glides in process design with sampleRate,
// while prepare designs with its own argument and does not write sampleRate, so both must be given
// the same rate. A non-null values must hold three floats; null keeps the present targets.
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

// Sets a target only; process moves the current value toward it sample by sample. Other indices
// are ignored.
void CabProcessor::setParameter (int index, float value)
{
    if (index >= 0 && index < 3)
        paramValues[index] = value;
}

// Returns the target, not the value the glide has reached.
float CabProcessor::getParameter (int index) { return index >= 0 && index < 3 ? paramValues[index] : 0.0f; }

const char* CabProcessor::entryNameForCabinet (int cabinetId)
{
    const int resolved = resolvedCabinet (cabinetId);
    for (const auto& entry : cabinetEntries)
        if (entry.id == resolved)
            return entry.name;
    return nullptr; // not reached: the fallback is in the table
}

// Finds the entry, unpacks it to memory and reads it as WAV, at most two channels. Every failure
// returns an empty buffer with fileSampleRate left at 0; the rate is written only after the
// samples have been read.
juce::AudioBuffer<float> CabProcessor::readCabinetResponse (int cabinetId, double& fileSampleRate)
{
    fileSampleRate = 0.0;
    // Read in place from the compiled-in archive; nothing is copied or written to disk.
    juce::MemoryInputStream archiveStream (BinaryData::temp_binary_data_3, (size_t) BinaryData::temp_binary_data_3Size,
                                           false);
    // The archive reads through archiveStream by reference, so the stream is declared first and
    // destroyed last.
    juce::ZipFile archive (archiveStream);
    const auto* entry = archive.getEntry (entryNameForCabinet (cabinetId), false);
    // Checks the size the archive states before unpacking, so no more than 4194304 bytes are
    // requested below.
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
    // The reader owns the memory stream, but that stream only refers to wavBytes, which therefore
    // has to outlive the reader. The final true deletes the stream when no reader can be made.
    std::unique_ptr<juce::AudioFormatReader> reader (
        wav.createReaderFor (new juce::MemoryInputStream (wavBytes, false), true));
    // Written as a negated comparison so that a NaN rate is rejected too. The length limit also
    // makes the cast to int below lossless.
    if (reader == nullptr || reader->numChannels == 0 || reader->lengthInSamples <= 0
        || reader->lengthInSamples > AudioBufferXml::MAX_IR_SAMPLES || ! (reader->sampleRate > 0.0))
        return {};

    juce::AudioBuffer<float> response (juce::jmin (2, (int) reader->numChannels), (int) reader->lengthInSamples);
    if (! reader->read (&response, 0, response.getNumSamples(), 0, true, true))
        return {};
    fileSampleRate = reader->sampleRate;
    return response;
}

void CabProcessor::setCabinet (int cabinetId)
{
    const int cabinet = resolvedCabinet (cabinetId);
    // The ready-made path, without allocation. The slot is null if the entry could not be decoded,
    // and before the first preparation nothing is ready; both cases go on to the slower path
    // below, which reads the archive and allocates.
    if (preparedFor.numChannels > 0 && prepared[cabinet - FIRST_CABINET] != nullptr)
    {
        useResponseOf (cabinet);
        return;
    }

    double fileRate = 0.0;
    auto response = readCabinetResponse (cabinet, fileRate);
    if (response.getNumChannels() == 0 || response.getNumSamples() == 0)
        return; // the previous response stays

    // Before any preparation this only keeps a copy; prepareConvolution later replaces it with the
    // ready-made response.
    cabConvolution.loadImpulseResponse (response, fileRate);
    loadedCabinet = cabinet;
    // New convolvers are silent on both channels, but the filters keep their histories. If the
    // second channel was being copied, its filters are out of date and must catch up before the
    // channels count as equal.
    if (twins.responseReplaced())
        followFirstChannelFilters();
}

// The slot for this cabinet must not be null; setCabinet checks that first.
void CabProcessor::useResponseOf (int cabinet)
{
    cabConvolution.use (*prepared[cabinet - FIRST_CABINET]);
    loadedCabinet = cabinet;
    if (twins.responseReplaced())
        followFirstChannelFilters();
}

// Only histories need copying, as both channels share one set of coefficients. Holders that do not
// have two channels are skipped.
void CabProcessor::followFirstChannelFilters() noexcept
{
    for (auto* holder : { &presenceFilter, &highCutFilter, &lowCutFilter })
        if (holder->getNumChannels() == 2)
            holder->copyChannelState (0, 1);
}

void CabProcessor::prepareConvolution (const juce::dsp::ProcessSpec& spec)
{
    // An unchanged spec skips the rebuild, so repeated preparations for the same device cost
    // little.
    if (spec.sampleRate != preparedFor.sampleRate || spec.maximumBlockSize != preparedFor.maximumBlockSize
        || spec.numChannels != preparedFor.numChannels)
    {
        for (const auto& entry : cabinetEntries)
        {
            const auto& decoded = decodedCabinet (entry.id);
            // Assigning destroys the previous Prepared, which cabConvolution may still point to.
            // process must not run until use below has moved it to the new one.
            prepared[entry.id - FIRST_CABINET] =
                CabConvolution::prepareResponse (decoded.response, decoded.sampleRate, spec);
        }
        preparedFor = spec;
    }

    // A cabinet chosen before plays its ready-made response; the convolution keeps no copy of its own then.
    if (loadedCabinet != 0 && prepared[loadedCabinet - FIRST_CABINET] != nullptr)
        cabConvolution.use (*prepared[loadedCabinet - FIRST_CABINET]);
    // Must follow use, which empties the convolution's kept response: prepare then finds nothing
    // to rebuild and leaves the borrowed response playing.
    cabConvolution.prepare (spec);
}

void CabProcessor::prepare (double deviceRate, int samplesPerBlock)
{
    const juce::dsp::ProcessSpec spec { deviceRate, (juce::uint32) juce::jmax (samplesPerBlock, 1), 2 };
    const auto rate = (float) deviceRate;

    presenceFilter.prepare (spec);
    highCutFilter.prepare (spec);
    lowCutFilter.prepare (spec);
    prepareConvolution (spec);
    // With no ramp the gain jumps straight to +10 dB instead of rising from the constructor's 0.
    makeupGain.setRampDurationSeconds (0.0);
    makeupGain.setGainLinear (MAKEUP_GAIN);
    // Designed from the values the glides have reached, not from the targets, so a glide under way
    // continues from the same point at the new rate.
    FilterGlide::setCoefficients (presenceFilter, designPresenceShelf (currentPresence, rate));
    FilterGlide::setCoefficients (highCutFilter, designHighCut (currentHighCut, rate));
    FilterGlide::setCoefficients (lowCutFilter, designLowCut (currentLowCut, rate));
    // Valid only after the filters and the convolution above start from silence, which makes both
    // channels' histories equal.
    twins.reset();
}

void CabProcessor::process (juce::dsp::AudioBlock<float>& block, bool bypassed) noexcept
{
    if (bypassed || block.getNumChannels() == 0)
        return; // the glides wait where they are

    const int n = (int) block.getNumSamples();
    // The holders are prepared for two channels.
    int channels = juce::jmin ((int) block.getNumChannels(), 2);
    float* channelData[2] = { block.getChannelPointer (0), channels == 2 ? block.getChannelPointer (1) : nullptr };
    bool shared = false;
    if (channels == 2)
    {
        // Compares the input samples, so it has to run before anything writes to the block.
        shared = twins.shareBlock (channelData[0], channelData[1], n, cabConvolution.channelsAlike());
        // part is true only for the first separate block after shared ones. Without the copies,
        // the second channel would continue from the history it had when sharing began.
        if (! shared && twins.part())
        {
            cabConvolution.copyHistoryToSecond();
            followFirstChannelFilters();
        }
    }

    auto worked = shared ? block.getSingleChannelBlock (0) : block;
    const juce::dsp::ProcessContextReplacing<float> context (worked);
    cabConvolution.process (context);
    makeupGain.process (context);

    using namespace FilterGlide;
    const float fs = sampleRate;
    if (shared)
        channels = 1;
    for (int j = 0; j < n; ++j)
    {
        // Runs once per sample, ahead of the channel loop, so both channels hear the same
        // coefficients. From 0 to 6 dB at 0.0032 dB a sample takes about 1875 samples, some 43 ms
        // at 44100 Hz.
        if (glide (currentPresence, paramValues[0], PRESENCE_STEP_DB))
            setCoefficients (presenceFilter, designPresenceShelf (currentPresence, fs));
        if (glide (currentHighCut, paramValues[1], HIGH_CUT_STEP_HZ))
            setCoefficients (highCutFilter, designHighCut (currentHighCut, fs));
        // The glide comes first in the condition so that the value keeps moving even at or below 0
        // Hz, where no filter is designed. From 20 Hz to 0 takes about 200 samples.
        if (glide (currentLowCut, paramValues[2], LOW_CUT_STEP_HZ) && currentLowCut > 0.0f)
            setCoefficients (lowCutFilter, designLowCut (currentLowCut, fs));

        // A low cut of 0 or less bypasses the filter; its history stands still meanwhile and is
        // picked up again when the value rises above 0.
        const bool lowCutOn = currentLowCut > 0.0f;
        for (int c = 0; c < channels; ++c)
        {
            float x = channelData[c][j];
            x = presenceFilter.processChannelSample (c, x);
            x = highCutFilter.processChannelSample (c, x);
            if (lowCutOn)
                x = lowCutFilter.processChannelSample (c, x);
            channelData[c][j] = x;
        }
    }
    // Last, because only the first channel was convolved, amplified and filtered; the second still
    // holds its input until here.
    if (shared)
        std::memcpy (channelData[1], channelData[0], sizeof (float) * (size_t) n);
}

// Once the channels have parted, only this or prepare lets them be shared again, since both clear
// every history.
void CabProcessor::clearHistory() noexcept
{
    cabConvolution.reset();
    presenceFilter.reset();
    highCutFilter.reset();
    lowCutFilter.reset();
    twins.reset();
}

// ---- CabConvolution -------------------------------------------------------------------------------------------

void CabConvolution::loadImpulseResponse (const juce::AudioBuffer<float>& newResponse, double newRate)
{
    // A copy of our own, even of a buffer that refers to the caller's memory.
    const int channels = juce::jmin (2, newResponse.getNumChannels());
    response.setSize (channels, newResponse.getNumSamples());
    for (int c = 0; c < channels; ++c)
        response.copyFrom (c, 0, newResponse, c, 0, newResponse.getNumSamples());
    responseRate = newRate;
    // A channel count above 0 marks the convolution as prepared; otherwise the copy waits for
    // prepare.
    if (spec.numChannels > 0)
    {
        // Replacing own frees the convolvers active may point to, so active is set again at once.
        // An empty response gives null, and audio then passes through.
        own = prepareResponse (response, responseRate, spec);
        active = own.get();
    }
}

// A kept response is rebuilt from its original samples, so repeated rate changes do not add up
// conversion losses. A borrowed one is left alone: its owner must already have prepared it for
// newSpec.
void CabConvolution::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    if (response.getNumChannels() > 0 && response.getNumSamples() > 0)
    {
        own = prepareResponse (response, responseRate, spec);
        active = own.get();
    }
    else if (active == own.get())
    {
        own.reset();
        active = nullptr;
    }
}

void CabConvolution::use (Prepared& prepared) noexcept
{
    // Forgets the loaded response without freeing its memory here: the audio thread may be the caller.
    response.setSize (0, 0, false, false, true);
    responseRate = 0.0;
    // Set before reset, which works on active: the borrowed convolvers may still hold audio from
    // the last time they played.
    active = &prepared;
    reset();
}

std::unique_ptr<CabConvolution::Prepared> CabConvolution::prepareResponse (const juce::AudioBuffer<float>& response,
                                                                           double responseRate,
                                                                           const juce::dsp::ProcessSpec& spec)
{
    if (response.getNumChannels() == 0 || response.getNumSamples() == 0)
        return nullptr;

    auto converted = AudioTools::convertSampleRate (response, (float) responseRate, (float) spec.sampleRate);
    const int channels = converted->getNumChannels();
    const int n = converted->getNumSamples();
    // A very short response can vanish in conversion: one sample from 96000 to 44100 Hz truncates
    // from 0.459 to 0.
    if (n == 0)
        return nullptr;

    // The energy is measured after conversion, since that changes the sample count. One gain from
    // the louder channel serves both, which keeps their balance.
    double loudest = 0.0;
    for (int c = 0; c < channels; ++c)
    {
        const float* x = converted->getReadPointer (c);
        double energy = 0.0;
        for (int i = 0; i < n; ++i)
            energy += (double) x[i] * x[i];
        loudest = juce::jmax (loudest, energy);
    }
    // An energy of 4 gives a gain of 0.125 / 2 = 0.0625 and a scaled energy of 4 * 0.0625² = 1/64.
    // The threshold avoids dividing by zero and blowing up a nearly silent response.
    if (loudest >= 1e-8)
        converted->applyGain ((float) (0.125 / std::sqrt (loudest)));

    auto prepared = std::make_unique<Prepared>();
    const int blockSize = juce::jmax (1, (int) spec.maximumBlockSize);
    for (int c = 0; c < 2; ++c)
        prepared->convolvers[c].init (blockSize, converted->getReadPointer (juce::jmin (c, channels - 1)), n);
    // A bytewise comparison, so 0.0 and -0.0 count as different; that only costs the sharing, not
    // correctness.
    prepared->alike =
        channels == 1
        || std::memcmp (converted->getReadPointer (0), converted->getReadPointer (1), sizeof (float) * (size_t) n) == 0;
    return prepared;
}

void CabConvolution::reset() noexcept
{
    if (active != nullptr)
        for (auto& convolver : active->convolvers)
            convolver.clearHistory();
}

void CabConvolution::copyHistoryToSecond() noexcept
{
    if (active != nullptr)
        active->convolvers[1].copyHistoryFrom (active->convolvers[0]);
}

void CabConvolution::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    auto& block = context.getOutputBlock();
    const int channels = (int) block.getNumChannels();
    const int n = (int) block.getNumSamples();
    // Returning early leaves the block untouched, which in place means the input passes through.
    if (context.isBypassed || active == nullptr || active->convolvers[0].isEmpty() || channels == 0 || n == 0)
        return;

    for (int c = 0; c < juce::jmin (2, channels); ++c)
    {
        float* x = block.getChannelPointer ((size_t) c);
        active->convolvers[c].process (x, x, n);
    }
    // Runs after the loop above so that the further channels receive the convolved first channel,
    // not its input.
    for (int c = 2; c < channels; ++c)
        block.getSingleChannelBlock ((size_t) c).copyFrom (block.getSingleChannelBlock (0));
}
