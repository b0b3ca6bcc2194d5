#include "core/processor/BrivonAmpPluginAudioProcessor.h"

#include "BuiltInResponses.h"
#include "core/catalogue/EffectsManager.h"
#include "core/midi/MIDIConfig.h"
#include "core/presets/PresetUtil.h"
#include "core/presets/PresetsManager.h"
#include "core/processor/ProcessorEditorLink.h"
#include "core/settings/AppConfig.h"
#include "core/stages/AudioTools.h"
#include "core/stages/EffectFactory.h"
#include "models/effects/ISP_Decimator.h"
#include "models/effects/SilverLinings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <thread>
#include <utility>

namespace
{
constexpr int DEFAULT_AMP_ID = 901;
constexpr int DEFAULT_PEDAL_ID = 1002;
constexpr int DEFAULT_CABINET_ID = 810;
constexpr int BYPASS_SHIFT = 28;

float decibelsToGain (float decibels) noexcept
{
    return decibels > -100.0f ? std::pow (10.0f, 0.05f * decibels) : 0.0f;
}

int footWord (bool bypassed) noexcept { return (bypassed ? 1 : 0) << BYPASS_SHIFT; }

// The gain step of the block function: a constant factor when the gain has not moved, else a linear ramp
// from the last factor to the new one across the block.
void applyGainStep (juce::AudioBuffer<float>& buffer, int numSamples, float lastDb, float targetDb) noexcept
{
    const float from = decibelsToGain (lastDb);
    const float to = targetDb == lastDb ? from : decibelsToGain (targetDb);

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        if (from != to)
        {
            buffer.applyGainRamp (channel, 0, numSamples, from, to);
        }
        else if (from == 0.0f)
        {
            buffer.clear (channel, 0, numSamples);
        }
        else if (from != 1.0f)
        {
            juce::FloatVectorOperations::multiply (buffer.getWritePointer (channel), from, numSamples);
        }
    }
}

// Input samples beyond this are limited to it: 24 dB above full scale, which no interface delivers and the highest
// input gain does not reach from full scale, while the models' filters are not made for far more.
constexpr float INPUT_LIMIT = 16.0f;

// The magnitude of a float as its bits: increasing with the magnitude for finite numbers, above every finite number
// for infinities and NaN. Comparing these cannot be fooled by a NaN, and compilers vectorise it.
std::uint32_t magnitudeBits (float x) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits & 0x7fffffffu;
}

// True when no sample's magnitude lies above that of `limit` (NaN and infinities always do).
bool allWithin (const float* samples, int n, float limit) noexcept
{
    const std::uint32_t highest = magnitudeBits (limit);
    int beyond = 0;
    for (int i = 0; i < n; ++i)
        beyond |= magnitudeBits (samples[i]) > highest ? 1 : 0;
    return beyond == 0;
}

bool allFinite (const juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        if (! allWithin (buffer.getReadPointer (channel), numSamples, std::numeric_limits<float>::max()))
            return false;
    return true;
}

// NaN and infinite samples become silence and samples beyond INPUT_LIMIT are limited to it; the rest stay as they
// are.
void conditionInput (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        if (allWithin (buffer.getReadPointer (channel), numSamples, INPUT_LIMIT))
            continue;
        float* samples = buffer.getWritePointer (channel);
        for (int i = 0; i < numSamples; ++i)
            samples[i] = std::isfinite (samples[i]) ? juce::jlimit (-INPUT_LIMIT, INPUT_LIMIT, samples[i]) : 0.0f;
    }
}

template <typename Sample>
float peakOf (const juce::AudioBuffer<Sample>& buffer) noexcept
{
    if (buffer.hasBeenCleared() || buffer.getNumChannels() == 0)
        return 0.0f;
    return static_cast<float> (buffer.getMagnitude (0, buffer.getNumSamples()));
}

// The values array of a knob map for a stage's audioInit: index i holds the map's value for key i (0 when
// absent), as many entries as the map has or the stage reads, whichever is more.
std::vector<float> valuesOf (const PluginState::KnobMap& map, int stageValueCount)
{
    std::vector<float> values (static_cast<std::size_t> (juce::jmax (map.size(), stageValueCount, 1)), 0.0f);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = map[static_cast<int> (i)];
    return values;
}

void setEveryEntry (IAudioProcessor& stage, const PluginState::KnobMap& map)
{
    for (PluginState::KnobMap::Iterator entry (map); entry.next();)
        stage.setParameter (entry.getKey(), entry.getValue());
}

std::vector<float> defaultsOf (IAudioProcessor& stage)
{
    std::vector<float> values (static_cast<std::size_t> (juce::jmax (stage.getParamNum(), 1)), 0.0f);
    for (int i = 0; i < stage.getParamNum(); ++i)
        values[static_cast<std::size_t> (i)] = stage.getDefaultParameter (i);
    return values;
}

std::unique_ptr<AudioProcessorDuplicator> makeNoiseGatePair()
{
    return std::make_unique<AudioProcessorDuplicator> (std::make_unique<ISP_Decimator>(),
                                                       std::make_unique<ISP_Decimator>());
}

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
    amp.audioInit (rate, values.data(), channelState, 0, 0);
    setEveryEntry (amp, state.ampKnobValues);
    amp.setSwitchFootState (footWord (state.ampBypass));
    if (amp.hasMultiProcessor())
        amp.switchToProcessor (state.ampChannel);
}

bool onMessageThread()
{
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager != nullptr && manager->isThisTheMessageThread();
}

// The frame the processor shows until the program's editor registers its factory.
class PlainProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit PlainProcessorEditor (juce::AudioProcessor& processor) : juce::AudioProcessorEditor (processor)
    {
        setSize (1200, 620);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff1b1b1d)); }
};

