#pragma once

#include "core/common/AtomicOwner.h"
#include "core/stages/AudioProcessorDuplicator.h"
#include "core/stages/CabProcessor.h"
#include "core/stages/IRLoader.h"
#include "core/state/PluginState.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <array>
#include <cstddef>
#include <memory>

class BrivonAmpPluginAudioProcessor;
class StageRetirement;

// How a state reaches the processor's chain: a saved state or a preset, as a block or complete, the stages set up
// from the current state, the first chain a device gets, and the restart after a block that came out NaN.
//
// A state is complete before it is published: the message thread may read the current state at any time, and
// nothing writes into it once it is current. Presets recalled by MIDI are applied on the audio thread; what they
// replace is retired (see StageRetirement).
class StateApplication
{
public:
    // The chain as the processor keeps it: the slots a state replaces and the stages it sets up.
    struct Chain
    {
        AtomicOwner<PluginState>& pluginState;
        AtomicOwner<AudioProcessorDuplicator>& noiseGate;
        AtomicOwner<MonoAudioProcessorDuplicator>& pedalProcessor;
        AtomicOwner<AudioProcessorDuplicator>& ampProcessor;
        AtomicOwner<CabProcessor>& cabProcessor;
        IRLoader& irLoader;
        AtomicOwner<IAudioProcessor>& delayProcessor;
        AtomicOwner<IAudioProcessor>& reverbProcessor;
    };

    StateApplication (BrivonAmpPluginAudioProcessor& owner, const Chain& chain, StageRetirement& retirement);

    // The state a block holds, as a preset of that id or as a saved state; a block that is no state document only
    // suspends and resumes. The message thread, or the audio thread for a preset that MIDI recalls.
    void applyBlock (const void* data, int sizeInBytes, bool asPreset, int presetId);
    // Installs a complete state (null: only suspends and resumes), as a preset or as a saved state.
    void apply (std::unique_ptr<PluginState> next, bool asPreset, int presetId);
    // Sets every stage up from the current state for this rate; the delay, pedal and reverb are new.
    void setStagesFromState (double sampleRate);
    // The default chain and preset 1, or, when the state was edited before any device was open, that state.
    void firstPreparation (double sampleRate);
    // Audio thread, after a block that came out NaN or infinite: every stage starts afresh from the current state.
    void restartStages();

private:
    // The state a block holds, null for a block that is no state document.
    std::unique_ptr<PluginState> stateFromBlock (const void* data, int sizeInBytes);
    // The delay, pedal and reverb, new and set up from the state, published in turn.
    void installEffects (const PluginState& state, float rate, char channelState);
    char stageChannelState() const;

    BrivonAmpPluginAudioProcessor& processor;
    StageRetirement& retirement;
    const Chain chain;

    // The last few state blocks that carried a user response, parsed, with the response decoded: most of a
    // change to such a preset is reading its document and decoding the response, and a foot controller recalls
    // the same few presets again and again.
    struct ParsedBlock
    {
        juce::MemoryBlock bytes;
        std::unique_ptr<juce::XmlElement> document;
        juce::AudioBuffer<float> response;
    };
    static constexpr std::size_t PARSED_BLOCKS = 4;
    std::array<std::unique_ptr<ParsedBlock>, PARSED_BLOCKS> parsedBlocks;
    std::size_t nextParsedBlock = 0;
    juce::SpinLock parsedBlocksLock; // held for a comparison or a hand-over, never for a parse

    JUCE_DECLARE_NON_COPYABLE (StateApplication)
};
