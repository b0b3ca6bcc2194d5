/*
 * Turns an impulse response into two ready convolvers and runs each audio block through them, then
 * through a high cut, a low cut and a level. An install copies the samples, converts them to the
 * device rate, scales them and builds the convolvers, or swaps in an entry where that is already
 * done. The response playing sits in the stage's own members; entries trade places with it through
 * swapWithCurrent. keepCurrentAsRecent has to empty the stage before another response moves in.
 * Installs and prepare change what process reads, so they must not overlap a block.
 */
#include "core/stages/IRLoader.h"

#include "core/stages/AudioTools.h"
#include "core/stages/FilterGlide.h"
#include "dsp/CabFilterDesign.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace
{
// A Q of about 0.7071 makes a second-order section maximally flat in its passband, 3 dB down at
// the cutoff.
const float butterworthQ = (float) (1.0 / juce::MathConstants<double>::sqrt2);

// Truncation toward zero without the undefined cast of a NaN or out-of-range value: a broken file header
// must not crash the load.
int truncatedRate (float rate)
{
    // NaN and both infinities give 0, since the clamp below cannot put a NaN in range.
    if (! std::isfinite (rate))
        return 0;
    // 2147483520 is the largest float below 2^31. The int maximum itself would round up to
    // 2147483648 as a float and no longer fit. 44100.7 gives 44100, 3e9 gives 2147483520.
    return (int) juce::jlimit ((float) std::numeric_limits<int>::min(), 2147483520.0f, rate);
}

float absoluteSum (const float* samples, int n)
{
    // The sum of absolute values is the highest peak that an input within ±1 can reach after
    // convolution, so it bounds the gain of the response.
    float sum = 0.0f;
    for (int i = 0; i < n; ++i)
        sum += std::abs (samples[i]);
    return sum;
}
} // namespace

IRLoader::IRLoader()
    : hiCutFilter (juce::dsp::IIR::Coefficients<float>::makeLowPass (44100.0, 20000.0f, butterworthQ)),
      lowCutFilter (juce::dsp::IIR::Coefficients<float>::makeHighPass (44100.0, 20.0f, butterworthQ))
{
    // Until setLevelGain is called, a block that is not bypassed comes out silent.
    levelGain.setGainLinear (0.0f);
}

IRLoader::~IRLoader() = default;

namespace
{
bool sameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    // The shapes must agree first, as the comparison below reads the same number of bytes from
    // both buffers.
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    // Compared bit for bit, like the bytes hashed by fingerprintOf: 0.0 and -0.0 count as
    // different, and two NaNs with the same bits as equal.
    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;
    return true;
}

// Normalises the converted response (absolute sum of the louder channel 20) and builds both convolvers from it;
// `alike` tells whether the two hold the same response.
void buildConvolvers (juce::AudioBuffer<float>& response, int blockSize, double rate, IRConvolver& left,
                      IRConvolver& right, bool& alike)
{
    // Emptied before anything can return, so a response without channels or with unusable samples
    // leaves silent convolvers that count as alike.
    left.reset();
    right.reset();
    alike = true;
    if (response.getNumChannels() == 0)
        return;

    const int n = response.getNumSamples();
    // Only exactly two channels count as stereo. With any other number, channel 0 feeds both
    // convolvers.
    const bool stereo = response.getNumChannels() == 2;
    float* first = response.getWritePointer (0); // also marks the buffer as not clear
    float* second = stereo ? response.getWritePointer (1) : first;

    if (n > 0)
    {
        // One scale, taken from the louder channel, serves both and so keeps the balance between
        // them. Sums of 40 and 10 give a scale of 0.5 and end at 20 and 5.
        const float sum =
            stereo ? juce::jmax (absoluteSum (first, n), absoluteSum (second, n)) : absoluteSum (first, n);
        // An all-zero response has nothing to scale; 1 avoids the division by zero.
        const float scale = sum > 0.0f ? 20.0f / sum : 1.0f;
        // NaN or infinite samples (a broken float file), or a response too faint to scale in single precision,
        // would poison the whole chain: such a response is dropped and the stage stays silent.
        if (! std::isfinite (sum) || ! std::isfinite (scale))
            return;
        // Every preparation runs this again on the normalised response: a scale that only differs from 1 by
        // the rounding of the sum (below 0.001 dB) is not applied, so the samples stay as they are.
        if (std::abs (scale - 1.0f) > 0.0001f)
        {
            juce::FloatVectorOperations::multiply (first, scale, n);
            if (stereo)
                juce::FloatVectorOperations::multiply (second, scale, n);
        }
    }

    left.init (blockSize, first, n, rate);
    right.init (blockSize, second, n, rate);
    // Equal samples in both channels let process work one channel and copy it. A stereo file with
    // identical sides therefore counts as alike too.
    alike = ! stereo || std::memcmp (first, second, sizeof (float) * (size_t) juce::jmax (n, 0)) == 0;
}
} // namespace

