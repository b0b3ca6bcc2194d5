// The partitioned convolver under the user impulse response and the cabinet: exact against a direct convolution
// for any response length and any sequence of call sizes, its state across clearHistory, init and reset, and no
// allocation once it is set up.

#include "dsp/PartitionedConvolver.h"
#include "../stages/StageTestUtils.h"
#include "AllocationCounter.h"
#include "SignalHelpers.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
// Noise under a decay that falls only to about e^-3 = 0.05 at the end, so a partition lost at the
// far end still shows in the comparison.
std::vector<float> randomResponse (int n, std::mt19937& random)
{
    std::uniform_real_distribution<float> value (-1.0f, 1.0f);
    std::vector<float> h ((size_t) n);
    for (int i = 0; i < n; ++i)
        h[(size_t) i] = value (random) * std::exp (-3.0f * (float) i / (float) n);
    return h;
}

// Noise on a share of the samples, silence elsewhere: every response partition is reached, and the reference stays
// quick to compute.
std::vector<float> sparseNoise (int n, double density, std::mt19937& random)
{
    std::uniform_real_distribution<float> value (-1.0f, 1.0f);
    std::bernoulli_distribution on (density);
    std::vector<float> x ((size_t) n, 0.0f);
    for (auto& s : x)
        if (on (random))
            s = value (random);
    return x;
}

// Through the convolver in calls of the given sizes, repeated to the end; in place or into another buffer.
std::vector<float> convolveInCalls (PartitionedConvolver& convolver, const std::vector<float>& x,
                                    const std::vector<int>& callSizes, bool inPlace)
{
    // The 7 marks samples that process leaves unwritten or adds to instead of overwriting.
    std::vector<float> y = inPlace ? x : std::vector<float> (x.size(), 7.0f);
    size_t call = 0;
    // A call of size 0 moves on to the next size but not through the signal, so callSizes needs at
    // least one positive entry or the loop never ends.
    for (int start = 0; start < (int) x.size(); ++call)
    {
        const int n = std::min (callSizes[call % callSizes.size()], (int) x.size() - start);
        convolver.process ((inPlace ? y.data() : x.data()) + start, y.data() + start, n);
        start += n;
    }
    return y;
}

float peakOf (const std::vector<float>& x) { return peakAbs (x.data(), (int) x.size()); }
} // namespace

TEST (PartitionedConvolver, MatchesDirectConvolutionForAnyLengthAndCallSequence)
{
    // One generator with a fixed seed feeds lengths, responses, signals and call sizes in turn.
    // Adding a case or a draw changes the random data of those after it.
    std::mt19937 random (2024);
    std::uniform_int_distribution<int> anyLength (1, 5000);

    struct Case
    {
        int maxBlock, length;
        bool irregular;
    };
    std::vector<Case> cases;
    // Five blocks, four lengths and two call patterns give 40 cases. The two middle lengths are
    // drawn anew for each block, and both call patterns share them.
    for (int block : { 1, 17, 64, 128, 1000 })
        for (int length : { 1, anyLength (random), anyLength (random), 5000 })
            for (bool irregular : { false, true })
                cases.push_back ({ block, length, irregular });
    // Long enough for the tail of long partitions behind the head.
    for (int block : { 17, 128, 300 })
        cases.push_back ({ block, 40000, true });
    cases.push_back ({ 128, 40000, false });

    int index = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "block " << c.maxBlock << ", length " << c.length
                                         << (c.irregular ? ", irregular calls" : ""));
        const auto h = randomResponse (c.length, random);
        // At least 4096 samples more than the response, so that even a response of one sample is
        // run over many partitions.
        const int total = c.length + 4 * std::max (c.maxBlock, 1024);
        // The long cases have 40000 + 4096 = 44096 samples; at 0.02 only about 880 of them are not
        // zero.
        const auto x = sparseNoise (total, c.length > 5000 ? 0.02 : 0.3, random);
        const auto expected = directConvolution (x, h);

        std::vector<int> calls { c.maxBlock };
        if (c.irregular)
        {
            // Shorter and longer than the block, single samples and none at all among them.
            std::uniform_int_distribution<int> size (0, 3 * c.maxBlock);
            // For a block of 17 the sizes are 1, 0, 17, then forty from 0 to 51, then 52. The
            // leading 1 also guarantees that each round of sizes advances.
            calls = { 1, 0, c.maxBlock };
            for (int i = 0; i < 40; ++i)
                calls.push_back (size (random));
            calls.push_back (3 * c.maxBlock + 1);
        }

        PartitionedConvolver convolver;
        convolver.init (c.maxBlock, h.data(), c.length);
        ASSERT_EQ (convolver.getResponseLength(), c.length);
        // Every third case runs in place. Regular and irregular cases alternate at first, so both
        // kinds get their share of in-place runs.
        const auto y = convolveInCalls (convolver, x, calls, ++index % 3 == 0);
        // The margin follows the peak of the expected output, because the level differs with the
        // length and density of each case.
        EXPECT_LE (maxDifference (expected, y), 1e-5f * peakOf (expected));
    }
}

