// The user impulse-response stage: installing a response, normalising it, and the convolvers fed from it.

#include "core/stages/IRLoader.h"
#include "AllocationCounter.h"
#include "IRLoaderInside.h"
#include "SignalHelpers.h"
#include "StageTestUtils.h"
#include "dsp/IRConvolver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// The convolver works in place and keeps its history, so earlier audio would be heard in the
// result unless the response was installed afresh.
std::vector<float> impulseThrough (IRConvolver& convolver, int length, int blockSize)
{
    return impulseResponseOf ([&] (float* x, int n) { convolver.process (x, n); }, length, blockSize);
}

// A failed ASSERT leaves this helper but not the test that called it, so later checks in the test
// still run.
void expectNear (const float* expected, const float* actual, int n, float tolerance)
{
    for (int i = 0; i < n; ++i)
        ASSERT_NEAR (actual[i], expected[i], tolerance) << "sample " << i;
}

// A loader with the device rate and block size the processor's preparation would give it.
struct PreparedLoader : IRLoader
{
    // The device values have to be set before a response is loaded, because loading converts it to
    // the device rate.
    explicit PreparedLoader (float deviceRate, int block = 256)
    {
        IRLoaderInside::setDevice (*this, deviceRate, block);
    }

    void load (const std::vector<std::vector<float>>& channels, float rate = 44100.0f, int bits = 24)
    {
        // This buffer is gone when the function returns, so the loader has to hold a copy of its
        // own.
        auto buffer = bufferOf (channels);
        loadAudioSampleBuffer (&buffer, rate, bits);
    }
};

// Shared by several tests and never changed. A test that needs another level takes a copy.
const std::vector<float> response1211 = makeTestResponse (1211);
} // namespace

TEST (IRLoader, ConstructionValues)
{
    IRLoader loader;
    EXPECT_EQ (loader.getBitWidth(), 24);
    EXPECT_EQ (loader.getSampleRate(), 44100);
    EXPECT_EQ (loader.getLoadedBuffer(), nullptr);
    EXPECT_EQ (loader.getConvertedBuffer(), nullptr);
    EXPECT_EQ (IRLoaderInside::listener (loader), nullptr);
    EXPECT_FALSE (loader.isEnabled());
    EXPECT_EQ (loader.getHostSampleRate(), 44100.0f);
    EXPECT_EQ (loader.getBlockSize(), 0);
    EXPECT_TRUE (IRLoaderInside::left (loader).isEmpty());
    EXPECT_TRUE (IRLoaderInside::right (loader).isEmpty());
    EXPECT_EQ (loader.getHiCutTarget(), 20000.0f);
    EXPECT_EQ (loader.getLowCutTarget(), 20.0f);
    EXPECT_EQ (IRLoaderInside::currentHiCut (loader), 20000.0f);
    EXPECT_EQ (IRLoaderInside::currentLowCut (loader), 20.0f);
    EXPECT_EQ (loader.getLevelGain(), 0.0f);
    EXPECT_FALSE (IRLoaderInside::levelIsSmoothing (loader));

    // Second-order Butterworth low-pass at 20 kHz and high-pass at 20 Hz for 44.1 kHz: {b0, b1, b2, a1, a2}.
    const float lowPass[] = { 0.8132440f, 1.6264881f, 0.8132440f, 1.5913007f, 0.6616755f };
    const float highPass[] = { 0.9979871f, -1.9959743f, 0.9979871f, -1.9959702f, 0.9959783f };
    // The loop below reads five values, so a wrong size must stop the test first.
    ASSERT_EQ (IRLoaderInside::hiCutFilter (loader).sharedCoefficients->coefficients.size(), 5);
    ASSERT_EQ (IRLoaderInside::lowCutFilter (loader).sharedCoefficients->coefficients.size(), 5);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_NEAR (IRLoaderInside::hiCutFilter (loader).sharedCoefficients->coefficients[i], lowPass[i], 2e-6f) << i;
        EXPECT_NEAR (IRLoaderInside::lowCutFilter (loader).sharedCoefficients->coefficients[i], highPass[i], 2e-6f)
            << i;
    }
    EXPECT_EQ (IRLoaderInside::hiCutFilter (loader).getNumChannels(), 0);
    EXPECT_EQ (IRLoaderInside::lowCutFilter (loader).getNumChannels(), 0);
}