std::size_t IRLoader::Recent::memoryBytes() const noexcept
{
    // Counts the sample data alone: two channels of 48000 samples take 4 * 2 * 48000 = 384000
    // bytes, and a null buffer takes 0.
    const auto bytesOf = [] (const std::unique_ptr<juce::AudioBuffer<float>>& buffer) {
        return buffer != nullptr
                   ? sizeof (float) * (std::size_t) buffer->getNumChannels() * (std::size_t) buffer->getNumSamples()
                   : std::size_t { 0 };
    };
    return sizeof (Recent) + bytesOf (loaded) + bytesOf (converted) + left.memoryBytes() + right.memoryBytes();
}

// Equal responses give equal hashes, but equal hashes do not strictly prove equal responses.
// loadAudioSampleBuffer therefore compares the samples themselves, while the calls on kept places
// go by this value alone.
std::uint64_t IRLoader::fingerprintOf (const juce::AudioBuffer<float>& response, float rate) noexcept
{
    std::uint64_t hash = 0x243f6a8885a308d3ull;
    // Each word is folded into the running state, so the order of the words matters. The
    // multiplication carries differences only toward the high bits; the shift brings them back
    // down.
    const auto mix = [&hash] (std::uint64_t word) {
        hash = (hash ^ word) * 0x9e3779b97f4a7c15ull;
        hash ^= hash >> 29;
    };
    // The exact bits of the rate are hashed, so 44100.0 and 44100.5 give different words although
    // both truncate to 44100.
    std::uint32_t rateBits;
    std::memcpy (&rateBits, &rate, sizeof (rateBits));
    mix (rateBits);
    // The shape goes in as well, so that one channel of 200 samples and two channels of 100 with
    // the same data start from different states.
    mix ((std::uint64_t) response.getNumChannels());
    mix ((std::uint64_t) response.getNumSamples());
    for (int c = 0; c < response.getNumChannels(); ++c)
    {
        const auto* bytes = reinterpret_cast<const unsigned char*> (response.getReadPointer (c));
        const std::size_t size = sizeof (float) * (std::size_t) response.getNumSamples();
        std::size_t i = 0;
        // Eight bytes are two samples. The copy into `word` avoids alignment and aliasing trouble.
        for (; i + 8 <= size; i += 8)
        {
            std::uint64_t word;
            std::memcpy (&word, bytes + i, sizeof (word));
            mix (word);
        }
        // An odd sample count leaves four bytes, padded here with zeros. An even count leaves
        // none, and a zero word is mixed in.
        std::uint64_t rest = 0;
        std::memcpy (&rest, bytes + i, size - i);
        mix (rest);
    }
    return hash;
}

