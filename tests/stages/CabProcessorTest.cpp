// The cabinet stage: its values, the built-in responses, and the filter holder and the inline filter its filter
// designs are written into.

#include "core/stages/CabProcessor.h"
#include "SignalHelpers.h"
#include "StageTestUtils.h"
#include "core/stages/AudioTools.h"
#include "dsp/CabFilterDesign.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <string>

namespace
{
// The built-in responses are stored at 48 kHz, so a stage prepared with this spec plays them
// without a rate conversion.
const juce::dsp::ProcessSpec spec48k { 48000.0, 256, 2 };

// {b0, b1, b2, a1, a2} of a holder's shared coefficient object.
std::array<float, 5> coefficientsOf (const IIRDuplicator& holder)
{
    std::array<float, 5> c {};
    // The framework divides by a0 when it builds the object, so five of the six numbers remain and
    // index 3 is a1.
    for (int i = 0; i < 5; ++i)
        c[(size_t) i] = holder.sharedCoefficients->coefficients[i];
    return c;
}

// The tolerance is absolute. Floats between 1 and 2 lie about 1.2e-7 apart, so 1e-6 allows roughly
// eight steps there.
void expectCoefficients (const std::array<float, 5>& actual, const std::array<float, 5>& expected, float tolerance)
{
    for (size_t i = 0; i < 5; ++i)
        EXPECT_NEAR (actual[i], expected[i], tolerance) << "coefficient " << i;
}

// The impulse response of the stage's convolution, processed in stereo blocks of 256 samples.
std::vector<float> cabinetImpulse (CabProcessor& cab, int length, int channel = 0)
{
    juce::AudioBuffer<float> buffer (2, length);
    buffer.clear();
    // Both channels get the impulse, so either one can be read back. A caller that runs the same
    // stage twice must ask for at least the length of the response, or the rest of the first tail
    // would sound in the second run.
    buffer.setSample (0, 0, 1.0f);
    buffer.setSample (1, 0, 1.0f);
    for (int start = 0; start < length; start += 256)
    {
        juce::dsp::AudioBlock<float> block (buffer);
        // The last block may be shorter: a length of 1500 gives five blocks of 256 and one of 220.
        auto sub = block.getSubBlock ((size_t) start, (size_t) std::min (256, length - start));
        // The sub-block is a view of the buffer, so the output replaces the impulse in place.
        cab.cabConvolution.process (juce::dsp::ProcessContextReplacing<float> (sub));
    }
    return { buffer.getReadPointer (channel), buffer.getReadPointer (channel) + length };
}
} // namespace

// Pins the state before any preparation: neutral parameters, glide values equal to them, and
// filters already designed for 44.1 kHz.
TEST (CabProcessor, ConstructionValues)
{
    CabProcessor cab;
    EXPECT_EQ (cab.getSamplerate(), 44100.0f);
    EXPECT_EQ (cab.getChannelState(), 3);
    EXPECT_EQ (cab.getTrailState(), 0);
    EXPECT_EQ (cab.getSwitchFootState(), 0);
    EXPECT_EQ (cab.getParamNum(), 3);
    EXPECT_EQ (cab.getParameter (0), 0.0f);
    EXPECT_EQ (cab.getParameter (1), 20000.0f);
    EXPECT_EQ (cab.getParameter (2), 20.0f);
    EXPECT_EQ (cab.currentPresence, 0.0f);
    EXPECT_EQ (cab.currentHighCut, 20000.0f);
    EXPECT_EQ (cab.currentLowCut, 20.0f);
    // 0 lies outside the ids 801 to 821, so it cannot be mistaken for a loaded cabinet.
    EXPECT_EQ (cab.loadedCabinet, 0);
    EXPECT_EQ (cab.makeupGain.getGainLinear(), 0.0f);
    EXPECT_FALSE (cab.makeupGain.isSmoothing());

    // The numerator and the denominator both sum to about 3.25298, so the high cut leaves the
    // lowest frequencies at a gain of 1.
    expectCoefficients (coefficientsOf (cab.highCutFilter),
                        { 0.8132440f, 1.6264881f, 0.8132440f, 1.5913007f, 0.6616755f }, 1e-6f);
    // The numerator sums to zero, so a constant offset is removed. With alternating signs both
    // sides give about 3.99195, a gain of 1 at the top of the band.
    expectCoefficients (coefficientsOf (cab.lowCutFilter),
                        { 0.9979871f, -1.9959743f, 0.9979871f, -1.9959702f, 0.9959783f }, 1e-6f);
    // At a presence of 0 the numerator equals the denominator, so the shelf passes the signal
    // unchanged.
    expectCoefficients (coefficientsOf (cab.presenceFilter), { 1.0f, -1.0351713f, 0.3678107f, -1.0351713f, 0.3678107f },
                        1e-6f);
    // Each holder has a coefficient object of its own and no filters until it is prepared.
    EXPECT_NE (cab.highCutFilter.sharedCoefficients.get(), cab.lowCutFilter.sharedCoefficients.get());
    // Were two holders to share an object, redesigning one filter would retune the other as well.
    EXPECT_NE (cab.highCutFilter.sharedCoefficients.get(), cab.presenceFilter.sharedCoefficients.get());
    EXPECT_EQ (cab.highCutFilter.getNumChannels(), 0);
    EXPECT_EQ (cab.presenceFilter.getNumChannels(), 0);
}

