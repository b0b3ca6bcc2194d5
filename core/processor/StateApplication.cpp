/*
 * Turns a stored block or a ready PluginState into the running chain. stateFromBlock parses the
 * bytes, apply publishes the state, and setStagesFromState sets the stages up from it: gate,
 * amplifier, response loader and cabinet where they stand, while installEffects puts in new delay,
 * pedal and reverb objects. restartStages keeps the state and renews or clears the stages.
 * firstPreparation gives both their defaults, then hands over to the user's edits or to a stored
 * preset. Replaced objects go through StageRetirement, since the editor may still hold them.
 */
#include "core/processor/StateApplication.h"

#include "BuiltInResponses.h"
#include "core/catalogue/EffectsManager.h"
#include "core/common/ProcessorCommand.h"
#include "core/presets/PresetUtil.h"
#include "core/presets/PresetsManager.h"
#include "core/processor/BrivonAmpPluginAudioProcessor.h"
#include "core/processor/StageRetirement.h"
#include "core/processor/StageSetup.h"
#include "models/effects/SilverLinings.h"

#include <utility>
#include <vector>

using namespace StageSetup;

namespace
{
// The values array of a knob map for a stage's audioInit: index i holds the map's value for key i (0 when
// absent), as many entries as the map has or the stage reads, whichever is more.
std::vector<float> valuesOf (const PluginState::KnobMap& map, int stageValueCount)
{
    // At least one entry, so that data() points at a real float even when map and stage both count
    // 0. A map with keys 0 to 2 for a stage that reads 5 values gives 5 entries, the last two 0.
    std::vector<float> values (static_cast<std::size_t> (juce::jmax (map.size(), stageValueCount, 1)), 0.0f);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = map[static_cast<int> (i)];
    return values;
}

// Sends only the keys the map holds, in the hash map's own order rather than ascending. A
// parameter without an entry gets no call here and stays as audioInit left it.
void setEveryEntry (IAudioProcessor& stage, const PluginState::KnobMap& map)
{
    for (PluginState::KnobMap::Iterator entry (map); entry.next();)
        stage.setParameter (entry.getKey(), entry.getValue());
}

// The gate takes channel state 3 whatever the output count, and no values array, so its reduction
// has to be sent separately after audioInit.
void initNoiseGate (AudioProcessorDuplicator& gate, const PluginState& state, float rate)
{
    gate.audioInit (rate, nullptr, 3, 0, 0);
    gate.setParameter (0, state.noiseGateReduction);
}

// The amplifier pair as a state sets it up: its stored values, its switch and, for a model of several channels,
// its channel.
void initAmpPair (AudioProcessorDuplicator& amp, const PluginState& state, float rate, char channelState)
{
    auto values = valuesOf (state.ampKnobValues, amp.getParamNum());
    // The stored values go in twice: first as the array, where an absent key reads as 0, then one
    // by one for the keys really stored.
    amp.audioInit (rate, values.data(), channelState, 0, 0);
    setEveryEntry (amp, state.ampKnobValues);
    amp.setSwitchFootState (footWord (state.ampBypass));
    if (amp.hasMultiProcessor())
        amp.switchToProcessor (state.ampChannel);
}
} // namespace

StateApplication::StateApplication (BrivonAmpPluginAudioProcessor& owner, const Chain& stages,
                                    StageRetirement& stageRetirement)
    : processor (owner), retirement (stageRetirement), chain (stages)
{
}

char StateApplication::stageChannelState() const { return channelStateFor (processor.getTotalNumOutputChannels()); }

// Bytes that do not parse come back from stateFromBlock as null, and apply then leaves the current
// state and stages as they were.
void StateApplication::applyBlock (const void* data, int sizeInBytes, bool asPreset, int presetId)
{
    // Complete before it is published: the message thread may read the current state at any time, and nothing
    // writes into it once it is current.
    apply (stateFromBlock (data, sizeInBytes), asPreset, presetId);
}

void StateApplication::apply (std::unique_ptr<PluginState> next, bool asPreset, int presetId)
{
    processor.suspendProcessing (true);

    if (next != nullptr)
    {
        if (asPreset)
        {
            // A recalled preset keeps the input gain, output gain and gate settings now in force;
            // the rest comes from the preset. This reference must not be used after the install
            // below, which on the message thread deletes the old state at once.
            const auto& current = *chain.pluginState;
            next->inputGain = current.inputGain;
            next->outputGain = current.outputGain.load();
            next->noiseGateOn = current.noiseGateOn;
            next->noiseGateReduction = current.noiseGateReduction;
            next->currentPresetIndex = presetId;
            next->presetEdited = false;
        }
        retirement.install (chain.pluginState, std::move (next));
        // setStagesFromState only initialises the pair it finds in the chain, so the pair for the
        // new ampEffectID must be there first. Both calls read the state installed just above.
        processor.installAmpProcessor (BrivonAmpPluginAudioProcessor::makeAmpPair (chain.pluginState->ampEffectID));
        setStagesFromState (processor.getSampleRate());
        processor.postCommandToEditor (COMMAND_STATE_REPLACED, true);
    }

    processor.suspendProcessing (false);
}