std::unique_ptr<IRLoader::Recent> IRLoader::makeReady (const juce::AudioBuffer<float>& response, float rate,
                                                       float deviceRate, int deviceBlockSize)
{
    auto ready = std::make_unique<Recent>();
    ready->loaded = std::make_unique<juce::AudioBuffer<float>>();
    ready->loaded->makeCopyOf (response);
    ready->givenRate = rate;
    // Taken from the untouched copy with the rate as given, before conversion and scaling, so it
    // equals what loadAudioSampleBuffer computes for the same response.
    ready->fingerprint = fingerprintOf (*ready->loaded, rate);
    ready->deviceRate = deviceRate;
    ready->deviceBlockSize = deviceBlockSize;
    // The same limit on the device rate as in loadAudioSampleBuffer. A null `converted` later
    // tells installReady and addKept that the entry is not playable as it is.
    if (response.getNumChannels() > 0 && response.getNumSamples() > 0 && deviceRate > 1.0f)
    {
        ready->converted = AudioTools::convertSampleRate (*ready->loaded, rate, deviceRate);
        buildConvolvers (*ready->converted, deviceBlockSize, deviceRate, ready->left, ready->right, ready->alike);
    }
    return ready;
}

void IRLoader::installReady (std::unique_ptr<Recent> ready, int bits)
{
    if (ready == nullptr || ready->loaded == nullptr)
        return;
    // The rates are compared exactly: convolvers built for any other rate or block size do not fit
    // the blocks to come.
    if (ready->converted == nullptr || ready->deviceRate != hostSampleRate || ready->deviceBlockSize != blockSize)
    {
        // Made for another preparation of the device, or for none: installed the long way.
        loadAudioSampleBuffer (ready->loaded.get(), ready->givenRate, bits);
        // Only now, because the call above reads the samples from this entry. It makes its own
        // copy, so the entry can go.
        retireEntry (std::move (ready));
        return;
    }

    sampleRate = truncatedRate (ready->givenRate);
    bitWidth = bits;
    // Has to come before the swap: it empties the stage, so the outgoing response is stored
    // instead of leaving inside `ready`.
    keepCurrentAsRecent();
    swapWithCurrent (*ready);
    responseReplaced();
    // What is left of it is the stage's emptied buffers and convolvers.
}

void IRLoader::loadAudioSampleBuffer (juce::AudioBuffer<float>* buffer, float rate, int bits)
{
    // A null buffer changes nothing: the response playing, its rate and its bit width all stay.
    if (buffer == nullptr)
        return;

    // Set ahead of the branches, because swapping in a stored entry does not bring these two
    // values along.
    sampleRate = truncatedRate (rate);
    bitWidth = bits;

    // A stored rate of NaN never equals anything, which is how a response is barred from being
    // matched here.
    const auto sameResponse = [&] (const juce::AudioBuffer<float>* loaded, float loadedRate) {
        return loaded != nullptr && loadedRate == rate && sameSamples (*loaded, *buffer);
    };
    // Written as a negation so that a NaN device rate also lands here.
    if (! (hostSampleRate > 1.0f))
    {
        // Only recorded: the converted response and the convolvers stay as they were, and no longer match it.
        if (currentKeptPlace >= 0)
        {
            // The kept place held an empty entry for the response being replaced. Left in place,
            // it would later receive buffers that do not belong to it.
            retireEntry (std::move (kept[currentKeptPlace]));
            currentKeptPlace = -1;
        }
        loadedBuffer = std::make_unique<juce::AudioBuffer<float>>();
        loadedBuffer->makeCopyOf (*buffer);
        // NaN keeps a later load from taking the unmatched convolvers for this response. The next
        // prepare at a changed rate converts the recorded samples.
        givenRate = std::numeric_limits<float>::quiet_NaN();
        currentFingerprint = 0;
        return;
    }

    if (! buffer->hasBeenCleared())
    {
        // Already playing: it only has to start from silence, and its place, if it is a kept one,
        // does not change.
        if (convertedBuffer != nullptr && sameResponse (loadedBuffer.get(), givenRate))
        {
            convolverL.clearHistory();
            convolverR.clearHistory();
            responseReplaced();
            return;
        }
        for (int i = 0; i < RECENT_RESPONSES; ++i)
            if (const auto& r = recent[i]; r != nullptr && r->deviceRate == hostSampleRate
                                           && r->deviceBlockSize == blockSize
                                           && sameResponse (r->loaded.get(), r->givenRate))
            {
                playRecent (i);
                return;
            }
        // No device check is needed here: prepare retires the kept entries when the device
        // changes, and addKept refuses entries made for another one. The place of the response
        // playing holds no samples and cannot match.
        for (int i = 0; i < KEPT_RESPONSES; ++i)
            if (const auto& k = kept[i]; k != nullptr && sameResponse (k->loaded.get(), k->givenRate))
            {
                playKept (i);
                return;
            }
    }

    keepCurrentAsRecent();
    loadedBuffer = std::make_unique<juce::AudioBuffer<float>>();
    loadedBuffer->makeCopyOf (*buffer); // owns its samples even when the caller's buffer only refers to memory

    // Equal rates give a plain copy; the rate as given, not the truncated one.
    convertedBuffer = AudioTools::convertSampleRate (*loadedBuffer, rate, hostSampleRate);
    // This marks the response as unmatchable, so the rate and the fingerprint have to be set after
    // it.
    resetConvolver();
    givenRate = rate;
    currentFingerprint = fingerprintOf (*loadedBuffer, rate);
}