// Covers initialisation with and without parameter values, indices outside the three parameters,
// and the calls that leave their buffers as they were.
TEST (CabProcessor, InitAndParameterEdgeCases)
{
    CabProcessor cab;
    // A value other than the default has to be there first, or keeping the parameters would look
    // the same as resetting them.
    cab.setParameter (0, -4.0f);
    // The arguments after the parameter pointer are the channel state, the foot switch state and
    // the trail state, as the checks below read them back.
    cab.audioInit (48000.0f, nullptr, 2, 0x10000000, 1);
    EXPECT_EQ (cab.getSamplerate(), 48000.0f);
    EXPECT_EQ (cab.getChannelState(), 2);
    EXPECT_EQ (cab.getSwitchFootState(), 0x10000000);
    EXPECT_EQ (cab.getTrailState(), 1);
    EXPECT_EQ (cab.getParameter (0), -4.0f); // null keeps the parameters
    EXPECT_EQ (cab.getParameter (1), 20000.0f);

    float values[] = { 3.0f, 8000.0f, 100.0f };
    cab.audioInit (44100.0f, values, 3, 0, 0);
    EXPECT_EQ (cab.getParameter (0), 3.0f);
    EXPECT_EQ (cab.getParameter (1), 8000.0f);
    EXPECT_EQ (cab.getParameter (2), 100.0f);
    EXPECT_EQ (cab.currentHighCut, 20000.0f); // the glide values wait for the block function

    // 3 is the first index past the end. Writing there is ignored and reading gives 0, so the 55
    // must not turn up in a neighbouring parameter either, which the checks after the loop
    // confirm.
    for (int index : { -1, 3, 100 })
    {
        cab.setParameter (index, 55.0f);
        EXPECT_EQ (cab.getParameter (index), 0.0f) << index;
    }
    EXPECT_EQ (cab.getParameter (0), 3.0f);
    EXPECT_EQ (cab.getParameter (1), 8000.0f);
    EXPECT_EQ (cab.getParameter (2), 100.0f);

    cab.setSwitchFootState (0x10000000);
    EXPECT_EQ (cab.getSwitchFootState(), 0x10000000);
    cab.setSamplerate (96000.0f);
    EXPECT_EQ (cab.getSamplerate(), 96000.0f);

    // Text put in beforehand tells a buffer that was left alone from one that received an empty
    // string.
    char text[IAudioProcessor::NAME_BUFFER_SIZE] = "untouched";
    cab.getParamName (0, text);
    cab.getParamDisplay (1, text);
    EXPECT_STREQ (text, "untouched");

    // Its own block operation leaves the audio alone.
    float left[4] = { 0.1f, 0.2f, 0.3f, 0.4f }, right[4] = { -1.0f, 1.0f, 0.5f, 0.0f };
    // The same arrays serve as input and output, so whatever the call writes would replace the
    // samples checked below.
    cab.audioProcess (left, right, left, right, 4);
    EXPECT_EQ (left[2], 0.3f);
    EXPECT_EQ (right[0], -1.0f);
}