// Follows one mono response through the copy, the rate conversion, the scaling and both
// convolvers, at three device rates.
TEST (IRLoader, MonoResponseIsNormalisedToAbsoluteSum20AndFeedsBothConvolvers)
{
    const struct
    {
        float deviceRate;
        // The length is cut down to a whole number: 1211 * 48000 / 44100 is 1318.1, and at 96 kHz
        // it is 2636.2.
        int expectedLength;
    } cases[] = { { 44100.0f, 1211 }, { 48000.0f, 1318 }, { 96000.0f, 2636 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.deviceRate);
        PreparedLoader loader (c.deviceRate);
        loader.load ({ response1211 }, 44100.0f, 16);

        EXPECT_EQ (loader.getSampleRate(), 44100);
        EXPECT_EQ (loader.getBitWidth(), 16);
        ASSERT_NE (loader.getLoadedBuffer(), nullptr);
        EXPECT_EQ (loader.getLoadedBuffer()->getNumSamples(), 1211);
        EXPECT_EQ (loader.getLoadedBuffer()->getSample (0, 2), response1211[2]); // kept as given
        ASSERT_NE (loader.getConvertedBuffer(), nullptr);
        ASSERT_EQ (loader.getConvertedBuffer()->getNumChannels(), 1);
        ASSERT_EQ (loader.getConvertedBuffer()->getNumSamples(), c.expectedLength);
        const float* converted = loader.getConvertedBuffer()->getReadPointer (0);
        // The absolute values are summed after the conversion, so the target of 20 holds whatever
        // the device rate is.
        EXPECT_NEAR (absoluteSum (converted, c.expectedLength), 20.0f, 1e-3f);

        // Zero latency, full level from the first sample, the same response on both outputs.
        const int length = c.expectedLength + 300;
        const auto left = impulseThrough (IRLoaderInside::left (loader), length, loader.getBlockSize());
        const auto right = impulseThrough (IRLoaderInside::right (loader), length, loader.getBlockSize());
        // The converted buffer already holds the scaled samples, so the convolver must add no gain
        // of its own.
        expectNear (converted, left.data(), c.expectedLength, 1e-5f);
        expectNear (converted, right.data(), c.expectedLength, 1e-5f);
    }
}