// The device rate and block size of the entry are not exchanged, so whoever stores the outgoing
// response must stamp them. sampleRate and bitWidth stay untouched as well.
void IRLoader::swapWithCurrent (Recent& entry) noexcept
{
    std::swap (loadedBuffer, entry.loaded);
    std::swap (convertedBuffer, entry.converted);
    convolverL.swap (entry.left);
    convolverR.swap (entry.right);
    std::swap (convolversAlike, entry.alike);
    std::swap (givenRate, entry.givenRate);
    std::swap (currentFingerprint, entry.fingerprint);
}

void IRLoader::retireEntry (std::unique_ptr<Recent> entry)
{
    // A null entry is skipped, so callers can hand over a place without testing it. With no
    // callback set, the entry is destroyed on return.
    if (entry != nullptr && retire)
        retire (std::move (entry));
}

void IRLoader::keepCurrentAsRecent()
{
    if (loadedBuffer == nullptr || convertedBuffer == nullptr)
    {
        // Nothing ready-made to keep (a response only recorded, without a device rate): it goes.
        if (loadedBuffer != nullptr || convertedBuffer != nullptr)
        {
            // A fresh entry carries the leftover buffers, so that they too are released through
            // the callback and not on this thread.
            auto dropped = std::make_unique<Recent>();
            dropped->loaded = std::move (loadedBuffer);
            dropped->converted = std::move (convertedBuffer);
            retireEntry (std::move (dropped));
        }
        if (currentKeptPlace >= 0)
            retireEntry (std::move (kept[currentKeptPlace]));
    }
    else if (currentKeptPlace >= 0)
    {
        // The entry in the place is empty, so this one exchange both stores the response and
        // empties the stage.
        swapWithCurrent (*kept[currentKeptPlace]); // back to its place
    }
    else
    {
        // The oldest is pushed out when every place is taken.
        if (recent[RECENT_RESPONSES - 1] != nullptr)
            retireEntry (std::move (recent[RECENT_RESPONSES - 1]));
        auto entry = spare != nullptr ? std::move (spare) : std::make_unique<Recent>();
        // Shifted from the end so nothing is overwritten: A B C D, with D already retired, becomes
        // _ A B C, and the new entry takes the front.
        for (int i = RECENT_RESPONSES - 1; i > 0; --i)
            recent[i] = std::move (recent[i - 1]);
        swapWithCurrent (*entry);
        // The swap leaves these two alone, and loadAudioSampleBuffer tests them before it reuses
        // the entry.
        entry->deviceRate = hostSampleRate;
        entry->deviceBlockSize = blockSize;
        recent[0] = std::move (entry);
    }
    // Every path above ends here with an empty stage. After a swap with an empty entry the resets
    // find little to do; after a dropped response they clear the convolvers.
    currentKeptPlace = -1;
    loadedBuffer.reset();
    convertedBuffer.reset();
    convolverL.reset();
    convolverR.reset();
    convolversAlike = true;
    givenRate = 0.0f;
    currentFingerprint = 0;
    responseReplaced();
}