// Fixes the order of the table: the entry for an id sits at id - 801, so 803 reads names[2].
// Moving an entry would change the sound behind an existing id.
TEST (CabProcessor, EveryCabinetIdSelectsItsEntry)
{
    const char* names[] = { "DARK LUX 1x12.wav",  "GER V30 4x12.wav",   "VOXY TB 2x12.wav",  "BRIT TRAD 4x12.wav",
                            "WORK MAN 4x10.wav",  "JAZZ TWIN 2x12.wav", "USA RECT 4x12.wav", "MK BASS 2x10.wav",
                            "FREE CAB 2x12.wav",  "BASE MAN 2x12.wav",  "AREA 65 4x12.wav",  "BIG SV 8x10.wav",
                            "HIWY VINT 4x12.wav", "ADAM TOP 4x10.wav",  "BOG V30 4x12.wav",  "SILV TWIN 2x12.wav",
                            "DIZZ V30 4x12.wav",  "ALU BASS 4x10.wav",  "ADAM BTM 1x15.wav", "BRIT JUBY 2x12.wav",
                            "GER TRIP 4x12.wav" };
    for (int id = 801; id <= 821; ++id)
        EXPECT_STREQ (CabProcessor::entryNameForCabinet (id), names[id - 801]) << id;
    // 800 and 822 are the nearest ids outside the table. The smallest int is among them because
    // subtracting 801 from it before the range check would overflow.
    for (int id : { 800, 822, -1, 0, 901, std::numeric_limits<int>::min() })
        EXPECT_STREQ (CabProcessor::entryNameForCabinet (id), "VOXY TB 2x12.wav") << id;
}

// Reads the 21 responses straight from the built-in data, without a stage, and checks their
// format, length and level.
TEST (CabProcessor, BuiltInResponsesAreMono48kAndDistinct)
{
    // Vectors compare by content and length, so two ids with the same samples would merge into one
    // element and leave the count short.
    std::set<std::vector<float>> seen;
    for (int id = 801; id <= 821; ++id)
    {
        SCOPED_TRACE (id);
        // The rate comes back through this reference. Starting at 0 makes a call that leaves it
        // unset fail the check.
        double rate = 0.0;
        const auto response = CabProcessor::readCabinetResponse (id, rate);
        EXPECT_EQ (rate, 48000.0);
        EXPECT_EQ (response.getNumChannels(), 1);
        // At 48 kHz the two bounds are about 18.7 ms and 30.5 ms.
        EXPECT_GE (response.getNumSamples(), 896);
        EXPECT_LE (response.getNumSamples(), 1465);
        EXPECT_GT (peakAbs (response.getReadPointer (0), response.getNumSamples()), 0.1f);
        seen.emplace (response.getReadPointer (0), response.getReadPointer (0) + response.getNumSamples());
    }
    EXPECT_EQ (seen.size(), 21u);
}

// Compares the convolution's output with the file's samples times one scale factor, which checks
// latency, level and content together.
TEST (CabProcessor, SetCabinetAfterPrepareIsHeardFromTheNextBlockWithZeroLatency)
{
    CabProcessor cab;
    cab.prepareConvolution (spec48k);
    for (int id : { 810, 801 }) // the second replaces the first without a crossfade
    {
        SCOPED_TRACE (id);
        cab.setCabinet (id);
        EXPECT_EQ (cab.loadedCabinet, id);

        double rate = 0.0;
        const auto response = CabProcessor::readCabinetResponse (id, rate);
        const int n = response.getNumSamples();
        // The convolution normalises to an energy of 1/64 (Normalise::yes) at the file's own rate of 48 kHz.
        double energy = 0.0;
        for (int i = 0; i < n; ++i)
            energy += (double) response.getSample (0, i) * response.getSample (0, i);
        // An energy of 1/64 means a root of 1/8. A response with an energy of 4 gets the scale
        // 0.125 / 2 = 0.0625, and 4 * 0.0625 * 0.0625 is 1/64 again.
        const float scale = (float) (0.125 / std::sqrt (energy));

        // The 256 samples beyond the response let its tail run out, so the next run on the same
        // stage starts from silence.
        const auto out = cabinetImpulse (cab, n + 256);
        ASSERT_GT (std::abs (out[0]), 1e-3f); // sound from the very first sample
        for (int i = 0; i < n; ++i)
            ASSERT_NEAR (out[(size_t) i], response.getSample (0, i) * scale, 2e-5f) << "sample " << i;
        // In the second round, a remainder of the first cabinet would show up here if that
        // response were the longer one.
        EXPECT_LT (peakAbs (out.data() + n, 256), 1e-5f);
        EXPECT_LT (maxDifference (out, cabinetImpulse (cab, n + 256, 1)), 1e-6f); // mono file on both channels
    }
}