BrivonAmpPluginAudioProcessor::EditorFactory& editorFactory()
{
    static BrivonAmpPluginAudioProcessor::EditorFactory factory;
    return factory;
}

std::mutex& installLock()
{
    static std::mutex lock;
    return lock;
}
} // namespace

// ---- construction ---------------------------------------------------------------------------------------------

BrivonAmpPluginAudioProcessor::BrivonAmpPluginAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    irLoader.setListener (this);
    irLoader.setRetire ([this] (std::unique_ptr<IRLoader::Recent> response) { retire (std::move (response)); });
    // Here, on the message thread, so the audio thread never has to create or load the MIDI tables, nor make
    // every model once to learn which amplifier ids have one (a preset step asks).
    MIDIConfig::ensureLoaded();
    (void) ampIdsWithOwnModel();
    retire (pluginState.exchange (std::make_unique<PluginState>()));
    retire (cabProcessor.exchange (std::make_unique<CabProcessor>()));
    retire (noiseGate.exchange (makeNoiseGatePair()));

    // A detached standard thread: JUCE's self-deleting launch races with its own start-up lock.
    std::thread ([] { installImpulseResponseFolder(); }).detach();
    startTimer (COMMAND_POLL_MS);
}

BrivonAmpPluginAudioProcessor::~BrivonAmpPluginAudioProcessor()
{
    stopTimer();
    cancelPendingUpdate();
    deleteRetired();
    // The stages and the state go with their owners, in the reverse order of declaration.
}

void BrivonAmpPluginAudioProcessor::setEditorFactory (EditorFactory factory) { editorFactory() = std::move (factory); }

juce::AudioProcessorEditor* BrivonAmpPluginAudioProcessor::createEditor()
{
    auto& factory = editorFactory();
    auto* editor = factory ? factory (*this) : new PlainProcessorEditor (*this);
    // Every editor that becomes the active one comes through here first.
    linkedEditor = dynamic_cast<ProcessorEditorLink*> (editor) != nullptr ? editor : nullptr;
    return editor;
}

bool BrivonAmpPluginAudioProcessor::hasLinkedEditor() const noexcept
{
    // Pointers compared, nothing followed: the editor may be going on the message thread meanwhile.
    auto* editor = getActiveEditor();
    return editor != nullptr && editor == linkedEditor.load();
}

bool BrivonAmpPluginAudioProcessor::isBusesLayoutSupported (const BusesLayout& layout) const
{
    const auto output = layout.getMainOutputChannelSet();
    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;
    return output.size() >= layout.getMainInputChannelSet().size();
}

void BrivonAmpPluginAudioProcessor::installImpulseResponseFolder()
{
    const std::lock_guard<std::mutex> guard (installLock());

    const juce::File userFiles (AppConfig::getApplicationUserFilesPath());
    const juce::File folder = userFiles.getChildFile ("Impulse Responses");
    if (folder.isDirectory())
        return;

    // Unpacked beside the folder and renamed into place when complete, so an interrupted unpack leaves no
    // half-filled folder that a later start would take for the user's own.
    const juce::File staging = userFiles.getChildFile (".Impulse Responses.unpacking");
    staging.deleteRecursively();
    if (! staging.createDirectory())
        return;

    juce::MemoryInputStream archiveData (BinaryData::temp_binary_data_2,
                                         static_cast<std::size_t> (BinaryData::temp_binary_data_2Size), false);
    juce::ZipFile archive (archiveData);
    const auto unpacked = staging.getChildFile ("Impulse Responses");
    if (archive.uncompressTo (staging, true).wasOk() && unpacked.isDirectory())
    {
        // rename() never replaces a file standing in the folder's place; JUCE's move would delete it.
        // A failure leaves the staging folder to be removed below; the next start tries again.
        (void) std::rename (unpacked.getFullPathName().toRawUTF8(), folder.getFullPathName().toRawUTF8());
    }
    staging.deleteRecursively();
}

// ---- retiring replaced objects --------------------------------------------------------------------------------

void BrivonAmpPluginAudioProcessor::retireErased (std::shared_ptr<void> old)
{
    if (onMessageThread())
        return; // deleted here, as old goes out of scope

    {
        const std::lock_guard<std::mutex> guard (retiredLock);
        retired.push_back (std::move (old));
    }
    triggerAsyncUpdate();
}

void BrivonAmpPluginAudioProcessor::handleAsyncUpdate()
{
    deleteRetired();
    deliverCommands();
    makeSpareEffects();
}

void BrivonAmpPluginAudioProcessor::timerCallback()
{
    deliverCommands();
    preparedPresets.update();
}

void BrivonAmpPluginAudioProcessor::makeSpareEffects()
{
    const auto rate = static_cast<float> (getSampleRate());
    if (! (rate > 0.0f))
        return;
    const char channelState = stageChannelState();
    if (spareDelay.get() == nullptr)
    {
        auto delay = EffectsManager::getDelayEffect (DELAY_EFFECT_TAPE);
        delay->audioInit (rate, nullptr, channelState, 0, 0);
        retire (spareDelay.exchange (std::move (delay)));
    }
    if (spareReverb.get() == nullptr)
    {
        std::unique_ptr<IAudioProcessor> reverb = std::make_unique<SilverLinings>();
        reverb->audioInit (rate, nullptr, channelState, 0, 0);
        retire (spareReverb.exchange (std::move (reverb)));
    }
}

