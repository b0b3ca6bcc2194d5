#include "core/processor/BrivonAmpPluginAudioProcessor.h"

#include "core/catalogue/EffectsManager.h"
#include "core/midi/MIDIConfig.h"
#include "core/presets/PresetUtil.h"
#include "core/presets/PresetsManager.h"
#include "core/processor/BlockSteps.h"
#include "core/processor/ImpulseResponseFolder.h"
#include "core/processor/ProcessorEditorLink.h"
#include "core/processor/StageSetup.h"
#include "core/stages/EffectFactory.h"
#include "core/stages/PresetReading.h"

#include <thread>
#include <utility>
#include <vector>

using namespace BlockSteps;
using namespace StageSetup;

namespace
{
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

void BrivonAmpPluginAudioProcessor::installImpulseResponseFolder() { ImpulseResponseFolder::installIfMissing(); }

// ---- message-thread work --------------------------------------------------------------------------------------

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

void BrivonAmpPluginAudioProcessor::deleteRetired() { stageRetirement.deleteRetired(); }

void BrivonAmpPluginAudioProcessor::makeSpareEffects()
{
    stageRetirement.makeSpareEffects (static_cast<float> (getSampleRate()), stageChannelState());
}

// ---- stages ---------------------------------------------------------------------------------------------------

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

char BrivonAmpPluginAudioProcessor::stageChannelState() const { return channelStateFor (getTotalNumOutputChannels()); }

// ---- editor messages ------------------------------------------------------------------------------------------

void BrivonAmpPluginAudioProcessor::postCommandToEditor (int command, bool locked)
{
    if (hasLinkedEditor())
        commandMailbox.post (command, locked);
}

void BrivonAmpPluginAudioProcessor::deliverCommands()
{
    const auto taken = commandMailbox.take();
    for (int i = 0; i < taken.count; ++i)
    {
        const int command = taken.commands[i];
        // Asked afresh each time: an editor may go while it handles a command.
        auto* editor = getActiveEditor();
        auto* link = dynamic_cast<ProcessorEditorLink*> (editor);
        if (command == COMMAND_IR_LOADED)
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
            editor->handleCommandMessage (command);
    }
}

void BrivonAmpPluginAudioProcessor::postEditNotice() { postCommandToEditor (COMMAND_STATE_EDITED, true); }

void BrivonAmpPluginAudioProcessor::irDataLoaded (const juce::AudioBuffer<float>*, juce::String fileName, float, int)
{
    if (! hasLinkedEditor())
        return;

    // The name is a String the message thread reads: only the message thread writes it. Only there is the editor
    // asked about its panel, too: on another thread it may be deleted while it answers.
    if (juce::MessageManager::existsAndIsCurrentThread())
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
        stateApplication.firstPreparation (sampleRate);

    // Ready-made effects for the states to come, built at this rate on the message thread.
    stageRetirement.dropSpareEffects();
    triggerAsyncUpdate();
    ++preparations; // the responses kept ready for presets are made again for this device
    lastPreparation = asked;
    untouchedSincePreparation = true;
}

// ---- state application ----------------------------------------------------------------------------------------

void BrivonAmpPluginAudioProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    const auto document = pluginState->createXML (false);
    PresetUtil::copyXmlToBinary (*document, destination);
}

void BrivonAmpPluginAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    touched();
    stateApplication.applyBlock (data, sizeInBytes, false, 0);
}

void BrivonAmpPluginAudioProcessor::setPreset (const void* data, int sizeInBytes, int presetId)
{
    touched();
    stateApplication.applyBlock (data, sizeInBytes, true, presetId);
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
    stateApplication.apply (std::move (next), true, presetId);
    return Recall::applied;
}

bool BrivonAmpPluginAudioProcessor::findPreparedStep (bool forward, int& target)
{
    const auto ownChanges = PresetsManager::instance()->connection.getTotalChanges();
    const juce::ScopedLock guard (getCallbackLock());
    return preparedPresets.findStep (pluginState->currentPresetIndex, forward, ownChanges, target);
}

bool BrivonAmpPluginAudioProcessor::hasAmplifierModel (const juce::XmlElement& document) const
{
    return PresetReading::hasAmplifierModel (document);
}

void BrivonAmpPluginAudioProcessor::initProcessorWithSavedValue (double sampleRate)
{
    stateApplication.setStagesFromState (sampleRate);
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
            stateApplication.restartStages();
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