// One scale serves both channels, which keeps the balance between left and right.
TEST (IRLoader, StereoIsScaledByItsLouderChannelAndMoreChannelsUseChannelZero)
{
    std::vector<float> twiceAsLoud = response1211;
    for (auto& x : twiceAsLoud)
        x *= 2.0f;
    const struct
    {
        const char* what;
        std::vector<std::vector<float>> channels;
        int rightChannel; // the converted channel convolverR is fed with
        // In the stereo case the right channel's sum is brought to 20, and the left, half as loud,
        // ends at 10. With three channels both outputs play channel 0, so both sums are 20.
        float leftSum, rightSum;
    } cases[] = {
        { "stereo, right twice the left", { response1211, twiceAsLoud }, 1, 10.0f, 20.0f },
        { "three channels", { response1211, makeTestResponse (1211, 3), makeTestResponse (1211, 5) }, 0, 20.0f, 20.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        PreparedLoader loader (44100.0f);
        loader.load (c.channels, 44100.0f, 24);

        // Further channels stay in the converted buffer although neither convolver plays them.
        ASSERT_EQ (loader.getConvertedBuffer()->getNumChannels(), (int) c.channels.size());
        const float* l = loader.getConvertedBuffer()->getReadPointer (0);
        const float* r = loader.getConvertedBuffer()->getReadPointer (c.rightChannel);
        EXPECT_NEAR (absoluteSum (l, 1211), c.leftSum, 1e-3f);
        EXPECT_NEAR (absoluteSum (r, 1211), c.rightSum, 1e-3f);

        const auto outL = impulseThrough (IRLoaderInside::left (loader), 1300, 256);
        const auto outR = impulseThrough (IRLoaderInside::right (loader), 1300, 256);
        expectNear (l, outL.data(), 1211, 1e-5f);
        expectNear (r, outR.data(), 1211, 1e-5f);
    }
}

// Installing the converted samples again must not scale them again, as even a factor a rounding
// step away from 1 would alter them.
TEST (IRLoader, SecondResetConvolverLeavesTheSamplesAsTheyAre)
{
    PreparedLoader loader (48000.0f);
    loader.load ({ response1211, makeTestResponse (1211, 2) }, 44100.0f, 24);

    // A deep copy, because a change made in place would also change what a reference sees.
    const juce::AudioBuffer<float> first (*loader.getConvertedBuffer());
    loader.resetConvolver();
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < first.getNumSamples(); ++i)
            ASSERT_EQ (loader.getConvertedBuffer()->getSample (c, i), first.getSample (c, i)) << c << " " << i;
    EXPECT_FALSE (IRLoaderInside::left (loader).isEmpty());
    EXPECT_FALSE (IRLoaderInside::right (loader).isEmpty());
}

// A sum of zero, NaN or infinity gives no usable factor. In the faint case the factor would be 20
// / 1e-39 = 2e40, beyond the largest float of about 3.4e38. The convolvers must then stay empty.
TEST (IRLoader, ResponsesThatCannotBeNormalisedLeaveTheStageSilent)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        const char* what;
        std::vector<std::vector<float>> channels;
    } cases[] = {
        { "all zero", { std::vector<float> (500, 0.0f) } },
        { "all zero stereo", { std::vector<float> (500, 0.0f), std::vector<float> (500, 0.0f) } },
        { "no samples", { std::vector<float>() } },
        { "no channels", {} },
        { "a NaN sample", { { 0.5f, nan, 0.25f } } },
        { "an infinite sample", { { 0.5f, std::numeric_limits<float>::infinity(), 0.25f } } },
        { "too faint to scale", { { 1.0e-39f, 0.0f, 0.0f } } }, // 20 / 1e-39 is no float
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        PreparedLoader loader (44100.0f);
        loader.load (c.channels, 44100.0f, 24);

        EXPECT_TRUE (IRLoaderInside::left (loader).isEmpty());
        EXPECT_TRUE (IRLoaderInside::right (loader).isEmpty());
        auto signal = makeSine (440.0, 44100.0, 1024, 0.5f);
        // An empty IRConvolver writes silence over its input, unlike CabConvolution, which lets
        // the audio pass when nothing is loaded.
        IRLoaderInside::left (loader).process (signal.data(), 1024);
        EXPECT_EQ (peakAbs (signal.data(), 1024), 0.0f);
        // A peak found by comparisons can miss a NaN, so the samples are checked for that
        // separately.
        EXPECT_TRUE (allFiniteNormal (signal.data(), 1024));
    }
}

