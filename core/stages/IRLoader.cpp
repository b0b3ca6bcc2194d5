#include "core/stages/IRLoader.h"

#include "core/stages/AudioTools.h"
#include "core/stages/FilterGlide.h"
#include "dsp/CabFilterDesign.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace
{
const float butterworthQ = (float) (1.0 / juce::MathConstants<double>::sqrt2);

// Truncation toward zero without the undefined cast of a NaN or out-of-range value: a broken file header
// must not crash the load.
int truncatedRate (float rate)
{
    if (! std::isfinite (rate))
        return 0;
    return (int) juce::jlimit ((float) std::numeric_limits<int>::min(), 2147483520.0f, rate);
}

float absoluteSum (const float* samples, int n)
{
    float sum = 0.0f;
    for (int i = 0; i < n; ++i)
        sum += std::abs (samples[i]);
    return sum;
}

// Normalises a converted response in place (absolute sum of the louder channel 20) and builds both convolvers,
// which are empty, from it. Gives whether the two hold the same response.
bool normaliseAndBuild (juce::AudioBuffer<float>* converted, int blockSize, double rate, IRConvolver& left,
                        IRConvolver& right)
{
    if (converted == nullptr || converted->getNumChannels() == 0)
        return true;

    auto& response = *converted;
    const int n = response.getNumSamples();
    const bool stereo = response.getNumChannels() == 2;
    float* first = response.getWritePointer (0); // also marks the buffer as not clear
    float* second = stereo ? response.getWritePointer (1) : first;

    if (n > 0)
    {
        const float sum =
            stereo ? juce::jmax (absoluteSum (first, n), absoluteSum (second, n)) : absoluteSum (first, n);
        const float scale = sum > 0.0f ? 20.0f / sum : 1.0f;
        // NaN or infinite samples (a broken float file), or a response too faint to scale in single precision,
        // would poison the whole chain: such a response is dropped and the stage stays silent.
        if (! std::isfinite (sum) || ! std::isfinite (scale))
            return true;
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
    return ! stereo || std::memcmp (first, second, sizeof (float) * (size_t) juce::jmax (n, 0)) == 0;
}
} // namespace

IRLoader::IRLoader()
    : hiCutFilter (juce::dsp::IIR::Coefficients<float>::makeLowPass (44100.0, 20000.0f, butterworthQ)),
      lowCutFilter (juce::dsp::IIR::Coefficients<float>::makeHighPass (44100.0, 20.0f, butterworthQ))
{
    levelGain.setGainLinear (0.0f);
}

IRLoader::~IRLoader() = default;

void IRLoader::loadAudioSampleBuffer (juce::AudioBuffer<float>* buffer, float rate, int bits)
{
    if (buffer == nullptr)
        return;

    sampleRate = truncatedRate (rate);
    bitWidth = bits;

    const auto sameResponse = [&] (const juce::AudioBuffer<float>* loaded, float loadedRate) {
        if (loaded == nullptr || loadedRate != rate || loaded->getNumChannels() != buffer->getNumChannels()
            || loaded->getNumSamples() != buffer->getNumSamples())
            return false;
        for (int c = 0; c < buffer->getNumChannels(); ++c)
            if (std::memcmp (loaded->getReadPointer (c), buffer->getReadPointer (c),
                             sizeof (float) * (size_t) buffer->getNumSamples())
                != 0)
                return false;
        return true;
    };
    if (! (hostSampleRate > 1.0f))
    {
        // Only recorded: the converted response and the convolvers stay as they were, and no longer match it.
        loadedBuffer = std::make_unique<juce::AudioBuffer<float>>();
        loadedBuffer->makeCopyOf (*buffer);
        givenRate = std::numeric_limits<float>::quiet_NaN();
        return;
    }

    if (! buffer->hasBeenCleared())
    {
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
    }

    keepCurrentAsRecent();
    loadedBuffer = std::make_unique<juce::AudioBuffer<float>>();
    loadedBuffer->makeCopyOf (*buffer); // owns its samples even when the caller's buffer only refers to memory

    // Equal rates give a plain copy; the rate as given, not the truncated one.
    convertedBuffer = AudioTools::convertSampleRate (*loadedBuffer, rate, hostSampleRate);
    resetConvolver();
    givenRate = rate;
}

void IRLoader::keepCurrentAsRecent()
{
    if (loadedBuffer == nullptr || convertedBuffer == nullptr)
    {
        // Nothing ready-made to keep (a response only recorded, without a device rate): it goes.
        if (loadedBuffer != nullptr || convertedBuffer != nullptr)
        {
            auto dropped = std::make_unique<Recent>();
            dropped->loaded = std::move (loadedBuffer);
            dropped->converted = std::move (convertedBuffer);
            if (retire)
                retire (std::move (dropped));
        }
    }
    else
    {
        // The last place's entry is pushed out, unless it is an empty one to reuse.
        auto kept = std::move (recent[RECENT_RESPONSES - 1]);
        if (kept != nullptr && kept->loaded != nullptr)
        {
            if (retire)
                retire (std::move (kept));
            kept.reset();
        }
        if (kept == nullptr)
            kept = std::make_unique<Recent>();
        for (int i = RECENT_RESPONSES - 1; i > 0; --i)
            recent[i] = std::move (recent[i - 1]);
        kept->loaded = std::move (loadedBuffer);
        kept->converted = std::move (convertedBuffer);
        kept->left.swap (convolverL);
        kept->right.swap (convolverR);
        kept->alike = convolversAlike;
        kept->givenRate = givenRate;
        kept->deviceRate = hostSampleRate;
        kept->deviceBlockSize = blockSize;
        recent[0] = std::move (kept);
    }
    convolverL.reset();
    convolverR.reset();
    convolversAlike = true;
    responseReplaced();
}

void IRLoader::playRecent (int index)
{
    auto entry = std::move (recent[index]);
    std::swap (loadedBuffer, entry->loaded);
    std::swap (convertedBuffer, entry->converted);
    convolverL.swap (entry->left);
    convolverR.swap (entry->right);
    std::swap (convolversAlike, entry->alike);
    std::swap (givenRate, entry->givenRate);
    convolverL.clearHistory();
    convolverR.clearHistory();
    responseReplaced();

    // What played before becomes the newest of the recent ones; with nothing before, the empty entry waits last
    // to be reused.
    for (int i = index; i < RECENT_RESPONSES - 1; ++i)
        recent[i] = std::move (recent[i + 1]);
    if (entry->loaded == nullptr)
    {
        recent[RECENT_RESPONSES - 1] = std::move (entry);
        return;
    }
    for (int i = RECENT_RESPONSES - 1; i > 0; --i)
        recent[i] = std::move (recent[i - 1]);
    recent[0] = std::move (entry);
}

void IRLoader::resetConvolver()
{
    convolverL.reset();
    convolverR.reset();
    givenRate = std::numeric_limits<float>::quiet_NaN(); // installed from outside: no rate to match it by
    responseReplaced();
    convolversAlike = normaliseAndBuild (convertedBuffer.get(), blockSize, hostSampleRate, convolverL, convolverR);
}

std::unique_ptr<IRLoader::Recent> IRLoader::makeReady (const juce::AudioBuffer<float>& buffer, float rate,
                                                       float deviceRate, int deviceBlockSize)
{
    auto ready = std::make_unique<Recent>();
    ready->loaded = std::make_unique<juce::AudioBuffer<float>>();
    ready->loaded->makeCopyOf (buffer);
    ready->givenRate = rate;
    ready->deviceRate = deviceRate;
    ready->deviceBlockSize = deviceBlockSize;
    if (deviceRate > 1.0f)
    {
        ready->converted = AudioTools::convertSampleRate (*ready->loaded, rate, deviceRate);
        ready->alike =
            normaliseAndBuild (ready->converted.get(), deviceBlockSize, deviceRate, ready->left, ready->right);
    }
    return ready;
}

void IRLoader::installReady (std::unique_ptr<Recent> ready, int bits)
{
    if (ready == nullptr || ready->loaded == nullptr)
        return;
    if (ready->converted == nullptr || ready->deviceRate != hostSampleRate || ready->deviceBlockSize != blockSize)
    {
        // Made for another preparation of the device: installed the long way.
        loadAudioSampleBuffer (ready->loaded.get(), ready->givenRate, bits);
        if (retire)
            retire (std::move (ready));
        return;
    }

    sampleRate = truncatedRate (ready->givenRate);
    bitWidth = bits;
    keepCurrentAsRecent();
    std::swap (loadedBuffer, ready->loaded);
    std::swap (convertedBuffer, ready->converted);
    convolverL.swap (ready->left);
    convolverR.swap (ready->right);
    convolversAlike = ready->alike;
    givenRate = ready->givenRate;
    responseReplaced();
    // What is left of it is the stage's emptied convolvers.
}

void IRLoader::clearResponse() { keepCurrentAsRecent(); }

void IRLoader::responseReplaced() noexcept
{
    if (twins.responseReplaced())
        followFirstChannelFilters();
}

void IRLoader::followFirstChannelFilters() noexcept
{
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
    twins.reset();
}

void IRLoader::prepare (double deviceRate, int samplesPerBlock)
{
    const juce::dsp::ProcessSpec spec { deviceRate, (juce::uint32) juce::jmax (samplesPerBlock, 1), 2 };
    const auto rate = (float) deviceRate;

    // Converted again only when the rate changed; the convolvers are rebuilt for the block size in any case.
    const bool rateChanged = std::abs (rate - hostSampleRate) >= 2.220446e-16f;
    // Made for another device: never played again. Retired like every response the stage lets go of, since the
    // message thread may be reading one it found here a moment ago.
    if (rateChanged || samplesPerBlock != blockSize)
    {
        for (auto& r : recent)
        {
            if (r != nullptr && retire)
                retire (std::move (r));
            r.reset();
        }
    }
    float given = givenRate;
    if (rateChanged && loadedBuffer != nullptr && loadedBuffer->getNumSamples() > 0)
    {
        convertedBuffer = AudioTools::convertSampleRate (*loadedBuffer, (float) sampleRate, rate);
        given = (float) sampleRate;
    }
    hostSampleRate = rate;
    blockSize = samplesPerBlock;
    convolverL.reset();
    convolverR.reset();
    if (loadedBuffer != nullptr && convertedBuffer != nullptr)
        resetConvolver();
    givenRate = given;

    hiCutFilter.prepare (spec);
    lowCutFilter.prepare (spec);
    FilterGlide::setCoefficients (hiCutFilter, designHighCut (currentHiCut, rate));
    FilterGlide::setCoefficients (lowCutFilter, designLowCut (currentLowCut, rate));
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

    float* channelData[2] = { block.getChannelPointer (0), channels == 2 ? block.getChannelPointer (1) : nullptr };
    bool shared = false;
    if (channels == 2)
    {
        shared = twins.shareBlock (channelData[0], channelData[1], n, convolversAlike);
        if (! shared && twins.part())
        {
            convolverR.copyHistoryFrom (convolverL);
            followFirstChannelFilters();
        }
    }
    const int worked = shared ? 1 : channels;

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
        for (int j = 0; j < n; ++j)
        {
            if (glide (currentHiCut, hiCutTarget, HIGH_CUT_STEP_HZ))
                setCoefficients (hiCutFilter, designHighCut (currentHiCut, fs));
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
    if (shared)
        std::memcpy (channelData[1], channelData[0], sizeof (float) * (size_t) n);
    if (bypassed)
        return;

    const juce::dsp::ProcessContextReplacing<float> context (block);
    levelGain.process (context);
}
