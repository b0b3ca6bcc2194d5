// The processor's edits from the message thread: what the editor and its dialogs change in the sound, each
// stored in the state and handed to the stage it concerns.
#include "core/processor/BrivonAmpPluginAudioProcessor.h"

#include "core/processor/StageSetup.h"
#include "core/stages/EffectFactory.h"

#include <utility>
#include <vector>

using namespace StageSetup;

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

// ---- stages the editor changes ----------------------------------------------------------------------------------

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