std::unique_ptr<IAudioProcessor> BrivonAmpPluginAudioProcessor::takeSpare (AtomicOwner<IAudioProcessor>& slot,
                                                                           float rate)
{
    auto spare = slot.exchange (nullptr);
    if (spare != nullptr && spare->getSamplerate() != rate)
        retire (std::move (spare)); // made for another rate: built afresh below
    if (spare != nullptr || onMessageThread())
        return spare;
    triggerAsyncUpdate(); // a new one for the next state
    return spare;
}

void BrivonAmpPluginAudioProcessor::deleteRetired()
{
    std::vector<std::shared_ptr<void>> doomed;
    {
        const std::lock_guard<std::mutex> guard (retiredLock);
        doomed.swap (retired);
    }
}

void BrivonAmpPluginAudioProcessor::replaceState (std::unique_ptr<PluginState> next)
{
    install (pluginState, std::move (next));
}

void BrivonAmpPluginAudioProcessor::installAmpProcessor (std::unique_ptr<AudioProcessorDuplicator> pair)
{
    touched();
    install (ampProcessor, std::move (pair));
}

std::unique_ptr<AudioProcessorDuplicator> BrivonAmpPluginAudioProcessor::makeAmpPair (int effectId)
{
    auto left = createEffectInstance (effectId);
    auto right = createEffectInstance (effectId);
    if (left == nullptr || right == nullptr)
    {
        left = createEffectInstance (DEFAULT_AMP_ID);
        right = createEffectInstance (DEFAULT_AMP_ID);
    }
    return std::make_unique<AudioProcessorDuplicator> (std::move (left), std::move (right));
}

int BrivonAmpPluginAudioProcessor::ampIdPlayedFor (int effectId)
{
    const int model = effectModelIdOf (effectId);
    return model != 0 ? model : DEFAULT_AMP_ID;
}

std::unique_ptr<MonoAudioProcessorDuplicator> BrivonAmpPluginAudioProcessor::makePedalPair (int pedalId)
{
    auto left = EffectsManager::getPedalEffect (pedalId);
    auto right = EffectsManager::getPedalEffect (pedalId);
    if (left == nullptr || right == nullptr)
    {
        left = EffectsManager::getPedalEffect (DEFAULT_PEDAL_ID);
        right = EffectsManager::getPedalEffect (DEFAULT_PEDAL_ID);
    }
    return std::make_unique<MonoAudioProcessorDuplicator> (std::move (left), std::move (right));
}

char BrivonAmpPluginAudioProcessor::stageChannelState() const { return getTotalNumOutputChannels() == 2 ? 3 : 2; }

// ---- editor messages ------------------------------------------------------------------------------------------

void BrivonAmpPluginAudioProcessor::postCommandToEditor (int command, bool locked)
{
    if (command <= 0 || command >= COMMAND_SLOTS || ! hasLinkedEditor())
        return;

    // Numbered from 1: 0 means nothing pending.
    const auto mark = [this, command] { pendingCommands[command].store (commandsSent.fetch_add (1) + 1); };
    if (locked)
    {
        const juce::ScopedLock guard (editorMessageLock);
        mark();
    }
    else
    {
        mark();
    }
}

bool BrivonAmpPluginAudioProcessor::hasPendingCommands() const noexcept
{
    for (const auto& pending : pendingCommands)
        if (pending.load() != 0)
            return true;
    return false;
}

void BrivonAmpPluginAudioProcessor::deliverCommands()
{
    struct Pending
    {
        unsigned order;
        int command;
    };
    Pending pending[COMMAND_SLOTS];
    int count = 0;
    for (int command = 1; command < COMMAND_SLOTS; ++command)
        if (const unsigned order = pendingCommands[command].exchange (0); order != 0)
            pending[count++] = { order, command };
    if (count == 0)
        return;
    // Oldest first. Ages from the latest number, so the counter may wrap round.
    const unsigned latest = commandsSent.load();
    const auto olderThan = [latest] (const Pending& a, const Pending& b) {
        return latest - a.order > latest - b.order;
    };
    for (int i = 1; i < count; ++i)
        for (int j = i; j > 0 && olderThan (pending[j], pending[j - 1]); --j)
            std::swap (pending[j], pending[j - 1]);

    for (int i = 0; i < count; ++i)
    {
        // Asked afresh each time: an editor may go while it handles a command.
        auto* editor = getActiveEditor();
        auto* link = dynamic_cast<ProcessorEditorLink*> (editor);
        if (pending[i].command == COMMAND_IR_LOADED)
        {
            const bool nameFromState = irNameFromState.exchange (false);
            // The audio thread leaves the question of the panel to this thread, where the editor cannot go
            // meanwhile.
            if (link == nullptr || ! link->hasImpulseResponsePanel())
                continue;
            if (nameFromState)
                irName = pluginState->irFileName;
        }
        if (link != nullptr)
            editor->handleCommandMessage (pending[i].command);
    }
}

void BrivonAmpPluginAudioProcessor::postEditNotice() { postCommandToEditor (COMMAND_STATE_EDITED, true); }

void BrivonAmpPluginAudioProcessor::irDataLoaded (const juce::AudioBuffer<float>*, juce::String fileName, float, int)
{
    if (! hasLinkedEditor())
        return;

    // The name is a String the message thread reads: only the message thread writes it. Only there is the editor
    // asked about its panel, too: on another thread it may be deleted while it answers.
    if (onMessageThread())
    {
        auto* link = dynamic_cast<ProcessorEditorLink*> (getActiveEditor());
        if (link == nullptr || ! link->hasImpulseResponsePanel())
            return;
        irName = fileName;
        irNameFromState = false;
    }
    else
    {
        irNameFromState = true; // the panel is asked for when the command is handed over
    }
    postCommandToEditor (COMMAND_IR_LOADED, false);
}