std::unique_ptr<PluginState> StateApplication::stateFromBlock (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return nullptr;
    {
        // A block seen before, byte for byte, is not parsed again: the new state is built from the
        // kept document and its decoded response. It is built inside the lock, so that the entry
        // cannot be swapped out and retired while it is read.
        const juce::SpinLock::ScopedLockType guard (parsedBlocksLock);
        for (const auto& parsed : parsedBlocks)
            if (parsed != nullptr && parsed->bytes.matches (data, static_cast<std::size_t> (sizeInBytes)))
                return std::make_unique<PluginState> (*parsed->document, &parsed->response);
    }

    auto document = juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);
    if (document == nullptr)
        return nullptr;
    auto state = std::make_unique<PluginState> (*document);
    // A state without a response is returned without being remembered, which leaves the slots to
    // blocks that carry one.
    if (state->irBuffer.getNumSamples() == 0)
        return state;

    auto parsed = std::make_unique<ParsedBlock>();
    parsed->bytes.replaceAll (data, static_cast<std::size_t> (sizeInBytes));
    parsed->document = std::move (document);
    parsed->response.makeCopyOf (state->irBuffer);
    {
        const juce::SpinLock::ScopedLockType guard (parsedBlocksLock);
        // The slots are filled in turn and wrap to 0 after the last, so the oldest entry is the
        // one pushed out. After the swap parsed holds that entry, or null while the slot was still
        // unused; retire accepts null and runs outside the lock, so no deletion happens under it.
        std::swap (parsedBlocks[nextParsedBlock], parsed);
        nextParsedBlock = (nextParsedBlock + 1) % PARSED_BLOCKS;
    }
    retirement.retire (std::move (parsed)); // the one pushed out
    return state;
}

void StateApplication::setStagesFromState (double sampleRate)
{
    const auto rate = static_cast<float> (sampleRate);
    const char channelState = stageChannelState();
    auto& state = *chain.pluginState;

    initNoiseGate (*chain.noiseGate, state, rate);
    initAmpPair (*chain.ampProcessor, state, rate, channelState);

    // The loader plays the state's own response and nothing else, so that a state sounds the same when its saved
    // copy is restored: without a response in the state the user impulse response is silent, as after a restore.
    if (state.irBuffer.getNumSamples() > 0 && state.irBuffer.getNumChannels() > 0)
    {
        chain.irLoader.loadAudioSampleBuffer (&state.irBuffer, state.irSampleRate, state.irBitWidth);
        processor.irDataLoaded (&state.irBuffer, state.irFileName, state.irSampleRate, state.irBitWidth);
    }
    else
    {
        chain.irLoader.clearResponse();
    }

    // Key 0 is the high cut, key 1 the low cut and key 2 the level in decibels; other keys are
    // ignored. A level of -20 becomes a gain of 0.1, and -100 or less becomes 0.
    for (PluginState::KnobMap::Iterator entry (state.irLoaderKnobValues); entry.next();)
    {
        if (entry.getKey() == 0)
            chain.irLoader.setHiCutTarget (entry.getValue());
        else if (entry.getKey() == 1)
            chain.irLoader.setLowCutTarget (entry.getValue());
        else if (entry.getKey() == 2)
            chain.irLoader.setLevelGain (decibelsToGain (entry.getValue()));
    }
    // cabBypass governs two stages: the loader here and, through its foot-switch word, the cabinet
    // below.
    chain.irLoader.setEnabled (! state.cabBypass);

    auto& cab = *chain.cabProcessor;
    auto cabValues = valuesOf (state.cabKnobValues, cab.getParamNum());
    cab.audioInit (rate, cabValues.data(), channelState, 0, 0);
    // The cabinet object is kept from state to state, so with an ID of -1 it is given no new
    // choice of cabinet.
    if (state.cabEffectID != -1)
        cab.setCabinet (state.cabEffectID);
    setEveryEntry (cab, state.cabKnobValues);
    cab.setSwitchFootState (footWord (state.cabBypass));

    installEffects (state, rate, channelState);
}