void IRLoader::playRecent (int index)
{
    // Taken out before the current response is stored, which frees a place so that nothing is
    // pushed out. With A B C D stored and P playing, choosing C leaves P A B D.
    auto entry = std::move (recent[index]);
    for (int i = index; i < RECENT_RESPONSES - 1; ++i)
        recent[i] = std::move (recent[i + 1]);
    keepCurrentAsRecent();
    swapWithCurrent (*entry);
    // The next store that needs an entry takes this one and does not allocate.
    if (spare == nullptr)
        spare = std::move (entry); // empty now
    else
        retireEntry (std::move (entry));
    // A stored convolver still holds the tail of what it last played, which would otherwise sound
    // again.
    convolverL.clearHistory();
    convolverR.clearHistory();
    responseReplaced();
}

void IRLoader::playKept (int index)
{
    // If another kept response is playing, this returns it to its own place. It also sets
    // currentKeptPlace to -1, so the new index has to be assigned afterwards.
    keepCurrentAsRecent();
    swapWithCurrent (*kept[index]); // the place keeps an empty entry while its response plays
    currentKeptPlace = index;
    convolverL.clearHistory();
    convolverR.clearHistory();
    responseReplaced();
}

int IRLoader::freeKeptPlace() const noexcept
{
    // The place of a kept response that is playing holds an empty entry, not null, and so is not
    // offered as free.
    for (int i = 0; i < KEPT_RESPONSES; ++i)
        if (kept[i] == nullptr)
            return i;
    return -1;
}

bool IRLoader::keep (std::uint64_t fingerprint)
{
    // The fingerprint of the response playing was swapped into the stage, so for its place the
    // stage's value is the one to compare.
    for (int i = 0; i < KEPT_RESPONSES; ++i)
        if (kept[i] != nullptr && (i == currentKeptPlace ? currentFingerprint : kept[i]->fingerprint) == fingerprint)
            return true;

    const int place = freeKeptPlace();
    if (place < 0)
        return false;
    // Nothing moves when the response is playing: an empty entry reserves the place, and the
    // response goes into it once it is replaced.
    if (loadedBuffer != nullptr && convertedBuffer != nullptr && currentFingerprint == fingerprint)
    {
        auto entry = spare != nullptr ? std::move (spare) : std::make_unique<Recent>();
        entry->deviceRate = hostSampleRate;
        entry->deviceBlockSize = blockSize;
        kept[place] = std::move (entry);
        currentKeptPlace = place;
        return true;
    }
    for (int i = 0; i < RECENT_RESPONSES; ++i)
        if (recent[i] != nullptr && recent[i]->fingerprint == fingerprint)
        {
            kept[place] = std::move (recent[i]);
            // Closes the gap, so the entries stay newest first with the free places at the end.
            for (int j = i; j < RECENT_RESPONSES - 1; ++j)
                recent[j] = std::move (recent[j + 1]);
            return true;
        }
    return false;
}

std::unique_ptr<IRLoader::Recent> IRLoader::addKept (std::unique_ptr<Recent> ready)
{
    // Refusing these keeps every kept entry playable at once, which the lookup in
    // loadAudioSampleBuffer relies on. A non-null return hands ownership back; null means the
    // entry was taken.
    if (ready == nullptr || ready->converted == nullptr || ready->deviceRate != hostSampleRate
        || ready->deviceBlockSize != blockSize)
        return ready;
    const int place = freeKeptPlace();
    if (place < 0)
        return ready;
    kept[place] = std::move (ready);
    return nullptr;
}

void IRLoader::releaseKept (const std::vector<std::uint64_t>& wanted, std::vector<std::unique_ptr<Recent>>& released)
{
    for (int i = 0; i < KEPT_RESPONSES; ++i)
    {
        if (kept[i] == nullptr)
            continue;
        const auto fingerprint = i == currentKeptPlace ? currentFingerprint : kept[i]->fingerprint;
        if (std::find (wanted.begin(), wanted.end(), fingerprint) != wanted.end())
            continue;
        // Without this, keepCurrentAsRecent would later swap the response into a place that has
        // become null.
        if (i == currentKeptPlace)
            currentKeptPlace = -1;
        released.push_back (std::move (kept[i]));
    }
}