// ---- preparation ----------------------------------------------------------------------------------------------

void BrivonAmpPluginAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    // The player calls this under its own lock only; the callback lock keeps the message thread's edits out.
    const juce::ScopedLock guard (getCallbackLock());
    const Preparation asked { sampleRate, samplesPerBlock, getTotalNumInputChannels(), getTotalNumOutputChannels() };
    if (untouchedSincePreparation.load() && asked == lastPreparation)
        return;
    inputLevel = 0.0f;
    outputLevel = 0.0f;
    juce::FloatVectorOperations::disableDenormalisedNumberSupport (true);

    // The cabinet's filters are designed afresh for the new rate; the user response is converted again only
    // when the rate changed.
    cabProcessor->prepare (sampleRate, samplesPerBlock);
    irLoader.prepare (sampleRate, samplesPerBlock);

    if (ampProcessor)
        initProcessorWithSavedValue (sampleRate);
    else
        firstPreparation (sampleRate);

    // Ready-made effects for the states to come, built at this rate on the message thread.
    retire (spareDelay.exchange (nullptr));
    retire (spareReverb.exchange (nullptr));
    triggerAsyncUpdate();
    ++preparations; // the responses kept ready for presets are made again for this device
    lastPreparation = asked;
    untouchedSincePreparation = true;
}

void BrivonAmpPluginAudioProcessor::firstPreparation (double sampleRate)
{
    const auto rate = static_cast<float> (sampleRate);
    const char channelState = stageChannelState();
    auto& state = *pluginState;

    // Edits made while no device was open went into the state alone: they are what the user has, and are played
    // in place of preset 1 below.
    std::unique_ptr<PluginState> edited;
    if (state.presetEdited)
        edited = std::make_unique<PluginState> (*state.createXML (false));

    installAmpProcessor (makeAmpPair (DEFAULT_AMP_ID));
    install (pedalProcessor, makePedalPair (DEFAULT_PEDAL_ID));
    install (delayProcessor, EffectsManager::getDelayEffect (DELAY_EFFECT_TAPE));
    install (reverbProcessor, std::make_unique<SilverLinings>());

    initNoiseGate (*noiseGate, state, rate);
    initAmpWithDefaultValue (sampleRate);

    // The built-in "Default" response.
    state.irBuffer.setSize (1, IR_DATA_TEST_LENGTH);
    auto* samples = state.irBuffer.getWritePointer (0);
    for (int i = 0; i < IR_DATA_TEST_LENGTH; ++i)
        samples[i] = static_cast<float> (IR_DATA_TEST[i]);
    state.irFileName = "Default";
    state.irSampleRate = 44100.0f;
    state.irBitWidth = 24;
    irLoader.loadAudioSampleBuffer (&state.irBuffer, 44100.0f, 24);
    irDataLoaded (&state.irBuffer, "Default", 44100.0f, 24);
    irLoader.setEnabled (true);

    state.irLoaderKnobValues.set (1, 20.0f);
    state.irLoaderKnobValues.set (0, 20000.0f);
    state.irLoaderKnobValues.set (2, -10.0f);
    irLoader.setHiCutTarget (20000.0f);
    irLoader.setLowCutTarget (20.0f);
    irLoader.setLevelGain (0.31622776f);

    state.cabKnobValues.set (0, 0.0f);
    state.cabKnobValues.set (1, 20000.0f);
    state.cabKnobValues.set (2, 20.0f);
    auto& cab = *cabProcessor;
    auto cabValues = valuesOf (state.cabKnobValues, 0);
    cab.audioInit (rate, cabValues.data(), channelState, 0, 0);
    cab.setCabinet (DEFAULT_CABINET_ID);
    setEveryEntry (cab, state.cabKnobValues);
    cab.setSwitchFootState (footWord (state.cabBypass));

    // Delay and pedal start at their models' defaults, recorded in the state.
    const auto initWithDefaults = [&] (IAudioProcessor& stage, PluginState::KnobMap& knobs, bool bypassed) {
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
    initWithDefaults (*delayProcessor, state.delayKnobValues, state.delayBypass);
    initWithDefaults (*pedalProcessor, state.pedalKnobValues, state.pedalBypass);

    float mix = 0.5f;
    reverbProcessor->audioInit (rate, &mix, channelState, 0, 0);
    reverbProcessor->setParameter (0, 0.5f);
    state.reverbMix = 0.5f;
    reverbProcessor->setSwitchFootState (footWord (state.reverbBypass));

    if (edited != nullptr)
    {
        // Knobs never touched read as the defaults just recorded, not as 0.
        const auto fillMissing = [] (PluginState::KnobMap& into, const PluginState::KnobMap& defaults) {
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
        applyState (std::move (edited), false, 0);
        return;
    }

    const auto text = PresetsManager::instance()->getPresetContentByIndex (1);
    if (text.isNotEmpty())
    {
        if (auto document = juce::XmlDocument::parse (text))
        {
            juce::MemoryBlock block;
            PresetUtil::copyXmlToBinary (*document, block);
            setPreset (block.getData(), static_cast<int> (block.getSize()), 1);
        }
    }
}

// ---- state application ----------------------------------------------------------------------------------------

void BrivonAmpPluginAudioProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    const auto document = pluginState->createXML (false);
    PresetUtil::copyXmlToBinary (*document, destination);
}

void BrivonAmpPluginAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    applyStateBlock (data, sizeInBytes, false, 0);
}

void BrivonAmpPluginAudioProcessor::setPreset (const void* data, int sizeInBytes, int presetId)
{
    applyStateBlock (data, sizeInBytes, true, presetId);
}

