// From a mono input the cabinet and impulse-response stages work their first channel and copy it while both
// channels carry the same samples. Whatever happens meanwhile (knobs, foot switches, amplifier channels, presets,
// a new rate), the output must be the very bits that working both channels gives.

#include "ProcessorHarness.h"

#include "SignalHelpers.h"
#include "core/presets/PresetsManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>

namespace
{
[[maybe_unused]] auto* const juceEnvironment = ::testing::AddGlobalTestEnvironment (new JuceEnvironment);

constexpr int BLOCK = 128;
constexpr int BLOCKS = 580;

juce::MemoryBlock factoryPreset (int id)
{
    const auto document = juce::XmlDocument::parse (PresetsManager::instance()->getPresetContentByIndex (id));
    EXPECT_NE (document, nullptr) << "preset " << id;
    return document != nullptr ? stateBlockOf (*document) : juce::MemoryBlock();
}

// Preset 1 on the user impulse-response path, with a response of our own at 44100 Hz: mono, or stereo with two
// different channels.
juce::MemoryBlock presetWithUserResponse (int channels)
{
    const auto block = factoryPreset (1);
    const auto document = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    PluginState state (*document);
    state.cabEffectID = -1;
    state.irSampleRate = 44100.0f;
    state.irBitWidth = 24;
    state.irFileName = "Hall.wav";
    state.irBuffer.setSize (channels, 3000);
    juce::Random random (5);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < 3000; ++i)
            state.irBuffer.setSample (c, i, (random.nextFloat() - 0.5f) * std::exp (-0.002f * (float) i));
    return stateBlockOf (*state.createXML (true));
}

struct Session
{
    std::vector<float> heard; // both output channels, block after block
    int sharedBlocks = 0;     // blocks the stage in the cabinet's place worked on one channel
};

Session play (bool sharing)
{
    PreparedProcessor run (48000.0, BLOCK, 1, 2);
    auto& p = run.processor;
    p.setChannelSharing (sharing);

    const auto apply = [&p] (const juce::MemoryBlock& block, int id) {
        p.setPreset (block.getData(), (int) block.getSize(), id);
    };
    const auto carvin = factoryPreset (19); // the two-channel amplifier 914
    const auto highway = factoryPreset (22);
    const auto mono = presetWithUserResponse (1);
    const auto stereo = presetWithUserResponse (2);

    // What happens before which block.
    const std::map<int, std::function<void()>> script {
        { 10, [&] { p.setAmpParam (0, 0.2f); } },
        { 14, [&] { p.getCabinet().setParameter (0, 6.0f); } },
        { 18, [&] { p.getCabinet().setParameter (1, 6000.0f); } },
        { 22, [&] { p.getCabinet().setParameter (2, 150.0f); } },
        { 40, [&] { p.setAmpOn (false); } }, // the amplifier's fades leave the channels apart for a while
        { 70, [&] { p.setAmpOn (true); } },
        { 90, [&] { apply (carvin, 19); } },
        { 110, [&] { p.setAmpChannel (1); } },
        { 130, [&] { p.setAmpParam (2, 0.9f); } },
        { 150,
          [&] {
              p.editState ([&] (PluginState& state) {
                  state.pedalBypass = state.delayBypass = state.reverbBypass = false;
                  state.noiseGateOn = true;
                  p.getPedal()->setSwitchFootState (0);
                  p.getDelay()->setSwitchFootState (0);
                  p.getReverb()->setSwitchFootState (0);
              });
          } },
        { 180, [&] { apply (mono, 1000); } },
        { 200,
          [&] {
              p.getIRLoader().setHiCutTarget (7000.0f);
              p.getIRLoader().setLowCutTarget (120.0f);
              p.getIRLoader().setLevelGain (juce::Decibels::decibelsToGain (-4.0f));
          } },
        { 230, [&] { p.setAmpOn (false); } },
        { 250, [&] { p.setAmpOn (true); } },
        { 280, [&] { apply (stereo, 1001); } },
        { 300, [&] { p.setCurrentCab (804); } },
        { 330, [&] { run.player.prepare (44100.0, BLOCK, 1, 2); } },
        { 360, [&] { apply (highway, 22); } },
        { 390, [&] { p.setCabOn (false); } },
        { 410, [&] { p.setCabOn (true); } },
        { 440, [&] { p.setCurrentCab (-1); } },
        { 470, [&] { apply (mono, 1000); } },
        { 500, [&] { p.setAmpOn (false); } },
        { 520, [&] { p.setAmpOn (true); } },
        { 530, [&] { run.player.prepare (48000.0, BLOCK, 1, 2); } }, // the amplifier steady: shared again
        // Replaced while shared by a response that parts the channels at once: no shared block follows, so the
        // second channel's filters must take over the first's histories with the response.
        { 550, [&] { apply (stereo, 1001); } },
    };

    Session session;
    const auto pluck = makePluck (48000.0, BLOCK * BLOCKS, 9);
    juce::AudioBuffer<float> buffer (2, BLOCK);
    for (int k = 0; k < BLOCKS; ++k)
    {
        if (const auto event = script.find (k); event != script.end())
            event->second();
        buffer.copyFrom (0, 0, pluck.data() + k * BLOCK, BLOCK);
        buffer.copyFrom (1, 0, pluck.data() + ((k * 7) % BLOCKS) * BLOCK, BLOCK); // cleared: one input channel
        run.player.process (buffer);
        for (int c = 0; c < 2; ++c)
            session.heard.insert (session.heard.end(), buffer.getReadPointer (c), buffer.getReadPointer (c) + BLOCK);
        if (p.getCabinet().sharesChannels() || p.getIRLoader().sharesChannels())
            ++session.sharedBlocks;
    }
    deliverMessages (p);
    return session;
}

std::uint64_t hashOf (const std::vector<float>& samples)
{
    std::uint64_t hash = 1469598103934665603ull; // FNV-1a over the bytes
    const auto* bytes = reinterpret_cast<const unsigned char*> (samples.data());
    for (std::size_t i = 0; i < samples.size() * sizeof (float); ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}
} // namespace

TEST (MonoSharing, OneChannelWorkedAndCopiedSoundsExactlyLikeBothWorked)
{
    const auto shared = play (true);
    const auto both = play (false);

    ASSERT_EQ (shared.heard.size(), both.heard.size());
    EXPECT_GT (rms (both.heard.data(), (int) both.heard.size()), 1e-3);
    EXPECT_EQ (both.sharedBlocks, 0);
    // Most blocks share: all but the amplifier's fades and the stereo response's stretch.
    EXPECT_GT (shared.sharedBlocks, BLOCKS / 2);

    if (hashOf (shared.heard) != hashOf (both.heard))
    {
        std::size_t first = 0;
        while (first < both.heard.size() && std::memcmp (&shared.heard[first], &both.heard[first], sizeof (float)) == 0)
            ++first;
        const auto block = first / (2 * BLOCK);
        FAIL() << "the outputs part at block " << block << ", channel " << (first / BLOCK) % 2 << ", sample "
               << first % BLOCK << ": " << shared.heard[first] << " against " << both.heard[first];
    }
}