// The block is rounded up to a power of two, never below 64: 17 gives 64, 65 gives 128, 1000 gives
// 1024. The 100-sample response does not shrink the partition, even at 4096.
TEST (PartitionedConvolver, PartitionIsThePowerOfTwoOfTheBlockFromSixtyFour)
{
    const std::vector<float> h (100, 0.5f);
    const struct
    {
        int block, partition;
    } cases[] = { { 1, 64 }, { 17, 64 }, { 64, 64 }, { 65, 128 }, { 128, 128 }, { 1000, 1024 }, { 4096, 4096 } };
    for (const auto& c : cases)
    {
        PartitionedConvolver convolver;
        convolver.init (c.block, h.data(), (int) h.size());
        EXPECT_EQ (convolver.getPartitionLength(), c.partition) << c.block;
    }
}

TEST (PartitionedConvolver, ClearHistoryInitAndResetEachStartFromSilence)
{
    std::mt19937 random (11);
    const auto longResponse = randomResponse (20000, random); // with a tail
    const auto shortResponse = randomResponse (300, random);
    const auto noise = sparseNoise (30000, 0.5, random);

    PartitionedConvolver convolver;
    convolver.init (128, longResponse.data(), (int) longResponse.size());
    // Works on the shared convolver as it stands, so anything an earlier call left in its history
    // ends up in the result.
    const auto impulseThrough = [&convolver] (int length) {
        return impulseResponseOf ([&] (float* x, int n) { convolver.process (x, x, n); }, length, 100);
    };
    // The output must be the response and then near silence; old history would show in either
    // part. The output has to be at least as long as h, or the iterator range runs past its end.
    const auto expectResponse = [] (const std::vector<float>& out, const std::vector<float>& h) {
        const std::vector<float> head (out.begin(), out.begin() + (long) h.size());
        EXPECT_LE (maxDifference (h, head), 1e-5f * peakOf (h));
        EXPECT_LE (peakAbs (out.data() + h.size(), (int) (out.size() - h.size())), 1e-5f * peakOf (h));
    };

    auto scratch = noise;
    // 12345 = 96 * 128 + 57, so clearHistory is called with 57 samples of a partition pending and
    // has to drop those as well as the finished partitions.
    convolver.process (scratch.data(), scratch.data(), 12345); // mid-partition, in both parts
    convolver.clearHistory();
    expectResponse (impulseThrough (25000), longResponse);

    convolver.process (noise.data(), scratch.data(), 777);
    // No clearHistory before this: init itself has to discard the long response's history and tail
    // along with the response.
    convolver.init (128, shortResponse.data(), (int) shortResponse.size());
    EXPECT_EQ (convolver.getResponseLength(), 300);
    expectResponse (impulseThrough (1000), shortResponse);

    convolver.process (noise.data(), scratch.data(), 50);
    // Unlike clearHistory, which keeps the response, reset removes it, and both lengths go back to
    // 0.
    convolver.reset();
    EXPECT_TRUE (convolver.isEmpty());
    EXPECT_EQ (convolver.getResponseLength(), 0);
    EXPECT_EQ (convolver.getPartitionLength(), 0);

    const struct
    {
        int block;
        const float* response;
        int length;
    } empties[] = { { 0, shortResponse.data(), 300 },
                    { -64, shortResponse.data(), 300 },
                    { 128, nullptr, 300 },
                    { 128, shortResponse.data(), 0 },
                    { 128, shortResponse.data(), -5 } };
    for (const auto& e : empties)
    {
        SCOPED_TRACE (testing::Message() << "block " << e.block << ", length " << e.length);
        // A valid response goes in first, so the init after it must empty the convolver and not
        // just return with the old response in place.
        convolver.init (128, shortResponse.data(), 300);
        convolver.init (e.block, e.response, e.length);
        EXPECT_TRUE (convolver.isEmpty());
        // Filled with 3 so that the zeros can only come from process: an empty convolver writes
        // silence, it does not leave the output alone.
        std::vector<float> out (500, 3.0f);
        convolver.process (noise.data(), out.data(), 500);
        EXPECT_EQ (peakOf (out), 0.0f);
    }
}

// Every transform size the block sizes give, with and without the tail of long partitions, from the first call.
TEST (PartitionedConvolver, DoesNotAllocateAtAnyBlockSize)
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
            // Allocated before the counter exists, like the response and the convolver's own
            // set-up; only process and clearHistory are counted.
            std::vector<float> out (noise.size());

            AllocationCounter counter;
            for (int start = 0; start < (int) noise.size(); start += blockSize)
                convolver.process (noise.data() + start, out.data() + start,
                                   std::min (blockSize, (int) noise.size() - start));
            convolver.clearHistory();
            // One call of more than three blocks must not allocate either. The largest block reads
            // 3 * 8192 + 5 = 24581 of the 40000 samples; a block above 13331 would need a longer
            // noise.
            convolver.process (noise.data(), out.data(), 3 * blockSize + 5);
            EXPECT_EQ (counter.count(), 0);
        }
}