void BrivonAmpPluginAudioProcessor::applyStateBlock (const void* data, int sizeInBytes, bool asPreset, int presetId)
{
    touched();
    // Complete before it is published: the message thread may read the current state at any time, and nothing
    // writes into it once it is current.
    applyState (stateFromBlock (data, sizeInBytes), asPreset, presetId);
}

BrivonAmpPluginAudioProcessor::Recall
BrivonAmpPluginAudioProcessor::recallPreparedPreset (int presetId, bool mustHaveModel, juce::MemoryBlock& storedText)
{
    auto* presets = PresetsManager::instance();
    std::unique_ptr<PluginState> next;
    const auto take = [&] (PreparedPresets::Entry& prepared) {
        if (mustHaveModel && ! prepared.hasModel)
            return false;
        // The state made ahead, when a recall just before has not taken it (it is made again on the message
        // thread): the same as one made here.
        if (prepared.state != nullptr)
        {
            next = std::move (prepared.state);
            prepared.stateTaken = true;
        }
        else
        {
            next = std::make_unique<PluginState> (*prepared.document,
                                                  prepared.response.getNumSamples() > 0 ? &prepared.response : nullptr);
        }
        return true;
    };

    // The callback lock is held already on the audio thread; it keeps the message thread's changes to the
    // prepared presets out. Nothing stored since the text was read: it is not read again (a long one takes the
    // database most of a millisecond).
    {
        const juce::ScopedLock guard (getCallbackLock());
        if (auto* prepared = preparedPresets.findUnchanged (presetId, presets->connection.getTotalChanges()))
            if (! take (*prepared))
                return Recall::cannotBeRead;
    }
    if (next == nullptr)
    {
        storedText = presets->getPresetContentBytes (presetId);
        const juce::ScopedLock guard (getCallbackLock());
        auto* prepared = preparedPresets.find (presetId, storedText);
        if (prepared == nullptr)
            return Recall::notPrepared;
        if (! take (*prepared))
            return Recall::cannotBeRead;
    }
    touched();
    applyState (std::move (next), true, presetId);
    return Recall::applied;
}

bool BrivonAmpPluginAudioProcessor::findPreparedStep (bool forward, int& target)
{
    const auto ownChanges = PresetsManager::instance()->connection.getTotalChanges();
    const juce::ScopedLock guard (getCallbackLock());
    return preparedPresets.findStep (pluginState->currentPresetIndex, forward, ownChanges, target);
}

void BrivonAmpPluginAudioProcessor::applyState (std::unique_ptr<PluginState> next, bool asPreset, int presetId)
{
    suspendProcessing (true);

    if (next != nullptr)
    {
        if (asPreset)
        {
            const auto& current = *pluginState;
            next->inputGain = current.inputGain;
            next->outputGain = current.outputGain.load();
            next->noiseGateOn = current.noiseGateOn;
            next->noiseGateReduction = current.noiseGateReduction;
            next->currentPresetIndex = presetId;
            next->presetEdited = false;
        }
        replaceState (std::move (next));
        installAmpProcessor (makeAmpPair (pluginState->ampEffectID));
        initProcessorWithSavedValue (getSampleRate());
        postCommandToEditor (COMMAND_STATE_REPLACED, true);
    }

    suspendProcessing (false);
}

std::unique_ptr<PluginState> BrivonAmpPluginAudioProcessor::stateFromBlock (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return nullptr;
    {
        const juce::SpinLock::ScopedLockType guard (parsedBlocksLock);
        for (const auto& parsed : parsedBlocks)
            if (parsed != nullptr && parsed->bytes.matches (data, static_cast<std::size_t> (sizeInBytes)))
                return std::make_unique<PluginState> (*parsed->document, &parsed->response);
    }

    auto document = getXmlFromBinary (data, sizeInBytes);
    if (document == nullptr)
        return nullptr;
    auto state = std::make_unique<PluginState> (*document);
    if (state->irBuffer.getNumSamples() == 0)
        return state;

    auto parsed = std::make_unique<ParsedBlock>();
    parsed->bytes.replaceAll (data, static_cast<std::size_t> (sizeInBytes));
    parsed->document = std::move (document);
    parsed->response.makeCopyOf (state->irBuffer);
    {
        const juce::SpinLock::ScopedLockType guard (parsedBlocksLock);
        std::swap (parsedBlocks[nextParsedBlock], parsed);
        nextParsedBlock = (nextParsedBlock + 1) % PARSED_BLOCKS;
    }
    retire (std::move (parsed)); // the one pushed out
    return state;
}

void BrivonAmpPluginAudioProcessor::initProcessorWithSavedValue (double sampleRate)
{
    const auto rate = static_cast<float> (sampleRate);
    const char channelState = stageChannelState();
    auto& state = *pluginState;

    initNoiseGate (*noiseGate, state, rate);
    initAmpPair (*ampProcessor, state, rate, channelState);

    // The loader plays the state's own response and nothing else, so that a state sounds the same when its saved
    // copy is restored: without a response in the state the user impulse response is silent, as after a restore.
    if (state.irBuffer.getNumSamples() > 0 && state.irBuffer.getNumChannels() > 0)
    {
        irLoader.loadAudioSampleBuffer (&state.irBuffer, state.irSampleRate, state.irBitWidth);
        irDataLoaded (&state.irBuffer, state.irFileName, state.irSampleRate, state.irBitWidth);
    }
    else
    {
        irLoader.clearResponse();
    }

    for (PluginState::KnobMap::Iterator entry (state.irLoaderKnobValues); entry.next();)
    {
        if (entry.getKey() == 0)
            irLoader.setHiCutTarget (entry.getValue());
        else if (entry.getKey() == 1)
            irLoader.setLowCutTarget (entry.getValue());
        else if (entry.getKey() == 2)
            irLoader.setLevelGain (decibelsToGain (entry.getValue()));
    }
    irLoader.setEnabled (! state.cabBypass);

    auto& cab = *cabProcessor;
    auto cabValues = valuesOf (state.cabKnobValues, cab.getParamNum());
    cab.audioInit (rate, cabValues.data(), channelState, 0, 0);
    if (state.cabEffectID != -1)
        cab.setCabinet (state.cabEffectID);
    setEveryEntry (cab, state.cabKnobValues);
    cab.setSwitchFootState (footWord (state.cabBypass));

    installEffects (state, rate, channelState);
}