std::size_t IRLoader::keptMemoryBytes (std::uint64_t fingerprint) const noexcept
{
    for (int i = 0; i < KEPT_RESPONSES; ++i)
    {
        if (kept[i] == nullptr)
            continue;
        if (i != currentKeptPlace && kept[i]->fingerprint == fingerprint)
            return kept[i]->memoryBytes();
        // The entry in this place is only a shell, so its own size is added to that of the buffers
        // and convolvers in the stage.
        if (i == currentKeptPlace && currentFingerprint == fingerprint)
        {
            // Its buffers and convolvers are the stage's own while it plays.
            const auto bytesOf = [] (const std::unique_ptr<juce::AudioBuffer<float>>& buffer) {
                return buffer != nullptr ? sizeof (float) * (std::size_t) buffer->getNumChannels()
                                               * (std::size_t) buffer->getNumSamples()
                                         : std::size_t { 0 };
            };
            return kept[i]->memoryBytes() + bytesOf (loadedBuffer) + bytesOf (convertedBuffer)
                   + convolverL.memoryBytes() + convolverR.memoryBytes();
        }
    }
    return 0;
}

int IRLoader::keptCount() const noexcept
{
    int count = 0;
    // The place reserved for a kept response that is playing counts too.
    for (const auto& k : kept)
        count += k != nullptr ? 1 : 0;
    return count;
}

void IRLoader::resetConvolver()
{
    givenRate = std::numeric_limits<float>::quiet_NaN(); // installed from outside: no rate to match it by
    currentFingerprint = 0;
    responseReplaced();
    if (convertedBuffer == nullptr)
    {
        convolverL.reset();
        convolverR.reset();
        convolversAlike = true;
        return;
    }
    // Running this again on a normalised response leaves it alone: a sum of 20.0001 gives a scale
    // of about 0.999995, too close to 1 to be applied.
    buildConvolvers (*convertedBuffer, blockSize, hostSampleRate, convolverL, convolverR, convolversAlike);
}

// The rate and bit width of the last install remain readable afterwards.
void IRLoader::clearResponse() { keepCurrentAsRecent(); }

void IRLoader::responseReplaced() noexcept
{
    if (twins.responseReplaced())
        followFirstChannelFilters();
}

void IRLoader::followFirstChannelFilters() noexcept
{
    // While the channels are shared, only channel 0 runs through the filters and the state of
    // channel 1 falls behind. Copying it across lets channel 1 go on without a jump. A holder
    // without a second channel has nothing to update.
    for (auto* holder : { &hiCutFilter, &lowCutFilter })
        if (holder->getNumChannels() == 2)
            holder->copyChannelState (0, 1);
}

void IRLoader::clearHistory() noexcept
{
    convolverL.clearHistory();
    convolverR.clearHistory();
    hiCutFilter.reset();
    lowCutFilter.reset();
    // Both channels now have equally empty histories, so the sharing state starts over with them.
    // The glide positions are kept.
    twins.reset();
}