// Without a usable device rate there is nothing to convert to. The given response, its rate and
// its bit width are stored, and what was playing goes on.
TEST (IRLoader, DeviceRateOfOneOrLessOnlyRecordsTheResponse)
{
    // 1 itself counts as unusable, so it is tried along with zero and a negative rate.
    for (float deviceRate : { 1.0f, 0.0f, -48000.0f })
    {
        SCOPED_TRACE (deviceRate);
        PreparedLoader loader (44100.0f);
        loader.load ({ response1211 }, 44100.0f, 24);
        const auto* convertedBefore = loader.getConvertedBuffer();
        // The pointer shows that the buffer was not replaced, and the copy shows that its samples
        // were not rewritten.
        const juce::AudioBuffer<float> convertedCopy (*loader.getConvertedBuffer());

        IRLoaderInside::setDevice (loader, deviceRate, loader.getBlockSize());
        loader.load ({ std::vector<float> (64, 0.25f) }, 48000.0f, 16);

        EXPECT_EQ (loader.getSampleRate(), 48000);
        EXPECT_EQ (loader.getBitWidth(), 16);
        EXPECT_EQ (loader.getLoadedBuffer()->getNumSamples(), 64);
        EXPECT_EQ (loader.getConvertedBuffer(), convertedBefore);
        EXPECT_EQ (loader.getConvertedBuffer()->getNumSamples(), 1211);
        EXPECT_EQ (loader.getConvertedBuffer()->getSample (0, 7), convertedCopy.getSample (0, 7));
        const auto out = impulseThrough (IRLoaderInside::left (loader), 1211, 256); // still the first response
        expectNear (convertedCopy.getReadPointer (0), out.data(), 1211, 1e-5f);
    }
}

TEST (IRLoader, FractionalRateIsTruncatedWhenStoredButConvertedExactly)
{
    PreparedLoader loader (44100.0f);
    // The rates have to be compared before the fraction is dropped, or this response would pass
    // for one already at the device rate.
    loader.load ({ response1211 }, 44100.7f, 24);
    EXPECT_EQ (loader.getSampleRate(), 44100);
    // 1211 * 44100 / 44100.7 = 1210.98: a conversion, not the copy that 44100 -> 44100 would give.
    EXPECT_EQ (loader.getConvertedBuffer()->getNumSamples(), 1210);
}

TEST (IRLoader, KeepsItsOwnCopyOfTheGivenResponse)
{
    PreparedLoader loader (44100.0f);
    std::vector<float> samples = response1211;
    float* channels[] = { samples.data() };
    juce::AudioBuffer<float> referring (channels, 1, 1211); // refers to the caller's memory
    loader.loadAudioSampleBuffer (&referring, 44100.0f, 24);

    // Assigning the same number of values keeps the vector's memory, so the referring buffer now
    // reads 9 and a loader that kept the reference would too.
    samples.assign (samples.size(), 9.0f);
    EXPECT_EQ (loader.getLoadedBuffer()->getSample (0, 0), response1211[0]);
    EXPECT_EQ (loader.getLoadedBuffer()->getSample (0, 600), response1211[600]);

    juce::AudioBuffer<float> cleared (1, 100);
    // AudioBuffer remembers that it was cleared, and copying may take a shorter way because of it.
    // The copy still has to hold real zeros.
    cleared.clear();
    loader.loadAudioSampleBuffer (&cleared, 44100.0f, 24);
    EXPECT_EQ (loader.getLoadedBuffer()->getNumSamples(), 100);
    EXPECT_EQ (peakAbs (loader.getLoadedBuffer()->getReadPointer (0), 100), 0.0f);
}