void BrivonAmpPluginAudioProcessor::installEffects (const PluginState& state, float rate, char channelState)
{
    // New delay, pedal and reverb objects, each set up completely before it is published.
    auto delay = takeSpare (spareDelay, rate);
    if (delay == nullptr)
        delay = EffectsManager::getDelayEffect (DELAY_EFFECT_TAPE);
    auto delayValues = valuesOf (state.delayKnobValues, delay->getParamNum());
    delay->audioInit (rate, delayValues.data(), channelState, 0, 0);
    setEveryEntry (*delay, state.delayKnobValues);
    delay->setSwitchFootState (0x10000000);
    delay->setSwitchFootState (0);
    delay->setSwitchFootState (footWord (state.delayBypass));
    install (delayProcessor, std::move (delay));

    auto pedal = makePedalPair (state.pedalEffectID);
    auto pedalDefaults = defaultsOf (*pedal);
    pedal->audioInit (rate, pedalDefaults.data(), channelState, 0, 0);
    pedal->setSamplerate (rate);
    for (int i = 0; i < state.pedalKnobValues.size(); ++i)
        pedal->setParameter (i, state.pedalKnobValues[i]);
    pedal->setSwitchFootState (footWord (state.pedalBypass));
    install (pedalProcessor, std::move (pedal));

    auto reverb = takeSpare (spareReverb, rate);
    if (reverb == nullptr)
        reverb = std::make_unique<SilverLinings>();
    float mix = state.reverbMix;
    reverb->audioInit (rate, &mix, channelState, 0, 0);
    reverb->setSamplerate (rate);
    reverb->setParameter (0, state.reverbMix);
    reverb->setSwitchFootState (0x10000000);
    reverb->setSwitchFootState (0);
    reverb->setSwitchFootState (footWord (state.reverbBypass));
    install (reverbProcessor, std::move (reverb));
}

void BrivonAmpPluginAudioProcessor::restartStages()
{
    const auto rate = static_cast<float> (getSampleRate());
    const char channelState = stageChannelState();
    const auto& state = *pluginState;

    // The gate lives as long as the processor: it takes fresh models, and the old ones are retired.
    auto gate = makeNoiseGatePair();
    initNoiseGate (*gate, state, rate);
    noiseGate->swapProcessors (*gate);
    retire (std::move (gate));

    auto amp = makeAmpPair (state.ampEffectID);
    initAmpPair (*amp, state, rate, channelState);
    installAmpProcessor (std::move (amp));

    cabProcessor->clearHistory();
    irLoader.clearHistory();
    installEffects (state, rate, channelState);
}

void BrivonAmpPluginAudioProcessor::initAmpWithDefaultValue (double sampleRate)
{
    touched();
    auto& amp = *ampProcessor;
    auto& state = *pluginState;
    std::vector<float> halves (static_cast<std::size_t> (juce::jmax (amp.getParamNum(), 1)), 0.5f);
    amp.audioInit (static_cast<float> (sampleRate), halves.data(), stageChannelState(), 0, 0);
    for (int i = 0; i < amp.getParamNum(); ++i)
    {
        const float value = amp.getDefaultParameter (i);
        amp.setParameter (i, value);
        state.ampKnobValues.set (i, value);
    }
    amp.setSwitchFootState (footWord (state.ampBypass));
}

// ---- setters --------------------------------------------------------------------------------------------------
// Before the first preparation (no device opened yet) there is no amplifier or pedal: a setter then only stores its
// value in the state.

void BrivonAmpPluginAudioProcessor::setAmpParam (int index, float value)
{
    editPreset ([&] (PluginState& state) {
        if (auto* amp = ampProcessor.get())
            amp->setParameter (index, value);
        state.ampKnobValues.set (index, value);
    });
}

void BrivonAmpPluginAudioProcessor::setPedalParam (int index, float value)
{
    editPreset ([&] (PluginState& state) {
        state.pedalKnobValues.set (index, value);
        if (auto* pedal = pedalProcessor.get())
            pedal->setParameter (index, value);
    });
}

void BrivonAmpPluginAudioProcessor::setAmpOn (bool on)
{
    editPreset ([&] (PluginState& state) {
        if (auto* amp = ampProcessor.get())
            amp->setSwitchFootState (footWord (! on));
        state.ampBypass = ! on;
    });
}

void BrivonAmpPluginAudioProcessor::setCabOn (bool on)
{
    editPreset ([&] (PluginState& state) {
        state.cabBypass = ! on;
        irLoader.setEnabled (on);
        cabProcessor->setSwitchFootState (footWord (! on));
    });
}

void BrivonAmpPluginAudioProcessor::setAmpChannel (int channel)
{
    editPreset ([&] (PluginState& state) {
        if (auto* amp = ampProcessor.get(); amp != nullptr && amp->hasMultiProcessor())
            amp->switchToProcessor (channel);
        state.ampChannel = channel;
    });
}

