// The convolver of the user impulse response: exact against a direct convolution for every block split, only the
// quiet tail trimmed, silent when empty, and a new response heard from the next block.

#include "dsp/IRConvolver.h"
#include "../stages/StageTestUtils.h"
#include "SignalHelpers.h"

#include <gtest/gtest.h>

TEST (IRConvolver, MatchesDirectConvolutionForEveryBlockSplit)
{
    const auto h = makeTestResponse (700, 1);
    const auto x = makeSine (220.0, 48000.0, 3000, 0.7f);
    const auto expected = directConvolution (x, h);

    const struct
    {
        int initBlock, processBlock;
    } cases[] = { { 64, 64 }, { 64, 1000 }, { 100, 37 }, { 512, 512 }, { 512, 3000 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "init " << c.initBlock << ", process " << c.processBlock);
        IRConvolver convolver;
        convolver.init (c.initBlock, h.data(), (int) h.size(), 48000.0);
        ASSERT_FALSE (convolver.isEmpty());
        auto y = x;
        for (int start = 0; start < (int) y.size(); start += c.processBlock)
            convolver.process (y.data() + start, std::min (c.processBlock, (int) y.size() - start));
        EXPECT_LE (maxDifference (expected, y), 2e-5f);
    }
}

TEST (IRConvolver, TrimsOnlyTheQuietTailAndEmptyInputsLeaveItSilent)
{
    std::vector<float> h (200, 0.0f);
    h[10] = 1.0f; // leading zeros are kept: an echo 10 samples late
    h[50] = -0.5f;
    h[51] = 0.0000009f; // below the threshold, and all after it
    h[52] = -0.0000005f;

    IRConvolver convolver;
    convolver.init (32, h.data(), (int) h.size(), 44100.0);
    EXPECT_EQ (convolver.getResponseLength(), 51);
    const auto out = impulseResponseOf ([&] (float* x, int n) { convolver.process (x, n); }, 100, 32);
    EXPECT_NEAR (out[0], 0.0f, 1e-6f);
    EXPECT_NEAR (out[10], 1.0f, 1e-6f);
    EXPECT_NEAR (out[50], -0.5f, 1e-6f);

    const std::vector<float> silent (100, 0.0000009f);
    const struct
    {
        int block;
        const float* data;
        int length;
        double rate;
    } empties[] = {
        { 0, h.data(), 200, 44100.0 }, { -8, h.data(), 200, 44100.0 }, { 32, h.data(), 200, 0.0 },
        { 32, h.data(), 0, 44100.0 },  { 32, nullptr, 200, 44100.0 },  { 32, silent.data(), 100, 44100.0 }
    };
    for (const auto& e : empties)
    {
        SCOPED_TRACE (testing::Message() << "block " << e.block << " length " << e.length << " rate " << e.rate);
        convolver.init (32, h.data(), (int) h.size(), 44100.0); // a response was there before
        convolver.init (e.block, e.data, e.length, e.rate);
        EXPECT_TRUE (convolver.isEmpty());
        auto signal = makeSine (440.0, 44100.0, 256, 0.5f);
        convolver.process (signal.data(), 256);
        EXPECT_EQ (peakAbs (signal.data(), 256), 0.0f);
    }
}

TEST (IRConvolver, NewResponseIsHeardAtFullLevelFromTheNextBlock)
{
    // No crossfade from the response before: the first block after init is the new response alone.
    const auto a = makeTestResponse (400, 0);
    std::vector<float> b (300, 0.0f);
    b[0] = -0.8f;
    b[5] = 0.3f;

    IRConvolver convolver;
    convolver.init (128, a.data(), (int) a.size(), 48000.0);
    auto noise = makeSine (1234.0, 48000.0, 4096, 0.5f);
    for (int start = 0; start < 4096; start += 128)
        convolver.process (noise.data() + start, 128);

    convolver.init (128, b.data(), (int) b.size(), 48000.0);
    const auto out = impulseResponseOf ([&] (float* x, int n) { convolver.process (x, n); }, 128, 128);
    EXPECT_NEAR (out[0], -0.8f, 1e-6f);
    EXPECT_NEAR (out[5], 0.3f, 1e-6f);
    EXPECT_NEAR (peakAbs (out.data() + 6, 122), 0.0f, 1e-6f);

    convolver.reset();
    EXPECT_TRUE (convolver.isEmpty());
    auto signal = makeSine (440.0, 48000.0, 128, 0.5f);
    convolver.process (signal.data(), 128);
    EXPECT_EQ (peakAbs (signal.data(), 128), 0.0f);
}