void IRLoader::prepare (double deviceRate, int samplesPerBlock)
{
    const juce::dsp::ProcessSpec spec { deviceRate, (juce::uint32) juce::jmax (samplesPerBlock, 1), 2 };
    const auto rate = (float) deviceRate;

    // Converted again only when the rate changed; the convolvers are rebuilt for the block size in any case.
    const bool rateChanged = std::abs (rate - hostSampleRate) >= 2.220446e-16f;
    // Made for another device: never played again. Retired like every response the stage lets go of, since the
    // message thread may be reading one it found here a moment ago; the kept ones are made again by whoever keeps
    // them.
    if (rateChanged || samplesPerBlock != blockSize)
    {
        for (auto& r : recent)
            retireEntry (std::move (r));
        for (auto& k : kept)
            retireEntry (std::move (k));
        currentKeptPlace = -1;
    }
    // Held aside because resetConvolver overwrites both; they are put back once the convolvers are
    // built.
    float given = givenRate;
    auto fingerprint = currentFingerprint;
    if (rateChanged && loadedBuffer != nullptr && loadedBuffer->getNumSamples() > 0)
    {
        // Always from the response at its own rate, so repeated device changes do not add up
        // conversion losses. The truncated rate is used, and the stored rate and fingerprint
        // follow it: a response given at 44100.5 is from then on known as 44100.
        convertedBuffer = AudioTools::convertSampleRate (*loadedBuffer, (float) sampleRate, rate);
        given = (float) sampleRate;
        fingerprint = fingerprintOf (*loadedBuffer, given);
    }
    // Both must be in place before resetConvolver, which builds the convolvers from them.
    hostSampleRate = rate;
    blockSize = samplesPerBlock;
    convolverL.reset();
    convolverR.reset();
    if (loadedBuffer != nullptr && convertedBuffer != nullptr)
        resetConvolver();
    givenRate = given;
    currentFingerprint = fingerprint;

    hiCutFilter.prepare (spec);
    lowCutFilter.prepare (spec);
    // Designed for the positions the glides have reached, not their targets, so a glide goes on
    // from where it was.
    FilterGlide::setCoefficients (hiCutFilter, designHighCut (currentHiCut, rate));
    FilterGlide::setCoefficients (lowCutFilter, designLowCut (currentLowCut, rate));
    // At 48000 Hz the ramp lasts 4800 samples.
    levelGain.setRampDurationSeconds (0.1);
    levelGain.prepare (spec);
    twins.reset();
}

void IRLoader::process (juce::dsp::AudioBlock<float>& block, bool bypassed) noexcept
{
    // The holders are prepared for two channels.
    const int channels = juce::jmin ((int) block.getNumChannels(), 2);
    const int n = (int) block.getNumSamples();
    if (channels == 0)
        return;

    // The second pointer is null for a mono block; `worked` is then 1, so it is never read.
    float* channelData[2] = { block.getChannelPointer (0), channels == 2 ? block.getChannelPointer (1) : nullptr };
    bool shared = false;
    if (channels == 2)
    {
        // Equal inputs give equal outputs only if both convolvers hold the same response, hence
        // the last argument.
        shared = twins.shareBlock (channelData[0], channelData[1], n, convolversAlike);
        if (! shared && twins.part())
        {
            // The second convolver stood still while the channels were shared. It takes over the
            // past of the first before this block, or its tail would be missing.
            convolverR.copyHistoryFrom (convolverL);
            followFirstChannelFilters();
        }
    }
    const int worked = shared ? 1 : channels;

    // While disabled, the convolvers take in no samples, so their histories stay as they were at
    // the last enabled block.
    if (enabled)
    {
        convolverL.process (channelData[0], n);
        if (worked == 2)
            convolverR.process (channelData[1], n);
    }
    if (! bypassed) // else the glides wait where they are
    {
        using namespace FilterGlide;
        const float fs = hostSampleRate;
        // Samples run in the outer loop and channels in the inner one, so both channels get the
        // same coefficients at each step of a glide.
        for (int j = 0; j < n; ++j)
        {
            if (glide (currentHiCut, hiCutTarget, HIGH_CUT_STEP_HZ))
                setCoefficients (hiCutFilter, designHighCut (currentHiCut, fs));
            // The glide comes first in the condition and so advances even when the low cut is off.
            // A frequency of 0 or less is never passed to the design.
            if (glide (currentLowCut, lowCutTarget, LOW_CUT_STEP_HZ) && currentLowCut > 0.0f)
                setCoefficients (lowCutFilter, designLowCut (currentLowCut, fs));

            const bool lowCutOn = currentLowCut > 0.0f;
            for (int c = 0; c < worked; ++c)
            {
                float x = hiCutFilter.processChannelSample (c, channelData[c][j]);
                if (lowCutOn)
                    x = lowCutFilter.processChannelSample (c, x);
                channelData[c][j] = x;
            }
        }
    }
    // Done before the level, which then ramps both channels over the whole block, and also when
    // bypassed, so that the second channel receives the convolution.
    if (shared)
        std::memcpy (channelData[1], channelData[0], sizeof (float) * (size_t) n);
    // The level is skipped as well, so a ramp in progress waits like the glides.
    if (bypassed)
        return;

    const juce::dsp::ProcessContextReplacing<float> context (block);
    levelGain.process (context);
}