void BrivonAmpPluginAudioProcessor::setCurrentCab (int cabinetId)
{
    touched();
    if (cabinetId == -1)
    {
        editPreset ([&] (PluginState& state) { state.cabEffectID = cabinetId; });
        return;
    }

    // The state names the cabinet before processing resumes: a preset that MIDI recalled in between would keep
    // its own cabinet playing under this one's id.
    suspendProcessing (true);
    cabProcessor->setCabinet (cabinetId);
    editState ([&] (PluginState& state) {
        state.cabEffectID = cabinetId;
        state.presetEdited = true;
    });
    suspendProcessing (false);
    postEditNotice();
}

void BrivonAmpPluginAudioProcessor::setCurrentPedal (int pedalId)
{
    touched();
    suspendProcessing (true);
    {
        // While suspended no block reads the state, so it is written here without the lock.
        auto& state = *pluginState;
        state.pedalEffectID = pedalId;
        state.pedalKnobValues.clear();

        auto pedal = makePedalPair (pedalId);
        auto defaults = defaultsOf (*pedal);
        pedal->audioInit (static_cast<float> (getSampleRate()), defaults.data(), stageChannelState(), 0, 0);
        for (int i = 0; i < pedal->getParamNum(); ++i)
        {
            const float value = pedal->getDefaultParameter (i);
            pedal->setParameter (i, value);
            state.pedalKnobValues.set (i, value);
        }
        install (pedalProcessor, std::move (pedal));
    }
    suspendProcessing (false);

    // After resuming: a bypassed pedal fades out from the first block it runs.
    editPreset ([&] (PluginState& state) { pedalProcessor->setSwitchFootState (footWord (state.pedalBypass)); });
}

bool BrivonAmpPluginAudioProcessor::installImpulseResponseFile (juce::AudioBuffer<float> samples, float sampleRate,
                                                                int bitWidth, const juce::String& fileName)
{
    float deviceRate = 0.0f;
    int deviceBlockSize = 0;
    {
        const juce::ScopedLock guard (getCallbackLock());
        deviceRate = irLoader.getHostSampleRate();
        deviceBlockSize = irLoader.getBlockSize();
    }
    // The long part, while the audio plays on.
    auto ready = IRLoader::makeReady (samples, sampleRate, deviceRate, deviceBlockSize);

    // What the exchange pushes out of the stage's recent responses goes after resuming, not while the audio waits:
    // a long one takes milliseconds to free.
    std::vector<std::unique_ptr<IRLoader::Recent>> pushedOut;
    pushedOut.reserve (2);

    touched();
    bool installed = false;
    suspendProcessing (true);
    {
        // While suspended no block reads the state, nor does MIDI replace it.
        auto& state = *pluginState;
        if (state.cabEffectID == -1)
        {
            auto retireLater = irLoader.setRetire (
                [&pushedOut] (std::unique_ptr<IRLoader::Recent> r) { pushedOut.push_back (std::move (r)); });
            irLoader.installReady (std::move (ready), bitWidth);
            irLoader.setRetire (std::move (retireLater));
            irDataLoaded (irLoader.getLoadedBuffer(), fileName, (float) irLoader.getSampleRate(),
                          irLoader.getBitWidth());
            state.irSampleRate = (float) irLoader.getSampleRate();
            state.irFileName = fileName;
            state.irBitWidth = irLoader.getBitWidth();
            std::swap (state.irBuffer, samples); // the loader has its own copy
            state.presetEdited = true;
            installed = true;
        }
    }
    suspendProcessing (false);

    // The replaced samples (now in `samples`), what was pushed out and anything not installed go here, with the
    // audio running.
    if (installed)
        postEditNotice();
    return installed;
}

// ---- block function -------------------------------------------------------------------------------------------

void BrivonAmpPluginAudioProcessor::processMidiBuffer (juce::MidiBuffer& midiMessages)
{
    for (const auto event : midiMessages)
    {
        if (event.numBytes < 1)
            continue;
        const int receiving = pluginState->midiReceivingChannel;
        if (receiving == -1 || receiving == MIDIProcessor::channelOf (event.data[0]))
            midiProcessor.processMidiMessage (event.data, event.numBytes);
    }
}

void BrivonAmpPluginAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    touched();
    juce::FloatVectorOperations::disableDenormalisedNumberSupport (true);
    processMidiBuffer (midiMessages);

    const auto& state = *pluginState;
    const int n = buffer.getNumSamples();
    const int channels = buffer.getNumChannels();
    const int ins = juce::jmin (getTotalNumInputChannels(), channels);
    const int outs = juce::jmin (getTotalNumOutputChannels(), channels);

    for (int channel = ins; channel < outs; ++channel)
        buffer.clear (channel, 0, n);

    const float inputGain = state.inputGain;
    applyGainStep (buffer, n, lastInputGain, inputGain);
    lastInputGain = inputGain;
    // The device's or an upstream client's samples are outside input: a NaN or an infinity is silence here, and
    // an absurd magnitude is limited, before any stage with a memory hears it.
    conditionInput (buffer, n);
    inputLevel = peakOf (buffer);

    if ((ins == 1 || ins == 2) && outs >= 1)
    {
        const float* inL = buffer.getReadPointer (0);
        const float* inR = buffer.getReadPointer (ins == 2 ? 1 : 0);
        float* outL = buffer.getWritePointer (0);
        float* outR = buffer.getWritePointer (outs == 2 ? 1 : 0);

        if (state.noiseGateOn)
            noiseGate->audioProcess (inL, inR, outL, outR, n);
        if (auto* pedal = pedalProcessor.get())
            pedal->audioProcess (inL, inR, outL, outR, n);
        if (auto* amp = ampProcessor.get())
            amp->audioProcess (inL, inR, outL, outR, n);

        juce::dsp::AudioBlock<float> outputs (buffer.getArrayOfWritePointers(), static_cast<std::size_t> (outs),
                                              static_cast<std::size_t> (n));
        if (state.cabEffectID != -1)
            cabProcessor->process (outputs, state.cabBypass);
        else
            irLoader.process (outputs, state.cabBypass);

        if (auto* delay = delayProcessor.get())
            delay->audioProcess (outL, outR, outL, outR, n);
        if (auto* reverb = reverbProcessor.get())
            reverb->audioProcess (outL, outR, outL, outR, n);
    }

    const float outputGain = state.outputGain;
    applyGainStep (buffer, n, lastOutputGain, outputGain);
    lastOutputGain = outputGain;

    // A stage driven past what its filters hold keeps NaN in its memory for good: this block is silence and every
    // stage starts afresh, so the next block sounds again.
    if (! allFinite (buffer, n))
    {
        buffer.clear();
        if (ampProcessor)
            restartStages();
    }
    outputLevel = peakOf (buffer);
}

