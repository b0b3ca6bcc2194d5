// A sound is what its state says: applying a state or a preset and restoring the state's saved copy in a processor
// that starts afresh (as after quitting and starting again) must sound the same, whatever the processor played
// before the state was applied.

#include "ProcessorHarness.h"

#include "SignalHelpers.h"
#include "core/presets/PresetsManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
constexpr int BLOCK = 128;
constexpr double RATE = 48000.0;

// The default amplifier with its knobs at the middle.
void giveAmplifier (PluginState& state)
{
    for (int i = 0; i < 6; ++i)
        state.ampKnobValues.set (i, 0.5f);
}

// A user impulse response of our own: a decaying click of this brightness, stereo.
void giveUserResponse (PluginState& state, float brightness)
{
    giveAmplifier (state);
    state.cabEffectID = -1;
    state.irSampleRate = 44100.0f;
    state.irBitWidth = 24;
    state.irFileName = "Room.wav";
    state.irBuffer.setSize (2, 300);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 300; ++i)
            state.irBuffer.setSample (c, i,
                                      std::exp (-0.03f * static_cast<float> (i))
                                          * std::cos (brightness * static_cast<float> (i * (c + 1))));
}

// What a processor plays after a second of silence: half a second of plucks, both output channels.
std::vector<float> listen (PlayerStandIn& player)
{
    juce::AudioBuffer<float> buffer (2, BLOCK);
    for (int k = 0; k < static_cast<int> (RATE) / BLOCK; ++k)
    {
        buffer.clear();
        player.process (buffer);
    }
    const auto pluck = makePluck (RATE, BLOCK * 188, 4);
    std::vector<float> heard;
    for (int k = 0; k < 188; ++k)
    {
        buffer.clear();
        buffer.copyFrom (0, 0, pluck.data() + k * BLOCK, BLOCK);
        player.process (buffer);
        for (int c = 0; c < 2; ++c)
            heard.insert (heard.end(), buffer.getReadPointer (c), buffer.getReadPointer (c) + BLOCK);
    }
    return heard;
}

struct RoundTrip
{
    std::vector<float> applied, restored;
};

// Applies the block (as a preset when presetId is not 0) to a running processor that plays a user response of
// its own, listens, saves the state, restores the copy in a new processor and listens again.
RoundTrip roundTrip (const juce::MemoryBlock& block, int presetId)
{
    RoundTrip result;
    juce::MemoryBlock saved;
    {
        PreparedProcessor run (RATE, BLOCK, 1, 2);
        PluginState before;
        giveUserResponse (before, 0.9f);
        const auto previous = stateBlockOf (*before.createXML (false));
        run.processor.setStateInformation (previous.getData(), static_cast<int> (previous.getSize()));

        if (presetId != 0)
            run.processor.setPreset (block.getData(), static_cast<int> (block.getSize()), presetId);
        else
            run.processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
        result.applied = listen (run.player);
        run.processor.getStateInformation (saved);
        deliverMessages (run.processor);
    }

    BrivonAmpPluginAudioProcessor fresh;
    fresh.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    PlayerStandIn player (fresh);
    player.prepare (RATE, BLOCK, 1, 2);
    result.restored = listen (player);
    deliverMessages (fresh);
    return result;
}

void expectSameSound (const RoundTrip& trip, bool audible)
{
    ASSERT_EQ (trip.applied.size(), trip.restored.size());
    const int n = static_cast<int> (trip.applied.size());
    const double level = rms (trip.applied.data(), n);
    if (audible)
    {
        EXPECT_GT (level, 1e-3);
    }
    double difference = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double d = trip.applied[static_cast<std::size_t> (i)] - trip.restored[static_cast<std::size_t> (i)];
        difference += d * d;
    }
    EXPECT_LE (std::sqrt (difference / n), 1e-4 * level + 1e-9) << "level " << level;
}
} // namespace

TEST (StateRoundTrip, EveryFactoryPresetSoundsTheSameRestored)
{
    const EditorFactoryScope noEditor; // nothing posted anywhere
    auto* database = PresetsManager::instance();
    int presets = 0;
    for (const auto& catalog : database->getCatalogs())
        for (const auto& preset : database->getPresetsOfCatalog (catalog))
        {
            SCOPED_TRACE (preset.name);
            const auto document = juce::XmlDocument::parse (database->getPresetContentByIndex (preset.id));
            ASSERT_NE (document, nullptr);
            expectSameSound (roundTrip (stateBlockOf (*document), preset.id), true);
            ++presets;
        }
    EXPECT_EQ (presets, 28);
}

TEST (StateRoundTrip, StatesWithAndWithoutAUserResponseSoundTheSameRestored)
{
    PluginState withResponse;
    giveUserResponse (withResponse, 0.2f); // another response than the one playing before

    PluginState cabinet; // a built-in cabinet, no response
    cabinet.cabEffectID = 807;
    giveAmplifier (cabinet);

    // The user response chosen with none stored (a hand-made or damaged document): silent, as after a restore,
    // rather than the response the processor happened to play before.
    const auto noResponse = juce::parseXML (R"(<Preset Version="1"><AmpKnobValues><Knob Index="1" Value="0.50"/>)"
                                            R"(<Knob Index="2" Value="0.50"/></AmpKnobValues>)"
                                            R"(<CabEffectID Value="-1"/></Preset>)");

    const struct
    {
        const char* name;
        juce::MemoryBlock block;
        int presetId;
        bool audible;
    } cases[] = {
        { "state with its own response", stateBlockOf (*withResponse.createXML (false)), 0, true },
        { "preset with its own response", stateBlockOf (*withResponse.createXML (true)), 40, true },
        { "state with a cabinet", stateBlockOf (*cabinet.createXML (false)), 0, true },
        { "state choosing the user response without one", stateBlockOf (*noResponse), 0, false },
        { "preset choosing the user response without one", stateBlockOf (*noResponse), 41, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        expectSameSound (roundTrip (c.block, c.presetId), c.audible);
    }
}
