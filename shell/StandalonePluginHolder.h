#pragma once

#include "core/processor/BrivonAmpPluginAudioProcessor.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <functional>
#include <memory>

// Keys of the standalone settings file; the shell is their only reader and writer.
inline const juce::String KEY_AUDIO_SETUP ("audioSetup");
inline const juce::String KEY_FILTER_STATE ("filterState");
inline const juce::String KEY_WINDOW_X ("windowX");
inline const juce::String KEY_WINDOW_Y ("windowY");

// The standalone host: owns the audio and MIDI devices, runs the processor from the device callback through the
// framework's processor player, and restores and saves the device setup and the last sound state.
class StandalonePluginHolder : public juce::AudioIODeviceCallback, private juce::AsyncUpdater
{
public:
    using ProcessorFactory = std::function<std::unique_ptr<BrivonAmpPluginAudioProcessor>()>;

    // `settings` is not owned and may be null (then nothing is restored or saved). `makeProcessor` is for tests;
    // empty, the program's own processor is made.
    explicit StandalonePluginHolder (juce::PropertySet* settings, ProcessorFactory makeProcessor = {});
    // Deletes the processor, writes "audioSetup", then lets go of the devices.
    ~StandalonePluginHolder() override;

    void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs,
                                           int numOutputs, int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart (juce::AudioIODevice* device) override;
    void audioDeviceStopped() override;
    void audioDeviceError (const juce::String&) override {}

    virtual void createPlugin();
    virtual void deletePlugin();

    // Opens the devices from the saved setup (or the default device), restores the saved sound state, then
    // hands the processor to the player. The processor is never played before its state is restored.
    void init (bool enableAudioInput, const juce::String& preferredDefaultDeviceName);

    // Quitting: detaches the processor from the player, then saves its state under "filterState", so the state
    // is never read while the device thread may use it.
    void stopAndSaveState();

    // Opens the "Audio Settings" dialog without waiting for it.
    void showAudioSettingsDialog();

    // Why no audio device runs after init (the device manager's error, or that none was found); empty when one
    // runs. Returns the text once, so the user is told once.
    juce::String takeDeviceError();

    // Message thread: called once when the running device stops by itself (a JACK server that went away), with
    // what to tell the user. The dead device is closed first, so that the user can choose it, or another,
    // again in the audio settings.
    std::function<void (const juce::String& why)> onDeviceLost;

    // Decodes a saved "filterState" (JUCE's base64 form: byte count, ".", six-bit groups) only when the byte
    // count is at least 1 and fits the text exactly; false leaves the block as it was.
    static bool decodeFilterState (const juce::String& text, juce::MemoryBlock& block);

    // The framework's device manager, with the framework's JACK devices in a JackDeviceType.
    class DeviceManager : public juce::AudioDeviceManager
    {
    public:
        void createAudioDeviceTypes (juce::OwnedArray<juce::AudioIODeviceType>& types) override;
    };

    juce::PropertySet* const settings;
    std::unique_ptr<BrivonAmpPluginAudioProcessor> processor;
    DeviceManager deviceManager;
    juce::AudioProcessorPlayer player;

    class SettingsComponent;

private:
    // A device that stopped by itself no longer plays, though the device manager still holds it.
    void handleAsyncUpdate() override;

    ProcessorFactory makeProcessor;
    juce::String deviceError;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandalonePluginHolder)
};