void StateApplication::installEffects (const PluginState& state, float rate, char channelState)
{
    // New delay, pedal and reverb objects, each set up completely before it is published.
    auto delay = retirement.takeSpareDelay (rate);
    // Null when no spare was waiting or the one there was made for another rate; the delay is then
    // built on the calling thread.
    if (delay == nullptr)
        delay = EffectsManager::getDelayEffect (DELAY_EFFECT_TAPE);
    auto delayValues = valuesOf (state.delayKnobValues, delay->getParamNum());
    delay->audioInit (rate, delayValues.data(), channelState, 0, 0);
    setEveryEntry (*delay, state.delayKnobValues);
    // The switch goes to bypassed (0x10000000 is 1 << 28, the word footWord gives for true), back
    // to 0, and only then to the stored position, so the stage is taken through both positions
    // whatever the state holds.
    delay->setSwitchFootState (0x10000000);
    delay->setSwitchFootState (0);
    delay->setSwitchFootState (footWord (state.delayBypass));
    retirement.install (chain.delayProcessor, std::move (delay));

    auto pedal = BrivonAmpPluginAudioProcessor::makePedalPair (state.pedalEffectID);
    // Unlike the delay, the pedal is initialised with its model's defaults, and the stored knobs
    // are laid over them afterwards.
    auto pedalDefaults = defaultsOf (*pedal);
    pedal->audioInit (rate, pedalDefaults.data(), channelState, 0, 0);
    pedal->setSamplerate (rate);
    for (int i = 0; i < state.pedalKnobValues.size(); ++i)
        pedal->setParameter (i, state.pedalKnobValues[i]);
    pedal->setSwitchFootState (footWord (state.pedalBypass));
    retirement.install (chain.pedalProcessor, std::move (pedal));

    auto reverb = retirement.takeSpareReverb (rate);
    if (reverb == nullptr)
        reverb = std::make_unique<SilverLinings>();
    float mix = state.reverbMix;
    reverb->audioInit (rate, &mix, channelState, 0, 0);
    reverb->setSamplerate (rate);
    reverb->setParameter (0, state.reverbMix);
    reverb->setSwitchFootState (0x10000000);
    reverb->setSwitchFootState (0);
    reverb->setSwitchFootState (footWord (state.reverbBypass));
    retirement.install (chain.reverbProcessor, std::move (reverb));
}

// Renews the sound-making objects while the state stays as it is. The amplifier pair is set up
// fully before it is installed, as installEffects does with its three stages.
void StateApplication::restartStages()
{
    const auto rate = static_cast<float> (processor.getSampleRate());
    const char channelState = stageChannelState();
    const auto& state = *chain.pluginState;

    // The gate lives as long as the processor: it takes fresh models, and the old ones are retired.
    auto gate = makeNoiseGatePair();
    initNoiseGate (*gate, state, rate);
    // After the swap the temporary gate holds the old models, and retiring it retires them.
    chain.noiseGate->swapProcessors (*gate);
    retirement.retire (std::move (gate));

    auto amp = BrivonAmpPluginAudioProcessor::makeAmpPair (state.ampEffectID);
    initAmpPair (*amp, state, rate, channelState);
    processor.installAmpProcessor (std::move (amp));

    // Cabinet and loader are kept with their settings and response; only their history is cleared.
    chain.cabProcessor->clearHistory();
    chain.irLoader.clearHistory();
    installEffects (state, rate, channelState);
}