// Responses come back ready-made: the one playing when installed again, and the last few others, each from silence
// exactly as a fresh install; what is pushed out goes to the retire hook, nothing else is deleted.
TEST (IRLoader, RecentResponsesComeBackReadyMadeAndPlayAsFreshlyInstalled)
{
    PreparedLoader loader (48000.0f, 128);
    // The hook takes ownership of what is pushed out. Collecting it here makes the number of
    // discarded responses visible.
    std::vector<std::unique_ptr<IRLoader::Recent>> retired;
    loader.setRetire ([&] (std::unique_ptr<IRLoader::Recent> r) { retired.push_back (std::move (r)); });
    // Both the length and the seed depend on k, so different numbers give different responses.
    const auto responseOf = [] (int k) {
        return std::vector<std::vector<float>> { makeTestResponse (700 + k, (unsigned) k) };
    };
    const auto heard = [&] {
        // Something in the history first, which a fresh install would not have.
        std::vector<float> noise (300, 0.3f);
        IRLoaderInside::left (loader).process (noise.data(), 300);
        loader.load (responseOf (0));
        // 700 samples at 44.1 kHz become 761 at 48 kHz, so 900 samples hold the whole response.
        return impulseThrough (IRLoaderInside::left (loader), 900, 128);
    };

    const auto first = heard();
    // The address is the sign of reuse: building the response anew would give another buffer with
    // equal samples.
    const auto* converted = loader.getConvertedBuffer();
    EXPECT_EQ (heard(), first); // installed again while playing
    EXPECT_EQ (loader.getConvertedBuffer(), converted);

    // Response 0 and these others come to exactly RECENT_RESPONSES, so nothing has to be pushed
    // out yet.
    for (int k = 1; k < IRLoader::RECENT_RESPONSES; ++k)
    {
        loader.load (responseOf (k));
        // Clearing silences the stage at once, but the response stays among the recent ones.
        loader.clearResponse();
        EXPECT_TRUE (IRLoaderInside::left (loader).isEmpty());
    }
    EXPECT_TRUE (retired.empty());
    loader.load (responseOf (2)); // among the recent ones
    EXPECT_EQ (retired.size(), 0u);
    EXPECT_EQ (heard(), first); // response 0 as well: the oldest of the recent ones
    EXPECT_EQ (loader.getConvertedBuffer(), converted);
    EXPECT_EQ (loader.getSampleRate(), 44100);

    // Another rate is another response.
    auto buffer = bufferOf (responseOf (0));
    // The samples equal those of response 0, so the rate has to be part of what identifies a
    // response.
    loader.loadAudioSampleBuffer (&buffer, 32000.0f, 24);
    EXPECT_NE (loader.getConvertedBuffer(), converted);
    // 700 * 48000 / 32000 is exactly 1050.
    EXPECT_EQ (loader.getConvertedBuffer()->getNumSamples(), 700 * 48000 / 32000);
    EXPECT_TRUE (retired.empty()); // the place response 2 left empty took it
    loader.load (responseOf (9));
    EXPECT_EQ (retired.size(), 1u); // the oldest went out
}