template <typename Sample>
void BrivonAmpPluginAudioProcessor::runBypassed (juce::AudioBuffer<Sample>& buffer, juce::MidiBuffer& midiMessages)
{
    touched();
    processMidiBuffer (midiMessages);
    const float peak = peakOf (buffer);
    inputLevel = peak;
    outputLevel = peak;
}

void BrivonAmpPluginAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer,
                                                          juce::MidiBuffer& midiMessages)
{
    runBypassed (buffer, midiMessages);
}

void BrivonAmpPluginAudioProcessor::processBlockBypassed (juce::AudioBuffer<double>& buffer,
                                                          juce::MidiBuffer& midiMessages)
{
    runBypassed (buffer, midiMessages);
}

//==============================================================================
// What the editor has done to the stages

bool BrivonAmpPluginAudioProcessor::setCurrentAmp (int ampId)
{
    // Both models first: an id without a model changes nothing at all.
    auto first = createEffectInstance (ampId);
    auto second = createEffectInstance (ampId);
    if (first == nullptr || second == nullptr)
        return false;

    suspendProcessing (true);
    editState ([&] (PluginState& state) {
        state.ampEffectID = ampId;
        state.ampKnobValues.clear();
        state.ampChannel = 0;
    });
    installAmpProcessor (std::make_unique<AudioProcessorDuplicator> (std::move (first), std::move (second)));
    initAmpWithDefaultValue (getSampleRate());
    editState ([&] (PluginState& state) {
        ampProcessor->setSwitchFootState (footWord (state.ampBypass));
        ampProcessor->setDefaultParameters();
    });
    suspendProcessing (false);
    editPreset ([] (PluginState&) {});
    return true;
}

void BrivonAmpPluginAudioProcessor::setImpulseResponseParam (int index, float value)
{
    editPreset ([&] (PluginState& state) {
        state.irLoaderKnobValues.set (index, value);
        if (index == 0)
            irLoader.setHiCutTarget (value);
        else if (index == 1)
            irLoader.setLowCutTarget (value);
        else if (index == 2)
            irLoader.setLevelGain (decibelsToGain (value));
    });
}

void BrivonAmpPluginAudioProcessor::setCabParam (int index, float value)
{
    editPreset ([&] (PluginState& state) {
        state.cabKnobValues.set (index, value);
        cabProcessor->setParameter (index, value);
    });
}

void BrivonAmpPluginAudioProcessor::setDelayParam (int index, float value)
{
    editPreset ([&] (PluginState& state) {
        state.delayKnobValues.set (index, value);
        if (auto* delay = delayProcessor.get())
            delay->setParameter (index, value);
    });
}

void BrivonAmpPluginAudioProcessor::setReverbMix (float value)
{
    editPreset ([&] (PluginState& state) {
        state.reverbMix = value;
        if (auto* reverb = reverbProcessor.get())
            reverb->setParameter (0, value);
    });
}

void BrivonAmpPluginAudioProcessor::setDelayOn (bool on)
{
    editPreset ([&] (PluginState& state) {
        state.delayBypass = ! on;
        if (auto* delay = delayProcessor.get())
            delay->setSwitchFootState (footWord (! on));
    });
}

void BrivonAmpPluginAudioProcessor::setPedalOn (bool on)
{
    editPreset ([&] (PluginState& state) {
        state.pedalBypass = ! on;
        if (auto* pedal = pedalProcessor.get())
            pedal->setSwitchFootState (footWord (! on));
    });
}

void BrivonAmpPluginAudioProcessor::setReverbOn (bool on)
{
    editPreset ([&] (PluginState& state) {
        state.reverbBypass = ! on;
        if (auto* reverb = reverbProcessor.get())
            reverb->setSwitchFootState (footWord (! on));
    });
}

void BrivonAmpPluginAudioProcessor::setNoiseGateReduction (float value)
{
    editState ([&] (PluginState& state) {
        noiseGate->setParameter (0, value);
        state.noiseGateReduction = value;
    });
}

BrivonAmpPluginAudioProcessor::PlayedResponse BrivonAmpPluginAudioProcessor::getPlayedImpulseResponse()
{
    // A preset recalled by MIDI replaces the stage's response on the audio thread.
    PlayedResponse played;
    editState ([&] (PluginState&) {
        played.samples = irLoader.getLoadedBuffer();
        played.sampleRate = irLoader.getSampleRate();
        played.bitWidth = irLoader.getBitWidth();
    });
    return played;
}