void StateApplication::firstPreparation (double sampleRate)
{
    const auto rate = static_cast<float> (sampleRate);
    const char channelState = stageChannelState();
    auto& state = *chain.pluginState;

    // Edits made while no device was open went into the state alone: they are what the user has, and are played
    // in place of preset 1 below.
    std::unique_ptr<PluginState> edited;
    // The copy has to be taken now, because the defaults recorded further down overwrite the
    // response and knob values in this same state.
    if (state.presetEdited)
        edited = std::make_unique<PluginState> (*state.createXML (false));

    processor.installAmpProcessor (BrivonAmpPluginAudioProcessor::makeAmpPair (DEFAULT_AMP_ID));
    retirement.install (chain.pedalProcessor, BrivonAmpPluginAudioProcessor::makePedalPair (DEFAULT_PEDAL_ID));
    retirement.install (chain.delayProcessor, EffectsManager::getDelayEffect (DELAY_EFFECT_TAPE));
    retirement.install (chain.reverbProcessor, std::make_unique<SilverLinings>());

    initNoiseGate (*chain.noiseGate, state, rate);
    processor.initAmpWithDefaultValue (sampleRate);

    // The built-in "Default" response.
    state.irBuffer.setSize (1, IR_DATA_TEST_LENGTH);
    auto* samples = state.irBuffer.getWritePointer (0);
    for (int i = 0; i < IR_DATA_TEST_LENGTH; ++i)
        samples[i] = static_cast<float> (IR_DATA_TEST[i]);
    state.irFileName = "Default";
    state.irSampleRate = 44100.0f;
    state.irBitWidth = 24;
    chain.irLoader.loadAudioSampleBuffer (&state.irBuffer, 44100.0f, 24);
    processor.irDataLoaded (&state.irBuffer, "Default", 44100.0f, 24);
    chain.irLoader.setEnabled (true);

    // The same keys as setStagesFromState reads; the loader is given matching values directly
    // below.
    state.irLoaderKnobValues.set (1, 20.0f);
    state.irLoaderKnobValues.set (0, 20000.0f);
    state.irLoaderKnobValues.set (2, -10.0f);
    chain.irLoader.setHiCutTarget (20000.0f);
    chain.irLoader.setLowCutTarget (20.0f);
    // The gain for the -10 dB just recorded: 10 to the power 0.05 * -10, that is 10 to the power
    // -0.5, or about 0.316.
    chain.irLoader.setLevelGain (0.31622776f);

    state.cabKnobValues.set (0, 0.0f);
    state.cabKnobValues.set (1, 20000.0f);
    state.cabKnobValues.set (2, 20.0f);
    auto& cab = *chain.cabProcessor;
    // A count of 0 lets the map alone decide the length: keys 0 to 2 give the array 0, 20000, 20.
    auto cabValues = valuesOf (state.cabKnobValues, 0);
    cab.audioInit (rate, cabValues.data(), channelState, 0, 0);
    cab.setCabinet (DEFAULT_CABINET_ID);
    setEveryEntry (cab, state.cabKnobValues);
    cab.setSwitchFootState (footWord (state.cabBypass));

    // Delay and pedal start at their models' defaults, recorded in the state.
    const auto initWithDefaults = [&] (IAudioProcessor& stage, PluginState::KnobMap& knobs, bool bypassed) {
        // The halves only give audioInit an array of the right length; the loop then sets each
        // parameter to its model's default.
        std::vector<float> halves (static_cast<std::size_t> (juce::jmax (stage.getParamNum(), 1)), 0.5f);
        stage.audioInit (rate, halves.data(), channelState, 0, 0);
        for (int i = 0; i < stage.getParamNum(); ++i)
        {
            const float value = stage.getDefaultParameter (i);
            stage.setParameter (i, value);
            knobs.set (i, value);
        }
        stage.setSwitchFootState (footWord (bypassed));
    };
    initWithDefaults (*chain.delayProcessor, state.delayKnobValues, state.delayBypass);
    initWithDefaults (*chain.pedalProcessor, state.pedalKnobValues, state.pedalBypass);

    float mix = 0.5f;
    chain.reverbProcessor->audioInit (rate, &mix, channelState, 0, 0);
    chain.reverbProcessor->setParameter (0, 0.5f);
    state.reverbMix = 0.5f;
    chain.reverbProcessor->setSwitchFootState (footWord (state.reverbBypass));

    if (edited != nullptr)
    {
        // Knobs never touched read as the defaults just recorded, not as 0.
        const auto fillMissing = [] (PluginState::KnobMap& into, const PluginState::KnobMap& defaults) {
            // Only absent keys are added. Edited cabinet knobs holding just key 1 at 8000 keep
            // that 8000 and gain key 0 at 0 and key 2 at 20.
            for (PluginState::KnobMap::Iterator it (defaults); it.next();)
                if (! into.contains (it.getKey()))
                    into.set (it.getKey(), it.getValue());
        };
        fillMissing (edited->ampKnobValues, state.ampKnobValues);
        fillMissing (edited->cabKnobValues, state.cabKnobValues);
        fillMissing (edited->irLoaderKnobValues, state.irLoaderKnobValues);
        fillMissing (edited->pedalKnobValues, state.pedalKnobValues);
        fillMissing (edited->delayKnobValues, state.delayKnobValues);
        if (edited->irBuffer.getNumSamples() == 0)
        {
            // No response of the user's: the built-in one, as above.
            edited->irBuffer.makeCopyOf (state.irBuffer);
            edited->irFileName = state.irFileName;
            edited->irSampleRate = state.irSampleRate;
            edited->irBitWidth = state.irBitWidth;
        }
        // Not applied as a preset, so the edited copy keeps its own gains, gate settings and
        // preset index, and the id 0 goes unused. Returning here keeps preset 1 from replacing the
        // edits.
        apply (std::move (edited), false, 0);
        return;
    }

    const auto text = PresetsManager::instance()->getPresetContentByIndex (1);
    if (text.isNotEmpty())
    {
        // setPreset takes the binary form, hence the conversion. If the text is empty or does not
        // parse, the defaults set up above stay in place.
        if (auto document = juce::XmlDocument::parse (text))
        {
            juce::MemoryBlock block;
            PresetUtil::copyXmlToBinary (*document, block);
            processor.setPreset (block.getData(), static_cast<int> (block.getSize()), 1);
        }
    }
}