// A response made ready away from the stage installs as loading it does, by exchanges only: the same buffers and
// the same sound, with no more allocations for a long response than for a short one. One made ready for another
// block size or rate is installed the long way.
TEST (IRLoader, AResponseMadeReadyInstallsAsLoadingItWouldByExchangesOnly)
{
    struct Case
    {
        const char* what;
        int channels;
        int length;
        float rate;
        // The device the response is made ready for. It must match the stage's 48000 Hz and 128
        // samples for the quick way.
        float readyForRate;
        int readyForBlock;
    };
    const Case cases[] = {
        { "mono at 44100 Hz", 1, 1211, 44100.0f, 48000.0f, 128 },
        { "stereo at the device rate", 2, 900, 48000.0f, 48000.0f, 128 },
        { "long stereo at 8000 Hz", 2, 60000, 8000.0f, 48000.0f, 128 },
        { "three channels", 3, 500, 96000.0f, 48000.0f, 128 },
        { "made for another block size", 2, 900, 44100.0f, 48000.0f, 256 },
        { "made for another rate", 1, 900, 44100.0f, 96000.0f, 128 },
    };
    // A negative value means that nothing has been counted yet. The first matching case sets the
    // limit and the later ones must stay within it, including the long one, which grows from 60000
    // samples to 360000 at 48 kHz.
    long shortest = -1;
    for (const auto& c : cases)
    {
        std::vector<std::vector<float>> channels;
        for (int k = 0; k < c.channels; ++k)
            channels.push_back (makeTestResponse (c.length, (unsigned) k + 1));
        const auto buffer = bufferOf (channels);

        // Each with a response playing before, as in the program.
        PreparedLoader loaded (48000.0f, 128), installed (48000.0f, 128);
        loaded.load ({ response1211 });
        installed.load ({ response1211 });
        const auto* playingBefore = installed.getConvertedBuffer();
        auto copy = buffer;
        loaded.loadAudioSampleBuffer (&copy, c.rate, 16);

        // The conversion and the other heavy work happen here, outside the counted scope, as they
        // would away from the audio.
        auto ready = IRLoader::makeReady (buffer, c.rate, c.readyForRate, c.readyForBlock);
        long allocations = 0;
        {
            // The counter covers just the braces, so the allocations counted are those of the
            // installation.
            AllocationCounter counter;
            installed.installReady (std::move (ready), 16);
            allocations = counter.count();
        }
        // The cases made for another device are left out, because installing them the long way has
        // to allocate.
        if (allocationCountingAvailable() && c.readyForRate == 48000.0f && c.readyForBlock == 128)
        {
            if (shortest < 0)
                shortest = allocations;
            EXPECT_LE (allocations, shortest) << c.what;
        }

        EXPECT_EQ (installed.getSampleRate(), loaded.getSampleRate()) << c.what;
        EXPECT_EQ (installed.getBitWidth(), 16) << c.what;
        // The two getters are compared in turn through member pointers: first the response as
        // given, then the converted one.
        for (const auto member : { &IRLoader::getLoadedBuffer, &IRLoader::getConvertedBuffer })
        {
            const auto& mine = *(installed.*member)();
            const auto& theirs = *(loaded.*member)();
            ASSERT_EQ (mine.getNumChannels(), theirs.getNumChannels()) << c.what;
            ASSERT_EQ (mine.getNumSamples(), theirs.getNumSamples()) << c.what;
            // Comparing bytes is stricter than comparing floats: it also tells 0 from -0.
            for (int ch = 0; ch < mine.getNumChannels(); ++ch)
                EXPECT_EQ (std::memcmp (mine.getReadPointer (ch), theirs.getReadPointer (ch),
                                        sizeof (float) * (size_t) mine.getNumSamples()),
                           0)
                    << c.what << " channel " << ch;
        }
        // Of the long response just the first 2000 samples are heard here. The comparison of the
        // buffers above covers the rest.
        EXPECT_EQ (impulseThrough (IRLoaderInside::left (installed), 2000, 128),
                   impulseThrough (IRLoaderInside::left (loaded), 2000, 128))
            << c.what;
        EXPECT_EQ (impulseThrough (IRLoaderInside::right (installed), 2000, 128),
                   impulseThrough (IRLoaderInside::right (loaded), 2000, 128))
            << c.what;

        // The response that played before is among the recent ones: it comes back ready-made.
        installed.load ({ response1211 });
        EXPECT_EQ (installed.getConvertedBuffer(), playingBefore) << c.what;
    }
}