// The fallback has to reach the sound and the recorded id, not just the entry name.
TEST (CabProcessor, IdsOutsideTheTableLoadTheResponseOf803)
{
    CabProcessor reference;
    reference.prepareConvolution (spec48k);
    reference.setCabinet (803);
    const auto expected = cabinetImpulse (reference, 2048);

    for (int id : { 800, 822, -1 })
    {
        SCOPED_TRACE (id);
        CabProcessor cab;
        cab.prepareConvolution (spec48k);
        cab.setCabinet (id);
        // The id in use is recorded, not the one that was asked for.
        EXPECT_EQ (cab.loadedCabinet, 803);
        // Both stages do the same arithmetic on the same samples, so the outputs must agree to the
        // last bit.
        EXPECT_EQ (maxDifference (cabinetImpulse (cab, 2048), expected), 0.0f);
    }

    // The counter-check: equality above would also hold for a stage that ignored the id and played
    // one response for everything.
    CabProcessor other;
    other.prepareConvolution (spec48k);
    other.setCabinet (802);
    EXPECT_GT (maxDifference (cabinetImpulse (other, 2048), expected), 1e-3f);
}

// Choosing and preparing may come in either order. A choice made first has to wait until the rate
// is known, and prepare then installs it.
TEST (CabProcessor, CabinetChosenBeforePrepareIsInstalledByPrepare)
{
    CabProcessor early, late;
    early.setCabinet (805);
    early.prepareConvolution (spec48k);
    late.prepareConvolution (spec48k);
    late.setCabinet (805);
    // 1500 samples cover the longest built-in response, which has at most 1465 samples.
    EXPECT_EQ (maxDifference (cabinetImpulse (early, 1500), cabinetImpulse (late, 1500)), 0.0f);
}

// Rebuilds the expected output by hand at 44.1 kHz, with the conversion first and the scaling
// after it.
TEST (CabProcessor, ResponseIsConvertedToThePreparedRateAndNormalisedThere)
{
    CabProcessor cab;
    cab.prepareConvolution ({ 44100.0, 256, 2 });
    cab.setCabinet (810);

    double rate = 0.0;
    const auto response = CabProcessor::readCabinetResponse (810, rate);
    const auto converted = AudioTools::convertSampleRate (response, 48000.0f, 44100.0f);
    const int n = converted->getNumSamples();
    // The converted length is cut down to a whole number: 1000 samples would give 918.75 and so
    // 918.
    ASSERT_EQ (n, (int) (response.getNumSamples() * 44100.0f / 48000.0f));
    // The sum of squares depends on the number of samples, so a scale taken from the 48 kHz
    // response would miss the target level here.
    double energy = 0.0;
    for (int i = 0; i < n; ++i)
        energy += (double) converted->getSample (0, i) * converted->getSample (0, i);
    const float scale = (float) (0.125 / std::sqrt (energy));

    const auto out = cabinetImpulse (cab, n + 256);
    for (int i = 0; i < n; ++i)
        ASSERT_NEAR (out[(size_t) i], converted->getSample (0, i) * scale, 2e-5f) << "sample " << i;
    EXPECT_LT (peakAbs (out.data() + n, 256), 1e-5f);
}

