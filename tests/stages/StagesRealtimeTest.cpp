// What the block function runs of these stages must not allocate once it is set up.

#include "AllocationCounter.h"
#include "SignalHelpers.h"
#include "StageTestUtils.h"
#include "core/stages/CabProcessor.h"
#include "core/stages/IRLoader.h"
#include "dsp/CabFilterDesign.h"
#include "dsp/PartitionedConvolver.h"

#include <gtest/gtest.h>

namespace
{
constexpr int block = 256;
const juce::dsp::ProcessSpec spec { 48000.0, (juce::uint32) block, 2 };
} // namespace

TEST (StagesRealtime, FiltersDoNotAllocateWhileTheirCoefficientsChange)
{
    if (! allocationCountingAvailable())
        GTEST_SKIP() << "allocation counting is off under the sanitizers";

    CabProcessor cab;
    IIRDuplicator* holders[] = { &cab.presenceFilter, &cab.highCutFilter, &cab.lowCutFilter };
    for (auto* holder : holders)
        holder->prepare (spec);
    std::vector<float> signals[] = { makePluck (48000.0, 48000, 3), makePluck (48000.0, 48000, 4) };

    AllocationCounter counter;
    float frequency = 20000.0f;
    for (size_t i = 0; i < signals[0].size(); ++i)
    {
        // A glide as the block function runs it: new values into the shared objects, then one sample per channel.
        frequency -= 0.3f;
        const auto highCut = designHighCut (frequency, 48000.0f);
        auto* raw = cab.highCutFilter.sharedCoefficients->getRawCoefficients();
        const float values[] = { highCut[0], highCut[1], highCut[2], highCut[4], highCut[5] };
        std::copy (std::begin (values), std::end (values), raw);
        for (int channel = 0; channel < 2; ++channel)
            for (auto* holder : holders)
                signals[channel][i] = holder->processChannelSample (channel, signals[channel][i]);
    }
    EXPECT_EQ (counter.count(), 0);
    EXPECT_GT (peakAbs (signals[1].data(), 48000), 0.01f);
}

// Catches an FFT backend that allocates per transform, as FFTW's in-place real plans on unaligned memory do.
TEST (StagesRealtime, ConvolutionsDoNotAllocateInSteadyState)
{
    if (! allocationCountingAvailable())
        GTEST_SKIP() << "allocation counting is off under the sanitizers";

    IRLoader loader;
    loader.hostSampleRate = 48000.0f;
    loader.blockSize = block;
    auto response = bufferOf ({ makeTestResponse (1211) });
    loader.loadAudioSampleBuffer (&response, 44100.0f, 24);

    CabProcessor cab;
    cab.prepareConvolution (spec);
    cab.setCabinet (810);

    auto left = makePluck (48000.0, 48000, 3);
    auto right = makePluck (48000.0, 48000, 4);
    juce::AudioBuffer<float> stereo (2, block);
    const auto runBlock = [&] (int start) {
        loader.convolverL.process (left.data() + start, block);
        loader.convolverR.process (right.data() + start, block);
        stereo.copyFrom (0, 0, left.data() + start, block);
        stereo.copyFrom (1, 0, right.data() + start, block);
        juce::dsp::AudioBlock<float> audio (stereo);
        cab.cabConvolution.process (juce::dsp::ProcessContextReplacing<float> (audio));
    };

    runBlock (0); // warm-up
    AllocationCounter counter;
    for (int start = block; start + block <= 40000; start += block)
        runBlock (start);
    // Longer than the convolvers' block: split inside, still without allocating.
    loader.convolverL.process (left.data() + 40000, 3 * block);
    EXPECT_EQ (counter.count(), 0);
    EXPECT_GT (peakAbs (left.data(), 40000 + 3 * block), 0.0f);
}

// Every transform size the block sizes give, with and without the tail of long partitions, from the first call.
TEST (StagesRealtime, PartitionedConvolverDoesNotAllocateAtAnyBlockSize)
{
    if (! allocationCountingAvailable())
        GTEST_SKIP() << "allocation counting is off under the sanitizers";

    const auto noise = makePluck (48000.0, 40000, 5);
    for (int length : { 1400, 48000 })
        for (int blockSize : { 1, 64, 128, 256, 1000, 4096, 8192 })
        {
            SCOPED_TRACE (testing::Message() << "length " << length << ", block " << blockSize);
            const auto response = makeTestResponse (length);
            PartitionedConvolver convolver;
            convolver.init (blockSize, response.data(), length);
            std::vector<float> out (noise.size());

            AllocationCounter counter;
            for (int start = 0; start < (int) noise.size(); start += blockSize)
                convolver.process (noise.data() + start, out.data() + start,
                                   std::min (blockSize, (int) noise.size() - start));
            convolver.clearHistory();
            convolver.process (noise.data(), out.data(), 3 * blockSize + 5);
            EXPECT_EQ (counter.count(), 0);
        }
}