// Responses made ready ahead stay ready however many others are installed in between: installing one plays it
// exactly as a fresh install would, and it goes back to its place when the next one comes. They go when released,
// and when the device's rate or block size changes.
TEST (IRLoader, KeptResponsesStayReadyUntilReleasedOrTheDeviceChanges)
{
    PreparedLoader loader (48000.0f, 128);
    std::vector<std::unique_ptr<IRLoader::Recent>> retired;
    loader.setRetire ([&] (std::unique_ptr<IRLoader::Recent> r) { retired.push_back (std::move (r)); });
    const auto responseOf = [] (int k) {
        return std::vector<std::vector<float>> { makeTestResponse (700 + k, (unsigned) k) };
    };
    const auto heardAfterLoading = [&] (int k) {
        std::vector<float> noise (300, 0.3f);
        IRLoaderInside::left (loader).process (noise.data(), 300); // a history that a fresh install would not have
        loader.load (responseOf (k));
        return impulseThrough (IRLoaderInside::left (loader), 900, 128);
    };

    // The reference comes from a loader that has played nothing before, so no older history is in
    // it.
    PreparedLoader fresh (48000.0f, 128);
    fresh.load (responseOf (0));
    const auto expected = impulseThrough (IRLoaderInside::left (fresh), 900, 128);

    const auto kept = bufferOf (responseOf (0));
    // The fingerprint is taken from the samples and their rate, and the later calls find the
    // response by it.
    const auto fingerprint = IRLoader::fingerprintOf (kept, 44100.0f);
    // keep works on responses that are already made. It does not build one, and reports false when
    // there is none.
    EXPECT_FALSE (loader.keep (fingerprint)) << "not made yet";
    auto ready = IRLoader::makeReady (kept, 44100.0f, 48000.0f, 128);
    ASSERT_NE (ready, nullptr);
    EXPECT_EQ (ready->fingerprint, fingerprint);
    // The 700 given samples and the 761 converted ones alone take more than twice 700 floats.
    EXPECT_GT (ready->memoryBytes(), 2 * sizeof (float) * 700u);
    // null means that the response was taken in. One that does not suit the device is handed back
    // to the caller, as the 96 kHz one below is.
    EXPECT_EQ (loader.addKept (std::move (ready)), nullptr);
    EXPECT_TRUE (loader.keep (fingerprint));
    EXPECT_EQ (loader.keptCount(), 1);
    EXPECT_EQ (IRLoader::makeReady (kept, 44100.0f, 96000.0f, 128)->deviceRate, 96000.0f);
    EXPECT_NE (loader.addKept (IRLoader::makeReady (kept, 44100.0f, 96000.0f, 128)), nullptr) << "another device";

    // The second round shows that playing a kept response does not use it up: it returned to its
    // place when the next one came.
    for (int round = 0; round < 2; ++round)
    {
        // More others than the recent ones hold.
        for (int k = 1; k <= IRLoader::RECENT_RESPONSES + 2; ++k)
            loader.load (responseOf (k));
        EXPECT_EQ (heardAfterLoading (0), expected) << round;
        // The sound alone would not tell, because a response built anew plays the same.
        EXPECT_TRUE (loader.playsKeptResponse());
        EXPECT_EQ (loader.keptCount(), 1);
    }
    EXPECT_GT (loader.keptMemoryBytes (fingerprint), 0u);

    // Released while it plays: it becomes a recent one when the next response comes.
    std::vector<std::unique_ptr<IRLoader::Recent>> released;
    // With an empty first argument nothing stays kept. The response playing must not be cut off,
    // so the stage holds on to it.
    loader.releaseKept ({}, released);
    // A place may be handed back, but with nothing loaded in it, since the stage still owns the
    // response.
    for (const auto& place : released)
        EXPECT_EQ (place->loaded, nullptr) << "the response playing is not handed back";
    EXPECT_FALSE (loader.playsKeptResponse());
    EXPECT_EQ (loader.keptCount(), 0);
    loader.load (responseOf (1));
    EXPECT_EQ (heardAfterLoading (0), expected);
    // It came back from the recent ones this time, so it sounds the same without counting as kept.
    EXPECT_FALSE (loader.playsKeptResponse());

    // Kept again from among the recent ones, then dropped with the device.
    loader.load (responseOf (1));
    EXPECT_TRUE (loader.keep (fingerprint));
    EXPECT_EQ (loader.keptCount(), 1);
    // The rate stays the same and the block size goes from 128 to 256, which is enough to make the
    // prepared responses unusable.
    loader.prepare (48000.0, 256);
    EXPECT_EQ (loader.keptCount(), 0);
    // The recent ones were made for the old block size too, so none is left that could be kept.
    EXPECT_FALSE (loader.keep (fingerprint));
}