// Exercises the convolution by itself with responses of known energy, including the cases in which
// it must leave the level or the audio alone.
TEST (CabConvolution, ChannelsNormalisationAndPassThrough)
{
    const auto a = makeTestResponse (500, 1);
    std::vector<float> twiceA = a, faint (200, 0.0f);
    for (auto& x : twiceA)
        x *= 2.0f;
    faint[3] = 5e-5f; // an energy of 2.5e-9: left as it is
    double energyA = 0.0;
    for (float x : a)
        energyA += (double) x * x;
    const float scaleA = (float) (0.125 / std::sqrt (energyA));

    // Three input channels, each an impulse at its own time; the convolution's output by channel.
    const auto run = [] (CabConvolution& convolution, int channels) {
        juce::AudioBuffer<float> buffer (channels, 1024);
        buffer.clear();
        // Impulses at 0, 10 and 20 show by their delay which input channel an output was made
        // from.
        for (int c = 0; c < channels; ++c)
            buffer.setSample (c, 10 * c, 1.0f);
        for (int start = 0; start < 1024; start += 256)
        {
            juce::dsp::AudioBlock<float> block (buffer);
            auto sub = block.getSubBlock ((size_t) start, 256);
            convolution.process (juce::dsp::ProcessContextReplacing<float> (sub));
        }
        return buffer;
    };
    // Channel c's response, delayed by the impulse's time.
    const auto expectChannel = [] (const juce::AudioBuffer<float>& out, int channel, const std::vector<float>& h,
                                   float scale, int delay) {
        for (int i = 0; i < out.getNumSamples(); ++i)
        {
            // Outside the response the expected value is 0, so early output and leftover tails are
            // caught too.
            const int k = i - delay;
            const float expected = k >= 0 && k < (int) h.size() ? h[(size_t) k] * scale : 0.0f;
            ASSERT_NEAR (out.getSample (channel, i), expected, 1e-5f) << "channel " << channel << ", sample " << i;
        }
    };

    {
        SCOPED_TRACE ("stereo response, scaled by its louder channel; a third channel copies the first");
        CabConvolution convolution;
        convolution.prepare ({ 48000.0, 256, 2 });
        // Doubling the samples makes the energy four times as large, so the louder channel halves
        // the scale for both. The third response channel appears nowhere in the expected output.
        convolution.loadImpulseResponse (bufferOf ({ a, twiceA, makeTestResponse (500, 4) }), 48000.0);
        EXPECT_EQ (convolution.getCurrentResponseLength(), 500);
        const auto out = run (convolution, 3);
        expectChannel (out, 0, a, scaleA / 2.0f, 0);
        expectChannel (out, 1, twiceA, scaleA / 2.0f, 10);
        // The delay is 0, not 20: the third output repeats the first, and the impulse on the third
        // input is dropped.
        expectChannel (out, 2, a, scaleA / 2.0f, 0);
    }
    {
        SCOPED_TRACE ("mono response on a mono block");
        CabConvolution convolution;
        convolution.prepare ({ 48000.0, 256, 2 });
        convolution.loadImpulseResponse (bufferOf ({ a }), 48000.0);
        // The block has fewer channels than the two it was prepared for, which must work without a
        // second channel to write to.
        expectChannel (run (convolution, 1), 0, a, scaleA, 0);
    }
    {
        SCOPED_TRACE ("too faint to normalise");
        CabConvolution convolution;
        // Loading before preparing here also covers the other order of the two calls.
        convolution.loadImpulseResponse (bufferOf ({ faint }), 48000.0);
        convolution.prepare ({ 48000.0, 256, 2 });
        const auto out = run (convolution, 2);
        expectChannel (out, 0, faint, 1.0f, 0);
        expectChannel (out, 1, faint, 1.0f, 10);
    }
    {
        SCOPED_TRACE ("nothing loaded, or not prepared: the audio passes");
        CabConvolution unloaded, unprepared;
        unloaded.prepare ({ 48000.0, 256, 2 });
        unprepared.loadImpulseResponse (bufferOf ({ a }), 48000.0);
        for (auto* convolution : { &unloaded, &unprepared })
        {
            const auto out = run (*convolution, 2);
            // A response of a single 1 is the identity, so this expects the impulse itself at its
            // own time.
            expectChannel (out, 0, { 1.0f }, 1.0f, 0);
            expectChannel (out, 1, { 1.0f }, 1.0f, 10);
        }
        // A response handed over early does not count as current until prepare has installed it.
        EXPECT_EQ (unprepared.getCurrentResponseLength(), 0);
    }
}

