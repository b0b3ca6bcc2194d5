// What the block function runs of these stages must not allocate once it is set up.

#include "AllocationCounter.h"
#include "IRLoaderInside.h"
#include "SignalHelpers.h"
#include "StageTestUtils.h"
#include "core/stages/CabProcessor.h"
#include "core/stages/IRLoader.h"

#include <gtest/gtest.h>

namespace
{
constexpr int block = 256;

// Stereo blocks of a plucked signal through process, the targets moved before every block; the allocations
// counted after a warm-up block, and the output returned.
template <typename Stage, typename MoveTargets>
std::vector<float> runWhileTargetsMove (Stage& stage, MoveTargets&& moveTargets, long& allocations)
{
    const auto left = makePluck (48000.0, 48000, 3);
    const auto right = makePluck (48000.0, 48000, 4);
    juce::AudioBuffer<float> stereo (2, block);
    std::vector<float> out;
    allocations = 0;
    for (int start = 0; start + block <= 40000; start += block)
    {
        moveTargets (start);
        stereo.copyFrom (0, 0, left.data() + start, block);
        stereo.copyFrom (1, 0, right.data() + start, block);
        juce::dsp::AudioBlock<float> audio (stereo);
        const AllocationCounter counter;
        stage.process (audio, false);
        if (start > 0)
            allocations += counter.count();
        out.insert (out.end(), stereo.getReadPointer (1), stereo.getReadPointer (1) + block);
    }
    return out;
}
} // namespace

// Every sample of a glide rebuilds coefficients; they go into the holders' existing storage.
TEST (StagesRealtime, CabinetStageDoesNotAllocateWhileItsFiltersGlide)
{
    if (! allocationCountingAvailable())
        GTEST_SKIP() << "allocation counting is off under the sanitizers";

    CabProcessor cab;
    cab.prepare (48000.0, block);
    cab.setCabinet (810);
    long allocations = 0;
    const auto out = runWhileTargetsMove (
        cab,
        [&] (int start) {
            const float t = (float) (start % 12800) / 12800.0f;
            cab.setParameter (0, 12.0f * t - 6.0f);
            cab.setParameter (1, 20000.0f - 15000.0f * t);
            cab.setParameter (2, 20.0f + 300.0f * t);
        },
        allocations);
    EXPECT_EQ (allocations, 0);
    EXPECT_NE (cab.currentHighCut, 20000.0f); // the glides ran
    EXPECT_GT (peakAbs (out.data(), (int) out.size()), 0.01f);
}

// Catches an FFT backend that allocates per transform, as FFTW's in-place real plans on unaligned memory do.
TEST (StagesRealtime, ImpulseResponseStageDoesNotAllocateWhileItsFiltersGlide)
{
    if (! allocationCountingAvailable())
        GTEST_SKIP() << "allocation counting is off under the sanitizers";

    IRLoader loader;
    loader.prepare (48000.0, block);
    auto response = bufferOf ({ makeTestResponse (1211), makeTestResponse (1211, 2) });
    loader.loadAudioSampleBuffer (&response, 44100.0f, 24);
    loader.setEnabled (true);
    loader.setLevelGain (1.0f);
    long allocations = 0;
    const auto out = runWhileTargetsMove (
        loader,
        [&] (int start) {
            const float t = (float) (start % 12800) / 12800.0f;
            loader.setHiCutTarget (20000.0f - 15000.0f * t);
            loader.setLowCutTarget (300.0f * t);
            loader.setLevelGain (1.0f - 0.5f * t);
        },
        allocations);
    EXPECT_EQ (allocations, 0);
    EXPECT_NE (IRLoaderInside::currentHiCut (loader), 20000.0f);
    EXPECT_GT (peakAbs (out.data(), (int) out.size()), 0.01f);

    // Longer than the convolvers' block: split inside, still without allocating.
    juce::AudioBuffer<float> longer (2, 3 * block);
    longer.clear();
    longer.setSample (0, 0, 1.0f);
    juce::dsp::AudioBlock<float> audio (longer);
    const AllocationCounter counter;
    loader.process (audio, false);
    EXPECT_EQ (counter.count(), 0);
}