// One coefficient object serves the whole holder, so a redesign is a single write, while the
// filter history stays separate per channel.
TEST (SampleProcessorDuplicator, ChannelsShareOneCoefficientObject)
{
    // b0 and a0 are 1 and the rest 0, so the filter starts by passing its input through.
    IIRDuplicator holder (new juce::dsp::IIR::Coefficients<float> (1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f));
    holder.prepare ({ 48000.0, 64, 2 });
    ASSERT_EQ (holder.getNumChannels(), 2);
    EXPECT_EQ (holder.channelFilters[0]->coefficients.get(), holder.sharedCoefficients.get());
    EXPECT_EQ (holder.channelFilters[1]->coefficients.get(), holder.sharedCoefficients.get());

    // New values in the shared object change both channels at once; each channel keeps its own history.
    auto* raw = holder.sharedCoefficients->getRawCoefficients();
    raw[0] = 0.5f;  // b0
    raw[1] = 0.25f; // b1
    // With b0 = 0.5 and b1 = 0.25, an input of 1 then 0 gives 0.5 then 0.25. With a shared
    // history, the 2 on channel 1 would give 1.25 in place of 1.
    EXPECT_EQ (holder.processChannelSample (0, 1.0f), 0.5f);
    EXPECT_EQ (holder.processChannelSample (1, 2.0f), 1.0f);
    EXPECT_EQ (holder.processChannelSample (0, 0.0f), 0.25f);
    EXPECT_EQ (holder.processChannelSample (1, 0.0f), 0.5f);

    // Preparing for fewer channels must keep the existing filter object, and growing again must
    // tie the added one to the same coefficients.
    auto* first = holder.channelFilters[0].get();
    holder.prepare ({ 48000.0, 64, 1 });
    ASSERT_EQ (holder.getNumChannels(), 1);
    EXPECT_EQ (holder.channelFilters[0].get(), first);
    EXPECT_EQ (holder.processChannelSample (0, 0.0f), 0.0f); // prepared again: history cleared
    holder.prepare ({ 48000.0, 64, 2 });
    EXPECT_EQ (holder.channelFilters[1]->coefficients.get(), holder.sharedCoefficients.get());
}

// The stages' inline filter must give the framework's filter's floats exactly, also while the shared coefficients
// change under it from sample to sample, as they do while a cut-off glides.
TEST (BiquadFilter, GivesExactlyWhatTheFrameworksFilterGives)
{
    using Coefficients = juce::dsp::IIR::Coefficients<float>;
    const auto design = [] (int i) {
        const float t = (float) (i % 4000) / 4000.0f;
        // The designs take turns every 4000 samples. At i = 5000 t is 0.25, which gives a low cut
        // at 20 + 245 = 265 Hz.
        switch ((i / 4000) % 3)
        {
            case 0: return designHighCut (20000.0f - 19000.0f * t, 48000.0f);
            case 1: return designLowCut (20.0f + 980.0f * t, 48000.0f);
            default: return designPresenceShelf (24.0f * t - 12.0f, 48000.0f);
        }
    };
    const auto first = design (0);
    // Both filters below hold this same object, so one assignment reaches both between two
    // samples.
    Coefficients::Ptr shared = new Coefficients (first[0], first[1], first[2], first[3], first[4], first[5]);
    juce::dsp::IIR::Filter<float> reference (shared);
    BiquadFilter filter (shared);
    reference.prepare (spec48k);
    filter.prepare (spec48k);

    const auto input = makePluck (48000.0, 48000, 5);
    for (int i = 0; i < (int) input.size(); ++i)
    {
        // Assigning through the pointer changes the values in place. Two of three samples run on
        // unchanged coefficients, so steady and changing filters are both covered.
        if (i % 3 == 0)
            *shared = design (i);
        const float x = input[(size_t) i] * 4.0f;
        // There is no tolerance, so even a different order of additions in one filter can fail.
        // The first difference ends the test, because the histories would stay apart from there
        // on.
        ASSERT_EQ (filter.processSample (x), reference.processSample (x)) << "sample " << i;
    }
}
